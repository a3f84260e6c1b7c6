#pragma once
// The settings files a start could not use as they were: which file, what went wrong, what the
// run uses instead and where the broken file was kept. The readers of the settings folder add
// to the one report while the program starts; the main window tells the user of all of them
// in one message when it is first shown, and empties it. GUI thread only.

#include <QList>
#include <QString>

class FileOps;

// Where a settings file the program writes again is put when it cannot be read: beside it,
// under its own name and this suffix, so that the next save does not destroy it. A file put
// there replaces an older one of the same name.
inline constexpr char kUnreadableSettingsSuffix[] = ".unreadable";

struct BrokenSettingsFile
{
    QString file;
    bool missing = false; // it was not there at all (a backup took its place)
    QString usedInstead;  // in words: "the default settings", "the newest backup, <path>"
    QString keptAs;       // where the broken file is now; the file itself when left in place
    QString reason{};     // why it could not be read, in words; empty when not known
};

class SettingsFileReport
{
public:
    static SettingsFileReport &instance();

    // A file already listed is not listed again: a reader that runs twice during one start
    // reports once.
    void add(const BrokenSettingsFile &entry);
    bool isEmpty() const { return m_files.isEmpty(); }
    const QList<BrokenSettingsFile> &files() const { return m_files; }
    // The entries, leaving the report empty.
    QList<BrokenSettingsFile> take();

private:
    QList<BrokenSettingsFile> m_files;
};

// Moves a broken settings file to path + kUnreadableSettingsSuffix, replacing an older file
// there. Answers where the file is now: the new name, or path itself when it could not be
// moved (logged).
QString setUnreadableFileAside(const QString &path, FileOps &files);
QString setUnreadableFileAside(const QString &path);

// The "Settings Not Read" box for these files: each one's name, why, what is used instead and
// where it was kept. Nothing is shown for an empty list.
void tellBrokenSettingsFiles(const QList<BrokenSettingsFile> &files);
