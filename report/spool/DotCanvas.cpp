#include "DotCanvas.h"

#include <QMutex>
#include <QPageSize>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>

namespace {

// The pixels of one canvas, kept from ticket to ticket. A long ticket's page is megabytes; the C library
// maps a block that large afresh for every allocation and the kernel clears every page of it again, which
// cost far more than the drawing. A canvas that read its page back leaves them white again row by row
// while each row is still in the cache, so the next one need not clear them. One canvas at a time uses
// them; another meanwhile gets its own.
class KeptPixels {
public:
    static KeptPixels& instance() {
        static KeptPixels pixels;
        return pixels;
    }

    // `bytes` of pixels, or nullptr when they are in use; `white` tells whether they are white already.
    uchar* take(size_t bytes, bool* white) {
        const QMutexLocker lock(&mutex_);
        if (inUse_) {
            return nullptr;
        }
        if (bytes > capacity_) {
            data_.reset();
            data_ = std::make_unique_for_overwrite<uchar[]>(bytes);
            capacity_ = bytes;
            white_ = false;
        }
        inUse_ = true;
        *white = white_;
        return data_.get();
    }
    // Gives the pixels back; `white` when every byte of them is white again.
    void release(bool white) {
        const QMutexLocker lock(&mutex_);
        inUse_ = false;
        white_ = white;
    }

private:
    QMutex mutex_;
    std::unique_ptr<uchar[]> data_;
    size_t capacity_ = 0;
    bool inUse_ = false;
    bool white_ = false;
};

} // namespace

namespace {

// The paper's width and length in tenths of a millimetre, as it is drawn: upright.
QSize paperTenths(const SpoolPageSettings& paper) {
    // The record carries width and length swapped for landscape: the sheet as it is drawn is upright.
    int width = paper.paperWidth;
    int length = paper.paperLength;
    if (paper.paperSize != SpoolPageSettings::CustomPaper) {
        const QSizeF mm = QPageSize(QPageSize::id(paper.paperSize)).size(QPageSize::Millimeter);
        width = static_cast<int>(std::lround(mm.width() * 10));
        length = static_cast<int>(std::lround(mm.height() * 10));
    } else if (paper.landscape) {
        std::swap(width, length);
    }
    return {width, length};
}

int wholeDots(double dots) {
    return std::max(1, static_cast<int>(std::ceil(dots - 1e-6)));
}

} // namespace

QSizeF DotCanvas::paperMillimetres(const SpoolPageSettings& paper) {
    const QSize tenths = paperTenths(paper);
    return {tenths.width() / 10.0, tenths.height() / 10.0};
}

QSize DotCanvas::paperDots(const SpoolPageSettings& paper, int dpi, int dpiDown) {
    const QSize tenths = paperTenths(paper);
    return {wholeDots(tenths.width() / 254.0 * dpi),
            wholeDots(tenths.height() / 254.0 * (dpiDown > 0 ? dpiDown : dpi))};
}

double DotCanvas::scaleToFit(const SpoolPageSettings& paper, int dpi, int widest) {
    if (widest <= 0 || paperDots(paper, dpi).width() <= widest) {
        return 1;
    }
    // The paper's own width, not its dots rounded up, comes to the head's: its right edge on the last dot.
    return widest / (paperTenths(paper).width() / 254.0 * dpi);
}

QSize DotCanvas::canvasDots(const SpoolPageSettings& paper, int dpi, int widest, int dpiDown) {
    const double scale = scaleToFit(paper, dpi, widest);
    if (scale == 1) {
        return paperDots(paper, dpi, dpiDown);
    }
    return {widest, wholeDots(paperTenths(paper).height() / 254.0 * (dpiDown > 0 ? dpiDown : dpi) * scale)};
}

DotCanvas::DotCanvas(const SpoolPageSettings& paper, int dpi, int widest, int dpiDown, bool twoColours)
    : twoColours_(twoColours) {
    const QSize size = canvasDots(paper, dpi, widest, dpiDown);
    // Rows of whole 32-bit words, as Qt lays out its own images.
    const qsizetype bytesPerLine = (qsizetype(size.width()) + 3) / 4 * 4;
    bool white = false;
    if (twoColours_) {
        image_ = QImage(size, QImage::Format_RGB32);
    } else if (uchar* pixels =
                   KeptPixels::instance().take(size_t(bytesPerLine) * size_t(size.height()), &white)) {
        image_ = QImage(pixels, size.width(), size.height(), bytesPerLine, QImage::Format_Grayscale8);
        sharedPixels_ = true;
    } else {
        image_ = QImage(size, QImage::Format_Grayscale8);
    }
    if (twoColours_) {
        image_.fill(Qt::white);
    } else if (!white) {
        image_.fill(0xFF);
    }
    image_.setDotsPerMeterX(static_cast<int>(std::lround(dpi / 0.0254)));
    image_.setDotsPerMeterY(static_cast<int>(std::lround((dpiDown > 0 ? dpiDown : dpi) / 0.0254)));
    painter_.begin(&image_);
    painter_.setRenderHint(QPainter::Antialiasing, false);
    painter_.setRenderHint(QPainter::TextAntialiasing, false);
    if (const double scale = scaleToFit(paper, dpi, widest); scale != 1) {
        painter_.scale(scale, scale);
    }
}

