/*
 * Keeps art libraries in memory and in step with their files: a sorted index of entries, plus the
 * graphics not yet written, which wait in m_pending. Reads look in m_pending first and go to the
 * file through m_reader otherwise. Adding, removing and renaming change memory alone until
 * rewrite() writes index and pending graphics together; copyGraphic and the Replace answer to a
 * name clash call it themselves. The static functions manage the one shared list of loaded
 * libraries, sorted by name, which owns them: open and add put them in, close and closeAll write
 * pending graphics and delete.
 */
#include "ui/art/ArtLibrary.h"

#include "core/AppGlobals.h"
#include "core/MessageBoxes.h"
#include "document/LaserDocument.h"
#include "document/art/ArtFileFormat.h"
#include "document/art/ArtFileReader.h"
#include "document/art/ArtFileWriter.h"
#include "document/art/NaturalCompare.h"
#include "document/shapes/GroupShape.h"
#include "document/shapes/Shape.h"
#include "document/shapes/ShapeCopier.h"
#include "document/shapes/ShapeListBounds.h"
#include "ui/mainwindow/MainWindow.h"
#include "ui/mainwindow/MainWindowPointer.h"
#include "ui/prefs/AppPrefs.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QDebug>
#include <QFile>
#include <QFileInfo>

namespace {

// A starting capacity that saves regrowth while the XML is written, not a limit on its size.
constexpr int kScratchXmlReserve = 32 * 1024;
constexpr int kShapesFormatVersion = 1;

// The texts' translation context, declared so that lupdate files them under it too.
struct ArtLibraryTexts
{
    Q_DECLARE_TR_FUNCTIONS(ArtLibrary)
};

// Bisection over any name list: the index, or the complement of the insertion point.
template<typename List, typename NameOf>
int bisect(const List &list, const QString &name, NameOf nameOf)
{
    // The list must already be in naturalCompare order. Looking for "d" in a, c, e: mid 1 is too
    // small, so lo becomes 2; mid 2 is too large, so hi becomes 1 and the result is ~2, which is
    // -3. The caller gets the insertion point 2 back with another ~. The complement keeps "insert
    // at 0" (-1) apart from "found at 0".
    int lo = 0;
    int hi = int(list.size()) - 1;
    while (lo <= hi) {
        const int mid = lo + (hi - lo) / 2;
        const int c = naturalCompare(nameOf(list.at(mid)), name);
        if (c == 0)
            return mid;
        if (c < 0)
            lo = mid + 1;
        else
            hi = mid - 1;
    }
    return ~lo;
}

QList<ArtLibrary *> &libraries()
{
    return appGlobals.artLibraries;
}

} // namespace

ArtLibrary::ArtLibrary() : m_reader(std::make_unique<ArtFileReader>()) {}

ArtLibrary::~ArtLibrary() = default;

void ArtLibrary::setFileReader(std::unique_ptr<ArtFileReader> reader)
{
    // m_reader is dereferenced without a check elsewhere, so a null argument brings back the
    // standard reader.
    m_reader = reader ? std::move(reader) : std::make_unique<ArtFileReader>();
}

bool ArtLibrary::load(const QString &path)
{
    // Path and name are set even when the read then fails; the reason is left in m_lastError.
    m_path = path;
    m_name = QFileInfo(path).completeBaseName();
    QList<ArtIndexEntry> records;
    // A file that cannot be read just now (half copied, being synced) leaves the entries
    // already held: emptying them would make the next change write an empty library.
    m_lastError.clear();
    if (m_reader->readIndex(path, records, &m_lastError) != ArtFileReader::IndexResult::Read)
        return false;
    m_entries.clear();
    m_entries.reserve(records.size());
    for (ArtIndexEntry &e : records) {
        // Inserting one by one at the bisected place sorts the entries whatever their order in the
        // file. Of two records whose names compare equal, the first is kept.
        const int at = findEntry(e.name);
        if (at >= 0) {
            qWarning().noquote() << "Duplicate ArtLib entry?  This shouldn't happen - " + path;
            continue;
        }
        m_entries.insert(~at, std::move(e));
    }
    m_modified = QFileInfo(path).lastModified();
    return true;
}

