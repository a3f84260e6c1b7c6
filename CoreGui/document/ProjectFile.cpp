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
#include <QIODevice>
#include <QThread>
#include <QThreadPool>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <mutex>
#include <vector>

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

// What is left of the device, read into one buffer of the size the device announces, at the
// speed of a copy. The file is copied rather than mapped: another program may cut it while it
// is read, and a mapping would then fault on the pages it lost. A device that delivers less
// than it announced leaves `announced` above the size read; the device ends where readAll
// would leave it.
QByteArray readRest(QIODevice *device, qint64 &announced)
{
    announced = 0;
    if (device->isSequential() || (device->openMode() & QIODevice::Text))
        return device->readAll(); // no size to trust: line ends shrink, pipes have none
    const qint64 left = device->size() - device->pos();
    if (left <= 0)
        return device->readAll();
    QByteArray bytes(qsizetype(left), Qt::Uninitialized);
    qint64 got = 0;
    while (got < left) {
        const qint64 n = device->read(bytes.data() + got, left - got);
        if (n <= 0)
            break;
        got += n;
    }
    announced = left;
    bytes.truncate(qsizetype(got));
    return bytes;
}

// The byte reader's steps a window at a time, with the lists of each window's path elements
// read (and hashed, when the document shares geometry) by helper threads while the calling
// thread reads the window before it into the document. The helpers touch only their window's
// bytes and results; everything that reads into the document stays on the calling thread, in
// file order, so the outcome is that of reading each element in turn.
class StepWindow
{
public:
    explicit StepWindow(ProjectByteReader &scanner) : scanner(scanner) {}

    void prepareLists(bool withDigests)
    {
        preparing = true;
        digests = withDigests;
    }

    // The next step, and the lists prepared for its element (null when none were); false
    // after the last step. A step stays valid until the next call.
    bool next(const ProjectByteReader::Step *&step, PreparedPathLists *&prepared)
    {
        Window *w = &windows[current];
        if (w->at == w->count) {
            if (!primed) {
                primed = true;
                fill(windows[1 - current]);
            }
            Window &ahead = windows[1 - current];
            waitFor(ahead);
            current = 1 - current;
            w = &ahead;
            // The window just read out is scanned again while this one is read.
            fill(windows[1 - current]);
            if (w->count == 0)
                return false;
        }
        step = &w->steps[w->at];
        prepared = preparing && step->hasElement ? &w->lists[w->at] : nullptr;
        ++w->at;
        return true;
    }

private:
    // Steps per window, and the element bytes that end one early: enough work per window for
    // the helpers to be worth waking, little enough to keep the lists read ahead small.
    static constexpr size_t kWindowSteps = 1024;
    static constexpr qsizetype kWindowBytes = qsizetype(4) << 20;
    // Below this many element bytes in a window the calling thread reads them itself.
    static constexpr qsizetype kHelpedBytes = qsizetype(256) << 10;
    static constexpr size_t kStepsPerClaim = 8;

    struct Window
    {
        std::vector<ProjectByteReader::Step> steps;
        std::vector<PreparedPathLists> lists; // beside steps, for their elements
        size_t count = 0;                      // steps in the window
        size_t at = 0;                         // next step to hand out
        std::atomic<size_t> nextClaim{0};
        int busy = 0; // helpers still at work on the window, under mutex
    };

    void fill(Window &w)
    {
        w.count = w.at = 0;
        qsizetype elementBytes = 0;
        while (!scannerDone && w.count < kWindowSteps && elementBytes < kWindowBytes) {
            if (w.steps.size() == w.count)
                w.steps.emplace_back();
            if (!scanner.next(w.steps[w.count])) {
                scannerDone = true;
                break;
            }
            if (w.steps[w.count].hasElement)
                elementBytes += w.steps[w.count].elementBytes.size();
            ++w.count;
        }
        if (!preparing || w.count == 0)
            return;
        if (w.lists.size() < w.count)
            w.lists.resize(w.count);
        w.nextClaim.store(0, std::memory_order_relaxed);
        const int threads = std::max(QThread::idealThreadCount() - 1, 0);
        const int helpers = elementBytes < kHelpedBytes
                                ? 0
                                : int(std::min<size_t>(size_t(threads), w.count / kStepsPerClaim));
        if (helpers == 0) {
            prepareClaimed(w);
            return;
        }
        {
            const std::lock_guard<std::mutex> lock(mutex);
            w.busy = helpers;
        }
        for (int h = 0; h < helpers; ++h) {
            pool.start([this, &w] {
                prepareClaimed(w);
                const std::lock_guard<std::mutex> lock(mutex);
                if (--w.busy == 0)
                    idle.notify_all();
            });
        }
    }

