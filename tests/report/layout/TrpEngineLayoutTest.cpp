// Layout of the kitchen ticket and of small templates: band positions, stretched heights, endless page
// length, fixed-height page breaks.
#include "EngineTestSupport.h"
#include "TrpCustomMemoView.h"
#include "TrpDBDataset.h"
#include "TrpMemoryTable.h"

#include <gtest/gtest.h>

namespace {

using EngineTest::kitchenData;
using EngineTest::prepare;

// Pixels per millimetre; the fixed-page template below gives 50 mm as 188.9765 px, so Px is about
// 3.78 and every page height in mm below is a pixel sum divided by it.
constexpr double Px = TrpPixelsPerMm;

QByteArray kitchenTemplate() {
    const QByteArray xml = ReportTest::fixture(QStringLiteral("kitchen_order.xml"));
    // An empty template fails here, before layout, instead of as a puzzling layout error later;
    // the empty bytes are still returned so the caller's own assertions still run.
    EXPECT_FALSE(xml.isEmpty()) << "the kitchen ticket fixture is missing (VELORIA_TEST_DATA)";
    return xml;
}

// Builds one JSON row for the kitchen data; a null pointer becomes JSON null, any other text is
// quoted as given. For example item("Bread", 2) gives {"QTY": 2, "Displayed_Name_PL": "Bread",
// "Displayed_Name_SL": null, "Remarks": null}.
QByteArray item(const char* name, int qty = 1, const char* second = nullptr, const char* remarks = nullptr) {
    auto text = [](const char* s) {
        return s == nullptr ? QByteArray("null") : "\"" + QByteArray(s) + "\"";
    };
    return "{\"QTY\": " + QByteArray::number(qty) + ", \"Displayed_Name_PL\": " + text(name) +
           ", \"Displayed_Name_SL\": " + text(second) + ", \"Remarks\": " + text(remarks) + "}";
}

// The kitchen ticket's header as laid out with a one-line remark caption: the five-line order memo
// (86 px) pushes the remarks memo (17 px, "Order Notes: " at 10 pt) and the column captions down.
constexpr double OrderMemoGrowth = 86 - 18.89765;
constexpr double RemarksGrowth = 17 - 15.11812;
// 90.70872 + 67.10235 + 1.88188 + 18.89765 is about 178.59 px; every row and footer position in
// the kitchen tests is measured from this value.
constexpr double headerHeight = 90.70872 + OrderMemoGrowth + RemarksGrowth + 18.89765;
// A row with a one-line name: the 11-point name memo needs 19 px, the rest moves down with it.
constexpr double OneLineRow = 45.35436 + (19 - 18.89765);
// The tests expect layout to leave the footer's height unchanged, so they compare it exactly.
constexpr double footerHeight = 60.47238236;

// Rows stack under the header with no gaps: row r starts at headerHeight + r × OneLineRow, about
// 178.59, 224.05 and 269.50 px, and the footer at about 314.96 px.
TEST(TrpEngineKitchenTicket, ThreeOneLineRowsGiveTheComputedLength) {
    const PreparedTicket t =
        prepare(kitchenTemplate(),
                kitchenData("[" + item("Soup") + "," + item("Bread", 2) + "," + item("Tea") + "]"));
    // On failure the report's error lines are printed, so a broken layout shows its cause and not
    // just false.
    ASSERT_TRUE(t.prepared) << t.report->errors().join(QLatin1Char('\n')).toStdString();
    ASSERT_EQ(t.pages().count(), 1);

    const TrpPreparedBand* header = t.band(QStringLiteral("PageHeader1"));
    ASSERT_NE(header, nullptr);
    EXPECT_DOUBLE_EQ(header->bounds.top(), 0);
    EXPECT_NEAR(header->bounds.height(), headerHeight, 1e-9) << "ends at its lowest memo";
    for (int row = 0; row < 3; ++row) {
        // The third argument picks which placed copy of the data band is checked, so each of the
        // three rows is found separately.
        const TrpPreparedBand* band = t.band(QStringLiteral("MasterData1"), 0, row);
        ASSERT_NE(band, nullptr) << row;
        EXPECT_NEAR(band->bounds.top(), headerHeight + row * OneLineRow, 1e-9) << row;
        EXPECT_NEAR(band->bounds.height(), OneLineRow, 1e-9) << "ends at the line";
        const TrpPreparedView* line = t.view(*band, QStringLiteral("Line1"));
        ASSERT_NE(line, nullptr);
        // View bounds are relative to their band: the line sits at the band's bottom edge, which
        // is why the band height and the line's top are both OneLineRow.
        EXPECT_NEAR(line->bounds.top(), OneLineRow, 1e-9);
    }
    const TrpPreparedBand* footer = t.band(QStringLiteral("PageFooter1"));
    ASSERT_NE(footer, nullptr);
    EXPECT_NEAR(footer->bounds.top(), headerHeight + 3 * OneLineRow, 1e-9) << "follows the last row";
    EXPECT_DOUBLE_EQ(footer->bounds.height(), footerHeight);

    // On an endless page the paper height is computed after layout, while the width stays at the
    // designed 72 mm.
    const TrpPageSettings& page = t.pages().getPageSettings(0);
    EXPECT_EQ(page.PaperSize, 256);
    EXPECT_NEAR(page.PaperWidth, 72, 1e-8);
    // 30 mm + 314.96 px / Px (about 83.3 mm) + 7.5 mm, so the ticket is about 120.8 mm long.
    EXPECT_NEAR(page.PaperHeight, 30 + (headerHeight + 3 * OneLineRow + footerHeight) / Px + 7.5, 1e-8);
    // getPageSize must agree with the stored settings, so a caller that reads only the size gets
    // the laid-out length.
    EXPECT_EQ(t.pages().getPageSize(0), QSizeF(page.PaperWidth, page.PaperHeight));
}

// The three-line name grows by 52 − 18.89765 = 33.10235 px; views below it move down by that
// growth, while the quantity beside it keeps its top and height.
TEST(TrpEngineKitchenTicket, AThreeLineNameMovesTheRowBelowItButNotTheQuantity) {
    const char* longName = "Grilled chicken breast with lemon thyme and roasted garlic butter sauce";
    const PreparedTicket t = prepare(kitchenTemplate(), kitchenData("[" + item(longName, 3, "Second") + "]"));
    ASSERT_TRUE(t.prepared);
    const TrpPreparedBand* row = t.band(QStringLiteral("MasterData1"));
    ASSERT_NE(row, nullptr);
    const TrpPreparedView* name = t.view(*row, QStringLiteral("repDS_KitchenOrdersItem_Name"));
    const TrpPreparedView* qty = t.view(*row, QStringLiteral("repDS_KitchenOrdersQTY"));
    const TrpPreparedView* second = t.view(*row, QStringLiteral("Memo6"));
    const TrpPreparedView* remarks = t.view(*row, QStringLiteral("Memo7"));
    const TrpPreparedView* line = t.view(*row, QStringLiteral("Line1"));
    ASSERT_TRUE(name && qty && second && remarks && line);
    EXPECT_DOUBLE_EQ(name->bounds.height(), 52) << "Round(3 x 16.72 + 2)";
    const double growth = 52 - 18.89765;
    EXPECT_DOUBLE_EQ(qty->bounds.top(), 0);
    EXPECT_DOUBLE_EQ(qty->bounds.height(), 18.89765);
    EXPECT_EQ(qty->text, QStringList{QStringLiteral("3")});
    EXPECT_NEAR(second->bounds.top(), 18.89765 + growth, 1e-9);
    // The second name is one line (19 px): it adds its own growth below it.
    const double secondGrowth = 19 - 18.89765;
    // Remarks starts at its designed top 37.7953 plus both growths; the line and the band's bottom
    // are at 45.35436 plus both growths, about 78.56 px.
    EXPECT_NEAR(remarks->bounds.top(), 37.7953 + growth + secondGrowth, 1e-9);
    EXPECT_NEAR(line->bounds.top(), 45.35436 + growth + secondGrowth, 1e-9);
    EXPECT_NEAR(row->bounds.height(), 45.35436 + growth + secondGrowth, 1e-9);
    // The remarks memo is empty here, yet keeps its designed 3.77953 px instead of collapsing to
    // zero.
    EXPECT_DOUBLE_EQ(remarks->bounds.height(), 3.77953) << "an empty remarks memo never shrinks";
}

// With an empty array no data band is placed at all; the footer moves up to headerHeight and the
// page holds only header and footer.
TEST(TrpEngineKitchenTicket, NoRowsLeavesHeaderAndFooter) {
    const PreparedTicket t = prepare(kitchenTemplate(), kitchenData("[]"));
    ASSERT_TRUE(t.prepared);
    ASSERT_EQ(t.pages().count(), 1);
    EXPECT_EQ(t.band(QStringLiteral("MasterData1")), nullptr);
    const TrpPreparedBand* footer = t.band(QStringLiteral("PageFooter1"));
    ASSERT_NE(footer, nullptr);
    EXPECT_NEAR(footer->bounds.top(), headerHeight, 1e-9);
    // (178.59 + 60.47) px is about 63.25 mm, so the page is about 100.75 mm once the fixed 30 and
    // 7.5 mm are added.
    EXPECT_NEAR(t.pages().getPageSize(0).height(), 30 + (headerHeight + footerHeight) / Px + 7.5, 1e-8);
}

// Preparing puts data into memo texts during layout; this test checks the report object gets its
// designed texts back, so a later preparation starts from the expressions again.
TEST(TrpEngineKitchenTicket, TheTemplateComesBackAsDesignedAfterPreparing) {
    const PreparedTicket t = prepare(kitchenTemplate(), kitchenData("[" + item("Soup") + "]"));
    ASSERT_TRUE(t.prepared);
    // Saved after the first preparation; equality after the second run shows neither run leaves
    // laid-out text in the template.
    const QByteArray before = t.report->saveToMemory();
    auto* memo = dynamic_cast<TrpCustomMemoView*>(t.report->findObject(QStringLiteral("memo19")));
    ASSERT_NE(memo, nullptr);
    EXPECT_TRUE(memo->Memo().front().startsWith(QLatin1String("Order Kind: [repDS_OrdersMaster.")))
        << "the designed text is back";
    // prepareReport(true) replaces the earlier pages instead of appending to them, so the count
    // stays 1.
    EXPECT_TRUE(t.report->prepareReport(true));
    EXPECT_EQ(t.report->saveToMemory(), before) << "the designed template, not the laid-out one";
    EXPECT_EQ(t.pages().count(), 1) << "the last report was cleared";
}

// A page of 50 mm without margins (188.9765 px): header 20, rows 30, footer 20.
QByteArray fixedPageTemplate(bool endless) {
    // RowCount 10 gives ten rows with no dataset behind them. The designed Tops of 40 and 100 do
    // not decide placement: rows start right under the header at 20 px. EndlessHeight alone
    // switches between page breaks and one growing page.
    return ReportTest::document(
        "<TrpReportPage Name=\"Page1\" PaperWidth=\"72\" PaperHeight=\"50\" EndlessHeight=\"" +
        QByteArray(endless ? "True" : "False") +
        "\">"
        "<TrpPageHeader Name=\"Head\" Top=\"0\" Height=\"20\" Width=\"200\"/>"
        "<TrpMasterData Name=\"Rows\" Top=\"40\" Height=\"30\" Width=\"200\" RowCount=\"10\">"
        "<TrpMemoView Name=\"RowNo\" Left=\"0\" Top=\"0\" Width=\"100\" Height=\"20\" Text=\"[Line]\"/>"
        "</TrpMasterData>"
        "<TrpPageFooter Name=\"Foot\" Top=\"100\" Height=\"20\" Width=\"200\">"
        "<TrpMemoView Name=\"PageNo\" Left=\"0\" Top=\"0\" Width=\"100\" Height=\"20\" Text=\"[Page#]\"/>"
        "</TrpPageFooter>"
        "</TrpReportPage>");
}

TEST(TrpEngineFixedPages, BandsThatDoNotFitStartANewPageWithTheHeaderRepeated) {
    const PreparedTicket t = prepare(fixedPageTemplate(false), "{}");
    ASSERT_TRUE(t.prepared) << t.report->errors().join(QLatin1Char('\n')).toStdString();
    // Free space: 188.9765 - 20 (footer) - CurY; four rows fit after the header, then a break.
    ASSERT_EQ(t.pages().count(), 3);
    // Worked: after the 20 px header four rows end at 140 px; a fifth would end at 170, past
    // 168.9765, so the ten rows split 4, 4, 2.
    const int rowsPerPage[] = {4, 4, 2};
    // Counts rows across pages: [Line] runs from 1 to 10 over the page breaks and does not restart
    // on a new page.
    int line = 1;
    for (int p = 0; p < 3; ++p) {
        const auto& bands = t.pages().getPage(p).bands;
        // Each page holds the header, its rows and the footer, hence the + 2.
        ASSERT_EQ(static_cast<int>(bands.size()), rowsPerPage[p] + 2) << p;
        EXPECT_EQ(bands.front().name, QStringLiteral("Head")) << p;
        EXPECT_DOUBLE_EQ(bands.front().bounds.top(), 0);
        for (int r = 0; r < rowsPerPage[p]; ++r) {
            const TrpPreparedBand& row = bands[static_cast<size_t>(r + 1)];
            // Rows are placed from the header's bottom on every page, including pages after a
            // break.
            EXPECT_DOUBLE_EQ(row.bounds.top(), 20 + 30 * r) << p;
            EXPECT_EQ(row.views.front().text, QStringList{QString::number(line++)});
        }
        const TrpPreparedBand& foot = bands.back();
        EXPECT_EQ(foot.name, QStringLiteral("Foot"));
        // The footer is pinned to the printable bottom, 188.9765 − 20 ≈ 168.98 px, even on the
        // last page with only two rows.
        EXPECT_NEAR(foot.bounds.top(), 50 * Px - 20, 1e-9) << "at the bottom of the printable area";
        // [Page#] counts from 1.
        EXPECT_EQ(foot.views.front().text, QStringList{QString::number(p + 1)});
        EXPECT_EQ(t.pages().getPageSize(p), QSizeF(72, 50)) << "a fixed page keeps its paper";
    }
}

TEST(TrpEngineFixedPages, TheSameTemplateEndlessIsOnePage) {
    const PreparedTicket t = prepare(fixedPageTemplate(true), "{}");
    ASSERT_TRUE(t.prepared);
    ASSERT_EQ(t.pages().count(), 1);
    EXPECT_NEAR(t.pages().getPageSize(0).height(), (20 + 10 * 30 + 20) / Px, 1e-8);
}

TEST(TrpEngineSummary, SummaryFollowsTheHeaderAndTheFooterTheSummary) {
    // Bands in the file in footer, summary, header order: their kinds decide where they go.
    const QByteArray xml = ReportTest::document(
        "<TrpReportPage Name=\"Page1\" PaperWidth=\"72\" PaperHeight=\"3276\" TopMargin=\"7.5\" "
        "BottomMargin=\"7.5\" "
        "LeftMargin=\"1\" RightMargin=\"1\" EndlessHeight=\"True\">"
        "<TrpPageFooter Name=\"Foot\" Top=\"1400\" Height=\"77.85838\" Width=\"264.5671\"/>"
        "<TrpReportSummary Name=\"Sum\" Top=\"113.3859\" Height=\"1285.0402\" Width=\"264.5671\" "
        "Stretched=\"True\">"
        "<TrpMemoView Name=\"Check\" Left=\"0\" Top=\"100\" Width=\"150\" Height=\"18.89765\" Text=\"Test "
        "Check\"/>"
        "</TrpReportSummary>"
        "<TrpPageHeader Name=\"Head\" Top=\"18.89765\" Height=\"34.01577\" Width=\"264.5671\"/>"
        "</TrpReportPage>");
    const PreparedTicket t = prepare(xml, "{}");
    ASSERT_TRUE(t.prepared);
    ASSERT_EQ(t.pages().count(), 1);
    const auto& bands = t.pages().getPage(0).bands;
    ASSERT_EQ(bands.size(), 3u);
    EXPECT_EQ(bands[0].name, QStringLiteral("Head"));
    EXPECT_EQ(bands[1].name, QStringLiteral("Sum"));
    // Sum's top equals the header's height, because the header is placed at 0 whatever its
    // designed Top of 18.89765; the stretched summary is 118.89765 high, its memo's Top 100 plus
    // its height 18.89765, not the designed 1285.0402.
    EXPECT_DOUBLE_EQ(bands[1].bounds.top(), 34.01577);
    EXPECT_DOUBLE_EQ(bands[1].bounds.height(), 118.89765) << "a stretched band ends at its lowest view";
    EXPECT_EQ(bands[2].name, QStringLiteral("Foot"));
    EXPECT_DOUBLE_EQ(bands[2].bounds.top(), 34.01577 + 118.89765);
    const QSizeF size = t.pages().getPageSize(0);
    EXPECT_NEAR(size.width(), 72, 1e-8);
    // 15 mm is TopMargin 7.5 plus BottomMargin 7.5; the bands total 230.7718 px, about 61.06 mm,
    // so the page is about 76.06 mm.
    EXPECT_NEAR(size.height(), 15 + (34.01577 + 118.89765 + 77.85838) / Px, 1e-8);
}

// The footer's height counts as designed also when the footer does not print: the page keeps its room.
TEST(TrpEngineSummary, AnInvisibleFooterKeepsItsRoomOnAnEndlessPage) {
    const QByteArray xml = ReportTest::document(
        "<TrpReportPage Name=\"Page1\" PaperWidth=\"72\" PaperHeight=\"3276\" TopMargin=\"10\" "
        "BottomMargin=\"5\" EndlessHeight=\"True\">"
        "<TrpPageFooter Name=\"Foot\" Top=\"1400\" Height=\"40\" Width=\"264.5671\" Visible=\"False\"/>"
        "<TrpReportSummary Name=\"Sum\" Top=\"100\" Height=\"30\" Width=\"264.5671\"/>"
        "</TrpReportPage>");
    const PreparedTicket t = prepare(xml, "{}");
    ASSERT_TRUE(t.prepared);
    ASSERT_EQ(t.pages().count(), 1);
    const auto& bands = t.pages().getPage(0).bands;
    // Only the summary is placed, yet the footer's designed height still counts in the page length
    // below.
    ASSERT_EQ(bands.size(), 1u) << "the footer does not print";
    EXPECT_EQ(bands[0].name, QStringLiteral("Sum"));
    // 15 mm is TopMargin 10 plus BottomMargin 5; the hidden footer's 40 px is added to the 30 px
    // summary, about 33.52 mm in all.
    EXPECT_NEAR(t.pages().getPageSize(0).height(), 15 + (30 + 40) / Px, 1e-8);
}

// Sizes no printer can take are error lines of the template; nothing is laid out, so no empty or endless
// ticket counts as printed.
TEST(TrpEngineGeometry, UnprintableSizesAreErrorLinesAndLayOutNothing) {
    // A template that prepares; each case below swaps one attribute of it for a value no printer
    // can take.
    const QByteArray sound = "<TrpReportPage Name=\"Page1\" PaperWidth=\"72\" PaperHeight=\"100\" "
                             "EndlessHeight=\"True\">"
                             "<TrpReportSummary Name=\"Sum\" Height=\"20\" Width=\"264\" Stretched=\"True\">"
                             "<TrpMemoView Name=\"Memo1\" Width=\"150\" Height=\"19\" Text=\"Soup\"/>"
                             "</TrpReportSummary></TrpReportPage>";
    {
        // Laid out first, so that the swapped attribute is the only cause of each failure below.
        const PreparedTicket t = prepare(ReportTest::document(sound), "{}");
        ASSERT_TRUE(t.prepared) << t.report->errors().join(QLatin1Char('\n')).toStdString();
        ASSERT_EQ(t.pages().count(), 1);
    }
    struct Case {
        const char* soundPart;
        const char* broken;
        const char* line;
    } const cases[] = {
        {"PaperWidth=\"72\"", "PaperWidth=\"1e308\"", "Page1: PaperWidth 1e+308 cannot be printed"},
        {"PaperWidth=\"72\"", "PaperWidth=\"-5\"", "Page1: PaperWidth -5 cannot be printed"},
        {"PaperWidth=\"72\"", "PaperWidth=\"0\"", "Page1: PaperWidth 0 cannot be printed"},
        {"PaperHeight=\"100\"", "PaperHeight=\"0\"", "Page1: PaperHeight 0 cannot be printed"},
        {"PaperHeight=\"100\"", "PaperHeight=\"-1\"", "Page1: PaperHeight -1 cannot be printed"},
        {"PaperHeight=\"100\"", "PaperHeight=\"1e308\"", "Page1: PaperHeight 1e+308 cannot be printed"},
        {"Height=\"20\"", "Height=\"-20\"", "Sum: Height -20 cannot be printed"},
        {"Height=\"20\"", "Height=\"1e308\"", "Sum: Height 1e+308 cannot be printed"},
        {"Height=\"19\"", "Height=\"1e308\"", "Memo1: Height 1e+308 cannot be printed"},
        {"Height=\"19\"", "Height=\"-19\"", "Memo1: Height -19 cannot be printed"},
        {"Width=\"150\"", "Width=\"1e308\"", "Memo1: Width 1e+308 cannot be printed"},
        {"EndlessHeight=\"True\"", "EndlessHeight=\"True\" TopMargin=\"1e308\"",
         "Page1: TopMargin 1e+308 cannot be printed"},
    };
    // QByteArray::replace changes every occurrence, but each soundPart occurs once in sound, so
    // exactly one attribute changes; Height="20" hits the summary and Height="19" the memo.
    for (const Case& c : cases) {
        QByteArray broken = sound;
        broken.replace(c.soundPart, c.broken);
        const PreparedTicket t = prepare(ReportTest::document(broken), "{}");
        EXPECT_FALSE(t.prepared) << c.broken;
        // No page is kept, not even an empty one.
        EXPECT_EQ(t.pages().count(), 0) << c.broken;
        // Exactly one error line per case, naming the object, the attribute and the value, with
        // 1e308 printed as 1e+308.
        EXPECT_EQ(t.report->errors(), QStringList{QString::fromLatin1(c.line)}) << c.broken;
    }
}

} // namespace

