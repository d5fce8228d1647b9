/*
 * Draws each page of a ticket on a DotCanvas and reads it back row by row into one EscPosEncoder,
 * so that the document grows page by page. Calls go beginPage, painter, endPage for each page;
 * finish or finishUnsent then ends any open page and either submits the document or only keeps it.
 * A notice about how the ticket fits the head is judged from the first page's paper alone.
 */
#include "EscPosJob.h"

#include "EscPosEncoder.h"

EscPosJob::EscPosJob(QString printer, EscPosSettings settings, Submit submit, FirstNotice firstNotice)
    : printer_(std::move(printer)), settings_(settings), submit_(std::move(submit)),
      firstNotice_(std::move(firstNotice)), encoder_(settings_) {}

void EscPosJob::beginPage(const SpoolPageSettings& settings) {
    // A ticket wider than the head is drawn at the head's width rather than losing its right-hand columns.
    canvas_ = std::make_unique<DotCanvas>(settings, settings_.dpi, settings_.dots, settings_.verticalDpi(),
                                          settings_.red);
    if (pages_ == 0) {
        // Only the first page's paper is kept, for noteFitting.
        firstPaper_ = settings;
    }
}

QPainter& EscPosJob::painter() {
    if (!canvas_) {
        throw SpoolError(
            QStringLiteral("Printer \"%1\": a page was drawn before it was begun").arg(printer_));
    }
    return canvas_->painter();
}

void EscPosJob::endPage() {
    if (!canvas_) {
        // Returning here lets complete() call endPage even after the caller has already ended the
        // last page, without encoding it twice.
        return;
    }
    ++pages_;
    encoder_.beginPage(canvas_->width(), canvas_->height());
    canvas_->finishRows([this](const uchar* dots, const uchar* red) { encoder_.addRow(dots, red); });
    encoder_.endPage();
    canvas_.reset();
}

QByteArray EscPosJob::complete() {
    endPage();
    // With no pages the document is empty, so finish submits nothing.
    return pages_ == 0 ? QByteArray() : encoder_.take();
}

void EscPosJob::noteFitting() {
    const QString fitting =
        EscPosEncoder::fitting(printer_, DotCanvas::paperMillimetres(firstPaper_).width(),
                               DotCanvas::paperDots(firstPaper_, settings_.dpi).width(), settings_);
    if (!fitting.isEmpty() && firstNotice_ && firstNotice_(fitting)) {
        notice_ = fitting;
    }
}

void EscPosJob::finish() {
    QByteArray document = complete();
    if (document.isEmpty()) {
        return;
    }
    // If submit raises SpoolError, document_ stays empty and no notice is made.
    receipt_ = submit_(document);
    document_ = std::move(document);
    noteFitting();
}

void EscPosJob::finishUnsent() {
    document_ = complete();
    if (!document_.isEmpty()) {
        noteFitting();
    }
}

void EscPosJob::abort() {
    canvas_.reset();
    // A fresh encoder writes ESC @ and the call again, so a job restarted after abort gets a whole
    // document.
    encoder_ = EscPosEncoder(settings_);
    pages_ = 0;
}
