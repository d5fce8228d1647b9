/*
 * Reads back two kinds of receipt printer document byte by byte and reports the first byte it
 * cannot place in the error string. decodeEscPos walks a thermal document: it takes GS v 0 raster
 * images as bands stacked into one DotPage, and names each other command it knows through
 * commandAt, which also tracks the vertical unit GS P sets. decodeImpact walks a 9-pin document:
 * ESC * column images wait in a buffer until CR or LF prints them at the paper position LF feeds
 * build up, in black or red. placedOnHead, inkRuns and printedRows reshape or measure a DotPage,
 * and scaledLayoutDifference compares a head's print with a scaled reference using inkedColumns,
 * anyWithin and inkRuns.
 */
#include "EscPosDecoder.h"

#include <algorithm>
#include <cmath>

namespace {

// What one command does, from its definition, and its length in bytes; 0 for a command not known.
struct Command {
    // Bytes the command takes; 0 when the bytes at the position form no known command, which
    // decodeEscPos reports as an unknown byte.
    qsizetype length = 0;
    QString does;
    // Set when the command feeds a non-zero length before any GS P has set the vertical unit;
    // decodeEscPos adds these up.
    bool printerUnitFeed = false;
};

// `verticalUnit` is state shared across the calls of one decode: GS P writes it, ESC J and GS V
// 65/66 read it. Each branch checks `left` before it reads a byte, so a command cut short by the
// end of the document is returned with length 0.
Command commandAt(const QByteArray& d, qsizetype i, int* verticalUnit) {
    const auto at = [&d](qsizetype k) {
        return static_cast<uchar>(d[k]);
    };
    const qsizetype left = d.size() - i;
    // No known command is shorter than 2 bytes.
    if (left < 2) {
        return {};
    }
    const uchar first = at(i);
    const char second = d[i + 1];
    // Feed n motion units: 1/y inch once GS P has set y, the printer's own unit before.
    const auto feedUnits = [&verticalUnit](int n) {
        return *verticalUnit > 0 ? QStringLiteral("%1/%2 inch").arg(n).arg(*verticalUnit)
                                 : QStringLiteral("%1 printer units").arg(n);
    };
    // For example 1B 4A 78 before any GS P gives "feed 120 printer units" with printerUnitFeed
    // set; after GS P with y 203 it gives "feed 120/203 inch" and the flag clear.
    if (first == 0x1B && second == 'J' && left >= 3) {
        return {3, QStringLiteral("feed %1").arg(feedUnits(at(i + 2))), *verticalUnit == 0 && at(i + 2) > 0};
    }
    if (first == 0x1D && second == 'P' && left >= 4) {
        // GS P x y: motion units 1/x and 1/y inch; 0 restores the printer's default.
        *verticalUnit = at(i + 3);
        return {4, QStringLiteral("motion units 1/%1, 1/%2 inch").arg(at(i + 2)).arg(at(i + 3))};
    }
    if (first == 0x1D && second == 'V' && left >= 3) {
        const uchar m = at(i + 2);
        // Function A: cut where the paper stands.
        if (m == 0 || m == 48) {
            return {3, QStringLiteral("full cut here")};
        }
        if (m == 1 || m == 49) {
            return {3, QStringLiteral("partial cut here")};
        }
        // Function B: feed to the cutting position plus n motion units, then cut.
        if ((m == 65 || m == 66) && left >= 4) {
            const int n = at(i + 3);
            const QString cut = m == 65 ? QStringLiteral("full") : QStringLiteral("partial");
            return {4,
                    n == 0 ? QStringLiteral("feed to the cutter, %1 cut").arg(cut)
                           : QStringLiteral("feed to the cutter and %1, %2 cut").arg(feedUnits(n), cut),
                    *verticalUnit == 0 && n > 0};
        }
        // Any other m, or function B without its n byte, counts as unknown.
        return {};
    }
    if (first == 0x1B && second == '(' && left >= 5 && d[i + 2] == 'A') {
        // ESC ( A pL pH fn ...: function fn with pL + 256 pH parameter bytes; 48 beeps the buzzer: sound n, c
        // beeps, a beep every t x 100 ms.
        const qsizetype parameters = at(i + 3) | (at(i + 4) << 8);
        // Only the 4-parameter form with fn 48 is known: 1B 28 41 04 00 30 01 03 05 reads as sound
        // 1, 3 beeps, one every 500 ms.
        if (left < 5 + parameters || parameters != 4 || at(i + 5) != 48) {
            return {};
        }
        return {5 + parameters, QStringLiteral("buzzer sound %1: %2 beeps, one every %3 ms")
                                    .arg(at(i + 6))
                                    .arg(at(i + 7))
                                    .arg(at(i + 8) * 100)};
    }
    // For example 1B 42 02 04 reads as 2 beeps of 200 ms.
    if (first == 0x1B && second == 'B' && left >= 4) {
        // ESC B n t: n beeps of t x 50 ms.
        return {4, QStringLiteral("buzzer: %1 beeps of %2 ms").arg(at(i + 2)).arg(at(i + 3) * 50)};
    }
    if (first == 0x1B && second == 'p' && left >= 5) {
        // ESC p m t1 t2: a pulse on drawer pin 2 (m 0 or 48) or 5 (m 1 or 49), t1 x 2 ms on, t2 x 2 ms off.
        const uchar m = at(i + 2);
        if (m != 0 && m != 1 && m != 48 && m != 49) {
            return {};
        }
        // m % 48 is 0 for m 0 and 48, giving pin 2, and 1 for m 1 and 49, giving pin 5; 1B 70 00
        // 64 64 reads as pin 2, 200 ms on, 200 ms off.
        return {5, QStringLiteral("drawer pin %1: %2 ms on, %3 ms off")
                       .arg(m % 48 == 0 ? 2 : 5)
                       .arg(at(i + 3) * 2)
                       .arg(at(i + 4) * 2)};
    }
    return {};
}

} // namespace

