#include "document/shapes/RasterBurnCursor.h"

#include "document/shapes/PathShape.h"

#include <algorithm>

RasterBurnCursor::RasterBurnCursor(const PathShape &path)
    : m_path(&path),
      m_prims(path.prims.items.constData()),
      m_verts(path.verts.items.constData()),
      m_count(path.primCount()),
      m_vertexCount(path.vertCount())
{
}

void RasterBurnCursor::seek(int primitive)
{
    m_index = std::clamp(primitive, 0, m_count) - 1;
}

bool RasterBurnCursor::reads(const PathShape &path) const
{
    return m_path == &path && m_prims == path.prims.items.constData()
           && m_verts == path.verts.items.constData() && m_count == path.primCount();
}
