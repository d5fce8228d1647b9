#include "EscPosEncoder.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

constexpr char Esc = 0x1B;
constexpr char Gs = 0x1D;

void appendLittleEndian16(QByteArray& out, int value) {
    out.append(static_cast<char>(value & 0xFF));
    out.append(static_cast<char>((value >> 8) & 0xFF));
}

void appendBytes(QByteArray& out, std::initializer_list<int> bytes) {
    for (const int b : bytes) {
        out.append(static_cast<char>(b));
    }
}

// Copies a page row onto a head row `offset` dots from its left edge; dots beyond the head are dropped.
// The head row starts out uninitialised.
void placeRow(const uchar* source, int sourceBytes, uchar* head, int headBytes, int offset) {
    if (offset % 8 == 0) {
        const int at = offset / 8;
        const int copied = std::min(sourceBytes, headBytes - at);
        std::memset(head, 0, size_t(at));
        std::memcpy(head + at, source, size_t(copied));
        std::memset(head + at + copied, 0, size_t(headBytes - at - copied));
        return;
    }
    std::memset(head, 0, size_t(headBytes));
    const int shift = offset % 8;
    for (int i = 0; i < sourceBytes; ++i) {
        const uchar bits = source[i];
        if (bits == 0) {
            continue;
        }
        const int at = offset / 8 + i;
        if (at >= headBytes) {
            break;
        }
        head[at] |= static_cast<uchar>(bits >> shift);
        if (at + 1 < headBytes) {
            head[at + 1] |= static_cast<uchar>(bits << (8 - shift));
        }
    }
}

// Every byte zero: the first is, and each equals the next (memcmp compares many bytes at a time).
bool isBlank(const uchar* row, int bytes) {
    return bytes == 0 || (row[0] == 0 && std::memcmp(row, row + 1, size_t(bytes - 1)) == 0);
}

// The kitchen's call, before the ticket prints.
void appendCall(QByteArray& out, const EscPosSettings& settings) {
    if (settings.beeps == 0) {
        return;
    }
    switch (settings.beeper) {
    case EscPosSettings::Beeper::Function48:
        // Sound pattern 1, `beeps` times, one every 500 ms.
        appendBytes(out, {Esc, '(', 'A', 4, 0, 48, 1, settings.beeps, 5});
        break;
    case EscPosSettings::Beeper::EscB:
        // `beeps` beeps of 4 x 50 ms.
        appendBytes(out, {Esc, 'B', settings.beeps, 4});
        break;
    case EscPosSettings::Beeper::DrawerBell:
        // One pulse on drawer pin 2 a beep: 200 ms on, 200 ms off (units of 2 ms), long enough for a bell's
        // striker and short of what a drawer's solenoid minds.
        for (int i = 0; i < settings.beeps; ++i) {
            appendBytes(out, {Esc, 'p', 0, 100, 100});
        }
        break;
    }
}

void appendCut(QByteArray& out, EscPosSettings::Cut cut) {
    switch (cut) {
    case EscPosSettings::Cut::Partial:
        appendBytes(out, {Gs, 'V', 66, 0});
        break;
    case EscPosSettings::Cut::Full:
        appendBytes(out, {Gs, 'V', 65, 0});
        break;
    case EscPosSettings::Cut::PartialHere:
        appendBytes(out, {Gs, 'V', 1});
        break;
    case EscPosSettings::Cut::FullHere:
        appendBytes(out, {Gs, 'V', 0});
        break;
    case EscPosSettings::Cut::None:
        break;
    }
}

} // namespace

EscPosEncoder::EscPosEncoder(const EscPosSettings& settings)
    : settings_(settings), headBytes_((settings.dots + 7) / 8),
      margin_(settings.trim ? settings.rows(*settings.trim) : -1),
      impact_(settings.head == EscPosSettings::Head::Impact) {
    out_.append(Esc);
    out_.append('@');
    if (impact_) {
        settings_.band = EscPosSettings::ImpactBand;
        // One direction of the head: passes printed left to right only line up with each other.
        appendBytes(out_, {Esc, 'U', 1});
        // A line feed advances exactly one pass: 8 rows at the head's pitch, in its motion units.
        const int units =
            static_cast<int>(std::lround(double(EscPosSettings::ImpactBand) *
                                         EscPosSettings::ImpactMotionUnitsPerInch / settings_.verticalDpi()));
        appendBytes(out_, {Esc, '3', std::clamp(units, 1, 255)});
        passRows_.reserve(qsizetype(headBytes_) * EscPosSettings::ImpactBand);
    }
    appendCall(out_, settings_);
}

