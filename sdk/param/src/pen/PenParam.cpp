/*
 * Loads and saves one pen: its plain values, its name as text, and nested records for pulse point,
 * step mark, wobble and focus. Both directions use matching keys, but the extension differs:
 * saving writes it as an ordinary record, while loading needs a custom step that depends on the
 * parameter already held. The caller therefore has to put the right kind of extension in place
 * before calling load.
 */
#include "param/pen/PenParam.h"

#include "param/ExtParam.h"
#include "param/SeriSteps.h"

namespace {
// Shared by the presence test, the read and the write, so that the three cannot drift apart.
constexpr const char *kExtParamKey = "extParam";
}

PenParam::PenParam() = default;
PenParam::PenParam(const PenParam &other) = default;
PenParam::PenParam(PenParam &&other) noexcept = default;
// The proxy's assignment keeps its parameter on a self-assignment.
PenParam &PenParam::operator=(const PenParam &other) = default;
PenParam::~PenParam() = default;

// With no extension held, a stored extension value is left unread and its step still succeeds,
// while an absent key gives NotFound.
SdkError PenParam::load(const SeriObject &obj)
{
    return SeriLoadSteps(obj)
        .value("penId", penId)
        .text("penName", penName)
        .value("bEnable", bEnable)
        .value("markCount", markCount)
        .value("runSpeed", runSpeed)
        .value("laserPower", laserPower)
        .value("effectWaitTime", effectWaitTime)
        .value("current", current)
        .value("laserFreq", laserFreq)
        .value("pulseWidth", pulseWidth)
        .value("mopaPulse", mopaPulse)
        .value("openDelay", openDelay)
        .value("shutDelay", shutDelay)
        .value("endDelay", endDelay)
        .value("cornerDelay", cornerDelay)
        .value("bChangeCornerDelay", bChangeCornerDelay)
        .value("pointTime", pointTime)
        .value("openBehind", openBehind)
        .value("jumpSpeed", jumpSpeed)
        .value("jumpMinDelay", jumpMinDelay)
        .value("jumpMaxDelay", jumpMaxDelay)
        .value("jumpMaxDist", jumpMaxDist)
        .record("pulsePoint", pulsePoint)
        .record("stepMark", stepMark)
        .record("wobble", wobble)
        .record("optFocus", optFocus)
        .run([this, &obj] {
            // The kind of extension is not stored: only a held parameter can read the value.
            if (extParam.pParam == nullptr)
                return obj.exist(kExtParamKey) ? SdkError::Success : SdkError::NotFound;
            // Receives the nested object stored under the key, so that the extension reads its own
            // fields from it and not from the pen's.
            SeriObject view(utils::JsonLoad::instance);
            SdkError code = obj.getSeriObject(kExtParamKey, view);
            // A failed lookup skips the extension's load and is returned unchanged as this step's
            // result.
            if (code == SdkError::Success)
                code = extParam.load(view);
            return code;
        })
        .result();
}

// The extension goes through a plain record step here, since writing does not require choosing a
// kind.
SdkError PenParam::save(SeriObject &obj) const
{
    return SeriSaveSteps(obj)
        .value("penId", penId)
        .text("penName", penName)
        .value("bEnable", bEnable)
        .value("markCount", markCount)
        .value("runSpeed", runSpeed)
        .value("laserPower", laserPower)
        .value("effectWaitTime", effectWaitTime)
        .value("current", current)
        .value("laserFreq", laserFreq)
        .value("pulseWidth", pulseWidth)
        .value("mopaPulse", mopaPulse)
        .value("openDelay", openDelay)
        .value("shutDelay", shutDelay)
        .value("endDelay", endDelay)
        .value("cornerDelay", cornerDelay)
        .value("bChangeCornerDelay", bChangeCornerDelay)
        .value("pointTime", pointTime)
        .value("openBehind", openBehind)
        .value("jumpSpeed", jumpSpeed)
        .value("jumpMinDelay", jumpMinDelay)
        .value("jumpMaxDelay", jumpMaxDelay)
        .value("jumpMaxDist", jumpMaxDist)
        .record("pulsePoint", pulsePoint)
        .record("stepMark", stepMark)
        .record("wobble", wobble)
        .record("optFocus", optFocus)
        .record(kExtParamKey, extParam)
        .result();
}
