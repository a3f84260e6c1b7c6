/*
 * Reads a raster's burns in order from either of two sources, behind one interface. The
 * constructor picks compact rows when the path has them and the lists otherwise. Every position is
 * held as the index before the next burn, so next() must come before from() and to().
 */
#include "document/shapes/RasterBurnCursor.h"

#include "document/shapes/PathShape.h"
#include "document/shapes/RasterRows.h"

#include <algorithm>

// In row mode m_prims stays null, which isCubic() relies on.
RasterBurnCursor::RasterBurnCursor(const PathShape &path) : m_path(&path)
{
    if (path.rasterRows) {
        m_record = path.rasterRows.get();
        m_rows.emplace(*m_record);
        m_count = m_record->primitiveCount;
        m_vertexCount = m_record->vertexCount;
        return;
    }
    m_prims = path.prims.items.constData();
    m_verts = path.verts.items.constData();
    m_count = path.primCount();
    m_vertexCount = path.vertCount();
}

RasterBurnCursor &RasterBurnCursor::operator=(const RasterBurnCursor &other)
{
    m_path = other.m_path;
    m_prims = other.m_prims;
    m_verts = other.m_verts;
    m_record = other.m_record;
    // Copied before the burn pointers, which must point into this reader and not into the other
    // cursor's.
    m_rows = other.m_rows;
    m_count = other.m_count;
    m_vertexCount = other.m_vertexCount;
    m_index = other.m_index;
    m_p0 = other.m_p0;
    m_p1 = other.m_p1;
    // A burn read from rows lives in this cursor's own reader.
    m_from = m_rows && other.m_from ? &m_rows->burn().from : other.m_from;
    m_to = m_rows && other.m_to ? &m_rows->burn().to : other.m_to;
    return *this;
}

void RasterBurnCursor::nextRowBurn()
{
    m_rows->next();
    const RasterBurn &burn = m_rows->burn();
    m_p0 = burn.p0;
    m_p1 = burn.p1;
    m_from = &burn.from;
    m_to = &burn.to;
}

void RasterBurnCursor::seek(int primitive)
{
    const int at = std::clamp(primitive, 0, m_count);
    // One before the target, because next() advances first: seek(5) stores 4, and seek(0) stores
    // -1.
    m_index = at - 1;
    if (m_rows)
        m_rows->seek(at);
}

// Compares addresses and counts, not the contents.
bool RasterBurnCursor::reads(const PathShape &path) const
{
    if (m_path != &path)
        return false;
    if (m_record)
        return m_record == path.rasterRows.get() && m_count == m_record->primitiveCount;
    return !path.rasterRows && m_prims == path.prims.items.constData()
           && m_verts == path.verts.items.constData() && m_count == path.primCount();
}
