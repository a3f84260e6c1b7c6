/*
 * Decodes a raster record's bytes back into burns, one for each successful next(). enterRow loads
 * a row's byte position, numbering and shared fixed point; readBurn then takes the fields in
 * stored order and leaves the result in current. Grid indices are deltas within a row, so decoding
 * can start only at a row's first burn, and seek has to read forward from there. The row headers'
 * burn counts end a row, so they must match the bytes.
 */
#include "document/shapes/RasterRowReader.h"

#include "document/shapes/RasterRows.h"

#include <algorithm>
#include <cstring>

namespace {

using RasterRowReplay::At;

} // namespace

RasterRowReader::RasterRowReader(const RasterRows &rows) : record(&rows)
{
    // One past the last row stands for no row entered, which makes the first next() enter row 0.
    row = rows.rows.size();
}

int RasterRowReader::burnCount() const { return record->primitiveCount; }

uint64_t RasterRowReader::getLongUnsigned()
{
    // Seven bits a byte, lowest group first, the high bit meaning more follow: 0xAC 0x02 gives 44
    // + (2 << 7) = 300.
    uint64_t v = 0;
    int shift = 0;
    uint8_t b = 0;
    do {
        b = *at++;
        v |= uint64_t(b & 0x7Fu) << shift;
        shift += 7;
    } while (b & 0x80u);
    return v;
}

float RasterRowReader::getFloat()
{
    float v = 0.0f;
    // Copied bytewise because the float can start at any, even unaligned, offset.
    std::memcpy(&v, at, sizeof v);
    at += sizeof v;
    return v;
}

float RasterRowReader::getPower()
{
    const uint8_t code = *at++;
    return code == RasterRows::kRawPower ? getFloat() : record->palette[code];
}

void RasterRowReader::enterRow(size_t r)
{
    row = r;
    inRow = 0;
    prev = 0;
    if (r >= record->rows.size())
        return;
    const RasterRows::Row &h = record->rows[r];
    at = record->bytes.data() + h.byteOffset;
    // One too low on purpose: readBurn increments it before the burn is filled in.
    primitive = h.firstPrimitive - 1;
    vertex = h.firstVertex;
    const Point2 fixed = RasterRowReplay::fixedPoint(record->placement, h.frame.y);
    fixedX = fixed.x;
    fixedY = fixed.y;
}

bool RasterRowReader::next()
{
    if (primitive + 1 >= record->primitiveCount) {
        // Stays at the count, so later calls fail the same test.
        primitive = record->primitiveCount;
        return false;
    }
    if (row >= record->rows.size())
        enterRow(0);
    else if (inRow >= record->rows[row].burns)
        enterRow(row + 1);
    readBurn();
    return true;
}

void RasterRowReader::readBurn()
{
    const RasterRows::Row &h = record->rows[row];
    const RasterRowFrame &f = h.frame;
    const RasterRowPlacement &place = record->placement;
    const Point2 fixed{fixedX, fixedY};
    const auto position = [&](At where, int32_t j) {
        return RasterRowReplay::documentPosition(place, f.y, fixed, RasterRowReplay::scanPosition(f, where, j));
    };
    const auto setPoint = [&](Point2 p, float power, bool sweepStart) {
        current.from = rasterOutputVertex(p, power, sweepStart);
        current.to = current.from;
        current.p0 = vertex;
        current.p1 = vertex;
        vertex += 1;
    };
    const auto setStretch = [&](Point2 a, Point2 b, float power, bool sweepStart) {
        current.from = rasterOutputVertex(a, power, sweepStart);
        current.to = rasterOutputVertex(b, power, false);
        current.p0 = vertex;
        current.p1 = vertex + 1;
        vertex += 2;
    };
    const int32_t k = inRow++;
    ++primitive;

    if (h.flags & RasterRows::kAsGiven) {
        const uint8_t tag = *at++;
        // Coordinates go into variables before getPower() runs, as C++ leaves argument evaluation
        // order open while the bytes have a fixed one.
        const float ax = getFloat();
        const float ay = getFloat();
        if (tag & 1u) {
            const float bx = getFloat();
            const float by = getFloat();
            setStretch({ax, ay}, {bx, by}, getPower(), (tag & 2u) != 0);
        } else {
            setPoint({ax, ay}, getPower(), (tag & 2u) != 0);
        }
        return;
    }

    const bool reversed = (h.flags & RasterRows::kReversed) != 0;
    if (h.flags & RasterRows::kDots) {
        prev += int32_t(getSigned());
        setPoint(position(At::Dot, prev), getPower(), k == 0);
        return;
    }

    int32_t burn = k;
    if (h.flags & RasterRows::kCorner) {
        if (k == 0) {
            const float x = getFloat();
            const float y = getFloat();
            setPoint({x, y}, getPower(), false);
            return;
        }
        --burn;
    }
    const bool leads = (h.flags & RasterRows::kLeadIn) != 0;
    if (leads && burn == 0) {
        prev = int32_t(getSigned());
        // A reversed sweep enters from the larger s, so its lead-in lies beyond the crossing
        // instead of before it.
        setPoint(position(reversed ? At::AfterLead : At::BeforeLead, prev), getPower(), true);
        return;
    }
    // A row with a lead-in ends in a lead-out point; k, not burn, is compared because h.burns
    // includes the corner.
    if (leads && k == h.burns - 1) {
        prev += int32_t(getSigned());
        setPoint(position(reversed ? At::BeforeLead : At::AfterLead, prev), getPower(), false);
        return;
    }
    // With prev 10, stored deltas 3 and 5 give a = 13 and b = 18, and the next burn counts from
    // 18.
    const int32_t a = prev + int32_t(getSigned());
    const int32_t b = a + int32_t(getSigned());
    prev = b;
    const Point2 from = position(reversed ? At::BeforeInset : At::AfterInset, a);
    const Point2 to = position(reversed ? At::AfterInset : At::BeforeInset, b);
    // The lead-in point already carries the sweep-start flag when there is one.
    setStretch(from, to, getPower(), !leads && burn == 0);
}

void RasterRowReader::seek(int target)
{
    const int32_t count = record->primitiveCount;
    const int32_t p = std::clamp<int32_t>(target, 0, count);
    if (p >= count || record->rows.empty()) {
        row = record->rows.size();
        primitive = count - 1;
        return;
    }
    // The row before the first one starting after p holds p: with starts 0, 4, 9 and p = 6 that is
    // row 1, whose burns 4 and 5 are then skipped.
    const auto after = std::upper_bound(record->rows.begin(), record->rows.end(), p,
                                        [](int32_t v, const RasterRows::Row &r) { return v < r.firstPrimitive; });
    enterRow(size_t(after - record->rows.begin()) - 1);
    // Burns before p on its row are read and passed over: their grid indices are deltas.
    while (primitive + 1 < p)
        next();
}
