#include "StationsDetailsForm.h"

#include "MessageService.h"
#include "ModalResult.h"

#include <QCheckBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <limits>

namespace {

constexpr int ClientWidth = 396;
constexpr int ClientHeight = 129;
constexpr int PanelWidth = 118;

bool isBlankOrControl(QChar c) {
    return c.unicode() < 33;
}

} // namespace

QString trimmedStationName(const QString& text) {
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && isBlankOrControl(text.at(begin))) {
        ++begin;
    }
    while (end > begin && isBlankOrControl(text.at(end - 1))) {
        --end;
    }
    return text.mid(begin, end - begin);
}

TStationsDetailsForm::TStationsDetailsForm(QWidget* parent)
    : SettingsDialog(parent, QStringLiteral("StationsDetailsForm"),
                     QStringLiteral("Station / Printer Details Form"), ClientWidth, ClientHeight) {
    buttonPanel = addButtonPanel(QStringLiteral("Panel1"), PanelWidth);
    confirmButton =
        addButton(buttonPanel, QStringLiteral("btn_Confirm"), QStringLiteral("Confirm"), {10, 10, 98, 33});
    cancelButton = addButton(buttonPanel, QStringLiteral("btn_Cancel"), QStringLiteral("Close"),
                             {10, ClientHeight - 10 - 33, 98, 33});

    const int left = PanelWidth + 16;
    nameLabel = new QLabel(QStringLiteral("Station / Printer Name"), this);
    nameLabel->setObjectName(QStringLiteral("Label1"));
    nameLabel->setGeometry(left, 18, 233, 16);
    printerNameEdit = new QLineEdit(this);
    printerNameEdit->setObjectName(QStringLiteral("edt_Printer_Name"));
    printerNameEdit->setMaxLength(std::numeric_limits<int>::max());
    printerNameEdit->setGeometry(left, 36, 233, 22);
    activeCheck = new QCheckBox(QStringLiteral("Station / Printer is Active"), this);
    activeCheck->setObjectName(QStringLiteral("chk_isActive"));
    activeCheck->setGeometry(left, 70, 233, 18);

    setTabOrder(cancelButton, confirmButton);
    setTabOrder(confirmButton, printerNameEdit);
    setTabOrder(printerNameEdit, activeCheck);
    cancelButton->setFocus();

    connect(confirmButton, &QPushButton::clicked, this, &TStationsDetailsForm::confirmClicked);
    connect(cancelButton, &QPushButton::clicked, this, [this] { done(ModalResult::Cancel); });
}

void TStationsDetailsForm::confirmClicked() {
    printerNameEdit->setText(trimmedStationName(printerNameEdit->text()));
    if (!printerNameEdit->text().isEmpty()) {
        done(ModalResult::Ok);
        return;
    }
    showInformation(QStringLiteral("Please Provide Station / Printer Name"));
}
