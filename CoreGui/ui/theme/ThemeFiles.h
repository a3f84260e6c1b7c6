#pragma once
// Where themes live: the themes folder of the settings folder with the user's theme files
// ("*.json") and "theme.ini", whose whole content is the path of the chosen theme file. No
// "theme.ini" means the system theme. Free functions for the GUI thread; each creates the
// themes folder (with its parents) when it is missing.

#include <QString>

QString themesFolder();
QString themeIniPath();
// The theme file "theme.ini" names, or empty. A line end after the path is not part of it,
// so a file saved by a text editor still counts. A "theme.ini" that names no existing file
// is deleted.
QString startupThemePath();
// Replaces "theme.ini" whole with path (UTF-8, no line end). False, with the previous file as
// it was and a warning logged, when it cannot be written.
bool writeThemeIni(const QString &path);
