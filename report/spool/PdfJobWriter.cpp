/*
 * Builds one PDF from pages drawn by a single painter on a TicketPdfWriter, then writes it to the
 * path on close. Each beginPage sets the coming page's size, starting the painter on the first
 * page and a new page after that. close ends the painter, keeps the document for document(), and
 * writes only when a path was given and a page was begun.
 */
#include "PdfJobWriter.h"

#include "OutputFile.h"
#include "PrintSpooler.h"
#include "pdf/TicketPdfWriter.h"

#include <QPageLayout>
#include <QPageSize>

namespace {

QPageLayout layoutFor(const SpoolPageSettings& settings) {
    QPageSize size;
    if (settings.paperSize == SpoolPageSettings::CustomPaper) {
        // The record carries width and length swapped for landscape; the PDF page wants them upright.
        double width = settings.paperWidth / 10.0;
        double length = settings.paperLength / 10.0;
        if (settings.landscape) {
            std::swap(width, length);
        }
        size = QPageSize(QSizeF(width, length), QPageSize::Millimeter, QStringLiteral("Custom"),
                         QPageSize::ExactMatch);
    } else {
        // A standard paper's code is read by QPageSize as a Windows paper id.
        size = QPageSize(QPageSize::id(settings.paperSize));
    }
    // Zero margins, so the full rectangle is the whole sheet.
    return QPageLayout(size, settings.landscape ? QPageLayout::Landscape : QPageLayout::Portrait,
                       QMarginsF(0, 0, 0, 0));
}

} // namespace

PdfJobWriter::PdfJobWriter(const QString& path, const QString& title)
    : path_(path), writer_(std::make_unique<TicketPdfWriter>(title)) {}

PdfJobWriter::~PdfJobWriter() {
    if (painter_.isActive()) {
        painter_.end();
    }
}

void PdfJobWriter::beginPage(const SpoolPageSettings& settings) {
    // Set before the painter begins or the next page opens, so that page takes this size.
    writer_->setPageSize(layoutFor(settings).fullRect(QPageLayout::Millimeter).size());
    if (pages_.isEmpty()) {
        if (!painter_.begin(writer_.get())) {
            throw SpoolError(QStringLiteral("The document could not be started"));
        }
    } else {
        writer_->newPage();
    }
    pages_.append(settings);
}

bool PdfJobWriter::close() {
    if (painter_.isActive() && !painter_.end()) {
        return false;
    }
    document_ = writer_->document();
    // With no page begun, close still succeeds and writes no file.
    if (path_.isEmpty() || pages_.isEmpty()) {
        return true;
    }
    // Written in one go, so that a file that cannot take it all is noticed.
    return OutputFile::writeAll(path_, document_);
}
