// TrpReport: reading and writing its template (files, streams, memory). The report's object tree does not
// know the template format; the reader and the writer work from its property tables.
#include "TrpTemplateReader.h"
#include "TrpTemplateWriter.h"
#include "core/TrpError.h"
#include "model/TrpReport.h"

#include <QFile>
#include <QFileInfo>

bool TrpReport::loadFromFile(const QString& fileName, bool exceptionIfNotFound) {
    // While the report is busy, the load is queued with its arguments and the call returns false
    // at once.
    if (m_busy) {
        m_queued.push_back(
            [this, fileName, exceptionIfNotFound] { loadFromFile(fileName, exceptionIfNotFound); });
        return false;
    }
    // The report is cleared before the existence check, so a missing file still leaves it empty.
    clear();
    // When exceptionIfNotFound is true, a missing file falls through to open, whose failure throws
    // TrpError.
    if (!QFileInfo::exists(fileName) && !exceptionIfNotFound) {
        m_fileName.clear();
        return false;
    }
    m_fileName = fileName;
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly)) {
        throw TrpError(QStringLiteral("Cannot open file \"%1\". %2").arg(fileName, file.errorString()));
    }
    loadTemplate(file.readAll(), fileName);
    return true;
}

void TrpReport::loadFromStream(QIODevice& stream) {
    // The stream is read in full here, so a queued load keeps the bytes, not the stream.
    loadFromMemory(stream.readAll());
}

void TrpReport::loadFromMemory(const QByteArray& data) {
    if (m_busy) {
        m_queued.push_back([this, data] { loadFromMemory(data); });
        return;
    }
    loadTemplate(data, QString());
}

void TrpReport::loadTemplate(const QByteArray& data, const QString& fileName) {
    // Errors are reset for each load, so the message shows only this template's lines, once, after
    // reading.
    m_errors.clear();
    readTemplate(data, fileName);
    if (!m_errors.isEmpty()) {
        reportMessage(errorMessage());
    }
}

void TrpReport::readTemplate(const QByteArray& data, const QString& fileName) {
    // This is set before the snapshot, so the value taken from the file below starts as true
    // unless clear() or the reader changes it.
    m_engineOptions.PrintIfEmpty = true;
    const TrpEngineOptions keptEngine = m_engineOptions;
    const TrpPreviewOptions keptPreview = m_previewOptions;
    const QString keptIniFile = m_iniFile;
    const bool keptShowProgress = m_showProgress;
    const bool keptOldStyleProgress = m_oldStyleProgress;
    const bool keptStoreInDfm = m_storeInDfm;

    clear();
    {
        m_nameIndex = std::make_unique<QHash<QString, TrpComponent*>>();
        // IndexScope drops the name index when the block ends, even if the reader throws, so the
        // index exists only while reading.
        struct IndexScope {
            std::unique_ptr<QHash<QString, TrpComponent*>>& index;
            ~IndexScope() { index.reset(); }
        } const scope{m_nameIndex};
        TrpTemplateReader::read(*this, data, fileName);
    }
    ensureDataPage();

    // Options that belong to the component, not to the template, survive the load.
    const TrpEngineOptions fromFile = m_engineOptions;
    // Only the five engine options and the five preview options copied below come from the
    // template; every other kept value reverts to what it was before the load.
    m_engineOptions = keptEngine;
    m_engineOptions.ConvertNulls = fromFile.ConvertNulls;
    m_engineOptions.IgnoreDevByZero = fromFile.IgnoreDevByZero;
    m_engineOptions.IgnoreExprError = fromFile.IgnoreExprError;
    m_engineOptions.DoublePass = fromFile.DoublePass;
    m_engineOptions.PrintIfEmpty = fromFile.PrintIfEmpty;
    const TrpPreviewOptions previewFromFile = m_previewOptions;
    m_previewOptions = keptPreview;
    m_previewOptions.OutlineVisible = previewFromFile.OutlineVisible;
    m_previewOptions.OutlineWidth = previewFromFile.OutlineWidth;
    m_previewOptions.OutlineExpand = previewFromFile.OutlineExpand;
    m_previewOptions.PagesInCache = previewFromFile.PagesInCache;
    m_previewOptions.ThumbnailVisible = previewFromFile.ThumbnailVisible;
    m_iniFile = keptIniFile;
    m_showProgress = keptShowProgress;
    m_oldStyleProgress = keptOldStyleProgress;
    m_storeInDfm = keptStoreInDfm;
}

QByteArray TrpReport::saveToMemory() const {
    // Unlike the loads, saving is not queued while the report is busy.
    return TrpTemplateWriter::write(*this);
}
