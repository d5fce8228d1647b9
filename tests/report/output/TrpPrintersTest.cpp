/*
 * Tests the printer list that TrpPrinters builds from a PdfFolderSpooler installed as the current
 * PrintSpooler, and the page settings a TrpVirtualPrinter hands to a driver. Each test installs a
 * spooler with its printer names and default through the fixture, then reads the list through
 * TrpPrinters::instance(). The list is taken from the spooler when it is first asked for, so
 * queues changed later with setPrinters are seen only after TrpPrinters::refresh(). TearDown
 * resets the list and uninstalls the spooler so that no test sees the printers of another.
 */
#include "TrpPrinters.h"

#include "PdfFolderSpooler.h"
#include "QtGTestPrinters.h"
#include "TrpVirtualPrinter.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// A printer list made from folder printers; restores the system's spooler afterwards.
class PrinterList : public ::testing::Test {
protected:
    // The spooler is made current before the list is reset, so the list built next comes from
    // these printers and not from the spooler of an earlier call.
    void use(QStringList printers, QString defaultPrinter) {
        spooler =
            std::make_unique<PdfFolderSpooler>(dir.path(), std::move(printers), std::move(defaultPrinter));
        PrintSpooler::setCurrent(spooler.get());
        TrpPrinters::reset();
    }
    // The list is reset and the spooler uninstalled before the fixture's members, the spooler
    // among them, are destroyed.
    void TearDown() override {
        TrpPrinters::reset();
        PrintSpooler::setCurrent(nullptr);
    }
    TrpPrinters& list() { return TrpPrinters::instance(); }

    // Declared before the spooler, so members are destroyed in reverse order: the spooler goes
    // first and the folder it writes into is removed last.
    QTemporaryDir dir;
    std::unique_ptr<PdfFolderSpooler> spooler;
};

TEST_F(PrinterList, SortedByNameWithTheDefaultSelected) {
    // Names come back ordered without regard to letter case (Bar, grill, Kitchen, Packaging). The
    // default, Kitchen, is selected and initialized with the resolution, first paper and first bin
    // the spooler reports for it.
    use({"grill", "Packaging", "Bar", "Kitchen"}, "Kitchen");
    EXPECT_EQ(list().printerNames(), QStringList({"Bar", "grill", "Kitchen", "Packaging"}));
    EXPECT_TRUE(list().hasPhysicalPrinters());
    ASSERT_TRUE(list().Printer());
    EXPECT_EQ(list().Printer()->Name, QStringLiteral("Kitchen"));
    EXPECT_TRUE(list().Printer()->Initialized);
    EXPECT_EQ(list().Printer()->DpiY, 600);
    EXPECT_EQ(list().Printer()->Papers.front().first, 256);
    EXPECT_EQ(list().Printer()->Bins.front(), qMakePair(7, QStringLiteral("Default")));
}

TEST_F(PrinterList, DefaultNameBeforeTheCommaOrElseTheFirstPrinter) {
    // Only the text before the first comma, trimmed, names the default, so " Kitchen
    // ,winspool,Ne01:" selects Kitchen. A default the spooler does not list falls back to the
    // first name in order, Grill.
    use({"Grill", "Kitchen"}, " Kitchen ,winspool,Ne01:");
    EXPECT_EQ(list().Printer()->Name, QStringLiteral("Kitchen"));
    use({"Grill", "Kitchen"}, "Removed");
    EXPECT_EQ(list().Printer()->Name, QStringLiteral("Grill"));
}

TEST_F(PrinterList, SelectionByNameIgnoresCaseAndKeepsThePreviousForUnknownNames) {
    use({"Grill", "Kitchen", "Packaging"}, "Kitchen");
    struct Step {
        const char* name;
        const char* selected;
    } const steps[] = {
        {"Bar", "Kitchen"},   // unknown as the first job: the default printer
        {"GRILL", "Grill"},   // differs only in letter case
        {"Bar", "Grill"},     // unknown after a job on Grill: Grill
        {"", "Grill"},        // empty
        {"Default", "Grill"}, // no printer has that name
        {"packaging", "Packaging"},
    };
    // The steps run in order on one list, so each expected selection depends on the selection left
    // by the step before it.
    for (const Step& s : steps) {
        list().selectPrinter(QString::fromLatin1(s.name));
        EXPECT_EQ(list().Printer()->Name, QString::fromLatin1(s.selected)) << s.name;
    }
}

TEST_F(PrinterList, NoPrintersGiveTheVirtualPrinter) {
    // With an empty spooler the list still holds one entry, a virtual printer named Virtual, so
    // Printer() is not null. It reports 600 dpi and lists papers 9 and 1.
    use({}, QString());
    EXPECT_FALSE(list().hasPhysicalPrinters());
    EXPECT_EQ(list().printerNames(), QStringList({"Virtual"}));
    ASSERT_TRUE(list().Printer());
    EXPECT_TRUE(list().Printer()->isVirtual());
    EXPECT_EQ(list().Printer()->DpiX, 600);
    EXPECT_TRUE(list().Printer()->listsPaper(9));
    EXPECT_TRUE(list().Printer()->listsPaper(1));
}

