#include "PrintedTicketsForm.h"

#include "Clock.h"
#include "DispatchFailure.h"
#include "MessageService.h"
#include "PrintSpooler.h"
#include "PrintedTickets.h"
#include "TrpPreviewForm.h"
#include "TrpPreviewHook.h"
#include "TrpReport.h"
#include "TrpStoredPages.h"

#include <QComboBox>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>
#include <algorithm>

namespace {

const QStringList Columns = {QStringLiteral("Time"), QStringLiteral("Kind"), QStringLiteral("Number (Seq)"),
                             QStringLiteral("Station")};

QString numberOf(const PrintedTicket& t) {
    QString text = QStringLiteral("#%1").arg(t.id);
    if (t.orderSeq != 0) {
        text += QStringLiteral(" (%1)").arg(t.orderSeq);
    }
    return text;
}

QString stationOf(const PrintedTicket& t) {
    return t.printer == t.station || t.printer.isEmpty()
               ? t.station
               : QStringLiteral("%1 (printed on %2)").arg(t.station, t.printer);
}

QPushButton* button(const QString& name, const QString& caption, QWidget* parent) {
    auto* b = new QPushButton(caption, parent);
    b->setObjectName(name);
    return b;
}

} // namespace

TPrintedTicketsForm::TPrintedTicketsForm(PrintedTickets& tickets, QWidget* parent)
    : QDialog(parent), tickets_(tickets) {
    setObjectName(QStringLiteral("PrintedTicketsForm"));
    setWindowTitle(QStringLiteral("Printed Tickets"));
    setModal(true);
    resize(640, 420);

    auto* column = new QVBoxLayout(this);
    auto* top = new QHBoxLayout;
    auto* dayLabel = new QLabel(QStringLiteral("Day:"), this);
    dayPicker = new QDateEdit(Clock::now().date(), this);
    dayPicker->setObjectName(QStringLiteral("dtp_Day"));
    dayPicker->setCalendarPopup(true);
    dayPicker->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    dayLabel->setBuddy(dayPicker);
    top->addWidget(dayLabel);
    top->addWidget(dayPicker);
    refreshButton = button(QStringLiteral("btn_Refresh"), QStringLiteral("Refresh"), this);
    top->addWidget(refreshButton);
    top->addStretch(1);
    column->addLayout(top);

    ticketsGrid = new QTableWidget(0, static_cast<int>(Columns.size()), this);
    ticketsGrid->setObjectName(QStringLiteral("grd_Tickets"));
    ticketsGrid->setHorizontalHeaderLabels(Columns);
    ticketsGrid->setSelectionBehavior(QAbstractItemView::SelectRows);
    ticketsGrid->setSelectionMode(QAbstractItemView::SingleSelection);
    ticketsGrid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    ticketsGrid->verticalHeader()->hide();
    ticketsGrid->horizontalHeader()->setStretchLastSection(true);
    column->addWidget(ticketsGrid, 1);

    auto* bottom = new QHBoxLayout;
    previewButton = button(QStringLiteral("btn_Preview"), QStringLiteral("Preview"), this);
    auto* printerLabel = new QLabel(QStringLiteral("Printer:"), this);
    printerChoice = new QComboBox(this);
    printerChoice->setObjectName(QStringLiteral("cb_Printer"));
    printerChoice->addItem(QStringLiteral("The printer that printed it"), QString());
    QStringList installed = PrintSpooler::current().printerNames();
    std::sort(installed.begin(), installed.end(),
              [](const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) < 0; });
    for (const QString& name : installed) {
        printerChoice->addItem(name, name);
    }
    printerLabel->setBuddy(printerChoice);
    reprintButton = button(QStringLiteral("btn_Reprint"), QStringLiteral("Reprint"), this);
    closeButton = button(QStringLiteral("btn_Close"), QStringLiteral("Close"), this);
    bottom->addWidget(previewButton);
    bottom->addStretch(1);
    bottom->addWidget(printerLabel);
    bottom->addWidget(printerChoice);
    bottom->addWidget(reprintButton);
    bottom->addWidget(closeButton);
    column->addLayout(bottom);

    connect(dayPicker, &QDateEdit::dateChanged, this, &TPrintedTicketsForm::reload);
    connect(refreshButton, &QPushButton::clicked, this, &TPrintedTicketsForm::refreshClicked);
    connect(ticketsGrid, &QTableWidget::itemSelectionChanged, this, &TPrintedTicketsForm::updateButtons);
    connect(ticketsGrid, &QTableWidget::cellDoubleClicked, this, &TPrintedTicketsForm::previewClicked);
    connect(previewButton, &QPushButton::clicked, this, &TPrintedTicketsForm::previewClicked);
    connect(reprintButton, &QPushButton::clicked, this, &TPrintedTicketsForm::reprintClicked);
    connect(closeButton, &QPushButton::clicked, this, &QDialog::accept);
    reload();
    tickets_.setArchivedListener([this](const TicketArchive::Entry& entry) { archived(entry); });
}

