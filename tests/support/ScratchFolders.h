#pragma once

#include <QTemporaryDir>

// A test program's own scratch folder for what the program code writes beside itself when the service
// manager names no folders: the operation log and the printed tickets go there, through $LOGS_DIRECTORY and
// $STATE_DIRECTORY, never into the build's program folder (which scripts/run shows to the user). Kept for
// the test program's life.
class ScratchFolders {
public:
    ScratchFolders() {
        qputenv("LOGS_DIRECTORY", dir_.filePath(QStringLiteral("logs")).toUtf8());
        qputenv("STATE_DIRECTORY", dir_.filePath(QStringLiteral("state")).toUtf8());
    }
    ~ScratchFolders() {
        qunsetenv("LOGS_DIRECTORY");
        qunsetenv("STATE_DIRECTORY");
    }
    ScratchFolders(const ScratchFolders&) = delete;
    ScratchFolders& operator=(const ScratchFolders&) = delete;

private:
    QTemporaryDir dir_;
};
