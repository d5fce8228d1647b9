/*
 * Lays out a report into preview pages. run() checks page geometry, binds data adapters to the
 * report, then for each visible report page builds its band lists and lays out its data bands row
 * by row. showBand() stretches a band's views, breaks to a new page when the band does not fit,
 * and places it at CurY. Page state such as PageHeight, CurY, m_firstPage, m_lastPage and
 * m_bodyBandsOnPage is shared by startPage, newPage and endPage. finish() clears the run's state
 * on both normal and exceptional exit.
 */
#include "TrpEngine.h"

#include "Clock.h"
#include "TrpGeometryCheck.h"
#include "TrpPreviewPages.h"
#include "adapters/TrpDataSet.h"
#include "model/TrpCustomMemoView.h"
#include "model/TrpDataBand.h"
#include "model/TrpPageFooter.h"
#include "model/TrpPageHeader.h"
#include "model/TrpPictureView.h"
#include "model/TrpReport.h"
#include "model/TrpReportPage.h"
#include "model/TrpReportSummary.h"
#include "model/TrpView.h"

#include <QPointer>
#include <algorithm>
#include <cmath>
#include <cstdio>

namespace {

// An endless page never runs out of space.
constexpr double EndlessFreeSpace = 1000000;

// Data bands are ordered by their Top as "%9.2f" writes it: bands whose Top prints alike count as one.
QString topKey(double top) {
    // Fixed width, right-aligned. Top 10.001 and 10.004 both give "    10.00", so they share a
    // key.
    char text[64];
    std::snprintf(text, sizeof text, "%9.2f", top);
    return QString::fromLatin1(text);
}

// Direct children of the band that are views, in child order; nested objects are not included.
std::vector<TrpView*> viewsOf(const TrpBand& band) {
    std::vector<TrpView*> views;
    views.reserve(band.objects().size());
    for (const auto& child : band.objects()) {
        if (auto* view = dynamic_cast<TrpView*>(child.get())) {
            views.push_back(view);
        }
    }
    return views;
}

} // namespace

TrpEngine::TrpEngine(TrpReport& report) : m_report(report) {}

TrpEngine::~TrpEngine() = default;

// -1 before any preview page is added.
int TrpEngine::currentPageIndex() const {
    return m_report.previewPages().count() - 1;
}

bool TrpEngine::endless() const {
    return m_page != nullptr && m_page->EndlessHeight();
}

// Returns false, with one error line per geometry problem, before touching any state; otherwise
// returns true, or rethrows after finish() has run.
bool TrpEngine::run() {
    // Sizes no printer can take would lay out an empty or endless page that still counts as printed.
    const QStringList unprintable = TrpGeometryCheck::problems(m_report);
    if (!unprintable.isEmpty()) {
        for (const QString& line : unprintable) {
            m_report.addError(line);
        }
        return false;
    }
    m_previousFooterHeight = 0;
    const QDateTime now = Clock::now();
    m_startDate = QDateTime(now.date(), QTime(0, 0));
    // Holds only the current time of day, on a fixed date.
    m_startTime = QDateTime(QDate(1899, 12, 30), now.time());
    m_running = true;
    m_shiftTrees.clear();
    TrpPreviewPages& pages = m_report.previewPages();

    // Only the adapters the report lists are initialized and finalized; the wider served list is
    // only attached to and detached from the report.
    std::vector<TrpDataSet*> adapters;
    for (const auto& item : m_report.Datasets()) {
        if (TrpDataSet* ds = item->DataSet()) {
            adapters.push_back(ds);
        }
    }
    // Every adapter the layout may reach reports its error lines to this report, also one that a band or
    // a memo names without the report listing it; none keeps pointing at the report after the run.
    std::vector<QPointer<TrpDataSet>> served(adapters.begin(), adapters.end());
    m_report.forEachObject([&served](TrpComponent& object) {
        TrpDataSet* ds = nullptr;
        if (const auto* band = dynamic_cast<const TrpDataBand*>(&object)) {
            ds = band->DataSet();
        } else if (const auto* view = dynamic_cast<const TrpView*>(&object)) {
            ds = view->DataSet();
        }
        if (ds != nullptr && std::find(served.begin(), served.end(), ds) == served.end()) {
            served.push_back(ds);
        }
    });
    for (TrpDataSet* ds : served) {
        ds->setReport(&m_report);
    }
    // Finalizes each listed adapter, ignoring std::exception so the original error still
    // propagates. It then detaches every adapter still alive, resets the layout state and finishes
    // the preview pages.
    const auto finish = [&] {
        for (TrpDataSet* ds : adapters) {
            try {
                ds->finalize();
            } catch (const std::exception&) {
                // Returning a query to its row must not hide the error that ended the layout.
            }
        }
        for (TrpDataSet* ds : served) {
            if (ds != nullptr) {
                ds->setReport(nullptr);
            }
        }
        m_running = false;
        m_currentBand = nullptr;
        m_page = nullptr;
        m_bands = PageBands{};
        m_shiftTrees.clear();
        pages.finish();
    };
    try {
        for (TrpDataSet* ds : adapters) {
            ds->initialize();
        }
        // Every report page is registered as a source page before any is laid out, invisible ones
        // included.
        std::vector<TrpReportPage*> reportPages;
        for (const auto& child : m_report.objects()) {
            if (auto* page = dynamic_cast<TrpReportPage*>(child.get())) {
                reportPages.push_back(page);
                pages.addSourcePage(*page);
            }
        }
        for (TrpReportPage* page : reportPages) {
            if (page->Visible()) {
                layoutPage(*page);
            }
        }
    } catch (...) {
        finish();
        throw;
    }
    finish();
    return true;
}