    void waitFor(Window &w)
    {
        std::unique_lock<std::mutex> lock(mutex);
        idle.wait(lock, [&w] { return w.busy == 0; });
    }

    void prepareClaimed(Window &w)
    {
        for (;;) {
            const size_t first = w.nextClaim.fetch_add(kStepsPerClaim, std::memory_order_relaxed);
            if (first >= w.count)
                return;
            const size_t last = std::min(w.count, first + kStepsPerClaim);
            for (size_t i = first; i < last; ++i) {
                if (w.steps[i].hasElement)
                    preparePathLists(w.steps[i].element, digests, w.lists[i]);
            }
        }
    }

    ProjectByteReader &scanner;
    Window windows[2];
    int current = 0; // the window being read out; the other one is being prepared
    bool primed = false;
    bool scannerDone = false;
    bool preparing = false;
    bool digests = false;
    std::mutex mutex;
    std::condition_variable idle;
    QThreadPool pool; // last, so that it waits for its threads before the rest goes
};

// The stream reader gets the file in stretches between the path elements the byte reader
// takes; it stops, wanting more, at the end of each stretch, always between two children of
// the root. Whitespace between taken elements is not passed on, only its line breaks (and
// those of the elements), so that the reader's line numbers stay those of the file.
// `reading` says what the file holds: begin(reader) on the root (false: not this kind of
// file), child(reader) on every other child of the root, add(shape) for each taken element,
// end(reader) once at the end, and whole(bytes) reads a file the byte reader leaves alone.
template <typename Reading>
bool readInStretches(LaserDocument &document, const QByteArray &bytes, Reading &reading)
{
    ProjectByteReader scanner(bytes);
    ProjectByteReader::Step step;
    if (!scanner.usable() || !scanner.next(step))
        return reading.whole(bytes);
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
        return reading.whole(bytes);
    }
    if (!reading.begin(reader))
        return false;

    StepWindow window(scanner);
    // Only a FormatVersion 1 document has its path elements taken apart.
    if (document.formatVersion == 1)
        window.prepareLists(document.shareGeometry);
    const ProjectByteReader::Step *current = &step;
    PreparedPathLists *prepared = nullptr;
    bool elementPending = step.hasElement;
    for (;;) {
        while (reader.readNextStartElement()) {
            reading.child(reader);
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
                    if (Shape *shape = readRawPathElement(&document, current->element, prepared))
                        reading.add(shape);
                    owedLines += current->elementLines;
                } else {
                    feed(current->elementBytes);
                    fed = true;
                }
                continue;
            }
            if (!window.next(current, prepared))
                break;
            elementPending = current->hasElement;
            if (current->blank && current->hasElement) {
                owedLines += current->stretchLines;
                continue;
            }
            feed(current->stretch);
            fed = true;
        }
        if (!fed)
            break; // the file ended inside the root
    }
    reading.end(reader);
    return true;
}

struct ProjectReading
{
    bool whole(const QByteArray &bytes)
    {
        QBuffer buffer;
        buffer.setData(bytes);
        buffer.open(QIODevice::ReadOnly);
        return loadWithStreamReader(document, &buffer, stoppedOnXmlError);
    }
    bool begin(QXmlStreamReader &reader)
    {
        if (!isProjectRoot(reader.name()))
            return false;
        timer.start();
        beginProjectRead(document, reader);
        saveRotaryConfig = saveRotaryConfigSetting();
        return true;
    }
    void child(QXmlStreamReader &reader) { readProjectChild(document, reader, saveRotaryConfig); }
    void add(Shape *shape) { document.addShape(shape, true); }
    void end(QXmlStreamReader &reader)
    {
        endProjectRead(document, reader, stoppedOnXmlError);
        qDebug() << "ReadProject:" << timer.elapsed() << "ms";
    }

    LaserDocument &document;
    bool *stoppedOnXmlError;
    bool saveRotaryConfig = false;
    QElapsedTimer timer;
};

