/*
 * Implements the shared fixture. The constructor points the outlet context at the test database
 * for customer 1, restaurant 2 and outlet 3, setting only connection strings. TearDown fails the
 * test if that connection still holds a transaction. The helpers return the texts of captured
 * message boxes and the rows of a select.
 */
#include "SettingsWindowsFixture.h"

#include <QSqlQuery>
#include <QSqlRecord>

SettingsWindowsFixture::SettingsWindowsFixture() {
    outletContext.connectionString = db.connectionString();
    outletContext.connection.setConnectionString(db.connectionString());
    outletContext.customerId = QStringLiteral("1");
    outletContext.restaurantId = QStringLiteral("2");
    outletContext.outletId = QStringLiteral("3");
}

void SettingsWindowsFixture::TearDown() {
    EXPECT_FALSE(outletContext.connection.inTransaction()) << "a transaction was left open";
}

QStringList SettingsWindowsFixture::shownTexts() const {
    QStringList texts;
    for (const MessageRequest& request : messages.shown) {
        texts.append(request.text);
    }
    return texts;
}

QStringList SettingsWindowsFixture::rows(const QString& sql) {
    // The check connection is opened on the first call and reused afterwards. It is separate from
    // outletContext.connection.
    if (!check.isOpen()) {
        check.setConnectionString(db.connectionString());
        check.open();
    }
    QSqlQuery select(check.database());
    QStringList lines;
    // A failing select records a non-fatal failure and returns an empty list, so the caller's
    // comparison fails as well.
    if (!select.exec(sql)) {
        ADD_FAILURE() << "cannot run " << sql.toStdString();
        return lines;
    }
    while (select.next()) {
        QStringList values;
        for (int i = 0; i < select.record().count(); ++i) {
            // NULL is written out so it differs from an empty string; for example, the values 1,
            // NULL and x give "1|NULL|x".
            values.append(select.value(i).isNull() ? QStringLiteral("NULL") : select.value(i).toString());
        }
        lines.append(values.join(QLatin1Char('|')));
    }
    return lines;
}
