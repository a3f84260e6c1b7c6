#pragma once
// Writes kfart art library files whole: a new file goes beside the old one and takes its name
// only once every byte of it is on the disk, so a full disk or a failed read leaves the library
// file as it was. Stateless; GUI thread.

#include "document/art/ArtGraphic.h"
#include "document/art/ArtIndexEntry.h"

#include <QList>
#include <QString>

class ArtFileReader;

namespace ArtFileWriter {

// The file of an empty library: the header alone (index offset 8, no entries).
bool writeEmpty(const QString &path, QString *error);

// Writes the library file at path anew: for each entry in order its preview and data blocks,
// from the pending graphic of the same name or else copied from the current file (read through
// reader, one buffer for the whole rewrite), then the index. On success entries hold the new
// offsets; on failure nothing is changed, on disk or in entries, and error says why.
bool rewrite(const QString &path, QList<ArtIndexEntry> &entries, const QList<ArtGraphic> &pending,
             const ArtFileReader &reader, QString *error);

// The size of the one copy buffer of a rewrite.
constexpr qint64 kCopyChunk = qint64(1) << 20;

} // namespace ArtFileWriter
