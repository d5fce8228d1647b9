#include "DispatchingPrinterSettingsForm.h"

#include "ChooseStationForm.h"
#include "DbCommand.h"
#include "DbQuery.h"
#include "MessageService.h"
#include "ModalResult.h"
#include "OutletContext.h"
#include "PrintSpooler.h"
#include "QueryDataSource.h"
#include "SettingsControls.h"
#include "Transaction.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QTableView>

namespace {

constexpr int ClientWidth = 417;
constexpr int ClientHeight = 324;
constexpr int PanelWidth = 126;
constexpr int Left = PanelWidth + 21;
constexpr int ColumnWidth = 248;

} // namespace

TDispatchingPrinterSettingsForm::TDispatchingPrinterSettingsForm(OutletContext& outletContext,
                                                                 QWidget* parent)
    : SettingsDialog(parent, QStringLiteral("DispatchingPrinterSettingsForm"),
                     QStringLiteral("Dispatching Printer Settings"), ClientWidth, ClientHeight),
      RestDataQ(std::make_unique<DbQuery>(StatementId::RestDataQ, &outletContext.connection)),
      IncludedStationsQ(std::make_unique<DbQuery>(StatementId::IncludedStationsQ, &outletContext.connection)),
      Comm_Update(std::make_unique<DbCommand>(StatementId::Comm_Update, &outletContext.connection)),
      Comm_Add(std::make_unique<DbCommand>(StatementId::Comm_Add, &outletContext.connection)),
      Comm_Remove(std::make_unique<DbCommand>(StatementId::Comm_Remove, &outletContext.connection)),
      outletContext_(outletContext) {
    buttonPanel = addButtonPanel(QStringLiteral("Panel1"), PanelWidth);
    confirmButton =
        addButton(buttonPanel, QStringLiteral("btn_AppSettings"), QStringLiteral("Save"), {10, 10, 106, 41});
    cancelButton = addButton(buttonPanel, QStringLiteral("btn_Cancel"), QStringLiteral("Close"),
                             {10, ClientHeight - 10 - 41, 106, 41});

    usePackagingPrinter = new QCheckBox(QStringLiteral("Use Packaging Printer"), this);
    usePackagingPrinter->setObjectName(QStringLiteral("chk_Use_Packaging_Printer"));
    usePackagingPrinter->setGeometry(Left, 16, ColumnWidth, 18);
    nameLabel = new QLabel(QStringLiteral("Packaging Printer Name"), this);
    nameLabel->setObjectName(QStringLiteral("Label1"));
    nameLabel->setGeometry(Left, 46, ColumnWidth, 16);
    packagingPrinterChoice = new QComboBox(this);
    packagingPrinterChoice->setObjectName(QStringLiteral("cb_Packaging_Printer_Name"));
    setUpChoiceList(*packagingPrinterChoice, 19);
    packagingPrinterChoice->setGeometry(Left, 63, ColumnWidth, 23);
    stationsLabel = new QLabel(QStringLiteral("Included Stations"), this);
    stationsLabel->setObjectName(QStringLiteral("Label2"));
    stationsLabel->setGeometry(Left, 98, ColumnWidth, 16);
    stationsGrid = new QTableView(this);
    stationsGrid->setObjectName(QStringLiteral("DBGrid1"));
    setUpRecordGrid(*stationsGrid);
    stationsGrid->setGeometry(Left, 115, ColumnWidth, 120);
    addStationButton = addButton(this, QStringLiteral("btn_Add"), QStringLiteral("Add"), {Left, 243, 75, 25});
    removeButton = addButton(this, QStringLiteral("btn_Remove"), QStringLiteral("Remove"),
                             {Left + ColumnWidth - 75, 243, 75, 25});

    IncludedStationsQDS = std::make_unique<QueryDataSource>(
        *IncludedStationsQ, std::vector<GridColumn>{{QStringLiteral("Printer_Name"),
                                                     QStringLiteral("Station Name"),
                                                     211,
                                                     Qt::AlignLeft | Qt::AlignVCenter,
                                                     {}}});
    IncludedStationsQDS->setObjectName(QStringLiteral("IncludedStationsQDS"));
    IncludedStationsQDS->attach(*stationsGrid);

    setTabOrder(cancelButton, confirmButton);
    setTabOrder(confirmButton, packagingPrinterChoice);
    setTabOrder(packagingPrinterChoice, usePackagingPrinter);
    setTabOrder(usePackagingPrinter, stationsGrid);
    setTabOrder(stationsGrid, addStationButton);
    setTabOrder(addStationButton, removeButton);
    cancelButton->setFocus();

    connect(confirmButton, &QPushButton::clicked, this, &TDispatchingPrinterSettingsForm::confirmClicked);
    connect(cancelButton, &QPushButton::clicked, this, [this] { done(ModalResult::Cancel); });
    connect(addStationButton, &QPushButton::clicked, this, &TDispatchingPrinterSettingsForm::addClicked);
    connect(removeButton, &QPushButton::clicked, this, &TDispatchingPrinterSettingsForm::removeClicked);
}

