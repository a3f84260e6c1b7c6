#pragma once
// Forward reading of a raster output path burn by burn: each burn's two vertices (a point has
// the same vertex twice) and the indices the path's lists give them. The G-code writers' raster
// passes, the motion simulator's raster walk and the thumbnails take the burns through it, so
// none depends on how a raster is held: as the path's vertex and primitive lists, or as the
// compact rows the path holds instead (PathShape::rasterRows), which read back as the same
// burns with the same indices. It reads the path it is made on and keeps no copy; the path must
// not change while a cursor reads it. A cursor is a small value: a copy reads on from where it
// was made.

#include "document/shapes/PooledLists.h"
#include "document/shapes/RasterRowReader.h"

#include <cstdint>
#include <optional>

class PathShape;
class RasterRows;

class RasterBurnCursor
{
public:
    // A cursor over nothing: next() is false at once.
    RasterBurnCursor() = default;
    explicit RasterBurnCursor(const PathShape &path);
    RasterBurnCursor(const RasterBurnCursor &other) { *this = other; }
    RasterBurnCursor &operator=(const RasterBurnCursor &other);

    // Moves on to the next burn; false after the last one, and then the cursor stays there.
    // Inline: the writers call it once per burn of a photo.
    bool next()
    {
        if (m_index + 1 >= m_count) {
            m_index = m_count;
            return false;
        }
        ++m_index;
        if (m_rows) {
            nextRowBurn();
            return true;
        }
        const PathPrimitive &prim = m_prims[m_index];
        m_p0 = prim.p0;
        m_p1 = prim.p1;
        m_from = m_verts + m_p0;
        m_to = m_verts + m_p1;
        return true;
    }
    // The burn next() moved to; valid until the next next() or seek().
    const PathVertex &from() const { return *m_from; }
    const PathVertex &to() const { return *m_to; }
    // Their indices in the path's vertex list (for rows: the list they read back as).
    int32_t p0() const { return m_p0; }
    int32_t p1() const { return m_p1; }
    // A single-point burn: from and to are one vertex.
    bool isPoint() const { return m_p0 == m_p1; }
    // A cubic burn: only a fill source that carries the raster flag before it is scanned has
    // them, and always in lists; its controls are from().c0() and to().c1().
    bool isCubic() const { return m_prims && m_prims[m_index].isCubic(); }
    // The burn's place in the path's cutting order; -1 before the first next().
    int primitiveIndex() const { return m_index; }

    // Positions the cursor so that next() moves to burn `primitive` (clamped to 0..burnCount()).
    // A job resumed within a raster starts there; readers that walk on never seek back.
    void seek(int primitive);

    // The number of burns, as the path's primitive count gives it.
    int burnCount() const { return m_count; }
    // The number of vertices the burns' indices run over.
    int vertexCount() const { return m_vertexCount; }
    // Whether the burns come from compact rows rather than the lists.
    bool readsRows() const { return m_rows.has_value(); }
    // Whether this cursor reads `path` (the same lists or rows, unchanged in size since it was
    // made).
    bool reads(const PathShape &path) const;

private:
    void nextRowBurn();

    const PathShape *m_path = nullptr;
    const PathPrimitive *m_prims = nullptr;
    const PathVertex *m_verts = nullptr;
    const RasterRows *m_record = nullptr;
    std::optional<RasterRowReader> m_rows; // reads m_record
    const PathVertex *m_from = nullptr;
    const PathVertex *m_to = nullptr;
    int m_count = 0;
    int m_vertexCount = 0;
    int m_index = -1;
    int32_t m_p0 = -1;
    int32_t m_p1 = -1;
};
