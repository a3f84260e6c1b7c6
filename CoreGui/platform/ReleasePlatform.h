#pragma once
// Which build of the program a release description's entry is for: the update check reads the
// member of this name.

class QString;

// "win64" in a Windows build, "linux64" in a Linux build.
QString releasePlatformKey();
