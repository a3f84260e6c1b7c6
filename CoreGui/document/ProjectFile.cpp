#include "document/ProjectFile.h"

#include "core/Version.h"
#include "document/CutLayerLists.h"
#include "document/CutSetting.h"
#include "document/DocumentPrefs.h"
#include "document/GalvoRotaryConfig.h"
#include "document/LaserDocument.h"
#include "document/LayerPaletteEntry.h"
#include "document/LegacyCutSettings.h"
#include "document/ProjectByteReader.h"
#include "document/ProjectSections.h"
#include "document/ShapeXml.h"
#include "document/XmlValues.h"
#include "document/shapes/Shape.h"
#include "document/text/VariableText.h"

#include <QBuffer>
#include <QDebug>
#include <QElapsedTimer>
#include <QFileDevice>
#include <QIODevice>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

namespace {

constexpr int32_t kLastSlotIndex = kLayerSlotCount - 1;
constexpr int kMaterialHeightDigits = 8;

QString boolText(bool on)
{
    return on ? QStringLiteral("True") : QStringLiteral("False");
}

bool isProjectRoot(QStringView name)
{
    return name == QLatin1String(ProjectFile::kProjectRoot);
}

bool isAcceptedShapesRoot(QStringView name)
{
    return name == u"KerforaShapes" || name == u"GrindleShapes" || name == u"KerforaProject"
           || name == u"GrindleProject";
}

// "FormatVersion" when present and not empty; text that is no 32-bit whole number reads as 0.
void readFormatVersion(const QXmlStreamAttributes &attrs, LaserDocument &document)
{
    const QStringView text = attrs.value(QLatin1String("FormatVersion"));
    if (text.isEmpty())
        return;
    bool ok = false;
    const int v = text.toInt(&ok);
    document.formatVersion = ok ? v : 0;
}

void readMirrorAttributes(const QXmlStreamAttributes &attrs, LaserDocument &document)
{
    const QStringView x = attrs.value(QLatin1String("MirrorX"));
    if (!x.isEmpty()) {
        document.fileHasMirror = true;
        document.fileMirrorX = x.compare(u"True", Qt::CaseInsensitive) == 0;
    }
    const QStringView y = attrs.value(QLatin1String("MirrorY"));
    if (!y.isEmpty()) {
        document.fileHasMirror = true;
        document.fileMirrorY = y.compare(u"True", Qt::CaseInsensitive) == 0;
    }
}

void readRootAttributes(const QXmlStreamAttributes &attrs, LaserDocument &document)
{
    const QString appVersion = attrs.value(QLatin1String("AppVersion")).toString();
    document.appVersion = appVersion.isEmpty()
                              ? QString::fromLatin1(LaserDocument::kUnknownFileVersion)
                              : appVersion;
    document.deviceName = attrs.value(QLatin1String("DeviceName")).toString();
    readFormatVersion(attrs, document);
    bool ok = false;
    const float height = attrs.value(QLatin1String("MaterialHeight")).toFloat(&ok);
    document.materialHeight = ok ? height : 0.0f;
    readMirrorAttributes(attrs, document);
}

QString readerErrorText(const QXmlStreamReader &reader)
{
    return QStringLiteral("%1 (line %2?)").arg(reader.errorString()).arg(reader.lineNumber());
}

// The image cache is forced on while a file is read, so that images named by number in
// the file find each other.
void forceImageSharing(LaserDocument &document)
{
    if (!DocumentPrefs::imageCacheOn()) {
        document.imageSharingWasOff = true;
        DocumentPrefs::setImageCacheOn(true);
    }
    document.imageCache.hashesByNumber.clear();
}

void restoreImageSharing(LaserDocument &document)
{
    if (document.imageSharingWasOff)
        DocumentPrefs::setImageCacheOn(false);
    document.imageSharingWasOff = false;
    if (!DocumentPrefs::imageCacheOn())
        document.imageCache.clear();
}

QList<Shape *> topLevelShapes(const LaserDocument &document)
{
    QList<Shape *> list;
    list.reserve(document.shapes.count);
    for (MinNode *n = document.shapes.head; n; n = n->next)
        list.append(static_cast<Shape *>(n));
    return list;
}

void finishLinks(LaserDocument &document)
{
    document.resolvePendingLinks(topLevelShapes(document));
    clearPendingLinks();
    document.resolveArrays();
}

void readProjectChild(LaserDocument &document, QXmlStreamReader &reader, bool saveRotaryConfig)
{
    const QStringView name = reader.name();
    if (name == u"VariableText") {
        if (!variableText.readXml(reader))
            document.loadWarnings.append(
                QStringLiteral("Could not load CSV file %1").arg(variableText.fileName));
    } else if (name == u"UIPrefs") {
        readUIPrefs(reader, document.uiPrefs);
    } else if (name == u"AutoFeedPrefs") {
        readAutoFeedPrefs(reader, document.autoFeedPrefs);
    } else if (name == u"CylinderCorrection") {
        CylinderCorrection record;
        record.readXml(reader);
        applyCylinderCorrection(record);
    } else if (name == u"GantryRotaryConfig") {
        GantryRotaryConfig record;
        record.readXml(reader);
        applyGantryRotaryConfig(record, document, saveRotaryConfig);
    } else if (name == u"GalvoRotaryConfig") {
        GalvoRotaryConfig record;
        bool enabled = false;
        record.readXml(reader, enabled);
        applyGalvoRotaryConfig(record, enabled, document, saveRotaryConfig);
    } else if (name == u"CutSetting" || name == u"CutSetting_Img") {
        CutSetting::fromXml(&reader, nullptr);
    } else if (name == u"Shape") {
        if (Shape *shape = readShapeElement(&document, reader, nullptr))
            document.addShape(shape, true);
    } else if (name == u"Notes") {
        const QXmlStreamAttributes attrs = reader.attributes();
        bool ok = false;
        const int show = attrs.value(QLatin1String("ShowOnLoad")).toInt(&ok);
        document.notesShowOnLoad = ok ? show : 0;
        document.notes = attrs.value(QLatin1String("Notes")).toString();
        reader.skipCurrentElement();
    } else {
        reader.skipCurrentElement();
    }
}

// Layers of one global list in list order: on a palette slot (0-31) and used by a shape,
// or every such layer when the document has no shape, so an empty project still carries
// the whole layer set.
void writeLayers(QXmlStreamWriter &writer, bool image, bool everyLayer)
{
    const QString element = image ? QStringLiteral("CutSetting_Img") : QStringLiteral("CutSetting");
    const QList<CutSetting *> layers = cutLayerList(image);
    for (const CutSetting *layer : layers) {
        if (!layer || !layer->paletteEntry)
            continue;
        const int32_t index = layer->paletteEntry->index;
        if (index < 0 || index > kLastSlotIndex)
            continue;
        if (!everyLayer && layer->useCount < 1)
            continue;
        writer.writeStartElement(element);
        layer->writeXml(&writer);
        writer.writeEndElement();
    }
}

void numberForWriting(LaserDocument &document)
{
    document.primPool.writtenIds.clear();
    document.primPool.numberForSave();
    document.vertexPool.writtenIds.clear();
    document.vertexPool.numberForSave();
}

} // namespace

