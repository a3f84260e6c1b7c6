#pragma once
// The system's light or dark colour scheme. Qt 6.4 does not report one, so it is read from
// the application palette: a window colour of lightness below 128 counts as dark. Without an
// application object there is no palette to read and the scheme is unknown. GUI thread.

enum class ThemeColorScheme { Unknown, Light, Dark };

ThemeColorScheme themeSystemColorScheme();
