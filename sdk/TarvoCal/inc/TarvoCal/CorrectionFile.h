#pragma once

// The field-correction file in its two forms: the binary form, which starts with "TVOCLDT" and
// keeps its parts at fixed offsets, and the text form of sections and keys, read when the
// signature is missing. Only the binary form is written. Paths are narrow strings, file-system
// names as they stand (UTF-8 on Linux).

#include "TarvoCal/CalData.h"
#include "TarvoCal_export.h"

#include <cstdint>
#include <string>

namespace tarvocal {

// What the binary reader accepts and the writer produces: the grid count table must end before
// the grid data at 64000, and no grid is finer than the largest one the text form knows.
constexpr int kMaxGrids = 999;
constexpr int kMinGridSide = 2;
constexpr int kMaxGridSide = 65;

// Fills rec from the file, either form; the grid list is cleared first. False when the file
// cannot be opened, its version byte is "3", a damaged grid count or side would size the grids
// beyond the limits above (no grids are kept then), or the text form fails. Header fields a
// truncated binary file does not reach keep their values.
TARVOCAL_EXPORT bool readCorrectionFile(const std::string &path, tagLenPar &rec);

// Writes rec in the binary form to "<path>.new" and renames it over path once every write and
// the close succeeded; any failure answers false, removes the new file and leaves path as it
// was. A record beyond the limits above is refused the same way.
TARVOCAL_EXPORT bool writeCorrectionFile(const std::string &path, const tagLenPar &rec);

// The sizes and the entry count from a binary header, without checking the signature; what
// cannot be read leaves its output as it was.
TARVOCAL_EXPORT void readBaseParameters(const std::string &path, double &galvoSize, double &valSize,
                                        std::int32_t &lineCount);

// The text form's keys into rec. False when one of the nine points of "Cal3" is missing or not
// four numbers, or a present value is not a number or out of range; the fields read before the
// failing key keep their new values.
TARVOCAL_EXPORT bool readCorrectionText(const std::string &path, tagLenPar &rec);

} // namespace tarvocal