namespace ProjectFile {

namespace {

void beginProjectRead(LaserDocument &document, const QXmlStreamReader &reader)
{
    document.backupPathsToMirror.clear();
    document.shapeCounter = 0;
    readRootAttributes(reader.attributes(), document);
    document.clearIdMaps();
    forceImageSharing(document);
    document.clearArrayMaps();
}

void endProjectRead(LaserDocument &document, const QXmlStreamReader &reader, bool *stoppedOnXmlError)
{
    // The error may also come after the last child, where the loop ends by itself.
    const bool xmlError = reader.hasError();
    if (xmlError)
        addLoadWarning(&document, readerErrorText(reader));
    if (stoppedOnXmlError)
        *stoppedOnXmlError = xmlError;

    document.resolveIdLinks();
    restoreImageSharing(document);
    document.mirrorBackupPaths();
    finishLinks(document);

    if (!isVersionAtLeast(document.appVersion, QLatin1String(kLegacyTabsVersion)))
        fixLegacyCutSettings(&document, document.shapes);
}

bool loadWithStreamReader(LaserDocument &document, QIODevice *device, bool *stoppedOnXmlError)
{
    QXmlStreamReader reader(device);
    if (!reader.readNextStartElement()) {
        // Nothing before the end: an empty device opens as an empty project. A file cut
        // before its root opens the same way, but the caller learns it was cut.
        if (stoppedOnXmlError)
            *stoppedOnXmlError = reader.hasError() && reader.characterOffset() > 0;
        return true;
    }
    if (!isProjectRoot(reader.name()))
        return false;
    return ProjectFile::ReadProject(document, reader, stoppedOnXmlError);
}

// The stream reader gets the file in stretches between the path elements the byte reader
// takes; it stops, wanting more, at the end of each stretch, always between two children of
// the root. Whitespace between taken elements is not passed on, only its line breaks (and
// those of the elements), so that the reader's line numbers stay those of the file.
bool loadInStretches(LaserDocument &document, const QByteArray &bytes, bool *stoppedOnXmlError)
{
    ProjectByteReader scanner(bytes);
    ProjectByteReader::Step step;
    if (!scanner.usable() || !scanner.next(step)) {
        QBuffer buffer;
        buffer.setData(bytes);
        buffer.open(QIODevice::ReadOnly);
        return loadWithStreamReader(document, &buffer, stoppedOnXmlError);
    }
    QXmlStreamReader reader;
    qsizetype owedLines = 0;
    const auto feed = [&](QByteArrayView piece) {
        QByteArray data;
        data.reserve(owedLines + piece.size());
        data.append(owedLines, '\n');
        data.append(piece);
        owedLines = 0;
        reader.addData(data);
    };
    feed(step.stretch);
    if (!reader.readNextStartElement()) {
        // The head holds a whole root start tag; whatever stopped the reader, it stops it
        // over the whole file too, which reports it as before.
        QBuffer buffer;
        buffer.setData(bytes);
        buffer.open(QIODevice::ReadOnly);
        return loadWithStreamReader(document, &buffer, stoppedOnXmlError);
    }
    if (!isProjectRoot(reader.name()))
        return false;

    QElapsedTimer timer;
    timer.start();
    beginProjectRead(document, reader);
    const bool saveRotaryConfig = saveRotaryConfigSetting();
    bool elementPending = step.hasElement;
    for (;;) {
        while (reader.readNextStartElement()) {
            readProjectChild(document, reader, saveRotaryConfig);
            if (reader.hasError())
                break;
        }
        if (reader.error() != QXmlStreamReader::PrematureEndOfDocumentError)
            break;
        bool fed = false;
        while (!fed) {
            if (elementPending) {
                elementPending = false;
                if (document.formatVersion == 1) {
                    if (Shape *shape = readRawPathElement(&document, step.element))
                        document.addShape(shape, true);
                    owedLines += step.elementLines;
                } else {
                    feed(step.elementBytes);
                    fed = true;
                }
                continue;
            }
            if (!scanner.next(step))
                break;
            elementPending = step.hasElement;
            if (step.blank && step.hasElement) {
                owedLines += step.stretchLines;
                continue;
            }
            feed(step.stretch);
            fed = true;
        }
        if (!fed)
            break; // the file ended inside the root
    }
    endProjectRead(document, reader, stoppedOnXmlError);
    qDebug() << "ReadProject:" << timer.elapsed() << "ms";
    return true;
}

} // namespace

bool loadProject(LaserDocument &document, QIODevice *device, bool *stoppedOnXmlError)
{
    document.loadWarnings.clear();
    if (stoppedOnXmlError)
        *stoppedOnXmlError = false;
    if (!device || !device->isReadable())
        return loadWithStreamReader(document, device, stoppedOnXmlError);
    // A plain file is read through a mapping of what is left of it, which spares copying a
    // large project into fresh memory; the device ends where readAll would leave it.
    auto *file = qobject_cast<QFileDevice *>(device);
    if (file && !file->isSequential() && !(file->openMode() & QIODevice::Text)) {
        const qint64 at = file->pos();
        const qint64 size = file->size() - at;
        if (size > 0) {
            if (uchar *mapped = file->map(at, size)) {
                const QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char *>(mapped), size);
                const bool ok = loadInStretches(document, bytes, stoppedOnXmlError);
                file->unmap(mapped);
                file->seek(at + size);
                return ok;
            }
        }
    }
    return loadInStretches(document, device->readAll(), stoppedOnXmlError);
}

