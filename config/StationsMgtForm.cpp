#include "StationsMgtForm.h"

#include "DbCommand.h"
#include "DbQuery.h"
#include "MessageService.h"
#include "ModalResult.h"
#include "OutletContext.h"
#include "QueryDataSource.h"
#include "SettingsControls.h"
#include "StationsDetailsForm.h"
#include "Transaction.h"
#include "TrpReport.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QFrame>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>

namespace {

constexpr int ClientWidth = 563;
constexpr int ClientHeight = 246;
constexpr int PanelWidth = 118;

const QString StationName = QStringLiteral("Station_Name");
const QString StationId = QStringLiteral("Station_ID");

std::vector<GridColumn> stationColumns() {
    return {
        {StationName, QStringLiteral("Kitchen Station / Printer Name"), 326, Qt::AlignCenter, {}},
        {QStringLiteral("isActive"),
         QStringLiteral("Active"),
         56,
         Qt::AlignLeft | Qt::AlignVCenter,
         {QStringLiteral("Yes"), QStringLiteral("No")}},
    };
}

} // namespace

const QString TStationsMgtForm::FailureText = QStringLiteral(
    "Sometiong Went Wrong!\n\rPlease Retry or Call System Administrator\n\r\n\rError Message:\n\r");

TStationsMgtForm::TStationsMgtForm(OutletContext& outletContext, QWidget* parent)
    : SettingsDialog(parent, QStringLiteral("StationsMgtForm"), QStringLiteral("Kitchen Stations / Printers"),
                     ClientWidth, ClientHeight),
      PrintersQ(std::make_unique<DbQuery>(StatementId::PrintersQ, &outletContext.connection)),
      Comm_Insert(std::make_unique<DbCommand>(StatementId::Comm_Insert, &outletContext.connection)),
      Comm_Modify(std::make_unique<DbCommand>(StatementId::Comm_Modify, &outletContext.connection)),
      rep_Test(std::make_unique<TrpReport>()), outletContext_(outletContext) {
    rep_Test->SetName(QStringLiteral("rep_Test"));
    rep_Test->setOwner(this);

    buttonPanel = addButtonPanel(QStringLiteral("Panel1"), PanelWidth);
    addStationButton =
        addButton(buttonPanel, QStringLiteral("btn_Add"), QStringLiteral("Add New"), {10, 10, 98, 33});
    modifyButton =
        addButton(buttonPanel, QStringLiteral("btn_Modify"), QStringLiteral("Modify"), {10, 47, 98, 34});
    testPrintButton = addButton(buttonPanel, QStringLiteral("btn_TestPrint"), QStringLiteral("Print Test"),
                                {10, 85, 98, 34});
    closeButton = addButton(buttonPanel, QStringLiteral("btn_Close"), QStringLiteral("Close"),
                            {10, ClientHeight - 10 - 34, 98, 34});

    gridPanel = new QFrame(this);
    gridPanel->setObjectName(QStringLiteral("Panel2"));
    gridPanel->setFrameShape(QFrame::Panel);
    gridPanel->setFrameShadow(QFrame::Raised);
    gridPanel->setGeometry(PanelWidth, 0, ClientWidth - PanelWidth, ClientHeight);
    auto* fill = new QHBoxLayout(gridPanel);
    fill->setContentsMargins(1, 1, 1, 1);
    stationsGrid = new QTableView(gridPanel);
    stationsGrid->setObjectName(QStringLiteral("DBGrid1"));
    setUpRecordGrid(*stationsGrid);
    fill->addWidget(stationsGrid);
    PrintersQDS = std::make_unique<QueryDataSource>(*PrintersQ, stationColumns());
    PrintersQDS->setObjectName(QStringLiteral("PrintersQDS"));
    PrintersQDS->attach(*stationsGrid);

    setTabOrder(addStationButton, modifyButton);
    setTabOrder(modifyButton, closeButton);
    setTabOrder(closeButton, testPrintButton);
    setTabOrder(testPrintButton, stationsGrid);
    addStationButton->setFocus();

    connect(addStationButton, &QPushButton::clicked, this, &TStationsMgtForm::addClicked);
    connect(modifyButton, &QPushButton::clicked, this, &TStationsMgtForm::modifyClicked);
    connect(testPrintButton, &QPushButton::clicked, this, &TStationsMgtForm::testPrintClicked);
    connect(closeButton, &QPushButton::clicked, this, [this] { done(ModalResult::close); });

    // The window opens even when the stations cannot be read: with an empty grid, after the error box.
    runReportingErrors([this] { openStations(); });
}