TEST_F(PrinterList, APrinterRemovedAfterTheListWasMadeStaysUninitialized) {
    use({"Grill", "Kitchen"}, "Kitchen");
    ASSERT_EQ(list().printerNames().size(), 2); // the list is made now
    // Grill is dropped from the queues after the list was built, so the list still offers it by
    // name but cannot initialize it.
    spooler->setPrinters({"Kitchen"});
    list().selectPrinter(QStringLiteral("Grill"));
    EXPECT_EQ(list().Printer()->Name, QStringLiteral("Grill"));
    EXPECT_FALSE(list().Printer()->Initialized);
}

// A scheduler restarted with other queues: the list is read again and the selection kept while its printer
// is still there; from an empty list, printers that appear are found.
TEST_F(PrinterList, RefreshReadsTheQueuesAgainAndKeepsTheSelection) {
    // Starting empty, a refresh finds the three new queues. Grill, once selected, survives a
    // refresh that drops Bar but keeps Grill. The last refresh drops Grill, and Kitchen, the only
    // printer left, becomes the selection.
    use({}, "");
    EXPECT_FALSE(list().hasPhysicalPrinters());
    spooler->setPrinters({"Grill", "Kitchen", "Bar"});
    TrpPrinters::refresh();
    EXPECT_TRUE(list().hasPhysicalPrinters());
    list().selectPrinter(QStringLiteral("Grill"));
    spooler->setPrinters({"Grill", "Kitchen", "Salads"});
    TrpPrinters::refresh();
    EXPECT_EQ(list().printerNames(), QStringList({"Grill", "Kitchen", "Salads"}));
    EXPECT_EQ(list().Printer()->Name, QStringLiteral("Grill"));
    spooler->setPrinters({"Kitchen"});
    TrpPrinters::refresh();
    EXPECT_EQ(list().Printer()->Name, QStringLiteral("Kitchen")) << "the selected printer is gone";
}

// A refresh asked for while a job prints (Start pressed from inside the printing) reads the list at once;
// the job's printer object outlives it for as long as the job holds it.
TEST_F(PrinterList, RefreshDuringAJobLeavesTheJobItsPrinter) {
    // printerForJob hands out a shared pointer to the selected printer. The refresh changes what
    // the list holds but keeps the same TrpPrinters object. The old printer stays usable while the
    // job's pointer holds it, and the weak pointer shows it expires once that pointer is released.
    use({"Grill", "Kitchen"}, "Kitchen");
    TrpPrinters& before = list();
    std::shared_ptr<TrpCustomPrinter> printing = list().printerForJob();
    const std::weak_ptr<TrpCustomPrinter> watched = printing;
    spooler->setPrinters({"Grill", "Kitchen", "Salads"});
    TrpPrinters::refresh();
    EXPECT_EQ(&list(), &before) << "the list object is the one held before";
    EXPECT_EQ(list().printerNames(), QStringList({"Grill", "Kitchen", "Salads"}));
    EXPECT_EQ(list().Printer()->Name, QStringLiteral("Kitchen"));
    EXPECT_EQ(printing->Name, QStringLiteral("Kitchen"));
    EXPECT_TRUE(printing->Initialized) << "the job's printer is still usable";
    printing.reset();
    EXPECT_TRUE(watched.expired()) << "the old printer goes with the last job holding it";
}

TEST(TrpCustomPrinterSettings, PageSettingsHandedToTheDriver) {
    // The virtual printer needs no spooler; init() is checked before any settings are asked for.
    TrpVirtualPrinter printer;
    ASSERT_TRUE(printer.init());
    struct Case {
        const char* why;
        int paper;
        bool landscape;
        double width;
        double height;
        SpoolPageSettings expected;
    } const cases[] = {
        {"a ticket: custom paper in tenths of a millimetre",
         256,
         false,
         72,
         143.27,
         {256, 720, 1433, false, 1, false, 7, 0}},
        {"a paper the driver does not list becomes custom",
         184,
         false,
         72,
         3276,
         {256, 720, 32760, false, 1, false, 7, 0}},
        {"a listed paper goes by its code", 9, false, 210, 297, {9, 0, 0, false, 1, false, 7, 0}},
        {"landscape swaps length and width", 256, true, 100, 50, {256, 500, 1000, true, 1, false, 7, 0}},
    };
    // Sizes given in millimetres come out in rounded tenths: 143.27 gives 1433 and 72 gives 720.
    // Paper 184, which the driver does not list, becomes 256 and keeps its 3276 mm length as
    // 32760. Listed paper 9 carries no size. In landscape, 100 x 50 goes as width 500 and length
    // 1000. The 1, 7 and 0 passed here reappear unchanged in every expected value.
    for (const Case& c : cases) {
        EXPECT_EQ(printer.pageSettings(c.paper, c.landscape, c.width, c.height, 1, 7, 0), c.expected)
            << c.why;
    }
}

} // namespace
