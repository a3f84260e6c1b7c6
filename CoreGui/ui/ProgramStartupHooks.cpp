/*
 * Runs the theme, profile and preference steps and keeps the theme's outcome for the questions the
 * start-up asks later. The profile check fills currentProfile first and only then decides about
 * the chooser, whose answer becomes its result.
 */
#include "ui/ProgramStartupHooks.h"

#include "core/CurrentProfile.h"
#include "ui/prefs/PrefsLifecycle.h"
#include "ui/prefs/ProfileManager.h"
#include "ui/prefs/Profiles.h"
#include "ui/theme/StartupTheme.h"

#include <QDebug>

void ProgramStartupHooks::applyStartupTheme(ColorScheme systemScheme)
{
    // The leading :: selects the free function; without it the name would mean this method.
    dark = ::applyStartupTheme(systemScheme);
    applied = true;
}

bool ProgramStartupHooks::themeApplied() const
{
    return applied;
}

bool ProgramStartupHooks::themeIsDark() const
{
    return dark;
}

bool ProgramStartupHooks::runProfileSelection()
{
    QString id;
    QString name;
    QString icon;
    bool isCore = true;
    const bool known = currentProfileInfo(id, name, icon, isCore);
    // Written before known is tested, so currentProfile is replaced even when the step then ends
    // with false.
    currentProfile.key = id;
    currentProfile.name = name;
    currentProfile.icon = icon;
    currentProfile.isDefault = isCore;
    if (!known)
        return false;
    QVariantMap profiles;
    QString error;
    if (!loadProfileList(profiles, error)) {
        qDebug().noquote() << "Profile load error:" << error;
        return false;
    }
    // The chooser is offered only to a start on the configuration folder.
    if (isCore && profiles.value(QLatin1String(kProfileShowAtStart)).toBool())
        return runChooser();
    return false;
}

bool ProgramStartupHooks::runChooser()
{
    return showProfileManager(true);
}

void ProgramStartupHooks::offerPreferencesTransfer()
{
    transferReleasePreferences();
}
