#include "CupsConnection.h"

#include <QByteArray>
#include <QDeadlineTimer>
#include <QMutex>
#include <QMutexLocker>

namespace {

// Long enough for a scheduler that is busy starting filters, short enough that an order held by a hung
// one gives up well inside the database's statement time-out (30 s).
constexpr double DefaultAnswerSeconds = 8.0;
constexpr double DefaultQuietSeconds = 15.0;

double answerWait = DefaultAnswerSeconds;
double quietWait = DefaultQuietSeconds;

QMutex silenceLock;
QDeadlineTimer silentUntil; // shared by every thread: the scheduler is one

struct ThreadConnection {
    http_t* http = nullptr;
    QByteArray server;
    bool timedOut = false;

    ~ThreadConnection() { close(); }
    void close() {
        if (http != nullptr) {
            httpClose(http);
            http = nullptr;
        }
    }
};

thread_local ThreadConnection connection;

// libcups asks when a wait for the scheduler ran out: never wait longer.
int giveUp(http_t*, void* data) {
    static_cast<ThreadConnection*>(data)->timedOut = true;
    return 0;
}

} // namespace

namespace CupsConnection {

bool silent() {
    const QMutexLocker lock(&silenceLock);
    return !silentUntil.hasExpired();
}

http_t* open() {
    if (silent()) {
        return nullptr;
    }
    const QByteArray server(cupsServer());
    if (connection.http != nullptr && connection.server != server) {
        connection.close();
    }
    connection.timedOut = false;
    if (connection.http == nullptr) {
        connection.http = httpConnect2(server.constData(), ippPort(), nullptr, AF_UNSPEC, cupsEncryption(), 1,
                                       static_cast<int>(answerWait * 1000), nullptr);
        if (connection.http == nullptr) {
            return nullptr;
        }
        connection.server = server;
        httpSetTimeout(connection.http, answerWait, giveUp, &connection);
    }
    return connection.http;
}

bool timedOut() {
    if (!connection.timedOut) {
        return false;
    }
    connection.close();
    const QMutexLocker lock(&silenceLock);
    silentUntil = QDeadlineTimer(static_cast<qint64>(quietWait * 1000));
    return true;
}

void drop() {
    connection.close();
}

double answerSeconds() {
    return answerWait;
}

double quietSeconds() {
    return quietWait;
}

void setWaits(double answerSeconds, double quietSeconds) {
    answerWait = answerSeconds > 0 ? answerSeconds : DefaultAnswerSeconds;
    quietWait = quietSeconds > 0 ? quietSeconds : DefaultQuietSeconds;
    const QMutexLocker lock(&silenceLock);
    silentUntil = QDeadlineTimer();
    connection.close();
}

} // namespace CupsConnection
