/*
 * Maintains the report's tree and its adapter bookkeeping. During template reading, names resolve
 * through m_nameIndex, which nameGiven fills. Adapters are matched in the process-wide
 * TrpGlobalDataSetList, either by user name or by reference text; the two reference functions
 * convert in opposite directions. Datasets() prunes dead items, which getDataset and collections
 * rely on.
 */
#include "TrpReport.h"

#include "TrpDataPage.h"
#include "adapters/TrpDataSet.h"
#include "adapters/TrpGlobalDataSetList.h"
#include "core/TrpError.h"
#include "core/TrpErrorBox.h"
#include "core/TrpNames.h"

#include <algorithm>

// Only part of each option group is reset. Print and report options are reset whole, while engine
// and preview options are reset field by field. NewSilentMode, Maximized, Modal, Buttons and Zoom
// keep their values.
void TrpReport::clear() {
    TrpComponent::clear();
    m_datasets.clear();
    m_engineOptions.ConvertNulls = true;
    m_engineOptions.IgnoreDevByZero = false;
    m_engineOptions.IgnoreExprError = false;
    m_engineOptions.DoublePass = false;
    m_previewOptions.OutlineExpand = true;
    m_previewOptions.OutlineVisible = false;
    m_previewOptions.OutlineWidth = 120;
    m_previewOptions.PagesInCache = 50;
    m_previewOptions.ThumbnailVisible = false;
    m_printOptions.reset();
    m_reportOptions.reset();
    m_scriptLanguage = QStringLiteral("PascalScript");
    m_scriptText = QStringList{QStringLiteral("begin"), QString(), QStringLiteral("end.")};
    m_systemVariables =
        QStringList{QStringLiteral("Date"),     QStringLiteral("Time"),       QStringLiteral("Page"),
                    QStringLiteral("Page#"),    QStringLiteral("TotalPages"), QStringLiteral("TotalPages#"),
                    QStringLiteral("Line"),     QStringLiteral("Line#"),      QStringLiteral("CopyName#"),
                    QStringLiteral("TableRow"), QStringLiteral("TableColumn")};
}

TrpComponent* TrpReport::findObject(const QString& name) const {
    // Without an index, the base class walks the tree.
    if (!m_nameIndex) {
        return TrpComponent::findObject(name);
    }
    // Every name in the tree was given while the index was kept; an entry whose object has since taken
    // another name is stale.
    TrpComponent* found = m_nameIndex->value(TrpNames::key(name), nullptr);
    // An empty name never matches. The name check discards stale entries: an object indexed as
    // "Memo1" and later renamed "Memo2" is not returned for "Memo1".
    return found != nullptr && !name.isEmpty() && TrpNames::same(found->Name(), name) ? found : nullptr;
}

void TrpReport::nameGiven(TrpComponent& object) {
    // The report itself and unnamed objects are skipped. insert replaces an entry with the same
    // key, so the object named last wins.
    if (m_nameIndex && &object != this && !object.Name().isEmpty()) {
        m_nameIndex->insert(TrpNames::key(object.Name()), &object);
    }
}

void TrpReport::ensureDataPage() {
    bool found = false;
    forEachObject([&found](TrpComponent& o) { found = found || dynamic_cast<TrpDataPage*>(&o) != nullptr; });
    if (found) {
        return;
    }
    QString name = QStringLiteral("Data");
    // Takes the first free name in the sequence Data, Data1, Data2, and so on; with Data and Data1
    // taken, the page becomes Data2.
    for (int i = 1; findObject(name) != nullptr; ++i) {
        name = QStringLiteral("Data%1").arg(i);
    }
    // The data page is the report's first child.
    insertChild(0, std::make_unique<TrpDataPage>())->SetName(name);
}

const std::vector<std::unique_ptr<TrpDataSetItem>>& TrpReport::Datasets() const {
    // This works in a const method because m_datasets is mutable. The erase destroys the pruned
    // items, so any item pointer taken earlier may dangle after this call.
    m_datasets.erase(
        std::remove_if(m_datasets.begin(), m_datasets.end(),
                       [](const std::unique_ptr<TrpDataSetItem>& item) { return item->lostDataSet(); }),
        m_datasets.end());
    return m_datasets;
}

TrpDataSetItem* TrpReport::addDataset(TrpDataSet* dataSet) {
    m_datasets.push_back(std::make_unique<TrpDataSetItem>(this));
    if (dataSet != nullptr) {
        m_datasets.back()->SetDataSet(dataSet);
    }
    return m_datasets.back().get();
}

TrpDataSet* TrpReport::findDataSet(const TrpReport* report, TrpDataSet* current, const QString& name) {
    // An empty name gives nullptr, not current.
    if (name.isEmpty()) {
        return nullptr;
    }
    for (TrpDataSet* ds : TrpGlobalDataSetList::items()) {
        // Adapters that belong to no report still take part.
        if (ds->ownerReport() != nullptr && ds->ownerReport() != report) {
            continue;
        }
        if (ds->userName().compare(name, Qt::CaseInsensitive) == 0) {
            return ds;
        }
    }
    return current;
}

