/*
 * Checks that each of the four template files is reproduced byte for byte when it is loaded and
 * saved again under the C locale. It also checks that the template generator, given the logo file,
 * produces exactly these files, in this order and with the same bytes.
 */
#include "TemplateExpectations.h"
#include "TicketAdapters.h"
#include "TicketTemplateFiles.h"

#include <QFile>
#include <QLocale>
#include <gtest/gtest.h>

using namespace TemplateExpectations;

namespace {

QByteArray fileBytes(const QString& path) {
    QFile file(path);
    // A file that cannot be opened is reported as a failure and read as empty bytes, so the
    // comparison after it also fails.
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
    return file.readAll();
}

const char* const Files[] = {"rep_KitchenOrder.xml", "rep_PackagingOrder.xml", "rep_KitchenVoid.xml",
                             "rep_TestReceipt_80.xml"};

// Switches the default locale to C for its scope. m_previous is built before the constructor body
// runs, so it holds the default in force before the switch and is restored on destruction.
class CLocale {
public:
    CLocale() { QLocale::setDefault(QLocale::c()); }
    ~CLocale() { QLocale::setDefault(m_previous); }

private:
    QLocale m_previous;
};

TEST(TemplateFiles, ReadAndWrittenAgainGiveTheSameBytes) {
    const CLocale locale;
    for (const char* name : Files) {
        SCOPED_TRACE(name);
        Adapters adapters;
        const auto report = load(name, adapters);
        EXPECT_EQ(report->saveToMemory(), fileBytes(templatePath(name)));
    }
}

// The files are what the template generator writes: a design changed in one place only fails here.
TEST(TemplateFiles, AreTheGeneratorsOutput) {
    TicketAdapters adapters;
    const auto files = ticketTemplateFiles(adapters, fileBytes(templatePath("logo/your-logo-here.png")));
    // The counts must match before the index loop, so Files[i] is never read past its end.
    ASSERT_EQ(files.size(), std::size(Files));
    for (size_t i = 0; i < files.size(); ++i) {
        SCOPED_TRACE(Files[i]);
        EXPECT_EQ(files[i].fileName, Files[i]);
        EXPECT_EQ(files[i].contents(), fileBytes(templatePath(Files[i])));
    }
}

} // namespace
