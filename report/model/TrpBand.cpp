/*
 * Declares the published properties of a band for template reading and writing, chained onto the
 * report component's table.
 */
#include "TrpBand.h"

// Built once as a function-local static and shared by every band; the first argument links the
// base table, so Name comes from TrpReportComponent's chain.
const TrpPropertyList& TrpBand::properties() const {
    using C = TrpBand;
    static const TrpPropertyList list(
        &TrpReportComponent::properties(),
        {
            TrpProp::enumeration("FillType", TrpEnumInfo::fillType(), &C::FillType, &C::SetFillType),
            TrpProp::subObject("Fill", &C::fillForEditing),
            fontProperty(),
            TrpProp::subObject("Frame", &C::frameForEditing),
            boundsProperty("Height"),
            boundsProperty("Left"),
            parentFontProperty(),
            TrpProp::enumeration("ShiftEngine", TrpEnumInfo::shiftEngine(), &C::ShiftEngine,
                                 &C::SetShiftEngine)
                .withDefault(static_cast<int>(TrpShiftEngine::seTree)),
            boundsProperty("Top"),
            TrpProp::boolean("Vertical", &C::Vertical, &C::SetVertical).withDefault(0),
            visibleProperty(),
            boundsProperty("Width"),
        });
    return list;
}

// Kept out of the table above so that only band kinds that publish Stretched add it to their own
// tables, with a default of false.
TrpProperty TrpBand::stretchedProperty() {
    return TrpProp::boolean("Stretched", &TrpBand::Stretched, &TrpBand::SetStretched).withDefault(0);
}