void EscPosEncoder::beginPage(int width, int height) {
    pageBytes_ = (width + 7) / 8;
    offset_ = std::max(0, (settings_.dots - width) / 2);
    pendingBlank_ = 0;
    printed_ = false;
    // The whole page at once, so that its rows are written without the document growing under them.
    const int rows = height + settings_.rows(settings_.feed);
    out_.reserve(out_.size() + qsizetype(headBytes_) * rows + 8 * (rows / settings_.band + 1) + 8);
}

void EscPosEncoder::addRow(const uchar* dots, const uchar* red) {
    if (margin_ >= 0) {
        if (isBlank(dots, pageBytes_) && (red == nullptr || isBlank(red, pageBytes_))) {
            ++pendingBlank_;
            return;
        }
        // Above the first printed row, only the margin of the blank rows is kept; between printed rows,
        // every one.
        appendBlankRows(printed_ ? pendingBlank_ : std::min(pendingBlank_, margin_));
        pendingBlank_ = 0;
        printed_ = true;
    }
    appendRow(dots, red);
}

void EscPosEncoder::endPage() {
    if (margin_ >= 0) {
        appendBlankRows(std::min(pendingBlank_, margin_));
        pendingBlank_ = 0;
    }
    appendBlankRows(settings_.rows(settings_.feed));
    closeBand();
    appendCut(out_, settings_.cut);
}

void EscPosEncoder::appendRow(const uchar* dots, const uchar* red) {
    if (impact_) {
        appendHeadRow(passRows_, dots);
        if (settings_.red) {
            appendHeadRow(passRed_, red);
        }
        if (++bandRows_ == EscPosSettings::ImpactBand) {
            appendPass();
        }
        return;
    }
    if (band_ < 0 || bandRows_ == settings_.band) {
        closeBand();
        band_ = out_.size();
        bandRows_ = 0;
        appendBytes(out_, {Gs, 'v', '0', 0});
        appendLittleEndian16(out_, headBytes_);
        appendLittleEndian16(out_, 0); // the rows, once the band is complete
    }
    appendHeadRow(out_, dots);
    ++bandRows_;
}

void EscPosEncoder::appendHeadRow(QByteArray& to, const uchar* dots) const {
    const qsizetype at = to.size();
    to.resize(at + headBytes_);
    auto* head = reinterpret_cast<uchar*>(to.data() + at);
    if (dots == nullptr) {
        std::memset(head, 0, size_t(headBytes_));
    } else {
        placeRow(dots, pageBytes_, head, headBytes_, offset_);
    }
}

void EscPosEncoder::appendBlankRows(int count) {
    for (int i = 0; i < count; ++i) {
        appendRow(nullptr);
    }
}

void EscPosEncoder::appendPass() {
    const int count = bandRows_;
    // A pass's dots as the head's column image: a byte per column, its top dot in the high bit.
    const auto appendImage = [this, count](const QByteArray& passRows) {
        const auto* rows = reinterpret_cast<const uchar*>(passRows.constData());
        appendBytes(out_, {Esc, '*', 0});
        appendLittleEndian16(out_, settings_.dots);
        const qsizetype at = out_.size();
        out_.resize(at + settings_.dots);
        auto* columns = reinterpret_cast<uchar*>(out_.data() + at);
        for (int x = 0; x < settings_.dots; ++x) {
            const int byte = x / 8;
            const uchar bit = static_cast<uchar>(0x80 >> (x % 8));
            uchar column = 0;
            for (int r = 0; r < count; ++r) {
                if ((rows[r * headBytes_ + byte] & bit) != 0) {
                    column |= static_cast<uchar>(0x80 >> r);
                }
            }
            columns[x] = column;
        }
    };
    const auto inked = [this, count](const QByteArray& passRows) {
        return passRows.size() == qsizetype(headBytes_) * count &&
               !isBlank(reinterpret_cast<const uchar*>(passRows.constData()), headBytes_ * count);
    };
    if (settings_.red && inked(passRed_)) {
        // The red dots first, printed where the paper stands; then the black ones over the same rows.
        appendBytes(out_, {Esc, 'r', 1});
        appendImage(passRed_);
        appendBytes(out_, {'\r', Esc, 'r', 0});
    }
    if (inked(passRows_)) {
        appendImage(passRows_);
    }
    out_.append('\n'); // the pass printed (or, blank, only fed)
    passRows_.clear();
    passRed_.clear();
    bandRows_ = 0;
}

