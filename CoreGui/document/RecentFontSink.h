#pragma once
// Where a font the user has just chosen goes to join the recent-font list. The main window
// implements it and points `appGlobals.recentFonts` at itself; while that pointer is null
// (before the main window exists, and in tests that set none) nothing is noted.

class KFFont;

class RecentFontSink
{
public:
    virtual ~RecentFontSink() = default;
    // Keeps a copy of the font; the sink decides when it becomes a recent font.
    virtual void noteRecentFont(const KFFont &font) = 0;
};