TStationsMgtForm::~TStationsMgtForm() = default;

void TStationsMgtForm::openStations() {
    refresh();
}

void TStationsMgtForm::closeStations() {
    PrintersQ->close();
}

void TStationsMgtForm::done(int result) {
    closeStations();
    SettingsDialog::done(result);
}

void TStationsMgtForm::refresh() {
    PrintersQ->close();
    outletContext_.bindOutletKey(*PrintersQ);
    PrintersQ->open();
}

std::optional<TStationsMgtForm::StationDetails> TStationsMgtForm::askDetails(const QString& name,
                                                                             bool active) {
    const auto details = std::make_unique<TStationsDetailsForm>(this);
    details->printerNameEdit->setText(name);
    details->activeCheck->setChecked(active);
    if (details->exec() != ModalResult::Ok) {
        return std::nullopt;
    }
    return StationDetails{details->printerNameEdit->text(), details->activeCheck->isChecked()};
}

void TStationsMgtForm::addClicked() {
    const std::optional<StationDetails> station = askDetails(QString(), true);
    if (!station) {
        return;
    }
    // The new station is found by exactly the name given: one differing only in letter case is another.
    storeThenLocate(
        [&] {
            outletContext_.bindOutletKey(*Comm_Insert);
            Comm_Insert->setParameter(StationName, station->name);
            Comm_Insert->setParameter(QStringLiteral("isActive"), station->active);
            Comm_Insert->execute();
        },
        [&](const DbQuery& row) { return row.asString(StationName) == station->name; });
}

void TStationsMgtForm::modifyClicked() {
    if (PrintersQ->recordCount() == 0) {
        return;
    }
    const qint64 stationId = PrintersQ->asLargeInt(StationId);
    const std::optional<StationDetails> station =
        askDetails(PrintersQ->asString(StationName), PrintersQ->asBoolean(QStringLiteral("isActive")));
    if (!station) {
        return;
    }
    storeThenLocate(
        [&] {
            Comm_Modify->setParameter(StationName, station->name);
            Comm_Modify->setParameter(QStringLiteral("isActive"), station->active);
            Comm_Modify->setParameter(StationId, stationId);
            Comm_Modify->execute();
        },
        [&](const DbQuery& row) { return row.asLargeInt(StationId) == stationId; });
}

void TStationsMgtForm::storeThenLocate(const std::function<void()>& store,
                                       const std::function<bool(const DbQuery&)>& isTheStation) {
    try {
        runInTransaction(outletContext_.connection, store);
        refresh();
        int row = 0;
        for (PrintersQ->first(); !PrintersQ->eof(); PrintersQ->next()) {
            if (isTheStation(*PrintersQ)) {
                row = PrintersQ->recNo();
                break;
            }
        }
        PrintersQDS->setCurrentRow(row);
    } catch (...) {
        showInformation(FailureText + errorMessage(std::current_exception()));
    }
}

void TStationsMgtForm::testPrintClicked() {
    if (PrintersQ->recordCount() == 0) {
        return;
    }
    // The station plays no part: the user picks the printer in the print dialog of the preview.
    runReportingErrors([this] {
        const QString fileName =
            QCoreApplication::applicationDirPath() + QStringLiteral("/Reports/en/rep_TestReceipt_80.xml");
        rep_Test->loadFromFile(fileName, false);
        rep_Test->prepareReport(true);
        rep_Test->PrintOptions().Printer = QString();
        rep_Test->PrintOptions().ShowDialog = true;
        rep_Test->showReport(true);
    });
}