bool ReadProject(LaserDocument &document, QXmlStreamReader &reader, bool *stoppedOnXmlError)
{
    QElapsedTimer timer;
    timer.start();
    beginProjectRead(document, reader);
    const bool saveRotaryConfig = saveRotaryConfigSetting();
    while (reader.readNextStartElement()) {
        readProjectChild(document, reader, saveRotaryConfig);
        if (reader.hasError())
            break;
    }
    endProjectRead(document, reader, stoppedOnXmlError);
    qDebug() << "ReadProject:" << timer.elapsed() << "ms";
    return true;
}

void peekProjectHeader(LaserDocument &document, QIODevice *device, QString &appVersion,
                       QString &deviceName)
{
    document.loadWarnings.clear();
    appVersion.clear();
    deviceName.clear();
    QXmlStreamReader reader(device);
    if (!reader.readNextStartElement() || !isProjectRoot(reader.name()))
        return;
    const QXmlStreamAttributes attrs = reader.attributes();
    appVersion = attrs.value(QLatin1String("AppVersion")).toString();
    if (appVersion.isEmpty())
        appVersion = QString::fromLatin1(LaserDocument::kUnknownFileVersion);
    deviceName = attrs.value(QLatin1String("DeviceName")).toString();
}

bool ReadShapes(LaserDocument &document, QIODevice *device, bool adjustUseCounts)
{
    QElapsedTimer timer;
    timer.start();
    QXmlStreamReader reader(device);
    if (!reader.readNextStartElement() || !isAcceptedShapesRoot(reader.name()))
        return false;

    const QXmlStreamAttributes attrs = reader.attributes();
    readFormatVersion(attrs, document);
    readMirrorAttributes(attrs, document);

    document.clearIdMaps();
    forceImageSharing(document);
    document.clearArrayMaps();

    while (reader.readNextStartElement()) {
        if (reader.name() == u"Shape") {
            if (Shape *shape = readShapeElement(&document, reader, nullptr))
                document.addShape(shape, adjustUseCounts);
        } else {
            reader.skipCurrentElement();
        }
    }

    document.resolveIdLinks();
    restoreImageSharing(document);
    finishLinks(document);

    qDebug() << "ReadShapes:" << timer.elapsed() << "ms";
    return true;
}

