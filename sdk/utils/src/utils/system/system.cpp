/*
 * Reports the operating system's version and name, the processor architecture and the user's
 * locale, and offers a guard that keeps the system awake for a scope. SystemDetail::load fills one
 * process-wide record with version numbers and a locale; the version comparisons and the language
 * getters read that record, so load has to come first. The version text instead queries the
 * platform again and takes from the record only whether load succeeded. Release names come from
 * fixed tests and a build table, with the bare numbers as fallback. The guard does not touch the
 * record.
 */
#include "utils/system/system.h"

#include "utils/InitParam.h"
#include "utils/log/UtilsLog.h"
#include "utils/platform/PowerRequest.h"
#include "utils/platform/SystemVersion.h"

#include <boost/locale/generator.hpp>
#include <boost/locale/info.hpp>

#include <cstdio>
#include <locale>

namespace utils {

namespace {

constexpr const char *kUnrecognizedSystem = "Unrecognized System";
constexpr std::uint32_t kPlatformWin32Windows = 1;
constexpr std::uint32_t kPlatformWin32Nt = 2;
constexpr std::uint8_t kWorkstation = 1;
constexpr std::uint16_t kSuiteHomeServer = 0x8000;
constexpr std::uint32_t kStayAwake = platform::kExecutionContinuous | platform::kExecutionAwayModeRequired
                                     | platform::kExecutionSystemRequired;

// The initial values are what the getters see before load: 0.0.0, not Windows, and the classic
// locale.
struct DetailState
{
    // The version query was reached by load.
    bool held = false;
    // The numbers are those of a Windows version record.
    bool fromWindows = false;
    Version version{0, 0, 0};
    std::locale locale = std::locale::classic();
};

DetailState &state()
{
    // Constructed on first use, so code running during another source file's static initialization
    // already finds a complete record.
    static DetailState detail;
    return detail;
}

// False whenever the loaded numbers are not a Windows version, since another system's 22.4.0 would
// otherwise pass as newer than any Windows threshold. The comparison is strict: the threshold
// itself is not above.
bool versionAbove(const Version &threshold)
{
    return state().fromWindows && state().version > threshold;
}

// A null sp2 or sp3 means there is no name for that pack, and other is used. Pack 0 and packs
// above 3 also give other, so Windows Server 2003 with pack 3 is reported by its plain name.
const char *servicePackName(std::uint16_t sp, const char *sp1, const char *sp2, const char *sp3, const char *other)
{
    switch (sp) {
    case 1:
        return sp1;
    case 2:
        return sp2 != nullptr ? sp2 : other;
    case 3:
        return sp3 != nullptr ? sp3 : other;
    default:
        return other;
    }
}

// A null name means the table has none for that kind of system; releaseName passes the null on and
// the version text falls back to numbers.
struct Windows10Build
{
    std::uint32_t build;
    const char *workstation;
    const char *server;
};

constexpr Windows10Build kWindows10Builds[] = {
    {10240, "Windows 10 version 1507", nullptr},
    {10586, "Windows 10 version 1511", nullptr},
    {14393, "Windows 10 version 1607", "Windows Server 2016"},
    {15063, "Windows 10 version 1703", nullptr},
    {16299, "Windows 10 version 1709", "Windows Server, version 1709"},
    {17134, "Windows 10 version 1803", "Windows Server, version 1803"},
    {17763, "Windows 10 version 1809", "Windows Server, version 1809"},
    {18362, "Windows 10 version 1903", "Windows Server, version 1903"},
    {18363, "Windows 10 version 1909", "Windows Server, version 1909"},
    {19041, "Windows 10 version 2004", "Windows Server, version 2004"},
    {19042, "Windows 10 version 20H2", "Windows Server, version 20H2"},
    {19043, "Windows 10 version 21H1", nullptr},
    {19044, "Windows 10 version 21H2", nullptr},
    {20348, nullptr, "Windows Server 2022"},
    // The system's own table names a server of this build as 2016.
    {22000, "Windows 11 version 21H2", "Windows Server 2016"},
};

// The release's name, or nullptr when the tables give none.
const char *releaseName(const platform::WindowsVersionRecord &r, std::uint16_t architecture)
{
    // Every product type other than 1 is treated as a server below.
    const bool workstation = r.productType == kWorkstation;
    const std::uint32_t major = r.majorVersion;
    const std::uint32_t minor = r.minorVersion;
    // Version 4.0 belongs to two product lines, so the platform id has to tell them apart; any
    // other id gives no name.
    if (major == 4 && minor == 0) {
        if (r.platformId == kPlatformWin32Nt)
            return "Windows NT 4.0";
        return r.platformId == kPlatformWin32Windows ? "Windows 95" : nullptr;
    }
    if (major == 4 && minor == 10)
        return "Windows 98";
    if (major == 4 && minor == 90)
        return "Windows Me";
    if (major == 5 && minor == 0)
        return "Windows 2000";
    if (major == 5 && minor == 1)
        return servicePackName(r.servicePackMajor, "Windows XP with SP1", "Windows XP with SP2", "Windows XP with SP3",
                               "Windows XP");
    if (major == 5 && minor == 2) {
        // The order of these tests decides the name. Home Server and R2 are tested before the
        // service pack, so an R2 server with pack 2 is "Windows Server 2003 R2", with no mention
        // of the pack.
        if (workstation && architecture == platform::kArchitectureX64)
            return "Windows XP Professional x64 Edition";
        if (r.suiteMask == kSuiteHomeServer)
            return "Windows Home Server";
        if (r.serverR2)
            return "Windows Server 2003 R2";
        return servicePackName(r.servicePackMajor, "Windows Server 2003 with SP1", "Windows Server 2003 with SP2",
                               nullptr, "Windows Server 2003");
    }
    if (major == 6 && minor == 0) {
        if (workstation)
            return servicePackName(r.servicePackMajor, "Windows Vista with SP1", "Windows Vista with SP2", nullptr,
                                   "Windows Vista");
        return r.servicePackMajor == 2 ? "Windows Server 2008 with SP2" : "Windows Server 2008";
    }
    if (major == 6 && minor == 1) {
        if (workstation)
            return r.servicePackMajor == 1 ? "Windows 7 with SP1" : "Windows 7";
        return r.servicePackMajor == 1 ? "Windows Server 2008 R2 with SP1" : "Windows Server 2008 R2";
    }
    if (major == 6 && minor == 2)
        return workstation ? "Windows 8" : "Windows Server 2012";
    if (major == 6 && minor == 3)
        return workstation ? "Windows 8.1" : "Windows Server 2012 R2";
    if (major == 10 && minor == 0) {
        // Builds must match exactly and are not rounded to a neighbour: 19045 has no row, so the
        // result is nullptr. A matching row ends the search even when its name is null, as for
        // 10240 on a server.
        for (const Windows10Build &row : kWindows10Builds) {
            if (row.build == r.buildNumber)
                return workstation ? row.workstation : row.server;
        }
    }
    return nullptr;
}

std::string architectureName(std::uint16_t value)
{
    static const char *const names[] = {"x86",   "MIPS",   "Alpha", "PPC(Windows CE)", "SHX(Windows CE)",
                                        "ARM",   "IA x64", "Alpha x64", "MSIL",        "x64",
                                        "IA",    "Neutral", "ARM x64"};
    // The value is an index into names, so the order of the entries matters: 0 is x86, 9 is x64
    // and 12, the last, is ARM x64. From 13 on the number itself is printed.
    if (value < sizeof names / sizeof names[0])
        return names[value];
    char text[64];
    // The value is shown as a signed 16-bit number, so 65535 appears as -1.
    std::snprintf(text, sizeof text, "Unknown Architecture: %hd", static_cast<short>(value));
    return text;
}

// The locale's information, or nullptr when it has none (before load, after unload).
const boost::locale::info *localeInfo()
{
    const std::locale &locale = state().locale;
    // use_facet throws std::bad_cast when the facet is absent, hence the test first. The facet
    // belongs to the locale, so the pointer must not be kept across load or unload.
    return std::has_facet<boost::locale::info>(locale) ? &std::use_facet<boost::locale::info>(locale) : nullptr;
}

// Rows are tried from the top and the first match wins, so a language's rows with a country must
// stand before its row without one. zh with TW stops at Hant; zh with CN passes the three country
// rows and gets Hans.
struct ScriptRow
{
    const char *language;
    // Empty: any country.
    const char *country;
    const char *script;
};

// The first script of a locale. Simplified Chinese is written in Han, which the caller's
// interface calls Hans.
constexpr ScriptRow kScripts[] = {
    {"zh", "TW", "Hant"}, {"zh", "HK", "Hant"}, {"zh", "MO", "Hant"}, {"zh", "", "Hans"},  {"ja", "", "Jpan"},
    {"ko", "", "Kore"},   {"ru", "", "Cyrl"},   {"uk", "", "Cyrl"},   {"be", "", "Cyrl"},  {"bg", "", "Cyrl"},
    {"mk", "", "Cyrl"},   {"sr", "", "Cyrl"},   {"kk", "", "Cyrl"},   {"ar", "", "Arab"},  {"fa", "", "Arab"},
    {"ur", "", "Arab"},   {"he", "", "Hebr"},   {"el", "", "Grek"},   {"th", "", "Thai"},  {"hi", "", "Deva"},
    {"mr", "", "Deva"},   {"ne", "", "Deva"},   {"bn", "", "Beng"},   {"ta", "", "Taml"},  {"te", "", "Telu"},
    {"ka", "", "Geor"},   {"hy", "", "Armn"},   {"km", "", "Khmr"},   {"lo", "", "Laoo"},  {"am", "", "Ethi"},
};
constexpr const char *kDefaultScript = "Latn";

} // namespace

// The version is queried only while held is false, so repeated calls keep the numbers but build
// the locale anew. A failed query returns before anything is stored, and a later call tries again.
// The parameter is not used.
SdkError SystemDetail::load(InitParam)
{
    DetailState &detail = state();
    if (!detail.held) {
        const platform::SystemVersionAnswer answer = platform::querySystemVersion();
        if (!answer.available) {
            UTILS_LOG(LogLevel::Error, "failed to initialize SystemDetail");
            return SdkError::LoadFailed;
        }
        detail.held = true;
        detail.fromWindows = answer.windows.has_value();
        // The third component is the build number on Windows and the patch number elsewhere.
        if (answer.windows)
            detail.version = Version(static_cast<std::int32_t>(answer.windows->majorVersion),
                                     static_cast<std::int32_t>(answer.windows->minorVersion),
                                     static_cast<std::int32_t>(answer.windows->buildNumber));
        else
            detail.version = Version(static_cast<std::int32_t>(answer.majorVersion),
                                     static_cast<std::int32_t>(answer.minorVersion),
                                     static_cast<std::int32_t>(answer.patchVersion));
    }
    // The user's locale as LC_ALL, LC_CTYPE or LANG name it.
    boost::locale::generator generator;
    detail.locale = generator("");
    return SdkError::Success;
}

// Resets only the locale and the held mark. The version numbers stay, so getSystemVersion and the
// comparisons keep answering with them, while getSystemVersionStr reports an unrecognized system
// until the next load.
void SystemDetail::unload()
{
    DetailState &detail = state();
    // A default-constructed std::locale is a copy of the program's current global locale, not of
    // the classic one.
    detail.locale = std::locale();
    detail.held = false;
}

// The reference points into the shared record, so a later load can change the value seen through
// it; copy it to keep a snapshot.
const Version &SystemDetail::getSystemVersion()
{
    return state().version;
}

bool SystemDetail::isGreaterThanWindowsVista()
{
    return versionAbove(Version(6, 0, 0));
}

bool SystemDetail::isGreaterThanWindows7()
{
    return versionAbove(Version(6, 1, 0));
}

bool SystemDetail::isGreaterThanWindows8()
{
    return versionAbove(Version(6, 2, 0));
}

bool SystemDetail::isGreaterThanWindows81()
{
    return versionAbove(Version(6, 3, 0));
}

bool SystemDetail::isGreaterThanWindows10()
{
    // This threshold carries a build number, the first one in the build table, so 10.0.10240
    // itself does not count as greater.
    return versionAbove(Version(10, 0, 10240));
}

// Gives the name, the numbers and the architecture, such as "Windows 10 version 2004, 10.0.19041,
// x64 based". Without a successful load the name is the unrecognized one and the numbers are
// 0.0.0, but the architecture still comes from the fresh answer.
std::string SystemDetail::getSystemVersionStr()
{
    const platform::SystemVersionAnswer answer = platform::querySystemVersion();
    const bool known = state().held && answer.available;
    std::string name;
    std::uint32_t major = 0;
    std::uint32_t minor = 0;
    std::uint32_t build = 0;
    if (!known) {
        name = kUnrecognizedSystem;
    } else if (answer.windows) {
        major = answer.windows->majorVersion;
        minor = answer.windows->minorVersion;
        build = answer.windows->buildNumber;
        // A null must not be assigned to a std::string; skipping it leaves name empty, which
        // selects the numeric text below.
        if (const char *release = releaseName(*answer.windows, answer.architecture))
            name = release;
    } else {
        major = answer.majorVersion;
        minor = answer.minorVersion;
        build = answer.patchVersion;
        name = answer.name.empty() ? kUnrecognizedSystem : answer.name;
    }
    char text[512];
    // Only the Windows branch can leave name empty. Build 22631 then reads "Windows Version:
    // 10.0.22631, 10.0.22631, x64 based", the numbers appearing once as the name and once in their
    // usual place.
    if (name.empty()) {
        std::snprintf(text, sizeof text, "Windows Version: %u.%u.%u", major, minor, build);
        name = text;
    }
    // The fallback name was copied out of text, so the buffer can be written again here. Output
    // beyond 511 characters is cut off.
    std::snprintf(text, sizeof text, "%s, %u.%u.%u, %s based", name.c_str(), major, minor, build,
                  architectureName(answer.architecture).c_str());
    return text;
}

std::string SystemDetail::getSystemLanguageStr()
{
    const boost::locale::info *info = localeInfo();
    return info != nullptr ? info->language() : std::string();
}

std::string SystemDetail::getSystemCountryStr()
{
    const boost::locale::info *info = localeInfo();
    return info != nullptr ? info->country() : std::string();
}

// Without locale information both parts are empty and the result is a lone "-".
std::string SystemDetail::getSystemLocaleStr()
{
    return getSystemLanguageStr() + "-" + getSystemCountryStr();
}

std::string SystemDetail::getSystemVariantStr()
{
    const boost::locale::info *info = localeInfo();
    // An empty result means no locale information, as distinct from the default script.
    if (info == nullptr)
        return {};
    const std::string language = info->language();
    const std::string country = info->country();
    for (const ScriptRow &row : kScripts) {
        if (language == row.language && (*row.country == '\0' || country == row.country))
            return row.script;
    }
    // Reached by languages that have no row, such as en or de.
    return kDefaultScript;
}

// Keeps what the platform call returned, to be handed back by the destructor. Nested guards should
// therefore end in reverse order of creation.
PreventSystemHibernateGuard::PreventSystemHibernateGuard()
    : m_previousState(platform::setThreadExecutionState(kStayAwake))
{
}

PreventSystemHibernateGuard::~PreventSystemHibernateGuard()
{
    platform::setThreadExecutionState(m_previousState);
}

// Copies only the remembered value and makes no platform call; the destructor will hand back the
// copied value.
PreventSystemHibernateGuard &PreventSystemHibernateGuard::operator=(const PreventSystemHibernateGuard &other)
{
    m_previousState = other.m_previousState;
    return *this;
}

} // namespace utils
