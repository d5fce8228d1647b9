#include "AboutForm.h"

#include "FileVersion.h"
#include "MessageService.h"
#include "ProgramFileDate.h"

#include <QCoreApplication>
#include <QEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <exception>

namespace {

constexpr int ClientWidth = 583;
constexpr int ClientHeight = 282;
constexpr int LeftPanelWidth = 102;

const char* const Credits = "Veloria Restaurant Management System - Printing Server Module\n"
                            "\n"
                            "Prints the kitchen, packaging and void tickets of the Veloria point of sale "
                            "on the printers of the kitchen stations.\n"
                            "\n"
                            "Design and development: the Veloria team at Corvane Solutions.\n"
                            "Ticket layout, testing and support: the Veloria kitchen group.\n"
                            "\n"
                            "Built with the Qt toolkit (LGPL) and zlib. Thanks to the restaurants whose "
                            "kitchens shaped this program.";

} // namespace

TAboutForm::TAboutForm(QWidget* parent, const QString& programFile)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      programFile_(programFile.isEmpty() ? QCoreApplication::applicationFilePath() : programFile) {
    setObjectName(QStringLiteral("AboutForm"));
    setWindowTitle(QStringLiteral("About"));
    QFont base(QStringLiteral("MS Sans Serif"));
    base.setPixelSize(13);
    setFont(base);
    setFixedSize(ClientWidth, ClientHeight);

    leftPanel = makeBevelledPanel(QStringLiteral("Panel1"), this, 0, 0, LeftPanelWidth, ClientHeight);
    programIcon = addProductLogo(QStringLiteral("ProgramIcon"), leftPanel, 11, 11);
    closeButton = new QPushButton(QStringLiteral("Close"), leftPanel);
    closeButton->setObjectName(QStringLiteral("Button1"));
    closeButton->setGeometry(11, ClientHeight - 33 - 11, 80, 33);
    connect(closeButton, &QPushButton::clicked, this, [this] { done(ModalResultClose); });

    rightPanel = makeBevelledPanel(QStringLiteral("Panel2"), this, LeftPanelWidth, 0,
                                   ClientWidth - LeftPanelWidth, ClientHeight);
    labels = addProductLabels(rightPanel);
    creditsView = new QPlainTextEdit(QString::fromUtf8(Credits), rightPanel);
    creditsView->setObjectName(QStringLiteral("Memo1"));
    creditsView->setReadOnly(true);
    creditsView->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    creditsView->setGeometry(16, 181, 433, 76);

    if (const QScreen* screen = this->screen()) {
        move(screen->availableGeometry().center() - rect().center());
    }
}

QString TAboutForm::versionText() const {
    return readFileVersion(programFile_).text();
}

void TAboutForm::changeEvent(QEvent* event) {
    QDialog::changeEvent(event);
    // Once per window: an error box shown by the handler hands the activation back when it closes, which
    // would run the handler and show the box again without end.
    if (event->type() == QEvent::ActivationChange && isActiveWindow() && !activated_) {
        activated_ = true;
        try {
            showVersion();
        } catch (...) {
            handleUncaughtException(std::current_exception());
        }
    }
}

void TAboutForm::showVersion() {
    labels.lastUpdated->setText(QStringLiteral("Last updated on %1").arg(programFileDateText(programFile_)));
    labels.version->setText(QStringLiteral("Version %1").arg(versionText()));
}
