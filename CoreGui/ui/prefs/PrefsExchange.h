#pragma once
// Preferences files chosen by the user: asking for one to import, making one the live
// "prefs.ini", and exporting a copy of it. Each failure is shown in a box and leaves
// "prefs.ini" as it was. GUI thread only.

#include <QString>

class FileOps;
class QWidget;

inline constexpr char kBundleExtension[] = "kfzip";
inline constexpr char kVendorBundleExtension[] = "kfvendor";

// Asks for a preferences or bundle file in the documents folder and returns its path; empty
// when the user cancels or declines, or while a project is open (documentPristine false,
// after a box saying so). With askConfirm a path ending exactly in "kfprefs" is confirmed
// first; bundles are never asked about. The one-argument form asks the current document.
QString importPreferencesFile(bool askConfirm);
QString importPreferencesFile(bool askConfirm, bool documentPristine, QWidget *parent);

// Makes a copy of the file at path the live "prefs.ini", replacing it only once the whole
// copy is there. Nothing happens for an empty path. The file is read and checked first: false,
// after a box naming the file and the reason, when it could not be read, holds no preferences
// (one JSON object) or could not be put in place; "prefs.ini" is then as it was.
bool installPreferencesFile(const QString &path);
bool installPreferencesFile(const QString &path, FileOps &files);

// Writes a copy of the live "prefs.ini" to path, replacing a file there only once the copy is
// complete. False, after a box naming the target, when that failed.
bool exportPreferencesFile(const QString &path);
bool exportPreferencesFile(const QString &path, FileOps &files);
