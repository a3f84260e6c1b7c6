#pragma once
// The program's own version and build identity, and version texts of the form
// major.minor.patch[-Channel[-]Number] parsed into records that compare.

#include <QString>

// <sys/sysmacros.h> defines major() and minor() as macros; they would break the
// members below wherever that header has been pulled in first.
#ifdef major
#undef major
#endif
#ifdef minor
#undef minor
#endif

// Product name, version text and build suffix of this build.
inline constexpr char kAppName[] = "Kerfora";
inline constexpr char kVersionText[] = "2.0.01";
inline constexpr char kBuildSuffix[] = "";
// When this build was made, in seconds since 1970-01-01 UTC: a release of the same version
// published later is a patch this build lacks.
inline constexpr unsigned kBuildTime = 1751898890u;

// Build channels in release order: a release candidate is older than the release
// of the same number.
enum BuildChannel : int {
    BuildChannel_Dev = 0,
    BuildChannel_Nightly = 1,
    BuildChannel_Alpha = 2,
    BuildChannel_Beta = 3,
    BuildChannel_RC = 4,
    BuildChannel_Release = 5,
};

struct VersionInfo
{
    VersionInfo() = default;
    explicit VersionInfo(const QString &versionText);

    QString text;
    int major = 0;
    int minor = 0;
    int patch = 0;
    int channel = BuildChannel_Release;
    double buildNumber = 0.0;
    bool parsed = false;

    // Ignores `text`: 1.5.3 equals 1.5.03.
    bool equals(const VersionInfo &other) const;
    bool isOlderThan(const VersionInfo &other) const;
    bool isNewerThan(const VersionInfo &other) const;

    // This program's version: versionText() + buildSuffix().
    static VersionInfo current();
};

// Project and bundle version texts "major.minor.patch": 0 when the texts are equal, -2 when
// either does not split into exactly three parts at "." or a part is not a whole decimal
// number, else 1 when a is newer and -1 when it is older (the parts compared as numbers, one
// after the other).
int compareVersions(const QString &a, const QString &b);

// The first version found anywhere in `text`; a text without one gives 0.0.0 Release.
VersionInfo parseVersionString(const QString &text);
// Whether `text` holds a version at all, which parseVersionString cannot tell by its result.
bool containsVersion(const QString &text);

QString versionText();
QString buildSuffix();
QString buildChannelName();
// Short source-revision id fixed at build time (KF_BUILD_HASH); empty when none was given.
QString buildHash();
// The release file server, which holds the release descriptions and change logs, and the
// release download server, which the installer addresses in them name.
inline constexpr char kReleaseFileHost[] = "releases.kerfora.app";
inline constexpr char kReleaseDownloadHost[] = "download.kerfora.app";
// Where the update check finds the description of the newest release of this channel.
QString releaseFileAddress();

// Shared one-line bodies for virtual defaults of many classes.
int returnOne();
bool returnTrue();
bool returnFalse();
