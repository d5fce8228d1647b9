#include "QuickLook.h"

#include "DispatchFailure.h"
#include "DispatchServices.h"

QuickLook::QuickLook(DispatchServices& services) : services_(services) {}

void QuickLook::started() {
    orders_.clear();
    voids_.clear();
    failureTold_ = false;
}

bool QuickLook::newWorkWaiting() {
    try {
        QuickLookQ.close();
        services_.bindOutlet(QuickLookQ);
        QuickLookQ.open();
        bool waiting = false;
        for (QuickLookQ.first(); !QuickLookQ.eof() && !waiting; QuickLookQ.next()) {
            const qint64 row = QuickLookQ.asLargeInt(QStringLiteral("Row_ID"));
            const bool isVoid = QuickLookQ.asLargeInt(QStringLiteral("Is_Void")) != 0;
            waiting = !(isVoid ? voids_ : orders_).contains(row);
        }
        QuickLookQ.close();
        failureTold_ = false;
        return waiting;
    } catch (const std::exception& e) {
        QuickLookQ.close();
        if (!failureTold_) {
            failureTold_ = true;
            services_.log(QStringLiteral("Quick look for new orders failed: %1").arg(failureMessage(e)));
        }
        return false;
    }
}
