#pragma once

#include "TrpCustomLineView.h"

// The line of ticket templates (element TrpLineView).
class TrpLineView : public TrpCustomLineView {
public:
    const char* className() const override { return "TrpLineView"; }
    const TrpPropertyList& properties() const override;
};
