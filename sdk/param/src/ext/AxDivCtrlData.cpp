/*
 * Loads, saves and clones an axis record that holds nine single values and one list of float
 * steps. The single values go through the step chain directly, while the list goes through two
 * local helpers that the chain calls with run. The helpers turn the vector into a JSON array under
 * "vDivStep" and back, keeping the order of the elements.
 */
#include "param/ext/AxDivCtrlData.h"

#include "param/SeriSteps.h"

#include <cstddef>
#include <utility>

namespace {

// The steps are replaced only when every element reads; an empty array gives none.
SdkError readDivSteps(const SeriObject &obj, std::vector<float> &steps)
{
    SeriArray array(utils::JsonLoad::instance);
    SdkError code = obj.getSeriArray("vDivStep", array);
    if (code != SdkError::Success)
        return code;
    // Sized up front so that each element is read into its own slot. The caller's vector is not
    // touched until the loop has ended.
    std::vector<float> read(static_cast<std::size_t>(array.size()));
    for (std::size_t i = 0; i < read.size(); ++i) {
        code = array.get(i, read[i]);
        // If the third of three elements fails, the two already read are dropped with the local
        // vector and the caller keeps its old steps.
        if (code != SdkError::Success)
            return code;
    }
    steps = std::move(read);
    return SdkError::Success;
}

// The array is attached to obj only after every step has been added, so a failed add leaves the
// key unwritten. An empty vector is written as an empty array, which readDivSteps reads back as no
// steps.
SdkError writeDivSteps(SeriObject &obj, const std::vector<float> &steps)
{
    SeriArray array(utils::JsonSave::instance);
    array.reserve(steps.size());
    for (const float step : steps) {
        const SdkError code = array.add(step);
        if (code != SdkError::Success)
            return code;
    }
    return obj.setSeriArray("vDivStep", std::move(array));
}

} // namespace

AxDivCtrlData::AxDivCtrlData() = default;
AxDivCtrlData::AxDivCtrlData(const AxDivCtrlData &other) = default;
AxDivCtrlData::AxDivCtrlData(AxDivCtrlData &&other) noexcept = default;
AxDivCtrlData &AxDivCtrlData::operator=(const AxDivCtrlData &other) = default;
AxDivCtrlData &AxDivCtrlData::operator=(AxDivCtrlData &&other) noexcept = default;
AxDivCtrlData::~AxDivCtrlData() = default;

AxDivCtrlData *AxDivCtrlData::clone() const
{
    // The caller owns the new object; its vDivStep is a separate vector with the same elements.
    return new AxDivCtrlData(*this);
}

// The lambda refers to this object and to obj, both of which outlive the chain because it ends
// within this one statement.
SdkError AxDivCtrlData::load(const SeriObject &obj)
{
    return SeriLoadSteps(obj)
        .value("axisId", axisId)
        .value("mainDir", mainDir)
        .value("stepLen", stepLen)
        .value("diameter", diameter)
        .value("bDivMark", bDivMark)
        .run([this, &obj] { return readDivSteps(obj, vDivStep); })
        .value("bToZero", bToZero)
        .value("bRedMarkToZero", bRedMarkToZero)
        .value("dislocCompensate", dislocCompensate)
        .value("blockGapCompensate", blockGapCompensate)
        .result();
}

SdkError AxDivCtrlData::save(SeriObject &obj) const
{
    return SeriSaveSteps(obj)
        .value("axisId", axisId)
        .value("mainDir", mainDir)
        .value("stepLen", stepLen)
        .value("diameter", diameter)
        .value("bDivMark", bDivMark)
        .run([this, &obj] { return writeDivSteps(obj, vDivStep); })
        .value("bToZero", bToZero)
        .value("bRedMarkToZero", bRedMarkToZero)
        .value("dislocCompensate", dislocCompensate)
        .value("blockGapCompensate", blockGapCompensate)
        .result();
}