// Commands before the first image become `before` and `head`; after it, images must follow one
// another directly, and the commands after the last become `after` and `tail`. The dots are
// painted only after the walk, once the total height is known.
DecodedEscPos decodeEscPos(const QByteArray& d) {
    DecodedEscPos out;
    const auto at = [&d](qsizetype i) {
        return static_cast<uchar>(d[i]);
    };
    // Without ESC @ first nothing else is read.
    out.initialises = d.startsWith("\x1b@");
    if (!out.initialises) {
        out.error = QStringLiteral("no ESC @ at the start");
        return out;
    }
    struct Band {
        qsizetype data;
        int rows;
    };
    QList<Band> bands;
    // 0 stands for the printer's own unit until a GS P sets one; it lasts for the whole document.
    int verticalUnit = 0;
    qsizetype i = 2;
    // Offset just past the latest image; a later image must start exactly there.
    qsizetype tailStart = 2;
    QStringList commands; // since the last image
    while (i < d.size()) {
        // The header 1D 76 30 m xL xH yL yH is 8 bytes; with fewer left, the bytes fall through to
        // commandAt, which does not know GS v.
        if (at(i) == 0x1D && i + 8 <= d.size() && d[i + 1] == 'v' && d[i + 2] == '0') {
            if (at(i + 3) != 0) {
                out.error = QStringLiteral("raster image of mode %1").arg(at(i + 3));
                return out;
            }
            // Bytes per row and rows, both little-endian: 48 00 01 00 is 72 bytes, so 576 dots,
            // and 1 row.
            const int bytes = at(i + 4) | (at(i + 5) << 8);
            const int rows = at(i + 6) | (at(i + 7) << 8);
            // The first image fixes the width so that the bands stack into one rectangular page.
            if (out.width == 0) {
                out.width = bytes * 8;
            } else if (out.width != bytes * 8) {
                out.error =
                    QStringLiteral("an image %1 dots wide after one of %2").arg(bytes * 8).arg(out.width);
                return out;
            }
            // Widening to qsizetype keeps bytes times rows, up to 65535 x 65535, from overflowing
            // int.
            if (i + 8 + qsizetype(bytes) * rows > d.size()) {
                out.error = QStringLiteral("an image cut short");
                return out;
            }
            if (bands.isEmpty()) {
                out.before = commands;
                out.head = d.mid(2, i - 2);
            } else if (tailStart != i) {
                out.error =
                    QStringLiteral("commands between images: %1").arg(commands.join(QStringLiteral("; ")));
                return out;
            }
            commands.clear();
            // Only the data offset and row count are kept; painting waits until the total height
            // is known.
            bands.append({i + 8, rows});
            out.bandRows.append(rows);
            i += 8 + qsizetype(bytes) * rows;
            tailStart = i;
            continue;
        }
        const Command command = commandAt(d, i, &verticalUnit);
        if (command.length == 0) {
            // For example a line feed at offset 5 reads "unknown byte 0x0a at 5".
            out.error = QStringLiteral("unknown byte 0x%1 at %2").arg(at(i), 2, 16, QLatin1Char('0')).arg(i);
            return out;
        }
        commands.append(command.does);
        out.printerUnitFeeds += command.printerUnitFeed;
        i += command.length;
    }
    // With no image, everything after ESC @ is head; otherwise the commands after the last image
    // are the tail.
    if (bands.isEmpty()) {
        out.before = commands;
        out.head = d.mid(2);
    } else {
        out.after = commands;
        out.tail = d.mid(tailStart);
    }
    int height = 0;
    for (const Band& band : bands) {
        height += band.rows;
    }
    // Height is the sum of the bands: bands of 255, 255 and 90 give 600 rows.
    out.dots = DotPage(out.width, height);
    int y = 0;
    for (const Band& band : bands) {
        for (int r = 0; r < band.rows; ++r, ++y) {
            const auto* row =
                reinterpret_cast<const uchar*>(d.constData() + band.data + qsizetype(r) * (out.width / 8));
            for (int x = 0; x < out.width; ++x) {
                // The high bit is the leftmost dot: x 10 reads bit 0x80 >> 2 = 0x20 of byte 1.
                if (row[x / 8] & (0x80 >> (x % 8))) {
                    out.dots.setDot(x, y);
                }
            }
        }
    }
    return out;
}

