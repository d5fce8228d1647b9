#pragma once

#include "SettingsDialog.h"

#include <functional>
#include <memory>
#include <optional>

class DbCommand;
class DbQuery;
class QTableView;
class QueryDataSource;
class OutletContext;
class TrpReport;

// "Kitchen Stations / Printers": the outlet's kitchen stations (a station's name is its printer's name)
// with their active flags; adds a station, changes the selected one, and previews the test receipt, from
// which it can be printed on any printer.
class TStationsMgtForm : public SettingsDialog {
    Q_OBJECT
public:
    explicit TStationsMgtForm(OutletContext& outletContext, QWidget* parent = nullptr);
    ~TStationsMgtForm() override;

    // The text a failed Add New or Modify shows before the error's own message. The line breaks are a
    // line feed followed by a carriage return, as the operators have always seen them.
    static const QString FailureText;

    QFrame* buttonPanel = nullptr;
    QFrame* gridPanel = nullptr;
    QPushButton* addStationButton = nullptr;
    QPushButton* modifyButton = nullptr;
    QPushButton* testPrintButton = nullptr;
    QPushButton* closeButton = nullptr;
    QTableView* stationsGrid = nullptr;

    std::unique_ptr<DbQuery> PrintersQ;
    std::unique_ptr<DbCommand> Comm_Insert;
    std::unique_ptr<DbCommand> Comm_Modify;
    std::unique_ptr<QueryDataSource> PrintersQDS;
    std::unique_ptr<TrpReport> rep_Test;

public Q_SLOTS:
    void addClicked();
    void modifyClicked();
    void testPrintClicked();

protected:
    // Every way the window ends passes here.
    void done(int result) override;

private:
    struct StationDetails {
        QString name;
        bool active = false;
    };
    // Shows the station details dialog filled with these values: the confirmed values (the name trimmed),
    // or nothing when it was closed. The dialog is destroyed either way.
    std::optional<StationDetails> askDetails(const QString& name, bool active);
    void openStations();
    void closeStations();
    // Runs PrintersQ for the outlet again; the first station becomes current.
    void refresh();
    // Runs `store` in a transaction and refreshes; the first station for which `isTheStation` holds becomes
    // current (else the first). A failure is rolled back and shown after FailureText.
    void storeThenLocate(const std::function<void()>& store,
                         const std::function<bool(const DbQuery&)>& isTheStation);

    OutletContext& outletContext_;
};