bool ArtLibrary::createEmpty(const QString &path)
{
    m_path = path;
    m_name = QFileInfo(path).completeBaseName();
    QString why;
    // The file is written at once because isWritable() accepts an existing file only. The new
    // library is not in the shared list until it is passed to add().
    if (!ArtFileWriter::writeEmpty(path, &why)) {
        qWarning().noquote() << "ArtLibrary: cannot create" << path << "-" << why;
        m_lastError = why;
        return false;
    }
    m_modified = QFileInfo(path).lastModified();
    return true;
}

bool ArtLibrary::isWritable() const
{
    if (m_path.isEmpty())
        return false;
    QFile file(m_path);
    // Really opening the file asks the system itself. ReadWrite alone would create a missing file;
    // ExistingOnly makes that case fail instead. The content is not touched, and the file closes
    // when the function returns.
    return file.open(QIODevice::ReadWrite | QIODevice::ExistingOnly);
}

int ArtLibrary::findEntry(const QString &name) const
{
    return bisect(m_entries, name, [](const ArtIndexEntry &e) -> const QString & { return e.name; });
}

int ArtLibrary::findPending(const QString &name) const
{
    return bisect(m_pending, name, [](const ArtGraphic &g) -> const QString & { return g.name; });
}

const ArtGraphic *ArtLibrary::pendingOf(int index) const
{
    const int at = findPending(m_entries.at(index).name);
    return at >= 0 ? &m_pending.at(at) : nullptr;
}

bool ArtLibrary::readPreview(int index, QByteArray &bytes) const
{
    bytes.clear();
    if (index < 0 || index >= m_entries.size())
        return false;
    // A pending graphic must be looked for first: its entry was made without offsets, so there is
    // nothing to read for it in the file yet.
    if (const ArtGraphic *g = pendingOf(index)) {
        bytes = g->preview;
        return true;
    }
    std::unique_ptr<QIODevice> file = m_reader->openForReading(m_path);
    if (!file)
        return false;
    const ArtIndexEntry &e = m_entries.at(index);
    ArtFileReader::readBlock(*file, e.previewOffset, e.previewLength, false, bytes);
    return true;
}

bool ArtLibrary::readGraphicData(int index, QByteArray &xml) const
{
    xml.clear();
    if (index < 0 || index >= m_entries.size())
        return false;
    QByteArray block;
    if (const ArtGraphic *g = pendingOf(index)) {
        block = g->data;
    } else {
        std::unique_ptr<QIODevice> file = m_reader->openForReading(m_path);
        const ArtIndexEntry &e = m_entries.at(index);
        if (!file || !ArtFileReader::readBlock(*file, e.dataOffset, e.dataLength, true, block))
            return false;
    }
    // Pending and stored data are both in compressed form, so one inflate step serves the two
    // sources.
    if (!inflateArtGraphicData(block, xml)) {
        qWarning().noquote() << "ArtLibrary: the data of" << m_entries.at(index).name << "in"
                             << m_path << "is damaged or too large";
        return false;
    }
    return true;
}

void ArtLibrary::insertEntry(const ArtIndexEntry &entry, ArtGraphic graphic)
{
    // The name must not be listed yet: for a found index the complement is negative and no valid
    // position. Inserting at the bisected place keeps the order that findEntry and findPending
    // depend on.
    m_entries.insert(~findEntry(entry.name), entry);
    const int at = findPending(graphic.name);
    m_pending.insert(at >= 0 ? at : ~at, std::move(graphic));
}

