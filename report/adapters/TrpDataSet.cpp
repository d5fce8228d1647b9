/*
 * Keeps each adapter listed in TrpGlobalDataSetList from construction to destruction, and resolves
 * the names that templates and windows use.
 */
#include "TrpDataSet.h"

#include "TrpGlobalDataSetList.h"
#include "core/TrpError.h"

TrpDataSet::TrpDataSet(QObject* owner) : QObject(owner) {
    TrpGlobalDataSetList::add(this);
}

TrpDataSet::~TrpDataSet() {
    TrpGlobalDataSetList::remove(this);
}

QString TrpDataSet::userName() const {
    return m_userName.isEmpty() ? objectName() : m_userName;
}

void TrpDataSet::setUserName(const QString& name) {
    // A name of only spaces counts as blank; an accepted name is stored untrimmed.
    if (name.trimmed().isEmpty()) {
        throw TrpError(QStringLiteral("The user name of a dataset cannot be blank"));
    }
    m_userName = name;
}

QString TrpDataSet::ownerName() const {
    return parent() != nullptr ? parent()->objectName() : QString();
}
