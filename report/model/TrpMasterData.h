#pragma once

#include "TrpDataBand.h"

// The data band of ticket templates (element TrpMasterData).
class TrpMasterData : public TrpDataBand {
public:
    const char* className() const override { return "TrpMasterData"; }
};
