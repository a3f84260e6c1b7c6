#pragma once

// Between the galvo settings and the neutral correction record (parameter-library side).

#include "CalibRecord.h"

struct GalvoParam;

namespace calibrecord {

// full: also the offset, rotation, box, equal-step and correction-file rows.
void fill(const GalvoParam &galvo, bool full, Record &rec);
// What a loaded correction file gives the galvo settings.
void copyBack(const Record &rec, GalvoParam &galvo);

} // namespace calibrecord
