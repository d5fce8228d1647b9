/*
 * Builds a print dialog from the TrpPrintOptions it edits, with one make method per group box and
 * arrange laying them out. Choosing a printer changes the process-wide TrpPrinters selection at
 * once. printerBefore_ holds the index from construction so that reject can put it back. accept
 * checks the page numbers and asks for an output file when printing to file, then writes every
 * choice back into options_; a cancelled dialog writes nothing. The output file question goes
 * through a function-local static that tests can swap.
 */
#include "TrpPrintDialog.h"

#include "TrpPrinterPropertiesDialog.h"
#include "core/TrpErrorBox.h"
#include "model/TrpPrintOptions.h"
#include "output/TrpPageNumbers.h"
#include "output/TrpPrinters.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace {

// A function-local static, so the default is built on first use and lasts for the process; any
// later swap affects every dialog.
TrpPrintDialog::FileNameAsker& fileNameAsker() {
    static TrpPrintDialog::FileNameAsker asker = [](QWidget* parent) {
        return QFileDialog::getSaveFileName(parent, QStringLiteral("Print to file"), QString(),
                                            QStringLiteral("Print files (*.prn)"));
    };
    return asker;
}

// Returns the same pointer with its own type, so a widget can be created, named and stored in one
// expression.
template <typename W> W* named(W* widget, const char* name) {
    widget->setObjectName(QLatin1String(name));
    return widget;
}

QGroupBox* group(const char* title, const char* name) {
    return named(new QGroupBox(QLatin1String(title)), name);
}

} // namespace

// The previous asker is returned so a caller can put it back after use.
TrpPrintDialog::FileNameAsker TrpPrintDialog::setFileNameAsker(FileNameAsker asker) {
    FileNameAsker previous = std::move(fileNameAsker());
    fileNameAsker() = std::move(asker);
    return previous;
}

// printerBefore_ is read in the initializer list, before makePrinterGroup can change the
// selection.
TrpPrintDialog::TrpPrintDialog(TrpPrintOptions& options, int currentPage, QWidget* parent)
    : QDialog(parent), options_(options), currentPage_(currentPage),
      printerBefore_(TrpPrinters::instance().printerIndex()) {
    setObjectName(QStringLiteral("TrpPrintDialog"));
    setWindowTitle(QStringLiteral("Print"));
    setModal(true);
    // Built top to bottom, as they are laid out.
    QGroupBox* printerGroup = makePrinterGroup();
    QGroupBox* pagesGroup = makePagesGroup();
    QGroupBox* copiesGroup = makeCopiesGroup();
    QGroupBox* otherGroup = makeOtherGroup();
    QGroupBox* modeGroup = makePrintModeGroup();
    QDialogButtonBox* buttons = makeButtons();
    arrange(printerGroup, pagesGroup, copiesGroup, otherGroup, modeGroup, buttons);

    // Connected once the list is filled and every widget exists; then the chosen printer is shown once.
    connect(printer_, &QComboBox::currentIndexChanged, this, &TrpPrintDialog::printerChosen);
    printerChosen(printer_->currentIndex());
}

QGroupBox* TrpPrintDialog::makePrinterGroup() {
    TrpPrinters& printers = TrpPrinters::instance();
    QGroupBox* printerGroup = group("Printer", "grp_Printer");
    printer_ = named(new QComboBox, "cb_Printer");
    printer_->addItems(printers.printerNames());
    // The combo's signal is not connected yet, so this setCurrentIndex does not call
    // printerChosen; the constructor does that after every widget exists.
    printer_->setCurrentIndex(printers.printerIndex());
    where_ = named(new QLabel, "lbl_Where");
    auto* properties = named(new QPushButton(QStringLiteral("Properties...")), "btn_Properties");
    printToFile_ = named(new QCheckBox(QStringLiteral("Print to file")), "chk_PrintToFile");
    auto* printerForm = new QFormLayout(printerGroup);
    auto* nameRow = new QHBoxLayout;
    nameRow->addWidget(printer_, 1);
    nameRow->addWidget(properties);
    printerForm->addRow(QStringLiteral("Name:"), nameRow);
    printerForm->addRow(QStringLiteral("Where:"), where_);
    printerForm->addRow(printToFile_);
    connect(properties, &QPushButton::clicked, this, &TrpPrintDialog::showProperties);
    return printerGroup;
}

