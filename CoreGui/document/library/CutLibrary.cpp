/*
 * Keeps material-library entries in memory and moves them to and from an XML file. m_entries owns
 * the entries by id, m_linkMap points into it by link path, and m_materialCounts decides which
 * materials get written; addEntry, removeEntry and clear keep the three in step. Loading runs from
 * load through readDocument, readBody, readMaterial and readEntry into addEntry, the same way in
 * as for entries added by callers. Saving writes the whole document beside the target, then swaps
 * the files by renaming.
 */
#include "document/library/CutLibrary.h"

#include "core/FileOps.h"
#include "core/SafeFileRead.h"
#include "document/library/CutLibraryEntry.h"

#include <QCoreApplication>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

#include <memory>

namespace {

constexpr char kRoot[] = "KerforaLibrary";
constexpr int kThicknessDecimals = 4;
// A library is cut settings as text, a few kB an entry: this holds tens of thousands.
constexpr qint64 kMaxCutLibraryFileBytes = qint64(64) << 20;

} // namespace

CutLibrary::CutLibrary() = default;

CutLibrary::~CutLibrary()
{
    clear();
}

CutLibrary &CutLibrary::operator=(const CutLibrary &other)
{
    // Assigning to itself must stop here, as clear() would destroy the entries about to be copied.
    if (this == &other)
        return *this;
    clear();
    for (const auto &[id, entry] : other.m_entries)
        addEntryCopy(*entry);
    modified = other.modified;
    filePath = other.filePath;
    displayName = other.displayName;
    return *this;
}

// The returned pointer belongs to the library and is valid until the entry is removed or the
// library cleared. A second entry with the same link path is kept too, but findEntry then gives
// the newer one.
CutLibraryEntry *CutLibrary::addEntry(const QString &material, float thickness, const QString &description,
                                      const QString &noThickTitle, const CutSetting &setting, bool locked)
{
    ++m_materialCounts[material];
    auto entry = std::make_unique<CutLibraryEntry>();
    entry->material = material;
    entry->thickness = thickness;
    entry->description = description;
    entry->noThickTitle = noThickTitle;
    entry->locked = locked;
    entry->setting.copyParameters(setting, -1);
    entry->setting.doOutput = true;
    entry->setting.setPaletteEntry(new LayerPaletteEntry);
    // linkPath() is built from material, thickness, description and noThickTitle, so those fields
    // must be filled before this line.
    entry->setting.LinkPath = entry->linkPath();
    entry->setting.linkChanged = true;
    entry->id = m_nextId++;

    CutLibraryEntry *raw = entry.get();
    m_linkMap[raw->linkPath()] = raw;
    m_entries[raw->id] = std::move(entry);
    modified = true;
    return raw;
}

CutLibraryEntry *CutLibrary::addEntryCopy(const CutLibraryEntry &entry)
{
    return addEntry(entry.material, entry.thickness, entry.description, entry.noThickTitle, entry.setting,
                    entry.locked);
}

bool CutLibrary::removeEntry(int id)
{
    const auto it = m_entries.find(id);
    if (it == m_entries.end() || it->second->locked)
        return false;
    CutLibraryEntry *entry = it->second.get();
    const auto count = m_materialCounts.find(entry->material);
    // The last entry of a material takes its count from 1 to 0, and writeDocument then drops the
    // name.
    if (count != m_materialCounts.end() && --count->second < 1)
        m_materialCounts.erase(count);
    // The key is computed from the entry's own fields, so this must come before the erase that
    // destroys the entry.
    m_linkMap.erase(entry->linkPath());
    m_entries.erase(it);
    modified = true;
    return true;
}

CutLibraryEntry *CutLibrary::findEntry(const QString &linkPath) const
{
    const auto it = m_linkMap.find(linkPath);
    return it == m_linkMap.end() ? nullptr : it->second;
}

CutLibraryEntry *CutLibrary::entryById(int id) const
{
    const auto it = m_entries.find(id);
    return it == m_entries.end() ? nullptr : it->second.get();
}

// A new name starts from 0 and becomes 1. When an entry changes material, releaseMaterial on the
// old name must go with this call, or that name can stay in the file without entries.
void CutLibrary::retainMaterial(const QString &material)
{
    ++m_materialCounts[material];
}

void CutLibrary::releaseMaterial(const QString &material)
{
    const auto count = m_materialCounts.find(material);
    if (count != m_materialCounts.end() && --count->second < 1)
        m_materialCounts.erase(count);
}

