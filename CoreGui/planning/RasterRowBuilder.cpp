#include "planning/RasterRowBuilder.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <limits>

namespace {

using RasterRowReplay::At;

bool sameBits(Point2 a, Point2 b)
{
    return std::bit_cast<uint32_t>(a.x) == std::bit_cast<uint32_t>(b.x)
           && std::bit_cast<uint32_t>(a.y) == std::bit_cast<uint32_t>(b.y);
}

bool usableGrid(const RasterRowFrame &f)
{
    return std::isfinite(f.pitch) && f.pitch > 0.0f && std::isfinite(f.left) && std::isfinite(f.base)
           && std::isfinite(f.inset) && std::isfinite(f.lead) && std::isfinite(f.y);
}

// What a line's first-try check reads, copied out of the builder so that its loop keeps it in
// registers instead of reading it again after every store.
struct LineGuess
{
    RasterRowFrame frame;
    RasterRowPlacement placement;
    Point2 fixed;
    double originX;
    double originY;
    double alongX;
    double alongY;
};

// RasterRowBuilder::indexOf's first try without its branches: the same estimate, clamped to 0
// when out of range (which fails the check); true if its replay gives p's bits. index is the
// try either way.
template <At at> inline bool firstGuessReplays(const LineGuess &g, Point2 p, int32_t &index)
{
    const double s = (p.x - g.originX) * g.alongX + (p.y - g.originY) * g.alongY;
    double x = s;
    if constexpr (at == At::AfterInset)
        x = s - g.frame.base - g.frame.inset;
    else if constexpr (at == At::BeforeInset)
        x = s - g.frame.base + g.frame.inset;
    static_assert(at == At::AfterInset || at == At::BeforeInset);
    const double t = (x - g.frame.left) / g.frame.pitch + 0.5;
    const bool inRange =
        t >= -double(std::numeric_limits<int32_t>::max() - 2) && t < double(std::numeric_limits<int32_t>::max() - 1);
    const double clamped = inRange ? t : 0.0;
    int64_t estimate = int64_t(clamped);
    estimate -= double(estimate) > clamped ? 1 : 0;
    const auto j = int32_t(estimate);
    const Point2 q = RasterRowReplay::documentPosition(g.placement, g.frame.y, g.fixed,
                                                       RasterRowReplay::scanPosition(g.frame, at, j));
    index = j;
    return inRange & (std::bit_cast<uint32_t>(q.x) == std::bit_cast<uint32_t>(p.x))
           & (std::bit_cast<uint32_t>(q.y) == std::bit_cast<uint32_t>(p.y));
}

} // namespace

RasterRowBuilder::RasterRowBuilder(RasterRows &target, const RasterRowPlacement &placement) : out(target)
{
    out = RasterRows();
    out.placement = placement;
    powerSlotCode.fill(RasterRows::kRawPower);
}

template <At at> inline bool RasterRowBuilder::indexOf(Point2 p, int32_t &index) const
{
    // The scan position back from the document one; round-off leaves it within an index.
    const double s = (p.x - originX) * alongX + (p.y - originY) * alongY;
    double x = s;
    if constexpr (at == At::AfterInset)
        x = s - frame.base - frame.inset;
    else if constexpr (at == At::BeforeInset)
        x = s - frame.base + frame.inset;
    else if constexpr (at == At::BeforeLead)
        x = s - frame.base + frame.lead;
    else if constexpr (at == At::AfterLead)
        x = s - frame.base - frame.lead;
    // floor(t) within (-(2^31 - 2), 2^31 - 2), taken by truncation: the same index as
    // std::floor gives, without its call, and NaN fails the range test.
    const double t = (x - frame.left) / frame.pitch + 0.5;
    if (!(t >= -double(std::numeric_limits<int32_t>::max() - 2) && t < double(std::numeric_limits<int32_t>::max() - 1)))
        return false;
    int64_t estimate = int64_t(t);
    if (double(estimate) > t)
        --estimate;
    const auto replays = [&](int32_t j) {
        const float scan = RasterRowReplay::scanPosition(frame, at, j);
        if (!sameBits(RasterRowReplay::documentPosition(out.placement, frame.y, fixed, scan), p))
            return false;
        index = j;
        return true;
    };
    const auto j = int32_t(estimate);
    return replays(j) || replays(j - 1) || replays(j + 1);
}

