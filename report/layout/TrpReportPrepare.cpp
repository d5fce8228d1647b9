// TrpReport: its layout engine and prepared pages (made and destroyed with the report, here where their
// types are known), preparation (prepareReport) and the evaluation of memo expressions (calc).
#include "TrpEngine.h"
#include "TrpPreviewPages.h"
#include "adapters/TrpDataSet.h"
#include "core/TrpError.h"
#include "model/TrpReport.h"

#include <QRegularExpression>

// The engine keeps a reference to this report; it and the preview pages exist before the body
// runs.
TrpReport::TrpReport()
    : m_engine(std::make_unique<TrpEngine>(*this)), m_previewPages(std::make_unique<TrpPreviewPages>()) {
    setReportOfTree(this);
    clear();
}

TrpReport::~TrpReport() = default;

// A call made while a preparation runs is queued and answered false; runQueued replays it after
// the current run, and its own result does not reach the caller.
bool TrpReport::prepareReport(bool clearLastReport) {
    if (m_busy) {
        m_queued.push_back([this, clearLastReport] { prepareReport(clearLastReport); });
        return false;
    }
    m_busy = true;
    if (clearLastReport) {
        m_previewPages->clear();
    }
    m_errors.clear();
    // Every dataset item must resolve before layout starts; each missing one adds an error, and
    // any error skips the run.
    for (const auto& item : Datasets()) {
        if (item->DataSet() == nullptr) {
            m_errors.add(QStringLiteral("Dataset \"%1\" does not exist").arg(item->DataSetName()));
        }
    }
    bool ran = false;
    if (m_errors.isEmpty()) {
        // Whatever the layout does to the objects, the template comes back as it was.
        const QByteArray saved = saveToMemory();
        try {
            ran = m_engine->run();
        } catch (const TrpError& e) {
            m_errors.add(e.message());
        } catch (const std::exception& e) {
            m_errors.add(QString::fromUtf8(e.what()));
        }
        // Errors, file name and print options are kept across readTemplate and put back after it,
        // so the run's errors survive the restore.
        const TrpErrorList errors = m_errors;
        const QString fileName = m_fileName;
        const TrpPrintOptions printOptions = m_printOptions;
        readTemplate(saved);
        m_errors = errors;
        m_fileName = fileName;
        m_printOptions = printOptions;
    }
    m_busy = false;
    // Any recorded error makes the result false even when run() returned true, and the message is
    // reported.
    bool result = ran;
    if (!m_errors.isEmpty()) {
        result = false;
        reportMessage(errorMessage());
    }
    // Queued calls run only after m_busy is cleared, otherwise each would be queued again.
    runQueued();
    return result;
}

void TrpReport::runQueued() {
    // Calls are taken first in, first out; a call may queue more, and the loop stops whenever one
    // leaves the report busy.
    while (!m_busy && !m_queued.empty()) {
        const std::function<void()> call = std::move(m_queued.front());
        m_queued.erase(m_queued.begin());
        call();
    }
}

QVariant TrpReport::systemVariable(const QString& name) const {
    const TrpEngine& engine = *m_engine;
    if (name == QLatin1String("Date")) {
        return engine.startDate();
    }
    if (name == QLatin1String("Time")) {
        return engine.startTime();
    }
    // Page counts from 1, while currentPageIndex counts from 0.
    if (name == QLatin1String("Page") || name == QLatin1String("Page#")) {
        return engine.currentPageIndex() + 1;
    }
    if (name == QLatin1String("TotalPages")) {
        return m_previewPages->count();
    }
    if (name == QLatin1String("TotalPages#")) {
        // Known only after a first pass; preparation runs one pass.
        return 0;
    }
    if (name == QLatin1String("Line")) {
        return engine.CurLine;
    }
    if (name == QLatin1String("Line#")) {
        return engine.CurLineThrough;
    }
    if (name == QLatin1String("CopyName#")) {
        return QString();
    }
    // An unknown name yields 0.
    return 0;
}

QVariant TrpReport::calc(const QString& expression) {
    // A field reference: Dataset."Field", exactly.
    const qsizetype sep = expression.indexOf(QLatin1String(".\""));
    QString reason;
    if (sep >= 0) {
        const QString dataSetName = expression.left(sep);
        const QString field = expression.mid(sep + 2).chopped(expression.size() > sep + 2 ? 1 : 0);
        TrpDataSet* ds = getDataset(dataSetName);
        if (ds != nullptr && !field.isEmpty()) {
            const QVariant value = ds->getValue(field);
            if (value.isNull() && ds->hasNoRows()) {
                // No row, no value: a ticket whose order head is missing shows its head fields empty,
                // not as zeros and a date of 30/12/1899.
                return QString();
            }
            // With ConvertNulls off, or a non-null value, the value is returned as it is;
            // otherwise a null becomes empty text, false or 0 by field type.
            if (!m_engineOptions.ConvertNulls || !value.isNull()) {
                return value;
            }
            switch (ds->getFieldType(field)) {
            case TrpFieldType::fftString:
                return QString(QLatin1String(""));
            case TrpFieldType::fftBoolean:
                return false;
            default:
                return 0;
            }
        }
        // A missing dataset or an empty field name records a reason, but system variables are
        // still tried next.
        reason = ds == nullptr ? QStringLiteral("Undeclared identifier: '%1'").arg(dataSetName)
                               : QStringLiteral("Field name expected");
    }
    // The match ignores case, yet systemVariable receives the stored spelling, so its exact
    // comparisons succeed.
    for (const QString& name : m_systemVariables) {
        if (name.compare(expression, Qt::CaseInsensitive) == 0) {
            return systemVariable(name);
        }
    }
    // Reason is still empty only when the expression had no dot followed by a quote.
    if (reason.isEmpty()) {
        static const QRegularExpression identifier(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
        reason = identifier.match(expression).hasMatch()
                     ? QStringLiteral("Undeclared identifier: '%1'").arg(expression)
                     : QStringLiteral("Expression outside the supported subset");
    }
    // With IgnoreExprError the expression text itself is returned as the value, and nothing is
    // recorded.
    if (m_engineOptions.IgnoreExprError) {
        return expression;
    }
    const QString line =
        QStringLiteral("%1: Error in expression '%2': %3").arg(m_currentObjectName, expression, reason);
    m_errors.add(line);
    // The error is recorded and thrown, which ends the layout run; prepareReport catches TrpError.
    throw TrpError(line);
}
