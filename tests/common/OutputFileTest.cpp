#include "OutputFile.h"

#include "FileSizeLimit.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// A disk that fills half way through a document: the reason given is the system's, not an unknown one.
TEST(OutputFile, AWriteCutShortGivesTheSystemsReason) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("ticket.pdf"));
    QString why;
    {
        const FileSizeLimit limit(100);
        EXPECT_FALSE(OutputFile::writeAll(path, QByteArray(1000, 'x'), &why));
    }
    EXPECT_EQ(why, QStringLiteral("File too large"));
}

} // namespace
