#pragma once

// Binds the report's windows: the print dialog that `print` shows when its options ask for it, and the
// preview window `showReport` opens. The program calls this once at start-up.
namespace TrpReportUi {
void install();
}
