/*
 * Checks that the template writer and reader agree. A report built in code with every tree class
 * and many non-default properties is written, read into a second report, compared with
 * ReportTest::differences, and written again to the same bytes. A fixture is read, written and
 * read again. The exact text of a small written document is pinned down line by line. Both reports
 * in each round trip share one owner window, so their dataset references resolve to the same
 * adapters.
 */
#include "ReportTestSupport.h"
#include "TrpDBDataset.h"
#include "TrpDataPage.h"
#include "TrpLineView.h"
#include "TrpMasterData.h"
#include "TrpMemoView.h"
#include "TrpPageFooter.h"
#include "TrpPageHeader.h"
#include "TrpPictureView.h"
#include "TrpReportPage.h"
#include "TrpReportSummary.h"

#include <QBuffer>
#include <QImage>
#include <gtest/gtest.h>

namespace {

// Encodes a small, fully transparent 5x4 PNG in memory; the picture view needs only bytes that
// decode.
QByteArray pngBytes() {
    QImage image(5, 4, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return buffer.data();
}

// A template using every class of the tree and many properties away from their defaults.
void buildEveryClass(TrpReport& report, TrpDataSet& orders, TrpDataSet& master) {
    report.SetVersion("2.0");
    report.SetDotMatrixReport(true);
    // Quotes, an ampersand and angle brackets in a string value make the writer escape each of
    // them.
    report.PrintOptions().Printer = "Kitchen \"A\" & <B>";
    report.PrintOptions().ShowDialog = false;
    report.PrintOptions().Copies = 3;
    report.PrintOptions().PageNumbers = "1,3-5";
    report.ReportOptions().Name = "Kitchen ticket";
    // A two-line description exercises a list-valued option.
    report.ReportOptions().Description = QStringList{"first", "second"};
    report.ReportOptions().CreateDate = 44190.6285416667;
    report.ReportOptions().LastChange = 44190.5;
    report.EngineOptions().DoublePass = true;
    report.EngineOptions().ConvertNulls = false;
    // The script holds a comment line and leading spaces, both of which must survive splitting
    // into lines and joining again.
    report.SetScriptText({"begin", "  // comment", "end."});
    // Both adapters are registered, so the written Datasets element lists them and the reader must
    // bind them again through the owner window.
    report.addDataset(&orders);
    report.addDataset(&master);

    report.create<TrpDataPage>()->SetName("Data");
    auto* page = report.create<TrpReportPage>();
    page->SetName("Page1");
    page->SetOrientation(TrpPrintOrientation::poLandscape);
    // Explicit dimensions followed by code 184 keep 72 x 3276, as the reader's
    // PaperNonStandardCode case shows.
    page->SetPaperWidth(72);
    page->SetPaperHeight(3276);
    page->SetPaperSize(184);
    page->SetLeftMargin(1);
    page->SetTopMargin(30);
    page->SetBottomMargin(7.5);
    page->SetEndlessHeight(true);
    page->SetMirrorMode(TrpMirrorControlMode::mcmRTLContent);
    page->SetBin(2);
    page->SetDuplex(TrpDuplexMode::dmVertical);
    TrpFont pageFont;
    pageFont.Height = -11;
    page->SetFont(pageFont);

    auto* header = page->create<TrpPageHeader>();
    header->SetName("PageHeader1");
    header->SetTop(18.89765);
    header->SetHeight(113.3859);
    header->SetWidth(264.5671);
    header->SetStretched(true);
    header->SetPrintOnFirstPage(false);
    // Two frame sides combined, a non-default width and one side's own colour cover the set value
    // and the per-side values.
    header->frameForEditing()->SetTyp(TrpFrameTyp::ftTop | TrpFrameTyp::ftBottom);
    header->frameForEditing()->SetWidth(2.5);
    header->frameForEditing()->LeftLine()->Color = 255;
    header->fillForEditing()->BackColor = TrpWhite;

    auto* memo = header->create<TrpMemoView>();
    memo->SetName("Memo19");
    memo->SetLeft(3.77953);
    memo->SetTop(37.7953);
    memo->SetWidth(257.00804);
    memo->SetHeight(18.89765);
    // The text holds brackets, quotes, a CR LF, "<", ">", "&" and a final line break, all of which
    // must come back unchanged.
    memo->SetText("Order Kind: [repDS_OrdersMaster.\"Order_Kind_Desc\"]\r\nWaiter: <none> & more\r\n");
    memo->SetStretchMode(TrpStretchMode::smActualHeight);
    memo->SetDataSet(&master);
    memo->SetHAlign(TrpHAlign::haBlock);
    memo->SetVAlign(TrpVAlign::vaCenter);
    memo->SetGapX(3);
    memo->SetLineSpacing(-1.25);
    memo->SetRotation(90);
    // Custom expression delimiters instead of the default ones.
    memo->SetExpressionDelimiters("<%,%>");
    memo->SetWordWrap(false);
    memo->SetIndexTag(4);
    memo->SetVisibility(TrpVisibility::vsPrint);
    memo->SetAlign(TrpAlign::baWidth);
    memo->SetShiftMode(TrpShiftMode::smWhenOverlapped);
    // Three formats make the writer use the nested Formats collection rather than DisplayFormat
    // attributes.
    memo->addFormat()->Kind = TrpFormatKind::fkText;
    TrpFormat* date = memo->addFormat();
    date->Kind = TrpFormatKind::fkDateTime;
    date->FormatStr = "dd/MM/yyyy hh:mm ampm";
    TrpFormat* number = memo->addFormat();
    number->Kind = TrpFormatKind::fkNumeric;
    number->FormatStr = "%2.2f";
    // Decimal and thousand separators swapped from the usual point and comma.
    number->DecimalSeparator = ",";
    number->ThousandSeparator = ".";
    TrpFont bold;
    bold.Height = -15;
    bold.Style = TrpFontStyle::fsBold | TrpFontStyle::fsItalic;
    // A font name beyond ASCII checks that attribute text is written as UTF-8.
    bold.Name = QString::fromUtf8("Łódź Sans");
    bold.Color = 0x123456;
    memo->SetFont(bold);

    auto* data = page->create<TrpMasterData>();
    data->SetName("MasterData1");
    data->SetTop(192.75603);
    data->SetHeight(45.35436);
    data->SetDataSet(&orders);
    data->SetRowCount(2);
    data->SetFilter("x > 1");
    auto* item = data->create<TrpMemoView>();
    item->SetName("repDS_KitchenOrdersItem_Name");
    item->SetDataSet(&orders);
    item->SetDataField("Displayed_Name_PL");
    item->SetText("[repDS_KitchenOrders.\"Displayed_Name_PL\"]");
    item->SetCanShrink(true);
    // A single format on this memo is written as DisplayFormat attributes.
    item->DisplayFormat()->Kind = TrpFormatKind::fkNumeric;
    auto* line = data->create<TrpLineView>();
    line->SetName("Line1");
    line->SetTop(45.35436);
    line->SetWidth(264.5671);
    line->SetColor(TrpBlack);
    line->frameForEditing()->SetTyp(TrpFrameTyp::ftTop);
    line->frameForEditing()->SetStyle(TrpFrameStyle::fsDash);
    line->SetArrowEnd(true);
    line->SetArrowLength(12);
    auto* empty = data->create<TrpMemoView>();
    empty->SetName("EmptyLast");
    // A trailing empty line is part of the tree the round trip must keep.
    empty->SetMemo({"kept", ""});

    auto* summary = page->create<TrpReportSummary>();
    summary->SetName("ReportSummary1");
    summary->SetPrintAtBottom(true);
    auto* picture = summary->create<TrpPictureView>();
    picture->SetName("img_Logo");
    picture->SetLeft(17.00795823);
    picture->SetWidth(226.77165354);
    picture->SetHeight(94.48818898);
    picture->SetTransparentColor(TrpWhite);
    picture->SetKeepAspectRatio(false);
    picture->SetCenter(true);
    // The PNG bytes are stored under the class name the picture record carries.
    picture->pictureForEditing()->setImageData(TrpPicture::PngClassName, pngBytes());

    auto* footer = page->create<TrpPageFooter>();
    footer->SetName("PageFooter1");
    footer->SetHeight(60.47238236);
    footer->SetPrintOnSinglePage(true);
    footer->SetVisible(false);
    auto* time = footer->create<TrpMemoView>();
    time->SetName("Time");
    time->SetText("[Time]");
    // ParentFont set, so the memo takes its band's font.
    time->SetParentFont(true);
}

// The copy must read without an error box or an error line, match the original in every compared
// property, and write the very same bytes.
TEST(TemplateRoundTrip, WrittenTemplateReadsBackToTheSameTree) {
    QObject window;
    window.setObjectName("MainForm");
    TrpDBDataset orders(&window);
    orders.SetName("repDS_KitchenOrders");
    TrpDBDataset master(&window);
    master.SetName("repDS_OrdersMaster");

    TrpReport original;
    original.setOwner(&window);
    buildEveryClass(original, orders, master);
    const QByteArray written = original.saveToMemory();

    // The box records the texts of any error boxes shown during the load below, and they must stay
    // empty.
    const ReportTest::CapturedErrorBox box;
    TrpReport copy;
    copy.setOwner(&window);
    copy.loadFromMemory(written);
    EXPECT_TRUE(box.texts().isEmpty());
    EXPECT_TRUE(copy.errors().isEmpty()) << copy.errors().join('\n').toStdString();
    // DoublePass and ConvertNulls come from the file; the rest of the engine options stay the component's.
    EXPECT_EQ(ReportTest::differences(original, copy), QStringList());
    // Writing the copy gives the written bytes again, so a write does not depend on how the tree
    // was made.
    EXPECT_EQ(copy.saveToMemory(), written);
}

// The owner window has no name here, yet the fixture's references still bind to orders by the bare
// component name.
TEST(TemplateRoundTrip, FixtureReadWriteReadGivesTheSameTree) {
    QObject window;
    TrpDBDataset orders(&window);
    orders.SetName("repDS_KitchenOrders");
    TrpDBDataset master(&window);
    master.SetName("repDS_OrdersMaster");

    TrpReport first;
    first.setOwner(&window);
    first.loadFromMemory(ReportTest::fixture("kitchen_order.xml"));
    ASSERT_TRUE(first.errors().isEmpty());
    ASSERT_EQ(first.Datasets().size(), 2u);
    EXPECT_EQ(first.Datasets()[0]->DataSet(), &orders);

    TrpReport second;
    second.setOwner(&window);
    // Read, write and read again must give two equal trees.
    second.loadFromMemory(first.saveToMemory());
    EXPECT_EQ(ReportTest::differences(first, second), QStringList());
}

// Pins the exact written text: an XML declaration with standalone="no", CR LF line ends, two
// spaces of indentation per level, a fixed attribute order for each class, and values the writer
// always writes even at their defaults.
TEST(TemplateWriter, WritesTheDocumentForm) {
    TrpReport report;
    report.create<TrpDataPage>()->SetName("Data");
    auto* page = report.create<TrpReportPage>();
    page->SetName("Page1");
    page->SetPaperWidth(72);
    auto* band = page->create<TrpMasterData>();
    band->SetName("B");
    auto* memo = band->create<TrpMemoView>();
    memo->SetName("M");
    memo->SetWidth(0.00001);
    memo->SetText("a\"b");
    // Lines are split at CR LF, which the writer uses between elements.
    const QString text = QString::fromUtf8(report.saveToMemory());
    const QStringList lines = text.split("\r\n");
    ASSERT_GE(lines.size(), 8);
    EXPECT_EQ(lines[0], QString("<?xml version=\"1.0\" encoding=\"utf-8\" standalone=\"no\"?>"));
    EXPECT_TRUE(lines[1].startsWith("<TrpReport ")) << lines[1].toStdString();
    // Though no script was set, the root writes one of begin, an empty line and end., with each CR
    // LF encoded as character references.
    EXPECT_TRUE(lines[1].contains("ScriptText.Text=\"begin&#13;&#10;&#13;&#10;end.\""));
    EXPECT_TRUE(lines[1].contains("PrintOptions.Printer=\"Default\""));
    // The root element carries no Name attribute.
    EXPECT_FALSE(lines[1].contains("Name="));
    // The data page is written with fixed bounds of 0, 0, 1000 and 1000.
    EXPECT_EQ(lines[2],
              QString("  <TrpDataPage Name=\"Data\" Left=\"0\" Top=\"0\" Width=\"1000\" Height=\"1000\"/>"));
    // Orientation (default) omitted, then the dimensions, the code, the margins; the frame's Typ always.
    EXPECT_EQ(
        lines[3],
        QString("  <TrpReportPage Name=\"Page1\" PaperWidth=\"72\" PaperHeight=\"297\" PaperSize=\"256\" "
                "LeftMargin=\"0\" RightMargin=\"0\" TopMargin=\"0\" BottomMargin=\"0\" "
                "ColumnWidth=\"0\" Frame.Typ=\"0\">"));
    // A band writes FillType, Frame.Typ, its bounds, column values and RowCount even when each is
    // zero or the default.
    EXPECT_EQ(lines[4],
              QString("    <TrpMasterData Name=\"B\" FillType=\"ftBrush\" Frame.Typ=\"0\" Height=\"0\" "
                      "Left=\"0\" Top=\"0\" Width=\"0\" ColumnWidth=\"0\" ColumnGap=\"0\" RowCount=\"0\">"));
    // A width of 0.00001 is written as 1E-5, and the quote in the text as &#34;.
    EXPECT_EQ(lines[5],
              QString("      <TrpMemoView Name=\"M\" AllowVectorExport=\"True\" Left=\"0\" Top=\"0\" "
                      "Width=\"1E-5\" Height=\"0\" Frame.Typ=\"0\" FillType=\"ftBrush\" Text=\"a&#34;b\"/>"));
    // Elements with children close on their own lines, at the indentation of their opening tag.
    EXPECT_EQ(lines[6], QString("    </TrpMasterData>"));
    EXPECT_EQ(lines[7], QString("  </TrpReportPage>"));
}

} // namespace
