/*
 * Opens a printer through the current spooler once, takes its measures and copies its location,
 * defaults, papers and bins, each list led by one fixed custom or default entry.
 */
#include "TrpPrinter.h"

#include "spool/PrintSpooler.h"

bool TrpPrinter::init() {
    // An initialized printer is not opened again, so selecting it repeatedly costs nothing.
    if (Initialized) {
        return true;
    }
    const std::optional<SpoolDeviceCaps> caps = PrintSpooler::current().openPrinter(Name);
    // A printer that cannot be opened or measured stays uninitialized, so the next call tries
    // again.
    if (!caps ||
        !takeMeasures(caps->dpiX, caps->dpiY, caps->paperWidthMm, caps->paperHeightMm, caps->leftOffsetMm,
                      caps->topOffsetMm, caps->printableWidthMm, caps->printableHeightMm)) {
        return false;
    }
    Location = caps->location;
    DeviceMode = caps->defaults;
    DefaultPaper = caps->defaults.paperSize;
    DefaultBin = caps->defaults.bin;
    DefaultDuplex = caps->defaults.duplex;
    DefaultLandscape = caps->defaults.landscape;
    Papers = {{SpoolPageSettings::CustomPaper, QStringLiteral("Custom")}};
    for (const auto& paper : caps->papers) {
        // The spooler's own custom entry is skipped, so the list holds exactly one, in first
        // place.
        if (paper.first != SpoolPageSettings::CustomPaper) {
            Papers.append(paper);
        }
    }
    Bins = {{SpoolPageSettings::DefaultBin, QStringLiteral("Default")}};
    for (const auto& bin : caps->bins) {
        if (bin.first != SpoolPageSettings::DefaultBin) {
            Bins.append(bin);
        }
    }
    Initialized = true;
    return true;
}
