#include "utils/platform/SystemVersion.h"

#include <sys/utsname.h>

#include <atomic>
#include <cstdio>
#include <fstream>

namespace utils::platform {

namespace {

constexpr const char *kOsReleaseFile = "/etc/os-release";
constexpr const char *kPrettyNameKey = "PRETTY_NAME=";

// The value of PRETTY_NAME, without its quotes; empty when the file or key is missing.
std::string prettyName()
{
    std::ifstream in(kOsReleaseFile);
    std::string line;
    const std::string key = kPrettyNameKey;
    while (std::getline(in, line)) {
        if (line.compare(0, key.size(), key) != 0)
            continue;
        std::string value = line.substr(key.size());
        if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front())
            value = value.substr(1, value.size() - 2);
        return value;
    }
    return {};
}

SystemVersionAnswer machineAnswer()
{
    SystemVersionAnswer answer;
    answer.name = prettyName();
    utsname names{};
    if (::uname(&names) != 0) {
        answer.available = false;
        return answer;
    }
    unsigned major = 0;
    unsigned minor = 0;
    unsigned patch = 0;
    // "6.1.0-18-amd64": the numbers up to the first character that does not fit.
    std::sscanf(names.release, "%u.%u.%u", &major, &minor, &patch);
    answer.majorVersion = major;
    answer.minorVersion = minor;
    answer.patchVersion = patch;
    answer.architecture = architectureOfMachine(names.machine);
    return answer;
}

std::atomic<SystemVersionSource> g_source{nullptr};

} // namespace

std::uint16_t architectureOfMachine(const std::string &machine)
{
    if (machine == "x86_64" || machine == "amd64")
        return kArchitectureX64;
    if (machine == "aarch64" || machine == "arm64")
        return kArchitectureArm64;
    if (machine == "i386" || machine == "i486" || machine == "i586" || machine == "i686")
        return kArchitectureX86;
    if (machine.compare(0, 3, "arm") == 0)
        return kArchitectureArm;
    return kArchitectureUnknown;
}

SystemVersionAnswer querySystemVersion()
{
    const SystemVersionSource source = g_source.load();
    return source != nullptr ? source() : machineAnswer();
}

void setSystemVersionSource(SystemVersionSource source)
{
    g_source.store(source);
}

} // namespace utils::platform