DotPage placedOnHead(const DotPage& page, int dots) {
    DotPage head(dots, page.height());
    // Integer division rounds down: 511 dots on 576 give 32, and 13 on 16 give 1. A wider page
    // gives a negative value, clamped to 0, and the bound below drops its right part.
    const int offset = std::max(0, (dots - page.width()) / 2);
    for (int y = 0; y < page.height(); ++y) {
        for (int x = 0; x < page.width() && x + offset < dots; ++x) {
            if (page.dot(x, y)) {
                head.setDot(x + offset, y);
            }
        }
    }
    return head;
}

// Each row's first and last inked column in [left, right) make a one-row box; consecutive inked
// rows are united, and a blank row closes the open run.
QList<QRect> inkRuns(const DotPage& page, int left, int right) {
    QList<QRect> runs;
    // A null QRect means no run is open.
    QRect run;
    for (int y = 0; y < page.height(); ++y) {
        int first = -1;
        int last = -1;
        // Bounds are clamped to the page, so left below 0 or right past the width is allowed; left
        // at or beyond right finds no ink and returns an empty list.
        for (int x = std::max(0, left); x < std::min(right, page.width()); ++x) {
            if (page.dot(x, y)) {
                first = first < 0 ? x : first;
                last = x;
            }
        }
        if (first < 0) {
            if (!run.isNull()) {
                runs.append(run);
                run = QRect();
            }
            continue;
        }
        // A QRect from two points includes both, so a single dot gives width 1.
        const QRect row(QPoint(first, y), QPoint(last, y));
        run = run.isNull() ? row : run.united(row);
    }
    // A run reaching the last row is closed here.
    if (!run.isNull()) {
        runs.append(run);
    }
    return runs;
}

