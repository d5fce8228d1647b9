/*
 * Builds prepared kitchen tickets for layout tests: prepare makes JSON data from the given text,
 * loads the template, fixes the clock at the given time, lets an optional callback adjust the
 * report, then prepares it. The band and view methods look up placed bands and their views by name
 * in the ticket's preview pages.
 */
#include "EngineTestSupport.h"

#include "Clock.h"

const TrpPreparedBand* PreparedTicket::band(const QString& name, int page, int occurrence) const {
    if (page >= pages().count()) {
        return nullptr;
    }
    for (const TrpPreparedBand& b : pages().getPage(page).bands) {
        // Short-circuit means only bands with a matching name count down, so occurrence 1 skips
        // the first match and returns the second.
        if (b.name == name && occurrence-- == 0) {
            return &b;
        }
    }
    return nullptr;
}

const TrpPreparedView* PreparedTicket::view(const TrpPreparedBand& band, const QString& name) const {
    for (const TrpPreparedView& v : band.views) {
        if (v.name == name) {
            return &v;
        }
    }
    return nullptr;
}

namespace EngineTest {

QDateTime christmasEvening() {
    return QDateTime(QDate(2020, 12, 25), QTime(19, 5));
}

PreparedTicket prepare(const QByteArray& templateXml, const QByteArray& json, const QDateTime& now,
                       const std::function<void(TrpReport&)>& beforePrepare) {
    PreparedTicket ticket;
    ticket.data = std::make_unique<TrpJsonData>(json);
    ticket.report = ReportTest::load(templateXml);
    // Set before preparing so time-dependent fields see `now`; the clock stays set after
    // returning.
    Clock::set([now] { return now; });
    if (beforePrepare) {
        beforePrepare(*ticket.report);
    }
    ticket.prepared = ticket.report->prepareReport(true);
    return ticket;
}

QByteArray kitchenData(const QByteArray& itemRows, const QByteArray& masterRow) {
    // An empty masterRow selects the default header row.
    const QByteArray master =
        masterRow.isEmpty() ? QByteArray(R"({"Master_ID": 7, "Order_Seq": 42, "Order_Kind_Desc": "Dine in",
                 "Open_DateTime": "2020-12-25T19:05:00", "Waiter_Name": "Sam", "Order_Upper_Line": "Hall",
                 "Order_Downer_Line": "T4", "Master_Remarks": null})")
                            : masterRow;
    return "{\"repDS_OrdersMaster\": [" + master + "], \"repDS_KitchenOrders\": " + itemRows + "}";
}

} // namespace EngineTest