// Keeps the first header, footer and summary found among the page's children. Data bands are
// deduplicated by topKey, keeping the first in child order, and stable-sorted by key as text.
// Visibility is checked only after that, when the list is filled.
TrpEngine::PageBands TrpEngine::buildBandLists(TrpReportPage& page) const {
    PageBands bands;
    std::vector<std::pair<QString, TrpDataBand*>> data;
    for (const auto& child : page.objects()) {
        TrpComponent* object = child.get();
        if (auto* header = dynamic_cast<TrpPageHeader*>(object)) {
            bands.header = bands.header != nullptr ? bands.header : header;
        } else if (auto* footer = dynamic_cast<TrpPageFooter*>(object)) {
            bands.footer = bands.footer != nullptr ? bands.footer : footer;
        } else if (auto* summary = dynamic_cast<TrpReportSummary*>(object)) {
            bands.summary = bands.summary != nullptr ? bands.summary : summary;
        } else if (auto* band = dynamic_cast<TrpDataBand*>(object)) {
            const QString key = topKey(band->Top());
            const bool taken =
                std::any_of(data.begin(), data.end(), [&](const auto& d) { return d.first == key; });
            if (!taken) {
                data.emplace_back(key, band);
            }
        }
    }
    std::stable_sort(data.begin(), data.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    for (const auto& [key, band] : data) {
        if (band->Visible()) {
            bands.dataBands.push_back(band);
        }
    }
    return bands;
}

void TrpEngine::layoutPage(TrpReportPage& page) {
    m_page = &page;
    m_bands = buildBandLists(page);
    // When either the page or the engine options forbid empty printing, the page is skipped unless
    // some data band has a row. A row means an adapter not at eof after first(), or a band without
    // an adapter but with a positive RowCount.
    if (!page.PrintIfEmpty() || !m_report.EngineOptions().PrintIfEmpty) {
        bool anyRow = false;
        for (TrpDataBand* band : m_bands.dataBands) {
            if (TrpDataSet* ds = band->DataSet()) {
                ds->first();
                anyRow = anyRow || !ds->eof();
            } else {
                anyRow = anyRow || band->RowCount() > 0;
            }
        }
        if (!anyRow) {
            return;
        }
    }
    startPage();
    for (TrpDataBand* band : m_bands.dataBands) {
        runDataBand(*band);
    }
    // Set before endPage so the summary is shown. An endless page is then sized to its content
    // plus the footer.
    m_lastPage = true;
    if (endless()) {
        PageHeight = footerHeight() + CurY;
        m_report.previewPages().updatePageDimensions(
            page, getPageHeight() + (page.TopMargin() + page.BottomMargin()) * TrpPixelsPerMm,
            page.PaperWidth() * TrpPixelsPerMm);
    }
    endPage();
    m_lastPage = false;
}

// Printable area in pixels: paper size minus margins, in millimetres, times TrpPixelsPerMm.
void TrpEngine::startPage() {
    PageHeight = (m_page->PaperHeight() - m_page->TopMargin() - m_page->BottomMargin()) * TrpPixelsPerMm;
    PageWidth = (m_page->PaperWidth() - m_page->LeftMargin() - m_page->RightMargin()) * TrpPixelsPerMm;
    CurX = 0;
    CurY = 0;
    m_firstPage = true;
    m_lastPage = false;
    m_report.previewPages().addPage(*m_page);
    m_bodyBandsOnPage = 0;
    showHeaders();
}

// Skipped when there is no header, on the first page if it does not print there, or when the
// current preview page already holds it. m_showingHeaders stops page breaks and body counting
// while it shows, and is reset even on an exception.
void TrpEngine::showHeaders() {
    TrpPageHeader* header = m_bands.header;
    if (header == nullptr || (m_firstPage && !header->PrintOnFirstPage()) ||
        m_report.previewPages().bandExists(*header)) {
        return;
    }
    m_showingHeaders = true;
    try {
        showBand(header);
    } catch (...) {
        m_showingHeaders = false;
        throw;
    }
    m_showingHeaders = false;
}

// With an adapter, rows run from first() until eof, capped at RowCount when that is positive;
// without one, RowCount empty rows run. With RowCount 3 and an adapter of 5 rows, row becomes 4
// after the third show, and the loop breaks.
void TrpEngine::runDataBand(TrpDataBand& band) {
    TrpDataSet* ds = band.DataSet();
    // Without an adapter, RowCount empty rows; with neither, nothing.
    if (ds == nullptr && band.RowCount() <= 0) {
        return;
    }
    if (ds != nullptr) {
        ds->first();
    }
    int row = 1;
    while (ds != nullptr ? !ds->eof() : row <= band.RowCount()) {
        CurLine = row;
        CurLineThrough = row;
        showBand(&band);
        ++row;
        if (ds != nullptr) {
            ds->next();
        }
        if (band.RowCount() > 0 && row > band.RowCount()) {
            break;
        }
    }
}

bool TrpEngine::pageHasBody() const {
    return m_bodyBandsOnPage > 0;
}

// Visible is read after stretch(), which has already run the band's beforePrint; unStretch runs on
// every exit.
void TrpEngine::showBand(TrpBand* band) {
    stretch(band);
    try {
        if (band->Visible()) {
            if (!endless() && !m_showingHeaders) {
                const auto* dataBand = dynamic_cast<const TrpDataBand*>(band);
                // StartNewPage applies only from the second row on.
                const bool startNew = dataBand != nullptr && dataBand->StartNewPage() && CurLine > 1;
                // A band that does not fit an empty page is placed there anyway: breaking again would
                // never end.
                if ((startNew || band->Height() > freeSpace()) && pageHasBody()) {
                    newPage();
                }
            }
            band->SetLeft(CurX);
            band->SetTop(CurY);
            m_report.previewPages().addObject(*band);
            if (!m_showingHeaders) {
                ++m_bodyBandsOnPage;
            }
            CurY += band->Height();
        }
    } catch (...) {
        unStretch(band);
        throw;
    }
    unStretch(band);
}

// Built on first use for each band and cached for the rest of the run; run() clears the cache.
const TrpShiftTree& TrpEngine::shiftTree(TrpBand& band) {
    auto it = m_shiftTrees.find(&band);
    if (it == m_shiftTrees.end()) {
        it = m_shiftTrees.emplace(&band, TrpShiftTree(band)).first;
    }
    return it->second;
}

// The order matters. First beforePrint runs on the band and all views, then getData on visible
// views. Next, memo and picture views that may grow or shrink get new heights, and if any changed,
// the band's shift tree is applied. A Stretched band is then sized to its lowest view bottom, and
// last, smMaxHeight views are extended to the band's bottom. A growing memo of height 20 whose
// calcHeight is 35 becomes 35; changes within 0.0001 are ignored.
void TrpEngine::stretch(TrpBand* band) {
    m_currentBand = band;
    const TrpShiftTree& tree = shiftTree(*band);
    band->beforePrint();
    const std::vector<TrpView*> views = viewsOf(*band);
    for (TrpView* view : views) {
        view->beforePrint();
    }
    for (TrpView* view : views) {
        if (band->Visible() && view->Visible()) {
            view->getData();
        }
    }
    bool changed = false;
    for (TrpView* view : views) {
        // The cast result is used only for memo and picture views, which pass the test below.
        auto* stretcheable = dynamic_cast<TrpStretcheable*>(view);
        const bool stretches = dynamic_cast<TrpCustomMemoView*>(view) != nullptr ||
                               dynamic_cast<TrpPictureView*>(view) != nullptr;
        if (!stretches || !view->Visible()) {
            continue;
        }
        const bool grows = stretcheable->StretchMode() != TrpStretchMode::smDontStretch;
        if (!grows && !stretcheable->CanShrink()) {
            continue;
        }
        const double h = stretcheable->calcHeight();
        const double height = stretcheable->Height();
        if ((grows && height < h) || (stretcheable->CanShrink() && height > h)) {
            if (std::fabs(h - height) > 0.0001) {
                stretcheable->SetHeight(h);
                changed = true;
            }
        }
    }
    if (changed) {
        tree.apply();
    }
    // Taken over all views, invisible ones included, starting from 0.
    double bottom = 0;
    for (const TrpView* view : views) {
        bottom = std::max(bottom, view->Top() + view->Height());
    }
    if (band->Stretched()) {
        band->SetHeight(bottom);
    }
    for (TrpView* view : views) {
        auto* stretcheable = dynamic_cast<TrpStretcheable*>(view);
        if (stretcheable != nullptr && stretcheable->StretchMode() == TrpStretchMode::smMaxHeight) {
            view->SetHeight(band->Height() - view->Top());
        }
    }
}

void TrpEngine::unStretch(TrpBand* band) {
    for (TrpView* view : viewsOf(*band)) {
        view->afterPrint();
    }
    band->afterPrint();
}

// On the last page the summary is shown once; m_calledFromEndPage blocks a nested call reached
// through a page break inside showBand. The footer is then placed at the page bottom. It is
// skipped on the first page without PrintOnFirstPage, or on the last page without PrintOnLastPage.
// PrintOnSinglePage overrides both when the page is first and last at once.
void TrpEngine::endPage() {
    TrpPreviewPages& pages = m_report.previewPages();
    if (m_lastPage && !m_calledFromEndPage) {
        m_calledFromEndPage = true;
        try {
            if (TrpReportSummary* summary = m_bands.summary) {
                showBand(summary);
                if (endless()) {
                    pages.updatePageDimensions(
                        *m_page,
                        getPageHeight() + (m_page->TopMargin() + m_page->BottomMargin()) * TrpPixelsPerMm,
                        m_page->LeftMargin() * TrpPixelsPerMm + PageWidth +
                            m_page->RightMargin() * TrpPixelsPerMm);
                }
            }
        } catch (...) {
            m_calledFromEndPage = false;
            throw;
        }
        m_calledFromEndPage = false;
    }
    if (TrpPageFooter* footer = m_bands.footer) {
        // Placed at the bottom of the page height; on an endless page that is right below the
        // content.
        CurY = getPageHeight() - footer->Height();
        // Kept so that freeSpace() uses it in place of footerHeight() while it is positive.
        m_previousFooterHeight = m_lastPage && footer->PrintOnLastPage() ? footer->Height() : 0;
        stretch(footer);
        try {
            if (footer->Visible()) {
                footer->SetLeft(0);
                footer->SetTop(CurY);
                bool skip = (m_firstPage && !footer->PrintOnFirstPage()) ||
                            (m_lastPage && !footer->PrintOnLastPage());
                if (footer->PrintOnSinglePage() && m_firstPage && m_lastPage) {
                    skip = false;
                }
                if (!skip && !pages.bandExists(*footer)) {
                    pages.addObject(*footer);
                    CurY += footer->Height();
                }
            }
        } catch (...) {
            unStretch(footer);
            throw;
        }
        unStretch(footer);
    }
    m_firstPage = false;
}

// Closes the current page as a non-last page, so its footer prints and no summary does. It then
// restores m_lastPage, opens a new preview page and repeats the header. An endless page first gets
// its size from CurY.
void TrpEngine::newPage() {
    const bool lastPage = m_lastPage;
    if (endless()) {
        m_report.previewPages().updatePageDimensions(
            *m_page, (CurY / TrpPixelsPerMm + m_page->TopMargin() + m_page->BottomMargin()) * TrpPixelsPerMm,
            (PageWidth / TrpPixelsPerMm + m_page->LeftMargin() + m_page->RightMargin()) * TrpPixelsPerMm);
    }
    // The page being left gets its footer at the bottom and no summary.
    m_lastPage = false;
    endPage();
    m_lastPage = lastPage;
    m_report.previewPages().addPage(*m_page);
    CurY = 0;
    m_bodyBandsOnPage = 0;
    showHeaders();
}

double TrpEngine::footerHeight() const {
    // As designed, also for a footer that does not print: the page keeps its room.
    const TrpPageFooter* footer = m_bands.footer;
    return footer != nullptr ? footer->Height() : 0;
}

double TrpEngine::headerHeight() const {
    const TrpPageHeader* header = m_bands.header;
    return header != nullptr && header->Visible() ? header->Height() : 0;
}

double TrpEngine::getPageHeight() const {
    return endless() ? footerHeight() + CurY : PageHeight;
}

// Space left above the footer: with PageHeight 1000, a footer of 80 and CurY 900, 20 remain. A
// band of height 30 then breaks the page if the page already holds a body band.
double TrpEngine::freeSpace() const {
    if (endless()) {
        return EndlessFreeSpace;
    }
    if (m_previousFooterHeight > 0) {
        return PageHeight - m_previousFooterHeight - CurY;
    }
    return PageHeight - footerHeight() - CurY;
}