inline void RasterRowBuilder::putUnsigned(uint64_t v)
{
    uint8_t *w = cursor;
    while (v >= 0x80u) {
        *w++ = uint8_t(v | 0x80u);
        v >>= 7;
    }
    *w++ = uint8_t(v);
    cursor = w;
}

inline void RasterRowBuilder::putFloat(float v)
{
    std::memcpy(cursor, &v, sizeof v);
    cursor += sizeof v;
}

uint8_t RasterRowBuilder::powerCode(uint32_t bits, float power)
{
    uint32_t slot = powerSlot(bits);
    while (powerSlotCode[slot] != RasterRows::kRawPower) {
        if (powerSlotBits[slot] == bits)
            return powerSlotCode[slot];
        slot = (slot + 1) & (kPowerSlots - 1);
    }
    if (out.palette.size() >= RasterRows::kRawPower)
        return RasterRows::kRawPower;
    const auto code = uint8_t(out.palette.size());
    out.palette.push_back(power);
    powerSlotBits[slot] = bits;
    powerSlotCode[slot] = code;
    return code;
}

inline void RasterRowBuilder::putPower(float power)
{
    const uint32_t bits = std::bit_cast<uint32_t>(power);
    if (!lastPowerKnown || bits != lastPowerBits) {
        // Most powers are found in their first slot; probing and adding are out of line.
        const uint32_t slot = powerSlot(bits);
        const bool found = powerSlotBits[slot] == bits && powerSlotCode[slot] != RasterRows::kRawPower;
        lastPowerCode = found ? powerSlotCode[slot] : powerCode(bits, power);
        lastPowerBits = bits;
        lastPowerKnown = true;
    }
    *cursor++ = lastPowerCode;
    if (lastPowerCode == RasterRows::kRawPower)
        putFloat(power);
}

template <bool reversed>
bool RasterRowBuilder::storeStretches(size_t first, size_t end, bool leads, int32_t &prev)
{
    constexpr At fromAt = reversed ? At::BeforeInset : At::AfterInset;
    constexpr At toAt = reversed ? At::AfterInset : At::BeforeInset;
    // Nearly every vertex of a photo replays from its first estimate. Checking the whole line
    // that way first, with no branch to mispredict, lets the stretches overlap; a line where
    // one does not is searched vertex by vertex as before, and the record is the same.
    const size_t count = end - first;
    if (lineIndices.size() < 2 * count)
        lineIndices.resize(2 * count);
    int32_t *indices = lineIndices.data();
    const LineGuess g{frame, out.placement, fixed, originX, originY, alongX, alongY};
    bool all = true;
    for (size_t k = 0; k < count; ++k) {
        const Item &it = pending[first + k];
        all &= it.stretch & (it.sweepStart == (!leads && k == 0));
        all &= firstGuessReplays<fromAt>(g, it.from, indices[2 * k]);
        all &= firstGuessReplays<toAt>(g, it.to, indices[2 * k + 1]);
    }
    if (all) {
        for (size_t k = 0; k < count; ++k) {
            const int32_t a = indices[2 * k];
            const int32_t b = indices[2 * k + 1];
            putSigned(int64_t(a) - prev);
            putSigned(int64_t(b) - a);
            putPower(pending[first + k].power);
            prev = b;
        }
        return true;
    }
    for (size_t k = first; k < end; ++k) {
        const Item &it = pending[k];
        if (!it.stretch || it.sweepStart != (!leads && k == first))
            return false;
        int32_t a = 0;
        int32_t b = 0;
        if (!indexOf<fromAt>(it.from, a) || !indexOf<toAt>(it.to, b))
            return false;
        putSigned(int64_t(a) - prev);
        putSigned(int64_t(b) - a);
        putPower(it.power);
        prev = b;
    }
    return true;
}

bool RasterRowBuilder::takesGridIndices(const RasterRowFrame &f) const
{
    if (!usableGrid(f))
        return false;
    if (!out.placement.mapped)
        return true;
    const Matrix2x3 &m = out.placement.toDocument;
    return double(m.m11) * m.m11 + double(m.m12) * m.m12 > 0.0;
}

