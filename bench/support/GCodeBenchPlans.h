#pragma once
// The two plans of the G-code writer benchmarks (10,000 closed paths of 100 lines, a 1000 x 1000
// greyscale raster) and their floor: a program cut into copied runs and numbers, written back
// by memcpy and std::to_chars (fixed, the places of its word) without trailing zeros. The
// floor keeps none of a writer's state, rules or plan walk, only the cost of turning the same
// numbers into the same text.

#include "document/CutSetting.h"
#include "document/shapes/PathShape.h"
#include "planning/CutBuilder.h"

#include <QByteArray>

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace gcodebench {

constexpr int kPaths = 10000;
constexpr int kSegmentsPerPath = 100;
constexpr int kRasterSide = 1000;
constexpr float kPitch = 0.1f;
// The places of the words of a GRBL program in millimetres: lengths, feeds, S values.
constexpr int kLengthPlaces = 3;
constexpr int kFeedPlaces = 2;
constexpr int kSPlaces = 1;
constexpr int kNoNumber = -1;

inline std::unique_ptr<CutBuilder> vectorPlan()
{
    auto plan = std::make_unique<CutBuilder>();
    auto *layer = new CutSetting;
    plan->jobSettings.append(layer);
    for (int p = 0; p < kPaths; ++p) {
        auto *path = new PathShape;
        const float cx = float(p % 100) * 4.0f, cy = float(p / 100) * 4.0f;
        for (int i = 0; i < kSegmentsPerPath; ++i) {
            const double a = 2.0 * 3.14159265 * i / kSegmentsPerPath;
            path->verts.append(PathVertex::at({cx + 1.5f * float(std::cos(a)),
                                               cy + 1.5f * float(std::sin(a))}));
            path->prims.append(PathPrimitive{PathPrimitive::Line, i, (i + 1) % kSegmentsPerPath});
        }
        path->cutSetting = layer;
        plan->output.append(path);
    }
    return plan;
}

inline std::unique_ptr<CutBuilder> rasterPlan()
{
    auto plan = std::make_unique<CutBuilder>();
    auto *layer = new CutSetting;
    layer->subLayers.first().type = CutType::Image;
    layer->ditherMode = DitherMode::Grayscale;
    plan->jobSettings.append(layer);
    auto *path = new PathShape;
    for (int r = 0; r < kRasterSide; ++r) {
        const int first = path->vertCount();
        const bool back = r % 2 == 1;
        for (int c = 0; c <= kRasterSide; ++c) {
            const int col = back ? kRasterSide - c : c;
            PathVertex v = PathVertex::at({float(col) * kPitch, float(r) * kPitch});
            v.c0x = float((r * 7 + c * 13) % 256) / 255.0f;
            path->verts.append(v);
        }
        for (int c = 0; c < kRasterSide; ++c)
            path->prims.append(PathPrimitive{PathPrimitive::Line, first + c, first + c + 1});
    }
    path->cutSetting = layer;
    plan->output.append(path);
    return plan;
}

// A run of text copied as it stands, then a number (or none).
struct Piece
{
    uint32_t textBegin = 0;
    uint32_t textLength = 0;
    int32_t places = kNoNumber;
    double value = 0.0;
};

struct FloorProgram
{
    std::string text; // the copied runs, end to end
    std::vector<Piece> pieces;
};

inline int placesAfter(char word)
{
    switch (word) {
    case 'X': case 'Y': case 'Z': case 'A': return kLengthPlaces;
    case 'F': return kFeedPlaces;
    case 'S': case ':': return kSPlaces;
    default: return kNoNumber;
    }
}

// Cuts a program into runs and numbers: on move and setting lines, the value after an axis,
// feed or power word (or a ':' of a clustered line); comments stay text.
inline FloorProgram cutIntoPieces(const QByteArray &job)
{
    FloorProgram program;
    const char *at = job.constData();
    const char *end = at + job.size();
    Piece piece;
    bool comment = false;
    bool lineStart = true;
    while (at < end) {
        const char c = *at;
        if (lineStart)
            comment = c == ';';
        lineStart = c == '\n';
        program.text.push_back(c);
        ++piece.textLength;
        ++at;
        const int places = comment ? kNoNumber : placesAfter(c);
        if (places == kNoNumber || at == end
            || !(*at == '-' || *at == '.' || (*at >= '0' && *at <= '9')))
            continue;
        const auto parsed = std::from_chars(at, end, piece.value);
        at = parsed.ptr;
        piece.places = places;
        program.pieces.push_back(piece);
        piece = Piece{};
        piece.textBegin = uint32_t(program.text.size());
    }
    program.pieces.push_back(piece);
    return program;
}

// The floor's loop: runs by memcpy, numbers by to_chars without their trailing zeros.
inline char *writeFloor(const FloorProgram &program, char *out, char *end)
{
    const char *text = program.text.data();
    for (const Piece &piece : program.pieces) {
        std::memcpy(out, text + piece.textBegin, piece.textLength);
        out += piece.textLength;
        if (piece.places == kNoNumber)
            continue;
        out = std::to_chars(out, end, piece.value, std::chars_format::fixed, piece.places).ptr;
        if (piece.places > 0) {
            while (out[-1] == '0')
                --out;
            if (out[-1] == '.')
                --out;
        }
    }
    return out;
}

} // namespace gcodebench
