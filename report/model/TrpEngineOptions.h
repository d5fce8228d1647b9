#pragma once

#include "TrpPersistent.h"
#include "core/TrpTypes.h"

// Preparation options. NewSilentMode decides how collected error lines are reported (TrpReport).
class TrpEngineOptions : public TrpPersistent {
public:
    bool ConvertNulls = true;
    // Read from templates and written back, so that a template keeps them, but not acted on: the layout
    // always runs in one pass, and memo expressions (fields and variables) have no arithmetic to divide.
    bool DoublePass = false;
    bool IgnoreDevByZero = false;
    bool IgnoreExprError = false;
    TrpSilentMode NewSilentMode = TrpSilentMode::simMessageBoxes;
    bool PrintIfEmpty = true;

    const TrpPropertyList& properties() const override;
};
