#include "TraceChannel.h"

TraceChannel& TraceChannel::instance() {
    static TraceChannel channel;
    return channel;
}

void TraceChannel::enterMethod(const QString& name) const {
    emitRecord(QStringLiteral("Enter ") + name);
}

void TraceChannel::exitMethod(const QString& name) const {
    emitRecord(QStringLiteral("Exit ") + name);
}

void TraceChannel::send(const QString& text) const {
    emitRecord(text);
}

void TraceChannel::send(const QString& name, const QString& value) const {
    emitRecord(name + QStringLiteral(" = ") + value);
}

void TraceChannel::emitRecord(const QString& record) const {
    if (!Enabled || !sink_) {
        return;
    }
    sink_(record);
}