DotCanvas::~DotCanvas() {
    if (painter_.isActive()) {
        painter_.end();
    }
    image_ = QImage();
    if (sharedPixels_) {
        KeptPixels::instance().release(whiteAgain_);
    }
}

DotPage DotCanvas::finish() {
    DotPage page = DotPage::forWholeRows(image_.width(), image_.height());
    int y = 0;
    finishRows(
        [&page, &y](const uchar* dots) { std::memcpy(page.row(y++), dots, size_t(page.bytesPerRow())); });
    return page;
}

void DotCanvas::finishRows(const std::function<void(const uchar* black, const uchar* red)>& rows) {
    if (!twoColours_) {
        const QByteArray none((image_.width() + 7) / 8, '\0');
        finishRows([&rows, &none](const uchar* dots) {
            rows(dots, reinterpret_cast<const uchar*>(none.constData()));
        });
        return;
    }
    if (painter_.isActive()) {
        painter_.end();
    }
    const qsizetype packedBytes = (image_.width() + 7) / 8;
    QByteArray black(packedBytes, '\0');
    QByteArray red(packedBytes, '\0');
    for (int y = 0; y < image_.height(); ++y) {
        black.fill('\0');
        red.fill('\0');
        const auto* pixels = reinterpret_cast<const QRgb*>(image_.constScanLine(y));
        for (int x = 0; x < image_.width(); ++x) {
            const QRgb p = pixels[x];
            if (qGray(p) >= 128) {
                continue; // prints nothing, as a grey page's light pixel
            }
            const bool isRed = qRed(p) >= 96 && qRed(p) > 2 * std::max(qGreen(p), qBlue(p));
            QByteArray& to = isRed ? red : black;
            to[x / 8] = static_cast<char>(uchar(to[x / 8]) | (0x80 >> (x % 8)));
        }
        rows(reinterpret_cast<const uchar*>(black.constData()),
             reinterpret_cast<const uchar*>(red.constData()));
    }
    image_.fill(Qt::white);
}

void DotCanvas::finishRows(const std::function<void(const uchar*)>& row) {
    if (twoColours_) {
        // Both colours as one.
        const qsizetype packedBytes = (image_.width() + 7) / 8;
        QByteArray both(packedBytes, '\0');
        finishRows([&](const uchar* black, const uchar* red) {
            for (qsizetype i = 0; i < packedBytes; ++i) {
                both[i] = static_cast<char>(black[i] | red[i]);
            }
            row(reinterpret_cast<const uchar*>(both.constData()));
        });
        return;
    }
    if (painter_.isActive()) {
        painter_.end();
    }
    const qsizetype packedBytes = (image_.width() + 7) / 8;
    QByteArray packed(packedBytes, Qt::Uninitialized);
    auto* dots = reinterpret_cast<uchar*>(packed.data());
    // About half the rows of a kitchen ticket are the white between and around its lines. A row white to
    // the end of its line (the bytes past the last dot too, which the next canvas on these pixels may
    // draw on) is told at memcmp's pace and gives no dots, without being packed or cleared again.
    const QByteArray none(packedBytes, '\0');
    const auto* noDots = reinterpret_cast<const uchar*>(none.constData());
    const auto line = size_t(image_.bytesPerLine());
    uchar* pixels = image_.bits();
    for (int y = 0; y < image_.height(); ++y) {
        uchar* grey = pixels + size_t(y) * line;
        if (grey[0] == 0xFF && std::memcmp(grey, grey + 1, line - 1) == 0) {
            row(noDots);
            continue;
        }
        DotPage::packGreyRow(grey, image_.width(), dots);
        // White again while the row is in the cache: the next canvas on these pixels need not clear them.
        std::memset(grey, 0xFF, line);
        row(dots);
    }
    whiteAgain_ = true;
}