bool CutLibrary::saveIfHasFile()
{
    if (filePath.isEmpty())
        return false;
    if (!save(filePath))
        return false;
    modified = false;
    return true;
}

QStringList CutLibrary::linkPaths() const
{
    QStringList paths;
    for (const auto &[path, entry] : m_linkMap)
        paths.append(path);
    return paths;
}

// Drops the pointers in m_linkMap before the entries they point to, and restarts ids at 1.
// filePath, displayName and the error texts stay.
void CutLibrary::clear()
{
    m_linkMap.clear();
    m_entries.clear();
    m_materialCounts.clear();
    m_nextId = 1;
    modified = false;
}

// Entries already present stay, as clear() is not called here. The path and name are set before
// the file is opened, so they change even when false is returned.
bool CutLibrary::load(const QString &path)
{
    filePath = path;
    displayName = QFileInfo(path).completeBaseName();
    m_xmlError.clear();
    m_loadError.clear();
    // Opened once and never waited on: a FIFO or a device in a library's place is refused at
    // once, and so is an empty file, which is no library the user made.
    FileReadResult read;
    const std::unique_ptr<QFile> file = openRegularFile(path, kMaxCutLibraryFileBytes, read);
    if (!file) {
        m_loadError = read.reason;
        return false;
    }
    if (file->size() == 0) {
        m_loadError = QCoreApplication::translate("CutLibrary", "the file is empty");
        return false;
    }
    if (!readDocument(file.get())) {
        m_loadError = QCoreApplication::translate("CutLibrary", "it is not a material library");
        return false;
    }
    return true;
}

bool CutLibrary::readDocument(QIODevice *device)
{
    QXmlStreamReader reader(device);
    if (!reader.readNextStartElement()) {
        // No element at all: nothing to add. A file that is not empty but broke off (or is
        // no XML) before its root still says so.
        if (reader.hasError() && reader.characterOffset() > 0)
            noteXmlError(reader);
        return true;
    }
    if (reader.name() != QLatin1String(kRoot))
        return false;
    const QXmlStreamAttributes attrs = reader.attributes();
    if (attrs.hasAttribute(QLatin1String("DisplayName")))
        displayName = attrs.value(QLatin1String("DisplayName")).toString();
    return readBody(reader);
}

bool CutLibrary::readBody(QXmlStreamReader &reader)
{
    while (reader.readNextStartElement()) {
        if (reader.name() == u"Material")
            readMaterial(reader);
        else
            reader.skipCurrentElement();
    }
    if (reader.hasError())
        noteXmlError(reader);
    // Each addEntry turned the flag on; content just read from the file does not count as a
    // change.
    modified = false;
    // Goes through the entries in ascending id order, so of several with the same path the highest
    // id is the one found.
    rebuildLinkMap();
    return true;
}

void CutLibrary::noteXmlError(const QXmlStreamReader &reader)
{
    m_xmlError = QStringLiteral("%1 on line %2").arg(reader.errorString()).arg(reader.lineNumber());
    qDebug().noquote() << reader.errorString() << "on line" << reader.lineNumber();
}

void CutLibrary::readMaterial(QXmlStreamReader &reader)
{
    const QString material = reader.attributes().value(QLatin1String("name")).toString();
    while (reader.readNextStartElement()) {
        if (reader.name() == u"Entry")
            readEntry(reader, material);
        else
            reader.skipCurrentElement();
    }
}

// Adds one entry for each CutSetting child: none gives no entry, two give two entries with the
// same link path.
void CutLibrary::readEntry(QXmlStreamReader &reader, const QString &material)
{
    const QXmlStreamAttributes attrs = reader.attributes();
    bool ok = false;
    // A missing or unreadable thickness becomes 0, which differs from kNoThickness (-1).
    float thickness = attrs.value(QLatin1String("Thickness")).toFloat(&ok);
    if (!ok)
        thickness = 0.0f;
    // toInt reuses ok, so the thickness result must be checked before this line. Only a value of 1
    // locks; a missing attribute fails to parse and leaves the entry unlocked.
    const bool locked = attrs.value(QLatin1String("Locked")).toInt(&ok) == 1 && ok;
    const QString description = attrs.value(QLatin1String("Desc")).toString();
    const QString title = attrs.value(QLatin1String("NoThickTitle")).toString();
    while (reader.readNextStartElement()) {
        if (reader.name() != u"CutSetting") {
            reader.skipCurrentElement();
            continue;
        }
        CutSetting setting;
        CutSetting::fromXml(&reader, &setting);
        setting.doOutput = true;
        addEntry(material, thickness, description, title, setting, locked);
    }
}

