// The server's record files after a kill or a power cut: a line cut short at the end is cut off before the
// next line is appended, so that line is read back whole instead of being glued to the torn one and lost.
#include "RecordFile.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

TEST(RecordFile, ATornLastLineIsCutOffBeforeTheNextLine) {
    struct Case {
        const char* why;
        QByteArray before; // the file as the cut left it
        QList<QByteArray> after;
    };
    const QByteArray longTorn = QByteArray(10000, 'x'); // longer than the tail read first
    const Case cases[] = {
        {"whole lines", "+ a\n+ b\n", {"+ a", "+ b", "+ new"}},
        {"a torn last line", "+ a\n+ b\n+ c cut sh", {"+ a", "+ b", "+ new"}},
        {"nothing whole", "+ a cut", {"+ new"}},
        {"a long torn line", "+ a\n" + longTorn, {"+ a", "+ new"}},
        {"a long whole line, then a torn one", longTorn + "\n+ b cut", {longTorn, "+ new"}},
        {"empty", "", {"+ new"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        const QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("printed.record"));
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(c.before);
        file.close();
        RecordFile record(QStringLiteral("printed tickets"));
        record.setPath(path);
        record.append("+ new\n");
        EXPECT_EQ(record.readLines(), c.after);
    }
}

TEST(RecordFile, TheFolderIsMadeWithTheFirstLineAndARewriteReplacesTheWhole) {
    const QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("state/followed.record"));
    RecordFile record(QStringLiteral("followed print jobs"));
    record.setPath(path);
    EXPECT_TRUE(record.readLines().isEmpty());
    record.append("+ 1\n");
    record.append("+ 2\n");
    record.rewrite("+ 2\n");
    EXPECT_EQ(record.readLines(), QList<QByteArray>({"+ 2"}));
}

} // namespace
