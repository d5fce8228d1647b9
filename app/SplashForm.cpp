#include "SplashForm.h"

#include "FileVersion.h"
#include "MessageService.h"
#include "ProgramFileDate.h"

#include <QCoreApplication>
#include <QLabel>
#include <QProgressBar>
#include <QScreen>
#include <exception>

namespace {

constexpr int ClientWidth = 538;
constexpr int ClientHeight = 199;
constexpr int LeftPanelWidth = 102;

} // namespace

TSplashForm::TSplashForm(const QString& programFile)
    : QWidget(nullptr, Qt::SplashScreen | Qt::FramelessWindowHint),
      programFile_(programFile.isEmpty() ? QCoreApplication::applicationFilePath() : programFile) {
    setObjectName(QStringLiteral("SplashForm"));
    QFont base(QStringLiteral("Tahoma"));
    base.setPixelSize(11);
    setFont(base);
    setFixedSize(ClientWidth, ClientHeight);

    leftPanel = makeBevelledPanel(QStringLiteral("Panel1"), this, 0, 0, LeftPanelWidth, ClientHeight);
    picture = addProductLogo(QStringLiteral("Image1"), leftPanel, 11, 11);
    loadProgress = new QProgressBar(leftPanel);
    loadProgress->setObjectName(QStringLiteral("ProgressBar1"));
    loadProgress->setGeometry(11, ClientHeight - 17 - 12, 80, 17);
    loadProgress->setRange(0, 100);
    loadProgress->setValue(0);
    loadProgress->setTextVisible(false);

    rightPanel = makeBevelledPanel(QStringLiteral("Panel2"), this, LeftPanelWidth, 0,
                                   ClientWidth - LeftPanelWidth, ClientHeight);
    labels = addProductLabels(rightPanel);

    if (const QScreen* screen = this->screen()) {
        move(screen->availableGeometry().center() - rect().center());
    }

    try {
        showVersion();
    } catch (...) {
        handleUncaughtException(std::current_exception());
    }
}

QString TSplashForm::versionText() const {
    return readFileVersion(programFile_).text();
}

void TSplashForm::showVersion() {
    labels.lastUpdated->setText(QStringLiteral("Last updated on %1").arg(programFileDateText(programFile_)));
    labels.version->setText(QStringLiteral("Version %1").arg(versionText()));
}

void TSplashForm::advanceTo(int percent) {
    loadProgress->setValue(percent);
    repaint();
    // The window system must see the new picture now; input stays queued until the message loop runs.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}
