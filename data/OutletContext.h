#pragma once

#include "DbConnection.h"
#include "UpdateServiceSettings.h"

#include <QString>

class DbStatement;
class SettingsStore;

// Holds what identifies this installation (the outlet's key and names, read once at start-up) and the one
// database connection that the whole program shares.
class OutletContext {
public:
    // Reads the installation settings and composes the connection string, without connecting. A value of
    // a type other than text raises "Invalid data type for '<name>'" and leaves the rest unread and the
    // connection string unset. "TicketArchiveDays" and "Quick_Look_ms" (each a dword or decimal text) are
    // read last; a value that is not a whole number in range raises "Invalid value for '<name>'" and keeps
    // the default.
    void readSettings(const SettingsStore& store);

    // The start-up update check: asks the maker's application web service whether this program's file
    // version is current and returns true when it is; otherwise the service's code and description are in
    // the two out parameters. Without a service address there is no check and the answer is true.
    // Raises FileVersionError or UpdateServiceError.
    bool checkVersion(QString& Response_Code, QString& Response_Desc);

    // Every statement of the server and of the settings windows is scoped by the outlet this installation
    // serves: its three key parameters are bound here and nowhere else.
    void bindOutletKey(DbStatement& statement) const;

    DbConnection connection;
    QString connectionString;
    QString customerId;
    QString restaurantId;
    QString outletId;
    QString restaurantName;
    QString outletName;
    // Days the printed tickets are kept (0: none are kept); "TicketArchiveDays" under the program's key.
    int ticketArchiveDays = 7;
    // Milliseconds between two quick looks for queued orders and voids between cycles (0: none, the cycle's
    // own rhythm alone); "Quick_Look_ms" under the program's key, 0 to 60000.
    int quickLookMs = 500;
    UpdateServiceSettings updateService;
};

// The connection string of the restaurant database, from the four credentials and the computer's name,
// exactly as the database provider expects it: values inserted unquoted, password before user name.
QString composeConnectionString(const QString& password, const QString& userName, const QString& catalog,
                                const QString& source, const QString& computerName);