QGroupBox* TrpPrintDialog::makePagesGroup() {
    QGroupBox* pagesGroup = group("Pages", "grp_Pages");
    all_ = named(new QRadioButton(QStringLiteral("All")), "rb_All");
    current_ = named(new QRadioButton(QStringLiteral("Current page")), "rb_CurrentPage");
    pages_ = named(new QRadioButton(QStringLiteral("Pages:")), "rb_Pages");
    pageNumbers_ = named(new QLineEdit(options_.PageNumbers), "edt_Pages");
    auto* hint =
        named(new QLabel(QStringLiteral("Enter page numbers and/or page ranges, separated by commas. "
                                        "For example, 1,3,5-12")),
              "lbl_PagesHint");
    hint->setWordWrap(true);
    auto* pagesLayout = new QVBoxLayout(pagesGroup);
    pagesLayout->addWidget(all_);
    pagesLayout->addWidget(current_);
    auto* pagesRow = new QHBoxLayout;
    pagesRow->addWidget(pages_);
    pagesRow->addWidget(pageNumbers_, 1);
    pagesLayout->addLayout(pagesRow);
    pagesLayout->addWidget(hint);
    (options_.PageNumbers.isEmpty() ? all_ : pages_)->setChecked(true);
    // textEdited fires only on user typing, so starting the box with the options' page numbers
    // does not change which radio button is checked.
    connect(pageNumbers_, &QLineEdit::textEdited, this, [this] { pages_->setChecked(true); });
    return pagesGroup;
}

QGroupBox* TrpPrintDialog::makeCopiesGroup() {
    QGroupBox* copiesGroup = group("Copies", "grp_Copies");
    copies_ = named(new QSpinBox, "edt_Copies");
    copies_->setRange(1, 999);
    // A stored copy count of zero or below opens as 1.
    copies_->setValue(std::max(1, options_.Copies));
    collate_ = named(new QCheckBox(QStringLiteral("Collate")), "chk_Collate");
    collate_->setChecked(options_.Collate);
    auto* copiesForm = new QFormLayout(copiesGroup);
    copiesForm->addRow(QStringLiteral("Number of copies"), copies_);
    copiesForm->addRow(collate_);
    return copiesGroup;
}

QGroupBox* TrpPrintDialog::makeOtherGroup() {
    QGroupBox* otherGroup = group("Other", "grp_Other");
    printPages_ = named(new QComboBox, "cb_PrintPages");
    printPages_->addItems(
        {QStringLiteral("All pages"), QStringLiteral("Odd pages"), QStringLiteral("Even pages")});
    // The item order must match the enum's values, since accept casts the index straight back; the
    // same holds for duplex and print mode.
    printPages_->setCurrentIndex(static_cast<int>(options_.PrintPages));
    order_ = named(new QComboBox, "cb_Order");
    order_->addItems({QStringLiteral("Direct (1-9)"), QStringLiteral("Reverse (9-1)")});
    order_->setCurrentIndex(options_.Reverse ? 1 : 0);
    duplex_ = named(new QComboBox, "cb_Duplex");
    duplex_->addItems({QStringLiteral("Default"), QStringLiteral("Vertical"), QStringLiteral("Horizontal"),
                       QStringLiteral("Simplex")});
    duplex_->setCurrentIndex(static_cast<int>(options_.Duplex));
    auto* otherForm = new QFormLayout(otherGroup);
    otherForm->addRow(QStringLiteral("Print"), printPages_);
    otherForm->addRow(QStringLiteral("Order"), order_);
    otherForm->addRow(QStringLiteral("Duplex"), duplex_);
    return otherGroup;
}

// Only the default mode prints differently from the others in these tickets.
QGroupBox* TrpPrintDialog::makePrintModeGroup() {
    QGroupBox* modeGroup = group("Print mode", "grp_PrintMode");
    printMode_ = named(new QComboBox, "cb_PrintMode");
    printMode_->addItems({QStringLiteral("Default"), QStringLiteral("Split big pages"),
                          QStringLiteral("Join small pages"), QStringLiteral("Scale")});
    printMode_->setCurrentIndex(static_cast<int>(options_.PrintMode));
    printOnSheet_ = named(new QComboBox, "cb_PrintOnSheet");
    // The box holds a single entry whose data is 0 and cannot be changed, so accept always writes
    // 0 into PrintOnSheet.
    printOnSheet_->addItem(QStringLiteral("Default"), 0);
    printOnSheet_->setEnabled(false);
    auto* modeForm = new QFormLayout(modeGroup);
    modeForm->addRow(QStringLiteral("Mode"), printMode_);
    modeForm->addRow(QStringLiteral("Print on paper"), printOnSheet_);
    return modeGroup;
}