Point2 RasterRowBuilder::gridPosition(const GridItem &item, bool last) const
{
    const bool reversed = frame.reversed;
    At at = At::Dot;
    int32_t j = last ? item.to : item.from;
    switch (item.kind & ~kGridSweepStart) {
    case kGridLeadIn:
        at = reversed ? At::AfterLead : At::BeforeLead;
        break;
    case kGridLeadOut:
        at = reversed ? At::BeforeLead : At::AfterLead;
        break;
    case kGridStretch:
        at = (reversed != last) ? At::BeforeInset : At::AfterInset;
        break;
    default:
        break;
    }
    return RasterRowReplay::documentPosition(out.placement, frame.y, fixed, RasterRowReplay::scanPosition(frame, at, j));
}

void RasterRowBuilder::replayGridItems()
{
    for (const GridItem &g : gridPending) {
        const bool sweepStart = (g.kind & (kGridSweepStart | kGridLeadIn)) != 0;
        if (g.kind & kGridStretch)
            stretch(gridPosition(g, false), gridPosition(g, true), g.power, sweepStart);
        else
            point(gridPosition(g, false), g.power, sweepStart);
    }
    gridPending.clear();
}

bool RasterRowBuilder::storeGridIndices(RasterRows::Row &row)
{
    const size_t n = gridPending.size();
    const GridItem *items = gridPending.data();
    int32_t prev = 0;
    gridRanges = {};
    const auto note = [this](size_t place, int32_t j) {
        IndexRange &r = gridRanges[place];
        r.low = r.any ? std::min(r.low, j) : j;
        r.high = r.any ? std::max(r.high, j) : j;
        r.any = true;
    };
    if (frame.dots) {
        if (!pending.empty())
            return false;
        for (size_t i = 0; i < n; ++i) {
            if (items[i].kind != (i == 0 ? kGridDot | kGridSweepStart : kGridDot))
                return false;
            putSigned(int64_t(items[i].from) - prev);
            putPower(items[i].power);
            prev = items[i].from;
            note(1, prev);
        }
        return true;
    }
    if (!pending.empty()) {
        // Along the previous line before the lead-in, as given.
        const Item &corner = pending[0];
        if (pending.size() != 1 || corner.stretch || corner.sweepStart || n == 0 || items[0].kind != kGridLeadIn)
            return false;
        row.flags |= RasterRows::kCorner;
        putFloat(corner.from.x);
        putFloat(corner.from.y);
        putPower(corner.power);
    }
    size_t i = 0;
    size_t end = n;
    if (n > 0 && items[0].kind == kGridLeadIn) {
        if (n < 2 || items[n - 1].kind != kGridLeadOut)
            return false;
        row.flags |= RasterRows::kLeadIn | RasterRows::kLeadOut;
        putSigned(items[0].from);
        putPower(items[0].power);
        prev = items[0].from;
        note(0, prev);
        i = 1;
        end = n - 1;
    }
    const bool leads = (row.flags & RasterRows::kLeadIn) != 0;
    for (size_t k = i; k < end; ++k) {
        const GridItem &g = items[k];
        if (g.kind != (!leads && k == i ? kGridStretch | kGridSweepStart : kGridStretch))
            return false;
        putSigned(int64_t(g.from) - prev);
        putSigned(int64_t(g.to) - g.from);
        putPower(g.power);
        prev = g.to;
        note(1, g.from);
        note(2, g.to);
    }
    if (leads) {
        putSigned(int64_t(items[n - 1].from) - prev);
        putPower(items[n - 1].power);
        note(3, items[n - 1].from);
    }
    return true;
}

namespace {

// One half of Rect2::uniteWithPoint: the halves do not touch each other's fields, so each
// coordinate's points can be united apart from the other's.
void uniteAxis(float &start, float &length, float v)
{
    if (v < start || v > start + length) {
        const float end = std::max(start + length, v);
        start = std::min(start, v);
        length = end - start;
    }
}

} // namespace

