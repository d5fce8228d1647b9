#pragma once

#include "core/TrpErrorSink.h"
#include "core/TrpTypes.h"

#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QVariant>

class TrpReport;

// The field types a report distinguishes (null conversion, formatting).
enum class TrpFieldType { fftNumeric, fftString, fftBoolean, fftDateTime };

// A dataset adapter: exposes rows to reports under a name (userName). Adapters belong to a window (their
// QObject parent, whose objectName is the window's name) and are listed in TrpGlobalDataSetList for as long
// as they exist. The range options choose which rows a walk visits.
class TrpDataSet : public QObject {
public:
    explicit TrpDataSet(QObject* owner = nullptr);
    ~TrpDataSet() override;

    // The component name (the QObject's objectName).
    QString Name() const { return objectName(); }
    void SetName(const QString& name) { setObjectName(name); }
    // The name templates use; the component name until set. Throws TrpError for a blank name.
    QString userName() const;
    void setUserName(const QString& name);

    TrpRangeBegin rangeBegin() const { return m_rangeBegin; }
    void setRangeBegin(TrpRangeBegin value) { m_rangeBegin = value; }
    TrpRangeEnd rangeEnd() const { return m_rangeEnd; }
    void setRangeEnd(TrpRangeEnd value) { m_rangeEnd = value; }
    int rangeEndCount() const { return m_rangeEndCount; }
    void setRangeEndCount(int value) { m_rangeEndCount = value; }

    // The name of the window that owns the adapter (empty without one).
    QString ownerName() const;
    // The report the adapter belongs to, for adapters kept inside a report; none for the program's.
    TrpReport* ownerReport() const { return m_ownerReport; }
    void setOwnerReport(TrpReport* report) { m_ownerReport = report; }
    // The report the adapter currently serves (set by the preparation); its error lines go there.
    TrpErrorSink* report() const { return m_report; }
    void setReport(TrpErrorSink* report) { m_report = report; }

    virtual QString getDisplayText(const QString& alias) = 0;
    virtual QVariant getValue(const QString& alias) = 0;
    virtual void initialize() = 0;
    virtual void finalize() = 0;
    virtual void Open() = 0;
    virtual void close() = 0;
    virtual void first() = 0;
    virtual void next() = 0;
    virtual void prior() = 0;
    virtual bool eof() = 0;
    // The aliases the report may use.
    virtual QStringList getFieldList() = 0;

    virtual bool isBlobField(const QString& alias) = 0;
    virtual TrpFieldType getFieldType(const QString& alias) = 0;
    // True when the adapter has no row at all (an open query that returned nothing): its fields have no
    // values, not even null ones.
    virtual bool hasNoRows() { return false; }
    // The row number of the current row, from 0.
    int recNo() const { return m_recNo; }

protected:
    int m_recNo = 0;

private:
    QString m_userName;
    TrpRangeBegin m_rangeBegin = TrpRangeBegin::rbFirst;
    TrpRangeEnd m_rangeEnd = TrpRangeEnd::reLast;
    int m_rangeEndCount = 0;
    TrpReport* m_ownerReport = nullptr;
    TrpErrorSink* m_report = nullptr;
};
