#pragma once
// One loaded art library: a kfart file of named graphics, its index in name order and the
// graphics added since the file was last written, with the prompts that settle a name clash.
// The process-wide list of loaded libraries (appGlobals.artLibraries, in name order) owns every
// library and is kept only through the static operations below. GUI thread only.

#include "document/art/ArtGraphic.h"
#include "document/art/ArtIndexEntry.h"

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>

#include <memory>

class ArtFileReader;
class Shape;

class ArtLibrary
{
public:
    ArtLibrary();
    // Destroys the library in memory only; the file is left as it is.
    ~ArtLibrary();
    ArtLibrary(const ArtLibrary &) = delete;
    ArtLibrary &operator=(const ArtLibrary &) = delete;

    // --- One library ---
    // Reads the index of the file; false, and no entries, when the file cannot be opened or its
    // index does not fit in it. A name found twice is logged and its later record dropped.
    // The pending graphics are not touched.
    // lastError then says why, or which records were left out of a file that was read.
    bool load(const QString &path);
    // Takes the path and writes the file of an empty library (an existing one is replaced).
    bool createEmpty(const QString &path);
    // The path is set and the file can be opened for reading and writing.
    bool isWritable() const;
    // Bisection by naturalCompare: the index, or the bitwise complement of the insertion point.
    int findEntry(const QString &name) const;
    int findPending(const QString &name) const;
    // The preview block (as much of it as the file holds); a pending graphic's from memory.
    bool readPreview(int index, QByteArray &bytes) const;
    // The shapes XML of the graphic; false when its data block cannot be read whole, is
    // damaged, or declares more than kArtMaxGraphicXml bytes.
    bool readGraphicData(int index, QByteArray &xml) const;
    // A pending graphic made of deep copies of the shapes, which keep their design coordinates.
    bool addGraphic(const QList<Shape *> &shapes, const QString &name);
    // Copies the graphic at index of source (settling a name clash with the user) and rewrites
    // the file; true once the copy is in the file.
    bool copyGraphic(const ArtLibrary &source, int index);
    bool removeEntry(int index);
    // Keeps the name order; a rename in letter case only stays in place.
    bool renameEntry(int index, const QString &newName, int &newIndex);
    // The number of pending graphics plus the bytes of their blocks.
    qint64 pendingSize() const;
    // Writes the file anew with every change. On failure the file is as it was, the pending
    // graphics stay, lastError says why and the result is false.
    bool rewrite();
    // While the name is in use: asks to skip (ok false), rename or replace.
    void resolveNameClash(QString &name, bool &ok);
    // Imports a design file as one graphic named after the file; true also when the user
    // skipped a clashing name (name then empty).
    bool importFile(const QString &path, QString &name);
    // The index in the list of loaded libraries, or -1.
    int listIndex() const;

    const QString &path() const { return m_path; }
    const QString &name() const { return m_name; }
    const QList<ArtIndexEntry> &entries() const { return m_entries; }
    const QList<ArtGraphic> &pending() const { return m_pending; }
    const QDateTime &modificationTime() const { return m_modified; }
    // Why the last rewrite failed; empty after a successful one.
    const QString &lastError() const { return m_lastError; }

    // Every file is read through this reader (a test's failing one, say); never null.
    void setFileReader(std::unique_ptr<ArtFileReader> reader);

    // --- The list of loaded libraries ---
    static int count();
    static ArtLibrary *at(int index);
    static int indexOfPath(const QString &path);
    // By path, else the first library whose name is the path's complete base name.
    static ArtLibrary *find(const QString &path);
    // Loads the file into a new library of the list; false when it is loaded already or
    // cannot be read. why, when given, says what was wrong with the file (also when records
    // of one that was read were left out); empty when nothing was.
    static bool open(const QString &path, QString *why = nullptr);
    // Takes a created library into the list; false (the library destroyed) when one with its
    // path is loaded already.
    static bool add(std::unique_ptr<ArtLibrary> library);
    // Writes a library that still holds pending graphics (a failure is logged), then destroys it.
    static bool close(const QString &path);
    static void closeAll();
    // Loads again every library whose file is newer than when it was last read or written; a
    // file that is gone leaves its library as it is. True when any was reloaded.
    static bool reloadChanged();

private:
    // The position a library of this name takes: behind loaded ones of an equal name.
    static int insertionPoint(const QString &name);
    // The pending graphic of the entry at index, or null.
    const ArtGraphic *pendingOf(int index) const;
    void insertEntry(const ArtIndexEntry &entry, ArtGraphic graphic);
    static void writeBeforeClosing(ArtLibrary &library);

    QString m_path;
    QString m_name;
    QList<ArtIndexEntry> m_entries;
    QDateTime m_modified;
    QList<ArtGraphic> m_pending;
    QString m_lastError;
    std::unique_ptr<ArtFileReader> m_reader;
};
