/*
 * Writes prepared pages to a byte stream and reads them back, and draws them as a page source. The
 * constructor copies each page's settings and bands from the preview pages. toBytes writes a
 * header (magic, version, page count), then for each page its settings, its bands and each band's
 * views; fromBytes reads them back in the same order and raises TrpError on any mismatch. Fonts,
 * frames and fills are written by writeObject as property lists tagged by name, so readObject
 * finds each property by name. Every other field is untagged, so each writer and its reader must
 * stay in the same field order.
 */
#include "TrpStoredPages.h"

#include "TrpPagePainter.h"
#include "core/TrpError.h"
#include "layout/TrpPreviewPages.h"

#include <QDataStream>
#include <QIODevice>

namespace {

constexpr quint32 Magic = 0x56505047; // "VPPG"
// fromBytes demands an exact match, so changing Version makes it reject every stream written with
// the old value.
constexpr quint32 Version = 1;

// readObject and fromBytes report every failure they detect through this one message; [[noreturn]]
// lets them use it as a branch with nothing after it.
[[noreturn]] void damaged() {
    throw TrpError(QStringLiteral("The stored pages are damaged"));
}

// Fonts, frames and fills by their published properties, sub-objects nested, in declaration order: the
// order the reader sets them in (a frame's width before its sides' own widths).
void writeObject(QDataStream& out, TrpPersistent& object) {
    // Each entry is the name, a nested flag, then either the sub-object's own list or the value as
    // a QVariant. The count comes first so the reader knows how many entries follow.
    const std::vector<TrpProperty>& all = object.properties().all();
    out << static_cast<quint32>(all.size());
    for (const TrpProperty& p : all) {
        out << p.name;
        if (p.kind == TrpPropertyKind::SubObject) {
            out << true;
            writeObject(out, *p.sub(object));
        } else {
            out << false << p.get(object);
        }
    }
}

void readObject(QDataStream& in, TrpPersistent& object) {
    quint32 count = 0;
    in >> count;
    // The loop stops early once the stream fails; fromBytes then sees the bad status and raises.
    for (quint32 i = 0; i < count && in.status() == QDataStream::Ok; ++i) {
        QString name;
        bool nested = false;
        in >> name >> nested;
        const TrpProperty* p = object.properties().find(name);
        if (nested) {
            // A nested entry must name a sub-object property, and a plain one a property with a
            // setter. An unknown name, or one whose kind changed, is treated as damage and not
            // skipped; a nested list that was skipped would leave the reader out of step with the
            // stream.
            if (p == nullptr || p->kind != TrpPropertyKind::SubObject) {
                damaged();
            }
            readObject(in, *p->sub(object));
            continue;
        }
        QVariant value;
        in >> value;
        if (p == nullptr || !p->set) {
            damaged();
        }
        p->set(object, value);
    }
}

// writeObject takes a non-const object, so const settings and views are written from a local copy.
template <class T> void writeCopy(QDataStream& out, const T& object) {
    T copy = object;
    writeObject(out, copy);
}

// Enums are written as qint32, whatever their underlying type; readEnum casts the stored number
// straight back.
template <class E> void writeEnum(QDataStream& out, E value) {
    out << static_cast<qint32>(value);
}

template <class E> E readEnum(QDataStream& in) {
    qint32 value = 0;
    in >> value;
    return static_cast<E>(value);
}

// The field order here is the stream format, and readSettings must read exactly this order. Paper
// size and bins are written as qint32.
void writeSettings(QDataStream& out, const TrpPageSettings& s) {
    out << qint32(s.PaperSize) << s.PaperWidth << s.PaperHeight;
    writeEnum(out, s.Orientation);
    out << s.LeftMargin << s.RightMargin << s.TopMargin << s.BottomMargin << qint32(s.Bin)
        << qint32(s.BinOtherPages);
    writeEnum(out, s.Duplex);
    writeCopy(out, s.Frame);
}

// Paper and bins are read into qint32 locals, because the stream holds them as qint32, and are
// assigned at the end.
TrpPageSettings readSettings(QDataStream& in) {
    TrpPageSettings s;
    qint32 paper = 0;
    qint32 bin = 0;
    qint32 binOther = 0;
    in >> paper >> s.PaperWidth >> s.PaperHeight;
    s.Orientation = readEnum<TrpPrintOrientation>(in);
    in >> s.LeftMargin >> s.RightMargin >> s.TopMargin >> s.BottomMargin >> bin >> binOther;
    s.Duplex = readEnum<TrpDuplexMode>(in);
    readObject(in, s.Frame);
    s.PaperSize = paper;
    s.Bin = bin;
    s.BinOtherPages = binOther;
    return s;
}

// Same rule as writeSettings: readView mirrors this order field for field.
void writeView(QDataStream& out, const TrpPreparedView& v) {
    writeEnum(out, v.kind);
    out << v.name << v.bounds << qint32(v.visibility);
    writeCopy(out, v.frame);
    out << v.text;
    writeCopy(out, v.font);
    writeEnum(out, v.hAlign);
    out << v.wordWrap << v.gapX << v.gapY << v.lineSpacing << v.charSpacing << v.paragraphGap << v.clipped;
    writeCopy(out, v.fill);
    out << v.image << v.keepAspectRatio << v.stretched << v.center;
}

TrpPreparedView readView(QDataStream& in) {
    TrpPreparedView v;
    qint32 visibility = 0;
    v.kind = readEnum<TrpPreparedView::Kind>(in);
    in >> v.name >> v.bounds >> visibility;
    v.visibility = visibility;
    readObject(in, v.frame);
    in >> v.text;
    readObject(in, v.font);
    v.hAlign = readEnum<TrpHAlign>(in);
    in >> v.wordWrap >> v.gapX >> v.gapY >> v.lineSpacing >> v.charSpacing >> v.paragraphGap >> v.clipped;
    readObject(in, v.fill);
    in >> v.image >> v.keepAspectRatio >> v.stretched >> v.center;
    return v;
}

} // namespace

