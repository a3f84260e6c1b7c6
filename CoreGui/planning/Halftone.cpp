#include "planning/Halftone.h"

#include "core/geometry/Units.h"
#include "document/pathengine/BitonalImage.h"
#include "document/pathengine/DitherTables.h"
#include "planning/HT_Worker.h"

#include <cmath>

namespace {

constexpr int kBands = 3;

} // namespace

QImage halftoneImage(const DitherTables &tables, const QImage &input, float cellSize, float angleDegrees)
{
    Q_ASSERT_X(tables.ready, "halftoneImage", "the dot profile is filled by DitherTables::init");
    Q_UNUSED(tables);
    // A layer file can hold any float here. A screen that is not finite would make u and v
    // NaN or infinite, which draws no image.
    const float scale = 1.0f / cellSize;
    if (!std::isfinite(cellSize) || !std::isfinite(scale) || !std::isfinite(angleDegrees))
        return QImage();
    QImage output = BitonalImage::create(input.width(), input.height());
    if (output.isNull())
        return output;

    Matrix2x3 screen;
    screen.rotate(angleDegrees * geom::kDegreesToRadians);
    screen.scaleUniform(scale);

    uint8_t *bits = output.bits();
    const qsizetype stride = output.bytesPerLine();
    HT_Worker workers[kBands];
    for (int k = 0; k < kBands; ++k) {
        HT_Worker &w = workers[k];
        w.input = &input;
        w.output = &output;
        w.cellSize = cellSize;
        w.angle = angleDegrees;
        w.screen = screen;
        w.band = k;
        w.bands = kBands;
        w.outputBits = bits;
        w.outputStride = stride;
    }
    workers[0].start();
    workers[1].start();
    workers[2].run();
    workers[0].wait();
    workers[1].wait();
    // A thread that could not be created leaves its band to the caller rather than black.
    for (HT_Worker &w : workers) {
        if (!w.ran.load(std::memory_order_acquire))
            w.run();
    }
    return output;
}
