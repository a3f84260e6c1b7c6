/*
 * Steps through a path's primitives by raw pointers taken at construction, so a change that moves
 * the path's arrays leaves the cursor stale, which reads() detects by comparing addresses and
 * count.
 */
#include "planning/RasterBurnCursor.h"

#include "document/shapes/PathShape.h"

#include <algorithm>

RasterBurnCursor::RasterBurnCursor(const PathShape &path)
    : m_path(&path),
      m_prims(path.prims.items.constData()),
      m_verts(path.verts.items.constData()),
      m_count(path.primCount())
{
}

bool RasterBurnCursor::next()
{
    if (m_index + 1 >= m_count) {
        // The endpoints of the last primitive stay in place.
        m_index = m_count;
        return false;
    }
    ++m_index;
    const PathPrimitive &prim = m_prims[m_index];
    m_p0 = prim.p0;
    m_p1 = prim.p1;
    m_from = m_verts + m_p0;
    m_to = m_verts + m_p1;
    return true;
}

void RasterBurnCursor::seek(int primitive)
{
    // One short of the target, since next() advances first: with 5 primitives, 3 stores 2, and 9
    // stores 4, so next() returns false.
    m_index = std::clamp(primitive, 0, m_count) - 1;
}

bool RasterBurnCursor::reads(const PathShape &path) const
{
    return m_path == &path && m_prims == path.prims.items.constData()
           && m_verts == path.verts.items.constData() && m_count == path.primCount();
}
