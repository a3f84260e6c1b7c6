/*
 * Loads and saves the parameters for marking on the fly as one JSON record. Most values go
 * straight through the step chain, the start mark point is a nested record, and the two pairs of
 * encoder flags go through local helpers. Those helpers accept booleans or numbers when reading
 * but write only 0 or 1. Load and save name the same keys, so a saved record reads back into the
 * same fields.
 */
#include "param/fly/FlyParam.h"

#include "param/SeriArray.h"
#include "param/SeriSteps.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>

namespace {

// An encoder flag element: a boolean, or a number that is true unless 0.
SdkError readFlag(const SeriArray &array, std::size_t i, bool &flag)
{
    bool asBool = false;
    // The types are tried in turn, and the first read that succeeds decides the flag. A failed try
    // is not reported, since a later type may still fit.
    if (array.get(i, asBool) == SdkError::Success) {
        flag = asBool;
        return SdkError::Success;
    }
    std::int64_t asInteger = 0;
    if (array.get(i, asInteger) == SdkError::Success) {
        flag = asInteger != 0;
        return SdkError::Success;
    }
    // Covers whole numbers above the signed 64-bit maximum, such as 9223372036854775808.
    std::uint64_t asUnsigned = 0;
    if (array.get(i, asUnsigned) == SdkError::Success) {
        flag = asUnsigned != 0;
        return SdkError::Success;
    }
    double asNumber = 0.0;
    // The last try, so its code is the one the caller sees when no type fits; flag then keeps its
    // old value.
    const SdkError code = array.get(i, asNumber);
    if (code == SdkError::Success)
        flag = asNumber != 0.0;
    return code;
}

SdkError loadFlags(const SeriObject &obj, const char *key, bool (&flags)[2])
{
    SeriArray array(utils::JsonLoad::instance);
    SdkError code = obj.getSeriArray(key, array);
    if (code != SdkError::Success)
        return code;
    // Reads at most two elements. [0, 5, 1] gives false and true and ignores the third, [1] sets
    // only the first flag, and an empty array succeeds with both flags unchanged.
    const std::size_t count = static_cast<std::size_t>(std::min<std::uint64_t>(2, array.size()));
    for (std::size_t i = 0; i < count; ++i) {
        // Writes into the caller's array at once, so when the second element fails the first flag
        // has already been replaced.
        code = readFlag(array, i, flags[i]);
        if (code != SdkError::Success)
            return code;
    }
    return SdkError::Success;
}

SdkError saveFlags(SeriObject &obj, const char *key, const bool (&flags)[2])
{
    SeriArray array(utils::JsonSave::instance);
    for (const bool flag : flags) {
        // Stored as a number, not as a JSON boolean: {true, false} becomes [1, 0], which readFlag
        // turns back into the same flags.
        const SdkError code = array.add(static_cast<std::int32_t>(flag ? 1 : 0));
        if (code != SdkError::Success)
            return code;
    }
    // Reached only when both flags were added, so a failed add does not write the key.
    return obj.setSeriArray(key, std::move(array));
}

} // namespace

// The flag pairs use run because their elements may be of several types, which loadFlags sorts
// out; encodePusleLen goes through the chain's own array step. The lambdas hold references to this
// object and obj, which stay valid until the chain ends in this statement.
SdkError FlyParam::load(const SeriObject &obj)
{
    return SeriLoadSteps(obj)
        .value("bufferCount", bufferCount)
        .value("sortMode", sortMode)
        .value("startPosMode", startPosMode)
        .record("startMarkPoint", startMarkPoint)
        .value("triggerType", triggerType)
        .value("continuousSignal", continuousSignal)
        .value("continuousDelayDistance", continuousDelayDistance)
        .value("triggerDelayMode", triggerDelayMode)
        .value("triggerDelayDistance", triggerDelayDistance)
        .value("triggerDelayTime", triggerDelayTime)
        .value("triggerIntervalMode", triggerIntervalMode)
        .value("triggerIntervalDistance", triggerIntervalDistance)
        .value("triggerIntervalTime", triggerIntervalTime)
        .value("flyRtoL", flyRtoL)
        .value("flowLineType", flowLineType)
        .run([this, &obj] { return loadFlags(obj, "encodeRevert", encodeRevert); })
        .run([this, &obj] { return loadFlags(obj, "encodeNoDirection", encodeNoDirection); })
        .array("encodePusleLen", encodePusleLen)
        .value("flyEncoderID", flyEncoderID)
        .value("flowFixSpeed", flowFixSpeed)
        .value("pipeMode", pipeMode)
        .value("pipeDistance", pipeDistance)
        .value("pipeTime", pipeTime)
        .value("pipeMarkCount", pipeMarkCount)
        .value("pipeMaxDistance", pipeMaxDistance)
        .result();
}

// Must use the same kind of step as load for each key: a field written with record, array or run
// has a different JSON shape from one written with value.
SdkError FlyParam::save(SeriObject &obj) const
{
    return SeriSaveSteps(obj)
        .value("bufferCount", bufferCount)
        .value("sortMode", sortMode)
        .value("startPosMode", startPosMode)
        .record("startMarkPoint", startMarkPoint)
        .value("triggerType", triggerType)
        .value("continuousSignal", continuousSignal)
        .value("continuousDelayDistance", continuousDelayDistance)
        .value("triggerDelayMode", triggerDelayMode)
        .value("triggerDelayDistance", triggerDelayDistance)
        .value("triggerDelayTime", triggerDelayTime)
        .value("triggerIntervalMode", triggerIntervalMode)
        .value("triggerIntervalDistance", triggerIntervalDistance)
        .value("triggerIntervalTime", triggerIntervalTime)
        .value("flyRtoL", flyRtoL)
        .value("flowLineType", flowLineType)
        .run([this, &obj] { return saveFlags(obj, "encodeRevert", encodeRevert); })
        .run([this, &obj] { return saveFlags(obj, "encodeNoDirection", encodeNoDirection); })
        .array("encodePusleLen", encodePusleLen)
        .value("flyEncoderID", flyEncoderID)
        .value("flowFixSpeed", flowFixSpeed)
        .value("pipeMode", pipeMode)
        .value("pipeDistance", pipeDistance)
        .value("pipeTime", pipeTime)
        .value("pipeMarkCount", pipeMarkCount)
        .value("pipeMaxDistance", pipeMaxDistance)
        .result();
}
