/*
 * Builds the published property table of a picture view on the first call and returns that same
 * list on every later call, chained to the TrpStretcheable table.
 */
#include "TrpPictureView.h"

const TrpPropertyList& TrpPictureView::properties() const {
    using C = TrpPictureView;
    const auto build = [] {
        // Table order: AutoSize and Center, then the data properties, the frame, the picture's own
        // group and finally the visibility properties. Each boolean default of 0 or 1 matches its
        // member initialiser.
        std::vector<TrpProperty> own{
            TrpProp::boolean("AutoSize", &C::AutoSize, &C::SetAutoSize).withDefault(0),
            TrpProp::boolean("Center", &C::Center, &C::SetCenter).withDefault(0),
        };
        for (auto& p : dataProperties()) {
            own.push_back(std::move(p));
        }
        std::vector<TrpProperty> rest{
            frameProperty(),
            // Always written.
            TrpProp::boolean("HightQuality", &C::HightQuality, &C::SetHightQuality),
            TrpProp::boolean("KeepAspectRatio", &C::KeepAspectRatio, &C::SetKeepAspectRatio).withDefault(1),
            TrpProp::subObject("Picture", &C::pictureForEditing),
            TrpProp::boolean("Stretched", &C::Stretched, &C::SetStretched).withDefault(1),
            TrpProp::boolean("Transparent", &C::Transparent, &C::SetTransparent),
            TrpProp::integer("TransparentColor", &C::TransparentColor, &C::SetTransparentColor),
        };
        for (auto& p : rest) {
            own.push_back(std::move(p));
        }
        for (auto& p : visibilityProperties()) {
            own.push_back(std::move(p));
        }
        return own;
    };
    // Because the list is a function-local static, build() runs only once.
    static const TrpPropertyList list(&TrpStretcheable::properties(), build());
    return list;
}
