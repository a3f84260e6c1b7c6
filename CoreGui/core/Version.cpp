/*
 * Turns version texts into records, orders them, and supplies this build's own identity. Texts
 * become VersionInfo records through parseVersionString, which the constructor and current()
 * share, and records are ordered by channel and build number as well as by the three numbers. The
 * text overload of compareVersions is a separate, strict path that accepts three plain numbers and
 * bypasses the lenient pattern.
 */
#include "core/Version.h"

#include "core/InterfaceTables.h"

#include <QDebug>
#include <QRegularExpression>
#include <QStringList>

namespace {

// Three-way comparison of the members in their order of significance.
int compareVersions(const VersionInfo &a, const VersionInfo &b)
{
    // The first difference decides, so 1.10.0 is newer than 1.9.5: minor 10 against 9 settles it
    // before the patch is looked at.
    const int numbers[][2] = {{a.major, b.major}, {a.minor, b.minor}, {a.patch, b.patch},
                              {a.channel, b.channel}};
    for (const auto &pair : numbers) {
        if (pair[0] != pair[1])
            return pair[0] < pair[1] ? -1 : 1;
    }
    // Compared apart from the others because it is a double and would lose its fraction in the int
    // table.
    if (a.buildNumber != b.buildNumber)
        return a.buildNumber < b.buildNumber ? -1 : 1;
    return 0;
}

// The keys come out in the map's order: Alpha|Beta|Dev|Nightly|RC|Release. The dots match
// any character and the pattern is not anchored; older version texts and the release files
// rely on that leniency.
QRegularExpression versionPattern()
{
    const QStringList names = BuildChannelNames.keys();
    // parseVersionString reads the groups by index: 1 to 3 the numbers, 4 the channel, 5 the build
    // number. A further capturing group would shift them.
    return QRegularExpression(QStringLiteral("(\\d+).(\\d+).(\\d+)[-]?\\b(") + names.join(QLatin1Char('|'))
                              + QStringLiteral(")?[-]?(\\d*)"));
}

} // namespace

VersionInfo::VersionInfo(const QString &versionText) : VersionInfo(parseVersionString(versionText)) {}

// The parsed flag is left out too, so a record whose parsing failed equals a real 0.0.0 Release.
bool VersionInfo::equals(const VersionInfo &other) const
{
    return major == other.major && minor == other.minor && patch == other.patch
        && channel == other.channel && buildNumber == other.buildNumber;
}

bool VersionInfo::isOlderThan(const VersionInfo &other) const
{
    return compareVersions(*this, other) < 0;
}

bool VersionInfo::isNewerThan(const VersionInfo &other) const
{
    return compareVersions(*this, other) > 0;
}

VersionInfo VersionInfo::current()
{
    return parseVersionString(versionText() + buildSuffix());
}

int compareVersions(const QString &a, const QString &b)
{
    // Comes before the format check, so two equal texts give 0 even when neither is a valid
    // version.
    if (a == b)
        return 0;
    const QStringList left = a.split(QLatin1Char('.'));
    const QStringList right = b.split(QLatin1Char('.'));
    if (left.size() != 3 || right.size() != 3)
        return -2;
    // Only whole decimal numbers compare: a part such as "3-beta" or "x" would read as 0 and
    // could make a pre-release or a typo look newer than a release.
    static const QRegularExpression decimal(QStringLiteral("^[0-9]+$"));
    qlonglong numbers[2][3];
    for (int i = 0; i < 3; ++i) {
        const QString parts[2] = {left.at(i), right.at(i)};
        for (int side = 0; side < 2; ++side) {
            // Stays false when the part is not all digits, because toLongLong is then not called,
            // and is cleared when the number does not fit 64 bits. Both cases end in -2.
            bool ok = false;
            numbers[side][i] = decimal.match(parts[side]).hasMatch() ? parts[side].toLongLong(&ok) : 0;
            if (!ok)
                return -2;
        }
    }
    // Runs after all six parts have been checked, so 2.0.0 against 1.0.x gives -2 and not 1.
    for (int i = 0; i < 3; ++i) {
        if (numbers[0][i] != numbers[1][i])
            return numbers[0][i] > numbers[1][i] ? 1 : -1;
    }
    return 0;
}

VersionInfo parseVersionString(const QString &text)
{
    VersionInfo info;
    info.text = text;
    info.parsed = false;

    const QRegularExpression pattern = versionPattern();
    if (!pattern.isValid()) {
        qDebug().noquote().nospace() << "Error parsing " << text;
        return info;
    }

    const QStringList parts = pattern.match(text).capturedTexts();
    // A text without a version yields an empty list, so the fallbacks produce 0.0.0 Release.
    auto part = [&parts](int index, const QString &fallback) {
        return index < parts.size() ? parts.at(index) : fallback;
    };
    const QString zero = QStringLiteral("0");
    info.major = part(1, zero).toInt();
    info.minor = part(2, zero).toInt();
    info.patch = part(3, zero).toInt();
    // Without a channel name group 4 is present but empty, and the lookup's own default gives
    // Release. For 1.5.3-Beta-2 the groups are 1, 5, 3, Beta and 2.
    info.channel = BuildChannelNames.value(part(4, QStringLiteral("Release")), BuildChannel_Release);
    info.buildNumber = part(5, QString()).toDouble();
    // Tells that the pattern was usable, not that a version was found; containsVersion answers
    // that.
    info.parsed = true;
    return info;
}

bool containsVersion(const QString &text)
{
    return versionPattern().match(text).hasMatch();
}

QString versionText()
{
    return QLatin1String(kVersionText);
}

QString buildSuffix()
{
    return QLatin1String(kBuildSuffix);
}

QString buildChannelName()
{
    return QStringLiteral("Release");
}

QString buildHash()
{
#ifdef KF_BUILD_HASH
    return QStringLiteral(KF_BUILD_HASH);
#else
    return QString();
#endif
}

QString releaseFileAddress()
{
    return QStringLiteral("https://") + QLatin1String(kReleaseFileHost)
         + QStringLiteral("/%1/cv_private/%2.json").arg(QLatin1String(kAppName), buildChannelName());
}

int returnOne()
{
    return 1;
}

bool returnTrue()
{
    return true;
}

bool returnFalse()
{
    return false;
}
