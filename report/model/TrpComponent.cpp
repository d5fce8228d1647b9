/*
 * Implements the report tree: each component owns its children through unique_ptr and keeps back
 * pointers to its parent and to the report root. Font changes flow down to children whose
 * ParentFont is set. In this file only insertChild and takeChild set m_parent and a subtree's
 * report pointer, so moving and attaching go through them. SetName asks the report about
 * uniqueness before renaming and notifies it afterwards.
 */
#include "TrpComponent.h"

#include "TrpReport.h"
#include "core/TrpError.h"
#include "core/TrpNames.h"

#include <algorithm>

TrpComponent::TrpComponent() = default;

TrpComponent::~TrpComponent() = default;

void TrpComponent::SetName(const QString& name) {
    // An empty name skips the check, so several objects may be unnamed; when the check throws,
    // m_name is still unchanged.
    if (m_report != nullptr && !name.isEmpty()) {
        const TrpComponent* other = m_report->findObject(name);
        if (other != nullptr && other != this) {
            throw TrpError(QStringLiteral("Another object of the report is already named \"%1\"").arg(name));
        }
    }
    m_name = name;
    // The report is notified only after m_name holds the new name, and only while the object
    // belongs to a report.
    if (m_report != nullptr) {
        m_report->nameGiven(*this);
    }
}

void TrpComponent::setParent(TrpComponent* parent) {
    // Does nothing for the current parent, for a null parent, or for an object without a parent,
    // such as the root or an object not yet attached.
    if (parent == m_parent || parent == nullptr || m_parent == nullptr) {
        return;
    }
    // An object cannot become a child of itself or of one of its children.
    for (const TrpComponent* p = parent; p != nullptr; p = p->m_parent) {
        if (p == this) {
            return;
        }
    }
    // takeChild clears the subtree's report pointer; addChild then sets the new parent's report
    // and gives the object the new parent's font when its ParentFont is true.
    parent->addChild(m_parent->takeChild(this));
}

void TrpComponent::SetFont(const TrpFont& font) {
    // ParentFont is cleared first; the font is then pushed down, and children with their own font
    // stop the walk below them.
    m_font = font;
    m_parentFont = false;
    for (const auto& child : m_children) {
        if (child->m_parentFont) {
            child->inheritFont(m_font);
        }
    }
}

void TrpComponent::SetParentFont(bool value) {
    // Turning ParentFont off keeps the current font; only turning it on copies the parent's font.
    m_parentFont = value;
    if (value && m_parent != nullptr) {
        inheritFont(m_parent->m_font);
    }
}

// Re-applying the current font through SetFont makes it the object's own and refreshes the
// children that inherit it.
void TrpComponent::fontPartChanged() {
    SetFont(m_font);
}

// Unlike SetFont, this leaves m_parentFont unchanged, so an inheriting object keeps inheriting.
void TrpComponent::inheritFont(const TrpFont& font) {
    m_font = font;
    for (const auto& child : m_children) {
        if (child->m_parentFont) {
            child->inheritFont(font);
        }
    }
}

void TrpComponent::clear() {
    // Destroying the unique_ptrs destroys the whole subtree below this object.
    m_children.clear();
}

TrpComponent* TrpComponent::findObject(const QString& name) const {
    if (name.isEmpty()) {
        return nullptr;
    }
    // Depth first: each child is compared, then its subtree is searched, before the next sibling.
    for (const auto& child : m_children) {
        if (TrpNames::same(child->m_name, name)) {
            return child.get();
        }
        if (TrpComponent* found = child->findObject(name)) {
            return found;
        }
    }
    return nullptr;
}

TrpComponent* TrpComponent::addChild(std::unique_ptr<TrpComponent> child) {
    return insertChild(m_children.size(), std::move(child));
}

TrpComponent* TrpComponent::insertChild(size_t index, std::unique_ptr<TrpComponent> child) {
    TrpComponent* added = child.get();
    added->m_parent = this;
    // The index is clamped to the child count, so a larger index appends; for example, index 10
    // with 3 children inserts at position 3.
    m_children.insert(m_children.begin() + static_cast<std::ptrdiff_t>(std::min(index, m_children.size())),
                      std::move(child));
    // The whole subtree takes this object's report, which is nullptr while this object is outside
    // a report.
    added->setReportOfTree(m_report);
    if (added->m_parentFont) {
        added->inheritFont(m_font);
    }
    return added;
}

std::unique_ptr<TrpComponent> TrpComponent::takeChild(TrpComponent* child) {
    const auto it =
        std::find_if(m_children.begin(), m_children.end(),
                     [child](const std::unique_ptr<TrpComponent>& c) { return c.get() == child; });
    if (it == m_children.end()) {
        return nullptr;
    }
    // The pointer is moved out before the erase so that the child survives; the detached subtree
    // loses its report pointer. A child not found among the direct children gives nullptr.
    std::unique_ptr<TrpComponent> taken = std::move(*it);
    m_children.erase(it);
    taken->m_parent = nullptr;
    taken->setReportOfTree(nullptr);
    return taken;
}

void TrpComponent::forEachObject(const std::function<void(TrpComponent&)>& visit) const {
    for (const auto& child : m_children) {
        visit(*child);
        child->forEachObject(visit);
    }
}

void TrpComponent::setReportOfTree(TrpReport* report) {
    m_report = report;
    for (const auto& child : m_children) {
        child->setReportOfTree(report);
    }
}

bool TrpComponent::acceptsCollection(const QString&) const {
    return false;
}

TrpPersistent* TrpComponent::addCollectionItem(const QString&) {
    return nullptr;
}

const TrpPropertyList& TrpComponent::properties() const {
    static const TrpPropertyList list(
        nullptr, {
                     TrpProp::string("Name", &TrpComponent::Name, &TrpComponent::SetName),
                 });
    return list;
}

// Any name other than Left, Top or Width falls through to Height.
TrpProperty TrpComponent::boundsProperty(const char* name) {
    const std::string which(name);
    if (which == "Left") {
        return TrpProp::real("Left", &TrpComponent::Left, &TrpComponent::SetLeft);
    }
    if (which == "Top") {
        return TrpProp::real("Top", &TrpComponent::Top, &TrpComponent::SetTop);
    }
    if (which == "Width") {
        return TrpProp::real("Width", &TrpComponent::Width, &TrpComponent::SetWidth);
    }
    return TrpProp::real("Height", &TrpComponent::Height, &TrpComponent::SetHeight);
}

TrpProperty TrpComponent::fontProperty() {
    // Editing part of the font through its path makes the font the object's own, and the font is
    // written only while ParentFont is false.
    return TrpProp::subObject("Font", &TrpComponent::fontForEditing)
        .onSubChange([](TrpPersistent& o) { static_cast<TrpComponent&>(o).fontPartChanged(); })
        .storedWhen([](const TrpPersistent& o, const TrpPersistent*) {
            return !static_cast<const TrpComponent&>(o).ParentFont();
        });
}

TrpProperty TrpComponent::parentFontProperty() {
    return TrpProp::boolean("ParentFont", &TrpComponent::ParentFont, &TrpComponent::SetParentFont)
        .withDefault(1);
}

TrpProperty TrpComponent::visibleProperty() {
    return TrpProp::boolean("Visible", &TrpComponent::Visible, &TrpComponent::SetVisible).withDefault(1);
}
