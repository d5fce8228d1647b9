#pragma once

#include "PrintServer.h"

#include <QMainWindow>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

class QAction;
class QFrame;
class QMenu;
class QMenuBar;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QTimer;
class CycleInputGate;
class StationStateStrip;
class OutletContext;

// The main window: the print server's face for the operator. It owns the server (PrintServer) and shows
// it: the Start / Stop / Exit buttons, the progress towards the next print cycle, the operation log's
// mirror, each printer's state, and the menu that opens the settings windows. Its handlers run Start, Stop
// and the timer's tick of the server's PrintServerLifecycle.
class TMainForm : public QMainWindow {
    Q_OBJECT
public:
    // `programFolder` is the folder of the executable, below which the templates and the log live.
    explicit TMainForm(const QString& programFolder, QWidget* parent = nullptr);
    // The templates, the log and the printed tickets where `folders` say.
    explicit TMainForm(const ServerFolders& folders, QWidget* parent = nullptr);
    ~TMainForm() override;

    PrintServer& server() { return *server_; }
    const PrintServer& server() const { return *server_; }

    // The server's, for the window's handlers and its tests.
    void writeLog(const QString& msg) { server_->writeLog(msg); }
    void setOutletContext(OutletContext* outletContext) { server_->setOutletContext(outletContext); }
    OutletContext* outletContext() const { return server_->outletContext(); }
    OperationLog& operationLog() { return server_->operationLog(); }
    bool connectDatabase() { return server_->connectDatabase(); }
    void disconnectDatabase() { server_->disconnectDatabase(); }
    PrintServerLifecycle& lifecycle() { return server_->lifecycle(); }
    PrintDispatcher& dispatcher() { return server_->dispatcher(); }

    QFrame* statusPanel = nullptr;
    QPushButton* startButton = nullptr;
    QPushButton* stopButton = nullptr;
    QPushButton* exitButton = nullptr;
    QFrame* progressPanel = nullptr;
    QProgressBar* cycleProgress = nullptr;
    QPlainTextEdit* logView = nullptr;
    QMenuBar* menus = nullptr;
    QMenu* fileMenu = nullptr;
    QAction* printedTicketsAction = nullptr;
    QAction* exitAction = nullptr;
    QMenu* settingsMenu = nullptr;
    QAction* stationsPrintersAction = nullptr;
    QAction* dispatchingPackagingAction = nullptr;
    QMenu* helpMenu = nullptr;
    QAction* aboutAction = nullptr;
    // The server's one-second timer.
    QTimer* printingTimer = nullptr;
    // Each printer's state since Start, in statusPanel beside the buttons.
    StationStateStrip* stationStrip = nullptr;

public Q_SLOTS:
    void startClicked();
    void stopClicked();
    void exitClicked();
    void exitChosen();
    void printedTicketsChosen();
    void stationsPrintersChosen();
    void dispatchingPackagingChosen();
    void aboutChosen();
    void printingTimerFired();
    // Between cycles: a queued order the last cycle did not read starts one at once.
    void quickLookTimerFired();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void buildWindow();
    // A tick or a quick look, with errors reported as the program reports them; a close asked for during
    // the cycle it ran happens after it.
    void runTimed(const std::function<void()>& step);
    void buildMenus();
    QFrame* buildStatusPanel(QWidget* client);
    QPlainTextEdit* buildLogView(QWidget* client);
    QFrame* buildProgressPanel(QWidget* client);
    void connectHandlers();
    void showServer();
    // Runs the action of the menu item `chosen` now, or once the running cycle has ended: a window opened
    // from a menu inside a cycle would hold the cycle (and its order's transaction) until it is closed. An
    // item chosen again while its action waits is the same action: it runs once.
    void whenNoCycle(const QAction* chosen, std::function<void()> action);
    void afterCycle();
    void launch();
    void askForUpdate();

    // A child of the window, made before the widgets that show it.
    PrintServer* server_ = nullptr;
    // Exit chosen while a cycle printed: the window closes once that cycle has ended.
    bool closeAfterCycle_ = false;
    // The menu items chosen while a cycle ran, in order, and what each does.
    std::vector<std::pair<const QAction*, std::function<void()>>> afterCycle_;
    // Gone before the window's children, the server among them, whose state it asks.
    std::unique_ptr<CycleInputGate> inputGate_;
};
