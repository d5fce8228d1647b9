/*
 * Publishes the preview options as a flat property table over plain data members, built once and
 * shared.
 */
#include "TrpPreviewOptions.h"

const TrpPropertyList& TrpPreviewOptions::properties() const {
    using K = TrpPropertyKind;
    using C = TrpPreviewOptions;
    // This table has no parent (nullptr). Its defaults copy the member initialisers, e.g. Buttons
    // 4095 and PagesInCache 50. Zoom has no default, so it is written whenever stored. Booleans
    // pass as 0/1 and ZoomMode as its int ordinal.
    static const TrpPropertyList list(
        nullptr, {
                     TrpProp::field("Buttons", K::Set, &C::Buttons).withDefault(4095),
                     TrpProp::flag("Maximized", &C::Maximized).withDefault(1),
                     TrpProp::flag("MDIChild", &C::MDIChild).withDefault(0),
                     TrpProp::flag("Modal", &C::Modal).withDefault(1),
                     TrpProp::flag("OutlineExpand", &C::OutlineExpand).withDefault(1),
                     TrpProp::flag("OutlineVisible", &C::OutlineVisible).withDefault(0),
                     TrpProp::field("OutlineWidth", K::Integer, &C::OutlineWidth).withDefault(120),
                     TrpProp::field("PagesInCache", K::Integer, &C::PagesInCache).withDefault(50),
                     TrpProp::flag("ShowCaptions", &C::ShowCaptions).withDefault(0),
                     TrpProp::flag("ThumbnailVisible", &C::ThumbnailVisible).withDefault(0),
                     TrpProp::field("Zoom", K::Float, &C::Zoom),
                     TrpProp::choice("ZoomMode", TrpEnumInfo::zoomMode(), &C::ZoomMode).withDefault(0),
                 });
    return list;
}
