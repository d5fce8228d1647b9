#include "PrintServer.h"

#include "ConnectionFailure.h"
#include "OutletContext.h"
#include "PrintDispatcher.h"
#include "PrintServerLifecycle.h"

#include <QScopeGuard>
#include <stdexcept>

// The server's own controls as the lifecycle drives them: the timer is the server's, the rest is told.
class PrintServer::Panel final : public PrintServerPanel {
public:
    explicit Panel(PrintServer& server) : server_(server) {}

    void writeLog(const QString& msg) override { server_.writeLog(msg); }
    void clearLogView() override { Q_EMIT server_.logViewCleared(); }
    void setStartEnabled(bool enabled) override { Q_EMIT server_.startEnabledChanged(enabled); }
    void setStopEnabled(bool enabled) override { Q_EMIT server_.stopEnabledChanged(enabled); }
    void setProgress(int ticks) override { Q_EMIT server_.progressChanged(ticks); }
    void setTimerEnabled(bool enabled) override {
        const int lookMs = server_.outletContext_ ? server_.outletContext_->quickLookMs : 0;
        if (enabled) {
            server_.timer_.start();
            if (lookMs > 0) {
                server_.quickLookTimer_.start(lookMs);
            }
        } else {
            server_.timer_.stop();
            server_.quickLookTimer_.stop();
        }
    }
    bool connectDatabase() override { return server_.connectDatabase(); }
    void disconnectDatabase() override { server_.disconnectDatabase(); }
    OutletContext& outletContext() override { return server_.requireOutletContext(); }

private:
    PrintServer& server_;
};

PrintServer::PrintServer(const QString& programFolder, QObject* parent)
    : PrintServer(ServerFolders::besideProgram(programFolder), parent) {}

PrintServer::PrintServer(const ServerFolders& folders, QObject* parent) : QObject(parent) {
    Report_Path = folders.templates;
    LogFile_Path = folders.logs;
    TicketArchive_Path = folders.ticketArchive();
    timer_.setObjectName(QStringLiteral("Timer_Printing"));
    timer_.setInterval(1000);
    quickLookTimer_.setObjectName(QStringLiteral("Timer_QuickLook"));
    log_ = std::make_unique<OperationLog>(LogFile_Path,
                                          [this](const QString& line) { Q_EMIT logLineWritten(line); });
    panel_ = std::make_unique<Panel>(*this);
    lifecycle_ = std::make_unique<PrintServerLifecycle>(*this, *panel_);
    dispatcher_ =
        std::make_unique<PrintDispatcher>(*this, *panel_, *lifecycle_, Report_Path, TicketArchive_Path);
    SecondsToFirePrintingTimer = 6;
    lifecycle_->setCycleEndedHook([this] { Q_EMIT cycleEnded(); });
}

PrintServer::~PrintServer() = default;

OutletContext& PrintServer::requireOutletContext() {
    if (!outletContext_) {
        throw std::logic_error("The data module has not been created");
    }
    return *outletContext_;
}

void PrintServer::launched() {
    writeLog(QStringLiteral("Printing Server Launched"));
}

void PrintServer::writeLog(const QString& msg) {
    log_->write(msg);
}

bool PrintServer::connectDatabase() {
    Q_EMIT databaseWaitStarted();
    const auto waitEnded = qScopeGuard([this] { Q_EMIT databaseWaitEnded(); });
    const auto log = [this](const QString& line) {
        writeLog(line);
    };
    if (!outletContext_) {
        log(connectionFailureLogLine(
            std::make_exception_ptr(std::logic_error("The data module has not been created"))));
        return false;
    }
    return connectLogged(outletContext_->connection, log);
}

void PrintServer::disconnectDatabase() {
    writeLog(QStringLiteral("Database Disconnected"));
    if (outletContext_) {
        outletContext_->connection.close();
    }
}
