#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

// A record file of the server's (what the queues took, the jobs followed): read whole at start, appended to
// a line at a time, written anew when it shrinks. Only whole lines are read back, since a kill may cut the
// last one short. The folder is made with the first line written, not before. Failures raise
// std::runtime_error with the system's text: "The record of <what> "<file>" cannot be read: ..." or
// "... cannot be written: ...".
class RecordFile {
public:
    // `what` names the record in messages ("printed tickets").
    explicit RecordFile(QString what) : what_(std::move(what)) {}

    void setPath(const QString& file) { file_ = file; }
    const QString& path() const { return file_; }
    bool isSet() const { return !file_.isEmpty(); }

    // The whole lines of the file, without their line feeds; none when it does not exist.
    QList<QByteArray> readLines() const;
    // Appends one line (ending in a line feed) and waits until it is on the disk; a line cut short at the
    // file's end (a kill, a power cut) is cut off first.
    void append(const QByteArray& line) const;
    // Replaces the file by `content` in one step that a power cut leaves whole, old or new.
    void rewrite(const QByteArray& content) const;

private:
    [[noreturn]] void failed(const char* how, const QString& reason) const;

    QString what_;
    QString file_;
};
