#pragma once
// Turns a plan's raster outputs into paths holding compact rows instead of the lists, the burns
// read back bit for bit as the lists gave them: the readers' tests compare what a reader makes
// of the two forms of one output.

#include "core/geometry/Matrix2x3.h"
#include "document/shapes/PathShape.h"
#include "document/shapes/RasterBurnCursor.h"
#include "document/shapes/RasterRows.h"
#include "planning/CutBuilder.h"
#include "planning/RasterRowBuilder.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>

namespace testsupport {

inline bool sameVertexBits(const PathVertex &a, const PathVertex &b)
{
    return std::memcmp(&a.vx, &b.vx, 6 * sizeof(float)) == 0 && a.sm == b.sm;
}

// The burns of a raster output path as a rows record that keeps every position as given.
inline std::shared_ptr<const RasterRows> rowsOfBurns(const PathShape &path)
{
    auto rows = std::make_shared<RasterRows>();
    RasterRowBuilder builder(*rows, RasterRowPlacement{Matrix2x3(), false, false, true});
    builder.beginRow(RasterRowFrame{}); // no grid: every burn is stored as it is
    RasterBurnCursor burns(path);
    while (burns.next()) {
        const PathVertex &a = burns.from();
        if (burns.isPoint())
            builder.point(a.pos(), a.c0x, a.sm != 0);
        else
            builder.stretch(a.pos(), burns.to().pos(), a.c0x, a.sm != 0);
    }
    builder.finish();
    return rows;
}

// Every raster output of the plan holds its burns as rows, its lists emptied; returns how many.
// A test fails where the rows would not read as the lists did.
inline int holdRastersAsRows(CutBuilder &plan)
{
    int held = 0;
    for (Shape *shape : plan.output) {
        if (!shape || shape->kind() != ShapeKind::Path)
            continue;
        auto *path = static_cast<PathShape *>(shape);
        if (!(path->plannerFlags & PathShape::rasterScanOutput) || path->primCount() == 0)
            continue;
        PathShape rowsPath;
        rowsPath.rasterRows = rowsOfBurns(*path);
        RasterBurnCursor lists(*path);
        RasterBurnCursor rows(rowsPath);
        EXPECT_EQ(rows.burnCount(), lists.burnCount());
        bool same = rows.burnCount() == lists.burnCount();
        while (same && lists.next()) {
            same = rows.next() && rows.p0() == lists.p0() && rows.p1() == lists.p1()
                   && sameVertexBits(rows.from(), lists.from()) && sameVertexBits(rows.to(), lists.to());
        }
        EXPECT_TRUE(same) << "the rows do not read back as the lists";
        if (!same)
            continue;
        path->clearGeometry();
        path->rasterRows = rowsPath.rasterRows;
        path->markContentChanged();
        ++held;
    }
    return held;
}

} // namespace testsupport
