#include "QtVersionCheck.h"

#include <QtGlobal>

namespace QtVersionCheck {

std::optional<QString> refusal(const QString& builtFor, const QString& found) {
    if (found == builtFor) {
        return std::nullopt;
    }
    return QStringLiteral("This program was built for Qt %1 and found Qt %2. It shapes ticket text with Qt's "
                          "own internals, which differ from one Qt release to another, so it does not start "
                          "on another release: install Qt %1 (on Debian, the packages libqt6core6 and "
                          "libqt6gui6 of version %1) or build the program again against Qt %2.")
        .arg(builtFor, found);
}

std::optional<QString> refusalForThisProcess() {
    return refusal(QString::fromLatin1(QT_VERSION_STR), QString::fromLatin1(qVersion()));
}

} // namespace QtVersionCheck
