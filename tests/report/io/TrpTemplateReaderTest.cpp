/*
 * Specifies the template reader through tables of cases. Edge cases of the format each come with a
 * check on the loaded report. Rejection cases give the exact error lines and whether the page was
 * read, and damaged documents give the line, column and byte where reading stopped. Each table
 * feeds a value-parameterized gtest suite, named after the case's name field, and every case goes
 * through ReportTest::load. Single tests after the tables cover unknown classes, renames,
 * unconvertible and huge values, deep nesting, picture records, a fixture and the stored fuzz
 * regressions.
 */
#include "ReportTestSupport.h"
#include "TrpDataPage.h"
#include "TrpLineView.h"
#include "TrpMasterData.h"
#include "TrpMemoView.h"
#include "TrpPictureView.h"
#include "TrpReportPage.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <functional>
#include <gtest/gtest.h>

using ReportTest::document;
using ReportTest::load;
using ReportTest::pageWithBand;

namespace {

// Null when the object is missing or is not a memo view, so a check that dereferences the result
// assumes the document made that memo.
TrpMemoView* memo(const TrpReport& report, const char* name = "M1") {
    return dynamic_cast<TrpMemoView*>(report.findObject(QString::fromLatin1(name)));
}

// Null when no Page1 was read or when it is not a report page.
TrpReportPage* page(const TrpReport& report) {
    return dynamic_cast<TrpReportPage*>(report.findObject("Page1"));
}

// ---------------------------------------------------------------------------------------------------------
// The edge cases of the format and the object model, one row each: the document and what it must give.
struct EdgeCase {
    // Used as the gtest case name, so it must stay unique and be made only of letters, digits and
    // underscores.
    const char* name;
    QByteArray data;
    // Receives the loaded report and makes the case's expectations on it.
    std::function<void(const TrpReport&)> check;
};

// Builds a document whose declaration lacks standalone=, with the font name in an attribute and
// the text in Text, so the two encodings can be compared.
QByteArray oldStyle(const QByteArray& fontName, const QByteArray& text) {
    return QByteArray("<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n<TrpReport>") +
           pageWithBand("<TrpMemoView Name=\"M1\" Font.Name=\"" + fontName + "\" Text=\"" + text + "\"/>") +
           "</TrpReport>";
}

std::vector<EdgeCase> edgeCases() {
    return {
        // Either separator reads the same number; spaces inside it are ignored.
        {"DecimalComma", document(pageWithBand("<TrpMemoView Name=\"M1\" Left=\"45,35436\"/>")),
         [](const TrpReport& r) {
             EXPECT_DOUBLE_EQ(memo(r)->Left(), 45.35436);
         }},
        {"DecimalPoint", document(pageWithBand("<TrpMemoView Name=\"M1\" Left=\"45.35436\"/>")),
         [](const TrpReport& r) {
             EXPECT_DOUBLE_EQ(memo(r)->Left(), 45.35436);
         }},
        {"FloatWithSpaces", document(pageWithBand("<TrpMemoView Name=\"M1\" Width=\" 1 000,5 \"/>")),
         [](const TrpReport& r) {
             // " 1 000,5 " loses its spaces and reads its comma as the separator, giving 1000.5.
             EXPECT_DOUBLE_EQ(memo(r)->Width(), 1000.5);
         }},
        // An enumeration by member name (any letter case) or by its ordinal.
        {"EnumByName", document(pageWithBand("<TrpMemoView Name=\"M1\" HAlign=\"haCenter\"/>")),
         [](const TrpReport& r) {
             EXPECT_EQ(memo(r)->HAlign(), TrpHAlign::haCenter);
         }},
        {"EnumByNumber", document(pageWithBand("<TrpMemoView Name=\"M1\" HAlign=\"2\"/>")),
         [](const TrpReport& r) {
             EXPECT_EQ(memo(r)->HAlign(), TrpHAlign::haCenter);
         }},
        {"EnumOtherCase", document(pageWithBand("<TrpMemoView Name=\"M1\" halign=\"HACENTER\"/>")),
         [](const TrpReport& r) {
             EXPECT_EQ(memo(r)->HAlign(), TrpHAlign::haCenter);
         }},
        // An unknown member name is no error and leaves the property as it was.
        {"EnumUnknownName", document(pageWithBand("<TrpMemoView Name=\"M1\" HAlign=\"haMiddle\"/>")),
         [](const TrpReport& r) {
             // haLeft is the memo's default, so the property was left untouched.
             EXPECT_EQ(memo(r)->HAlign(), TrpHAlign::haLeft);
             EXPECT_TRUE(r.errors().isEmpty());
         }},
        {"BooleanAsNumber",
         document(pageWithBand("<TrpMemoView Name=\"M1\" WordWrap=\"0\" Clipped=\"false\"/>")),
         [](const TrpReport& r) {
             // "0" and "false" both read as false.
             EXPECT_FALSE(memo(r)->WordWrap());
             EXPECT_FALSE(memo(r)->Clipped());
         }},
        // Encoded CR LF in Text: two words give two lines, a final break no empty line, two LF three lines.
        {"TextTwoLines", document(pageWithBand("<TrpMemoView Name=\"M1\" Text=\"Hot&#13;&#10;Soup\"/>")),
         [](const TrpReport& r) {
             EXPECT_EQ(memo(r)->Memo(), (QStringList{"Hot", "Soup"}));
         }},
        {"TextFinalBreak", document(pageWithBand("<TrpMemoView Name=\"M1\" Text=\"Hot&#13;&#10;\"/>")),
         [](const TrpReport& r) {
             EXPECT_EQ(memo(r)->Memo(), (QStringList{"Hot"}));
         }},
        {"TextTwoLineFeeds", document(pageWithBand("<TrpMemoView Name=\"M1\" Text=\"Hot&#10;&#10;Soup\"/>")),
         [](const TrpReport& r) {
             // Each LF ends a line, so two LFs in a row give an empty middle line.
             EXPECT_EQ(memo(r)->Memo(), (QStringList{"Hot", "", "Soup"}));
         }},
        {"TextOtherBreaks",
         document(pageWithBand("<TrpMemoView Name=\"M1\" Text=\"a&#13;b&#0;c&#8232;d\"/>")),
         [](const TrpReport& r) {
             // A lone CR, a NUL and U+2028 also break lines.
             EXPECT_EQ(memo(r)->Memo(), (QStringList{"a", "b", "c", "d"}));
         }},
        // Without standalone= the attribute texts are ANSI; memo texts stay UTF-8.
        {"OldStyleDeclaration",
         oldStyle("Ar\xE9"
                  "al",
                  "Caf\xC3\xA9"),
         [](const TrpReport& r) {
             // In the old form the byte E9 of the font name reads as é in the ANSI code page,
             // while the Text bytes C3 A9 still read as UTF-8.
             EXPECT_EQ(memo(r)->Font().Name, QString::fromUtf8("Aréal"));
             EXPECT_EQ(memo(r)->Memo(), QStringList{QString::fromUtf8("Café")});
         }},
        {"OldStyleEuroSign", oldStyle("\x80", "x"),
         [](const TrpReport& r) {
             // Byte 80 reads as the euro sign, so the old form's attribute text is not read as
             // Latin-1.
             EXPECT_EQ(memo(r)->Font().Name, QString::fromUtf8("€"));
         }},
        {"Utf8Declaration",
         document(pageWithBand("<TrpMemoView Name=\"M1\" Font.Name=\"Ar\xC3\xA9"
                               "al\" Text=\"Caf\xC3\xA9\"/>")),
         [](const TrpReport& r) {
             // With standalone= present, the same name written in UTF-8 reads the same.
             EXPECT_EQ(memo(r)->Font().Name, QString::fromUtf8("Aréal"));
         }},
        // Paper: explicit dimensions make the size user-defined; a non-standard code keeps them; a
        // standard code replaces them.
        {"PaperNonStandardCode",
         document("<TrpReportPage Name=\"Page1\" PaperWidth=\"72\" PaperHeight=\"3276\" PaperSize=\"184\"/>"),
         [](const TrpReport& r) {
             EXPECT_DOUBLE_EQ(page(r)->PaperWidth(), 72);
             EXPECT_DOUBLE_EQ(page(r)->PaperHeight(), 3276);
             EXPECT_EQ(page(r)->PaperSize(), 184);
         }},
        {"PaperStandardCodeAfterDimensions",
         document("<TrpReportPage Name=\"Page1\" PaperWidth=\"72\" PaperHeight=\"3276\" PaperSize=\"9\"/>"),
         [](const TrpReport& r) {
             // The standard code 9 comes after the dimensions and replaces 72 x 3276 with 210 x
             // 297.
             EXPECT_DOUBLE_EQ(page(r)->PaperWidth(), 210);
             EXPECT_DOUBLE_EQ(page(r)->PaperHeight(), 297);
             EXPECT_EQ(page(r)->PaperSize(), 9);
         }},
        {"PaperDimensionsOnly", document("<TrpReportPage Name=\"Page1\" PaperWidth=\"72\"/>"),
         [](const TrpReport& r) {
             EXPECT_EQ(page(r)->PaperSize(), 256);
             EXPECT_DOUBLE_EQ(page(r)->Width(), 272); // 72 x 3.77953 = 272.126 px
         }},
        {"LandscapeStandardCode",
         document("<TrpReportPage Name=\"Page1\" Orientation=\"poLandscape\" PaperSize=\"11\"/>"),
         [](const TrpReport& r) {
             EXPECT_DOUBLE_EQ(page(r)->PaperWidth(), 210);
             EXPECT_DOUBLE_EQ(page(r)->PaperHeight(), 148);
         }},
        // Set members by bit: 12 is top and bottom, 8 bottom only; font style 1 is bold.
        {"FrameTopAndBottom", document(pageWithBand("<TrpLineView Name=\"L1\" Frame.Typ=\"12\"/>")),
         [](const TrpReport& r) {
             const auto* line = dynamic_cast<TrpLineView*>(r.findObject("L1"));
             EXPECT_TRUE(line->Frame().hasSide(TrpFrameTyp::ftTop));
             EXPECT_TRUE(line->Frame().hasSide(TrpFrameTyp::ftBottom));
             // Only the sides whose bits are set are present.
             EXPECT_FALSE(line->Frame().hasSide(TrpFrameTyp::ftLeft));
         }},
        {"FontStyleBoldBottomLine",
         document(pageWithBand("<TrpMemoView Name=\"M1\" Font.Style=\"1\" Frame.Typ=\"8\"/>")),
         [](const TrpReport& r) {
             EXPECT_EQ(memo(r)->Font().Style, TrpFontStyle::fsBold);
             EXPECT_EQ(memo(r)->Frame().Typ(), TrpFrameTyp::ftBottom);
             EXPECT_FALSE(memo(r)->ParentFont()); // a font part makes the font the memo's own
         }},
        // Character references in every string value; any other "&" stays.
        {"CharacterReferences",
         document(pageWithBand(
             "<TrpMemoView Name=\"M1\" DataField=\"&quot;a&amp;b&lt;c&gt;&#65;&#x42;&foo;&#67\"/>")),
         [](const TrpReport& r) {
             // &quot;, &amp;, &lt;, &gt; and the decimal &#65; are decoded, while the hex &#x42;,
             // the unknown &foo; and &#67 without a ";" stay as written.
             EXPECT_EQ(memo(r)->DataField(), QString("\"a&b<c>A&#x42;&foo;&#67"));
         }},
        {"ReferenceToNoCharacter",
         document(pageWithBand("<TrpMemoView Name=\"M1\" DataField=\"&#55296;&#9999999;\"/>")),
         [](const TrpReport& r) {
             // A reference to a surrogate (55296) or to a value beyond Unicode stays as literal
             // text.
             EXPECT_EQ(memo(r)->DataField(), QString("&#55296;&#9999999;"));
         }},
        // A closing tag in other letter case closes the element.
        {"ClosingTagOtherCase",
         document(
             "<TrpReportPage Name=\"Page1\"><trpmasterdata Name=\"B1\"></TRPMASTERDATA></trpReportPage>"),
         [](const TrpReport& r) {
             // The band opened in lower case is closed by its upper-case tag and joins the tree.
             EXPECT_NE(r.findObject("B1"), nullptr);
         }},
        // Comments are skipped wherever a tag could begin, also holding "<" and ">".
        {"Comments", document("<!-- a <b> --><TrpReportPage Name=\"Page1\"><!--x--></TrpReportPage>"),
         [](const TrpReport& r) {
             // Neither the comment before the page nor the one inside it causes an error.
             EXPECT_NE(page(r), nullptr);
             EXPECT_TRUE(r.errors().isEmpty());
         }},
        // A byte order mark (or any text) before the declaration is skipped.
        {"ByteOrderMark", "\xEF\xBB\xBF" + document("<TrpReportPage Name=\"Page1\"/>"),
         [](const TrpReport& r) {
             EXPECT_NE(page(r), nullptr);
         }},
        // A missing final closing tag is accepted.
        {"UnclosedRoot",
         QByteArray(ReportTest::Declaration) +
             "<TrpReport><TrpReportPage Name=\"Page1\"><TrpMasterData Name=\"B1\">",
         [](const TrpReport& r) {
             // The still-open band joins the tree, and no error is raised.
             EXPECT_NE(r.findObject("B1"), nullptr);
             EXPECT_TRUE(r.errors().isEmpty());
         }},
        // Only spaces separate attributes: after a line break the name matches nothing; line breaks stay
        // part of the tag.
        {"LineBreakInTag", document(pageWithBand("<TrpMemoView Name=\"M1\"\r\nLeft=\"5\" Top=\"7\"/>")),
         [](const TrpReport& r) {
             // Left, which follows a CR LF, is not recognised and stays 0, while Top, which
             // follows a space, is read.
             EXPECT_DOUBLE_EQ(memo(r)->Left(), 0);
             EXPECT_DOUBLE_EQ(memo(r)->Top(), 7);
         }},
        // An attribute that names no property is skipped without an error; so is one of a read-only path.
        {"UnknownAttribute",
         document(pageWithBand("<TrpMemoView Name=\"M1\" Colour=\"5\" Font.Size=\"9\" Nope.Left=\"3\"/>")),
         [](const TrpReport& r) {
             // No error is raised for any of the three attributes, and Left keeps 0 even though
             // Nope.Left carries 3.
             EXPECT_NE(memo(r), nullptr);
             EXPECT_DOUBLE_EQ(memo(r)->Left(), 0);
             EXPECT_TRUE(r.errors().isEmpty());
         }},
        // The second element with a name updates the first object, which stays in its band.
        {"DuplicateNameUpdates",
         document(
             "<TrpReportPage Name=\"Page1\"><TrpPageHeader Name=\"H\"><TrpMemoView Name=\"M1\" Left=\"1\"/>"
             "</TrpPageHeader><TrpMasterData Name=\"B\"><TrpMemoView Name=\"m1\" Top=\"9\"/></TrpMasterData>"
             "</TrpReportPage>"),
         [](const TrpReport& r) {
             // Name lookup ignores case, so m1 finds M1 in the header; Top is set there, and band
             // B gets no child.
             EXPECT_EQ(memo(r)->parent()->Name(), QString("H"));
             EXPECT_DOUBLE_EQ(memo(r)->Left(), 1);
             EXPECT_DOUBLE_EQ(memo(r)->Top(), 9);
             EXPECT_TRUE(r.findObject("B")->objects().empty());
         }},
        // Script text as a list of strings.
        {"ScriptText", document("", "ScriptText.Text=\"begin&#13;&#10;  x;&#13;&#10;end.\""),
         [](const TrpReport& r) {
             // Script text is split at its encoded CR LF into three lines, keeping the leading
             // spaces.
             EXPECT_EQ(r.ScriptText(), (QStringList{"begin", "  x;", "end."}));
         }},
        // The root's Name is ignored; the root's option paths apply.
        {"RootAttributes",
         document("", "Name=\"Other\" PrintOptions.Printer=\"Kitchen\" PrintOptions.Copies=\"2\""),
         [](const TrpReport& r) {
             // Name="Other" on the root leaves the report's name empty.
             EXPECT_TRUE(r.Name().isEmpty());
             EXPECT_EQ(r.PrintOptions().Printer, QString("Kitchen"));
             EXPECT_EQ(r.PrintOptions().Copies, 2);
         }},
        // Several formats as a nested collection; a single one as DisplayFormat attributes.
        {"FormatsCollection",
         document(pageWithBand(
             "<TrpMemoView Name=\"M1\"><Formats><item/><x FormatStr=\"HH:mm\" Kind=\"fkDateTime\"/>"
             "</Formats></TrpMemoView>")),
         [](const TrpReport& r) {
             // Each child element of Formats adds one format whatever its tag, so <item/> and <x
             // .../> give two.
             ASSERT_EQ(memo(r)->Formats().size(), 2u);
             EXPECT_EQ(memo(r)->Formats()[1]->Kind, TrpFormatKind::fkDateTime);
             EXPECT_EQ(memo(r)->Formats()[1]->FormatStr, QString("HH:mm"));
         }},
        {"DisplayFormat",
         document(pageWithBand("<TrpMemoView Name=\"M1\" DisplayFormat.Kind=\"fkDateTime\"/>")),
         [](const TrpReport& r) {
             // DisplayFormat attributes create the one and only format.
             ASSERT_EQ(memo(r)->Formats().size(), 1u);
             EXPECT_EQ(memo(r)->Formats()[0]->Kind, TrpFormatKind::fkDateTime);
         }},
        // A memo's frame side values follow the frame unless written for the side.
        {"FrameSides",
         document(pageWithBand("<TrpMemoView Name=\"M1\" Frame.Width=\"2\" Frame.TopLine.Width=\"3\"/>")),
         [](const TrpReport& r) {
             // The left side follows Frame.Width 2, and the top side keeps its own 3.
             EXPECT_DOUBLE_EQ(memo(r)->Frame().leftLine().Width, 2);
             EXPECT_DOUBLE_EQ(memo(r)->Frame().topLine().Width, 3);
         }},
        // Text between elements and after the root is ignored.
        {"TextBetweenElements",
         document("stray text <TrpReportPage Name=\"Page1\"/> more") + "trailing <junk",
         [](const TrpReport& r) {
             // The stray text and the trailing "<junk" after the root raise no error.
             EXPECT_NE(page(r), nullptr);
             EXPECT_TRUE(r.errors().isEmpty());
         }},
        // Rotation is stored modulo 360.
        {"Rotation", document(pageWithBand("<TrpMemoView Name=\"M1\" Rotation=\"-90\"/>")),
         [](const TrpReport& r) {
             // -90 is stored as -90 + 360 = 270.
             EXPECT_EQ(memo(r)->Rotation(), 270);
         }},
    };
}

// Each edge case runs as its own test, named after the case.
class EdgeCaseTest : public ::testing::TestWithParam<EdgeCase> {};

// Loads the case's bytes, then runs its check on the result.
TEST_P(EdgeCaseTest, ReadsAsTheFormatSays) {
    const auto report = load(GetParam().data);
    GetParam().check(*report);
}

// The generator turns each case's name field into its gtest name.
INSTANTIATE_TEST_SUITE_P(TemplateReader, EdgeCaseTest, ::testing::ValuesIn(edgeCases()),
                         [](const ::testing::TestParamInfo<EdgeCase>& info) {
                             return std::string(info.param.name);
                         });

// ---------------------------------------------------------------------------------------------------------
// Each rejection rule with its tiny document and the exact error lines it gives.
struct ErrorCase {
    const char* name;
    QByteArray data;
    // The exact errors() the report must hold, in order.
    QStringList lines;
    bool objectsRead; // whether the page of the document was read
};

// "Invalid file format" and the line below it that says where the document broke.
QStringList invalid(const char* where) {
    return {"Invalid file format", where};
}

// A broken document gives "Invalid file format" and its position, and then the page is not read.
// An unknown class, a bad value, a duplicate rename or bad picture data each add one line while
// reading goes on. A tab is not a separator, so in TabInsideTag it becomes part of the class name.
std::vector<ErrorCase> errorCases() {
    // Hand-built documents start with this declaration instead of using document().
    const QByteArray decl = ReportTest::Declaration;
    return {
        {"LessThanInsideTag", document("<TrpReportPage Name=\"Page1\" Left=\"<\"/>"),
         invalid("line 3, column 35 (byte 103): \"<\" inside a tag"), false},
        {"TruncatedInsideTag", decl + "<TrpReport><TrpReportPage Name=\"Page1\"/><TrpMasterData Name=\"B",
         invalid("line 1, column 95 (byte 94): tag not closed before the end of the file"), false},
        {"TruncatedComment", decl + "<TrpReport><TrpReportPage Name=\"Page1\"/><!-- no end",
         invalid("line 1, column 95 (byte 94): comment not closed before the end of the file"), false},
        {"MissingDeclaration", "<TrpReport><TrpReportPage Name=\"Page1\"/></TrpReport>",
         invalid("line 1, column 1 (byte 0): the document does not begin with <?xml"), false},
        {"WrongClosingName", document("<TrpReportPage Name=\"Page1\"></TrpReportPages>"),
         invalid("line 3, column 29 (byte 97): closing tag </TrpReportPages> where </TrpReportPage> was "
                 "expected"),
         false},
        {"StrayClosingTag", document("<TrpReportPage Name=\"Page1\"/></TrpReportPage>"),
         invalid("line 3, column 30 (byte 98): closing tag </TrpReportPage> where </TrpReport> was expected"),
         false},
        {"EmptyInput", QByteArray(),
         invalid("line 1, column 1 (byte 0): the end of the file where <?xml was expected"), false},
        {"UnknownClassInBand",
         document(
             pageWithBand("<TrpMemoView Name=\"M1\"/><TrpChartView Name=\"C1\"><TrpMemoView Name=\"Inner\"/>"
                          "</TrpChartView>")),
         {"Cannot find class TrpChartView"},
         true},
        {"UnknownRootClass",
         decl + "<TrpPrintout><TrpReportPage Name=\"Page1\"/></TrpPrintout>",
         {"Cannot find class TrpPrintout"},
         false},
        {"TreeClassAsRoot", decl + "<TrpMemoView Name=\"M1\"/>",
         invalid("line 1, column 55 (byte 54): root element <TrpMemoView> where <TrpReport> was expected"),
         false},
        {"ReportNestedInTree",
         document("<TrpReportPage Name=\"Page1\"><TrpReport/></TrpReportPage>"),
         {"Cannot find class TrpReport"},
         true},
        {"TabInsideTag",
         document("<TrpReportPage Name=\"Page1\"/><TrpMemoView\tName=\"M1\"/>"),
         {"Cannot find class TrpMemoView\tName=\"M1\""},
         true},
        {"UnconvertibleNumbers",
         document(pageWithBand("<TrpMemoView Name=\"M1\" Left=\"12px\" Font.Height=\"-1x\" Frame.Typ=\"4.0\" "
                               "Rotation=\"99999999999\"/>")),
         {"'-1x' is not a valid integer value", "'12px' is not a valid floating point value",
          "'4.0' is not a valid integer value", "'99999999999' is not a valid integer value"},
         true},
        {"DuplicateRename",
         document(pageWithBand("<TrpMemoView Name=\"M1\"/><TrpMemoView Name=\"M2\" Name=\"m1\"/>")),
         {"Another object of the report is already named \"m1\""},
         true},
        {"MalformedPropData",
         document(pageWithBand("<TrpPictureView Name=\"P1\" Picture.PropData=\"0444617461XZ\"/>")),
         {"P1: Invalid picture data"},
         true},
        {"PropDataNotARecord",
         document(pageWithBand("<TrpPictureView Name=\"P1\" Picture.PropData=\"0102\"/>")),
         {"P1: Invalid picture data"},
         true},
        {"PropDataLengthBeyondData",
         document(pageWithBand("<TrpPictureView Name=\"P1\" Picture.PropData=\"04446174610AFF000000\"/>")),
         {"P1: Invalid picture data"},
         true},
        // The picture record is well formed but the PNG bytes are not an image.
        {"PngThatDoesNotDecode",
         document(pageWithBand(
             "<TrpPictureView Name=\"P1\" Picture.PropData=\"04446174610A0D0000000A54504E474F626A656374"
             "0102\"/>")),
         {"P1: Picture cannot be decoded"},
         true},
        // Lines are sorted and each is held once.
        {"SortedUnique",
         document(
             pageWithBand("<TrpZeta Name=\"Z\"/><TrpAlpha Name=\"A\"/><TrpZeta Name=\"Z2\"/><TrpMemoView "
                          "Name=\"M1\" Left=\"x\"/>")),
         {"'x' is not a valid floating point value", "Cannot find class TrpAlpha",
          "Cannot find class TrpZeta"},
         true},
    };
}

// Runs each rejection case as its own test, named after the case.
class ErrorLineTest : public ::testing::TestWithParam<ErrorCase> {};

// Compares the lines, then whether Page1 exists.
TEST_P(ErrorLineTest, GivesTheExactLines) {
    const auto report = load(GetParam().data);
    EXPECT_EQ(report->errors(), GetParam().lines);
    EXPECT_EQ(report->findObject("Page1") != nullptr, GetParam().objectsRead);
    // The data page is there in every case, as the report's first child.
    ASSERT_FALSE(report->objects().empty());
    EXPECT_NE(dynamic_cast<TrpDataPage*>(report->objects().front().get()), nullptr);
}

INSTANTIATE_TEST_SUITE_P(TemplateReader, ErrorLineTest, ::testing::ValuesIn(errorCases()),
                         [](const ::testing::TestParamInfo<ErrorCase>& info) {
                             return std::string(info.param.name);
                         });

// ---------------------------------------------------------------------------------------------------------
// Where a damaged document broke, as the line under "Invalid file format" tells whoever edits it: lines
// counted at "\n" only, columns in bytes (a byte order mark and letters beyond ASCII take more than one).
struct BreakCase {
    const char* name;
    QByteArray data;
    // Lines are counted from 1 at each "\n".
    int line;
    // Columns are counted in bytes, from 1.
    int column;
    // Offset of the break from the start of the data, counted from 0.
    int byte;
    const char* what;
};

// Builds "<?xml?>" followed by levels memo views, each on its own line and none closed, so the nth
// one opens on line n + 1.
QByteArray nestedMemos(int levels) {
    QByteArray doc = "<?xml?>";
    for (int i = 0; i < levels; ++i) {
        doc += "\n<TrpMemoView>";
    }
    return doc;
}

std::vector<BreakCase> breakCases() {
    // In TagCutShortAfterCrLf, the tag starts after 9 + 13 = 22 bytes, and a CR starts no line.
    // For ColumnsCountBytes, the quote opens after 18 bytes, the name takes 7 bytes and the space
    // 1, so "<" sits at column 27 and byte 34. For nestedMemos(201), the 201st "<" is at 7 + 200 x
    // 14 + 1 = 2808.
    return {
        {"LessThanInAttributeValue", "<?xml?>\n<TrpReport>\n  <TrpReportPage Name=\"a<b\"/>\n</TrpReport>\n",
         3, 25, 44, "\"<\" inside a tag"},
        // A tag left without its ">": the next tag's "<" is where it shows.
        {"LessThanOnTheTagsSecondLine",
         "<?xml?>\n<TrpReport>\n<TrpMemoView Name=\"M1\"\n  Left=\"1\" <TrpMemoView/>", 4, 12, 54,
         "\"<\" inside a tag"},
        {"TagCutShortAfterCrLf", "<?xml?>\r\n<TrpReport>\r\n<TrpReportPage Name=\"P", 3, 1, 22,
         "tag not closed before the end of the file"},
        {"CommentCutShort", "<?xml?>\n<TrpReport>\n  <!-- <TrpReportPage/>\n", 3, 3, 22,
         "comment not closed before the end of the file"},
        {"ByteOrderMarkThenNoDeclaration", "\xEF\xBB\xBF<TrpReport/>", 1, 4, 3,
         "the document does not begin with <?xml"},
        {"NothingButText", "kitchen\nticket", 2, 7, 14, "the end of the file where <?xml was expected"},
        {"Empty", QByteArray(), 1, 1, 0, "the end of the file where <?xml was expected"},
        {"ClosingAnotherElement", "<?xml?>\n<TrpReport>\n<TrpReportPage>\n\t</TrpReport>", 4, 2, 37,
         "closing tag </TrpReport> where </TrpReportPage> was expected"},
        {"ClosingWithNothingOpen", "<?xml?>\n</TrpReport>", 2, 1, 8,
         "closing tag </TrpReport> with no element open"},
        {"ColumnsCountBytes",
         QByteArray("<?xml?>\n<TrpReport Title=\"\xC5\x81\xC3\xB3"
                    "d\xC5\xBA <\">"),
         2, 27, 34, "\"<\" inside a tag"},
        {"RootOfAnotherClass", "<?xml?>\n\n  <TrpMemoView Name=\"M1\"/>", 3, 3, 11,
         "root element <TrpMemoView> where <TrpReport> was expected"},
        // 200 levels are read; the element that would open level 201 is where it broke.
        {"NestedDeeperThanTheLimit", nestedMemos(201), 202, 1, 2808,
         "elements nested deeper than 200 levels"},
    };
}

class BreakPositionTest : public ::testing::TestWithParam<BreakCase> {};

// The errors must be exactly "Invalid file format" and the position line built from the case.
TEST_P(BreakPositionTest, SaysWhereTheDocumentBroke) {
    const BreakCase& c = GetParam();
    const auto report = load(c.data);
    EXPECT_EQ(report->errors(),
              QStringList({"Invalid file format", QStringLiteral("line %1, column %2 (byte %3): %4")
                                                      .arg(c.line)
                                                      .arg(c.column)
                                                      .arg(c.byte)
                                                      .arg(QString::fromUtf8(c.what))}));
    ASSERT_EQ(report->objects().size(), 1u); // nothing but the data page is read
}

// Runs each break case as its own test, named after the case.
INSTANTIATE_TEST_SUITE_P(TemplateReader, BreakPositionTest, ::testing::ValuesIn(breakCases()),
                         [](const ::testing::TestParamInfo<BreakCase>& info) {
                             return std::string(info.param.name);
                         });

// ---------------------------------------------------------------------------------------------------------

TEST(TemplateReader, UnknownClassSkipsOnlyItsElement) {
    // The unknown class is skipped together with its children, and the memo after it is still read
    // with Left 4.
    const auto report = load(document(pageWithBand(
        "<TrpMemoView Name=\"M1\"/><TrpChartView Name=\"C1\"><TrpMemoView Name=\"Inner\"/></TrpChartView>"
        "<TrpMemoView Name=\"M2\" Left=\"4\"/>")));
    EXPECT_EQ(report->findObject("Inner"), nullptr);
    ASSERT_NE(memo(*report, "M2"), nullptr);
    EXPECT_DOUBLE_EQ(memo(*report, "M2")->Left(), 4);
}

// The rename to M1 fails because M1 exists, so M2 keeps its name and both memos stay in the band.
TEST(TemplateReader, FailedRenameKeepsTheName) {
    const auto report =
        load(document(pageWithBand("<TrpMemoView Name=\"M1\"/><TrpMemoView Name=\"M2\" Name=\"M1\"/>")));
    EXPECT_NE(memo(*report, "M2"), nullptr);
    EXPECT_EQ(report->findObject("MasterData1")->objects().size(), 2u);
}

// Names are looked up by key while reading; a name given up by a rename is free again, and a later
// element with a name in other letter case updates the object that has it.
TEST(TemplateReader, RenamedObjectsFreeTheirNameAndCaseFoldedNamesMeetAgain) {
    // A is renamed B, which frees A, so "a" creates a new memo with Left 4; "b" then finds B
    // without regard to letter case, renames it b and sets Top 7, leaving two objects.
    const auto report = load(document(pageWithBand("<TrpMemoView Name=\"A\" Name=\"B\"/>"
                                                   "<TrpMemoView Name=\"a\" Left=\"4\"/>"
                                                   "<TrpMemoView Name=\"b\" Top=\"7\"/>")));
    EXPECT_TRUE(report->errors().isEmpty());
    ASSERT_EQ(report->findObject("MasterData1")->objects().size(), 2u);
    ASSERT_NE(memo(*report, "a"), nullptr);
    EXPECT_DOUBLE_EQ(memo(*report, "a")->Left(), 4);
    ASSERT_NE(memo(*report, "B"), nullptr);
    EXPECT_EQ(memo(*report, "B")->Name(), QStringLiteral("b")) << "the later element renames it";
    EXPECT_DOUBLE_EQ(memo(*report, "B")->Top(), 7);
}

// Left="x" fails to convert, so Left keeps the 3 read just before it, and Top, which comes after
// it, is still applied.
TEST(TemplateReader, UnconvertibleValueKeepsThePropertyAndGoesOn) {
    const auto report =
        load(document(pageWithBand("<TrpMemoView Name=\"M1\" Left=\"3\" Left=\"x\" Top=\"4\"/>")));
    EXPECT_DOUBLE_EQ(memo(*report)->Left(), 3);
    EXPECT_DOUBLE_EQ(memo(*report)->Top(), 4);
}

// A 2 MiB value is kept whole, as a single memo line.
TEST(TemplateReader, HugeAttributeValueIsKept) {
    const QByteArray big(2 * 1024 * 1024, 'x');
    const auto report = load(document(pageWithBand("<TrpMemoView Name=\"M1\" Text=\"" + big + "\"/>")));
    ASSERT_EQ(memo(*report)->Memo().size(), 1);
    EXPECT_EQ(memo(*report)->Memo().first().size(), big.size());
}

TEST(TemplateReader, DeepNestingIsAFormatErrorNotACrash) {
    QByteArray body;
    for (int i = 0; i < 100000; ++i) {
        body += "<TrpMemoView>";
    }
    // Each "<TrpMemoView>" takes 13 bytes, so the 200th starts at column 199 x 13 + 1 = 2588.
    const auto report = load(document(body));
    // The root is level 1, so the 200th memo view would open level 201.
    EXPECT_EQ(report->errors(),
              QStringList({"Invalid file format",
                           "line 3, column 2588 (byte 2656): elements nested deeper than 200 levels"}));
}

TEST(TemplateReader, PictureRecordCarriesThePng) {
    QImage image(7, 3, QImage::Format_ARGB32);
    image.fill(Qt::red);
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    TrpPicture picture;
    picture.setImageData(TrpPicture::PngClassName, buffer.data());
    // PropData goes into the attribute as upper-case hex of the picture's record.
    const QByteArray hex = picture.PropData().toHex().toUpper();

    const auto report =
        load(document(pageWithBand("<TrpPictureView Name=\"P1\" Picture.PropData=\"" + hex + "\"/>")));
    const auto* view = dynamic_cast<TrpPictureView*>(report->findObject("P1"));
    ASSERT_NE(view, nullptr);
    EXPECT_TRUE(report->errors().isEmpty());
    EXPECT_EQ(view->Picture().graphicClass(), QString("TPNGObject"));
    // The decoded bytes equal the PNG bytes that were encoded, and they decode to a 7x3 image.
    EXPECT_EQ(view->Picture().bytes(), buffer.data());
    EXPECT_EQ(view->Picture().image().size(), QSize(7, 3));
}

// Only the exact spelling PropData carries picture data: "propdata" is skipped without an error
// and the picture stays empty.
TEST(TemplateReader, PropDataNameIsMatchedWithExactCase) {
    const auto report = load(document(pageWithBand("<TrpPictureView Name=\"P1\" Picture.propdata=\"00\"/>")));
    EXPECT_TRUE(report->errors().isEmpty());
    EXPECT_TRUE(dynamic_cast<TrpPictureView*>(report->findObject("P1"))->Picture().isEmpty());
}

// Beyond reading without errors, checks memo lines, formats, font heights taken from page, band or
// memo, page margins and print options against the fixture.
TEST(TemplateReader, KitchenTicketFixtureReadsWithoutErrors) {
    const auto report = load(ReportTest::fixture("kitchen_order.xml"));
    EXPECT_TRUE(report->errors().isEmpty()) << report->errors().join('\n').toStdString();
    const auto* memo19 = memo(*report, "Memo19");
    ASSERT_NE(memo19, nullptr);
    EXPECT_EQ(memo19->Memo().size(), 5);
    ASSERT_EQ(memo19->Formats().size(), 6u);
    EXPECT_EQ(memo19->Formats()[2]->FormatStr, QString("dd/MM/yyyy hh:mm ampm"));
    EXPECT_EQ(memo19->Font().Height, -15);
    const auto* header = report->findObject("PageHeader1");
    EXPECT_EQ(header->Font().Height, -13);
    EXPECT_EQ(page(*report)->Font().Height, -11);
    EXPECT_DOUBLE_EQ(page(*report)->BottomMargin(), 7.5);
    EXPECT_TRUE(page(*report)->EndlessHeight());
    EXPECT_EQ(report->PrintOptions().ShowDialog, false);
    // A memo without its own font takes its band's.
    const auto* line = report->findObject("Line1");
    EXPECT_EQ(line->Font().Height, -11);
}

} // namespace

namespace {

// Inputs the fuzzer once broke the reader with: each must read, write and read again.
TEST(TemplateReader, FuzzRegressionsReadSafely) {
    // Every file in the folder is an input except the Markdown notes.
    const QDir dir(ReportTest::fixturePath("fuzz-regressions"));
    const QStringList files = dir.entryList(QDir::Files);
    for (const QString& name : files) {
        if (name.endsWith(".md")) {
            continue;
        }
        QFile file(dir.filePath(name));
        // A file that cannot be opened stops the test at once, naming the file.
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << name.toStdString();
        const auto first = load(file.readAll());
        const auto second = load(first->saveToMemory());
        const auto third = load(second->saveToMemory());
        // The first read may turn the input into the normal form, so equal output is required only
        // from the second write on.
        EXPECT_EQ(third->saveToMemory(), second->saveToMemory()) << name.toStdString();
    }
}

} // namespace
