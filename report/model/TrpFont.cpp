/*
 * Lists a font's template properties and compares fonts on the same eight fields.
 */
#include "TrpFont.h"

const TrpPropertyList& TrpFont::properties() const {
    using K = TrpPropertyKind;
    // Only Orientation, Pitch and Quality carry defaults. Each is 0, which for Pitch and Quality
    // is the first ordinal (fpDefault, fqDefault), matching the member initialisers.
    static const TrpPropertyList list(
        nullptr, {
                     TrpProp::field("Charset", K::Integer, &TrpFont::Charset),
                     TrpProp::field("Color", K::Integer, &TrpFont::Color),
                     TrpProp::field("Height", K::Integer, &TrpFont::Height),
                     TrpProp::field("Name", K::String, &TrpFont::Name),
                     TrpProp::field("Orientation", K::Integer, &TrpFont::Orientation).withDefault(0),
                     TrpProp::choice("Pitch", TrpEnumInfo::fontPitch(), &TrpFont::Pitch).withDefault(0),
                     TrpProp::choice("Quality", TrpEnumInfo::fontQuality(), &TrpFont::Quality).withDefault(0),
                     TrpProp::field("Style", K::Set, &TrpFont::Style),
                 });
    return list;
}

// Covers exactly the eight fields the property list reads and writes.
bool TrpFont::operator==(const TrpFont& other) const {
    return Name == other.Name && Height == other.Height && Style == other.Style && Color == other.Color &&
           Charset == other.Charset && Pitch == other.Pitch && Quality == other.Quality &&
           Orientation == other.Orientation;
}