bool ArtLibrary::addGraphic(const QList<Shape *> &shapes, const QString &name)
{
    if (shapes.isEmpty() || findEntry(name) >= 0 || !isWritable())
        return false;

    // The shapes are copied into a document of their own, so that XML and thumbnail show these
    // shapes alone and the caller keeps the originals.
    LaserDocument scratch;
    ShapeCopier copier;
    copier.document = &scratch;
    copier.copyShapes(shapes, 0);
    copier.relinkCopies();
    for (Shape *copy : std::as_const(copier.copies))
        scratch.addShape(copy, false);
    copier.registerLinks();

    const Rect2 size = boundsOfShapes(shapes);

    scratch.formatVersion = kShapesFormatVersion;
    QByteArray xml;
    xml.reserve(kScratchXmlReserve);
    {
        // The inner scope closes the buffer before xml is compressed further down.
        QBuffer buffer(&xml);
        buffer.open(QIODevice::WriteOnly);
        scratch.writeShapes(&buffer, copier.copies);
    }
    scratch.updateThumbnail();

    ArtGraphic graphic{name.left(kArtNameUnits), scratch.thumbnail, compressArtGraphicData(xml)};
    // The copies may go only now, after both the XML and the thumbnail have been made from them.
    copier.deleteCopies(true);

    ArtIndexEntry entry;
    entry.name = graphic.name;
    // The lengths have to be taken before graphic is moved into insertEntry. The offsets stay
    // unset, as the graphic has no place in the file yet.
    entry.previewLength = int32_t(graphic.preview.size());
    entry.dataLength = int32_t(graphic.data.size());
    entry.width = size.width;
    entry.height = size.height;
    insertEntry(entry, std::move(graphic));
    return true;
}

bool ArtLibrary::copyGraphic(const ArtLibrary &source, int index)
{
    if (!isWritable() || index < 0 || index >= source.m_entries.size())
        return false;
    const ArtIndexEntry &from = source.m_entries.at(index);
    ArtGraphic graphic;
    graphic.name = from.name;
    if (!source.readPreview(index, graphic.preview))
        return false;
    if (const ArtGraphic *g = source.pendingOf(index)) {
        graphic.data = g->data;
    } else {
        std::unique_ptr<QIODevice> file = source.m_reader->openForReading(source.m_path);
        if (!file || !ArtFileReader::readBlock(*file, from.dataOffset, from.dataLength, true, graphic.data))
            return false;
    }
    // The size is copied out before the name clash is resolved: "from" refers into the source's
    // entries, and when the source is this same library, a Replace answer removes an entry there
    // and the reference may no longer hold.
    const float width = from.width;
    const float height = from.height;

    bool ok = false;
    resolveNameClash(graphic.name, ok);
    if (!ok)
        return false;
    ArtIndexEntry entry;
    entry.name = graphic.name;
    entry.previewLength = int32_t(graphic.preview.size());
    entry.dataLength = int32_t(graphic.data.size());
    entry.width = width;
    entry.height = height;
    insertEntry(entry, std::move(graphic));
    // A move removes the source only after this: a copy held in memory alone is no copy.
    return rewrite();
}

bool ArtLibrary::removeEntry(int index)
{
    if (index < 0 || index >= m_entries.size() || !isWritable())
        return false;
    // The pending graphic is found through the entry's name, so it has to go before the entry
    // does.
    const int at = findPending(m_entries.at(index).name);
    if (at >= 0)
        m_pending.removeAt(at);
    m_entries.removeAt(index);
    return true;
}

bool ArtLibrary::renameEntry(int index, const QString &newName, int &newIndex)
{
    if (!isWritable() || index < 0 || index >= m_entries.size())
        return false;
    const QString name = newName.left(kArtNameUnits);
    const QString oldName = m_entries.at(index).name;
    const int pendingAt = findPending(oldName);
    // A new name that compares equal to the old one keeps its place in both lists. It needs its
    // own branch, since the findEntry check below would find the entry itself and refuse the
    // rename.
    if (naturalCompare(oldName, name) == 0) {
        m_entries[index].name = name;
        if (pendingAt >= 0)
            m_pending[pendingAt].name = name;
        newIndex = index;
        return true;
    }
    if (findEntry(name) >= 0)
        return false;
    // The entry is taken out before the new place is sought, so that the index fits the shortened
    // list. Renaming a to d in a, b, c leaves b, c and gives newIndex 2; sought in the full list
    // it would be 3, past the end.
    ArtIndexEntry entry = m_entries.takeAt(index);
    entry.name = name;
    newIndex = ~findEntry(name);
    m_entries.insert(newIndex, std::move(entry));
    if (pendingAt >= 0) {
        ArtGraphic graphic = m_pending.takeAt(pendingAt);
        graphic.name = name;
        m_pending.insert(~findPending(name), std::move(graphic));
    }
    return true;
}

qint64 ArtLibrary::pendingSize() const
{
    // Each graphic counts one on top of its bytes, so the result is zero only when nothing is
    // pending. Two graphics of 100 + 50 and 10 + 0 bytes give 2 + 160 = 162.
    qint64 size = m_pending.size();
    for (const ArtGraphic &g : m_pending)
        size += g.preview.size() + g.data.size();
    return size;
}

