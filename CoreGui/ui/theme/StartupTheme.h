#pragma once
// The theme the program starts with, applied once by the start-up sequence to appGlobals.theme
// before any window exists. GUI thread, after the application object.

#include "ui/SystemColorScheme.h"

class Core_Theme;
class ThemeStyles;

// The theme "theme.ini" names when it loads; otherwise the built-in theme of the system scheme
// (dark unless the scheme is light), named "System", and a named file that did not load is
// reported in the SettingsFileReport. Then attaches the theme to the styles.
// Returns whether the interface counts as dark (splash and icons): the applied theme's scheme,
// or without an applied theme the system scheme (unknown counting as light).
bool applyStartupTheme(ColorScheme systemScheme, Core_Theme &theme, ThemeStyles &styles);
// The same on appGlobals.theme and appGlobals.themeStyles.
bool applyStartupTheme(ColorScheme systemScheme);
