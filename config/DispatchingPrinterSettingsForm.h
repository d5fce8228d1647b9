#pragma once

#include "SettingsDialog.h"

#include <functional>
#include <memory>

class DbCommand;
class DbQuery;
class QCheckBox;
class QComboBox;
class QLabel;
class QTableView;
class QueryDataSource;
class OutletContext;

// "Dispatching Printer Settings": whether a packaging copy of each order is printed, on which installed
// printer, and which kitchen stations' items go onto it. The controls show the stored values as last
// loaded; every activation of the window loads them again, discarding unsaved changes. A running print
// server keeps what it read at its start.
class TDispatchingPrinterSettingsForm : public SettingsDialog {
    Q_OBJECT
public:
    explicit TDispatchingPrinterSettingsForm(OutletContext& outletContext, QWidget* parent = nullptr);
    ~TDispatchingPrinterSettingsForm() override;

    QFrame* buttonPanel = nullptr;
    QPushButton* confirmButton = nullptr;
    QPushButton* cancelButton = nullptr;
    QCheckBox* usePackagingPrinter = nullptr;
    QLabel* nameLabel = nullptr;
    QComboBox* packagingPrinterChoice = nullptr;
    QLabel* stationsLabel = nullptr;
    QTableView* stationsGrid = nullptr;
    QPushButton* addStationButton = nullptr;
    QPushButton* removeButton = nullptr;

    std::unique_ptr<DbQuery> RestDataQ;
    std::unique_ptr<DbQuery> IncludedStationsQ;
    std::unique_ptr<DbCommand> Comm_Update;
    std::unique_ptr<DbCommand> Comm_Add;
    std::unique_ptr<DbCommand> Comm_Remove;
    std::unique_ptr<QueryDataSource> IncludedStationsQDS;

public Q_SLOTS:
    void confirmClicked();
    void addClicked();
    void removeClicked();

protected:
    void changeEvent(QEvent* event) override;

private:
    // Loads the installed printers, the stored settings and the included stations into the controls.
    void loadSettings();
    // Runs `store` in a transaction, then `reload` and the success message; a failure is rolled back and
    // shown after "Something went wrong!".
    void storeThenSay(const std::function<void()>& store, const std::function<void()>& reload,
                      const QString& success);

    OutletContext& outletContext_;
    // The window loads when it becomes active after another window of the program (a dialog, a message
    // box) was, not when the user comes back from another program.
    bool loadOnActivation_ = true;
    // Set by a failed load, whose error box gives the activation back when it closes.
    bool skipNextLoad_ = false;
};
