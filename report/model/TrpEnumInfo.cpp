/*
 * Maps enumeration ordinals to member names and back for template reading and writing. It also
 * defines one lazily built table per enumeration of the report tree. Name lookup compares ASCII
 * letters without regard to case, so "HALEFT" finds haLeft at ordinal 0 of hAlign.
 */
#include "TrpEnumInfo.h"

#include <cstring>

namespace {
// Folds only A to Z; every other byte, including non-ASCII, must match exactly.
char lowerAscii(char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}
} // namespace

const char* TrpEnumInfo::name(int ordinal) const {
    // Negative and too-large ordinals both give nullptr instead of indexing past the vector.
    if (ordinal < 0 || ordinal >= count()) {
        return nullptr;
    }
    return m_names[static_cast<size_t>(ordinal)];
}

int TrpEnumInfo::indexOf(QByteArrayView name) const {
    for (size_t i = 0; i < m_names.size(); ++i) {
        const char* member = m_names[i];
        const auto length = static_cast<qsizetype>(std::strlen(member));
        // Comparing lengths first skips the letter loop for names that cannot match; for example
        // "vaTop" is never compared letter by letter against "vaBottom".
        if (length != name.size()) {
            continue;
        }
        bool same = true;
        // Stops at the first differing letter. For example indexOf("vacenter") in vAlign passes
        // both vaTop and vaBottom and returns 2.
        for (qsizetype k = 0; k < length && same; ++k) {
            same = lowerAscii(member[k]) == lowerAscii(name[k]);
        }
        if (same) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

// Each generated function builds its table on the first call as a function-local static and
// returns that same object on every later call.
#define TRP_ENUM(function, ...)                                                                              \
    const TrpEnumInfo& TrpEnumInfo::function() {                                                             \
        static const TrpEnumInfo info{__VA_ARGS__};                                                          \
        return info;                                                                                         \
    }

// The position of each name is the ordinal that name() and indexOf use, so False is 0 and True is
// 1.
TRP_ENUM(boolean, "False", "True")
TRP_ENUM(hAlign, "haLeft", "haRight", "haCenter", "haBlock")
TRP_ENUM(vAlign, "vaTop", "vaBottom", "vaCenter")
TRP_ENUM(align, "baNone", "baLeft", "baRight", "baCenter", "baWidth", "baBottom", "baClient", "baHidden")
TRP_ENUM(shiftMode, "smDontShift", "smAlways", "smWhenOverlapped")
TRP_ENUM(stretchMode, "smDontStretch", "smActualHeight", "smMaxHeight")
TRP_ENUM(shiftEngine, "seLinear", "seTree", "seDontShift")
TRP_ENUM(fillType, "ftBrush", "ftGradient", "ftGlass")
TRP_ENUM(brushStyle, "bsSolid", "bsClear", "bsHorizontal", "bsVertical", "bsFDiagonal", "bsBDiagonal",
         "bsCross", "bsDiagCross")
TRP_ENUM(frameStyle, "fsSolid", "fsDash", "fsDot", "fsDashDot", "fsDashDotDot", "fsDouble", "fsAltDot",
         "fsSquare")
TRP_ENUM(formatKind, "fkText", "fkNumeric", "fkDateTime", "fkBoolean")
TRP_ENUM(printOrientation, "poPortrait", "poLandscape")
TRP_ENUM(duplexMode, "dmNone", "dmVertical", "dmHorizontal", "dmSimplex")
TRP_ENUM(printMode, "pmDefault", "pmSplit", "pmJoin", "pmScale")
TRP_ENUM(printPages, "ppAll", "ppOdd", "ppEven")
TRP_ENUM(silentMode, "simMessageBoxes", "simReThrow", "simSilent")
TRP_ENUM(zoomMode, "zmDefault", "zmWholePage", "zmPageWidth", "zmManyPages")
TRP_ENUM(fontPitch, "fpDefault", "fpVariable", "fpFixed")
TRP_ENUM(fontQuality, "fqDefault", "fqDraft", "fqProof", "fqNonAntialiased", "fqAntialiased", "fqClearType",
         "fqClearTypeNatural")

#undef TRP_ENUM
