/*
 * Adapts a report's prepared preview pages to the page source interface by forwarding each call,
 * turning the offset pair into a point and the printer flag into a draw target.
 */
#include "TrpPreviewPagesSource.h"

#include "layout/TrpPreviewPages.h"

int TrpPreviewPagesSource::pageCount() const {
    return pages_.count();
}

TrpPageSettings TrpPreviewPagesSource::pageFormat(int index) const {
    return pages_.getPageSettings(index);
}

void TrpPreviewPagesSource::drawPage(int index, QPainter& painter, double scaleX, double scaleY,
                                     double offsetX, double offsetY, bool forPrinter) const {
    pages_.drawPage(index, painter, scaleX, scaleY, QPointF(offsetX, offsetY),
                    forPrinter ? TrpDrawTarget::Printer : TrpDrawTarget::Preview);
}