TrpDataSet* TrpReport::getDataset(const QString& name) const {
    // Goes through Datasets(), so dead items are pruned first.
    for (const auto& item : Datasets()) {
        TrpDataSet* ds = item->DataSet();
        if (ds != nullptr && (ds->userName().compare(name, Qt::CaseInsensitive) == 0 ||
                              ds->Name().compare(name, Qt::CaseInsensitive) == 0)) {
            return ds;
        }
    }
    return nullptr;
}

TrpDataSet* TrpReport::resolveDataSetReference(const TrpReport* report, const QString& text) {
    if (text.isEmpty()) {
        return nullptr;
    }
    // Splits at the first full stop. "Form1.Orders" needs ownerName Form1 and Name Orders, in any
    // window. Without a dot, only adapters whose parent is the report's owner match; with no
    // report or no owner, that means parentless adapters.
    const qsizetype dot = text.indexOf(QLatin1Char('.'));
    const QObject* owner = report != nullptr ? report->owner() : nullptr;
    for (TrpDataSet* ds : TrpGlobalDataSetList::items()) {
        if (dot >= 0) {
            if (ds->ownerName().compare(text.left(dot), Qt::CaseInsensitive) == 0 &&
                ds->Name().compare(text.mid(dot + 1), Qt::CaseInsensitive) == 0) {
                return ds;
            }
        } else if (ds->parent() == owner && ds->Name().compare(text, Qt::CaseInsensitive) == 0) {
            return ds;
        }
    }
    return nullptr;
}

QString TrpReport::dataSetReferenceText(const TrpReport* report, const TrpDataSet* dataSet) {
    if (dataSet == nullptr) {
        return {};
    }
    const QObject* owner = report != nullptr ? report->owner() : nullptr;
    // Written bare for the report's own window or an empty owner name, otherwise as, e.g.,
    // "Form1.Orders".
    if (dataSet->parent() == owner || dataSet->ownerName().isEmpty()) {
        return dataSet->Name();
    }
    return dataSet->ownerName() + QLatin1Char('.') + dataSet->Name();
}

void TrpReport::reportMessage(const QString& message) {
    // simReThrow needs no break because it throws. Any other value does nothing.
    switch (m_engineOptions.NewSilentMode) {
    case TrpSilentMode::simMessageBoxes:
        TrpErrorBox::show(message);
        break;
    case TrpSilentMode::simReThrow:
        throw TrpError(message);
    case TrpSilentMode::simSilent:
        break;
    }
}

QString TrpReport::errorMessage() const {
    QString text = QStringLiteral("The following error(s) have occured:\r\n");
    for (const QString& line : m_errors.lines()) {
        text += line;
        text += QLatin1String("\r\n");
    }
    return text;
}

std::vector<TrpCollectionView> TrpReport::collections() const {
    // Datasets() prunes first, so the loop sees only live items. With no items, no collection is
    // returned.
    if (Datasets().empty()) {
        return {};
    }
    TrpCollectionView view{QStringLiteral("Datasets"), {}};
    for (const auto& item : m_datasets) {
        view.items.push_back(item.get());
    }
    return {view};
}

bool TrpReport::acceptsCollection(const QString& name) const {
    return TrpNames::same(name, QLatin1StringView("Datasets")) ||
           TrpNames::same(name, QLatin1StringView("Variables")) ||
           TrpNames::same(name, QLatin1StringView("Styles"));
}

TrpPersistent* TrpReport::addCollectionItem(const QString& name) {
    // Report variables and styles are no facility of these tickets: their items are not kept.
    if (!TrpNames::same(name, QLatin1StringView("Datasets"))) {
        return nullptr;
    }
    // The new item starts with no adapter set.
    m_datasets.push_back(std::make_unique<TrpDataSetItem>(this));
    return m_datasets.back().get();
}

const TrpPropertyList& TrpReport::properties() const {
    using C = TrpReport;
    // A root table built once. Version, IniFile, ScriptLanguage and ScriptText have no default, so
    // they are written whenever stored.
    static const TrpPropertyList list(
        nullptr,
        {
            TrpProp::string("Version", &C::Version, &C::SetVersion),
            TrpProp::boolean("DotMatrixReport", &C::DotMatrixReport, &C::SetDotMatrixReport).withDefault(0),
            TrpProp::subObject("EngineOptions", &C::engineOptionsForEditing),
            TrpProp::string("IniFile", &C::IniFile, &C::SetIniFile),
            TrpProp::subObject("PreviewOptions", &C::previewOptionsForEditing),
            TrpProp::subObject("PrintOptions", &C::printOptionsForEditing),
            TrpProp::subObject("ReportOptions", &C::reportOptionsForEditing),
            TrpProp::string("ScriptLanguage", &C::ScriptLanguage, &C::SetScriptLanguage),
            TrpProp::strings("ScriptText", &C::ScriptText, &C::SetScriptText),
        });
    return list;
}
