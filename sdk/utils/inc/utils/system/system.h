#pragma once

// What the running system is: its version and release, its processor architecture, and the
// language, country and script of the user's locale; and a guard that asks the system to stay
// awake while it lives. utils::load prepares the details and utils::unload releases them.

#include "utils_export.h"
#include "utils/Version.h"
#include "utils/functional/SdkError.h"

#include <cstdint>
#include <string>

namespace utils {

struct InitParam;
UTILS_EXPORT SdkError load(InitParam param);
UTILS_EXPORT void unload();

class UTILS_EXPORT SystemDetail
{
public:
    SystemDetail() = default;
    SystemDetail(const SystemDetail &) = default;
    SystemDetail &operator=(const SystemDetail &) = default;
    SystemDetail &operator=(SystemDetail &&) = default;

    // 0.0.0 until load; afterwards the Windows version, elsewhere the kernel release.
    static const Version &getSystemVersion();
    // Windows releases only: false on any other system.
    static bool isGreaterThanWindowsVista();
    static bool isGreaterThanWindows7();
    static bool isGreaterThanWindows8();
    static bool isGreaterThanWindows81();
    static bool isGreaterThanWindows10();
    // "<name>, <major>.<minor>.<build>, <architecture> based".
    static std::string getSystemVersionStr();
    // The user locale's codes; empty before load and after unload.
    static std::string getSystemLanguageStr();
    static std::string getSystemCountryStr();
    static std::string getSystemLocaleStr();
    // The first script the user locale writes in, "Hans" for simplified Chinese.
    static std::string getSystemVariantStr();

private:
    friend struct SystemDetailSwitch;
    friend SdkError utils::load(utils::InitParam param);
    friend void utils::unload();

    static SdkError load(InitParam param);
    static void unload();
};

// Keeps the system awake, from the calling thread, while the object lives; it is destroyed on
// the thread that made it.
class UTILS_EXPORT PreventSystemHibernateGuard
{
public:
    PreventSystemHibernateGuard();
    ~PreventSystemHibernateGuard();
    PreventSystemHibernateGuard(const PreventSystemHibernateGuard &) = delete;
    PreventSystemHibernateGuard &operator=(const PreventSystemHibernateGuard &other);

private:
    std::uint32_t m_previousState;
};

} // namespace utils
