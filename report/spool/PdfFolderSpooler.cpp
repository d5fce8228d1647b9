/*
 * Printers as folders: startJob gives a PdfFolderJob that draws through a PdfJobWriter into a PDF
 * in the printer's folder, and submitDocument writes a finished document to such a file directly.
 * Both paths first apply the refusal set by setRefusal, then check the printer list. A job enters
 * jobs_ only once its file is written, and jobs_ also numbers the files.
 */
#include "PdfFolderSpooler.h"

#include "PdfJobWriter.h"

#include <QDir>
#include <QFile>

class PdfFolderJob final : public SpoolJob {
public:
    // writer_ reads job_.file and job_.title, so job_ must stay declared before writer_ for it to
    // be built first.
    PdfFolderJob(PdfFolderSpooler& owner, PdfFolderSpooler::Job job)
        : owner_(owner), job_(std::move(job)), writer_(job_.file, job_.title) {}

    void beginPage(const SpoolPageSettings& settings) override {
        writer_.beginPage(settings);
        // Settings are kept in the order the pages begin, one entry per page.
        job_.pages.append(settings);
    }
    QPainter& painter() override { return writer_.painter(); }
    int resolution() const override { return PdfJobWriter::Resolution; }
    void endPage() override { writer_.endPage(); }
    void finish() override {
        if (!writer_.close()) {
            throw SpoolError(
                QStringLiteral("Printer \"%1\": the print job could not be written").arg(job_.printer));
        }
        // Reached only when the writer closed without error, so a job whose file failed is never
        // recorded; the owner must outlive this job.
        owner_.jobs_.append(job_);
    }
    // Nothing is recorded; the writer's destructor ends a painter still active.
    void abort() override {}
    QByteArray document() const override { return writer_.document(); }

private:
    PdfFolderSpooler& owner_;
    PdfFolderSpooler::Job job_;
    PdfJobWriter writer_;
};

PdfFolderSpooler::PdfFolderSpooler(QString folder, QStringList printers, QString defaultPrinter)
    : folder_(std::move(folder)), printers_(std::move(printers)), defaultPrinter_(std::move(defaultPrinter)) {
}

// A listed printer always reports an A4 sheet at the writer's resolution with no unprintable
// margin; an unlisted name gives nothing.
std::optional<SpoolDeviceCaps> PdfFolderSpooler::openPrinter(const QString& name) const {
    if (!printers_.contains(name)) {
        return std::nullopt;
    }
    SpoolDeviceCaps caps;
    caps.dpiX = PdfJobWriter::Resolution;
    caps.dpiY = PdfJobWriter::Resolution;
    caps.paperWidthMm = 210;
    caps.paperHeightMm = 297;
    caps.printableWidthMm = 210;
    caps.printableHeightMm = 297;
    caps.location = folder_ + QLatin1Char('/') + name;
    caps.papers = {{SpoolPageSettings::CustomPaper, QStringLiteral("Custom")}, {9, QStringLiteral("A4")}};
    caps.bins = {{SpoolPageSettings::DefaultBin, QStringLiteral("Default")}};
    caps.defaults.paperSize = 9;
    return caps;
}

void PdfFolderSpooler::checkAccepts(const QString& printer) const {
    // An empty reason turns refusal off for whichever printer was named.
    if (!refusal_.isEmpty() && printer == refusingPrinter_) {
        throw SpoolError(QStringLiteral("Printer \"%1\" refused the print job: %2").arg(printer, refusal_));
    }
}

QString PdfFolderSpooler::nextJobFile(const QString& printer) const {
    const QString printerFolder = folder_ + QLatin1Char('/') + printer;
    QDir().mkpath(printerFolder);
    // Numbered by the jobs recorded so far across all printers: after two recorded jobs, the next
    // file is job-3.pdf.
    return printerFolder + QStringLiteral("/job-%1.pdf").arg(jobs_.size() + 1);
}

std::unique_ptr<SpoolJob> PdfFolderSpooler::startJob(const QString& printer, const QString& title,
                                                     const QString& outputFile) {
    checkAccepts(printer);
    // As a print scheduler does: a printer removed since the list was read takes no job.
    if (outputFile.isEmpty() && !printers_.contains(printer)) {
        throw SpoolError(QStringLiteral("Printer \"%1\" refused the print job: the printer is not installed")
                             .arg(printer));
    }
    const QString file = outputFile.isEmpty() ? nextJobFile(printer) : outputFile;
    return std::make_unique<PdfFolderJob>(*this, Job{printer, title, file, {}});
}

SpoolReceipt PdfFolderSpooler::submitDocument(const QString& printer, const QString& title,
                                              const QByteArray& document,
                                              const SpoolPageSettings& firstPage) {
    checkAccepts(printer);
    if (!printers_.contains(printer)) {
        throw SpoolError(QStringLiteral("Printer \"%1\" refused the print job: the printer is not installed")
                             .arg(printer));
    }
    const QString file = nextJobFile(printer);
    QFile out(file);
    // A short write or failed flush counts as refusal, like a failed open.
    if (!out.open(QIODevice::WriteOnly) || out.write(document) != document.size() || !out.flush()) {
        throw SpoolError(QStringLiteral("Printer \"%1\": the print job could not be written").arg(printer));
    }
    // Only the first page's settings are known for a handed document.
    jobs_.append(Job{printer, title, file, {firstPage}});
    // A ready queue and job number 0: these printers do not number jobs.
    return {};
}

void PdfFolderSpooler::setRefusal(const QString& printer, const QString& reason) {
    refusingPrinter_ = printer;
    refusal_ = reason;
}
