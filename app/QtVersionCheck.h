#pragma once

#include <QString>
#include <optional>

// Tickets are shaped through Qt's private text engine, whose structures are those of the one Qt release the
// program was compiled against: run on another, it would misread them (wrong glyphs on paper, or a crash)
// instead of failing. So the program starts only on the Qt it was built for.
namespace QtVersionCheck {

// The message that refuses the start when `found` (the Qt libraries loaded) is not `builtFor` (the Qt
// compiled against); nothing when they are the same release.
std::optional<QString> refusal(const QString& builtFor, const QString& found);

// The refusal for this process: QT_VERSION_STR against qVersion().
std::optional<QString> refusalForThisProcess();

} // namespace QtVersionCheck
