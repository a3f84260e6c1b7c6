/*
 * Computes content digests of the element lists and gives pooled lists back. Both digests pass a
 * fixed little-endian record layout through one chunked hasher, so they depend neither on the
 * host's byte order nor on struct padding. Releasing a pooled list uses its digest as the pool
 * key, so the items must still be those that were pooled.
 */
#include "document/shapes/PooledLists.h"

#include "document/SharedListPool.h"

#include <QCryptographicHash>
#include <QtEndian>

#include <bit>

namespace {

// Records are hashed through a buffer of this many bytes on the stack, so that no list costs
// a temporary copy on the heap: digests are taken for every list a large project reads.
constexpr qsizetype kDigestChunkBytes = 4 * 1024;

constexpr int kPrimRecordBytes = 3 * 4;
// Six floats and the flag byte make 25 packed bytes, so a chunk holds 163 vertices.
constexpr int kVertexRecordBytes = 6 * 4 + 1;

inline char *putLE32(char *out, uint32_t v)
{
    qToLittleEndian(v, out);
    return out + 4;
}

inline char *putFloatLE(char *out, float f)
{
    // The bit pattern is hashed, so 0.0 and -0.0 give different digests although they compare
    // equal.
    return putLE32(out, std::bit_cast<uint32_t>(f));
}

template <typename T, int RecordBytes, typename Encode>
QByteArray digestOf(const QList<T> &items, Encode encode)
{
    if (items.isEmpty())
        return {};
    QCryptographicHash md5(QCryptographicHash::Md5);
    constexpr qsizetype perChunk = kDigestChunkBytes / RecordBytes;
    char buffer[perChunk * RecordBytes];
    qsizetype i = 0;
    while (i < items.size()) {
        // 1000 vertices take six rounds of 163 and a last one of 22.
        const qsizetype n = std::min(perChunk, items.size() - i);
        char *out = buffer;
        for (qsizetype k = 0; k < n; ++k)
            out = encode(out, items.at(i + k));
        md5.addData(QByteArrayView(buffer, n * RecordBytes));
        i += n;
    }
    return md5.result();
}

} // namespace

QByteArray PooledPrimList::digest() const
{
    return digestOf<PathPrimitive, kPrimRecordBytes>(items, [](char *out, const PathPrimitive &p) {
        out = putLE32(out, static_cast<uint32_t>(p.T));
        out = putLE32(out, static_cast<uint32_t>(p.p0));
        return putLE32(out, static_cast<uint32_t>(p.p1));
    });
}

QByteArray PooledVertexList::digest() const
{
    return digestOf<PathVertex, kVertexRecordBytes>(items, [](char *out, const PathVertex &v) {
        out = putFloatLE(out, v.vx);
        out = putFloatLE(out, v.vy);
        out = putFloatLE(out, v.c0x);
        out = putFloatLE(out, v.c0y);
        out = putFloatLE(out, v.c1x);
        out = putFloatLE(out, v.c1y);
        *out = static_cast<char>(v.sm);
        return out + 1;
    });
}

void PooledPrimList::release()
{
    if (!pool) {
        items = {};
        return;
    }
    // Taken before the items go, since an emptied list has an empty digest.
    const QByteArray key = digest();
    items = {};
    pool->dropIfUnused(key, this);
    pool = nullptr;
}

void PooledVertexList::release()
{
    if (!pool) {
        items = {};
        return;
    }
    const QByteArray key = digest();
    // Dropped before the pool is asked, so that this list's own reference no longer keeps the
    // storage shared.
    items = {};
    pool->dropIfUnused(key, this);
    pool = nullptr;
}

bool PooledPrimList::indicesWithin(int vertexCount) const
{
    // An empty list passes even when vertexCount is 0.
    for (const PathPrimitive &p : std::as_const(items)) {
        if (p.p0 < 0 || p.p0 >= vertexCount || p.p1 < 0 || p.p1 >= vertexCount)
            return false;
    }
    return true;
}
