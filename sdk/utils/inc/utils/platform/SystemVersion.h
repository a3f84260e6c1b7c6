#pragma once

// What the operating system tells about itself. Only Windows answers with a version record
// (the one its naming tables read); elsewhere the record is absent, and the name, the numbers
// and the processor architecture come from /etc/os-release and uname. A test may set a source
// of its own; set it only while nothing asks.

#include "utils_export.h"

#include <cstdint>
#include <optional>
#include <string>

namespace utils::platform {

// Values of the Windows version record the release names depend on.
struct WindowsVersionRecord
{
    std::uint32_t majorVersion = 0;
    std::uint32_t minorVersion = 0;
    std::uint32_t buildNumber = 0;
    std::uint32_t platformId = 0;
    std::uint16_t servicePackMajor = 0;
    std::uint16_t suiteMask = 0;
    std::uint8_t productType = 0;
    // GetSystemMetrics(SM_SERVERR2) was not 0.
    bool serverR2 = false;
};

struct SystemVersionAnswer
{
    // False when the version query itself cannot be reached.
    bool available = true;
    // Windows only.
    std::optional<WindowsVersionRecord> windows;
    // The system's readable name; empty on Windows, whose name comes from its tables.
    std::string name;
    std::uint32_t majorVersion = 0;
    std::uint32_t minorVersion = 0;
    std::uint32_t patchVersion = 0;
    // In the numbering of Windows' wProcessorArchitecture.
    std::uint16_t architecture = 0;
};

// The processor architecture numbers the system details name.
inline constexpr std::uint16_t kArchitectureX86 = 0;
inline constexpr std::uint16_t kArchitectureArm = 5;
inline constexpr std::uint16_t kArchitectureX64 = 9;
inline constexpr std::uint16_t kArchitectureArm64 = 12;
inline constexpr std::uint16_t kArchitectureUnknown = 0xFFFF;

using SystemVersionSource = SystemVersionAnswer (*)();

UTILS_EXPORT SystemVersionAnswer querySystemVersion();
// A null source puts the system's own answer back.
UTILS_EXPORT void setSystemVersionSource(SystemVersionSource source);

// Exposed for tests: a `uname -m` machine name in the architecture numbering.
UTILS_EXPORT std::uint16_t architectureOfMachine(const std::string &machine);

} // namespace utils::platform