bool saveProject(LaserDocument &document, QIODevice *device, int32_t formatVersion,
                 const QString &deviceName)
{
    document.poolPathData();
    numberForWriting(document);
    clearPendingLinks();
    document.numberLinkedShapes();
    document.imageCache.numberEntries();
    document.numberArrays();
    document.formatVersion = formatVersion;
    document.deviceName = deviceName;
    return writeProject(document, device);
}

bool writeProject(LaserDocument &document, QIODevice *device)
{
    if (!device || !device->isWritable())
        return false;
    QXmlStreamWriter w(device);
    if (w.hasError())
        return false;
    w.setAutoFormatting(true);
    w.writeStartDocument();
    if (w.hasError())
        return false;

    w.writeStartElement(QLatin1String(kProjectRoot));
    w.writeAttribute(QStringLiteral("AppVersion"), versionText());
    w.writeAttribute(QStringLiteral("DeviceName"), document.deviceName);
    w.writeAttribute(QStringLiteral("FormatVersion"), QString::number(document.formatVersion));
    w.writeAttribute(QStringLiteral("MaterialHeight"),
                     formatGeneral(double(document.materialHeight), kMaterialHeightDigits));
    w.writeAttribute(QStringLiteral("MirrorX"), boolText(DocumentPrefs::mirrorX()));
    w.writeAttribute(QStringLiteral("MirrorY"), boolText(DocumentPrefs::mirrorY()));

    if (!document.thumbnail.isEmpty()) {
        w.writeEmptyElement(QStringLiteral("Thumbnail"));
        w.writeAttribute(QStringLiteral("Source"), QString::fromLatin1(document.thumbnail.toBase64()));
    }
    w.writeStartElement(QStringLiteral("VariableText"));
    variableText.writeXml(w);
    w.writeEndElement();
    w.writeStartElement(QStringLiteral("UIPrefs"));
    writeUIPrefs(w, document.uiPrefs);
    w.writeEndElement();
    if (autoFeedPrefsNeedSaving(document.autoFeedPrefs)) {
        w.writeStartElement(QStringLiteral("AutoFeedPrefs"));
        writeAutoFeedPrefs(w, document.autoFeedPrefs);
        w.writeEndElement();
    }
    if (w.hasError())
        return false;

    const bool everyLayer = document.shapes.head == nullptr;
    writeMachineSections(w);
    writeLayers(w, false, everyLayer);
    if (w.hasError())
        return false;
    writeLayers(w, true, everyLayer);
    if (w.hasError())
        return false;
    // Between two children of the root here, where path elements may bypass the writer.
    if (!writeTopLevelShapeList(&document, document.shapes, document.formatVersion, w) || w.hasError())
        return false;

    document.clearIdMaps();
    clearPendingLinks();
    w.writeEmptyElement(QStringLiteral("Notes"));
    w.writeAttribute(QStringLiteral("ShowOnLoad"), QString::number(document.notesShowOnLoad));
    w.writeAttribute(QStringLiteral("Notes"), document.notes);
    w.writeEndElement();
    w.writeEndDocument();
    return !w.hasError();
}

