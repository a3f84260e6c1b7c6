/*
 * Reads and writes the header of a serialised record: version, OS, architecture and extension. A
 * new header starts with the SDK build version and the default OS and architecture. Loading takes
 * the version first and then the other three keys, asking askErrorHandler at each failure whether
 * to go on, while saving writes the same four keys in one chain.
 */
#include "param/SeriInfo.h"

#include "param/SeriObject.h"
#include "param/SeriSteps.h"

#include <utility>

SeriInfo::SeriInfo()
    : SeriInfo(std::string())
{
}

SeriInfo::SeriInfo(const std::string &extension)
    : ver(utils::Version::g_sdkBuildVersion)
    , os(kDefaultOs)
    , arch(kDefaultArch)
    , extension(extension)
{
}

SeriInfo::SeriInfo(const SeriInfo &other) = default;
SeriInfo::SeriInfo(SeriInfo &&other) noexcept = default;
SeriInfo &SeriInfo::operator=(const SeriInfo &other) = default;
SeriInfo &SeriInfo::operator=(SeriInfo &&other) noexcept = default;
SeriInfo::~SeriInfo() = default;

SdkError SeriInfo::load(const SeriObject &obj)
{
    std::string text;
    SdkError code = obj.get("ver", text);
    if (code != SdkError::Success) {
        // Without an ErrorHandle instance the answer is Abort, so a failed read ends the load
        // here; any other answer keeps the current ver.
        if (askErrorHandler(code) == utils::ErrorResponseType::Abort)
            return code;
    } else {
        ver.fromString(text);
        // Text that reads but gives no valid version counts as its own error, InvalidValue.
        if (!ver.isValid() && askErrorHandler(SdkError::InvalidValue) == utils::ErrorResponseType::Abort)
            return SdkError::InvalidValue;
    }

    // Only an explicit Ignore lets the rest of the header go on past a bad key.
    const auto readRest = [&obj](const char *key, auto &field) {
        const SdkError read = obj.get(key, field);
        if (read != SdkError::Success && askErrorHandler(read) != utils::ErrorResponseType::Ignore)
            return read;
        return SdkError::Success;
    };
    if ((code = readRest("os", os)) != SdkError::Success)
        return code;
    if ((code = readRest("arch", arch)) != SdkError::Success)
        return code;
    return readRest("extension", extension);
}

SdkError SeriInfo::save(SeriObject &obj) const
{
    return SeriSaveSteps(obj)
        .value("ver", ver.toString())
        .value("os", os)
        .value("arch", arch)
        .value("extension", extension)
        .result();
}
