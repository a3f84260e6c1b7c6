#pragma once

// The header of a parameter document: which SDK build, system and word size wrote it and the
// kind of file it is. Records carry a pointer to it along; none of them reads it.

#include "param_export.h"

#include "utils/Version.h"
#include "utils/functional/SdkError.h"

#include <cstdint>
#include <string>

class SeriObject;

struct PARAM_EXPORT SeriInfo
{
    // Kept for files written on and read by the other builds, which match on it; no reader
    // here acts on it.
    static constexpr const char *kDefaultOs = "Windows";
    static constexpr std::uint8_t kDefaultArch = 64;

    SeriInfo();
    explicit SeriInfo(const std::string &extension);
    SeriInfo(const SeriInfo &other);
    SeriInfo(SeriInfo &&other) noexcept;
    SeriInfo &operator=(const SeriInfo &other);
    SeriInfo &operator=(SeriInfo &&other) noexcept;
    ~SeriInfo();

    // A version text that does not parse to one above 0.0.0 is refused with InvalidValue; a
    // version newer or older than this build's is taken.
    SdkError load(const SeriObject &obj);
    SdkError save(SeriObject &obj) const;

    utils::Version ver;
    std::string os;
    std::uint8_t arch;
    std::string extension;
};
