/*
 * Keeps an adapter as a weak pointer together with the name the template gave it. Every change of
 * adapter goes through hold, so the flag recording a past binding always follows the pointer.
 */
#include "TrpDataSetBinding.h"

#include "TrpReport.h"
#include "adapters/TrpDataSet.h"

TrpDataSet* TrpDataSetBinding::dataSet() const {
    return m_dataSet.data();
}

void TrpDataSetBinding::setName(const TrpReport* report, const QString& name) {
    m_name = name;
    // The current adapter is handed to the lookup so that an unknown name can keep it.
    hold(TrpReport::findDataSet(report, m_dataSet.data(), name));
}

void TrpDataSetBinding::setReference(const TrpReport* report, const QString& text) {
    if (TrpDataSet* found = TrpReport::resolveDataSetReference(report, text)) {
        hold(found);
        m_name = found->userName();
    }
}

QString TrpDataSetBinding::referenceText(const TrpReport* report) const {
    return TrpReport::dataSetReferenceText(report, m_dataSet.data());
}

void TrpDataSetBinding::set(TrpDataSet* dataSet) {
    hold(dataSet);
    if (dataSet != nullptr) {
        m_name = dataSet->userName();
    }
}

void TrpDataSetBinding::hold(TrpDataSet* dataSet) {
    m_dataSet = dataSet;
    // Records that a non-null adapter was held, so lostDataSet can tell a destroyed adapter from
    // one never set.
    m_bound = dataSet != nullptr;
}
