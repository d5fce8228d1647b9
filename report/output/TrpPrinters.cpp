/*
 * Keeps one process-wide printer list, built from the spooler's installed names sorted
 * case-insensitively, with a single virtual printer standing in when none is installed. Selection
 * goes through setPrinterIndex, which also initializes the chosen printer. refresh rebuilds the
 * entries inside the same object and selects the earlier printer again by name. Printers are held
 * by shared pointers, so a job given one by printerForJob keeps it through any refresh.
 */
#include "TrpPrinters.h"

#include "TrpPrinter.h"
#include "TrpVirtualPrinter.h"
#include "spool/PrintSpooler.h"

#include <algorithm>

namespace {
std::unique_ptr<TrpPrinters>& theList() {
    static std::unique_ptr<TrpPrinters> list;
    return list;
}
} // namespace

TrpPrinters& TrpPrinters::instance() {
    auto& list = theList();
    if (!list) {
        list = std::make_unique<TrpPrinters>(Token{});
    }
    return *list;
}

void TrpPrinters::reset() {
    theList().reset();
}

void TrpPrinters::refresh() {
    auto& list = theList();
    if (!list) {
        list = std::make_unique<TrpPrinters>(Token{});
        return;
    }
    QString selected;
    // The virtual printer's selection is not carried over: the rebuilt list keeps the choice its
    // constructor made.
    if (list->Printer() != nullptr && list->hasPhysical_) {
        selected = list->Printer()->Name;
    }
    // Read into the same list object, so that whoever holds the list still holds it; the printers it held
    // go once the last job holding one lets it go.
    *list = TrpPrinters(Token{});
    const int index = list->indexOf(selected);
    if (index >= 0) {
        list->setPrinterIndex(index);
    }
}

TrpPrinters::TrpPrinters(Token) {
    const PrintSpooler& spooler = PrintSpooler::current();
    QStringList installed = spooler.printerNames();
    std::sort(installed.begin(), installed.end(),
              [](const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) < 0; });
    for (const QString& name : installed) {
        printers_.push_back(std::make_shared<TrpPrinter>(name));
        names_.append(name);
    }
    if (!printers_.empty()) {
        hasPhysical_ = true;
        // The default name is cut at its first comma and trimmed, so "Desk,extra" becomes "Desk".
        // Unlike indexOf, the match is exact; no match selects the first sorted printer.
        const QString defaultName = spooler.defaultPrinterName().section(QLatin1Char(','), 0, 0).trimmed();
        const auto exact = std::find(names_.begin(), names_.end(), defaultName);
        setPrinterIndex(exact == names_.end() ? 0 : static_cast<int>(exact - names_.begin()));
    } else {
        // With nothing installed, the virtual printer is selected at index 0, so after
        // construction index_ is never -1 and hasPhysical_ is what tells callers that nothing real
        // can print.
        printers_.push_back(std::make_shared<TrpVirtualPrinter>());
        names_.append(printers_.back()->Name);
        hasPhysical_ = false;
        setPrinterIndex(0);
    }
}

void TrpPrinters::setPrinterIndex(int index) {
    // An index out of range leaves the selection as it was.
    if (index < 0 || index >= static_cast<int>(printers_.size())) {
        return;
    }
    index_ = index;
    // The result of init is not checked: a printer that fails stays selected but uninitialized.
    printers_[static_cast<size_t>(index)]->init();
}

TrpCustomPrinter* TrpPrinters::Printer() const {
    return index_ < 0 ? nullptr : printers_[static_cast<size_t>(index_)].get();
}

std::shared_ptr<TrpCustomPrinter> TrpPrinters::printerForJob() const {
    return index_ < 0 ? nullptr : printers_[static_cast<size_t>(index_)];
}

int TrpPrinters::indexOf(const QString& name) const {
    for (int i = 0; i < names_.size(); ++i) {
        if (names_.at(i).compare(name, Qt::CaseInsensitive) == 0) {
            return i;
        }
    }
    return -1;
}

void TrpPrinters::selectPrinter(const QString& name) {
    const int index = indexOf(name);
    if (index >= 0) {
        setPrinterIndex(index);
    }
}
