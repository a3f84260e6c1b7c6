#include "planning/RasterRowBuilder.h"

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

} // namespace

RasterRowBuilder::RasterRowBuilder(RasterRows &target, const RasterRowPlacement &placement) : out(target)
{
    out = RasterRows();
    out.placement = placement;
}

bool RasterRowBuilder::indexOf(Point2 p, At at, int32_t &index) const
{
    // The scan position back from the document one; round-off leaves it within an index.
    const double s = (p.x - originX) * alongX + (p.y - originY) * alongY;
    double x = s;
    switch (at) {
    case At::Dot:
        break;
    case At::AfterInset:
        x = s - frame.base - frame.inset;
        break;
    case At::BeforeInset:
        x = s - frame.base + frame.inset;
        break;
    case At::BeforeLead:
        x = s - frame.base + frame.lead;
        break;
    case At::AfterLead:
        x = s - frame.base - frame.lead;
        break;
    }
    const double estimate = std::floor((x - frame.left) / frame.pitch + 0.5);
    if (!(std::fabs(estimate) < double(std::numeric_limits<int32_t>::max() - 1)))
        return false;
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

void RasterRowBuilder::putUnsigned(uint64_t v)
{
    while (v >= 0x80u) {
        out.bytes.push_back(uint8_t(v | 0x80u));
        v >>= 7;
    }
    out.bytes.push_back(uint8_t(v));
}

void RasterRowBuilder::putFloat(float v)
{
    uint8_t b[sizeof v];
    std::memcpy(b, &v, sizeof v);
    out.bytes.insert(out.bytes.end(), b, b + sizeof v);
}

void RasterRowBuilder::putPower(float power)
{
    const uint32_t bits = std::bit_cast<uint32_t>(power);
    if (!lastPowerKnown || bits != lastPowerBits) {
        uint8_t code = RasterRows::kRawPower;
        const auto found = paletteIndex.find(bits);
        if (found != paletteIndex.end()) {
            code = found->second;
        } else if (out.palette.size() < RasterRows::kRawPower) {
            code = uint8_t(out.palette.size());
            out.palette.push_back(power);
            paletteIndex.emplace(bits, code);
        }
        lastPowerBits = bits;
        lastPowerCode = code;
        lastPowerKnown = true;
    }
    out.bytes.push_back(lastPowerCode);
    if (lastPowerCode == RasterRows::kRawPower)
        putFloat(power);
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
            if (it.stretch || it.sweepStart != (i == 0) || !indexOf(it.from, At::Dot, j))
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
        if (!indexOf(in.from, reversed ? At::AfterLead : At::BeforeLead, j))
            return false;
        row.flags |= RasterRows::kLeadIn | RasterRows::kLeadOut;
        putSigned(j);
        putPower(in.power);
        prev = j;
        ++i;
        end = n - 1;
    }
    const bool leads = (row.flags & RasterRows::kLeadIn) != 0;
    const At fromAt = reversed ? At::BeforeInset : At::AfterInset;
    const At toAt = reversed ? At::AfterInset : At::BeforeInset;
    for (size_t k = i; k < end; ++k) {
        const Item &it = pending[k];
        if (!it.stretch || it.sweepStart != (!leads && k == i))
            return false;
        int32_t a = 0;
        int32_t b = 0;
        if (!indexOf(it.from, fromAt, a) || !indexOf(it.to, toAt, b))
            return false;
        putSigned(int64_t(a) - prev);
        putSigned(int64_t(b) - a);
        putPower(it.power);
        prev = b;
    }
    if (leads) {
        const Item &last = pending[n - 1];
        int32_t j = 0;
        if (!indexOf(last.from, reversed ? At::BeforeLead : At::AfterLead, j))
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
        out.bytes.push_back(uint8_t((it.stretch ? 1u : 0u) | (it.sweepStart ? 2u : 0u)));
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
    if (pending.empty())
        return;
    RasterRows::Row row;
    row.frame = frame;
    row.byteOffset = out.bytes.size();
    row.firstPrimitive = out.primitiveCount;
    row.firstVertex = out.vertexCount;
    row.burns = int32_t(pending.size());
    row.flags = uint8_t((frame.reversed ? RasterRows::kReversed : 0) | (frame.dots ? RasterRows::kDots : 0));
    fixed = RasterRowReplay::fixedPoint(out.placement, frame.y);
    const uint8_t flags = row.flags;
    if (!storeOnGrid(row)) {
        out.bytes.resize(size_t(row.byteOffset));
        row.flags = flags;
        storeAsGiven(row);
    }
    int32_t vertices = 0;
    for (const Item &it : pending)
        vertices += it.stretch ? 2 : 1;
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
}
