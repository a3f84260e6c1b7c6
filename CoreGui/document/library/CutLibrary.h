#pragma once
// The material library: cut settings sorted by material, thickness and description, kept
// in an XML file (extension clb). Owns its entries; the active one lives in the
// application state.

#include <QString>
#include <QStringList>

#include <cstdint>
#include <map>
#include <memory>

class CutLibraryEntry;
class CutSetting;
class FileOps;
class QIODevice;
class QXmlStreamReader;

class CutLibrary
{
public:
    CutLibrary();
    CutLibrary(const CutLibrary &) = delete;
    // Copies the entries (renumbered from 1), the modified flag, path and display name.
    CutLibrary &operator=(const CutLibrary &other);
    ~CutLibrary();

    CutLibraryEntry *addEntry(const QString &material, float thickness, const QString &description,
                              const QString &noThickTitle, const CutSetting &setting, bool locked);
    CutLibraryEntry *addEntryCopy(const CutLibraryEntry &entry);
    bool removeEntry(int id);
    CutLibraryEntry *findEntry(const QString &linkPath) const;
    CutLibraryEntry *entryById(int id) const;
    // The per-material entry counts, for an entry whose material is changed in place; the
    // file lists a material's entries only while it has a count.
    void retainMaterial(const QString &material);
    void releaseMaterial(const QString &material);
    QStringList linkPaths() const;
    void clear();

    // Adds the file's entries. An XML error inside the root keeps what was read, still
    // returns true and is reported through hadXmlError()/xmlErrorText(). Only a regular file
    // within the bound that is not empty is read, once; false otherwise, or when the root is
    // not a library's, with the reason in loadErrorText().
    bool load(const QString &path);
    // Writes through path + ".new", keeping the previous file as ".old" until the new one
    // is in place. On failure the previous file stays at path (put back when it was already
    // moved aside, left as ".old" only when even that fails) and the new content waits in
    // ".new". Neither call changes the modified flag or the file path.
    bool save(const QString &path);
    // The same, with the renames and removals made through files.
    bool save(const QString &path, FileOps &files);
    // Saves to the library's own file, when it has one, and clears the modified flag on success.
    bool saveIfHasFile();

    bool hadXmlError() const { return !m_xmlError.isEmpty(); }
    QString xmlErrorText() const { return m_xmlError; }
    // Why the last load returned false, in words; empty after a load that succeeded.
    QString loadErrorText() const { return m_loadError; }

    // Entries in ascending id order.
    const std::map<int32_t, std::unique_ptr<CutLibraryEntry>> &entries() const { return m_entries; }
    const std::map<QString, int32_t> &materialCounts() const { return m_materialCounts; }

    QString filePath;
    QString displayName;
    bool modified = false;

private:
    bool readDocument(QIODevice *device);
    bool readBody(QXmlStreamReader &reader);
    void readMaterial(QXmlStreamReader &reader);
    void readEntry(QXmlStreamReader &reader, const QString &material);
    void rebuildLinkMap();
    void noteXmlError(const QXmlStreamReader &reader);
    bool writeDocument(QIODevice *device) const;

    int32_t m_nextId = 1;
    std::map<int32_t, std::unique_ptr<CutLibraryEntry>> m_entries;
    std::map<QString, int32_t> m_materialCounts;
    std::map<QString, CutLibraryEntry *> m_linkMap;
    QString m_xmlError;
    QString m_loadError;
};