QDialogButtonBox* TrpPrintDialog::makeButtons() {
    // The button texts are set outright, so they read "OK" and "Cancel" whatever the platform
    // would label them.
    auto* buttons = named(new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel), "ButtonBox");
    buttons->button(QDialogButtonBox::Ok)->setObjectName(QStringLiteral("btn_OK"));
    buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("OK"));
    buttons->button(QDialogButtonBox::Cancel)->setObjectName(QStringLiteral("btn_Cancel"));
    buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("Cancel"));
    connect(buttons, &QDialogButtonBox::accepted, this, &TrpPrintDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &TrpPrintDialog::reject);
    return buttons;
}

// The printer across the top, pages beside copies, the other choices beside the print mode, the buttons.
void TrpPrintDialog::arrange(QGroupBox* printerGroup, QGroupBox* pagesGroup, QGroupBox* copiesGroup,
                             QGroupBox* otherGroup, QGroupBox* modeGroup, QDialogButtonBox* buttons) {
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(printerGroup);
    auto* middle = new QHBoxLayout;
    middle->addWidget(pagesGroup, 1);
    middle->addWidget(copiesGroup);
    layout->addLayout(middle);
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(otherGroup, 1);
    bottom->addWidget(modeGroup, 1);
    layout->addLayout(bottom);
    layout->addWidget(buttons);
}

void TrpPrintDialog::printerChosen(int index) {
    TrpPrinters& printers = TrpPrinters::instance();
    // The index reaches TrpPrinters at once, before OK; the location label is blank when no
    // printer is selected.
    printers.setPrinterIndex(index);
    const TrpCustomPrinter* printer = printers.Printer();
    where_->setText(printer != nullptr ? printer->Location : QString());
}

void TrpPrintDialog::showProperties() {
    TrpCustomPrinter* printer = TrpPrinters::instance().Printer();
    // The properties dialog edits the selected printer object in place, so it is refused for a
    // missing or uninitialized printer.
    if (printer == nullptr || !printer->Initialized) {
        TrpErrorBox::show(QStringLiteral("Printer selected is not valid"));
        return;
    }
    TrpPrinterPropertiesDialog dialog(*printer, this);
    dialog.exec();
}

void TrpPrintDialog::accept() {
    // A bad list is checked only when "Pages:" is chosen; the dialog stays open with focus in the
    // box.
    if (pages_->isChecked() && !TrpPageNumbers::isValid(pageNumbers_->text())) {
        TrpErrorBox::show(QStringLiteral("Invalid page numbers \"%1\"").arg(pageNumbers_->text()));
        pageNumbers_->setFocus();
        return;
    }
    QString outFile;
    if (printToFile_->isChecked()) {
        outFile = fileNameAsker()(this);
        // Cancelling the file question cancels the whole dialog, which also puts the previous
        // printer back.
        if (outFile.isEmpty()) {
            reject();
            return;
        }
        // The file's own name decides; a point in a folder's name does not count.
        if (!QFileInfo(outFile).fileName().contains(QLatin1Char('.'))) {
            outFile += QStringLiteral(".prn");
        }
    }
    TrpPrinters& printers = TrpPrinters::instance();
    options_.Printer = printers.Printer() != nullptr ? printers.Printer()->Name : QString();
    options_.PrnOutFileName = outFile;
    // An empty list is what makePagesGroup reads back as "All" next time; "Current page" stores
    // the page given at construction, so 3 becomes "3".
    if (all_->isChecked()) {
        options_.PageNumbers.clear();
    } else if (current_->isChecked()) {
        options_.PageNumbers = QString::number(currentPage_);
    } else {
        options_.PageNumbers = pageNumbers_->text().trimmed();
    }
    options_.Copies = copies_->value();
    options_.Collate = collate_->isChecked();
    options_.PrintPages = static_cast<TrpPrintPages>(printPages_->currentIndex());
    options_.Reverse = order_->currentIndex() == 1;
    options_.Duplex = static_cast<TrpDuplexMode>(duplex_->currentIndex());
    options_.PrintMode = static_cast<TrpPrintMode>(printMode_->currentIndex());
    options_.PrintOnSheet = printOnSheet_->currentData().toInt();
    QDialog::accept();
}

void TrpPrintDialog::reject() {
    // Reached by Cancel, by closing the window and by a cancelled file question; each puts back
    // the printer that was selected when the dialog opened.
    TrpPrinters::instance().setPrinterIndex(printerBefore_);
    QDialog::reject();
}
