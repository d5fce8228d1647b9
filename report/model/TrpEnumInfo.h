#pragma once

#include <QByteArrayView>
#include <initializer_list>
#include <vector>

// The member names of one enumeration, in ordinal order: how enumeration properties are written to and
// read from a template file.
class TrpEnumInfo {
public:
    TrpEnumInfo(std::initializer_list<const char*> names) : m_names(names) {}

    int count() const { return static_cast<int>(m_names.size()); }
    // The member name of an ordinal; nullptr outside the range.
    const char* name(int ordinal) const;
    // The ordinal of a member name, letter case ignored; -1 when there is no such member.
    int indexOf(QByteArrayView name) const;

    // The enumerations of the report tree.
    static const TrpEnumInfo& boolean();
    static const TrpEnumInfo& hAlign();
    static const TrpEnumInfo& vAlign();
    static const TrpEnumInfo& align();
    static const TrpEnumInfo& shiftMode();
    static const TrpEnumInfo& stretchMode();
    static const TrpEnumInfo& shiftEngine();
    static const TrpEnumInfo& fillType();
    static const TrpEnumInfo& brushStyle();
    static const TrpEnumInfo& frameStyle();
    static const TrpEnumInfo& formatKind();
    static const TrpEnumInfo& printOrientation();
    static const TrpEnumInfo& duplexMode();
    static const TrpEnumInfo& printMode();
    static const TrpEnumInfo& printPages();
    static const TrpEnumInfo& silentMode();
    static const TrpEnumInfo& zoomMode();
    static const TrpEnumInfo& fontPitch();
    static const TrpEnumInfo& fontQuality();

private:
    std::vector<const char*> m_names;
};