DotPage printedRows(const DotPage& page) {
    const QList<QRect> runs = inkRuns(page, 0, page.width());
    // A blank page gives a page of the same width and no rows.
    if (runs.isEmpty()) {
        return DotPage(page.width(), 0);
    }
    // Runs come top to bottom, so these bound all the ink; blank rows between runs stay.
    const int top = runs.front().top();
    const int bottom = runs.back().bottom();
    DotPage printed(page.width(), bottom - top + 1);
    for (int y = top; y <= bottom; ++y) {
        std::copy(page.row(y), page.row(y) + page.bytesPerRow(), printed.row(y - top));
    }
    return printed;
}

namespace {

// True for each column inked in any row.
QList<bool> inkedColumns(const DotPage& page) {
    QList<bool> inked(page.width(), false);
    for (int y = 0; y < page.height(); ++y) {
        for (int x = 0; x < page.width(); ++x) {
            inked[x] = inked[x] || page.dot(x, y);
        }
    }
    return inked;
}

bool anyWithin(const QList<bool>& inked, double at, int tolerance) {
    // Checks floor(at) - tolerance to ceil(at) + tolerance, clamped to the list: at 10.3 with
    // tolerance 2 checks columns 8 to 13. A position far outside the list leaves from above to,
    // and the result false.
    const int from = std::max(0, static_cast<int>(std::floor(at)) - tolerance);
    const int to = std::min(static_cast<int>(inked.size()) - 1, static_cast<int>(std::ceil(at)) + tolerance);
    for (int x = from; x <= to; ++x) {
        if (inked[x]) {
            return true;
        }
    }
    return false;
}

QString describe(const QRect& r) {
    return QStringLiteral("%1..%2 x %3..%4").arg(r.left()).arg(r.right()).arg(r.top()).arg(r.bottom());
}

} // namespace

