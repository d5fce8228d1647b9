#include "MainForm.h"

#include "AboutForm.h"
#include "CycleInputGate.h"
#include "DispatchingPrinterSettingsForm.h"
#include "MessageService.h"
#include "OutletContext.h"
#include "PrintDispatcher.h"
#include "PrintServerLifecycle.h"
#include "PrintedTicketsForm.h"
#include "StationStateStrip.h"
#include "StationsMgtForm.h"
#include "UrlOpener.h"

#include <QAction>
#include <QApplication>
#include <QFrame>
#include <QHBoxLayout>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScopeGuard>
#include <QScreen>
#include <QScrollBar>
#include <QShowEvent>
#include <QTimer>
#include <QUrl>
#include <QVBoxLayout>
#include <algorithm>
#include <exception>

namespace {

QFont tahoma(int pointSize) {
    QFont font(QStringLiteral("Tahoma"));
    font.setPointSize(pointSize);
    return font;
}

QPushButton* makeButton(const QString& name, const QString& caption, int width, QWidget* parent) {
    auto* button = new QPushButton(caption, parent);
    button->setObjectName(name);
    button->setFixedSize(width, 41);
    return button;
}

QAction* makeAction(const QString& name, const QString& caption, QMenu* menu) {
    QAction* action = menu->addAction(caption);
    action->setObjectName(name);
    return action;
}

} // namespace

TMainForm::TMainForm(const QString& programFolder, QWidget* parent)
    : TMainForm(ServerFolders::besideProgram(programFolder), parent) {}

TMainForm::TMainForm(const ServerFolders& folders, QWidget* parent) : QMainWindow(parent) {
    server_ = new PrintServer(folders, this);
    buildWindow();
    printingTimer = &server_->timer();
    stationStrip = new StationStateStrip(server_->dispatcher().printedTickets().stations(), statusPanel);
    // The strip takes the panel's free room left of the buttons, which stay at its right.
    auto* statusRow = qobject_cast<QHBoxLayout*>(statusPanel->layout());
    statusRow->insertWidget(0, stationStrip, 1);
    statusRow->setStretch(1, 0);
    showServer();
    // Stop and Exit act at once, also inside a cycle; the menus open, and their items wait for the cycle.
    inputGate_ = std::make_unique<CycleInputGate>([this] { return server_->lifecycle().inCycle(); },
                                                  [this](QObject* receiver) {
                                                      return receiver == stopButton ||
                                                             receiver == exitButton ||
                                                             qobject_cast<QMenu*>(receiver) != nullptr ||
                                                             qobject_cast<QMenuBar*>(receiver) != nullptr;
                                                  });
    connect(server_, &PrintServer::cycleEnded, this, &TMainForm::afterCycle, Qt::QueuedConnection);
    launch();
}

TMainForm::~TMainForm() = default;

void TMainForm::buildWindow() {
    setObjectName(QStringLiteral("MainForm"));
    setWindowTitle(QStringLiteral("Veloria Restaurant Management System - Printing Server "));
    setFont(tahoma(12));

    buildMenus();
    auto* client = new QWidget(this);
    client->setObjectName(QStringLiteral("ClientArea"));
    auto* column = new QVBoxLayout(client);
    column->setContentsMargins(3, 3, 3, 3);
    column->setSpacing(3);
    column->addWidget(buildStatusPanel(client));
    column->addWidget(buildLogView(client), 1);
    column->addWidget(buildProgressPanel(client));
    setCentralWidget(client);
    connectHandlers();

    // The client area below the menu is 846 by 475 pixels.
    resize(846, 475 + menus->sizeHint().height());
    if (const QScreen* screen = this->screen()) {
        move(screen->availableGeometry().center() - rect().center());
    }
}

void TMainForm::buildMenus() {
    menus = new QMenuBar(this);
    menus->setObjectName(QStringLiteral("MainMenu1"));
    setMenuBar(menus);
    fileMenu = menus->addMenu(QStringLiteral("File"));
    fileMenu->setObjectName(QStringLiteral("Menu_File"));
    printedTicketsAction =
        makeAction(QStringLiteral("Menu_PrintedTickets"), QStringLiteral("Printed Tickets..."), fileMenu);
    exitAction = makeAction(QStringLiteral("Menu_Exit"), QStringLiteral("Exit"), fileMenu);
    settingsMenu = menus->addMenu(QStringLiteral("Settings"));
    settingsMenu->setObjectName(QStringLiteral("Menu_Settings"));
    stationsPrintersAction = makeAction(QStringLiteral("Menu_KitchenStationsPrinters"),
                                        QStringLiteral("Stations / Printers"), settingsMenu);
    dispatchingPackagingAction = makeAction(QStringLiteral("Menu_DispatchingPackaging"),
                                            QStringLiteral("Dispatching / Packaging"), settingsMenu);
    helpMenu = menus->addMenu(QStringLiteral("Help"));
    helpMenu->setObjectName(QStringLiteral("Help1"));
    aboutAction = makeAction(QStringLiteral("Menu_About"), QStringLiteral("About"), helpMenu);
}

