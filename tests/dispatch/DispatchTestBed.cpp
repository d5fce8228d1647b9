/*
 * Sets up the test bed and fills the test database. The constructor copies the report templates
 * into the bed's own folder, points the panel at the test database and seeds outlet 1/1/1's
 * settings. The helpers insert stations, menu items, orders, queue rows and voids with plain SQL,
 * and each reads its new id back as the table's largest key. RestartedServer gives a second server
 * fresh state and a fresh panel over the same database, templates and archive. Setup helpers and
 * reachThroughOdbc come before start(), and cycle() runs one checkAndPrint pass.
 */
#include "DispatchTestBed.h"

#include <QDir>
#include <QFile>
#include <stdexcept>

namespace {
// Makes an SQL literal from a string. A null string becomes NULL; otherwise every single quote is
// doubled and the text is wrapped in quotes, so O'Brien becomes 'O''Brien'.
QString quoted(const QString& text) {
    return text.isNull()
               ? QStringLiteral("NULL")
               : QLatin1Char('\'') + QString(text).replace(QLatin1Char('\''), QStringLiteral("''")) +
                     QLatin1Char('\'');
}
} // namespace

// The dispatcher is declared after reportDir and archiveDir, so both temporary folders already
// exist when their paths are taken here.
DispatchTestBed::DispatchTestBed(bool packaging, const QString& packagingPrinter)
    : dispatcher(state, panel, server, reportDir.path() + QLatin1Char('/'),
                 archiveFolder() + QLatin1Char('/')) {
    // If the folder is missing or holds no rep_*.xml files, nothing is copied and nothing is
    // thrown; only a copy that fails throws.
    const QDir templates(qEnvironmentVariable("VELORIA_SOURCE_DIR") + QStringLiteral("/templates"));
    for (const QString& name : templates.entryList({QStringLiteral("rep_*.xml")}, QDir::Files)) {
        if (!QFile::copy(templates.filePath(name), reportDir.filePath(name))) {
            throw std::runtime_error("cannot copy the template " + name.toStdString());
        }
    }
    state.SecondsToFirePrintingTimer = 6;
    panel.data.customerId = QStringLiteral("1");
    panel.data.restaurantId = QStringLiteral("1");
    panel.data.outletId = QStringLiteral("1");
    // The string is stored in the outlet data and also set on the connection; reachThroughOdbc
    // later replaces both together.
    panel.data.connectionString = db.connectionString();
    panel.data.connection.setConnectionString(panel.data.connectionString);
    // The packaging flag is stored as 1 or 0. A null printer name is stored as SQL NULL rather
    // than an empty name.
    db.exec(QStringLiteral("INSERT INTO POSGeneralSettings VALUES (1, 1, 1, 'Kitchen', %1, %2);")
                .arg(packaging ? 1 : 0)
                .arg(quoted(packagingPrinter)));
    db.exec(QStringLiteral("INSERT INTO OrderKinds VALUES (1, 'Dine In');"));
}

// Copies the bed's outlet ids, archive days and connection string, so the restarted server reads
// the same rows the first one left behind.
RestartedServer::RestartedServer(DispatchTestBed& bed)
    : dispatcher(state, panel, server, bed.reportDir.path() + QLatin1Char('/'), bed.archiveFolder()) {
    state.SecondsToFirePrintingTimer = 6;
    panel.data.customerId = bed.panel.data.customerId;
    panel.data.restaurantId = bed.panel.data.restaurantId;
    panel.data.outletId = bed.panel.data.outletId;
    panel.data.ticketArchiveDays = bed.panel.data.ticketArchiveDays;
    panel.data.connectionString = bed.db.connectionString();
    panel.data.connection.setConnectionString(panel.data.connectionString);
}

qint64 DispatchTestBed::station(const QString& name) {
    db.exec(
        QStringLiteral("INSERT INTO KitchenStations (Customer_ID, Restaurant_ID, Outlet_ID, Station_Name) "
                       "VALUES (1, 1, 1, %1);")
            .arg(quoted(name)));
    // Relies on the newest row having the largest Station_ID, which holds while only this bed
    // inserts rows.
    return db.scalar(QStringLiteral("SELECT max(Station_ID) FROM KitchenStations")).toLongLong();
}

qint64 DispatchTestBed::item(const QString& name, const QString& secondName, qint64 stationId) {
    db.exec(QStringLiteral("INSERT INTO MenuItems (Customer_ID, Restaurant_ID, Outlet_ID, Item_Name_PL, "
                           "Item_Name_SL, Station_ID) VALUES (1, 1, 1, %1, %2, %3);")
                .arg(quoted(name), quoted(secondName),
                     stationId > 0 ? QString::number(stationId) : QStringLiteral("NULL")));
    return db.scalar(QStringLiteral("SELECT max(Item_ID) FROM MenuItems")).toLongLong();
}

