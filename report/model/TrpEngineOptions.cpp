/*
 * Declares how preparation options are read from and written to a template. Each option has a
 * default that matches its member initialiser; NewSilentMode's 0 is simMessageBoxes.
 */
#include "TrpEngineOptions.h"

const TrpPropertyList& TrpEngineOptions::properties() const {
    using C = TrpEngineOptions;
    // Built once, on first call; the null first argument means no inherited list.
    static const TrpPropertyList list(
        nullptr,
        {
            TrpProp::flag("ConvertNulls", &C::ConvertNulls).withDefault(1),
            TrpProp::flag("DoublePass", &C::DoublePass).withDefault(0),
            TrpProp::flag("IgnoreDevByZero", &C::IgnoreDevByZero).withDefault(0),
            TrpProp::flag("IgnoreExprError", &C::IgnoreExprError).withDefault(0),
            TrpProp::choice("NewSilentMode", TrpEnumInfo::silentMode(), &C::NewSilentMode).withDefault(0),
            TrpProp::flag("PrintIfEmpty", &C::PrintIfEmpty).withDefault(1),
        });
    return list;
}
