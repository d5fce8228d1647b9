// Memo content during preparation: field references, null conversion, formats per expression, system
// variables, data-field memos, and evaluation errors.
#include "EngineTestSupport.h"
#include "TrpCustomMemoView.h"
#include "TrpDrawText.h"
#include "TrpFormatData.h"

#include <QElapsedTimer>
#include <QLocale>
#include <QMutexLocker>
#include <gtest/gtest.h>

namespace {

using EngineTest::prepare;

// A report with the adapter "repDS_OrdersMaster" in Datasets, a header holding `headerMemos` and a data
// band over "repDS_Items" holding `rowMemos`.
QByteArray reportWith(const QByteArray& headerMemos, const QByteArray& rowMemos = QByteArray(),
                      const QByteArray& rootAttributes = QByteArray(),
                      const QByteArray& footerMemos = QByteArray()) {
    // rootAttributes is passed to ReportTest::document next to the body; the tests use it for
    // report-wide options such as EngineOptions.IgnoreExprError. Memo XML from the caller goes in
    // unescaped, so quotes in it must already be written as &#34;.
    return ReportTest::document(
        "<Datasets><item DataSetName=\"repDS_OrdersMaster\"/><item DataSetName=\"repDS_Items\"/></Datasets>"
        "<TrpReportPage Name=\"Page1\" PaperWidth=\"72\" PaperHeight=\"3276\" EndlessHeight=\"True\">"
        "<TrpPageHeader Name=\"Head\" Top=\"0\" Height=\"20\" Width=\"264\">" +
            headerMemos +
            "</TrpPageHeader>"
            "<TrpMasterData Name=\"Rows\" Top=\"50\" Height=\"20\" Width=\"264\" "
            "DataSetName=\"repDS_Items\">" +
            rowMemos +
            "</TrpMasterData>"
            "<TrpPageFooter Name=\"Foot\" Top=\"100\" Height=\"20\" Width=\"264\">" +
            footerMemos + "</TrpPageFooter></TrpReportPage>",
        rootAttributes);
}

// Every memo is 250 × 18 at the band's top-left; extra goes before Text, so attributes such as
// DisplayFormat or DataField stay apart from the text, which is inserted without escaping.
QByteArray memo(const char* name, const QByteArray& text, const QByteArray& extra = QByteArray()) {
    return "<TrpMemoView Name=\"" + QByteArray(name) +
           "\" Left=\"0\" Top=\"0\" Width=\"250\" Height=\"18\" " + extra + " Text=\"" + text + "\"/>";
}

// The first order row has nulls everywhere; the second row only fixes the column types.
const QByteArray Data = R"({
  "repDS_OrdersMaster": [
    {"Order_Seq": null, "Order_Kind_Desc": null, "Paid": null, "Open_DateTime": null},
    {"Order_Seq": 5, "Order_Kind_Desc": "Take away", "Paid": true, "Open_DateTime": "2020-12-25T00:30:00"}],
  "repDS_Items": [{"QTY": 2, "Name": "Soup"}, {"QTY": null, "Name": "Bread"}]
})";

// Returns marker text instead of failing when the band or view is absent, so a wrong lookup shows
// in the assertion's message; the lines of a multi-line memo are joined with '|'.
QString textOf(const PreparedTicket& t, const char* band, const char* name, int occurrence = 0) {
    const TrpPreparedBand* b = t.band(QString::fromLatin1(band), 0, occurrence);
    if (b == nullptr) {
        return QStringLiteral("<no band>");
    }
    const TrpPreparedView* v = t.view(*b, QString::fromLatin1(name));
    return v == nullptr ? QStringLiteral("<no view>") : v->text.join(QLatin1Char('|'));
}

// A pattern's output with the system's separators and AM/PM texts.
QString local(QString text) {
    // Expected texts are written with '/', ':', AM and PM and mapped here to the system locale, so
    // the same expectations hold under any locale.
    const QLocale locale = QLocale::system();
    text.replace(QLatin1Char('/'), TrpFormatData::dateSeparator(locale));
    text.replace(QLatin1Char(':'), TrpFormatData::timeSeparator(locale));
    text.replace(QLatin1String("AM"), locale.amText());
    text.replace(QLatin1String("PM"), locale.pmText());
    return text;
}

