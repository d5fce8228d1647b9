/*
 * Exercises TrpDBDataset as it walks a TrpMemoryTable query for a report. It covers opening and
 * closing the query, range options, values and display text by field kind, aliases, blob access
 * and field-not-found lines, and how adapters are named, listed globally and bound to templates.
 * The fixture builds the adapter under a window named MainForm and points it at a three-row table.
 * It also sets a report whose current object is Memo7, so every error line starts with "Memo7: ".
 * Reads follow the order initialize, first, reads and next until eof, then finalize, which walk()
 * wraps in one call.
 */
#include "TrpDBDataset.h"

#include "ReportTestSupport.h"
#include "TrpDataSource.h"
#include "TrpError.h"
#include "TrpGlobalDataSetList.h"
#include "TrpMasterData.h"
#include "TrpMemoView.h"
#include "TrpMemoryTable.h"

#include <QDateTime>
#include <gtest/gtest.h>

using ReportTest::document;
using ReportTest::pageWithBand;

namespace {

using Field = TrpMemoryTable::Field;

// Three rows of a kitchen order: a quantity, a Unicode long-text name and nullable remarks.
std::unique_ptr<TrpMemoryTable> kitchenOrders() {
    // Seven fields, one for each field kind the adapter maps; the rows give a fully set row, a row
    // of nulls and a row with an empty but non-null memo.
    auto table =
        std::make_unique<TrpMemoryTable>(std::vector<Field>{{"QTY", TrpFieldKind::Integer},
                                                            {"Displayed_Name_PL", TrpFieldKind::WideMemo},
                                                            {"Remarks", TrpFieldKind::Memo},
                                                            {"Price", TrpFieldKind::Bcd},
                                                            {"Stamp", TrpFieldKind::Timestamp},
                                                            {"Served", TrpFieldKind::Boolean},
                                                            {"Big", TrpFieldKind::LargeInt}});
    // The remarks hold a CR LF, so assignBlobTo into a string list yields two lines; Big is 1 <<
    // 40 = 1099511627776, a value beyond 32 bits.
    table->appendRow({2, QString::fromUtf8("Żurek"), "no salt\r\nhot", 9.5,
                      QDateTime(QDate(2020, 12, 25), QTime(19, 5)), true, qlonglong(1) << 40});
    // Every nullable field is null here, which is the row ValuesByFieldKind reads after next().
    table->appendRow({1, "Soup", QVariant(), QVariant(), QVariant(), false, QVariant()});
    // An empty memo and a small LargeInt, unlike the nulls of row 2.
    table->appendRow({3, "Tea", "", 1.25, QVariant(), false, 7});
    return table;
}

// Members are declared so the adapter is destroyed first, before the report, table and window it
// points to.
class DBDatasetTest : public ::testing::Test {
protected:
    // The adapter's component name and the report's current object name both appear in the error
    // lines the tests compare; setReport gives the adapter the report whose errors() collects
    // those lines.
    void SetUp() override {
        window.setObjectName("MainForm");
        adapter = std::make_unique<TrpDBDataset>(&window);
        adapter->SetName("repDS_KitchenOrders");
        adapter->SetDataSet(table.get());
        report.setCurrentObjectName("Memo7");
        adapter->setReport(&report);
    }

    // One full pass in the adapter's protocol, returning the display text of alias for each row
    // visited; because it ends with finalize, a test can check the query's open state right after
    // it returns.
    QStringList walk(const QString& alias) {
        QStringList values;
        adapter->initialize();
        adapter->first();
        // eof is checked before every read, so an empty query yields an empty list without a read.
        while (!adapter->eof()) {
            values.append(adapter->getDisplayText(alias));
            adapter->next();
        }
        adapter->finalize();
        return values;
    }

