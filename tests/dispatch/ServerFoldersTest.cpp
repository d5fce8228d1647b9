#include "ServerFolders.h"

#include <QMap>
#include <gtest/gtest.h>

namespace {

// The templates always come from beside the program; the log and the state go where the service manager
// says (systemd's $LOGS_DIRECTORY and $STATE_DIRECTORY), else beside the program as a build runs it.
TEST(ServerFolders, TheServiceManagersFoldersElseBesideTheProgram) {
    struct Case {
        const char* why;
        QMap<QString, QString> environment;
        const char* logs;
        const char* archive;
    };
    const Case cases[] = {
        {"none named: a build run by hand", {}, "/opt/vps/Logs/", "/opt/vps/Tickets/"},
        {"both named, as the unit names them",
         {{"LOGS_DIRECTORY", "/var/log/vps"}, {"STATE_DIRECTORY", "/var/lib/vps"}},
         "/var/log/vps/",
         "/var/lib/vps/Tickets/"},
        {"only the state", {{"STATE_DIRECTORY", "/var/lib/vps/"}}, "/opt/vps/Logs/", "/var/lib/vps/Tickets/"},
        {"only the log", {{"LOGS_DIRECTORY", "/var/log/vps"}}, "/var/log/vps/", "/opt/vps/Tickets/"},
        {"a unit naming several folders: the first is the server's",
         {{"STATE_DIRECTORY", "/var/lib/vps:/var/lib/other"}},
         "/opt/vps/Logs/",
         "/var/lib/vps/Tickets/"},
        {"set but empty",
         {{"LOGS_DIRECTORY", ""}, {"STATE_DIRECTORY", ""}},
         "/opt/vps/Logs/",
         "/opt/vps/Tickets/"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        const ServerFolders folders =
            ServerFolders::forProgram(QStringLiteral("/opt/vps"), [&](const char* name) {
                return c.environment.value(QString::fromLatin1(name));
            });
        EXPECT_EQ(folders.templates, QStringLiteral("/opt/vps/Reports/en/"));
        EXPECT_EQ(folders.logs, QString::fromLatin1(c.logs));
        EXPECT_EQ(folders.ticketArchive(), QString::fromLatin1(c.archive));
    }
}

} // namespace
