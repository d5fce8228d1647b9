#include "PrintDispatcher.h"

#include "PrintServerLifecycle.h"

PrintDispatcher::PrintDispatcher(PrintServerState& state, PrintServerPanel& panel,
                                 PrintServerLifecycle& lifecycle, QString reportPath, QString archiveFolder)
    : lifecycle_(lifecycle),
      services_(
          state, panel, std::move(reportPath), [&lifecycle] { return lifecycle.cycleStopRequested(); },
          std::move(archiveFolder)),
      orders_(services_), voids_(services_), quickLook_(services_) {
    lifecycle_.setCycleBatches(
        [this] {
            services_.beginCycle();
            services_.printedTickets().beginCycle();
            // Tickets whose jobs the scheduler aborted go again before new orders: they are older.
            services_.printedTickets().followJobs();
            orders_.run();
            quickLook_.ordersRead(orders_.queueRowsRead());
        },
        [this] {
            voids_.run();
            quickLook_.voidsRead(voids_.voidsRead());
            // A queue paused or resumed since its last ticket shows once per cycle.
            services_.printedTickets().stations().refresh();
        });
    lifecycle_.setQuickLook([this] { return quickLook_.newWorkWaiting(); });
    lifecycle_.setStartedHook([this] {
        quickLook_.started();
        services_.printedTickets().started();
        orders_.started();
        voids_.started();
    });
}

PrintDispatcher::~PrintDispatcher() {
    lifecycle_.setCycleBatches({}, {});
    lifecycle_.setStartedHook({});
    lifecycle_.setQuickLook({});
}
