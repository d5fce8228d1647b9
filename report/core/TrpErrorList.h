#pragma once

#include <QStringList>
#include <vector>

// The error lines a report collects while loading or preparing: sorted (letter case ignored first), each
// distinct line once. A line may bring a detail line that stays right below it, outside the sorting: where
// a damaged template broke, under "Invalid file format".
class TrpErrorList {
public:
    void add(const QString& line, const QString& detail = QString());
    void clear();
    bool isEmpty() const { return m_lines.isEmpty(); }
    const QStringList& lines() const { return m_lines; }

private:
    struct Entry {
        QString line;
        bool hasDetail = false;
    };
    std::vector<Entry> m_entries; // sorted, without the detail lines
    QStringList m_lines;          // what is shown: the entries in order, each detail below its line
};
