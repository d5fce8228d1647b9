/*
 * Takes the snapshots that prepared pages keep: a page's paper settings, and a band's rectangle
 * with its visible views. Each view is copied with the properties of its drawable kind.
 * TrpPreparedBand::copy calls TrpPreparedView::copy for each visible view child and keeps only
 * those it accepts, in template order.
 */
#include "TrpPreparedPage.h"

#include "model/TrpBand.h"
#include "model/TrpCustomLineView.h"
#include "model/TrpCustomMemoView.h"
#include "model/TrpPictureView.h"
#include "model/TrpReportPage.h"

// Copies each paper field one for one; TrpPreviewPages::updatePageDimensions may later overwrite
// the paper code and size in the stored copy.
TrpPageSettings TrpPageSettings::of(const TrpReportPage& page) {
    TrpPageSettings s;
    s.PaperSize = page.PaperSize();
    s.PaperWidth = page.PaperWidth();
    s.PaperHeight = page.PaperHeight();
    s.Orientation = page.Orientation();
    s.LeftMargin = page.LeftMargin();
    s.RightMargin = page.RightMargin();
    s.TopMargin = page.TopMargin();
    s.BottomMargin = page.BottomMargin();
    s.Bin = page.Bin();
    s.BinOtherPages = page.BinOtherPages();
    s.Duplex = page.Duplex();
    s.Frame = page.Frame();
    return s;
}

// Name, bounds, visibility and frame are written before the kind is known, so out is partly filled
// even when false is returned. Kinds are tried in the order memo, line, picture, and the first
// cast that succeeds decides.
bool TrpPreparedView::copy(const TrpView& view, TrpPreparedView* out) {
    out->name = view.Name();
    out->bounds = QRectF(view.Left(), view.Top(), view.Width(), view.Height());
    out->visibility = view.Visibility();
    out->frame = view.Frame();
    if (const auto* memo = dynamic_cast<const TrpCustomMemoView*>(&view)) {
        out->kind = Kind::Memo;
        out->text = memo->Memo();
        out->font = memo->Font();
        out->hAlign = memo->HAlign();
        out->wordWrap = memo->WordWrap();
        out->gapX = memo->GapX();
        out->gapY = memo->GapY();
        out->lineSpacing = memo->LineSpacing();
        out->charSpacing = memo->CharSpacing();
        out->paragraphGap = memo->ParagraphGap();
        out->clipped = memo->Clipped();
        out->fill = memo->Fill();
        return true;
    }
    if (dynamic_cast<const TrpCustomLineView*>(&view) != nullptr) {
        out->kind = Kind::Line;
        return true;
    }
    if (const auto* picture = dynamic_cast<const TrpPictureView*>(&view)) {
        out->kind = Kind::Picture;
        // The picture's image is stored in the prepared view itself, so drawing needs no picture
        // object.
        out->image = picture->Picture().image();
        out->keepAspectRatio = picture->KeepAspectRatio();
        out->stretched = picture->Stretched();
        out->center = picture->Center();
        return true;
    }
    return false;
}

TrpPreparedBand TrpPreparedBand::copy(const TrpBand& band) {
    TrpPreparedBand out;
    out.name = band.Name();
    out.className = QString::fromLatin1(band.className());
    // The bounds are the band's geometry at the moment of the copy, so the band has to be placed
    // and stretched before it is copied.
    out.bounds = QRectF(band.Left(), band.Top(), band.Width(), band.Height());
    // Room is reserved for every child, although non-views, hidden views and views of undrawn
    // classes are dropped.
    out.views.reserve(band.objects().size());
    for (const auto& child : band.objects()) {
        const auto* view = dynamic_cast<const TrpView*>(child.get());
        // Only what is visible at placement time is kept.
        if (view == nullptr || !view->Visible()) {
            continue;
        }
        TrpPreparedView copy;
        if (TrpPreparedView::copy(*view, &copy)) {
            out.views.push_back(std::move(copy));
        }
    }
    return out;
}