QFrame* TMainForm::buildStatusPanel(QWidget* client) {
    statusPanel = new QFrame(client);
    statusPanel->setObjectName(QStringLiteral("pnl_Status"));
    statusPanel->setFrameShape(QFrame::StyledPanel);
    statusPanel->setFixedHeight(62);
    statusPanel->setFont(tahoma(8));
    auto* buttons = new QHBoxLayout(statusPanel);
    buttons->setContentsMargins(3, 3, 3, 3);
    buttons->setSpacing(3);
    buttons->addStretch(1);
    startButton = makeButton(QStringLiteral("btn_StartPrintingServer"),
                             QStringLiteral("Start Printing Server"), 185, statusPanel);
    stopButton = makeButton(QStringLiteral("btn_StopPrintingServer"), QStringLiteral("Stop Printing Server"),
                            185, statusPanel);
    exitButton = makeButton(QStringLiteral("btn_Exit"), QStringLiteral("Exit"), 101, statusPanel);
    for (QPushButton* b : {startButton, stopButton, exitButton}) {
        buttons->addWidget(b, 0, Qt::AlignTop);
    }
    stopButton->setEnabled(false);
    return statusPanel;
}

QPlainTextEdit* TMainForm::buildLogView(QWidget* client) {
    logView = new QPlainTextEdit(client);
    logView->setObjectName(QStringLiteral("Memo1"));
    logView->setReadOnly(true);
    logView->setLineWrapMode(QPlainTextEdit::NoWrap);
    logView->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    logView->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    return logView;
}

QFrame* TMainForm::buildProgressPanel(QWidget* client) {
    progressPanel = new QFrame(client);
    progressPanel->setObjectName(QStringLiteral("Panel1"));
    progressPanel->setFrameShape(QFrame::StyledPanel);
    progressPanel->setFixedHeight(31);
    auto* barRow = new QHBoxLayout(progressPanel);
    barRow->setContentsMargins(1, 1, 1, 1);
    cycleProgress = new QProgressBar(progressPanel);
    cycleProgress->setObjectName(QStringLiteral("ProgressBar1"));
    cycleProgress->setRange(0, 5);
    cycleProgress->setValue(0);
    cycleProgress->setTextVisible(false);
    barRow->addWidget(cycleProgress);
    return progressPanel;
}

void TMainForm::connectHandlers() {
    connect(startButton, &QPushButton::clicked, this, &TMainForm::startClicked);
    connect(stopButton, &QPushButton::clicked, this, &TMainForm::stopClicked);
    connect(exitButton, &QPushButton::clicked, this, &TMainForm::exitClicked);
    connect(exitAction, &QAction::triggered, this, &TMainForm::exitChosen);
    connect(printedTicketsAction, &QAction::triggered, this, &TMainForm::printedTicketsChosen);
    connect(stationsPrintersAction, &QAction::triggered, this, &TMainForm::stationsPrintersChosen);
    connect(dispatchingPackagingAction, &QAction::triggered, this, &TMainForm::dispatchingPackagingChosen);
    connect(aboutAction, &QAction::triggered, this, &TMainForm::aboutChosen);
    connect(&server_->timer(), &QTimer::timeout, this, &TMainForm::printingTimerFired);
    connect(&server_->quickLookTimer(), &QTimer::timeout, this, &TMainForm::quickLookTimerFired);
}

void TMainForm::showServer() {
    connect(server_, &PrintServer::logLineWritten, logView, [this](const QString& line) {
        logView->appendPlainText(line);
        logView->verticalScrollBar()->setValue(logView->verticalScrollBar()->maximum());
    });
    connect(server_, &PrintServer::logViewCleared, logView, &QPlainTextEdit::clear);
    connect(server_, &PrintServer::startEnabledChanged, startButton, &QPushButton::setEnabled);
    connect(server_, &PrintServer::stopEnabledChanged, stopButton, &QPushButton::setEnabled);
    connect(server_, &PrintServer::progressChanged, cycleProgress, [this](int ticks) {
        cycleProgress->setValue(qBound(cycleProgress->minimum(), ticks, cycleProgress->maximum()));
    });
    // The busy pointer while the database is reached, put back however the wait ends.
    connect(server_, &PrintServer::databaseWaitStarted, this,
            [] { QApplication::setOverrideCursor(Qt::BusyCursor); });
    connect(server_, &PrintServer::databaseWaitEnded, this, [] { QApplication::restoreOverrideCursor(); });
}

void TMainForm::launch() {
    logView->clear();
    server_->launched();
}