TEST(TrpMemoContent, NullsConvertByFieldTypeAndFormatsApplyPerExpression) {
    // &#34; is an escaped double quote inside the XML attribute, so the memo text reads
    // repDS_OrdersMaster."Order_Seq".
    const QByteArray q = "&#34;";
    const PreparedTicket t = prepare(
        reportWith(
            memo("Seq", "Seq: [repDS_OrdersMaster." + q + "Order_Seq" + q + "]") +
            memo("Kind", "Kind: [repDS_OrdersMaster." + q + "Order_Kind_Desc" + q + "]") +
            memo("Paid", "[repDS_OrdersMaster." + q + "Paid" + q + "]") +
            memo("Opened", "[repDS_OrdersMaster." + q + "Open_DateTime" + q + "]",
                 "DisplayFormat.Kind=\"fkDateTime\" DisplayFormat.FormatStr=\"dd/MM/yyyy hh:mm ampm\"") +
            memo("Two", "[Time] and [Time]",
                 "DisplayFormat.Kind=\"fkDateTime\" DisplayFormat.FormatStr=\"HH:mm\"") +
            memo("Today", "[Date]") +
            memo("Footer", "[Date]",
                 "DisplayFormat.Kind=\"fkDateTime\" DisplayFormat.FormatStr=\"dd/MM/yyyy\"")),
        Data);
    ASSERT_TRUE(t.prepared) << t.report->errors().join(QLatin1Char('\n')).toStdString();
    // The first order row is all nulls, so each conversion follows the column type that the second
    // row fixes: a number gives 0, text gives nothing, a boolean gives False, a date gives day 0.
    EXPECT_EQ(textOf(t, "Head", "Seq"), QStringLiteral("Seq: 0")) << "a null number prints 0";
    EXPECT_EQ(textOf(t, "Head", "Kind"), QStringLiteral("Kind: ")) << "a null text prints nothing";
    EXPECT_EQ(textOf(t, "Head", "Paid"), QStringLiteral("False"));
    EXPECT_EQ(textOf(t, "Head", "Opened"), local(QStringLiteral("30/12/1899 12:00 AM")))
        << "a null date is day 0";
    // One DisplayFormat applies to every bracketed expression in the memo, so both [Time] values
    // show as HH:mm.
    EXPECT_EQ(textOf(t, "Head", "Two"), local(QStringLiteral("19:05 and 19:05"))) << "one format for both";
    EXPECT_EQ(textOf(t, "Head", "Today"),
              TrpFormatData::plainText(QDateTime(QDate(2020, 12, 25), QTime(0, 0))));
    EXPECT_EQ(textOf(t, "Head", "Footer"), local(QStringLiteral("25/12/2020")));
}

TEST(TrpMemoContent, FormatsFollowTheExpressionsAndTheLastIsReused) {
    const QByteArray q = "&#34;";
    // The first format item is empty, so [Line#] prints unformatted; the second formats the first
    // [Time]; the third expression has no item of its own and reuses the last one.
    const QByteArray formats =
        "<Formats><item/><item Kind=\"fkDateTime\" FormatStr=\"hh:mm ampm\"/></Formats>";
    const QByteArray xml = reportWith("<TrpMemoView Name=\"Order\" Left=\"0\" Top=\"0\" Width=\"250\" "
                                      "Height=\"18\" Text=\"[Line#] [Time]&#13;&#10;[Time]\">" +
                                      formats + "</TrpMemoView>");
    // Prepared at 00:30, so both times show as 12:30 AM; [Line#] in the header is 0, and the CR LF
    // in the text splits the memo into two lines.
    const PreparedTicket t = prepare(xml, Data, QDateTime(QDate(2020, 12, 25), QTime(0, 30)));
    ASSERT_TRUE(t.prepared);
    EXPECT_EQ(textOf(t, "Head", "Order"), local(QStringLiteral("0 12:30 AM|12:30 AM")));
}

