#include "PrintedTicketMemory.h"

#include "DbQuery.h"

#include <QCryptographicHash>
#include <QUrl>
#include <stdexcept>

namespace {

// A unit's or copy's name in a record line: station names may hold blanks and line breaks.
QByteArray encoded(const QString& name) {
    return QUrl::toPercentEncoding(name);
}

QString decoded(const QByteArray& field) {
    return QUrl::fromPercentEncoding(field);
}

} // namespace

void PrintedTicketMemory::keepIn(const QString& file) {
    record_.setPath(file);
    recordedLines_ = 0;
    const QList<QByteArray> lines = record_.readLines();
    for (const QByteArray& line : lines) {
        const QList<QByteArray> f = line.split(' ');
        if (f.size() == 4 && f[0] == "+") {
            const QByteArray content = QByteArray::fromHex(f[3]);
            if (!content.isEmpty()) {
                units_[decoded(f[1])].insert(decoded(f[2]), content);
                intents_[decoded(f[1])].remove(decoded(f[2]));
                ++recordedLines_;
            }
        } else if (f.size() == 2 && f[0] == "-") {
            units_.remove(decoded(f[1]));
            intents_.remove(decoded(f[1]));
            rows_.remove(decoded(f[1]));
            ++recordedLines_;
        } else if (f.size() == 3 && f[0] == "=") {
            bool number = false;
            const qint64 row = f[2].toLongLong(&number);
            if (number) {
                rows_.insert(decoded(f[1]), row);
                ++recordedLines_;
            }
        } else if (f.size() == 5 && f[0] == "~") {
            intents_[decoded(f[1])].insert(
                decoded(f[2]),
                Intent{QByteArray::fromHex(f[3]), QDateTime::fromMSecsSinceEpoch(f[4].toLongLong())});
            ++recordedLines_;
        }
    }
}

void PrintedTicketMemory::append(const QByteArray& line) {
    if (!record_.isSet()) {
        return;
    }
    try {
        record_.append(line);
    } catch (const std::exception&) {
        stale_ = true;
        throw;
    }
    ++recordedLines_;
}

void PrintedTicketMemory::rewrite() {
    if (!record_.isSet()) {
        return;
    }
    QByteArray out;
    int lines = 0;
    for (auto u = rows_.constBegin(); u != rows_.constEnd(); ++u) {
        out.append("= " + encoded(u.key()) + ' ' + QByteArray::number(u.value()) + '\n');
        ++lines;
    }
    for (auto u = intents_.constBegin(); u != intents_.constEnd(); ++u) {
        for (auto c = u->constBegin(); c != u->constEnd(); ++c) {
            out.append("~ " + encoded(u.key()) + ' ' + encoded(c.key()) + ' ' + c->content.toHex() + ' ' +
                       QByteArray::number(c->time.toMSecsSinceEpoch()) + '\n');
            ++lines;
        }
    }
    for (auto u = units_.constBegin(); u != units_.constEnd(); ++u) {
        for (auto c = u->constBegin(); c != u->constEnd(); ++c) {
            out.append("+ " + encoded(u.key()) + ' ' + encoded(c.key()) + ' ' + c->toHex() + '\n');
            ++lines;
        }
    }
    record_.rewrite(out);
    recordedLines_ = lines;
    stale_ = false;
}

bool PrintedTicketMemory::printedBefore(const QString& unit, const QString& copy,
                                        const QByteArray& content) const {
    const auto u = units_.constFind(unit);
    if (u == units_.constEnd()) {
        return false;
    }
    const auto c = u->constFind(copy);
    return c != u->constEnd() && *c == content;
}

void PrintedTicketMemory::intend(const QString& unit, const QString& copy, const QByteArray& content,
                                 const QDateTime& time) {
    intents_[unit].insert(copy, Intent{content, time});
    append("~ " + encoded(unit) + ' ' + encoded(copy) + ' ' + content.toHex() + ' ' +
           QByteArray::number(time.toMSecsSinceEpoch()) + '\n');
}

QDateTime PrintedTicketMemory::handedOverBefore(const QString& unit, const QString& copy,
                                                const QByteArray& content) const {
    const auto u = intents_.constFind(unit);
    if (u == intents_.constEnd()) {
        return {};
    }
    const auto c = u->constFind(copy);
    return c != u->constEnd() && c->content == content ? c->time : QDateTime();
}

void PrintedTicketMemory::remember(const QString& unit, const QString& copy, const QByteArray& content) {
    if (const auto u = intents_.find(unit); u != intents_.end()) {
        u->remove(copy);
    }
    units_[unit].insert(copy, content);
    append("+ " + encoded(unit) + ' ' + encoded(copy) + ' ' + content.toHex() + '\n');
}

void PrintedTicketMemory::queuedAs(const QString& unit, qint64 row) {
    if (rows_.contains(unit)) {
        return;
    }
    rows_.insert(unit, row);
    append("= " + encoded(unit) + ' ' + QByteArray::number(row) + '\n');
}

void PrintedTicketMemory::forget(const QString& unit) {
    const bool intended = intents_.remove(unit) > 0;
    const bool queued = rows_.remove(unit) > 0;
    if (units_.remove(unit) > 0 || intended || queued) {
        append("- " + encoded(unit) + '\n');
    }
}

void PrintedTicketMemory::retainOnly(const QSet<QString>& units, const QSet<qint64>& rows) {
    const auto held = [&](const QString& unit) {
        const auto row = rows_.constFind(unit);
        return units.contains(unit) && (row == rows_.constEnd() || rows.contains(*row));
    };
    bool dropped = false;
    for (auto it = intents_.begin(); it != intents_.end();) {
        if (held(it.key())) {
            ++it;
        } else {
            it = intents_.erase(it);
            dropped = true;
        }
    }
    for (auto it = units_.begin(); it != units_.end();) {
        if (held(it.key())) {
            ++it;
        } else {
            it = units_.erase(it);
            dropped = true;
        }
    }
    for (auto it = rows_.begin(); it != rows_.end();) {
        if (held(it.key())) {
            ++it;
        } else {
            it = rows_.erase(it);
            dropped = true;
        }
    }
    // The file keeps no more than the units still queued, and does not grow with every committed order.
    qsizetype entries = 0;
    for (const auto& copies : std::as_const(units_)) {
        entries += copies.size();
    }
    if (dropped || stale_ || recordedLines_ > 64 + 2 * entries + rows_.size()) {
        rewrite();
    }
}

QByteArray PrintedTicketMemory::contentOf(DbQuery& query, qint64 linesInAll) {
    QCryptographicHash hash(QCryptographicHash::Sha256);
    const auto add = [&hash](const QString& text) {
        const QByteArray bytes = text.toUtf8();
        hash.addData(QByteArray::number(bytes.size()));
        hash.addData(QByteArrayView(":"));
        hash.addData(bytes);
    };
    for (query.first(); !query.eof(); query.next()) {
        for (const FieldDef& field : query.fields()) {
            add(query.isNull(field.name) ? QStringLiteral("<null>") : query.asString(field.name));
        }
        add(QStringLiteral("<row>"));
    }
    add(QStringLiteral("<lines in all>%1").arg(linesInAll));
    query.first();
    return hash.result();
}

QByteArray PrintedTicketMemory::contentOf(const QString& text) {
    return QCryptographicHash::hash(text.toUtf8(), QCryptographicHash::Sha256);
}