void RasterRowBuilder::uniteBoxX(float x) { uniteAxis(out.identityBox.x, out.identityBox.width, x); }

void RasterRowBuilder::uniteBoxY(float y) { uniteAxis(out.identityBox.y, out.identityBox.height, y); }

void RasterRowBuilder::uniteBoxPoint(Point2 p)
{
    const Point2 q = Matrix2x3().map(p);
    if (!out.identityBoxKnown) {
        out.identityBox = Rect2::atPoint(q);
        out.identityBoxKnown = true;
    }
    uniteBoxX(q.x);
    uniteBoxY(q.y);
    notePointX(p.x);
    notePointY(p.y);
}

void RasterRowBuilder::notePointX(float x)
{
    out.pointsLow.x = std::min(out.pointsLow.x, x);
    out.pointsHigh.x = std::max(out.pointsHigh.x, x);
    out.anyNaN = out.anyNaN || std::isnan(x);
}

void RasterRowBuilder::notePointY(float y)
{
    out.pointsLow.y = std::min(out.pointsLow.y, y);
    out.pointsHigh.y = std::max(out.pointsHigh.y, y);
    out.anyNaN = out.anyNaN || std::isnan(y);
}

void RasterRowBuilder::uniteBoxItems(size_t first)
{
    for (size_t i = first; i < pending.size(); ++i) {
        uniteBoxPoint(pending[i].from);
        uniteBoxPoint(pending[i].to);
    }
}

void RasterRowBuilder::uniteBoxGridLine()
{
    if (gridPending.empty())
        return;
    const Matrix2x3 identity;
    const auto placed = [&](const GridItem &g, bool last) { return identity.map(gridPosition(g, last)); };
    if (!out.identityBoxKnown) {
        out.identityBox = Rect2::atPoint(placed(gridPending.front(), false));
        out.identityBoxKnown = true;
    }
    // Along a line the position of a vertex at one place (a lead point, a stretch start or
    // end) moves one way as its grid index grows: every float step of the replay and the maps
    // is monotone. So each coordinate of the line's vertices lies between the least and
    // greatest of those at the extreme indices of each place, and a line whose extremes leave
    // a coordinate of the box as it is leaves it as it is with every vertex.
    const bool reversed = frame.reversed;
    const At places[4] = {
        reversed ? At::AfterLead : At::BeforeLead,
        frame.dots ? At::Dot : (reversed ? At::BeforeInset : At::AfterInset),
        reversed ? At::AfterInset : At::BeforeInset,
        reversed ? At::BeforeLead : At::AfterLead,
    };
    // Of the extremes: the mapped coordinates (for the box) and the positions as they are (for
    // the points' range).
    float low[2] = {0.0f, 0.0f};
    float high[2] = {0.0f, 0.0f};
    float rawLow[2] = {0.0f, 0.0f};
    float rawHigh[2] = {0.0f, 0.0f};
    bool started = false;
    bool finite = true;
    for (size_t place = 0; place < gridRanges.size(); ++place) {
        const IndexRange &r = gridRanges[place];
        if (!r.any)
            continue;
        for (const int32_t j : {r.low, r.high}) {
            const Point2 p = RasterRowReplay::documentPosition(out.placement, frame.y, fixed,
                                                               RasterRowReplay::scanPosition(frame, places[place], j));
            const Point2 q = identity.map(p);
            finite = finite && std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(q.x) && std::isfinite(q.y);
            const float c[2] = {q.x, q.y};
            const float raw[2] = {p.x, p.y};
            for (int k = 0; k < 2; ++k) {
                low[k] = started ? std::min(low[k], c[k]) : c[k];
                high[k] = started ? std::max(high[k], c[k]) : c[k];
                rawLow[k] = started ? std::min(rawLow[k], raw[k]) : raw[k];
                rawHigh[k] = started ? std::max(rawHigh[k], raw[k]) : raw[k];
            }
            started = true;
        }
    }
    // The points' range: a line adds the least and greatest value of a coordinate, whichever
    // vertex has them, when that value has one bit pattern: when it is not zero, or when no
    // vertex can come out as -0. A scan position is never -0 (no sum in its replay has two
    // -0 terms), so only a map whose offset is -0 can give one, on a coordinate the placement
    // does not fix. Otherwise every vertex is taken in order, as the sign a zero keeps depends
    // on which comes first.
    const RasterRowPlacement &placement = out.placement;
    const auto negativeZero = [](float v) { return std::bit_cast<uint32_t>(v) == 0x80000000u; };
    const bool mayBeNegativeZero[2] = {
        placement.mapped && !placement.vertical && negativeZero(placement.toDocument.dx),
        placement.mapped && !placement.horizontal && negativeZero(placement.toDocument.dy),
    };
    Point2 &pointsLow = out.pointsLow;
    Point2 &pointsHigh = out.pointsHigh;
    for (int k = 0; k < 2; ++k) {
        if (finite && started && (!mayBeNegativeZero[k] || (rawLow[k] != 0.0f && rawHigh[k] != 0.0f))) {
            float &lo = k == 0 ? pointsLow.x : pointsLow.y;
            float &hi = k == 0 ? pointsHigh.x : pointsHigh.y;
            lo = std::min(lo, rawLow[k]);
            hi = std::max(hi, rawHigh[k]);
            continue;
        }
        for (const GridItem &g : gridPending) {
            const Point2 a = gridPosition(g, false);
            k == 0 ? notePointX(a.x) : notePointY(a.y);
            if (g.kind & kGridStretch) {
                const Point2 e = gridPosition(g, true);
                k == 0 ? notePointX(e.x) : notePointY(e.y);
            }
        }
    }
    const Rect2 &b = out.identityBox;
    const float boxLow[2] = {b.x, b.y};
    const float boxHigh[2] = {b.x + b.width, b.y + b.height};
    for (int k = 0; k < 2; ++k) {
        const auto unite = [&](float v) { k == 0 ? uniteBoxX(v) : uniteBoxY(v); };
        if (finite && started && !(low[k] < boxLow[k]) && !(high[k] > boxHigh[k]))
            continue; // inside the box already
        // The identity map leaves no -0, so equal bits at both ends mean one value for the line.
        if (finite && started && std::bit_cast<uint32_t>(low[k]) == std::bit_cast<uint32_t>(high[k])) {
            unite(low[k]); // uniting it again would change nothing
            continue;
        }
        for (const GridItem &g : gridPending) {
            const Point2 a = placed(g, false);
            unite(k == 0 ? a.x : a.y);
            if (g.kind & kGridStretch) {
                const Point2 e = placed(g, true);
                unite(k == 0 ? e.x : e.y);
            }
        }
    }
}