// Settings are stored with each page, so each stored page keeps its own paper even when pages
// differ.
TrpStoredPages::TrpStoredPages(const TrpPreviewPages& pages) {
    pages_.reserve(static_cast<size_t>(pages.count()));
    for (int i = 0; i < pages.count(); ++i) {
        pages_.push_back(Page{pages.getPageSettings(i), pages.getPage(i)});
        pages_.back().page.sourceIndex = 0;
    }
}

QByteArray TrpStoredPages::toBytes() const {
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    // The stream version is pinned so that the encoding of the Qt types does not depend on the Qt
    // in use; fromBytes pins the same version.
    out.setVersion(QDataStream::Qt_6_0);
    out << Magic << Version << static_cast<quint32>(pages_.size());
    for (const Page& p : pages_) {
        writeSettings(out, p.settings);
        out << static_cast<quint32>(p.page.bands.size());
        for (const TrpPreparedBand& band : p.page.bands) {
            out << band.name << band.className << band.bounds << static_cast<quint32>(band.views.size());
            for (const TrpPreparedView& view : band.views) {
                writeView(out, view);
            }
        }
    }
    return bytes;
}

TrpStoredPages TrpStoredPages::fromBytes(const QByteArray& bytes) {
    QDataStream in(bytes);
    in.setVersion(QDataStream::Qt_6_0);
    quint32 magic = 0;
    quint32 version = 0;
    quint32 pageCount = 0;
    in >> magic >> version >> pageCount;
    if (in.status() != QDataStream::Ok || magic != Magic || version != Version) {
        damaged();
    }
    TrpStoredPages stored;
    // Each loop also stops when the stream fails, so garbled counts end in a few failed reads. For
    // example, a stream cut off inside a view ends every loop, and the final check raises. Extra
    // bytes after the last page are rejected by !atEnd().
    for (quint32 i = 0; i < pageCount && in.status() == QDataStream::Ok; ++i) {
        Page p;
        p.settings = readSettings(in);
        quint32 bandCount = 0;
        in >> bandCount;
        for (quint32 b = 0; b < bandCount && in.status() == QDataStream::Ok; ++b) {
            TrpPreparedBand band;
            quint32 viewCount = 0;
            in >> band.name >> band.className >> band.bounds >> viewCount;
            for (quint32 v = 0; v < viewCount && in.status() == QDataStream::Ok; ++v) {
                band.views.push_back(readView(in));
            }
            p.page.bands.push_back(std::move(band));
        }
        stored.pages_.push_back(std::move(p));
    }
    if (in.status() != QDataStream::Ok || !in.atEnd()) {
        damaged();
    }
    return stored;
}

TrpPageSettings TrpStoredPages::pageFormat(int index) const {
    // at() throws std::out_of_range for a bad index; drawPage ignores one instead.
    return pages_.at(static_cast<size_t>(index)).settings;
}

void TrpStoredPages::drawPage(int index, QPainter& painter, double scaleX, double scaleY, double offsetX,
                              double offsetY, bool forPrinter) const {
    // An index outside the pages draws nothing.
    if (index < 0 || index >= pageCount()) {
        return;
    }
    const Page& p = pages_[static_cast<size_t>(index)];
    // forPrinter chooses the painter's printer target, otherwise its preview target; the offsets
    // place the page on the painter.
    TrpPagePainter(painter, scaleX, scaleY, forPrinter ? TrpDrawTarget::Printer : TrpDrawTarget::Preview)
        .drawPage(p.page, p.settings, QPointF(offsetX, offsetY));
}
