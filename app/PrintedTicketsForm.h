#pragma once

#include "TicketArchive.h"

#include <QDialog>

class PrintedTickets;
class QComboBox;
class QDateEdit;
class QPushButton;
class QTableWidget;

// "Printed Tickets": the archived tickets of one day (today unless another day is picked) with their time,
// kind, order or void number with the order's sequence, and station. The selected ticket is shown in the
// report preview; "Reprint" sends its document again to the printer that took it or to the printer chosen.
// The cycles go on while the window is open: each ticket the server archives joins the list as it is
// printed, the selection staying on the ticket picked; "Refresh" reads the day's folder again (tickets
// removed or added there by anything else).
class TPrintedTicketsForm : public QDialog {
    Q_OBJECT
public:
    TPrintedTicketsForm(PrintedTickets& tickets, QWidget* parent = nullptr);
    ~TPrintedTicketsForm() override;
    TPrintedTicketsForm(const TPrintedTicketsForm&) = delete;
    TPrintedTicketsForm& operator=(const TPrintedTicketsForm&) = delete;

    // Reads the picked day's tickets again and selects the newest.
    void reload();
    // The ticket of the selected row; null when none is selected.
    const TicketArchive::Entry* selected() const;

    QDateEdit* dayPicker = nullptr;
    QTableWidget* ticketsGrid = nullptr;
    QPushButton* refreshButton = nullptr;
    QPushButton* previewButton = nullptr;
    QComboBox* printerChoice = nullptr;
    QPushButton* reprintButton = nullptr;
    QPushButton* closeButton = nullptr;

public Q_SLOTS:
    void refreshClicked();
    void previewClicked();
    void reprintClicked();

private:
    void fill();
    void showRow(int row);
    void archived(const TicketArchive::Entry& entry);
    void updateButtons();

    PrintedTickets& tickets_;
    QList<TicketArchive::Entry> entries_;
};