void beginShapesRead(LaserDocument &document, const QXmlStreamReader &reader)
{
    const QXmlStreamAttributes attrs = reader.attributes();
    readFormatVersion(attrs, document);
    readMirrorAttributes(attrs, document);
    document.clearIdMaps();
    forceImageSharing(document);
    document.clearArrayMaps();
}

void readShapesChild(LaserDocument &document, QXmlStreamReader &reader, bool adjustUseCounts)
{
    if (reader.name() == u"Shape") {
        if (Shape *shape = readShapeElement(&document, reader, nullptr))
            document.addShape(shape, adjustUseCounts);
    } else {
        reader.skipCurrentElement();
    }
}

void endShapesRead(LaserDocument &document)
{
    document.resolveIdLinks();
    restoreImageSharing(document);
    finishLinks(document);
}

struct ShapesReading
{
    bool whole(const QByteArray &bytes)
    {
        QBuffer buffer;
        buffer.setData(bytes);
        buffer.open(QIODevice::ReadOnly);
        QXmlStreamReader reader(&buffer);
        return ReadShapes(document, reader, adjustUseCounts);
    }
    bool begin(QXmlStreamReader &reader)
    {
        if (!isAcceptedShapesRoot(reader.name()))
            return false;
        timer.start();
        beginShapesRead(document, reader);
        return true;
    }
    void child(QXmlStreamReader &reader) { readShapesChild(document, reader, adjustUseCounts); }
    void add(Shape *shape) { document.addShape(shape, adjustUseCounts); }
    void end(QXmlStreamReader &)
    {
        endShapesRead(document);
        qDebug() << "ReadShapes:" << timer.elapsed() << "ms";
    }

    LaserDocument &document;
    bool adjustUseCounts;
    QElapsedTimer timer;
};

bool loadInStretches(LaserDocument &document, const QByteArray &bytes, bool *stoppedOnXmlError)
{
    ProjectReading reading{document, stoppedOnXmlError};
    return readInStretches(document, bytes, reading);
}

} // namespace

bool loadProject(LaserDocument &document, QIODevice *device, bool *stoppedOnXmlError)
{
    document.loadWarnings.clear();
    if (stoppedOnXmlError)
        *stoppedOnXmlError = false;
    if (!device || !device->isReadable())
        return loadWithStreamReader(document, device, stoppedOnXmlError);
    qint64 announced = 0;
    const QByteArray bytes = readRest(device, announced);
    // A file of no bytes at all was never a saved project (a save always writes the root), so
    // it is refused as any other file that is not a project rather than opened as an empty one.
    if (bytes.isEmpty())
        qDebug() << "loadProject: the file is empty; not a project file";
    const bool ok = !bytes.isEmpty() && loadInStretches(document, bytes, stoppedOnXmlError);
    if (announced > bytes.size()) {
        addLoadWarning(&document, QStringLiteral("The file ended after %1 of its %2 bytes")
                                      .arg(bytes.size())
                                      .arg(announced));
        if (stoppedOnXmlError)
            *stoppedOnXmlError = true;
    }
    return ok;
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
    if (!device || !device->isReadable()) {
        QXmlStreamReader reader(device);
        return ReadShapes(document, reader, adjustUseCounts);
    }
    // The shapes of a large file are mostly plain path elements, which the byte reader takes
    // as it does for loadProject; a file of no bytes has no root either way.
    qint64 announced = 0;
    const QByteArray bytes = readRest(device, announced);
    if (bytes.isEmpty())
        return false;
    ShapesReading reading{document, adjustUseCounts};
    return readInStretches(document, bytes, reading);
}

bool ReadShapes(LaserDocument &document, QXmlStreamReader &reader, bool adjustUseCounts)
{
    QElapsedTimer timer;
    timer.start();
    if (!reader.readNextStartElement() || !isAcceptedShapesRoot(reader.name()))
        return false;
    beginShapesRead(document, reader);
    while (reader.readNextStartElement())
        readShapesChild(document, reader, adjustUseCounts);
    endShapesRead(document);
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

bool LaserDocument::loadProject(QIODevice *device, PictureDecoder *decoder)
{
    readDecoder = decoder;
    const bool ok = ProjectFile::loadProject(*this, device, &loadStoppedOnXmlError);
    readDecoder = nullptr;
    return ok;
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
