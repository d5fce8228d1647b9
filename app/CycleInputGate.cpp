#include "CycleInputGate.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QWidget>
#include <algorithm>

namespace {

bool isOperatorInput(QEvent::Type type) {
    switch (type) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::Shortcut:
    case QEvent::Wheel:
        return true;
    default:
        return false;
    }
}

// What tells two held events apart as actions: a button's key or mouse button.
int detailOf(const QEvent& event) {
    switch (event.type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
        return static_cast<int>(static_cast<const QMouseEvent&>(event).button());
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
        return static_cast<const QKeyEvent&>(event).key();
    default:
        return 0;
    }
}

} // namespace

CycleInputGate::CycleInputGate(Predicate inCycle, Passes passes, QObject* parent)
    : QObject(parent), inCycle_(std::move(inCycle)), passes_(std::move(passes)) {
    QCoreApplication::instance()->installEventFilter(this);
}

CycleInputGate::~CycleInputGate() {
    if (QCoreApplication::instance() != nullptr) {
        QCoreApplication::instance()->removeEventFilter(this);
    }
}

bool CycleInputGate::eventFilter(QObject* watched, QEvent* event) {
    // Only the widgets' own input: the window system's events reach a widget through its window, and
    // holding them there would leave the window's press and release bookkeeping half done.
    if (!isOperatorInput(event->type()) || !watched->isWidgetType() || !inCycle_() || passes_(watched)) {
        return false;
    }
    if (!repeatsHeldAction(watched, *event)) {
        held_.push_back(Held{watched, std::unique_ptr<QEvent>(event->clone())});
    }
    return true;
}

bool CycleInputGate::repeatsHeldAction(QObject* receiver, const QEvent& event) const {
    // A button pressed three times while a long cycle printed means its action once (one reprint, one
    // window), not three times in a row after the cycle. Typing into a field is kept key by key.
    if (qobject_cast<QAbstractButton*>(receiver) == nullptr) {
        return false;
    }
    if (event.type() == QEvent::MouseButtonDblClick) {
        return true; // the second click of a double click: a repeat of the first
    }
    const int detail = detailOf(event);
    return std::any_of(held_.begin(), held_.end(), [&](const Held& h) {
        return h.receiver == receiver && h.event->type() == event.type() && detailOf(*h.event) == detail;
    });
}

void CycleInputGate::release() {
    std::vector<Held> held;
    held.swap(held_);
    for (Held& h : held) {
        if (h.receiver) {
            // Posted, so that each reaches its widget from the event loop, after the cycle's handler.
            QCoreApplication::postEvent(h.receiver, h.event.release());
        }
    }
}
