#include "PrintServerLifecycle.h"

#include "OutletContext.h"
#include "TraceChannel.h"
#include "TrpPrinters.h"

PrintServerLifecycle::PrintServerLifecycle(PrintServerState& state, PrintServerPanel& panel)
    : state_(state), panel_(panel), settingsQuery_(StatementId::POSGeneralSettingsQ) {}

void PrintServerLifecycle::log(const char* message) {
    panel_.writeLog(QString::fromLatin1(message));
}

void PrintServerLifecycle::traceOutletKey() {
    const OutletContext& data = panel_.outletContext();
    const TraceChannel& trace = TraceChannel::instance();
    trace.send(QStringLiteral("Customer_ID: ") + data.customerId);
    trace.send(QStringLiteral("Restaurant_ID: ") + data.restaurantId);
    trace.send(QStringLiteral("Outlet_ID: ") + data.outletId);
}

void PrintServerLifecycle::start() {
    // Stop and Start inside one cycle: the server goes on, and the cycle still ends at its next unit.
    stopPending_ = false;
    traceOutletKey();
    panel_.setStartEnabled(false);
    panel_.clearLogView();
    log("Trying to Start Printing Server");
    log("Trying to Connect to DB Server");
    if (!panel_.connectDatabase()) {
        panel_.setStartEnabled(true);
        log("Could Not Start Printing Server");
        return;
    }
    log("Connection to DB Server is Successful");
    for (const QString& note : panel_.outletContext().connection.driverNotes()) {
        panel_.writeLog(note);
    }
    traceOutletKey();
    log("Trying to Read Settings Record");

    OutletContext& data = panel_.outletContext();
    settingsQuery_.close();
    settingsQuery_.setConnection(&data.connection);
    data.bindOutletKey(settingsQuery_);
    settingsQuery_.open();

    if (settingsQuery_.recordCount() != 1) {
        panel_.disconnectDatabase();
        log("Reading Settings Failed");
        log("Could Not Start Printing Server");
        panel_.setStartEnabled(true);
        return;
    }
    state_.PrintingOptions = settingsQuery_.asString(QStringLiteral("Printing_Options"));
    log("Reading Settings Done Successfully");

    if (state_.printsOnScreenOnly()) {
        log("Printing Options is >Screen Only<, No Need for Print Server!");
        panel_.disconnectDatabase();
        panel_.setStartEnabled(true);
        return;
    }
    state_.Use_Packaging_Printer = settingsQuery_.asBoolean(QStringLiteral("Use_Packaging_Printer"));
    state_.Packaging_Printer_Name = settingsQuery_.asString(QStringLiteral("Packaging_Printer_Name"));

    // Two servers for one outlet would print every ticket twice.
    if (const auto refusal =
            outletLock_.acquire(data.connection, data.customerId, data.restaurantId, data.outletId)) {
        panel_.disconnectDatabase();
        panel_.writeLog(*refusal);
        log("Could Not Start Printing Server");
        panel_.setStartEnabled(true);
        return;
    }

    // The print scheduler may have been restarted, or queues added, since the list was last read.
    TrpPrinters::refresh();
    if (started_) {
        started_();
    }

    state_.ElapsedSeconds = 0;
    armTimer(true);
    log("Timer Enabled. Checking for new orders every >5< seconds");
    const int lookMs = data.quickLookMs;
    panel_.writeLog(lookMs > 0 ? QStringLiteral("Quick look for new orders every %1 ms").arg(lookMs)
                               : QStringLiteral("Quick look for new orders is off"));
    panel_.setStopEnabled(true);
}

void PrintServerLifecycle::stop() {
    if (inCycle_) {
        // The order or void in progress commits or rolls back on the connection it began on; no further
        // unit begins, and the server stops when the cycle ends. A backlog never holds Stop up for longer
        // than one order.
        if (!stopPending_) {
            stopPending_ = true;
            ++stops_;
            armTimer(false);
            panel_.setStopEnabled(false);
        }
        return;
    }
    stopNow();
}

void PrintServerLifecycle::stopNow() {
    stopPending_ = false;
    ++stops_;
    log("Stopping Timer");
    armTimer(false);
    panel_.setProgress(0);
    state_.ElapsedSeconds = 0;
    log("Timer Stopped");
    log("Disconnecting Database");
    outletLock_.release();
    panel_.disconnectDatabase();
    panel_.setStopEnabled(false);
    panel_.setStartEnabled(true);
    log("Ready To Start Again");
}

void PrintServerLifecycle::tick() {
    if (inCycle_) {
        // Stop and Start ran inside a long cycle: the new count begins once that cycle is over.
        return;
    }
    ++state_.ElapsedSeconds;
    panel_.setProgress(state_.ElapsedSeconds);
    if (state_.ElapsedSeconds == state_.SecondsToFirePrintingTimer) {
        checkAndPrint();
    }
}

void PrintServerLifecycle::armTimer(bool armed) {
    armed_ = armed;
    panel_.setTimerEnabled(armed);
}

void PrintServerLifecycle::quickLook() {
    // Only while the server polls: never stopped, halted (a failure left the timer off) or inside a cycle.
    if (!armed_ || inCycle_ || stopPending_ || !look_) {
        return;
    }
    if (look_()) {
        checkAndPrint();
    }
}

void PrintServerLifecycle::setCycleBatches(Batch orderBatch, Batch voidBatch) {
    orderBatch_ = std::move(orderBatch);
    voidBatch_ = std::move(voidBatch);
}

void PrintServerLifecycle::checkAndPrint() {
    if (inCycle_) {
        return;
    }
    inCycle_ = true;
    try {
        runCycle();
    } catch (...) {
        endCycle();
        throw;
    }
    endCycle();
}

void PrintServerLifecycle::endCycle() {
    inCycle_ = false;
    if (stopPending_) {
        stopNow();
    }
    if (ended_) {
        ended_();
    }
}

void PrintServerLifecycle::runCycle() {
    const TraceChannel& trace = TraceChannel::instance();
    trace.enterMethod(QStringLiteral("CheckAndPrint"));
    armTimer(false);
    trace.send(QStringLiteral("Timer Disabled"));
    stopsAtCycleStart_ = stops_;

    // A database file removed or restored under the running server would be read no more: the cycle halts
    // like any failure to read the queue, and the next Start opens what the path names then.
    panel_.outletContext().connection.requireFileInPlace();

    if (orderBatch_) {
        orderBatch_();
    }
    if (voidBatch_ && !cycleStopRequested()) {
        voidBatch_();
    }

    // Printing lets the owner's handlers run meanwhile. When the operator stopped the server during the
    // cycle, switching the timer back on would leave it polling while the window shows it stopped.
    if (!cycleStopRequested()) {
        state_.ElapsedSeconds = 0;
        panel_.setProgress(0);
        armTimer(true);
        trace.send(QStringLiteral("Timer Enabled"));
    }
    trace.exitMethod(QStringLiteral("CheckAndPrint"));
}
