#pragma once
// Colour values and the stroke and fill declarations of the SVG import.

#include <QColor>
#include <QHash>
#include <QString>

// The 147 colour keywords of SVG 1.1, by lower-case name, opaque. Built on the first call,
// once per process; safe against concurrent first use.
const QHash<QString, QColor> &svgNamedColours();

// One colour value: #rgb, #rrggbb (a longer hex form gives its last three bytes), rgb(r,g,b)
// or rgba(r,g,b,a) in any case, with integers or percentages (the alpha is read past), or a
// keyword in any case. False, and the colour untouched, for anything else: none, transparent,
// currentColor, url(...), hsl(...).
bool parseSvgColour(const QString &text, QColor &colour);

// The stroke and fill declarations of one declaration text ("a:b;c:d"); a stroke colour wins.
// Sets noPaint when the fill is "none" and no stroke colour was found, clears it when a
// colour was found.
bool parseStyleColour(const QString &declarations, QColor &colour, bool &noPaint);
