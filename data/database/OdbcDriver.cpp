/*
 * Handles the ODBC side of server connections: it checks the driver settings, lists the drivers
 * the driver manager knows, picks one and words the notes and errors around it. chooseOdbcDriver
 * takes the environment override first, then the configured name, then the first installed driver
 * of the preference list, and otherwise raises DataAccessError. odbcDriverChoiceNotes tells the
 * operator which driver was taken and which other preferred drivers are installed.
 * odbcConnectionMessage masks the password in a driver's error text and adds advice when the error
 * concerns the server certificate. odbcHandle takes the raw handle out of a QVariant.
 */
#include "OdbcDriver.h"

#include "DbErrors.h"
#include "SettingsStore.h"

#include <QVariant>
#include <sql.h>
#include <sqlext.h>

namespace {

bool oneOf(const QString& value, std::initializer_list<const char*> allowed) {
    for (const char* a : allowed) {
        if (value.compare(QLatin1String(a), Qt::CaseInsensitive) == 0) {
            return true;
        }
    }
    return false;
}

} // namespace

void OdbcSettings::validate() const {
    // An empty value means unset and is accepted; the comparison ignores letter case, so "YES"
    // passes.
    if (!encrypt.isEmpty() && !oneOf(encrypt, {"yes", "no", "strict"})) {
        throw SettingsError(QStringLiteral("Invalid value for 'Encrypt'"));
    }
    if (!trustServerCertificate.isEmpty() && !oneOf(trustServerCertificate, {"yes", "no"})) {
        throw SettingsError(QStringLiteral("Invalid value for 'TrustServerCertificate'"));
    }
}

// Both phrases are required for the first family. Example: "ODBC Driver 18 for SQL Server" matches
// it, while "libtdsodbc.so" falls through to the second check and matches FreeTDS.
OdbcFamily odbcFamilyOf(const QString& driver) {
    if (driver.contains(QLatin1String("for SQL Server"), Qt::CaseInsensitive) &&
        driver.startsWith(QLatin1String("ODBC Driver"), Qt::CaseInsensitive)) {
        return OdbcFamily::Microsoft;
    }
    if (driver.contains(QLatin1String("FreeTDS"), Qt::CaseInsensitive) ||
        driver.contains(QLatin1String("tdsodbc"), Qt::CaseInsensitive)) {
        return OdbcFamily::FreeTds;
    }
    return OdbcFamily::Generic;
}

// The order of this list is the order of preference used both by chooseOdbcDriver and by the
// notes.
QStringList preferredOdbcDrivers() {
    return {QStringLiteral("ODBC Driver 18 for SQL Server"), QStringLiteral("ODBC Driver 17 for SQL Server"),
            QStringLiteral("FreeTDS")};
}

QStringList installedOdbcDrivers() {
    QStringList drivers;
    SQLHENV env = SQL_NULL_HENV;
    // Without an environment handle the list is empty, so the chooser can then only use the
    // override or a configured name.
    if (!SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &env))) {
        return drivers;
    }
    // The ODBC version attribute is set on the environment before SQLDrivers uses it.
    SQLSetEnvAttr(env, SQL_ATTR_ODBC_VERSION, reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC3), 0);
    SQLCHAR name[512];
    SQLCHAR attributes[2048];
    SQLSMALLINT nameLength = 0;
    SQLSMALLINT attributesLength = 0;
    SQLUSMALLINT direction = SQL_FETCH_FIRST;
    // Enumerates from FETCH_FIRST and then FETCH_NEXT until the call stops succeeding. A name
    // longer than the buffer comes back truncated but still counts as a success, and the
    // attributes are read and ignored.
    while (SQL_SUCCEEDED(SQLDrivers(env, direction, name, sizeof name, &nameLength, attributes,
                                    sizeof attributes, &attributesLength))) {
        drivers.append(QString::fromUtf8(reinterpret_cast<const char*>(name)));
        direction = SQL_FETCH_NEXT;
    }
    SQLFreeHandle(SQL_HANDLE_ENV, env);
    return drivers;
}

