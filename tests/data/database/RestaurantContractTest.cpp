// The restaurant's database is the point of sale's: the server is promised a few tables and views with a
// few columns each, and may name nothing else. The tests' schema exposes exactly those columns, so that a
// statement naming one the restaurant's database may lack fails here, named, and not at a site.
#include "DbConnection.h"
#include "OutletContext.h"
#include "SqlTextTranslation.h"
#include "StatementCatalogue.h"
#include "TestDatabase.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QStringList>
#include <gtest/gtest.h>

namespace {

struct PromisedObject {
    const char* name;
    const char* columns; // blank-separated, in any order
};

// Every table and view the server may name, with the columns it is promised and no other.
const PromisedObject Promised[] = {
    {"ReadyToPrint", "Customer_ID Restaurant_ID Outlet_ID RTP_ID Master_ID"},
    {"OrdersMasterView", "Customer_ID Restaurant_ID Outlet_ID Master_ID Order_Seq Order_Kind_Desc "
                         "Open_DateTime Waiter_Name Order_Upper_Line Order_Downer_Line Master_Remarks "
                         "Close_DateTime Order_PayOption"},
    {"OrdersDetails", "Customer_ID Restaurant_ID Outlet_ID Master_ID isPrinted"},
    {"OrdersDetailsStationsView", "Customer_ID Restaurant_ID Outlet_ID Master_ID Default_Printer "
                                  "Displayed_Name_PL Displayed_Name_SL Remarks Item_QTY isPrinted"},
    {"AfterKitchenVoids", "Customer_ID Restaurant_ID Outlet_ID AKV_ID Void_WorkingDate Void_DateTime Void_By "
                          "Void_Reason Master_ID Item_ID Item_Name Remarks Default_Printer isNoted"},
    {"KitchenStations", "Station_ID Customer_ID Restaurant_ID Outlet_ID Station_Name isActive"},
    {"PrintersInPackaging", "Rec_ID Customer_ID Restaurant_ID Outlet_ID Printer_Name"},
    {"POSGeneralSettings",
     "Customer_ID Restaurant_ID Outlet_ID Printing_Options Use_Packaging_Printer Packaging_Printer_Name"},
};

QStringList sorted(QStringList names) {
    names.sort();
    return names;
}

// Empty when the statement's text prepares on the connection, else the database's words, which name what
// the database does not have.
QString preparationError(DbConnection& connection, const StatementDef& def) {
    QSqlQuery query(connection.database());
    query.setForwardOnly(true);
    return query.prepare(translateForSqlite(def).sql) ? QString() : query.lastError().text();
}

// A statement as it stood when it asked the restaurant's view for a line identifier that the view need
// not have.
StatementDef askingForALineId() {
    StatementDef def = statementDef(StatementId::KitchenOrdersQ);
    def.text.replace(QStringLiteral("Count(*) as Line_Count"),
                     QStringLiteral("Count(*) as Line_Count, Max(Detail_ID) as Last_Line"));
    return def;
}

class RestaurantContract : public ::testing::Test {
protected:
    TestDatabase db;
};

TEST_F(RestaurantContract, TheTestsDatabaseHasExactlyThePromisedColumns) {
    for (const PromisedObject& object : Promised) {
        SCOPED_TRACE(object.name);
        const QString columns =
            db.scalar(QStringLiteral("SELECT group_concat(name, ' ') FROM pragma_table_info('%1')")
                          .arg(QString::fromLatin1(object.name)))
                .toString();
        EXPECT_EQ(sorted(columns.split(QLatin1Char(' '))).join(QLatin1Char(' ')).toStdString(),
                  sorted(QString::fromLatin1(object.columns).split(QLatin1Char(' ')))
                      .join(QLatin1Char(' '))
                      .toStdString());
    }
}

// Every statement of the catalogue prepares on the promised tables, directly and through the ODBC driver
// manager with Debian's SQLite driver; one that names a column the promise lacks fails, with its name and
// the column's.
TEST_F(RestaurantContract, EveryStatementPreparesOnThePromisedColumnsAlone) {
    DbConnection embedded;
    embedded.setConnectionString(db.connectionString());
    DbConnection odbc;
    odbc.setConnectionString(composeConnectionString(QStringLiteral("pw"), QStringLiteral("pos"),
                                                     db.filePath(), QString(), QStringLiteral("TILL1")));
    odbc.setOdbcSettings({QStringLiteral("SQLite3"), QString(), QString()});
    const std::pair<const char*, DbConnection*> connections[] = {{"embedded", &embedded}, {"ODBC", &odbc}};
    for (const auto& [route, connection] : connections) {
        SCOPED_TRACE(route);
        connection->open();
        for (const StatementDef& def : statementCatalogue()) {
            const QString error = preparationError(*connection, def);
            EXPECT_TRUE(error.isEmpty()) << def.name.toStdString() << ": " << error.toStdString();
        }
        // The check bites: the statement that asked for a line identifier is refused, naming the column.
        const QString error = preparationError(*connection, askingForALineId());
        EXPECT_TRUE(error.contains(QStringLiteral("Detail_ID"))) << error.toStdString();
        connection->close();
    }
}

} // namespace
