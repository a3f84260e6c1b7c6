#pragma once
// Whether the desktop asks for light or dark windows. Qt 6.5 answers through its style hints;
// before it, the application palette's window colour stands in for the answer. Unknown before
// the application object exists. GUI thread only.

class QColor;

enum class ColorScheme { Unknown, Light, Dark };

ColorScheme systemColorScheme();
// The stand-in's rule: a window colour whose lightness is below the middle is dark.
ColorScheme colorSchemeOfWindowColor(const QColor &window);
