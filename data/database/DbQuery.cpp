/*
 * Loads a query's whole result into memory and then serves it row by row. open() runs the
 * statement through DbStatement::run and maps each declared field to a result column. It checks
 * each column's kind against the field, either once from the column's declared type or, for a
 * computed column, value by value, and converts every value to the field's kind. The new rows
 * replace the old ones only after all of them have passed, so a failure leaves the query closed by
 * the close() that open begins with. The walking methods move only current_ and eof_, and the
 * state handler hears of each open and of each close of an active query.
 */
#include "DbQuery.h"

#include "ColumnKind.h"
#include "DbConnection.h"
#include "DbErrors.h"
#include "SqliteHandle.h"

#include <QSqlError>
#include <QSqlField>
#include <QSqlRecord>
#include <sqlite3.h>

namespace {

// The message names the field, the kind it declares and the kind the column turned out to have.
QString typeMismatch(const FieldDef& field, const ColumnKind& column) {
    return QStringLiteral("Type mismatch for field '%1', expecting: %2 actual: %3")
        .arg(field.name, fieldKindName(field.kind, field.size), column.name);
}

} // namespace

DbQuery::~DbQuery() = default;

void DbQuery::open() {
    close();
    QSqlQuery query = run();
    const QSqlRecord record = query.record();
    const std::vector<FieldDef>& declared = fields();

    std::vector<int> columns;
    std::vector<ColumnKind> kinds;
    // SQLite through its ODBC driver, which hands computed numbers over as text.
    const bool sqliteThroughOdbc = connection()->backend() != ConnectionTarget::Backend::Sqlite &&
                                   connection()->dialect() == DbConnection::Dialect::Sqlite;
    // Used only on the embedded backend to read a column's declared type; when the query has no
    // such handle, sqliteColumnKind is given no declared type at all.
    sqlite3_stmt* statement = sqliteStatementHandle(query);
    for (const FieldDef& field : declared) {
        // columns[i] and kinds[i] line up with declared[i], so the row loop below reads only the
        // declared fields and never touches extra columns.
        const int column = record.indexOf(field.name);
        if (column < 0) {
            throw DatabaseError(QStringLiteral("Field '%1' not found").arg(field.name));
        }
        // The embedded backend takes the column's declared type from SQLite, while any ODBC
        // connection uses the driver's type id. Declared-type columns are judged here once;
        // expression columns are judged per value in the loop below.
        ColumnKind kind =
            connection()->backend() == ConnectionTarget::Backend::Sqlite
                ? sqliteColumnKind(statement ? sqlite3_column_decltype(statement, column) : nullptr)
                : odbcColumnKind(record.field(column).typeID(), sqliteThroughOdbc);
        if (kind.source == ColumnKind::Source::Declared && !kind.fits(field.kind)) {
            throw DatabaseError(typeMismatch(field, kind));
        }
        columns.push_back(column);
        kinds.push_back(kind);
    }

    std::vector<std::vector<QVariant>> rows;
    while (query.next()) {
        std::vector<QVariant> row;
        row.reserve(declared.size());
        for (std::size_t i = 0; i < declared.size(); ++i) {
            const QVariant raw = query.value(columns[i]);
            // A computed column has no declared type; its values must fit the field all the same.
            if (kinds[i].source == ColumnKind::Source::Expression) {
                const ColumnKind seen = expressionValueKind(raw);
                // Over ODBC an SQLite driver delivers computed numbers as text, so their fit is
                // judged by the value's content rather than by its QVariant type.
                const bool fits = sqliteThroughOdbc ? sqliteOdbcValueFits(raw, declared[i].kind)
                                                    : seen.fits(declared[i].kind);
                if (!fits) {
                    throw DatabaseError(typeMismatch(declared[i], seen));
                }
            }
            row.push_back(toFieldValue(declared[i], raw));
        }
        rows.push_back(std::move(row));
    }
    // next() returns false both at the end and on a fetch failure; this check keeps a broken fetch
    // from passing as a shorter result.
    if (query.lastError().isValid()) {
        throw DatabaseError(databaseErrorMessage(query.lastError()));
    }
    // Every value is already copied, so the driver's result can be released.
    query.finish();

    // Assigned only after every row passed its checks, so a failure never leaves a partial result
    // behind.
    rows_ = std::move(rows);
    active_ = true;
    first();
    notify(true);
}

void DbQuery::close() {
    const bool wasActive = active_;
    rows_.clear();
    current_ = -1;
    eof_ = true;
    active_ = false;
    // Only a close of an active query is reported, so the close() at the start of open() on a
    // closed query stays silent.
    if (wasActive) {
        notify(false);
    }
}

void DbQuery::first() {
    current_ = rows_.empty() ? -1 : 0;
    eof_ = rows_.empty();
}

// On the last row the position stays and only eof_ turns true. Example: with 3 rows and current_
// 2, 3 < 3 fails, so eof_ is true and recNo() stays 2. On an empty result, 0 < 0 fails and recNo()
// stays -1.
void DbQuery::next() {
    if (current_ + 1 < recordCount()) {
        ++current_;
        eof_ = false;
    } else {
        eof_ = true;
    }
}

// An out-of-range row, such as a saved -1 or a position past a shorter new result, falls back to
// the first row.
void DbQuery::setRecNo(int row) {
    if (row < 0 || row >= recordCount()) {
        first();
        return;
    }
    current_ = row;
    eof_ = false;
}

int DbQuery::fieldIndex(const QString& name) const {
    const std::vector<FieldDef>& declared = fields();
    for (std::size_t i = 0; i < declared.size(); ++i) {
        if (declared[i].name.compare(name, Qt::CaseInsensitive) == 0) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

int DbQuery::requireField(const QString& name) const {
    const int index = fieldIndex(name);
    if (index < 0) {
        throw DatabaseError(QStringLiteral("Field '%1' not found").arg(name));
    }
    return index;
}

FieldKind DbQuery::fieldKind(const QString& name) const {
    return fields()[static_cast<std::size_t>(requireField(name))].kind;
}

QVariant DbQuery::value(const QString& name) const {
    // An unknown name throws even when there is no current row; only a known name reads as an
    // invalid QVariant without a row.
    const int index = requireField(name);
    if (current_ < 0) {
        return {};
    }
    return rows_[static_cast<std::size_t>(current_)][static_cast<std::size_t>(index)];
}

bool DbQuery::isNull(const QString& name) const {
    const QVariant v = value(name);
    return !v.isValid() || v.isNull();
}

// The caller keeps the returned handler so it can chain to it while attached and put it back
// afterwards.
DbQuery::StateHandler DbQuery::setStateHandler(StateHandler handler) {
    StateHandler previous = std::move(stateHandler_);
    stateHandler_ = std::move(handler);
    return previous;
}

void DbQuery::notify(bool active) {
    if (stateHandler_) {
        stateHandler_(active);
    }
}