// Three checks in turn, each returning the first difference: reference columns against the head,
// head columns against the reference, then the ink runs right of fromColumn.
QString scaledLayoutDifference(const DotPage& printed, const DotPage& reference, double scale, int offset,
                               int fromColumn, int tolerance) {
    const QList<bool> ours = inkedColumns(printed);
    const QList<bool> theirs = inkedColumns(reference);
    for (int x = 0; x < reference.width(); ++x) {
        // Column centres map: reference column x, centred at x + 0.5, lands at (x + 0.5) x scale -
        // 0.5; at scale 2/3, column 100 lands near 66.5, then offset is added.
        if (theirs[x] && !anyWithin(ours, (x + 0.5) * scale - 0.5 + offset, tolerance)) {
            return QStringLiteral("the ticket's column %1 has ink and the head's column %2 none")
                .arg(x)
                .arg((x + 0.5) * scale - 0.5 + offset);
        }
    }
    for (int x = 0; x < printed.width(); ++x) {
        // The inverse mapping, with the tolerance in reference dots and truncated: 2 / (2/3) gives
        // 3.
        if (ours[x] &&
            !anyWithin(theirs, (x - offset + 0.5) / scale - 0.5, static_cast<int>(tolerance / scale))) {
            return QStringLiteral("the head's column %1 has ink the ticket has not").arg(x);
        }
    }
    const QList<QRect> whole = inkRuns(reference, 0, reference.width());
    const QList<QRect> printedWhole = inkRuns(printed, 0, printed.width());
    // Both blank agree; only one blank is a difference.
    if (whole.isEmpty() || printedWhole.isEmpty()) {
        return whole.isEmpty() == printedWhole.isEmpty() ? QString() : QStringLiteral("one of them is blank");
    }
    // Blank rows above the print may have been left out: the first printed rows meet.
    const double down = printedWhole.front().top() - whole.front().top() * scale;
    const QList<QRect> expected = inkRuns(reference, fromColumn, reference.width());
    // The same columns of the head: a rule running through the column's edge is cut there in both.
    const QList<QRect> found =
        inkRuns(printed, static_cast<int>(std::lround(fromColumn * scale)) + offset, printed.width());
    QStringList expectedText;
    QStringList foundText;
    // Differing counts disagree, but the loop still fills both lists for the message.
    bool agree = expected.size() == found.size();
    for (qsizetype i = 0; i < std::max(expected.size(), found.size()); ++i) {
        if (i < expected.size()) {
            const QRect& e = expected[i];
            // Left and top edges scale directly, right and bottom as (edge + 1) x scale - 1, so a
            // run's full extent scales: columns 10 to 19 at scale 0.5 become 5 to 9.
            const QRect scaled(QPoint(static_cast<int>(std::lround(e.left() * scale)) + offset,
                                      static_cast<int>(std::lround(e.top() * scale + down))),
                               QPoint(static_cast<int>(std::lround((e.right() + 1) * scale - 1)) + offset,
                                      static_cast<int>(std::lround((e.bottom() + 1) * scale - 1 + down))));
            expectedText.append(describe(scaled));
            if (i < found.size()) {
                const QRect& f = found[i];
                agree = agree && std::abs(f.left() - scaled.left()) <= tolerance &&
                        std::abs(f.right() - scaled.right()) <= tolerance &&
                        std::abs(f.top() - scaled.top()) <= tolerance &&
                        std::abs(f.bottom() - scaled.bottom()) <= tolerance;
            }
        }
        if (i < found.size()) {
            foundText.append(describe(found[i]));
        }
    }
    if (!agree) {
        return QStringLiteral("right of column %1, the ink expected at %2 is at %3")
            .arg(fromColumn)
            .arg(expectedText.join(QStringLiteral(", ")), foundText.join(QStringLiteral(", ")));
    }
    return {};
}

