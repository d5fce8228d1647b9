/*
 * Holds one data band's settings: which adapter it repeats over, a fixed row count, its column
 * layout, paging flags and a filter text. The dataset accessors all go through a
 * TrpDataSetBinding, which keeps the adapter weakly and resolves names and references against the
 * owning report. The remaining members are plain stored values.
 */
#pragma once

#include "TrpBand.h"
#include "TrpDataSetBinding.h"

// A band repeated once per row of its adapter. Without an adapter and with RowCount above 0 it repeats
// RowCount times.
class TrpDataBand : public TrpBand {
public:
    TrpDataSet* DataSet() const { return m_binding.dataSet(); }
    void SetDataSet(TrpDataSet* dataSet) { m_binding.set(dataSet); }
    const QString& DataSetName() const { return m_binding.name(); }
    // Passes the owning report so the binding can look the name up at once. A name that matches no
    // adapter leaves the adapter held so far in place.
    void SetDataSetName(const QString& name) { m_binding.setName(report(), name); }
    int RowCount() const { return m_rowCount; }
    void SetRowCount(int value) { m_rowCount = value; }
    int Columns() const { return m_columns; }
    void SetColumns(int value) { m_columns = value; }
    double ColumnWidth() const { return m_columnWidth; }
    void SetColumnWidth(double value) { m_columnWidth = value; }
    double ColumnGap() const { return m_columnGap; }
    void SetColumnGap(double value) { m_columnGap = value; }
    bool KeepTogether() const { return m_keepTogether; }
    void SetKeepTogether(bool value) { m_keepTogether = value; }
    bool StartNewPage() const { return m_startNewPage; }
    void SetStartNewPage(bool value) { m_startNewPage = value; }
    bool AllowSplit() const { return m_allowSplit; }
    void SetAllowSplit(bool value) { m_allowSplit = value; }
    bool PrintIfDetailEmpty() const { return m_printIfDetailEmpty; }
    void SetPrintIfDetailEmpty(bool value) { m_printIfDetailEmpty = value; }
    QString Filter() const { return m_filter; }
    void SetFilter(const QString& value) { m_filter = value; }

    const TrpPropertyList& properties() const override;

private:
    // Private text form of the adapter as an object reference, kept apart from DataSet and
    // DataSetName. It is empty when no adapter is held.
    QString dataSetReference() const { return m_binding.referenceText(report()); }
    // A reference that does not resolve leaves both the adapter and the name unchanged.
    void setDataSetReference(const QString& text) { m_binding.setReference(report(), text); }

    TrpDataSetBinding m_binding;
    // Zero, the default, means no fixed repetition when the band has no adapter.
    int m_rowCount = 0;
    int m_columns = 0;
    double m_columnWidth = 0;
    double m_columnGap = 0;
    bool m_keepTogether = false;
    bool m_startNewPage = false;
    bool m_allowSplit = false;
    bool m_printIfDetailEmpty = false;
    QString m_filter;
};
