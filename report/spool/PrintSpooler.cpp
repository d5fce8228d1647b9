/*
 * Serves the process's spooler: a replacement set through setCurrent wins, else a CupsSpooler
 * built on first use. By default, submitDocument refuses every finished document.
 */
#include "PrintSpooler.h"

#include "CupsSpooler.h"

namespace {
PrintSpooler* replacement = nullptr;
}

PrintSpooler& PrintSpooler::current() {
    if (replacement) {
        return *replacement;
    }
    static CupsSpooler system;
    return system;
}

void PrintSpooler::setCurrent(PrintSpooler* spooler) {
    replacement = spooler;
}

SpoolReceipt PrintSpooler::submitDocument(const QString& printer, const QString&, const QByteArray&,
                                          const SpoolPageSettings&) {
    throw SpoolError(QStringLiteral("Printer \"%1\" cannot take a finished document").arg(printer));
}
