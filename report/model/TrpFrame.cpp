/*
 * Keeps a frame's shared width, colour and style, and copies each change into all four side lines.
 * Each side then holds its own values, which the side's stored rules compare against the frame
 * when writing. The property list reaches the frame values through accessors and exposes the four
 * sides as sub-objects. Equality covers the frame values and every side.
 */
#include "TrpFrame.h"

// Overwrites any width a side had of its own, so a side that should differ must be set after the
// frame value.
void TrpFrame::SetWidth(double value) {
    m_width = value;
    for (TrpFrameLine* line : {&m_leftLine, &m_topLine, &m_rightLine, &m_bottomLine}) {
        line->Width = value;
    }
}

void TrpFrame::SetColor(qint32 value) {
    m_color = value;
    for (TrpFrameLine* line : {&m_leftLine, &m_topLine, &m_rightLine, &m_bottomLine}) {
        line->Color = value;
    }
}

// Like SetWidth and SetColor, this resets the style of all four sides.
void TrpFrame::SetStyle(TrpFrameStyle value) {
    m_style = value;
    for (TrpFrameLine* line : {&m_leftLine, &m_topLine, &m_rightLine, &m_bottomLine}) {
        line->Style = value;
    }
}

const TrpPropertyList& TrpFrame::properties() const {
    using K = TrpPropertyKind;
    // The defaults are black for both colours, 4.0 for ShadowWidth, 1.0 for Width and ordinal 0
    // (fsSolid) for Style. The side sub-objects come after the Width, Color and Style they are
    // compared with.
    static const TrpPropertyList list(
        nullptr,
        {
            TrpProp::make("Color", K::Integer, &TrpFrame::Color, &TrpFrame::SetColor).withDefault(TrpBlack),
            TrpProp::boolean("DropShadow", &TrpFrame::DropShadow, &TrpFrame::SetDropShadow).withDefault(0),
            TrpProp::make("ShadowColor", K::Integer, &TrpFrame::ShadowColor, &TrpFrame::SetShadowColor)
                .withDefault(TrpBlack),
            TrpProp::real("ShadowWidth", &TrpFrame::ShadowWidth, &TrpFrame::SetShadowWidth).withDefault(4.0),
            TrpProp::enumeration("Style", TrpEnumInfo::frameStyle(), &TrpFrame::Style, &TrpFrame::SetStyle)
                .withDefault(0),
            // Always written, also when empty.
            TrpProp::set("Typ", &TrpFrame::Typ, &TrpFrame::SetTyp),
            TrpProp::real("Width", &TrpFrame::Width, &TrpFrame::SetWidth).withDefault(1.0),
            TrpProp::subObject("LeftLine", &TrpFrame::LeftLine),
            TrpProp::subObject("TopLine", &TrpFrame::TopLine),
            TrpProp::subObject("RightLine", &TrpFrame::RightLine),
            TrpProp::subObject("BottomLine", &TrpFrame::BottomLine),
        });
    return list;
}

// Compares the stored members directly, including each side as a whole TrpFrameLine.
bool TrpFrame::operator==(const TrpFrame& other) const {
    return m_typ == other.m_typ && m_width == other.m_width && m_color == other.m_color &&
           m_style == other.m_style && m_dropShadow == other.m_dropShadow &&
           m_shadowWidth == other.m_shadowWidth && m_shadowColor == other.m_shadowColor &&
           m_leftLine == other.m_leftLine && m_topLine == other.m_topLine &&
           m_rightLine == other.m_rightLine && m_bottomLine == other.m_bottomLine;
}