namespace {

// A query that asks its report to prepare again while the report is preparing.
class ReenteringTable : public TrpMemoryTable {
public:
    using TrpMemoryTable::TrpMemoryTable;
    // Set after the report is loaded; while it is null, first() behaves like the plain table.
    TrpReport* report = nullptr;
    std::vector<bool> innerResults;
    // The report calls first() while preparing, as the busy() value shows; the innerResults guard
    // makes the nested call happen only once, so the queued preparation, which calls first()
    // again, does not queue yet another.
    void first() override {
        TrpMemoryTable::first();
        if (report != nullptr && innerResults.empty()) {
            innerResults.push_back(report->busy());
            innerResults.push_back(report->prepareReport(true));
        }
    }
};

// Expected order: the outer preparation starts, first() sees busy() true and gets false at once
// from a nested prepareReport(true); after the outer run ends, the queued run lays out again and
// replaces its pages.
TEST(TrpReportPrepare, ACallWhileBusyIsQueuedAndRunsAfterwards) {
    ReenteringTable table({{QStringLiteral("Name"), TrpFieldKind::String}});
    table.appendRow({QStringLiteral("Soup")});
    TrpDBDataset adapter;
    adapter.SetName(QStringLiteral("repDS_Items"));
    adapter.SetDataSet(&table);
    auto report =
        ReportTest::load(ReportTest::document("<Datasets><item DataSetName=\"repDS_Items\"/></Datasets>"
                                              "<TrpReportPage Name=\"Page1\" EndlessHeight=\"True\">"
                                              "<TrpMasterData Name=\"Rows\" Height=\"20\" Width=\"100\" "
                                              "DataSetName=\"repDS_Items\"/></TrpReportPage>"));
    // Must be set after loading and before preparing, or first() never re-enters.
    table.report = report.get();
    EXPECT_TRUE(report->prepareReport(true));
    EXPECT_EQ(table.innerResults, (std::vector<bool>{true, false})) << "busy, queued, false at once";
    EXPECT_FALSE(report->busy());
    // openCount 1 shows that the queued run reused the already open table instead of opening it
    // again.
    EXPECT_EQ(table.openCount(), 1) << "an open query is not run again";
    EXPECT_EQ(report->previewPages().count(), 1) << "the queued preparation ran and cleared the first";
    // The single row of the table gives the one band on the page.
    ASSERT_EQ(report->previewPages().getPage(0).bands.size(), 1u);
}

} // namespace