TEST(TrpMemoContent, DataFieldMemosShowTheFieldAndRowsCountLines) {
    // The Text "[ignored]" is never evaluated: a memo with DataSetName and DataField shows the
    // field's display text, while the second memo evaluates its expression, with [Line] counting
    // rows from 1.
    const QByteArray rows = memo("Qty", "[ignored]", "DataSetName=\"repDS_Items\" DataField=\"QTY\"") +
                            memo("Name", "[repDS_Items.&#34;Name&#34;] #[Line]");
    const PreparedTicket t = prepare(reportWith(QByteArray(), rows), Data);
    ASSERT_TRUE(t.prepared) << t.report->errors().join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(textOf(t, "Rows", "Qty", 0), QStringLiteral("2"));
    // A null number in an expression printed 0 above; the same null shown through DataField is
    // empty.
    EXPECT_EQ(textOf(t, "Rows", "Qty", 1), QString()) << "a null field's display text is empty";
    EXPECT_EQ(textOf(t, "Rows", "Name", 0), QStringLiteral("Soup #1"));
    EXPECT_EQ(textOf(t, "Rows", "Name", 1), QStringLiteral("Bread #2"));
}

// A memo that shrinks to fit shows a number wider than itself whole on one line, in a smaller font for
// that row only; rows that fit keep the designed font.
TEST(TrpMemoContent, AShrinkToFitMemoShowsAWideNumberWholeInASmallerFont) {
    const QByteArray rows =
        "<TrpMemoView Name=\"Qty\" Left=\"0\" Top=\"0\" Width=\"45.35436\" Height=\"18.89765\" "
        "DataSetName=\"repDS_Items\" DataField=\"QTY\" Font.Height=\"-15\" Font.Name=\"Arial\" "
        "ParentFont=\"False\" HAlign=\"haCenter\" ShrinkToFit=\"True\" Text=\"\"/>";
    const QByteArray data = R"({"repDS_OrdersMaster": [{"Order_Seq": 1}],
        "repDS_Items": [{"QTY": 2}, {"QTY": 4294967294}, {"QTY": 7}]})";
    const PreparedTicket t = prepare(reportWith(QByteArray(), rows), data);
    ASSERT_TRUE(t.prepared) << t.report->errors().join(QLatin1Char('\n')).toStdString();
    const auto placed = [&](int row) {
        const TrpPreparedBand* band = t.band(QStringLiteral("Rows"), 0, row);
        EXPECT_NE(band, nullptr);
        return band != nullptr ? t.view(*band, QStringLiteral("Qty")) : nullptr;
    };
    const TrpPreparedView* wide = placed(1);
    ASSERT_NE(wide, nullptr);
    EXPECT_EQ(wide->text, QStringList(QStringLiteral("4294967294")));
    // Font.Height is negative here, so a larger value is a smaller font; the second check keeps
    // the shrunk size no smaller than MinShrunkHeight allows.
    EXPECT_GT(wide->font.Height, -15) << "the font was not made smaller";
    EXPECT_LE(wide->font.Height, -TrpCustomMemoView::MinShrunkHeight);
    {
        // The measuring object is one shared instance, so it is locked while its options and font
        // are changed; wordWrap off measures the number as a single line.
        const QMutexLocker lock(&TrpDrawText::lock());
        TrpDrawText& measure = TrpDrawText::instance();
        TrpTextFont font;
        font.height = wide->font.Height;
        TrpTextOptions options;
        options.wordWrap = false;
        measure.setOptions(options);
        measure.setFont(font);
        measure.setText(wide->text);
        // The bound works out to 45.35436 − 4 + 1 = 42.35436 px.
        EXPECT_LE(measure.calcWidth(), 45.35436 - 2 * 2 + 1) << "the number is still wider than the memo";
    }
    for (const int row : {0, 2}) {
        const TrpPreparedView* narrow = placed(row);
        ASSERT_NE(narrow, nullptr);
        // Shrinking affects only the row that needs it; rows before and after keep the designed
        // −15.
        EXPECT_EQ(narrow->font.Height, -15) << "row " << row;
    }
}

TEST(TrpMemoContent, ProgramTextWithBracketsIsEvaluated) {
    const QByteArray xml = reportWith(memo("Memo_VoidMessage", "Memo_VoidMessage"));
    // The callback runs before preparation and replaces the designed text; the lookup by
    // "memo_voidmessage" finds the memo named Memo_VoidMessage, so findObject ignores case here.
    const PreparedTicket dated = prepare(xml, Data, EngineTest::christmasEvening(), [](TrpReport& r) {
        dynamic_cast<TrpCustomMemoView*>(r.findObject(QStringLiteral("memo_voidmessage")))
            ->SetText(QStringLiteral("Voided on [Date]"));
    });
    ASSERT_TRUE(dated.prepared);
    EXPECT_EQ(textOf(dated, "Head", "Memo_VoidMessage"),
              QStringLiteral("Voided on ") +
                  TrpFormatData::plainText(QDateTime(QDate(2020, 12, 25), QTime(0, 0))));
}

