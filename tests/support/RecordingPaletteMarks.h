#pragma once
// Stands in for the layer palette's check marks while it is alive: keeps every (index, checked)
// call in order. Installs itself on construction and removes itself when destroyed.

#include "document/CurrentCutIndex.h"

#include <utility>
#include <vector>

namespace testsupport {

using PaletteMark = std::pair<int32_t, bool>;

class RecordingPaletteMarks : public PaletteCheckMarks
{
public:
    RecordingPaletteMarks() { setPaletteCheckMarks(this); }
    ~RecordingPaletteMarks() override { setPaletteCheckMarks(nullptr); }

    RecordingPaletteMarks(const RecordingPaletteMarks &) = delete;
    RecordingPaletteMarks &operator=(const RecordingPaletteMarks &) = delete;

    void setIndexChecked(int32_t index, bool checked) override { marks.emplace_back(index, checked); }

    // The calls since the last take.
    std::vector<PaletteMark> take() { return std::exchange(marks, {}); }

private:
    std::vector<PaletteMark> marks;
};

} // namespace testsupport
