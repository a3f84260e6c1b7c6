#pragma once
// Image mode 7: an amplitude-modulated screen of round dots with a free cell size and angle,
// computed in three bands at once (two worker threads and the caller). Any thread may call
// it; the input and the dot profile are only read.

#include <QImage>

struct DitherTables;

// The bitonal image (BitonalImage.h) of the input's size. cellSize is in pixels per cell,
// angleDegrees turns the screen. tables must have been initialised, which fills dotLevel. A
// null or empty input, a cell size that is 0, not finite or too small for its reciprocal to
// be finite, or an angle that is not finite give a null image.
QImage halftoneImage(const DitherTables &tables, const QImage &input, float cellSize, float angleDegrees);