void CutLibrary::rebuildLinkMap()
{
    m_linkMap.clear();
    for (const auto &[id, entry] : m_entries)
        m_linkMap[entry->linkPath()] = entry.get();
}

bool CutLibrary::save(const QString &path)
{
    FileOps files;
    return save(path, files);
}

// For "lib.clb" the steps are: write "lib.clb.new", rename "lib.clb" to "lib.clb.old", rename
// "lib.clb.new" to "lib.clb", remove "lib.clb.old". Until the first rename the file at path is
// untouched, so a failed write leaves it as it was.
bool CutLibrary::save(const QString &path, FileOps &files)
{
    const QFileInfo info(path);
    QDir().mkpath(info.absolutePath());
    if (displayName.isEmpty())
        displayName = info.completeBaseName();

    const QString newPath = path + QStringLiteral(".new");
    const QString oldPath = path + QStringLiteral(".old");
    QFile out(newPath);
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        qWarning() << "Couldn't open library file for writing";
        return false;
    }
    const bool written = writeDocument(&out) && out.flush();
    // Closed before the renames, since some platforms refuse to rename an open file; the error is
    // read afterwards so that a failure on closing counts too.
    out.close();
    if (!written || out.error() != QFileDevice::NoError)
        return false;

    const bool hadPrevious = QFile::exists(path);
    if (hadPrevious) {
        files.remove(oldPath);
        if (!files.rename(path, oldPath)) {
            qWarning().noquote() << "Couldn't move the previous library file aside to" << oldPath
                                 << "- the new library waits in" << newPath;
            return false;
        }
    }
    if (!files.rename(newPath, path)) {
        // The previous file is only out of the way: put it back, so that the path still opens
        // as the library the user had, and keep the new content for another try.
        if (!hadPrevious) {
            qWarning().noquote() << "Couldn't put the new library file in place at" << path
                                 << "- it waits in" << newPath;
        } else if (files.rename(oldPath, path)) {
            qWarning().noquote() << "Couldn't put the new library file in place at" << path
                                 << "- the previous one is back, the new one waits in" << newPath;
        } else {
            qWarning().noquote() << "Couldn't put the new library file in place at" << path
                                 << "- the previous one is in" << oldPath << "and the new one in"
                                 << newPath;
        }
        return false;
    }
    // The new file is already in place, so failing to remove the old one does not fail the save.
    files.remove(oldPath);
    return true;
}

bool CutLibrary::writeDocument(QIODevice *device) const
{
    QXmlStreamWriter w(device);
    w.setAutoFormatting(true);
    w.writeStartDocument();
    w.writeStartElement(QLatin1String(kRoot));
    if (!displayName.isEmpty())
        w.writeAttribute(QStringLiteral("DisplayName"), displayName);
    // Materials come in name order and entries in id order within each, so ids can change on
    // loading into an empty library: 1 in "Oak" and 2 in "Ash" come back as 2 and 1.
    for (const auto &[material, count] : m_materialCounts) {
        w.writeStartElement(QStringLiteral("Material"));
        w.writeAttribute(QStringLiteral("name"), material);
        for (const auto &[id, entry] : m_entries) {
            if (entry->material != material)
                continue;
            w.writeStartElement(QStringLiteral("Entry"));
            // A thickness of 3 is written as "3.0000"; finer differences are rounded away.
            // kNoThickness becomes "-1.0000", which reads back as exactly -1, so comparing with it
            // still works after loading.
            w.writeAttribute(QStringLiteral("Thickness"), QString::number(double(entry->thickness), 'f', kThicknessDecimals));
            if (entry->locked)
                w.writeAttribute(QStringLiteral("Locked"), QStringLiteral("1"));
            w.writeAttribute(QStringLiteral("Desc"), entry->description);
            if (entry->thickness == CutLibraryEntry::kNoThickness && !entry->noThickTitle.isEmpty())
                w.writeAttribute(QStringLiteral("NoThickTitle"), entry->noThickTitle);
            w.writeStartElement(QStringLiteral("CutSetting"));
            entry->setting.writeXml(&w);
            w.writeEndElement();
            w.writeEndElement();
        }
        w.writeEndElement();
    }
    w.writeEndElement();
    w.writeEndDocument();
    return !w.hasError();
}
