#pragma once

#include "ConnectionFailure.h"
#include "OutletContext.h"
#include "PrintServerPanel.h"

#include <QStringList>

// The main window as far as the print server can see it, with a real data module: the log is a list of
// lines, the buttons, the bar and the timer are flags.
class TestPanel final : public PrintServerPanel {
public:
    void writeLog(const QString& msg) override { log << msg; }
    void clearLogView() override { log.clear(); }
    void setStartEnabled(bool enabled) override { start = enabled; }
    void setStopEnabled(bool enabled) override { stop = enabled; }
    void setProgress(int ticks) override { progress = qBound(0, ticks, 5); }
    void setTimerEnabled(bool enabled) override { timer = enabled; }
    bool connectDatabase() override {
        ++connects;
        return connectLogged(data.connection, [this](const QString& line) { log << line; });
    }
    void disconnectDatabase() override {
        log << QStringLiteral("Database Disconnected");
        data.connection.close();
    }
    OutletContext& outletContext() override { return data; }

    OutletContext data;
    QStringList log;
    bool start = true;
    bool stop = false;
    bool timer = false;
    int progress = 0;
    int connects = 0;
};