bool RasterRowBuilder::storeOnGrid(RasterRows::Row &row)
{
    if (!usableGrid(frame))
        return false;
    const size_t n = pending.size();
    const bool reversed = frame.reversed;
    int32_t prev = 0;
    originX = fixed.x;
    originY = fixed.y;
    alongX = 1.0;
    alongY = 0.0;
    if (out.placement.mapped) {
        const Matrix2x3 &m = out.placement.toDocument;
        const double along = double(m.m11) * m.m11 + double(m.m12) * m.m12;
        if (!(along > 0.0))
            return false;
        alongX = m.m11 / along;
        alongY = m.m12 / along;
    }

    if (frame.dots) {
        for (size_t i = 0; i < n; ++i) {
            const Item &it = pending[i];
            int32_t j = 0;
            if (it.stretch || it.sweepStart != (i == 0) || !indexOf<At::Dot>(it.from, j))
                return false;
            putSigned(int64_t(j) - prev);
            putPower(it.power);
            prev = j;
        }
        return true;
    }

    size_t i = 0;
    if (n >= 2 && !pending[0].stretch && !pending[0].sweepStart && !pending[1].stretch && pending[1].sweepStart) {
        // Along the previous line before the lead-in: its y is not this line's.
        row.flags |= RasterRows::kCorner;
        putFloat(pending[0].from.x);
        putFloat(pending[0].from.y);
        putPower(pending[0].power);
        i = 1;
    }
    size_t end = n;
    if (i < n && !pending[i].stretch) {
        // Lead points come in pairs: the lead-in starts the sweep, the lead-out ends it.
        const Item &in = pending[i];
        const Item &last = pending[n - 1];
        if (!in.sweepStart || n - i < 2 || last.stretch || last.sweepStart)
            return false;
        int32_t j = 0;
        if (!(reversed ? indexOf<At::AfterLead>(in.from, j) : indexOf<At::BeforeLead>(in.from, j)))
            return false;
        row.flags |= RasterRows::kLeadIn | RasterRows::kLeadOut;
        putSigned(j);
        putPower(in.power);
        prev = j;
        ++i;
        end = n - 1;
    }
    const bool leads = (row.flags & RasterRows::kLeadIn) != 0;
    if (!(reversed ? storeStretches<true>(i, end, leads, prev) : storeStretches<false>(i, end, leads, prev)))
        return false;
    if (leads) {
        const Item &last = pending[n - 1];
        int32_t j = 0;
        if (!(reversed ? indexOf<At::BeforeLead>(last.from, j) : indexOf<At::AfterLead>(last.from, j)))
            return false;
        putSigned(int64_t(j) - prev);
        putPower(last.power);
    }
    return true;
}

