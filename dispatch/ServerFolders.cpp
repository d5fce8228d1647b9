#include "ServerFolders.h"

namespace {

QString asFolder(QString path) {
    if (!path.endsWith(QLatin1Char('/'))) {
        path += QLatin1Char('/');
    }
    return path;
}

QString processVariable(const char* name) {
    return qEnvironmentVariable(name);
}

// The first folder of a variable systemd sets; empty when it is not set.
QString firstFolder(const ServerFolders::Environment& variable, const char* name) {
    const QString value = variable(name);
    return value.section(QLatin1Char(':'), 0, 0).trimmed();
}

} // namespace

ServerFolders ServerFolders::besideProgram(const QString& programFolder) {
    const QString folder = asFolder(programFolder);
    return {folder + QStringLiteral("Reports/en/"), folder + QStringLiteral("Logs/"), folder};
}

ServerFolders ServerFolders::forProgram(const QString& programFolder, const Environment& variable) {
    const Environment read = variable ? variable : Environment(processVariable);
    ServerFolders folders = besideProgram(programFolder);
    if (const QString logs = firstFolder(read, "LOGS_DIRECTORY"); !logs.isEmpty()) {
        folders.logs = asFolder(logs);
    }
    if (const QString state = firstFolder(read, "STATE_DIRECTORY"); !state.isEmpty()) {
        folders.state = asFolder(state);
    }
    return folders;
}