bool ArtLibrary::rewrite()
{
    if (m_path.isEmpty())
        return false;
    QString why;
    if (!ArtFileWriter::rewrite(m_path, m_entries, m_pending, *m_reader, &why)) {
        qWarning().noquote() << "ArtLibrary: rewriting" << m_path << "failed -" << why;
        m_lastError = why;
        return false;
    }
    // Pending graphics are dropped only after a successful write; after a failure they stay for
    // the next attempt.
    m_lastError.clear();
    m_pending.clear();
    // Taking over the new file time keeps reloadChanged() from treating this write as a change
    // made elsewhere.
    m_modified = QFileInfo(m_path).lastModified();
    return true;
}

void ArtLibrary::resolveNameClash(QString &name, bool &ok)
{
    // The values follow the order of the three buttons passed below.
    enum Choice { Skip = 0, Rename = 1, Replace = 2 };
    for (;;) {
        // Every answer but Skip comes back to this test, so a newly entered name that is also
        // taken asks again, and so does a cancelled name prompt, which leaves the name as it was.
        if (findEntry(name) < 0) {
            ok = true;
            return;
        }
        // Closing the box skips, as Skip is the one answer that changes nothing.
        const int choice = MessageBoxes::installed().showWarningThreeChoiceOrClose(
            ArtLibraryTexts::tr("Name already in use"),
            ArtLibraryTexts::tr("That name is already in use.\nWould you like to skip this file, rename it, or "
               "replace the existing one?"),
            ArtLibraryTexts::tr("Skip", "skip importing this file"), ArtLibraryTexts::tr("Rename", "Rename the file being imported"),
            ArtLibraryTexts::tr("Replace", "Replace the existing file"), 0);
        if (choice == Rename) {
            QString entered = name;
            if (MessageBoxes::installed().getName(
                    ArtLibraryTexts::tr("Enter new name", "enter a new name for the file being imported"),
                    ArtLibraryTexts::tr("Name:", "name prompt for the text entry box"), kArtNameUnits, entered))
                name = entered.left(kArtNameUnits);
            continue;
        }
        // With the old entry removed, the next pass finds the name free and ends with ok set.
        if (choice == Replace) {
            const int at = findEntry(name);
            if (at >= 0 && isWritable())
                removeEntry(at);
            rewrite();
            continue;
        }
        ok = false;
        return;
    }
}

bool ArtLibrary::importFile(const QString &path, QString &name)
{
    // An empty name with a true result means that the file was imported but no graphic was added,
    // for instance after Skip.
    name.clear();
    if (m_path.isEmpty() || !isWritable())
        return false;
    auto *window = qobject_cast<MainWindow *>(theMainWindow);
    if (!window)
        return false;
    Shape *imported = window->importShapeFile(path, QPointF(0, 0), true);
    if (!imported)
        return false;

    QList<Shape *> shapes;
    const bool grouped = appGlobals.prefs && appGlobals.prefs->GroupImportedShapes;
    // Unless the preference asks for grouped imports, an imported group is dissolved into its
    // direct children; groups nested inside it stay whole.
    if (imported->kind() == ShapeKind::Group && !grouped) {
        auto *group = static_cast<GroupShape *>(imported);
        while (Shape *child = group->firstChild()) {
            group->removeChild(child, false);
            Matrix2x3 placed;
            // The group's transform is folded into the child's so that the child keeps its place
            // without the group: shifted by 5 inside a group shifted by 10, it ends up shifted by
            // 15.
            Matrix2x3::multiply(child->transform, &placed, group->transform);
            child->setTransform(placed);
            shapes.append(child);
        }
        delete group;
    } else {
        shapes.append(imported);
    }

    QString graphicName = QFileInfo(path).completeBaseName().left(kArtNameUnits);
    bool ok = false;
    resolveNameClash(graphicName, ok);
    if (ok && addGraphic(shapes, graphicName))
        name = graphicName;
    // addGraphic stored copies, so the imported shapes are deleted here whether or not it
    // succeeded.
    qDeleteAll(shapes);
    return true;
}

