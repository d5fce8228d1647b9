/*
 * Extends the view property list with StretchMode and CanShrink. It also builds the Visibility and
 * Visible pair that subclasses append at the end of their own lists.
 */
#include "TrpStretcheable.h"

const TrpPropertyList& TrpStretcheable::properties() const {
    using C = TrpStretcheable;
    static const TrpPropertyList list(
        &TrpView::properties(),
        {
            TrpProp::enumeration("StretchMode", TrpEnumInfo::stretchMode(), &C::StretchMode,
                                 &C::SetStretchMode)
                .withDefault(0),
            TrpProp::boolean("CanShrink", &C::CanShrink, &C::SetCanShrink).withDefault(0),
        });
    return list;
}

std::vector<TrpProperty> TrpStretcheable::visibilityProperties() {
    // Visibility defaults to every bit set, which matches a new view's m_visibility.
    return {
        TrpProp::set("Visibility", &TrpView::Visibility, &TrpView::SetVisibility)
            .withDefault(TrpVisibility::All),
        visibleProperty(),
    };
}
