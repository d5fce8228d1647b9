#include "DispatchServices.h"

#include "DbCommand.h"
#include "DispatchFailure.h"
#include "OutletContext.h"

#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>
#include <QTimer>

DispatchServices::DispatchServices(PrintServerState& state, PrintServerPanel& panel, QString reportPath,
                                   std::function<bool()> stopRequested, QString archiveFolder)
    : state_(state), panel_(panel), reportPath_(std::move(reportPath)), recordFolder_(archiveFolder),
      stopRequested_(std::move(stopRequested)), tickets_([this](const QString& line) { log(line); }),
      printedTickets_([this](const QString& line) { log(line); }, std::move(archiveFolder),
                      [&panel] { return panel.outletContext().ticketArchiveDays; }) {
    adapterOwner_.setObjectName(QStringLiteral("MainForm"));
    tickets_.setRecords(&printedTickets_);
    tickets_.setPageYield(&DispatchServices::yieldToEvents);
    if (!recordFolder_.isEmpty()) {
        printedTickets_.followJobsIn(QDir(recordFolder_).filePath(QStringLiteral("followed-jobs.record")));
    }
}

void DispatchServices::checkNotStopped() const {
    if (stopRequested()) {
        throw CycleStopped();
    }
}

DbConnection& DispatchServices::connection() {
    return panel_.outletContext().connection;
}

void DispatchServices::bindOutlet(DbStatement& statement) {
    const OutletContext& data = panel_.outletContext();
    statement.setConnection(&panel_.outletContext().connection);
    data.bindOutletKey(statement);
}

void DispatchServices::execute(DbCommand& command, const QString& key, qint64 id) {
    bindOutlet(command);
    command.setParameter(key, id);
    command.execute();
}

void DispatchServices::yieldToEvents() {
    QCoreApplication::processEvents();
}

void DispatchServices::awaitWritersTurn() {
    if (!lastUnitEnded_.isValid()) {
        return;
    }
    const qint64 left = connection().writersTurnMs() - lastUnitEnded_.elapsed();
    if (left > 0) {
        QEventLoop wait;
        QTimer::singleShot(static_cast<int>(left), Qt::PreciseTimer, &wait, &QEventLoop::quit);
        wait.exec();
    }
    checkNotStopped();
}
