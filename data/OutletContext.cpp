#include "OutletContext.h"

#include "DbStatement.h"
#include "SettingsStore.h"
#include "TraceChannel.h"

#include <QtEndian>

namespace {

// A dword, or text holding a whole number from 0 to `most`; a missing value keeps `fallback`.
int readWholeNumber(const SettingsKey& key, const QString& name, int fallback, qint64 most) {
    const std::optional<RegistryValue> v = key.value(name);
    if (!v) {
        return fallback;
    }
    bool ok = false;
    qint64 number = -1;
    if (v->type == RegDword && v->bytes.size() == 4) {
        number = qFromLittleEndian<quint32>(v->bytes.constData());
        ok = true;
    } else if (v->type == RegSz || v->type == RegExpandSz) {
        number = key.readString(name).trimmed().toLongLong(&ok);
    }
    if (!ok || number < 0 || number > most) {
        throw SettingsError(QStringLiteral("Invalid value for '%1'").arg(name));
    }
    return static_cast<int>(number);
}

} // namespace

void OutletContext::bindOutletKey(DbStatement& statement) const {
    statement.setParameter(QStringLiteral("Customer_ID"), customerId);
    statement.setParameter(QStringLiteral("Restaurant_ID"), restaurantId);
    statement.setParameter(QStringLiteral("Outlet_ID"), outletId);
}

void OutletContext::readSettings(const SettingsStore& store) {
    if (const auto key = store.openKey(QString::fromLatin1(ProgramSettingsKey))) {
        customerId = key->readString(QStringLiteral("Customer_ID"));
        restaurantId = key->readString(QStringLiteral("Restaurant_ID"));
        outletId = key->readString(QStringLiteral("Outlet_ID"));
        restaurantName = key->readString(QStringLiteral("Restaurant_Name_PL"));
        outletName = key->readString(QStringLiteral("Outlet_Name_PL"));
    }

    QString userName;
    QString password;
    QString catalog;
    QString source;
    if (const auto key = store.openKey(QString::fromLatin1(DatabaseSettingsKey))) {
        userName = key->readString(QStringLiteral("UserName"));
        password = key->readString(QStringLiteral("Password"));
        catalog = key->readString(QStringLiteral("Catalog"));
        source = key->readString(QStringLiteral("Source"));
        // How a server is reached: optional, the driver's own defaults when absent.
        OdbcSettings odbc;
        odbc.driver = key->readString(QStringLiteral("OdbcDriver")).trimmed();
        odbc.encrypt = key->readString(QStringLiteral("Encrypt")).trimmed();
        odbc.trustServerCertificate = key->readString(QStringLiteral("TrustServerCertificate")).trimmed();
        odbc.validate();
        connection.setOdbcSettings(odbc);
    }

    TraceChannel::instance().send(QStringLiteral("Restaurant_Name_PL"), restaurantName);
    TraceChannel::instance().send(QStringLiteral("Outlet_Name_PL"), outletName);

    const QString computerName = qEnvironmentVariable("COMPUTERNAME");
    connectionString = composeConnectionString(password, userName, catalog, source, computerName);
    connection.setConnectionString(connectionString);

    if (const auto key = store.openKey(QString::fromLatin1(ProgramSettingsKey))) {
        ticketArchiveDays = readWholeNumber(*key, QStringLiteral("TicketArchiveDays"), 7, 36500);
        quickLookMs = readWholeNumber(*key, QStringLiteral("Quick_Look_ms"), 500, 60000);
    }
}

QString composeConnectionString(const QString& password, const QString& userName, const QString& catalog,
                                const QString& source, const QString& computerName) {
    return QStringLiteral("Provider=SQLOLEDB.1;Password=") + password + QStringLiteral(";") +
           QStringLiteral("Persist Security Info=True;") + QStringLiteral("User ID=") + userName +
           QStringLiteral(";") + QStringLiteral("Initial Catalog=") + catalog + QStringLiteral(";") +
           QStringLiteral("Data Source=") + source + QStringLiteral(";") +
           QStringLiteral("Use Procedure for Prepare=1;") + QStringLiteral("Auto Translate=True;") +
           QStringLiteral("Packet Size=4096;") + QStringLiteral("Workstation ID=") + computerName +
           QStringLiteral("-Printing-Server;") + QStringLiteral("Use Encryption for Data=False;") +
           QStringLiteral("Tag with column collation when possible=False;");
}
