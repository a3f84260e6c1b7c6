#pragma once
// What the raster golden tests share around one planned picture: the image layer and the
// placed bitmap it is planned from, and the digests of what the plan writes and plays back.

#include "core/geometry/Matrix2x3.h"
#include "document/CutSetting.h"
#include "document/shapes/BitmapShape.h"
#include "document/shapes/PathShape.h"
#include "planning/CutBuilder.h"
#include "planning/MotionSimulator.h"

#include <QByteArray>
#include <QCryptographicHash>
#include <QImage>

#include <cstdint>
#include <cstring>
#include <limits>
#include <memory>

namespace testsupport {

// The first `chars` hex digits of the bytes' SHA-256.
inline QByteArray shortDigest(const QByteArray &bytes, int chars)
{
    return QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex().left(chars);
}

// A double by its bits, in hex.
inline QByteArray floatBits(double v)
{
    uint64_t bits = 0;
    std::memcpy(&bits, &v, sizeof bits);
    return QByteArray::number(qulonglong(bits), 16);
}

// The program minus its first line, which names the build's version.
inline QByteArray withoutVersionLine(const QByteArray &job)
{
    const qsizetype end = job.indexOf('\n');
    if (job.startsWith("; ") && end >= 0)
        return job.mid(end + 1);
    return job;
}

// The main sub-layer made an image pass at a fixed speed and top power.
inline void setImageLayer(CutSetting &s, int32_t scanOpt, float angle, int32_t ditherMode, float dpi, float minPower)
{
    SubLayer &main = s.mainSubLayer();
    main.type = CutType::Image;
    main.scanOpt = scanOpt;
    main.angle = angle;
    main.overscan = false;
    main.speed = 150.0f;
    main.maxPower = 60.0f;
    main.minPower = minPower;
    s.ditherMode = ditherMode;
    s.dpi = dpi;
}

// The pixels as a bitmap of `pitch` mm pixels centred on `centre`.
inline std::unique_ptr<BitmapShape> placedBitmap(const QImage &pixels, bool alpha, float pitch, Point2 centre)
{
    auto bitmap = std::make_unique<BitmapShape>();
    bitmap->setImage(pixels, false, false, alpha, nullptr);
    bitmap->halfWidth = float(pixels.width()) * pitch / 2;
    bitmap->halfHeight = float(pixels.height()) * pitch / 2;
    bitmap->setTransform(Matrix2x3::fromTranslation(centre));
    return bitmap;
}

// Hands the plan's output paths to the simulator, in output order.
inline void loadPlanPaths(MotionSimulator &sim, const CutBuilder &plan)
{
    for (Shape *shape : plan.output)
        if (shape && shape->kind() == ShapeKind::Path)
            sim.items.push_back({static_cast<PathShape *>(shape), shape->cutSetting});
}

// Every move of a playback from the start to the end, as start, end and power floats.
inline QByteArray playbackMoves(MotionSimulator &sim)
{
    QByteArray moves;
    sim.restart(true);
    sim.playbackTime = std::numeric_limits<double>::infinity();
    while (sim.tail != sim.head) {
        Point2 s, e;
        float power = 0, fraction = 0;
        if (!sim.step(s, e, power, fraction))
            break;
        const float words[] = {s.x, s.y, e.x, e.y, power};
        moves.append(reinterpret_cast<const char *>(words), sizeof words);
    }
    return moves;
}

} // namespace testsupport
