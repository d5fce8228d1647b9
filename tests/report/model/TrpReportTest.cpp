/*
 * Tests how a report loads from a file or from memory, what it keeps or resets when a load fails
 * or when it is cleared, and how load errors reach the user. Each test gets a fresh ReportLoadTest
 * fixture: a temporary folder for written files, a CapturedErrorBox that records the texts the
 * report would show in its error box, and an empty report. Documents come from the ReportTest
 * helpers document and pageWithBand or from the fixture files. The errors of one load are
 * gathered, sorted and shown as one text, thrown instead, or only kept in errors(), depending on
 * the engine's silent mode.
 */
#include "ReportTestSupport.h"
#include "TrpDataPage.h"
#include "TrpDateTime.h"
#include "TrpError.h"
#include "TrpMemoView.h"
#include "TrpReportPage.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using ReportTest::CapturedErrorBox;
using ReportTest::document;
using ReportTest::pageWithBand;

namespace {

class ReportLoadTest : public ::testing::Test {
protected:
    // Writes data to a file of that name in the temporary folder and returns its path; it uses
    // EXPECT rather than ASSERT because gtest allows ASSERT only in functions returning void.
    QString write(const QString& name, const QByteArray& data) {
        const QString path = dir.filePath(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(data);
        return path;
    }

    // The folder and the files written into it are removed when the fixture is destroyed.
    QTemporaryDir dir;
    CapturedErrorBox box;
    TrpReport report;
};

// A good template loads with no error box, and the report records the path it was loaded from.
TEST_F(ReportLoadTest, LoadsTheTemplateFile) {
    const QString path = write("rep_KitchenOrder.xml", ReportTest::fixture("kitchen_order.xml"));
    EXPECT_TRUE(report.loadFromFile(path));
    EXPECT_EQ(report.fileName(), path);
    EXPECT_NE(report.findObject("memo19"), nullptr);
    EXPECT_TRUE(box.texts().isEmpty());
}

// A missing file makes loadFromFile return false after emptying the report: no pages, no data
// page, no datasets, no file name, and the printer back to "Default", all without an error box.
TEST_F(ReportLoadTest, MissingFileEmptiesTheReportSilently) {
    ASSERT_TRUE(report.loadFromFile(write("a.xml", ReportTest::fixture("kitchen_order.xml"))));
    EXPECT_FALSE(report.loadFromFile(dir.filePath("deleted.xml")));
    EXPECT_TRUE(report.objects().empty()); // no pages, no data page
    EXPECT_TRUE(report.Datasets().empty());
    EXPECT_TRUE(report.fileName().isEmpty());
    EXPECT_TRUE(box.texts().isEmpty());
    EXPECT_EQ(report.PrintOptions().Printer, QString("Default"));
}

// A folder cannot be opened as a file, so the report is emptied first and a TrpError follows.
TEST_F(ReportLoadTest, FileThatCannotBeOpenedRaisesAfterEmptying) {
    ASSERT_TRUE(report.loadFromFile(write("a.xml", ReportTest::fixture("kitchen_order.xml"))));
    const QString folder = dir.filePath("folder.xml");
    ASSERT_TRUE(QDir().mkdir(folder));
    try {
        report.loadFromFile(folder);
        FAIL() << "no error";
    } catch (const TrpError& e) {
        EXPECT_TRUE(e.message().startsWith(QStringLiteral("Cannot open file \"%1\". ").arg(folder)))
            << e.what();
        // The message is longer than the prefix, so a reason follows "Cannot open file".
        EXPECT_GT(e.message().size(), QStringLiteral("Cannot open file \"%1\". ").arg(folder).size());
    }
    EXPECT_TRUE(report.objects().empty());
    // Missing, but asked to raise.
    EXPECT_THROW(report.loadFromFile(dir.filePath("deleted.xml"), true), TrpError);
}

// All errors of one load go into a single box text: a heading line, then each error followed by
// "\r\n", sorted, so "'x' is not…" comes before "Cannot find…" although the memo comes after
// TrpZeta in the document.
TEST_F(ReportLoadTest, ErrorLinesAreReportedInOneBox) {
    report.loadFromMemory(
        document(pageWithBand("<TrpZeta Name=\"Z\"/><TrpMemoView Name=\"M1\" Left=\"x\"/>")));
    ASSERT_EQ(box.texts().size(), 1);
    EXPECT_EQ(box.texts()[0], QString("The following error(s) have occured:\r\n"
                                      "'x' is not a valid floating point value\r\n"
                                      "Cannot find class TrpZeta\r\n"));
    EXPECT_EQ(QString(TrpErrorBox::Caption), QString("Error"));
}

// A file that does not begin with an XML declaration leaves the report holding only an added data
// page named "Data".
TEST_F(ReportLoadTest, InvalidFileKeepsOnlyTheDataPage) {
    const QString path = write("bad.xml", "<TrpReport>");
    report.loadFromFile(path);
    ASSERT_EQ(report.objects().size(), 1u);
    EXPECT_EQ(report.objects()[0]->Name(), QString("Data"));
    // The path as given names the file; it begins with "/", which sorts before "Invalid", yet stays below.
    EXPECT_EQ(box.texts(),
              QStringList{"The following error(s) have occured:\r\nInvalid file format\r\n" + path +
                          ": line 1, column 1 (byte 0): the document does not begin with <?xml\r\n"});
}

// A detail line stays right below its line wherever the sorting puts that line; lines sorted in after it
// still land in order.
TEST_F(ReportLoadTest, DetailLineStaysBelowItsLine) {
    report.addError("Zeta");
    report.addError("Invalid file format", "/a.xml: line 1, column 1 (byte 0): x");
    report.addError("Alpha");
    report.addError("Omega");
    report.addError("Invalid file format", "/b.xml: line 2, column 1 (byte 9): y");
    EXPECT_EQ(report.errors(), QStringList({"Alpha", "Invalid file format",
                                            "/a.xml: line 1, column 1 (byte 0): x", "Omega", "Zeta"}));
}

// simReThrow throws the text the box would have shown; simSilent shows nothing but still keeps the
// error lines in errors().
TEST_F(ReportLoadTest, SilentModes) {
    const QByteArray bad = document("<TrpZeta/>");
    report.EngineOptions().NewSilentMode = TrpSilentMode::simReThrow;
    try {
        report.loadFromMemory(bad);
        FAIL() << "no error";
    } catch (const TrpError& e) {
        EXPECT_EQ(e.message(),
                  QString("The following error(s) have occured:\r\nCannot find class TrpZeta\r\n"));
    }
    report.EngineOptions().NewSilentMode = TrpSilentMode::simSilent;
    report.loadFromMemory(bad);
    EXPECT_TRUE(box.texts().isEmpty());
    EXPECT_EQ(report.errors(), QStringList{"Cannot find class TrpZeta"});
    // The file cannot change the component's silent mode.
    report.loadFromMemory(document("", "EngineOptions.NewSilentMode=\"simMessageBoxes\""));
    EXPECT_EQ(report.EngineOptions().NewSilentMode, TrpSilentMode::simSilent);
}

// A file without a TrpDataPage gets one at index 0; it is named "Data1" because the page from the
// file already holds "Data".
TEST_F(ReportLoadTest, DataPageIsAddedWhenMissing) {
    report.loadFromMemory(document("<TrpReportPage Name=\"Data\"/>"));
    ASSERT_EQ(report.objects().size(), 2u);
    EXPECT_NE(dynamic_cast<TrpDataPage*>(report.objects()[0].get()), nullptr);
    EXPECT_EQ(report.objects()[0]->Name(), QString("Data1"));
    EXPECT_EQ(report.objects()[1]->Name(), QString("Data"));
    // A file with its own data page keeps it.
    report.loadFromMemory(document("<TrpReportPage Name=\"Page1\"/><TrpDataPage Name=\"D\"/>"));
    ASSERT_EQ(report.objects().size(), 2u);
    EXPECT_EQ(report.objects()[1]->Name(), QString("D"));
}

// The file gives PreviewOptions.Zoom="2", yet the zoom stays 1, and PrintIfEmpty is read as false.
TEST_F(ReportLoadTest, EmptyingResetsTheTemplateValues) {
    report.loadFromMemory(document(
        "<Datasets><item DataSetName=\"x\"/></Datasets><TrpReportPage Name=\"Page1\"/>",
        "PrintOptions.Printer=\"Kitchen\" PrintOptions.ShowDialog=\"False\" PrintOptions.Copies=\"4\" "
        "PrintOptions.Collate=\"False\" PrintOptions.PrintPages=\"ppOdd\" PrintOptions.Reverse=\"True\" "
        "PrintOptions.PageNumbers=\"2\" PrintOptions.PrintMode=\"pmScale\" PrintOptions.PrintOnSheet=\"3\" "
        "PrintOptions.Duplex=\"dmVertical\" ReportOptions.Name=\"Ticket\" ReportOptions.Author=\"A\" "
        "ScriptLanguage=\"Basic\" ScriptText.Text=\"x\" EngineOptions.ConvertNulls=\"False\" "
        "EngineOptions.DoublePass=\"True\" EngineOptions.IgnoreExprError=\"True\" "
        "EngineOptions.PrintIfEmpty=\"False\" "
        "PreviewOptions.OutlineVisible=\"True\" PreviewOptions.OutlineWidth=\"9\" "
        "PreviewOptions.PagesInCache=\"3\" "
        "PreviewOptions.Zoom=\"2\""));
    // Values the file gives stay; preview options other than the outline ones stay the component's.
    EXPECT_EQ(report.PrintOptions().Printer, QString("Kitchen"));
    EXPECT_FALSE(report.EngineOptions().ConvertNulls);
    EXPECT_FALSE(report.EngineOptions().PrintIfEmpty);
    EXPECT_TRUE(report.PreviewOptions().OutlineVisible);
    EXPECT_DOUBLE_EQ(report.PreviewOptions().Zoom, 1);

    // Taken before clear, so a CreateDate at or after it shows that clear stamps the current time.
    const double before = TrpDateTime::now();
    report.clear();
    EXPECT_TRUE(report.objects().empty());
    EXPECT_TRUE(report.Datasets().empty());
    const TrpPrintOptions& print = report.PrintOptions();
    EXPECT_EQ(print.Printer, QString("Default"));
    EXPECT_TRUE(print.ShowDialog);
    EXPECT_EQ(print.Copies, 1);
    EXPECT_TRUE(print.Collate);
    EXPECT_TRUE(print.PageNumbers.isEmpty());
    EXPECT_EQ(print.PrintMode, TrpPrintMode::pmDefault);
    EXPECT_EQ(print.PrintOnSheet, 0);
    EXPECT_EQ(print.PrintPages, TrpPrintPages::ppAll);
    EXPECT_FALSE(print.Reverse);
    EXPECT_EQ(print.Duplex, TrpDuplexMode::dmNone);
    EXPECT_TRUE(report.ReportOptions().Name.isEmpty());
    EXPECT_TRUE(report.ReportOptions().Author.isEmpty());
    EXPECT_GE(report.ReportOptions().CreateDate, before);
    EXPECT_EQ(report.ScriptLanguage(), QString("PascalScript"));
    EXPECT_EQ(report.ScriptText(), (QStringList{"begin", "", "end."}));
    EXPECT_TRUE(report.EngineOptions().ConvertNulls);
    EXPECT_FALSE(report.EngineOptions().DoublePass);
    EXPECT_FALSE(report.EngineOptions().IgnoreExprError);
    EXPECT_FALSE(report.PreviewOptions().OutlineVisible);
    EXPECT_EQ(report.PreviewOptions().OutlineWidth, 120);
    EXPECT_EQ(report.PreviewOptions().PagesInCache, 50);
    // The system variable names come back in exactly this order.
    EXPECT_EQ(report.systemVariableNames(),
              (QStringList{"Date", "Time", "Page", "Page#", "TotalPages", "TotalPages#", "Line", "Line#",
                           "CopyName#", "TableRow", "TableColumn"}));

    // A new load starts with PrintIfEmpty true again.
    report.loadFromMemory(document(""));
    EXPECT_TRUE(report.EngineOptions().PrintIfEmpty);
}

TEST_F(ReportLoadTest, VoidMessageSequence) {
    report.loadFromMemory(
        document(pageWithBand("<TrpMemoView Name=\"Memo_VoidMessage\" Text=\"Memo_VoidMessage\"/>")));
    // The lookup uses another letter case than the name in the document and still finds the memo.
    auto* memo = dynamic_cast<TrpMemoView*>(report.findObject("memo_voidmessage"));
    ASSERT_NE(memo, nullptr);
    // A Text attribute read back from the file ends with "\r\n", like text set with SetText.
    EXPECT_EQ(memo->Text(), QString("Memo_VoidMessage\r\n"));
    memo->SetText("Item Voided: Soup\r\nTable 4");
    EXPECT_EQ(memo->Memo().size(), 2);
}

} // namespace
