#include "RecordFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <stdexcept>
#include <unistd.h>

void RecordFile::failed(const char* how, const QString& reason) const {
    throw std::runtime_error(QStringLiteral("The record of %1 \"%2\" cannot be %3: %4")
                                 .arg(what_, file_, QString::fromLatin1(how), reason)
                                 .toStdString());
}

QList<QByteArray> RecordFile::readLines() const {
    QFile in(file_);
    if (!in.exists()) {
        return {};
    }
    if (!in.open(QIODevice::ReadOnly)) {
        failed("read", in.errorString());
    }
    const QByteArray all = in.readAll();
    // Only whole lines count: the last one may have been cut by a kill.
    QList<QByteArray> lines = all.left(all.lastIndexOf('\n') + 1).split('\n');
    lines.removeLast(); // what follows the last line feed
    return lines;
}

namespace {

// A line cut short by a kill or a power cut ends the file: it is cut off, so that the next line starts a
// line of its own instead of being glued to it and lost with it when the file is read.
bool cutTornLine(QFile& file) {
    const qint64 size = file.size();
    if (size == 0) {
        return true;
    }
    char last = 0;
    if (!file.seek(size - 1) || !file.getChar(&last)) {
        return false;
    }
    if (last == '\n') {
        return true;
    }
    // A line of the records is short; the whole file is read only when it holds no line feed near its end.
    for (qint64 window = 4096;; window *= 4) {
        const qint64 from = std::max<qint64>(0, size - window);
        if (!file.seek(from)) {
            return false;
        }
        const qsizetype feed = file.read(size - from).lastIndexOf('\n');
        if (feed >= 0 || from == 0) {
            return file.resize(feed >= 0 ? from + feed + 1 : 0);
        }
    }
}

// Lets the folder's entry for a file just renamed into it reach the disk.
bool syncFolder(const QString& folder) {
    const int fd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) {
        return false;
    }
    const bool synced = ::fsync(fd) == 0;
    ::close(fd);
    return synced;
}

} // namespace

void RecordFile::append(const QByteArray& line) const {
    QFile out(file_);
    if (!out.open(QIODevice::ReadWrite) &&
        !(QDir().mkpath(QFileInfo(file_).path()) && out.open(QIODevice::ReadWrite))) {
        failed("written", out.errorString());
    }
    if (!cutTornLine(out) || !out.seek(out.size()) || out.write(line) != line.size() || !out.flush()) {
        failed("written", out.errorString());
    }
    // The step the line guards (a ticket handed to its queue, a unit forgotten) comes after it: the line
    // must survive a power cut that comes after that step.
    if (::fsync(out.handle()) != 0) {
        failed("written", QString::fromLocal8Bit(std::strerror(errno)));
    }
}

void RecordFile::rewrite(const QByteArray& content) const {
    QSaveFile out(file_);
    if (!out.open(QIODevice::WriteOnly) &&
        !(QDir().mkpath(QFileInfo(file_).path()) && out.open(QIODevice::WriteOnly))) {
        failed("written", out.errorString());
    }
    out.write(content);
    // The new file's content reaches the disk before it takes the old one's name (the save file syncs it);
    // the folder is synced after, so that a power cut leaves the old file or the new one, whole.
    if (!out.commit()) {
        failed("written", out.errorString());
    }
    if (!syncFolder(QFileInfo(file_).absolutePath())) {
        failed("written", QString::fromLocal8Bit(std::strerror(errno)));
    }
}