void TMainForm::showEvent(QShowEvent* event) {
    QMainWindow::showEvent(event);
    if (!event->spontaneous()) {
        // Runs once the window is on screen, so that the update question appears over it and accepting
        // it can close the window like any other handler.
        QTimer::singleShot(0, this, [this] { runReportingErrors([this] { askForUpdate(); }); });
    }
}

void TMainForm::askForUpdate() {
    if (server_->outletContext() == nullptr) {
        return;
    }
    QString responseCode;
    QString responseDesc;
    try {
        if (server_->outletContext()->checkVersion(responseCode, responseDesc)) {
            return;
        }
    } catch (...) {
        // The check is not worth stopping the program for: the window stays usable.
        handleUncaughtException(std::current_exception());
        return;
    }
    const MessageButton answer = MessageService::current().show(
        MessageRequest{QStringLiteral("Confirm"), responseCode + QStringLiteral("\r\n") + responseDesc,
                       MessageIcon::Question, MbOk | MbCancel});
    if (answer != MbOk) {
        return;
    }
    const QUrl downloads(server_->outletContext()->updateService.downloadsUrl);
    if (!downloads.isValid() || downloads.isEmpty() || !UrlOpener::current().open(downloads)) {
        // Ending the program without the page would leave the user with neither.
        showStandardError(QStringLiteral("The downloads page '%1' cannot be opened")
                              .arg(server_->outletContext()->updateService.downloadsUrl));
        return;
    }
    close();
}

void TMainForm::startClicked() {
    runReportingErrors([this] { server_->lifecycle().start(); });
}

void TMainForm::stopClicked() {
    runReportingErrors([this] { server_->lifecycle().stop(); });
}

void TMainForm::exitClicked() {
    // A Stop that fails leaves the window open, with the error shown.
    runReportingErrors([this] {
        server_->lifecycle().stop();
        if (server_->lifecycle().inCycle()) {
            // The cycle below this handler is still printing; it ends at its next order, then the window
            // goes.
            closeAfterCycle_ = true;
            return;
        }
        close();
    });
}

void TMainForm::exitChosen() {
    exitClicked();
}

void TMainForm::whenNoCycle(const QAction* chosen, std::function<void()> action) {
    if (server_->lifecycle().inCycle()) {
        const bool waiting = std::any_of(afterCycle_.begin(), afterCycle_.end(),
                                         [chosen](const auto& queued) { return queued.first == chosen; });
        if (!waiting) {
            afterCycle_.emplace_back(chosen, std::move(action));
        }
        return;
    }
    action();
}

void TMainForm::afterCycle() {
    if (server_->lifecycle().inCycle()) {
        // A cycle that ran inside a window opened after the last one; its own end comes again.
        return;
    }
    inputGate_->release();
    std::vector<std::pair<const QAction*, std::function<void()>>> actions;
    actions.swap(afterCycle_);
    for (const auto& queued : actions) {
        queued.second();
    }
}

void TMainForm::printedTicketsChosen() {
    // A new window for every opening, like the settings windows; the print cycles go on meanwhile.
    whenNoCycle(printedTicketsAction, [this] {
        auto window = std::make_unique<TPrintedTicketsForm>(server_->dispatcher().printedTickets(), this);
        window->exec();
    });
}

void TMainForm::stationsPrintersChosen() {
    // A new window for every opening, gone when it closes; the print server's timer keeps running meanwhile.
    whenNoCycle(stationsPrintersAction, [this] {
        runReportingErrors([this] {
            auto window = std::make_unique<TStationsMgtForm>(server_->requireOutletContext(), this);
            window->exec();
        });
    });
}

void TMainForm::dispatchingPackagingChosen() {
    whenNoCycle(dispatchingPackagingAction, [this] {
        runReportingErrors([this] {
            auto window =
                std::make_unique<TDispatchingPrinterSettingsForm>(server_->requireOutletContext(), this);
            window->exec();
        });
    });
}

void TMainForm::aboutChosen() {
    whenNoCycle(aboutAction, [this] {
        runReportingErrors([this] {
            // A new window for every opening, gone when it closes.
            auto window = std::make_unique<TAboutForm>(this);
            window->exec();
        });
    });
}

void TMainForm::printingTimerFired() {
    runTimed([this] { server_->lifecycle().tick(); });
}

void TMainForm::quickLookTimerFired() {
    runTimed([this] { server_->lifecycle().quickLook(); });
}

void TMainForm::runTimed(const std::function<void()>& step) {
    const bool outermost = !server_->lifecycle().inCycle();
    const auto closeIfAsked = qScopeGuard([this, outermost] {
        if (outermost && closeAfterCycle_) {
            closeAfterCycle_ = false;
            close();
        }
    });
    runReportingErrors(step);
}