TDispatchingPrinterSettingsForm::~TDispatchingPrinterSettingsForm() = default;

void TDispatchingPrinterSettingsForm::changeEvent(QEvent* event) {
    SettingsDialog::changeEvent(event);
    if (event->type() != QEvent::ActivationChange) {
        return;
    }
    if (!isActiveWindow()) {
        // Another window of the program took over (the active window is already the new one); none means
        // the user went to another program, and coming back is no reason to discard what is on screen.
        loadOnActivation_ = QApplication::activeWindow() != nullptr;
        return;
    }
    if (!loadOnActivation_) {
        return;
    }
    if (skipNextLoad_) {
        skipNextLoad_ = false;
        return;
    }
    runReportingErrors([this] {
        // Closing the error box of a failed load activates the window again; loading again then would show
        // the box again without end.
        skipNextLoad_ = true;
        loadSettings();
        skipNextLoad_ = false;
    });
}

void TDispatchingPrinterSettingsForm::loadSettings() {
    // Printers installed or removed while the program runs are seen here.
    packagingPrinterChoice->clear();
    packagingPrinterChoice->addItems(PrintSpooler::current().printerNames());

    RestDataQ->close();
    outletContext_.bindOutletKey(*RestDataQ);
    RestDataQ->open();
    IncludedStationsQ->close();
    outletContext_.bindOutletKey(*IncludedStationsQ);
    IncludedStationsQ->open();

    usePackagingPrinter->setChecked(RestDataQ->asBoolean(QStringLiteral("Use_Packaging_Printer")));
    const QString stored = RestDataQ->asString(QStringLiteral("Packaging_Printer_Name"));
    int selected = -1;
    for (int i = 0; i < packagingPrinterChoice->count() && !stored.isEmpty(); ++i) {
        if (packagingPrinterChoice->itemText(i).compare(stored, Qt::CaseInsensitive) == 0) {
            selected = i;
            break;
        }
    }
    packagingPrinterChoice->setCurrentIndex(selected);
}

void TDispatchingPrinterSettingsForm::storeThenSay(const std::function<void()>& store,
                                                   const std::function<void()>& reload,
                                                   const QString& success) {
    try {
        runInTransaction(outletContext_.connection, store);
        reload();
    } catch (...) {
        showInformation(QStringLiteral("Something went wrong!\r\n") + errorMessage(std::current_exception()));
        return;
    }
    showInformation(success);
}

void TDispatchingPrinterSettingsForm::confirmClicked() {
    const bool use = usePackagingPrinter->isChecked();
    // Empty text, not NULL, when no installed printer is chosen.
    const QString printer = packagingPrinterChoice->currentIndex() < 0
                                ? QStringLiteral("")
                                : packagingPrinterChoice->currentText();
    storeThenSay(
        [&] {
            Comm_Update->setParameter(QStringLiteral("Use_Packaging_Printer"), use);
            Comm_Update->setParameter(QStringLiteral("Packaging_Printer_Name"), printer);
            outletContext_.bindOutletKey(*Comm_Update);
            Comm_Update->execute();
        },
        [this] {
            RestDataQ->close();
            RestDataQ->open();
        },
        QStringLiteral("Settings Saved Successfuly!\r\nPlattora Printing Service Must Be Restarted"));
}

void TDispatchingPrinterSettingsForm::addClicked() {
    auto choose = std::make_unique<TChooseStationForm>(outletContext_, this);
    if (choose->exec() != ModalResult::Ok) {
        return;
    }
    if (choose->stationChoice->currentIndex() < 0) {
        showInformation(QStringLiteral("Nothing To Add!"));
        return;
    }
    // Nothing keeps a station from being included twice; the packaging copy lists its items once anyway.
    const QString station = choose->stationChoice->currentText();
    storeThenSay(
        [&] {
            outletContext_.bindOutletKey(*Comm_Add);
            Comm_Add->setParameter(QStringLiteral("Printer_Name"), station);
            Comm_Add->execute();
        },
        [this] {
            IncludedStationsQ->close();
            IncludedStationsQ->open();
        },
        QStringLiteral("Station Added Successfully!"));
}

void TDispatchingPrinterSettingsForm::removeClicked() {
    if (IncludedStationsQ->recordCount() == 0) {
        return;
    }
    const qint64 recId = IncludedStationsQ->asLargeInt(QStringLiteral("Rec_ID"));
    storeThenSay(
        [&] {
            Comm_Remove->setParameter(QStringLiteral("Rec_ID"), recId);
            Comm_Remove->execute();
        },
        [this] {
            IncludedStationsQ->close();
            IncludedStationsQ->open();
        },
        QStringLiteral("Station Removed Successfully!"));
}
