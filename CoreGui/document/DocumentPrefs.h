#pragma once
// The preference values the document model and the shape reader consult beyond the mirror
// flags (ImagePrefs). They start at the preferences' defaults; the preferences subsystem
// writes the user's values here when it loads or changes them.

#include <QString>

class FontRegistry;

namespace DocumentPrefs {

// Identical images of bitmaps are shared through the document's image cache and a
// FormatVersion 1 file stores each image once. On by default; never stored.
bool imageCacheOn();
void setImageCacheOn(bool on);

// The font new texts take; the shape reader falls back to it for a font the system lacks.
QString defaultFontName();
void setDefaultFontName(const QString &name);

// The registry the shape reader looks fonts up in: the program's own unless another is
// installed (tests install theirs; null goes back to the program's).
FontRegistry *fontRegistry();
void setFontRegistry(FontRegistry *registry);

} // namespace DocumentPrefs