// Images wait in `line` until CR or LF prints them at the current paper position; the passes are
// painted after the walk, once the fed height is known.
DecodedImpact decodeImpact(const QByteArray& d) {
    DecodedImpact out;
    const auto at = [&d](qsizetype i) {
        return static_cast<uchar>(d[i]);
    };
    if (!d.startsWith("\x1b@")) {
        out.error = QStringLiteral("no ESC @ at the start");
        return out;
    }
    struct Pass {
        int row; // the pins' top row on the paper, in 1/72 inch
        QByteArray columns;
        bool red;
    };
    // Applies to images printed after it is set.
    bool red = false;
    QList<Pass> images;
    int spacing = 24;   // 1/6 inch in 1/144 inch, the printer's default line spacing
    int paperUnits = 0; // paper advanced so far, in 1/144 inch
    QByteArray line;    // the image waiting in the print buffer for LF
    qsizetype i = 2;
    QStringList commands;
    while (i < d.size()) {
        const qsizetype left = d.size() - i;
        const uchar first = at(i);
        const char second = left >= 2 ? d[i + 1] : '\0';
        // paperUnits / 2 turns 1/144 inch into 1/72 inch rows: after three LFs at spacing 16 a
        // pass starts at row 24.
        if (first == '\n' || first == '\r') {
            if (!line.isEmpty()) {
                images.append({paperUnits / 2, line, red});
                line.clear();
                ++out.passes;
                // Cleared at each print, so `after` holds only commands after the last printed
                // image.
                commands.clear();
            }
            // Only LF feeds; CR prints in place, so a red pass and the black one after it share
            // rows.
            if (first == '\n') {
                paperUnits += spacing;
            }
            i += 1;
        } else if (first == 0x1B && second == '*' && left >= 5) {
            const uchar mode = at(i + 2);
            if (mode != 0 && mode != 1) {
                out.error =
                    QStringLiteral("ESC * mode %1: a 24-dot image, which a 9-pin head prints as garbage")
                        .arg(mode);
                return out;
            }
            // Little-endian column count, one byte per column.
            const int width = at(i + 3) | (at(i + 4) << 8);
            if (left < 5 + width) {
                out.error = QStringLiteral("a column image cut short");
                return out;
            }
            if (!line.isEmpty()) {
                out.error = QStringLiteral("two images on one line");
                return out;
            }
            line = d.mid(i + 5, width);
            out.width = std::max(out.width, width);
            i += 5 + width;
        } else if (first == 0x1B && second == '3' && left >= 3) {
            // ESC 3 16 sets 16/144 inch, 8 rows of 1/72 inch, one pass of the 8 pins.
            spacing = at(i + 2);
            i += 3;
        } else if (first == 0x1B && second == 'r' && left >= 3) {
            if (!line.isEmpty()) {
                out.error = QStringLiteral("the colour changed with an image not yet printed");
                return out;
            }
            // The low bit of n chooses red.
            red = (at(i + 2) & 1) != 0;
            i += 3;
        } else if (first == 0x1B && second == 'U' && left >= 3) {
            out.unidirectional = (at(i + 2) & 1) != 0;
            i += 3;
        } else if (first == 0x1B && second == 'p' && left >= 5) {
            commands << QStringLiteral("drawer pin %1: %2 ms on")
                            .arg(at(i + 2) % 48 == 0 ? 2 : 5)
                            .arg(at(i + 3) * 2);
            i += 5;
        } else if (first == 0x1D && second == 'V' && left >= 4 && at(i + 2) == 66) {
            commands << QStringLiteral("feed to the cutter, partial cut");
            i += 4;
        } else if (first == 0x1D && second == 'V' && left >= 3 && (at(i + 2) == 1 || at(i + 2) == 49)) {
            commands << QStringLiteral("partial cut here");
            i += 3;
        } else if (first == 0x10 && second == 0x04 && left >= 3) {
            i += 3; // a real-time status request: answered, nothing printed
        } else if (first == 0x1D && second == '(' && left >= 5 && d[i + 2] == 'H') {
            // Skips the 5-byte header and pL + 256 pH parameter bytes.
            i += 5 + (at(i + 3) | (at(i + 4) << 8)); // a process ID request: answered once printed
        } else if (first == 0x1D && (second == 'v' || second == '(' || second == '8')) {
            out.error = QStringLiteral("GS %1 at %2: a raster or graphics command an impact printer lacks")
                            .arg(QLatin1Char(second))
                            .arg(i);
            return out;
        } else {
            out.error = QStringLiteral("unknown byte 0x%1 at %2").arg(first, 2, 16, QLatin1Char('0')).arg(i);
            return out;
        }
    }
    // An image is printed only by CR or LF, so one still buffered at the end never reaches paper.
    if (!line.isEmpty()) {
        out.error = QStringLiteral("an image left in the print buffer, never printed");
        return out;
    }
    out.after = commands;
    // Height is the fed paper in rows, at least 1 x 1: eight LFs at spacing 16 give 128 / 2 = 64
    // rows.
    out.dots = DotPage(std::max(1, out.width), std::max(1, paperUnits / 2));
    out.red = DotPage(out.dots.width(), out.dots.height());
    for (const Pass& pass : images) {
        DotPage& page = pass.red ? out.red : out.dots;
        for (int x = 0; x < pass.columns.size(); ++x) {
            const auto column = static_cast<uchar>(pass.columns[x]);
            for (int pin = 0; pin < 8; ++pin) {
                // Pin 0 is the high bit and the top row; dots below the fed paper are dropped.
                if ((column & (0x80 >> pin)) != 0 && pass.row + pin < page.height()) {
                    page.setDot(x, pass.row + pin);
                }
            }
        }
    }
    return out;
}
