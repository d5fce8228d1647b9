/*
 * Keeps m_entries sorted for binary search and m_lines as the shown list, inserting each new line
 * at its sorted place.
 */
#include "TrpErrorList.h"

#include <algorithm>

namespace {
bool lineLess(const QString& a, const QString& b) {
    // Lines that are equal ignoring case fall back to case-sensitive order, so 'ABC' and 'abc' are
    // both kept, with 'ABC' first.
    const int ci = a.compare(b, Qt::CaseInsensitive);
    return ci != 0 ? ci < 0 : a.compare(b, Qt::CaseSensitive) < 0;
}
} // namespace

void TrpErrorList::add(const QString& line, const QString& detail) {
    const auto it = std::lower_bound(m_entries.begin(), m_entries.end(), line,
                                     [](const Entry& e, const QString& l) { return lineLess(e.line, l); });
    if (it != m_entries.end() && it->line == line) {
        return;
    }
    // The shown position counts the detail lines of the entries before it.
    const qsizetype at = (it - m_entries.begin()) +
                         std::count_if(m_entries.begin(), it, [](const Entry& e) { return e.hasDetail; });
    // Example: with entries a (with a detail) and c, adding b gives index 1 plus one detail line,
    // so b is placed at position 2.
    m_lines.insert(at, line);
    if (!detail.isEmpty()) {
        m_lines.insert(at + 1, detail);
    }
    m_entries.insert(it, {line, !detail.isEmpty()});
}

void TrpErrorList::clear() {
    m_entries.clear();
    m_lines.clear();
}
