#include "ui/prefs/AppPrefs.h"

#include "core/AppGlobals.h"
#include "document/DeviceDefinition.h"

#include <QCoreApplication>

AppPrefs::AppPrefs()
{
    SystemThemeName = QCoreApplication::translate(
        "AppPrefs", "System Theme", "Match Operating System color theme / palette");
    ThemeName = SystemThemeName;
}

AppPrefs::~AppPrefs()
{
    clearDevices();
}

int AppPrefs::units() const
{
    return unitsValue;
}

void AppPrefs::setUnits(int kind)
{
    unitsValue = kind;
}

QString AppPrefs::themeDisplayName() const
{
    // The theme record is not built yet, so no theme counts as in effect.
    if (ThemeChosen)
        return ThemeName;
    return SystemThemeName;
}
