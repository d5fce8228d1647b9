#include "ChooseStationForm.h"

#include "DbQuery.h"
#include "MessageService.h"
#include "ModalResult.h"
#include "OutletContext.h"
#include "SettingsControls.h"

#include <QComboBox>
#include <QEvent>
#include <QFrame>
#include <QLabel>
#include <QPushButton>

namespace {

constexpr int ClientWidth = 388;
constexpr int ClientHeight = 130;
constexpr int PanelWidth = 110;

} // namespace

TChooseStationForm::TChooseStationForm(OutletContext& outletContext, QWidget* parent)
    : SettingsDialog(parent, QStringLiteral("ChooseStationForm"), QStringLiteral("Choose Station"),
                     ClientWidth, ClientHeight),
      StationsQ(std::make_unique<DbQuery>(StatementId::StationsQ, &outletContext.connection)),
      outletContext_(outletContext) {
    buttonPanel = addButtonPanel(QStringLiteral("Panel1"), PanelWidth);
    confirmButton = addButton(buttonPanel, QStringLiteral("btn_AppSettings"), QStringLiteral("Confirm"),
                              {10, 10, 90, 41});
    cancelButton = addButton(buttonPanel, QStringLiteral("btn_Cancel"), QStringLiteral("Close"),
                             {10, ClientHeight - 10 - 41, 90, 41});

    const int left = PanelWidth + 18;
    nameLabel = new QLabel(QStringLiteral("Choose Station From List"), this);
    nameLabel->setObjectName(QStringLiteral("Label1"));
    nameLabel->setGeometry(left, 34, 241, 16);
    stationChoice = new QComboBox(this);
    stationChoice->setObjectName(QStringLiteral("cb_Stations"));
    setUpChoiceList(*stationChoice, 19);
    stationChoice->setGeometry(left, 52, 241, 23);

    connect(confirmButton, &QPushButton::clicked, this, [this] { done(ModalResult::Ok); });
    connect(cancelButton, &QPushButton::clicked, this, [this] { done(ModalResult::Cancel); });
}

TChooseStationForm::~TChooseStationForm() = default;

void TChooseStationForm::changeEvent(QEvent* event) {
    SettingsDialog::changeEvent(event);
    // Once per dialog: the error box of a failed load hands the activation back when it closes, which
    // would load again and show the box again without end.
    if (event->type() == QEvent::ActivationChange && isActiveWindow() && !activated_) {
        activated_ = true;
        runReportingErrors([this] { loadStations(); });
    }
}

void TChooseStationForm::loadStations() {
    StationsQ->close();
    outletContext_.bindOutletKey(*StationsQ);
    StationsQ->open();
    stationChoice->clear();
    for (StationsQ->first(); !StationsQ->eof(); StationsQ->next()) {
        stationChoice->addItem(StationsQ->asString(QStringLiteral("Station_Name")));
    }
    stationChoice->setCurrentIndex(stationChoice->count() > 0 ? 0 : -1);
}
