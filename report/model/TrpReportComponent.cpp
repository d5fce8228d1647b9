/*
 * Saves a component's geometry before a placement and puts it back after it, and adds Description
 * to the inherited property list.
 */
#include "TrpReportComponent.h"

const TrpPropertyList& TrpReportComponent::properties() const {
    static const TrpPropertyList list(&TrpComponent::properties(),
                                      {
                                          TrpProp::string("Description", &TrpReportComponent::Description,
                                                          &TrpReportComponent::SetDescription),
                                      });
    return list;
}

void TrpReportComponent::beforePrint() {
    m_saved = true;
    m_savedLeft = Left();
    m_savedTop = Top();
    m_savedWidth = Width();
    m_savedHeight = Height();
}

void TrpReportComponent::afterPrint() {
    // m_saved guards the restore: without an earlier beforePrint this returns without touching the
    // geometry, and a second afterPrint in a row does nothing.
    if (!m_saved) {
        return;
    }
    m_saved = false;
    SetLeft(m_savedLeft);
    SetTop(m_savedTop);
    SetWidth(m_savedWidth);
    SetHeight(m_savedHeight);
}
