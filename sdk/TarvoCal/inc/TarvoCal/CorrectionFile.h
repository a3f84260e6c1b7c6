#pragma once

// The field-correction file in its two forms: the binary form, which starts with "TVOCLDT" and
// keeps its parts at fixed offsets, and the text form of sections and keys, read when the
// signature is missing. Only the binary form is written. Paths are narrow strings, file-system
// names as they stand (UTF-8 on Linux).

#include "TarvoCal/CalData.h"
#include "TarvoCal_export.h"

#include <string>

namespace tarvocal {

// The text form's keys into rec. False when one of the nine points of "Cal3" is missing or not
// four numbers, or a present value is not a number or out of range; the fields read before the
// failing key keep their new values.
TARVOCAL_EXPORT bool readCorrectionText(const std::string &path, tagLenPar &rec);

} // namespace tarvocal
