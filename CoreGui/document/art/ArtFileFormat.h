#pragma once
// The kfart art library file, big-endian throughout: an 8-byte header (index offset, entry
// count), the preview and data blocks of the graphics from offset 8, and behind them the index
// of 136-byte records. These functions only encode and decode its parts; stateless.

#include "document/art/ArtIndexEntry.h"

#include <QByteArray>

#include <cstdint>

constexpr int kArtHeaderSize = 8;
constexpr int kArtNameUnits = 52;
constexpr int kArtRecordSize = 136;
// A data block may declare at most this many bytes of shapes XML: a shared file cannot make
// the reader allocate more.
constexpr int64_t kArtMaxGraphicXml = int64_t(256) << 20;
// A preview is a thumbnail picture: a record claiming more is damaged, and is dropped rather
// than read.
constexpr int64_t kArtMaxPreviewBytes = int64_t(16) << 20;
// The most records an index is read with: far more graphics than any library holds, and few
// enough to list at once.
constexpr int32_t kArtMaxEntries = 100000;

struct ArtFileHeader
{
    int32_t indexOffset = kArtHeaderSize;
    int32_t entryCount = 0;
};

QByteArray encodeArtHeader(ArtFileHeader header);
// Null when fewer than kArtHeaderSize bytes are given.
bool decodeArtHeader(const QByteArray &bytes, ArtFileHeader &header);

// The name cut to its first kArtNameUnits code units and padded with NUL units.
QByteArray encodeArtRecord(const ArtIndexEntry &entry);
// From kArtRecordSize bytes: the name ends at the first NUL unit (all 52 when there is none).
ArtIndexEntry decodeArtRecord(const char *record);

// The data block of a shapes XML document: its length as a big-endian int32, then a zlib
// stream (RFC 1950) at the default level.
QByteArray compressArtGraphicData(const QByteArray &xml);
// Inflates a data block into at most its declared length; false for a declared length that is
// negative or above limit, a damaged stream, or one that goes on past the declared length.
bool inflateArtGraphicData(const QByteArray &block, QByteArray &xml,
                           int64_t limit = kArtMaxGraphicXml);