void DispatchTestBed::copyToPackaging(const QString& stationName) {
    db.exec(QStringLiteral(
                "INSERT INTO PrintersInPackaging (Customer_ID, Restaurant_ID, Outlet_ID, Printer_Name) "
                "VALUES (1, 1, 1, %1);")
                .arg(quoted(stationName)));
}

qint64 DispatchTestBed::order(int seq, const QList<Line>& lines, int outlet) {
    // Open time, waiter and header lines are fixed; only the outlet and sequence number vary
    // between orders.
    db.exec(QStringLiteral("INSERT INTO OrdersMaster (Customer_ID, Restaurant_ID, Outlet_ID, Order_Seq, "
                           "Order_Kind_ID, Open_DateTime, Waiter_Name, Order_Upper_Line, Order_Downer_Line) "
                           "VALUES (1, 1, %1, %2, 1, '2026-12-10 19:05:00', 'Maya', 'Table 4', 'Guests 2');")
                .arg(outlet)
                .arg(seq));
    const qint64 master = db.scalar(QStringLiteral("SELECT max(Master_ID) FROM OrdersMaster")).toLongLong();
    // Each Line becomes one OrderLines row under the new master; an empty list leaves an order
    // with no lines.
    for (const Line& line : lines) {
        db.exec(QStringLiteral("INSERT INTO OrderLines (Customer_ID, Restaurant_ID, Outlet_ID, Master_ID, "
                               "Item_ID, Item_QTY, Remarks) VALUES (1, 1, %1, %2, %3, %4, %5);")
                    .arg(outlet)
                    .arg(master)
                    .arg(line.item)
                    .arg(line.qty)
                    .arg(quoted(line.remarks)));
    }
    return master;
}

void DispatchTestBed::queue(qint64 masterId, int outlet) {
    // Queuing is a single ReadyToPrint row, which is what queued() counts.
    db.exec(QStringLiteral("INSERT INTO ReadyToPrint (Customer_ID, Restaurant_ID, Outlet_ID, Master_ID) "
                           "VALUES (1, 1, %1, %2);")
                .arg(outlet)
                .arg(masterId));
}

qint64 DispatchTestBed::voidItem(const QString& itemName, const QString& remarks, const QString& reason,
                                 qint64 stationId, qint64 masterId) {
    db.exec(
        QStringLiteral("INSERT INTO AfterKitchenVoids (Customer_ID, Restaurant_ID, Outlet_ID, Void_DateTime, "
                       "Void_By, Void_Reason, Master_ID, Item_Name, Remarks, Default_Printer) VALUES "
                       "(1, 1, 1, '2026-12-10 19:30:05', 'Maya', %1, %2, %3, %4, %5);")
            .arg(quoted(reason), masterId > 0 ? QString::number(masterId) : QStringLiteral("NULL"),
                 quoted(itemName), quoted(remarks), QString::number(stationId)));
    return db.scalar(QStringLiteral("SELECT max(AKV_ID) FROM AfterKitchenVoids")).toLongLong();
}

void DispatchTestBed::reachThroughOdbc() {
    OutletContext& data = panel.data;
    // Rebuilds the connection string around the database file's path, then switches the connection
    // to the SQLite3 ODBC driver settings.
    data.connectionString = composeConnectionString(QStringLiteral("pw"), QStringLiteral("pos"),
                                                    db.filePath(), QString(), QStringLiteral("TILL1"));
    data.connection.setConnectionString(data.connectionString);
    data.connection.setOdbcSettings({QStringLiteral("SQLite3"), QString(), QString()});
}

void DispatchTestBed::start() {
    server.start();
    // A null panel timer after server.start() means the start failed; the exception carries the
    // panel's log lines joined with '|'.
    if (!panel.timer) {
        throw std::runtime_error("the server did not start: " +
                                 panel.log.join(QLatin1Char('|')).toStdString());
    }
    // Runs one cycle at once, so anything queued before start() is handled before this returns.
    cycle();
}

int DispatchTestBed::unprinted(qint64 masterId) {
    // Counts OrdersDetails rows for this master that still have isPrinted = 0.
    return db
        .scalar(QStringLiteral("SELECT count(*) FROM OrdersDetails WHERE isPrinted = 0 AND Master_ID = %1")
                    .arg(masterId))
        .toInt();
}
