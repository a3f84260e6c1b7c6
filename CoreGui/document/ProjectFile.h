#pragma once
// Reading and writing whole projects ("KerforaProject") and shapes-only documents
// ("KerforaShapes", also the clipboard format) for one LaserDocument. Everything works on
// the device the caller hands over, from its current position: protecting an existing file
// (the backup beside it) is the caller's job. Only one read or write may run at a time, as
// they share the pending-link registry, the current device and the preferences.

#include <QList>
#include <QString>

#include <cstdint>

class LaserDocument;
class QIODevice;
class QXmlStreamReader;
class Shape;

namespace ProjectFile {

inline constexpr char kProjectRoot[] = "KerforaProject";
inline constexpr char kShapesRoot[] = "KerforaShapes";
// What a file without "AppVersion" counts as, and the version whose files need no tab
// fix-up.
inline constexpr char kLegacyTabsVersion[] = "0.9.17";

// Reads a project into a fresh document. True for a project root (problems become load
// warnings) and for text without any element (a bare XML declaration); false for any other
// root and for a file of no bytes at all. `stoppedOnXmlError`, when given, tells whether the
// XML was malformed or cut short, so that a caller can refuse to treat what was read as the
// whole file.
bool loadProject(LaserDocument &document, QIODevice *device, bool *stoppedOnXmlError = nullptr);
// The reader stands on the project root. Always true.
bool ReadProject(LaserDocument &document, QXmlStreamReader &reader,
                 bool *stoppedOnXmlError = nullptr);
// Only the root: its "AppVersion" (the legacy version when absent) and "DeviceName"; both
// empty for any other root.
void peekProjectHeader(LaserDocument &document, QIODevice *device, QString &appVersion,
                       QString &deviceName);
// Appends the shapes of a shapes-only or project document. False without an accepted root.
bool ReadShapes(LaserDocument &document, QIODevice *device, bool adjustUseCounts);
// The same through a stream reader that has not yet read the root; every element goes
// through the reader.
bool ReadShapes(LaserDocument &document, QXmlStreamReader &reader, bool adjustUseCounts);

// Numbers the shared lists, links, images and arrays, then writes the project.
bool saveProject(LaserDocument &document, QIODevice *device, int32_t formatVersion,
                 const QString &deviceName);
// True when the XML writer reported no error at the end.
bool writeProject(LaserDocument &document, QIODevice *device);
// A shapes-only document holding the given shapes, in that order.
void writeShapes(LaserDocument &document, QIODevice *device, const QList<Shape *> &shapes);

} // namespace ProjectFile