TEST(TrpMemoContent, AnUnknownNameEndsTheLayoutKeepingThePagesSoFar) {
    ReportTest::CapturedErrorBox box;
    const QByteArray xml = reportWith(memo("Title", "Order"), memo("Name", "[repDS_Items.&#34;Name&#34;]"),
                                      QByteArray(), memo("Note", "Ask [Manager] first"));
    const PreparedTicket t = prepare(xml, Data, EngineTest::christmasEvening(), [](TrpReport& r) {
        // With simMessageBoxes the errors are also shown in a box, which CapturedErrorBox collects
        // instead of displaying.
        r.EngineOptions().NewSilentMode = TrpSilentMode::simMessageBoxes;
    });
    EXPECT_FALSE(t.prepared);
    // The line names the memo, then the expression without its brackets, then the reason.
    const QString line =
        QStringLiteral("Note: Error in expression 'Manager': Undeclared identifier: 'Manager'");
    EXPECT_EQ(t.report->errors(), QStringList{line});
    ASSERT_EQ(box.texts().size(), 1);
    EXPECT_EQ(box.texts().front(),
              QStringLiteral("The following error(s) have occured:\r\n") + line + "\r\n");
    // The header and both rows were placed before the footer's memo failed, so the page stays,
    // only without the footer band.
    ASSERT_EQ(t.pages().count(), 1);
    EXPECT_NE(t.band(QStringLiteral("Rows"), 0, 1), nullptr) << "the rows placed before the error stay";
    EXPECT_EQ(t.band(QStringLiteral("Foot")), nullptr);
}

TEST(TrpMemoContent, IgnoredExpressionErrorsPrintTheExpression) {
    const QByteArray xml = reportWith(memo("Note", "Ask [Manager] and [nobody.&#34;x&#34;]"), QByteArray(),
                                      "EngineOptions.IgnoreExprError=\"True\"");
    const PreparedTicket t = prepare(xml, Data);
    ASSERT_TRUE(t.prepared) << t.report->errors().join(QLatin1Char('\n')).toStdString();
    // With IgnoreExprError each failing expression prints its own text without the brackets, and
    // preparation succeeds with no error line.
    EXPECT_EQ(textOf(t, "Head", "Note"), QStringLiteral("Ask Manager and nobody.\"x\""));
}

TEST(TrpMemoContent, ErrorLinesOfPreparation) {
    // laidOut says whether a page exists after the error; a null printed skips the text check, a
    // non-null one is compared with memo M in the header.
    struct Case {
        const char* why;
        QByteArray xml;
        QString error;
        bool laidOut;
        QString printed;
    } const cases[] = {
        {"an adapter not in Datasets is no field reference",
         reportWith(memo("M", "[repDS_Other.&#34;X&#34;]")),
         QStringLiteral("M: Error in expression 'repDS_Other.\"X\"': Undeclared identifier: 'repDS_Other'"),
         true, QString()},
        {"a field the adapter lacks prints 0 and is reported",
         reportWith(memo("M", "[repDS_OrdersMaster.&#34;Nope&#34;]")),
         QStringLiteral("M: Field not found: repDS_OrdersMaster.\"Nope\""), true, QStringLiteral("0")},
        {"an unmatched bracket takes the rest of the text", reportWith(memo("M", "Seq [Order_Seq")),
         QStringLiteral("M: Error in expression 'Order_Seq\r': Expression outside the supported subset"),
         true, QString()},
        {"a Datasets item without an adapter stops everything",
         ReportTest::document("<Datasets><item DataSetName=\"repDS_Missing\"/></Datasets>"
                              "<TrpReportPage Name=\"Page1\" EndlessHeight=\"True\"/>"),
         QStringLiteral("Dataset \"repDS_Missing\" does not exist"), false, QString()},
    };
    // Each case fails with exactly one error line; only the missing adapter fails before any page
    // is laid out.
    for (const Case& c : cases) {
        const PreparedTicket t = prepare(c.xml, Data);
        EXPECT_FALSE(t.prepared) << c.why;
        EXPECT_EQ(t.report->errors(), QStringList{c.error}) << c.why;
        EXPECT_EQ(t.pages().count(), c.laidOut ? 1 : 0) << c.why;
        if (!c.printed.isNull()) {
            EXPECT_EQ(textOf(t, "Head", "M"), c.printed) << c.why;
        }
    }
}