void writeShapes(LaserDocument &document, QIODevice *device, const QList<Shape *> &shapes)
{
    document.poolPathData();
    numberForWriting(document);

    QXmlStreamWriter w(device);
    w.setAutoFormatting(true);
    w.writeStartDocument();
    w.writeStartElement(QLatin1String(kShapesRoot));
    w.writeAttribute(QStringLiteral("FormatVersion"), QString::number(document.formatVersion));
    w.writeAttribute(QStringLiteral("MirrorX"), boolText(DocumentPrefs::mirrorX()));
    w.writeAttribute(QStringLiteral("MirrorY"), boolText(DocumentPrefs::mirrorY()));

    clearPendingLinks();
    // Numbered over the whole document, so links between the given shapes keep their ids.
    document.numberLinkedShapes();
    document.imageCache.numberEntries();
    document.numberArrays();

    for (Shape *shape : shapes)
        writeShapeElement(&document, shape, document.formatVersion, w, QStringLiteral("Shape"), true);

    document.clearIdMaps();
    clearPendingLinks();
    w.writeEndElement();
    w.writeEndDocument();
}

} // namespace ProjectFile

bool LaserDocument::loadProject(QIODevice *device)
{
    return ProjectFile::loadProject(*this, device, &loadStoppedOnXmlError);
}

bool LaserDocument::ReadProject(QXmlStreamReader &reader)
{
    return ProjectFile::ReadProject(*this, reader, &loadStoppedOnXmlError);
}

void LaserDocument::peekProjectHeader(QIODevice *device, QString &appVersion, QString &deviceName)
{
    ProjectFile::peekProjectHeader(*this, device, appVersion, deviceName);
}

bool LaserDocument::ReadShapes(QIODevice *device, bool adjustUseCounts)
{
    return ProjectFile::ReadShapes(*this, device, adjustUseCounts);
}

bool LaserDocument::saveProject(QIODevice *device, int32_t formatVersion, const QString &deviceName)
{
    return ProjectFile::saveProject(*this, device, formatVersion, deviceName);
}

bool LaserDocument::writeProject(QIODevice *device)
{
    return ProjectFile::writeProject(*this, device);
}

void LaserDocument::writeShapes(QIODevice *device, const QList<Shape *> &shapeList)
{
    ProjectFile::writeShapes(*this, device, shapeList);
}
