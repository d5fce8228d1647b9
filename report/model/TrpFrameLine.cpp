/*
 * Builds a frame side's property list and attaches a stored rule to each of its three values. The
 * rule reads the side's own value by property name and the frame's value through a captured
 * function.
 */
#include "TrpFrameLine.h"

#include "TrpFrame.h"

namespace {
// A side's values are written only where they differ from those of the frame that holds it.
TrpProperty::StoredRule differsFromFrame(QVariant (*frameValue)(const TrpFrame&), const char* name) {
    // Both the function pointer and the name are captured by value, so the rule outlives this
    // call.
    return [frameValue, name](const TrpPersistent& self, const TrpPersistent* owner) {
        const auto* frame = dynamic_cast<const TrpFrame*>(owner);
        const QVariant own = self.property(QString::fromLatin1(name));
        // With no owner, or an owner that is not a TrpFrame, the value is always written. For
        // example, a side of width 2 under a frame of width 1 is written.
        return frame == nullptr || own != frameValue(*frame);
    };
}
} // namespace

const TrpPropertyList& TrpFrameLine::properties() const {
    using K = TrpPropertyKind;
    static const TrpPropertyList list(
        nullptr,
        {
            TrpProp::field("Color", K::Integer, &TrpFrameLine::Color)
                .storedWhen(differsFromFrame([](const TrpFrame& f) { return QVariant(f.Color()); }, "Color")),
            TrpProp::choice("Style", TrpEnumInfo::frameStyle(), &TrpFrameLine::Style)
                .storedWhen(differsFromFrame(
                    [](const TrpFrame& f) { return QVariant(static_cast<int>(f.Style())); }, "Style")),
            TrpProp::field("Width", K::Float, &TrpFrameLine::Width)
                .storedWhen(differsFromFrame([](const TrpFrame& f) { return QVariant(f.Width()); }, "Width")),
        });
    return list;
}
