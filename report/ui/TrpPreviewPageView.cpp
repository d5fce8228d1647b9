/*
 * Draws one page of the page source on a white sheet with a shadow, inside a dark margin Desk
 * pixels wide on every side. setPage and setZoom store their value and call refresh, which fixes
 * the widget's size to the scaled paper plus margins and schedules a repaint; a scroll area around
 * it scrolls by that size.
 */
#include "TrpPreviewPageView.h"

#include "core/TrpTypes.h"
#include "output/TrpPageSource.h"

#include <QPaintEvent>
#include <QPainter>
#include <cmath>

TrpPreviewPageView::TrpPreviewPageView(const TrpPageSource& pages, QWidget* parent)
    : QWidget(parent), pages_(pages) {
    setObjectName(QStringLiteral("PageView"));
    setAutoFillBackground(false);
    refresh();
}

void TrpPreviewPageView::setPage(int index) {
    page_ = index;
    refresh();
}

void TrpPreviewPageView::setZoom(double zoom) {
    zoom_ = zoom;
    refresh();
}

QSizeF TrpPreviewPageView::paperSize() const {
    // Any index outside the page count, including every index when there are no pages, gives an
    // empty size; the widget then shrinks to its margins and paintEvent draws only the dark
    // background.
    if (page_ < 0 || page_ >= pages_.pageCount()) {
        return {};
    }
    const TrpPageSettings format = pages_.pageFormat(page_);
    return {format.PaperWidth * TrpPixelsPerMm, format.PaperHeight * TrpPixelsPerMm};
}

void TrpPreviewPageView::refresh() {
    const QSizeF paper = paperSize() * zoom_;
    // Rounding up keeps the last fractional pixel of the sheet inside the widget.
    setFixedSize(static_cast<int>(std::ceil(paper.width())) + 2 * Desk,
                 static_cast<int>(std::ceil(paper.height())) + 2 * Desk);
    update();
}

void TrpPreviewPageView::paintEvent(QPaintEvent* event) {
    QPainter painter(this);
    painter.fillRect(event->rect(), palette().color(QPalette::Dark));
    const QSizeF paper = paperSize() * zoom_;
    if (paper.isEmpty()) {
        return;
    }
    const QRectF sheet(Desk, Desk, paper.width(), paper.height());
    // Drawn before the sheet and 3 pixels down and right, so only its right and bottom edges show.
    painter.fillRect(sheet.translated(3, 3), QColor(0x40, 0x40, 0x40));
    painter.fillRect(sheet, Qt::white);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.setClipRect(sheet);
    // The same zoom is used on both axes, with the sheet's corner as origin; the clip keeps page
    // content off the margins.
    pages_.drawPage(page_, painter, zoom_, zoom_, sheet.left(), sheet.top(), false);
}
