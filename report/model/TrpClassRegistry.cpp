/*
 * Maps the class names of template elements to factory functions that build an empty component of
 * that class. create and isKnown share one linear scan of a fixed table, comparing names with
 * TrpNames::same.
 */
#include "TrpClassRegistry.h"

#include "TrpDataPage.h"
#include "TrpLineView.h"
#include "TrpMasterData.h"
#include "TrpMemoView.h"
#include "TrpPageFooter.h"
#include "TrpPageHeader.h"
#include "TrpPictureView.h"
#include "TrpReportPage.h"
#include "TrpReportSummary.h"
#include "core/TrpNames.h"

#include <array>

namespace {
// A class name paired with a function returning a new default-constructed object of that class as
// a TrpComponent.
struct Entry {
    const char* name;
    std::unique_ptr<TrpComponent> (*make)();
};

// One instantiation per listed class gives the table a plain function pointer with no captured
// state.
template <class T> std::unique_ptr<TrpComponent> make() {
    return std::make_unique<T>();
}

// The memo first: most elements of a template are memos.
constexpr std::array<Entry, 9> Classes{{
    {"TrpMemoView", &make<TrpMemoView>},
    {"TrpLineView", &make<TrpLineView>},
    {"TrpPictureView", &make<TrpPictureView>},
    {"TrpMasterData", &make<TrpMasterData>},
    {"TrpPageHeader", &make<TrpPageHeader>},
    {"TrpPageFooter", &make<TrpPageFooter>},
    {"TrpReportSummary", &make<TrpReportSummary>},
    {"TrpReportPage", &make<TrpReportPage>},
    {"TrpDataPage", &make<TrpDataPage>},
}};

// Returns the first entry whose name matches, or nullptr, so the order of the table decides only
// how soon a match is found.
const Entry* find(QStringView className) {
    for (const Entry& e : Classes) {
        if (TrpNames::same(className, QLatin1StringView(e.name))) {
            return &e;
        }
    }
    return nullptr;
}
} // namespace

std::unique_ptr<TrpComponent> TrpClassRegistry::create(QStringView className) {
    const Entry* e = find(className);
    // Gives nullptr for an unknown name, so callers must check the result before using it.
    return e != nullptr ? e->make() : nullptr;
}

bool TrpClassRegistry::isKnown(QStringView className) {
    return find(className) != nullptr;
}
