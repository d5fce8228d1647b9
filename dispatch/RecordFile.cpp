#include "RecordFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <stdexcept>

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

void RecordFile::append(const QByteArray& line) const {
    QFile out(file_);
    if (!out.open(QIODevice::WriteOnly | QIODevice::Append) &&
        !(QDir().mkpath(QFileInfo(file_).path()) && out.open(QIODevice::WriteOnly | QIODevice::Append))) {
        failed("written", out.errorString());
    }
    if (out.write(line) != line.size() || !out.flush()) {
        failed("written", out.errorString());
    }
}

void RecordFile::rewrite(const QByteArray& content) const {
    QSaveFile out(file_);
    if (!out.open(QIODevice::WriteOnly) &&
        !(QDir().mkpath(QFileInfo(file_).path()) && out.open(QIODevice::WriteOnly))) {
        failed("written", out.errorString());
    }
    out.write(content);
    if (!out.commit()) {
        failed("written", out.errorString());
    }
}