TPrintedTicketsForm::~TPrintedTicketsForm() {
    tickets_.setArchivedListener({});
}

void TPrintedTicketsForm::fill() {
    entries_ = tickets_.archive().day(dayPicker->date());
    ticketsGrid->clearContents();
    ticketsGrid->setRowCount(static_cast<int>(entries_.size()));
    for (int row = 0; row < entries_.size(); ++row) {
        showRow(row);
    }
    ticketsGrid->resizeColumnsToContents();
}

void TPrintedTicketsForm::showRow(int row) {
    const PrintedTicket& t = entries_[row].ticket;
    QString kind = t.reprint ? t.kindName() + QStringLiteral(" (reprint)") : t.kindName();
    if (!entries_[row].fate.isEmpty()) {
        // The queue took it, and it did not print: the manager sees why before choosing to reprint it.
        kind += QStringLiteral(" - ") + entries_[row].fate;
    }
    const QStringList cells = {t.time.toString(QStringLiteral("HH:mm:ss")), kind, numberOf(t), stationOf(t)};
    for (int c = 0; c < cells.size(); ++c) {
        ticketsGrid->setItem(row, c, new QTableWidgetItem(cells[c]));
    }
}

void TPrintedTicketsForm::reload() {
    fill();
    if (!entries_.isEmpty()) {
        // The newest ticket is the one most often asked for again.
        ticketsGrid->selectRow(static_cast<int>(entries_.size()) - 1);
    }
    updateButtons();
}

void TPrintedTicketsForm::refreshClicked() {
    // The manager may be about to reprint the ticket picked: it stays picked while it is still there.
    const TicketArchive::Entry* entry = selected();
    const QString picked = entry != nullptr ? entry->companionFile : QString();
    fill();
    for (int row = 0; row < entries_.size(); ++row) {
        if (!picked.isEmpty() && entries_[row].companionFile == picked) {
            ticketsGrid->selectRow(row);
        }
    }
    updateButtons();
}

void TPrintedTicketsForm::archived(const TicketArchive::Entry& entry) {
    if (entry.ticket.time.date() != dayPicker->date()) {
        return;
    }
    // Inserted in its place by time (the newest last) without reading the day's folder again: this runs
    // for every ticket of a cycle. Inserting a row keeps the picked ticket picked.
    const auto place = std::upper_bound(
        entries_.begin(), entries_.end(), entry.ticket.time,
        [](const QDateTime& time, const TicketArchive::Entry& e) { return time < e.ticket.time; });
    const int row = static_cast<int>(place - entries_.begin());
    entries_.insert(row, entry);
    ticketsGrid->insertRow(row);
    showRow(row);
    updateButtons();
}

const TicketArchive::Entry* TPrintedTicketsForm::selected() const {
    const int row = ticketsGrid->currentRow();
    const QList<QTableWidgetItem*> chosen = ticketsGrid->selectedItems();
    if (chosen.isEmpty() || row < 0 || row >= entries_.size()) {
        return nullptr;
    }
    return &entries_[row];
}

void TPrintedTicketsForm::updateButtons() {
    const bool any = selected() != nullptr;
    previewButton->setEnabled(any);
    reprintButton->setEnabled(any);
}

void TPrintedTicketsForm::previewClicked() {
    const TicketArchive::Entry* entry = selected();
    if (entry == nullptr) {
        return;
    }
    try {
        const TrpStoredPages pages = tickets_.archive().pages(*entry);
        TrpReport report;
        report.ReportOptions().Name =
            QStringLiteral("%1 %2 - %3")
                .arg(entry->ticket.kindName(), entry->ticket.unit(), entry->ticket.station);
        // Printing from here would leave no trace in the log or the archive: "Reprint" is the way.
        report.PreviewOptions().Buttons &= ~TrpPreviewForm::pbPrint;
        TrpPreviewHook::show(report, pages, {});
    } catch (const std::exception& e) {
        showStandardError(failureMessage(e));
    }
}

void TPrintedTicketsForm::reprintClicked() {
    const TicketArchive::Entry* entry = selected();
    if (entry == nullptr) {
        return;
    }
    const QString chosen = printerChoice->currentData().toString();
    const QString printer = chosen.isEmpty() ? PrintedTickets::printerOf(entry->ticket) : chosen;
    const TicketArchive::Entry ticket = *entry;
    try {
        tickets_.reprint(ticket, printer);
    } catch (const std::exception& e) {
        showStandardError(failureMessage(e));
        return;
    }
    reload();
}
