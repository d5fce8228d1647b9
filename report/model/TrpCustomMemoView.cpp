/*
 * Carries a memo's text through one placement. beforePrint saves the designed lines; getData
 * replaces them with a data field's text or with the text whose expressions were evaluated and
 * formatted, then may shrink the font so the widest line fits. calcHeight measures the result, and
 * afterPrint restores the designed lines and font. Measuring uses the shared TrpDrawText instance
 * under its lock. Formats are created on first use, so placeText and DisplayFormat leave at least
 * one.
 */
#include "TrpCustomMemoView.h"

#include "TrpBand.h"
#include "TrpReport.h"
#include "adapters/TrpCustomDBDataSet.h"
#include "core/TrpError.h"
#include "core/TrpNames.h"
#include "text/TrpDrawText.h"
#include "text/TrpExpressionScanner.h"
#include "text/TrpFormatData.h"
#include "text/TrpTextLines.h"

#include <QMutexLocker>
#include <algorithm>
#include <cstdlib>

QString TrpCustomMemoView::Text() const {
    return TrpTextLines::joinTerminated(m_memo);
}

void TrpCustomMemoView::SetText(const QString& text) {
    m_memo = TrpTextLines::splitMemo(text);
}

void TrpCustomMemoView::SetRotation(int value) {
    // Normalises negative values too: -90 gives ((-90 % 360) + 360) % 360 = 270, and 450 gives 90.
    m_rotation = ((value % 360) + 360) % 360;
}

TrpFormat* TrpCustomMemoView::addFormat() {
    m_formats.push_back(std::make_unique<TrpFormat>());
    return m_formats.back().get();
}

// Creates the first format on demand, so calling this getter can add to Formats.
TrpFormat* TrpCustomMemoView::DisplayFormat() {
    if (m_formats.empty()) {
        return addFormat();
    }
    return m_formats.front().get();
}

std::vector<TrpCollectionView> TrpCustomMemoView::collections() const {
    // A single format is written as DisplayFormat attributes instead.
    if (m_formats.size() < 2) {
        return {};
    }
    // The view holds raw pointers into m_formats, which stay valid only while the memo keeps those
    // formats.
    TrpCollectionView view{QStringLiteral("Formats"), {}};
    for (const auto& f : m_formats) {
        view.items.push_back(f.get());
    }
    return {view};
}

bool TrpCustomMemoView::acceptsCollection(const QString& name) const {
    return TrpNames::same(name, QLatin1StringView("Formats")) ||
           TrpNames::same(name, QLatin1StringView("Highlights"));
}

TrpPersistent* TrpCustomMemoView::addCollectionItem(const QString& name) {
    // Highlights are not kept: conditional highlighting is no facility of these tickets.
    return TrpNames::same(name, QLatin1StringView("Formats")) ? addFormat() : nullptr;
}

void TrpCustomMemoView::beforePrint() {
    TrpStretcheable::beforePrint();
    // The designed lines are kept so that getData may overwrite m_memo; m_memoSaved stops
    // afterPrint from restoring lines that were never saved.
    m_savedMemo = m_memo;
    m_memoSaved = true;
}

void TrpCustomMemoView::afterPrint() {
    TrpStretcheable::afterPrint();
    // Undoes shrinkFontToFit by restoring the font and the ParentFont flag together, because
    // SetFont alone would leave ParentFont false.
    if (m_fontBeforeShrink) {
        SetFont(m_fontBeforeShrink->first);
        SetParentFont(m_fontBeforeShrink->second);
        m_fontBeforeShrink.reset();
    }
    if (m_memoSaved) {
        m_memo = m_savedMemo;
        m_memoSaved = false;
    }
    // The field value is cleared so that value() is null between placements.
    m_value = QVariant();
}

void TrpCustomMemoView::getData() {
    placeText();
    // Shrinking runs after the text is placed, so it measures the lines that will actually print.
    if (m_shrinkToFit) {
        shrinkFontToFit();
    }
}

void TrpCustomMemoView::placeText() {
    // The data-field branch reads the first format, so one is created when none exists.
    if (m_formats.empty()) {
        addFormat();
    }
    TrpReport* owner = report();
    if (owner != nullptr) {
        owner->setCurrentObjectName(Name());
    }
    TrpDataSet* dataSet = DataSet();
    if (dataSet != nullptr && !DataField().isEmpty()) {
        // A data-field memo: the field decides, the designed text is not evaluated.
        const QString field = DataField();
        // A blob field goes straight into m_memo when the data set is a TrpCustomDBDataSet and
        // through its display text otherwise; in both cases no format is applied.
        if (dataSet->isBlobField(field)) {
            auto* adapter = dynamic_cast<TrpCustomDBDataSet*>(dataSet);
            if (adapter != nullptr) {
                adapter->assignBlobTo(field, m_memo);
            } else {
                SetText(dataSet->getDisplayText(field));
            }
            return;
        }
        m_value = dataSet->getValue(field);
        // Only the first format applies to a data field: fkText uses the data set's own display
        // text, and any other kind formats the raw value.
        const TrpFormat& format = *m_formats.front();
        if (format.Kind != TrpFormatKind::fkText) {
            SetText(formatValue(m_value, format));
        } else {
            SetText(dataSet->getDisplayText(field));
        }
        return;
    }
    // Without a report there is nothing to evaluate expressions with, so the designed text stays
    // as it is.
    if (m_allowExpressions && owner != nullptr) {
        expandExpressions();
    }
}

