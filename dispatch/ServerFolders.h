#pragma once

#include <QString>
#include <functional>

// Where the print server finds its templates and keeps what it writes: the operation log, and its state
// (the printed-tickets archive with the records of what each queue took). The window program run from its
// build keeps both beside the program; the installed service is given folders of its own by the system's
// service manager (systemd's StateDirectory= and LogsDirectory=, passed as $STATE_DIRECTORY and
// $LOGS_DIRECTORY), because the program's folder is root's and nothing the service writes belongs there.
struct ServerFolders {
    QString templates; // "Reports/en/" beside the program
    QString logs;      // the operation log's folder
    QString state;     // the printed tickets and the records of what the queues took live below it

    // The printed-tickets archive, which also holds the records of the tickets the queues took.
    QString ticketArchive() const { return state + QStringLiteral("Tickets/"); }

    // Everything beside the program, as a program run from its build keeps it.
    static ServerFolders besideProgram(const QString& programFolder);

    // The folders the environment names (`variable` reads it; the process's environment by default), each
    // one beside the program when not named. systemd passes a colon-separated list when a unit names
    // several folders; the first is the server's.
    using Environment = std::function<QString(const char* name)>;
    static ServerFolders forProgram(const QString& programFolder, const Environment& variable = {});
};
