/*
 * Keeps a source list with one paper-settings copy per template page, and a list of prepared pages
 * that refer to their source by index. addPage appends a source when needed and starts a page;
 * addObject copies bands onto the last page. updatePageDimensions rewrites a source's paper, which
 * every page made from that source shares. Lookups by template page compare addresses, and finish
 * clears them.
 */
#include "TrpPreviewPages.h"

#include "core/TrpNames.h"
#include "model/TrpBand.h"
#include "model/TrpPageFooter.h"
#include "model/TrpReportPage.h"

#include <cmath>

namespace {
// Trims floating-point noise left by the pixel-to-millimetre division; nearbyint rounds in the
// current rounding mode.
double roundTo8Decimals(double value) {
    return std::nearbyint(value * 1e8) / 1e8;
}
} // namespace

void TrpPreviewPages::clear() {
    m_sources.clear();
    m_pages.clear();
}

int TrpPreviewPages::sourceIndexOf(const TrpReportPage& page) const {
    // Linear search by address; after finish no entry matches, so -1 is returned.
    for (size_t i = 0; i < m_sources.size(); ++i) {
        if (m_sources[i].page == &page) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

void TrpPreviewPages::addSourcePage(const TrpReportPage& page) {
    if (sourceIndexOf(page) < 0) {
        m_sources.push_back(Source{&page, TrpPageSettings::of(page)});
    }
}

void TrpPreviewPages::addPage(const TrpReportPage& page) {
    addSourcePage(page);
    TrpPreviewPage prepared;
    prepared.sourceIndex = sourceIndexOf(page);
    m_pages.push_back(std::move(prepared));
}

void TrpPreviewPages::addObject(const TrpBand& band) {
    // With no page started, the band is dropped without notice.
    if (m_pages.empty()) {
        return;
    }
    m_pages.back().bands.push_back(TrpPreparedBand::copy(band));
}

bool TrpPreviewPages::bandExists(const TrpBand& band) const {
    if (m_pages.empty()) {
        return false;
    }
    const bool footer = dynamic_cast<const TrpPageFooter*>(&band) != nullptr;
    for (const TrpPreparedBand& placed : m_pages.back().bands) {
        // Page footers match by class name, so any footer already placed counts; other bands match
        // by name through TrpNames::same.
        if (footer ? placed.className == QLatin1String(band.className())
                   : TrpNames::same(placed.name, band.Name())) {
            return true;
        }
    }
    return false;
}

void TrpPreviewPages::updatePageDimensions(const TrpReportPage& page, double height, double width) {
    const int index = sourceIndexOf(page);
    // A template page with no source copy leaves everything unchanged.
    if (index < 0) {
        return;
    }
    TrpPageSettings& s = m_sources[static_cast<size_t>(index)].settings;
    s.PaperSize = TrpCustomPaperSize;
    s.PaperWidth = roundTo8Decimals(width / TrpPixelsPerMm);
    s.PaperHeight = roundTo8Decimals(height / TrpPixelsPerMm);
}

void TrpPreviewPages::finish() {
    for (Source& source : m_sources) {
        source.page = nullptr;
    }
}

const TrpPageSettings& TrpPreviewPages::getPageSettings(int index) const {
    // at() throws std::out_of_range for an index that is bad in either list.
    return m_sources.at(static_cast<size_t>(getPage(index).sourceIndex)).settings;
}

QSizeF TrpPreviewPages::getPageSize(int index) const {
    const TrpPageSettings& s = getPageSettings(index);
    return QSizeF(s.PaperWidth, s.PaperHeight);
}