QString chooseOdbcDriver(const QString& configured, const QStringList& installed) {
    // The override wins over the settings and is used as given: it is not trimmed or checked
    // against the installed list.
    const QString forced = qEnvironmentVariable("VELORIA_ODBC_DRIVER");
    if (!forced.isEmpty()) {
        return forced;
    }
    // A configured name is used even when it is not among the installed drivers.
    if (!configured.trimmed().isEmpty()) {
        return configured.trimmed();
    }
    for (const QString& preferred : preferredOdbcDrivers()) {
        if (installed.contains(preferred, Qt::CaseInsensitive)) {
            return preferred;
        }
    }
    throw DataAccessError(
        QStringLiteral("No ODBC driver for SQL Server is installed: install Debian's package tdsodbc "
                       "(FreeTDS) or Microsoft's \"ODBC Driver 18 for SQL Server\", or name an installed "
                       "driver with OdbcDriver in the Database settings"));
}

QStringList odbcDriverChoiceNotes(const QString& chosen, const QStringList& installed) {
    // This note is always produced; the list of other drivers follows only when at least one is
    // found.
    QStringList notes{QStringLiteral("ODBC driver \"%1\" chosen: the settings name none").arg(chosen)};
    QStringList others;
    for (const QString& preferred : preferredOdbcDrivers()) {
        // Only other preferred drivers that are installed are listed; the chosen one is excluded
        // regardless of letter case.
        if (installed.contains(preferred, Qt::CaseInsensitive) &&
            preferred.compare(chosen, Qt::CaseInsensitive) != 0) {
            others << QStringLiteral("\"%1\"").arg(preferred);
        }
    }
    if (!others.isEmpty()) {
        // Another driver brings its own encryption default and certificate check (and another family its own
        // keywords): a site should not get them by an install.
        notes << QStringLiteral("Also installed: %1. Installing or removing an ODBC driver can change the "
                                "driver at the next start; name the driver with \"OdbcDriver\" in the "
                                "Database settings to keep it")
                     .arg(others.join(QStringLiteral(", ")));
    }
    return notes;
}

QString odbcConnectionMessage(const QString& driverText, const QString& password) {
    QString message = driverText;
    if (!password.isEmpty()) {
        // Every occurrence of the password in the driver's text is replaced, so the message
        // returned does not carry it.
        message.replace(password, QStringLiteral("****"));
    }
    // Recognised by phrases in the driver's text: "certificate verify failed" alone, or
    // "certificate" together with "not trusted" or "untrusted".
    const bool certificate =
        message.contains(QLatin1String("certificate verify failed"), Qt::CaseInsensitive) ||
        (message.contains(QLatin1String("certificate"), Qt::CaseInsensitive) &&
         (message.contains(QLatin1String("not trusted"), Qt::CaseInsensitive) ||
          message.contains(QLatin1String("untrusted"), Qt::CaseInsensitive)));
    if (certificate) {
        message += QStringLiteral(
            "\r\nThe server's certificate could not be verified. In the Database settings, "
            "TrustServerCertificate=yes accepts it unchecked (the connection stays encrypted, but a server "
            "posing as yours would not be noticed); Encrypt=no connects without encryption (anyone on the "
            "network can read the orders). Installing the server's certificate on this machine keeps both.");
    }
    return message;
}

void* odbcHandle(const QVariant& handle) {
    // The type name is checked before the data is read as a pointer; a QVariant of any other type
    // yields nullptr and is not read.
    if (!handle.isValid() ||
        (qstrcmp(handle.typeName(), "SQLHANDLE") != 0 && qstrcmp(handle.typeName(), "void*") != 0)) {
        return nullptr;
    }
    return *static_cast<void* const*>(handle.constData());
}