int ArtLibrary::listIndex() const
{
    return int(libraries().indexOf(const_cast<ArtLibrary *>(this)));
}

// --- The list of loaded libraries ---

int ArtLibrary::count()
{
    return int(libraries().size());
}

ArtLibrary *ArtLibrary::at(int index)
{
    // find() relies on the null for -1, which it passes on from indexOfPath() when the path is not
    // listed.
    return index >= 0 && index < libraries().size() ? libraries().at(index) : nullptr;
}

int ArtLibrary::indexOfPath(const QString &path)
{
    const QList<ArtLibrary *> &list = libraries();
    for (int k = 0; k < list.size(); ++k) {
        // Paths are compared as plain text, so two spellings of one file count as different
        // libraries.
        if (list.at(k)->m_path == path)
            return k;
    }
    return -1;
}

ArtLibrary *ArtLibrary::find(const QString &path)
{
    // An exact path wins; only without one does the first library with the same base name count.
    if (ArtLibrary *byPath = at(indexOfPath(path)))
        return byPath;
    const QString name = QFileInfo(path).completeBaseName();
    for (ArtLibrary *library : std::as_const(libraries())) {
        if (library->m_name == name)
            return library;
    }
    return nullptr;
}

int ArtLibrary::insertionPoint(const QString &name)
{
    const QList<ArtLibrary *> &list = libraries();
    int at = bisect(list, name, [](const ArtLibrary *l) -> const QString & { return l->m_name; });
    if (at < 0)
        return ~at;
    // A library goes behind those with an equal name. For b in a, b, b, c the bisection finds 1,
    // the loop steps over both and returns 3.
    while (at < list.size() && naturalCompare(list.at(at)->m_name, name) == 0)
        ++at;
    return at;
}

bool ArtLibrary::open(const QString &path, QString *why)
{
    if (why)
        why->clear();
    // A path already listed returns false with an empty reason, while a failed load fills it in
    // from m_lastError.
    if (indexOfPath(path) >= 0)
        return false;
    auto library = std::make_unique<ArtLibrary>();
    const bool loaded = library->load(path);
    if (why)
        *why = library->m_lastError;
    if (!loaded || indexOfPath(library->m_path) >= 0)
        return false;
    // The name is copied first because the order in which the arguments below are evaluated is not
    // fixed: after release() the pointer is null and could no longer supply it.
    const QString name = library->m_name;
    libraries().insert(insertionPoint(name), library.release());
    return true;
}

bool ArtLibrary::add(std::unique_ptr<ArtLibrary> library)
{
    if (!library || indexOfPath(library->m_path) >= 0)
        return false;
    const QString name = library->m_name;
    libraries().insert(insertionPoint(name), library.release());
    return true;
}

void ArtLibrary::writeBeforeClosing(ArtLibrary &library)
{
    // Without pending graphics the file is not written, so removals and renames need a rewrite()
    // of their own before closing.
    if (library.m_pending.isEmpty())
        return;
    if (!library.rewrite())
        qWarning().noquote() << "ArtLibrary: closing" << library.m_path << "lost"
                             << library.m_pending.size() << "graphics that could not be written";
}

bool ArtLibrary::close(const QString &path)
{
    ArtLibrary *library = find(path);
    if (!library)
        return false;
    writeBeforeClosing(*library);
    // Pointers to the library held elsewhere are invalid from here on, so callers must let go of
    // theirs.
    libraries().removeOne(library);
    delete library;
    return true;
}

void ArtLibrary::closeAll()
{
    // The shared list is emptied first, so that it never holds a pointer to a library already
    // deleted.
    const QList<ArtLibrary *> all = std::exchange(libraries(), {});
    for (ArtLibrary *library : all) {
        writeBeforeClosing(*library);
        delete library;
    }
}

bool ArtLibrary::reloadChanged()
{
    bool reloaded = false;
    for (ArtLibrary *library : std::as_const(libraries())) {
        const QFileInfo info(library->m_path);
        // A file that has vanished is no change: the library keeps its entries.
        if (!info.exists())
            continue;
        // A failed load leaves m_modified as it was, so the next call tries the file again.
        if (library->m_modified < info.lastModified()) {
            library->load(library->m_path);
            reloaded = true;
        }
    }
    return reloaded;
}