void EscPosEncoder::closeBand() {
    if (impact_) {
        if (bandRows_ > 0) {
            appendPass(); // the last pass's missing rows are blank
        }
        return;
    }
    if (band_ < 0) {
        return;
    }
    out_[band_ + 6] = static_cast<char>(bandRows_ & 0xFF);
    out_[band_ + 7] = static_cast<char>((bandRows_ >> 8) & 0xFF);
    band_ = -1;
    bandRows_ = 0;
}

QByteArray EscPosEncoder::encode(const QList<DotPage>& pages, const EscPosSettings& settings) {
    EscPosEncoder encoder(settings);
    for (const DotPage& page : pages) {
        encoder.beginPage(page.width(), page.height());
        for (int y = 0; y < page.height(); ++y) {
            encoder.addRow(page.row(y));
        }
        encoder.endPage();
    }
    return encoder.take();
}

QString EscPosEncoder::fitting(const QString& queue, double widthMm, int pageWidth,
                               const EscPosSettings& settings) {
    if (pageWidth < settings.dots) {
        return QStringLiteral("Printer %1: tickets %2 dots wide are centred on its head of %3 dots")
            .arg(queue)
            .arg(pageWidth)
            .arg(settings.dots);
    }
    if (pageWidth > settings.dots) {
        return QStringLiteral("Printer %1: tickets %2 mm wide are printed at %3 mm, the width of its head")
            .arg(queue)
            .arg(std::round(widthMm * 10) / 10)
            .arg(std::round(settings.dots * 25.4 / settings.dpi * 10) / 10);
    }
    return {};
}

namespace {

// Walks the document's commands; false at anything the encoder does not write (or wrote in earlier
// versions: ESC J) or that is cut short.
bool walk(const QByteArray& d, int* firstWidth) {
    if (!d.startsWith("\x1b@")) {
        return false;
    }
    qsizetype at = 2;
    const auto byte = [&d](qsizetype i) {
        return static_cast<uchar>(d[i]);
    };
    while (at < d.size()) {
        const qsizetype left = d.size() - at;
        const uchar first = byte(at);
        const char second = left >= 2 ? d[at + 1] : '\0';
        if (first == 0x1D && left >= 8 && second == 'v' && d[at + 2] == '0') {
            const qsizetype width = byte(at + 4) | (byte(at + 5) << 8);
            const qsizetype rows = byte(at + 6) | (byte(at + 7) << 8);
            if (width == 0 || rows == 0 || left - 8 < width * rows) {
                return false;
            }
            if (firstWidth != nullptr && *firstWidth == 0) {
                *firstWidth = static_cast<int>(width * 8);
            }
            at += 8 + width * rows;
        } else if (first == 0x1D && left >= 3 && second == 'V' && byte(at + 2) <= 1) {
            at += 3;
        } else if (first == 0x1D && left >= 4 && second == 'V' &&
                   (byte(at + 2) == 65 || byte(at + 2) == 66)) {
            at += 4;
        } else if (first == 0x1B && left >= 3 && second == 'J') {
            at += 3;
        } else if (first == 0x1B && left >= 9 && second == '(' && d[at + 2] == 'A' && byte(at + 3) == 4 &&
                   byte(at + 4) == 0) {
            at += 9;
        } else if (first == 0x1B && left >= 4 && second == 'B') {
            at += 4;
        } else if (first == 0x1B && left >= 5 && second == 'p') {
            at += 5;
        } else if (first == 0x1B && left >= 5 && second == '*' && byte(at + 2) <= 1) {
            // An impact head's pass: a byte per column.
            const qsizetype width = byte(at + 3) | (byte(at + 4) << 8);
            if (width == 0 || left - 5 < width) {
                return false;
            }
            if (firstWidth != nullptr && *firstWidth == 0) {
                *firstWidth = static_cast<int>(width);
            }
            at += 5 + width;
        } else if (first == 0x1B && left >= 3 && (second == 'U' || second == '3' || second == 'r')) {
            at += 3;
        } else if (first == '\n' || first == '\r') {
            at += 1;
        } else {
            return false;
        }
    }
    return true;
}

} // namespace

bool EscPosEncoder::isWholeDocument(const QByteArray& document) {
    return walk(document, nullptr);
}

int EscPosEncoder::headDots(const QByteArray& document) {
    int width = 0;
    walk(document, &width);
    return width;
}