// An adapter that a band and a memo name without the report listing it still reports a missing field to
// the report being prepared, and no adapter keeps pointing at a report once its preparation is over.
TEST(TrpMemoContent, AdaptersOutsideDatasetsReportToThePreparingReportOnly) {
    // Datasets lists only repDS_OrdersMaster; repDS_Items is named only by the band and the memo.
    const QByteArray xml = ReportTest::document(
        "<Datasets><item DataSetName=\"repDS_OrdersMaster\"/></Datasets>"
        "<TrpReportPage Name=\"Page1\" PaperWidth=\"72\" PaperHeight=\"100\" EndlessHeight=\"True\">"
        "<TrpMasterData Name=\"Rows\" Height=\"20\" Width=\"264\" DataSetName=\"repDS_Items\">"
        "<TrpMemoView Name=\"M\" Width=\"250\" Height=\"18\" DataSetName=\"repDS_Items\" DataField=\"Nope\"/>"
        "</TrpMasterData></TrpReportPage>");
    for (int run = 0; run < 2; ++run) {
        // A fresh report each time: the first is destroyed before the second prepares.
        const PreparedTicket t = prepare(xml, Data);
        EXPECT_FALSE(t.prepared) << run;
        EXPECT_EQ(t.report->errors(), QStringList{QStringLiteral("M: Field not found: repDS_Items.\"Nope\"")})
            << run;
        // Checked after every run, the failing one included, for the listed and the unlisted
        // adapter alike.
        EXPECT_EQ(t.data->adapter(QStringLiteral("repDS_Items"))->report(), nullptr);
        EXPECT_EQ(t.data->adapter(QStringLiteral("repDS_OrdersMaster"))->report(), nullptr);
    }
}

// A template typo in a numeric format's width or precision is an error line of the memo, found at once,
// not a string of a billion characters built over minutes.
TEST(TrpMemoContent, AbsurdNumericWidthsAndPrecisionsAreErrorLines) {
    // Every entry asks for a width or precision above 255; "%99999999999999999d" does not even fit
    // an int, and "No. %0256d" puts a zero-padded width of 256 after leading text.
    const char* const absurd[] = {"%999999999d",   "%-999999999d", "%.999999999d",        "%.999999999f",
                                  "%.2147483647e", "%.99999999n",  "%99999999999999999d", "No. %0256d"};
    QElapsedTimer timer;
    timer.start();
    for (const char* format : absurd) {
        const QByteArray xml = reportWith(
            memo("M", "[Line]",
                 "DisplayFormat.Kind=\"fkNumeric\" DisplayFormat.FormatStr=\"" + QByteArray(format) + "\""));
        const PreparedTicket t = prepare(xml, Data);
        EXPECT_FALSE(t.prepared) << format;
        // The error line quotes the format exactly as written in the template.
        EXPECT_EQ(
            t.report->errors(),
            QStringList{QStringLiteral("M: Format \"%1\": a width or precision above 255 cannot be shown")
                            .arg(QString::fromLatin1(format))})
            << format;
    }
    // Ten seconds bounds all eight formats together; building strings of these sizes would take
    // far longer.
    EXPECT_LT(timer.elapsed(), 10000) << "each format is refused before any text is built";

    // Widths and precisions a ticket can show still format.
    const struct {
        const char* format;
        const char* printed;
    } sound[] = {{"%5d", "    0"}, {"%-3d|", "0  |"}, {"%.3d", "000"}, {"%.255f", nullptr}};
    for (const auto& c : sound) {
        const QByteArray xml = reportWith(memo("M", "[Line]",
                                               "DisplayFormat.Kind=\"fkNumeric\" DisplayFormat.FormatStr=\"" +
                                                   QByteArray(c.format) + "\""));
        const PreparedTicket t = prepare(xml, Data);
        ASSERT_TRUE(t.prepared) << c.format << t.report->errors().join(QLatin1Char('\n')).toStdString();
        if (c.printed != nullptr) {
            EXPECT_EQ(textOf(t, "Head", "M"), QString::fromLatin1(c.printed)) << c.format;
        } else {
            EXPECT_EQ(textOf(t, "Head", "M").size(), 257) << "0, the separator and 255 digits";
        }
    }
}

} // namespace