QString TrpCustomMemoView::formatValue(const QVariant& value, const TrpFormat& format) const {
    try {
        return TrpFormatData::format(value, format.Kind, format.FormatStr, format.DecimalSeparator,
                                     format.ThousandSeparator);
    } catch (const TrpError& e) {
        // A format the memo cannot use is an error line of the memo, as an expression error is.
        const QString line = QStringLiteral("%1: %2").arg(Name(), e.message());
        if (TrpReport* owner = report()) {
            owner->addError(line);
        }
        // The error line, with the memo's name in front, as in "Memo1: message", is recorded on
        // the report when there is one and is then rethrown.
        throw TrpError(line);
    }
}

void TrpCustomMemoView::expandExpressions() {
    TrpReport* owner = report();
    const QString text = Text();
    // The scanner is given the number of formats, and for each expression it calls this lambda
    // with that expression's index, which selects the format.
    const auto evaluate = [this, owner](const QString& expression, int index) {
        const QVariant value = owner->calc(expression);
        const TrpFormat& format = *m_formats[static_cast<size_t>(index)];
        return formatValue(value, format);
    };
    const QString expanded = TrpExpressionScanner::expand(text, m_expressionDelimiters,
                                                          static_cast<int>(m_formats.size()), evaluate);
    // SetText re-splits the text, so it is skipped when the expansion changed nothing.
    if (expanded != text) {
        SetText(expanded);
    }
}

TrpTextFont TrpCustomMemoView::textFont() const {
    TrpTextFont font;
    font.name = Font().Name;
    font.height = Font().Height;
    font.style = Font().Style;
    return font;
}

void TrpCustomMemoView::shrinkFontToFit() {
    const TrpFrame& frame = Frame();
    // room is the width left inside the gaps and the frame, which every line must fit into.
    const double room =
        TrpDrawText::textRect(QRectF(0, 0, Width(), Height()), m_gapX, m_gapY, frame.Width(), frame.Typ())
            .width();
    TrpTextFont font = textFont();
    TrpTextOptions options;
    // Word wrap is off so that calcWidth reports the widest unwrapped line.
    options.wordWrap = false;
    options.charSpacing = m_charSpacing;
    options.paragraphGap = m_paragraphGap;
    // The measuring object is shared, so it stays locked for the whole search.
    QMutexLocker lock(&TrpDrawText::lock());
    TrpDrawText& measure = TrpDrawText::instance();
    measure.setOptions(options);
    measure.setDimensions(QRectF(0, 0, room, Height()));
    const auto widest = [&] {
        measure.setFont(font);
        measure.setText(m_memo);
        return measure.calcWidth();
    };
    // The sign of the height is kept and only its magnitude changes.
    const int sign = font.height < 0 ? -1 : 1;
    int size = std::abs(font.height);
    double width = widest();
    // Nothing changes when the text already fits or the size is already at or below the minimum.
    if (width <= room || size <= MinShrunkHeight) {
        return;
    }
    // Text widths follow the font size closely: start from the proportional size, then step down until
    // every line fits.
    size = std::max(MinShrunkHeight, std::min(size - 1, static_cast<int>(size * room / width)));
    font.height = sign * size;
    width = widest();
    while (width > room && size > MinShrunkHeight) {
        --size;
        font.height = sign * size;
        width = widest();
    }
    // The designed font and flag are saved before SetFont clears ParentFont; the shrunk size is
    // applied even when the text still does not fit at the minimum.
    m_fontBeforeShrink.emplace(Font(), ParentFont());
    TrpFont shrunk = Font();
    shrunk.Height = font.height;
    SetFont(shrunk);
}

double TrpCustomMemoView::calcHeight() {
    // Measured where the memo stands in its band: positions are rounded to whole pixels.
    double left = Left();
    double top = Top();
    // The parent's Left and Top are added to the memo's own position.
    if (const TrpComponent* band = parent()) {
        left += band->Left();
        top += band->Top();
    }
    const TrpTextFont font = textFont();
    TrpTextOptions options;
    options.wordWrap = m_wordWrap;
    options.charSpacing = m_charSpacing;
    options.lineSpacing = m_lineSpacing;
    options.paragraphGap = m_paragraphGap;
    options.hAlign = m_hAlign;
    options.clipped = m_clipped;
    const TrpFrame& frame = Frame();
    // The lock covers the whole measurement, since font, options, dimensions and text are all set
    // on the shared instance before calcHeight.
    QMutexLocker lock(&TrpDrawText::lock());
    TrpDrawText& measure = TrpDrawText::instance();
    measure.setFont(font);
    measure.setOptions(options);
    measure.setDimensions(TrpDrawText::textRect(QRectF(left, top, Width(), Height()), m_gapX, m_gapY,
                                                frame.Width(), frame.Typ()));
    measure.setText(m_memo);
    // memoHeight takes the text height with gapY and the frame's width and type, plus the shadow
    // width only when the frame drops a shadow, otherwise 0.
    return TrpDrawText::memoHeight(measure.calcHeight(), m_gapY, frame.Width(), frame.Typ(),
                                   frame.DropShadow() ? frame.ShadowWidth() : 0);
}
