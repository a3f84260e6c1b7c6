#pragma once
// Which set of window pictures the names ":/res/icons/..." and ":/res/glowmark/..." of the
// forms resolve to: the light set compiled into the program (the default), or the dark set,
// registered in its place for a dark theme. The start-up chooses once, before any window
// exists, as the theme itself is chosen once; icons made before a change keep their pictures.
// GUI thread.

// True: the pictures drawn for dark themes; false: those for light themes. Returns false
// when the dark bundle does not register (the light set then stays).
bool useDarkFormIcons(bool dark);
bool darkFormIconsInUse();