    QObject window;
    // A fresh table per test; it starts closed, which OpensAClosedQueryAndClosesItOnlyWhenAsked
    // relies on.
    std::unique_ptr<TrpMemoryTable> table = kitchenOrders();
    TrpReport report;
    std::unique_ptr<TrpDBDataset> adapter;
};

// A query already open before initialize is used as it is: openCount stays 1 and finalize leaves
// it open.
TEST_F(DBDatasetTest, WalksEveryRowOnceAndLeavesAnOpenQueryOpen) {
    table->open();
    EXPECT_EQ(walk("QTY"), (QStringList{"2", "1", "3"}));
    EXPECT_TRUE(table->isOpen());
    EXPECT_EQ(table->openCount(), 1);
    // After the walk the query stands after its last row.
    EXPECT_TRUE(table->eof());
}

// initialize opens a closed query and by default finalize leaves it open; only
// setCloseDataSource(true) makes finalize close it.
TEST_F(DBDatasetTest, OpensAClosedQueryAndClosesItOnlyWhenAsked) {
    EXPECT_EQ(walk("QTY").size(), 3);
    EXPECT_TRUE(table->isOpen());
    adapter->setCloseDataSource(true);
    walk("QTY");
    EXPECT_FALSE(table->isOpen());
}

// With no rows eof holds right after first, and getValue there returns a null QVariant rather than
// throwing.
TEST_F(DBDatasetTest, EmptyQueryIsAtItsEndAtOnce) {
    TrpMemoryTable empty({{"QTY", TrpFieldKind::Integer}});
    adapter->SetDataSet(&empty);
    EXPECT_TRUE(walk("QTY").isEmpty());
    adapter->initialize();
    EXPECT_TRUE(adapter->getValue("QTY").isNull());
    adapter->finalize();
}

// reCount with a count of 2 stops after the first two rows, even though the table has three.
TEST_F(DBDatasetTest, RangeOptions) {
    table->open();
    adapter->setRangeEnd(TrpRangeEnd::reCount);
    adapter->setRangeEndCount(2);
    EXPECT_EQ(walk("QTY"), (QStringList{"2", "1"}));

    // From the row current when the adapter opens, to the end; the query goes back there afterwards.
    adapter->setRangeEnd(TrpRangeEnd::reLast);
    // rbCurrent starts at whatever row the query is on when initialize runs, not at the first row.
    adapter->setRangeBegin(TrpRangeBegin::rbCurrent);
    // Moves the open query to its second row, QTY 1, before the walk.
    table->first();
    table->next();
    EXPECT_EQ(walk("QTY"), (QStringList{"1", "3"}));
    // Position 1 is the second row counted from 0, so the query was moved back to the row it
    // started from.
    EXPECT_EQ(table->position(), 1);

    // Current row only.
    adapter->setRangeEnd(TrpRangeEnd::reCurrent);
    // The query was left on row 1 by the previous walk, so reCurrent visits only that row.
    EXPECT_EQ(walk("QTY"), (QStringList{"1"}));

    adapter->setRangeBegin(TrpRangeBegin::rbFirst);
    adapter->setRangeEnd(TrpRangeEnd::reCount);
    // A count of 0 visits no row at all, rather than meaning no limit.
    adapter->setRangeEndCount(0);
    EXPECT_TRUE(walk("QTY").isEmpty());
}

// Field names match without regard to letter case, as "qty" shows, and each kind returns the
// matching QVariant type.
TEST_F(DBDatasetTest, ValuesByFieldKind) {
    adapter->initialize();
    adapter->first();
    EXPECT_EQ(adapter->getValue("qty"), QVariant(2));
    EXPECT_EQ(adapter->getValue("Displayed_Name_PL").toString(), QString::fromUtf8("Żurek"));
    EXPECT_EQ(adapter->getValue("Price"), QVariant(9.5));
    EXPECT_EQ(adapter->getValue("Stamp").toDateTime(), QDateTime(QDate(2020, 12, 25), QTime(19, 5)));
    EXPECT_EQ(adapter->getValue("Big"), QVariant(qlonglong(1) << 40));
    adapter->next();
    // A null long text is the empty string, never null; other null fields are null.
    const QVariant remarks = adapter->getValue("Remarks");
    EXPECT_FALSE(remarks.isNull());
    EXPECT_EQ(remarks.toString(), QString());
    EXPECT_TRUE(adapter->getValue("Price").isNull());
    EXPECT_TRUE(adapter->getValue("Stamp").isNull());
    EXPECT_TRUE(adapter->getValue("Big").isNull());
    EXPECT_EQ(adapter->getDisplayText("QTY"), QString("1"));
    // A false Boolean displays as the word "False", not as 0.
    EXPECT_EQ(adapter->getDisplayText("Served"), QString("False"));
    adapter->finalize();
    // None of these reads is an error, even those on null fields.
    EXPECT_TRUE(report.errors().isEmpty());
}

// An unknown alias yields null from getValue, and getDisplayText returns the error text itself.
// Although the alias is read twice, the report holds the line once, prefixed with the current
// object's name.
TEST_F(DBDatasetTest, UnknownAliasIsNullWithTheErrorLine) {
    adapter->initialize();
    adapter->first();
    EXPECT_TRUE(adapter->getValue("Waiter").isNull());
    EXPECT_EQ(adapter->getDisplayText("Waiter"), QString("Field not found: repDS_KitchenOrders.\"Waiter\""));
    adapter->finalize();
    EXPECT_EQ(report.errors(), QStringList{"Memo7: Field not found: repDS_KitchenOrders.\"Waiter\""});
}

TEST_F(DBDatasetTest, AliasesRenameAndHideFields) {
    // Each entry is field=alias. A leading "-" hides the field, and an alias for a field the table
    // lacks is still listed.
    adapter->setFieldAliases({"QTY=Quantity", "-Remarks=Remarks", "Missing=Ghost", "Displayed_Name_PL=Name"});
    // The userName replaces the component name in the error lines below.
    adapter->setUserName("Orders");
    adapter->initialize();
    adapter->first();
    // The list holds the aliases sorted, with the hidden field left out.
    EXPECT_EQ(adapter->getFieldList(), (QStringList{"Ghost", "Name", "Quantity"}));
    EXPECT_EQ(adapter->getValue("quantity"), QVariant(2));
    // Once a field is renamed, its own name no longer resolves, so reading QTY adds an error line.
    EXPECT_TRUE(adapter->getValue("QTY").isNull());
    EXPECT_TRUE(adapter->getValue("Remarks").isNull());
    EXPECT_TRUE(adapter->getValue("Ghost").isNull());
    // A hidden field is not a blob, while the wide memo under its alias is.
    EXPECT_FALSE(adapter->isBlobField("Remarks"));
    EXPECT_TRUE(adapter->isBlobField("Name"));
    adapter->finalize();
    // A missing field is reported under its field name.
    EXPECT_EQ(report.errors(), (QStringList{"Memo7: Field not found: Orders.\"Missing\"",
                                            "Memo7: Field not found: Orders.\"QTY\"",
                                            "Memo7: Field not found: Orders.\"Remarks\""}));
}

// assignBlobTo splits a memo at its line breaks into a string list, and copies a wide memo into a
// byte array as UTF-8.
TEST_F(DBDatasetTest, BlobsAndFieldTypes) {
    adapter->initialize();
    adapter->first();
    QStringList lines;
    adapter->assignBlobTo("Remarks", lines);
    EXPECT_EQ(lines, (QStringList{"no salt", "hot"}));
    QByteArray bytes;
    adapter->assignBlobTo("Displayed_Name_PL", bytes);
    EXPECT_EQ(bytes, QString::fromUtf8("Żurek").toUtf8());
    adapter->next();
    // On row 2's null remarks the list is emptied rather than keeping row 1's two lines.
    adapter->assignBlobTo("Remarks", lines);
    EXPECT_TRUE(lines.isEmpty());
    adapter->finalize();

    // getFieldType still answers after finalize. A memo is fftString, while a wide memo, an
    // integer and an unknown name all come back as fftNumeric.
    EXPECT_EQ(adapter->getFieldType("Remarks"), TrpFieldType::fftString);
    EXPECT_EQ(adapter->getFieldType("Displayed_Name_PL"), TrpFieldType::fftNumeric); // Unicode long text
    EXPECT_EQ(adapter->getFieldType("Served"), TrpFieldType::fftBoolean);
    EXPECT_EQ(adapter->getFieldType("QTY"), TrpFieldType::fftNumeric);
    EXPECT_EQ(adapter->getFieldType("Nothing"), TrpFieldType::fftNumeric);
}

// With neither a DataSet nor a data source, initialize throws a TrpError naming the adapter, yet
// getFieldType still answers fftNumeric.
TEST_F(DBDatasetTest, WithoutSourceItIsNotConnected) {
    adapter->SetDataSet(nullptr);
    try {
        adapter->initialize();
        FAIL() << "no error";
    } catch (const TrpError& e) {
        EXPECT_EQ(e.message(), QString("DataSet repDS_KitchenOrders is not connected to data"));
    }
    EXPECT_EQ(adapter->getFieldType("QTY"), TrpFieldType::fftNumeric);
    // The data source's query serves as well; setting it clears DataSet.
    TrpDataSource source(table.get());
    adapter->SetDataSet(table.get());
    adapter->setDataSource(&source);
    EXPECT_EQ(adapter->DataSet(), nullptr);
    // The walk now runs through the data source's table and sees all three rows.
    EXPECT_EQ(walk("QTY").size(), 3);
}

// isOpened follows the query's own state, so closing the table turns it false; the next getValue
// still reads row 1's value.
TEST_F(DBDatasetTest, ClosingTheQueryMakesTheAdapterReopen) {
    adapter->initialize();
    adapter->first();
    EXPECT_TRUE(adapter->isOpened());
    table->close();
    EXPECT_FALSE(adapter->isOpened());
    EXPECT_EQ(adapter->getValue("QTY"), QVariant(2)); // reopened the query
    adapter->finalize();
}

// userName falls back to the component name. A name of only spaces throws TrpError and leaves the
// previous userName in place.
TEST(DataSetNames, UserNameDefaultsToTheComponentNameAndCannotBeBlank) {
    TrpDBDataset adapter;
    adapter.SetName("repDS_OrdersMaster");
    EXPECT_EQ(adapter.userName(), QString("repDS_OrdersMaster"));
    EXPECT_THROW(adapter.setUserName("  "), TrpError);
    EXPECT_EQ(adapter.userName(), QString("repDS_OrdersMaster"));
}

// Each adapter adds itself at the end of the global list when created and removes itself when
// destroyed; counting from before keeps the checks independent of adapters that already exist.
TEST(DataSetNames, GlobalListFollowsCreationAndDestruction) {
    const size_t before = TrpGlobalDataSetList::items().size();
    auto first = std::make_unique<TrpDBDataset>();
    auto second = std::make_unique<TrpDBDataset>();
    ASSERT_EQ(TrpGlobalDataSetList::items().size(), before + 2);
    EXPECT_EQ(TrpGlobalDataSetList::items()[before], first.get());
    first.reset();
    EXPECT_EQ(TrpGlobalDataSetList::items().back(), second.get());
    EXPECT_EQ(TrpGlobalDataSetList::items().size(), before + 1);
}

// findDataSet compares names without letter case, and when two adapters share a name the first one
// created is returned.
TEST(DataSetNames, FindDataSetFirstCreatedWinsIgnoringCase) {
    QObject mainForm;
    mainForm.setObjectName("MainForm");
    QObject stations;
    stations.setObjectName("StationsMgtForm");
    TrpDBDataset first(&mainForm);
    first.SetName("repDS_KitchenOrders");
    TrpDBDataset second(&stations);
    second.SetName("repDS_KitchenOrders");
    TrpReport report;
    EXPECT_EQ(TrpReport::findDataSet(&report, nullptr, "REPDS_KITCHENORDERS"), &first);
    // An unknown name returns the adapter passed in as the current one.
    EXPECT_EQ(TrpReport::findDataSet(&report, &second, "unknown"), &second); // keeps what it held
    // An empty name clears the binding rather than keeping the adapter passed in.
    EXPECT_EQ(TrpReport::findDataSet(&report, &second, ""), nullptr);
    // An adapter kept inside another report is skipped.
    TrpReport other;
    // Once first belongs to another report, the lookup falls through to second.
    first.setOwnerReport(&other);
    EXPECT_EQ(TrpReport::findDataSet(&report, nullptr, "repDS_KitchenOrders"), &second);
}

// Item 0 names an adapter of the report's own window. Item 1 qualifies the name with another
// window. Item 2 gives only a DataSetName that matches nothing, and item 3 gives a bare name whose
// adapter lives in the other window. The memo binds by DataSetName "master", which matches the
// userName "Master" without regard to letter case.
TEST(DataSetNames, TemplateBindsItsDatasetsByNameAndReference) {
    QObject mainForm;
    mainForm.setObjectName("MainForm");
    QObject other;
    other.setObjectName("OtherForm");
    TrpDBDataset orders(&mainForm);
    orders.SetName("repDS_KitchenOrders");
    TrpDBDataset master(&other);
    master.SetName("repDS_OrdersMaster");
    master.setUserName("Master");

    TrpReport report;
    report.setOwner(&mainForm);
    report.EngineOptions().NewSilentMode = TrpSilentMode::simSilent;
    report.loadFromMemory(document(
        "<Datasets><item DataSet=\"repDS_KitchenOrders\" DataSetName=\"REPDS_KITCHENORDERS\"/>"
        "<item DataSet=\"OtherForm.repDS_OrdersMaster\"/><item DataSetName=\"repDS_Missing\"/>"
        "<item DataSet=\"repDS_OrdersMaster\" DataSetName=\"\"/></Datasets>" +
        pageWithBand("<TrpMemoView Name=\"M1\" DataSetName=\"master\" DataSet=\"NoSuchComponent\"/>")));
    // Items and memo bindings that fail to resolve do not count as errors.
    EXPECT_TRUE(report.errors().isEmpty());
    const auto& items = report.Datasets();
    ASSERT_EQ(items.size(), 4u);
    EXPECT_EQ(items[0]->DataSet(), &orders);
    EXPECT_EQ(items[0]->DataSetName(), QString("repDS_KitchenOrders")); // the reference sets the userName
    EXPECT_EQ(items[1]->DataSet(), &master);
    EXPECT_EQ(items[1]->DataSetName(), QString("Master"));
    EXPECT_EQ(items[2]->DataSet(), nullptr);
    // A bare component name is looked up among the report's window only.
    EXPECT_EQ(items[3]->DataSet(), nullptr);
    // DataSetName found the adapter at once; the unresolved reference leaves it.
    const auto* memo = dynamic_cast<TrpMemoView*>(report.findObject("M1"));
    EXPECT_EQ(memo->DataSet(), &master);
    // getDataset matches either the component name or the userName, in any letter case.
    EXPECT_EQ(report.getDataset("repds_ordersmaster"), &master); // by component name
    EXPECT_EQ(report.getDataset("MASTER"), &master);             // by userName
    EXPECT_EQ(report.getDataset("repDS_Missing"), nullptr);

    // Written references carry the other window's name.
    const QByteArray written = report.saveToMemory();
    // Each written item carries the adapter's reference, qualified with the window name when it is
    // not the report's own, together with the adapter's userName.
    EXPECT_TRUE(written.contains("<item DataSet=\"OtherForm.repDS_OrdersMaster\" DataSetName=\"Master\"/>"));
    EXPECT_TRUE(
        written.contains("<item DataSet=\"repDS_KitchenOrders\" DataSetName=\"repDS_KitchenOrders\"/>"));
}

// Destroying an adapter drops the report items that point to it and clears band references to it;
// an item bound only by name stays.
TEST(DataSetNames, ReportForgetsItemsOfDestroyedAdapters) {
    TrpReport report;
    auto adapter = std::make_unique<TrpDBDataset>();
    adapter->SetName("repDS_Temp");
    report.addDataset(adapter.get());
    report.addDataset()->SetDataSetName("repDS_NeverThere");
    auto* band = report.create<TrpMasterData>();
    band->SetDataSet(adapter.get());
    adapter.reset();
    ASSERT_EQ(report.Datasets().size(), 1u);
    EXPECT_EQ(report.Datasets()[0]->DataSetName(), QString("repDS_NeverThere"));
    EXPECT_EQ(band->DataSet(), nullptr);
}

} // namespace