void RasterRowBuilder::storeAsGiven(RasterRows::Row &row)
{
    row.flags = uint8_t((row.flags & (RasterRows::kReversed | RasterRows::kDots)) | RasterRows::kAsGiven);
    for (const Item &it : pending) {
        *cursor++ = uint8_t((it.stretch ? 1u : 0u) | (it.sweepStart ? 2u : 0u));
        putFloat(it.from.x);
        putFloat(it.from.y);
        if (it.stretch) {
            putFloat(it.to.x);
            putFloat(it.to.y);
        }
        putPower(it.power);
    }
}

void RasterRowBuilder::flush()
{
    if (pending.empty() && gridPending.empty())
        return;
    RasterRows::Row row;
    row.frame = frame;
    row.byteOffset = out.bytes.size();
    row.firstPrimitive = out.primitiveCount;
    row.firstVertex = out.vertexCount;
    row.flags = uint8_t((frame.reversed ? RasterRows::kReversed : 0) | (frame.dots ? RasterRows::kDots : 0));
    fixed = RasterRowReplay::fixedPoint(out.placement, frame.y);
    const size_t room = (pending.size() + gridPending.size()) * kMaxBurnBytes;
    if (lineBytes.size() < room)
        lineBytes.resize(room);
    cursor = lineBytes.data();
    const uint8_t flags = row.flags;
    int32_t burns = 0;
    int32_t vertices = 0;
    bool stored = false;
    if (!gridPending.empty()) {
        lastY = gridPosition(gridPending.back(), true).y;
        if (takesGridIndices(frame) && storeGridIndices(row)) {
            stored = true;
            burns = int32_t(gridPending.size());
            for (const GridItem &g : gridPending)
                vertices += (g.kind & kGridStretch) ? 2 : 1;
            uniteBoxItems(0); // the corner before the lead-in
            uniteBoxGridLine();
            gridPending.clear();
        } else {
            // Not a line the grid form takes as handed: stored from the positions it stands for.
            cursor = lineBytes.data();
            row.flags = flags;
            replayGridItems();
        }
    }
    if (!stored) {
        if (!storeOnGrid(row)) {
            cursor = lineBytes.data();
            row.flags = flags;
            storeAsGiven(row);
        }
        uniteBoxItems(0);
    }
    out.bytes.insert(out.bytes.end(), lineBytes.data(), cursor);
    burns += int32_t(pending.size());
    for (const Item &it : pending)
        vertices += it.stretch ? 2 : 1;
    row.burns = burns;
    out.primitiveCount += row.burns;
    out.vertexCount += vertices;
    out.rows.push_back(row);
    pending.clear();
}

void RasterRowBuilder::finish()
{
    flush();
    out.rows.shrink_to_fit();
    out.bytes.shrink_to_fit();
    out.palette.shrink_to_fit();
    std::vector<Item>().swap(pending);
    std::vector<GridItem>().swap(gridPending);
    std::vector<uint8_t>().swap(lineBytes);
    std::vector<int32_t>().swap(lineIndices);
    cursor = nullptr;
}
