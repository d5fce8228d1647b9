/*
 * Tests the report object model through its public setters and getters: the paper-size table, how
 * a page's paper code, millimetre size, pixel size, orientation and margins follow one another,
 * font inheritance down the page, band and view tree, properties set and read by dotted path, name
 * uniqueness, name lookup, memo text splitting and constructor defaults. Each test builds its own
 * objects, and an object made with create<T>() becomes a child of the object that created it,
 * which is how fonts and findObject reach it.
 */
#include "ReportTestSupport.h"
#include "TrpError.h"
#include "TrpLineView.h"
#include "TrpMasterData.h"
#include "TrpMemoView.h"
#include "TrpPageHeader.h"
#include "TrpPaperSizes.h"
#include "TrpReportPage.h"

#include <gtest/gtest.h>

namespace {

// One expected table entry: a paper code and its size in tenths of a millimetre, so code 9 holding
// 2100 x 2970 is the 210 x 297 mm a page shows.
struct PaperRow {
    int code;
    int width;
    int height;
};

TEST(ObjectModel, StandardPaperTable) {
    // The fixed rows, and the table's edges on both sides of its gap.
    const PaperRow rows[] = {{1, 2159, 2794},  {9, 2100, 2970},  {11, 1480, 2100},
                             {47, 2200, 2200}, {50, 2413, 3048}, {68, 3220, 4450}};
    for (const PaperRow& row : rows) {
        const auto size = TrpPaperSizes::find(row.code);
        // ASSERT stops this row before the empty result is dereferenced, and streaming the code
        // names the failing row.
        ASSERT_TRUE(size) << row.code;
        EXPECT_EQ(size->width, row.width) << row.code;
        EXPECT_EQ(size->height, row.height) << row.code;
    }
    // Codes below the first row, in the gap between 47 and 50, past 68, and 184 and 256, which the
    // next test sets on a page, all have no table row.
    for (const int code : {0, 48, 49, 69, 150, 184, 256}) {
        EXPECT_FALSE(TrpPaperSizes::find(code)) << code;
    }
}

TEST(ObjectModel, PaperSizeSequences) {
    TrpReportPage page;
    page.SetPaperWidth(72);
    page.SetPaperHeight(3276);
    // A width and height that match no table row give code 256.
    EXPECT_EQ(page.PaperSize(), 256);
    // Code 184 has no table row, so only the code changes and the page keeps its 72 x 3276 mm.
    page.SetPaperSize(184);
    EXPECT_DOUBLE_EQ(page.PaperWidth(), 72);
    EXPECT_DOUBLE_EQ(page.PaperHeight(), 3276);
    EXPECT_EQ(page.PaperSize(), 184);
    // Code 9 has a table row, so the page takes its size, 2100 x 2970 tenths of a millimetre, as
    // 210 x 297 mm.
    page.SetPaperSize(9);
    EXPECT_DOUBLE_EQ(page.PaperWidth(), 210);
    EXPECT_DOUBLE_EQ(page.PaperHeight(), 297);
    // Pixels follow the paper: 210 mm x 3.77953 = 793.7 px, 297 mm = 1122.52 px.
    EXPECT_DOUBLE_EQ(page.Width(), 794);
    EXPECT_DOUBLE_EQ(page.Height(), 1123);
    // Paper sizes are rounded to eight decimals: 66.123456789 is stored as 66.12345679.
    page.SetPaperWidth(66.123456789);
    EXPECT_DOUBLE_EQ(page.PaperWidth(), 66.12345679);
}

// A new page is A4 portrait (code 9, see Defaults); landscape swaps its width and height and turns
// the four margins one step.
TEST(ObjectModel, OrientationSwapsDimensionsAndRotatesMargins) {
    TrpReportPage page;
    page.SetLeftMargin(1);
    page.SetTopMargin(2);
    page.SetRightMargin(3);
    page.SetBottomMargin(4);
    page.SetOrientation(TrpPrintOrientation::poLandscape);
    EXPECT_DOUBLE_EQ(page.PaperWidth(), 297);
    EXPECT_DOUBLE_EQ(page.PaperHeight(), 210);
    // Left gets top, top gets right, right gets bottom, bottom gets left.
    EXPECT_DOUBLE_EQ(page.LeftMargin(), 2);
    EXPECT_DOUBLE_EQ(page.TopMargin(), 3);
    EXPECT_DOUBLE_EQ(page.RightMargin(), 4);
    EXPECT_DOUBLE_EQ(page.BottomMargin(), 1);
    page.SetOrientation(TrpPrintOrientation::poLandscape); // no change, no swap
    EXPECT_DOUBLE_EQ(page.PaperWidth(), 297);
    // Going back to portrait turns the margins back and restores the 210 mm width.
    page.SetOrientation(TrpPrintOrientation::poPortrait);
    EXPECT_DOUBLE_EQ(page.LeftMargin(), 1);
    EXPECT_DOUBLE_EQ(page.TopMargin(), 2);
    EXPECT_DOUBLE_EQ(page.RightMargin(), 3);
    EXPECT_DOUBLE_EQ(page.BottomMargin(), 4);
    EXPECT_DOUBLE_EQ(page.PaperWidth(), 210);
}

TEST(ObjectModel, FontInheritance) {
    TrpReport report;
    EXPECT_EQ(report.Font().Name, QString("Arial"));
    // Font heights are negative, and the memos below test against the same sign.
    EXPECT_EQ(report.Font().Height, -13);
    EXPECT_EQ(report.Font().Color, TrpBlack);
    EXPECT_EQ(report.Font().Charset, 1);

    auto* page = report.create<TrpReportPage>();
    auto* band = page->create<TrpMasterData>();
    auto* memo = band->create<TrpMemoView>();
    auto* own = band->create<TrpMemoView>();
    TrpFont big;
    big.Height = -21;
    // Giving a view its own font turns ParentFont off, so later changes to its parent's font skip
    // it.
    own->SetFont(big);
    EXPECT_FALSE(own->ParentFont());

    // A change of the page's font reaches every object that still inherits.
    TrpFont small;
    small.Height = -9;
    page->SetFont(small);
    EXPECT_EQ(band->Font().Height, -9);
    EXPECT_EQ(memo->Font().Height, -9);
    EXPECT_EQ(own->Font().Height, -21);

    // A font part set by path clears ParentFont; ParentFont true copies the parent's font again.
    ASSERT_TRUE(memo->setProperty("Font.Height", -15));
    EXPECT_FALSE(memo->ParentFont());
    EXPECT_EQ(memo->Font().Height, -15);
    // Turning ParentFont on again copies the parent's current font, so the memo goes from -15 back
    // to -9.
    memo->SetParentFont(true);
    EXPECT_EQ(memo->Font().Height, -9);

    // An object attached to a parent takes its font.
    auto* late = band->create<TrpLineView>();
    EXPECT_EQ(late->Font().Height, -9);
}

// Dotted paths reach parts of an object such as Frame, DisplayFormat and PrintOptions; names match
// in any letter case ("gapx" sets GapX), and an unknown name at either level makes setProperty
// return false.
TEST(ObjectModel, PropertiesByDottedPath) {
    TrpReport report;
    auto* page = report.create<TrpReportPage>();
    auto* band = page->create<TrpMasterData>();
    auto* memo = band->create<TrpMemoView>();
    EXPECT_TRUE(memo->setProperty("Frame.Typ", 12));
    // Setting the format kind gives the memo exactly one entry in Formats.
    EXPECT_TRUE(memo->setProperty("DisplayFormat.Kind", static_cast<int>(TrpFormatKind::fkDateTime)));
    EXPECT_TRUE(report.setProperty("PrintOptions.Printer", QString("Bar")));
    EXPECT_TRUE(memo->setProperty("gapx", 5.0));
    EXPECT_FALSE(memo->setProperty("Frame.Nothing", 1));
    EXPECT_FALSE(memo->setProperty("Nothing.Typ", 1));
    EXPECT_EQ(memo->Frame().Typ(), 12);
    EXPECT_EQ(memo->Formats().size(), 1u);
    EXPECT_EQ(report.PrintOptions().Printer, QString("Bar"));
    EXPECT_DOUBLE_EQ(memo->GapX(), 5);
    EXPECT_EQ(memo->property("Frame.Typ").toInt(), 12);
    EXPECT_EQ(report.property("PrintOptions.Printer").toString(), QString("Bar"));
}

// A name already used by another object of the report, compared without letter case, makes SetName
// throw TrpError and keep the old name; the object's own name in other letter case is allowed.
TEST(ObjectModel, RenamingToAnotherObjectsNameIsRefused) {
    TrpReport report;
    auto* page = report.create<TrpReportPage>();
    page->SetName("Page1");
    auto* band = page->create<TrpPageHeader>();
    band->SetName("Header");
    try {
        band->SetName("PAGE1");
        FAIL() << "no error";
    } catch (const TrpError& e) {
        EXPECT_EQ(e.message(), QString("Another object of the report is already named \"PAGE1\""));
        EXPECT_STREQ(e.what(), "Another object of the report is already named \"PAGE1\"");
    }
    EXPECT_EQ(band->Name(), QString("Header"));
    band->SetName("header"); // its own name in other letter case
    EXPECT_EQ(band->Name(), QString("header"));
}

// findObject searches the objects below the report, so the memo nested inside the first band is
// found as well as the second band; no match, the report's own name and an empty name all give
// nullptr.
TEST(ObjectModel, FindObjectIsDepthFirstAndIgnoresLetterCase) {
    TrpReport report;
    report.SetName("Report");
    auto* page = report.create<TrpReportPage>();
    page->SetName("Page1");
    auto* first = page->create<TrpPageHeader>();
    auto* inFirst = first->create<TrpMemoView>();
    inFirst->SetName("Memo_VoidMessage");
    auto* second = page->create<TrpMasterData>();
    second->SetName("Second");
    EXPECT_EQ(report.findObject("memo_voidmessage"), inFirst);
    EXPECT_EQ(report.findObject("SECOND"), second);
    EXPECT_EQ(report.findObject("Report"), nullptr); // the report itself is no candidate
    EXPECT_EQ(report.findObject("Missing"), nullptr);
    EXPECT_EQ(report.findObject(""), nullptr);
    // Letter case is ignored in the basic Latin letters only.
    inFirst->SetName(QString::fromUtf8("Łódź"));
    EXPECT_EQ(report.findObject(QString::fromUtf8("Łódź")), inFirst);
    // "Ł" and "ł" are not folded together, so this lookup fails.
    EXPECT_EQ(report.findObject(QString::fromUtf8("łÓdź")), nullptr);
}

// SetText splits the text into Memo lines; Text joins them with "\r\n" after every line, the last
// included, and an empty memo gives a null QString.
TEST(ObjectModel, MemoText) {
    TrpMemoView memo;
    memo.SetText("Void: 2 x Soup\r\nTable 4");
    EXPECT_EQ(memo.Memo(), (QStringList{"Void: 2 x Soup", "Table 4"}));
    EXPECT_EQ(memo.Text(), QString("Void: 2 x Soup\r\nTable 4\r\n"));
    memo.SetText("");
    EXPECT_TRUE(memo.Memo().isEmpty());
    EXPECT_EQ(memo.Text(), QString());
    // "\n\r" counts as two line breaks, so an empty line sits between "a" and "b".
    memo.SetText("a\n\rb");
    EXPECT_EQ(memo.Memo(), (QStringList{"a", "", "b"}));
}

TEST(ObjectModel, Defaults) {
    TrpMemoView memo;
    EXPECT_DOUBLE_EQ(memo.GapX(), 2);
    EXPECT_DOUBLE_EQ(memo.GapY(), 1);
    EXPECT_DOUBLE_EQ(memo.LineSpacing(), 2);
    EXPECT_EQ(memo.ExpressionDelimiters(), QString("[,]"));
    EXPECT_TRUE(memo.WordWrap());
    EXPECT_TRUE(memo.ParentFont());
    EXPECT_EQ(memo.ShiftMode(), TrpShiftMode::smAlways);
    EXPECT_EQ(memo.Visibility(), TrpVisibility::All);
    EXPECT_EQ(memo.Fill().BackColor, TrpNoColor);
    EXPECT_DOUBLE_EQ(memo.Frame().Width(), 1);
    EXPECT_DOUBLE_EQ(memo.Frame().ShadowWidth(), 4);
    TrpLineView line;
    EXPECT_EQ(line.Color(), TrpNoColor);
    EXPECT_EQ(line.ArrowWidth(), 5);
    EXPECT_EQ(line.ArrowLength(), 20);
    TrpReportPage page;
    // A new page has paper code 9, the A4 row of the table.
    EXPECT_EQ(page.PaperSize(), 9);
    EXPECT_EQ(page.Bin(), 7);
    EXPECT_TRUE(page.PrintIfEmpty());
    TrpMasterData band;
    EXPECT_EQ(band.ShiftEngine(), TrpShiftEngine::seTree);
}

} // namespace
