/*
 * Turns colour text from an SVG document into a QColor, either from a single value or from a whole
 * text of style declarations. parseStyleColour cuts the declarations apart and hands each stroke
 * or fill value to parseSvgColour, which tries the hex form, then rgb() and rgba(), and last the
 * keyword hash that svgNamedColours fills from the constant table. The return value tells whether
 * a colour was recognised, and the colour itself comes back through a reference that is written
 * only on success. That hash and one regular expression are the only state kept between calls, and
 * neither changes once it is built.
 */
#include "fileio/SvgColours.h"

#include "fileio/SvgNumbers.h"

#include <QRegularExpression>
#include <QStringList>

#include <algorithm>
#include <cmath>

namespace {

struct NamedColour
{
    // Must be lower case: parseSvgColour lowers the text before the lookup, so a capital here
    // could not be found.
    const char *name;
    // The channels run from 0 to 255 and go to QColor unscaled.
    int red;
    int green;
    int blue;
};

// The extended colour keywords of CSS Color Level 3, both spellings of grey.
constexpr NamedColour kNamedColours[] = {
    {"aliceblue", 240, 248, 255},
    {"antiquewhite", 250, 235, 215},
    {"aqua", 0, 255, 255},
    {"aquamarine", 127, 255, 212},
    {"azure", 240, 255, 255},
    {"beige", 245, 245, 220},
    {"bisque", 255, 228, 196},
    {"black", 0, 0, 0},
    {"blanchedalmond", 255, 235, 205},
    {"blue", 0, 0, 255},
    {"blueviolet", 138, 43, 226},
    {"brown", 165, 42, 42},
    {"burlywood", 222, 184, 135},
    {"cadetblue", 95, 158, 160},
    {"chartreuse", 127, 255, 0},
    {"chocolate", 210, 105, 30},
    {"coral", 255, 127, 80},
    {"cornflowerblue", 100, 149, 237},
    {"cornsilk", 255, 248, 220},
    {"crimson", 220, 20, 60},
    {"cyan", 0, 255, 255},
    {"darkblue", 0, 0, 139},
    {"darkcyan", 0, 139, 139},
    {"darkgoldenrod", 184, 134, 11},
    {"darkgray", 169, 169, 169},
    {"darkgreen", 0, 100, 0},
    {"darkgrey", 169, 169, 169},
    {"darkkhaki", 189, 183, 107},
    {"darkmagenta", 139, 0, 139},
    {"darkolivegreen", 85, 107, 47},
    {"darkorange", 255, 140, 0},
    {"darkorchid", 153, 50, 204},
    {"darkred", 139, 0, 0},
    {"darksalmon", 233, 150, 122},
    {"darkseagreen", 143, 188, 143},
    {"darkslateblue", 72, 61, 139},
    {"darkslategray", 47, 79, 79},
    {"darkslategrey", 47, 79, 79},
    {"darkturquoise", 0, 206, 209},
    {"darkviolet", 148, 0, 211},
    {"deeppink", 255, 20, 147},
    {"deepskyblue", 0, 191, 255},
    {"dimgray", 105, 105, 105},
    {"dimgrey", 105, 105, 105},
    {"dodgerblue", 30, 144, 255},
    {"firebrick", 178, 34, 34},
    {"floralwhite", 255, 250, 240},
    {"forestgreen", 34, 139, 34},
    {"fuchsia", 255, 0, 255},
    {"gainsboro", 220, 220, 220},
    {"ghostwhite", 248, 248, 255},
    {"gold", 255, 215, 0},
    {"goldenrod", 218, 165, 32},
    {"gray", 128, 128, 128},
    {"grey", 128, 128, 128},
    {"green", 0, 128, 0},
    {"greenyellow", 173, 255, 47},
    {"honeydew", 240, 255, 240},
    {"hotpink", 255, 105, 180},
    {"indianred", 205, 92, 92},
    {"indigo", 75, 0, 130},
    {"ivory", 255, 255, 240},
    {"khaki", 240, 230, 140},
    {"lavender", 230, 230, 250},
    {"lavenderblush", 255, 240, 245},
    {"lawngreen", 124, 252, 0},
    {"lemonchiffon", 255, 250, 205},
    {"lightblue", 173, 216, 230},
    {"lightcoral", 240, 128, 128},
    {"lightcyan", 224, 255, 255},
    {"lightgoldenrodyellow", 250, 250, 210},
    {"lightgray", 211, 211, 211},
    {"lightgreen", 144, 238, 144},
    {"lightgrey", 211, 211, 211},
    {"lightpink", 255, 182, 193},
    {"lightsalmon", 255, 160, 122},
    {"lightseagreen", 32, 178, 170},
    {"lightskyblue", 135, 206, 250},
    {"lightslategray", 119, 136, 153},
    {"lightslategrey", 119, 136, 153},
    {"lightsteelblue", 176, 196, 222},
    {"lightyellow", 255, 255, 224},
    {"lime", 0, 255, 0},
    {"limegreen", 50, 205, 50},
    {"linen", 250, 240, 230},
    {"magenta", 255, 0, 255},
    {"maroon", 128, 0, 0},
    {"mediumaquamarine", 102, 205, 170},
    {"mediumblue", 0, 0, 205},
    {"mediumorchid", 186, 85, 211},
    {"mediumpurple", 147, 112, 219},
    {"mediumseagreen", 60, 179, 113},
    {"mediumslateblue", 123, 104, 238},
    {"mediumspringgreen", 0, 250, 154},
    {"mediumturquoise", 72, 209, 204},
    {"mediumvioletred", 199, 21, 133},
    {"midnightblue", 25, 25, 112},
    {"mintcream", 245, 255, 250},
    {"mistyrose", 255, 228, 225},
    {"moccasin", 255, 228, 181},
    {"navajowhite", 255, 222, 173},
    {"navy", 0, 0, 128},
    {"oldlace", 253, 245, 230},
    {"olive", 128, 128, 0},
    {"olivedrab", 107, 142, 35},
    {"orange", 255, 165, 0},
    {"orangered", 255, 69, 0},
    {"orchid", 218, 112, 214},
    {"palegoldenrod", 238, 232, 170},
    {"palegreen", 152, 251, 152},
    {"paleturquoise", 175, 238, 238},
    {"palevioletred", 219, 112, 147},
    {"papayawhip", 255, 239, 213},
    {"peachpuff", 255, 218, 185},
    {"peru", 205, 133, 63},
    {"pink", 255, 192, 203},
    {"plum", 221, 160, 221},
    {"powderblue", 176, 224, 230},
    {"purple", 128, 0, 128},
    {"red", 255, 0, 0},
    {"rosybrown", 188, 143, 143},
    {"royalblue", 65, 105, 225},
    {"saddlebrown", 139, 69, 19},
    {"salmon", 250, 128, 114},
    {"sandybrown", 244, 164, 96},
    {"seagreen", 46, 139, 87},
    {"seashell", 255, 245, 238},
    {"sienna", 160, 82, 45},
    {"silver", 192, 192, 192},
    {"skyblue", 135, 206, 235},
    {"slateblue", 106, 90, 205},
    {"slategray", 112, 128, 144},
    {"slategrey", 112, 128, 144},
    {"snow", 255, 250, 250},
    {"springgreen", 0, 255, 127},
    {"steelblue", 70, 130, 180},
    {"tan", 210, 180, 140},
    {"teal", 0, 128, 128},
    {"thistle", 216, 191, 216},
    {"tomato", 255, 99, 71},
    {"turquoise", 64, 224, 208},
    {"violet", 238, 130, 238},
    {"wheat", 245, 222, 179},
    {"white", 255, 255, 255},
    {"whitesmoke", 245, 245, 245},
    {"yellow", 255, 255, 0},
    {"yellowgreen", 154, 205, 50},
};

// The short form #rgb repeats each digit: 0xf becomes 0xff.
constexpr int kShortHexFactor = 17;
// Counts the "#" too: "#f80" has four characters.
constexpr int kShortHexLength = 4;
// Both the value that 100% stands for and the upper limit of a channel.
constexpr int kChannelMax = 255;
constexpr float kPercent = 100.0f;
// Red, green and blue; rgba() and the newer rgb() add an alpha after them.
constexpr qsizetype kChannels = 3;

// A character that is no hex digit counts as 0 instead of failing, so "#fg0" reads as 255, 0, 0.
int hexDigit(QChar c)
{
    bool ok = false;
    const int v = QString(c).toInt(&ok, 16);
    return ok ? v : 0;
}

// One channel of rgb(): an integer, or a percentage of 255 truncated. Clamped before it
// becomes an integer, so an enormous percentage cannot overflow.
int rgbChannel(const QString &part)
{
    // Takes off the blanks that follow the commas in a text such as "rgb(1, 2, 3)".
    const QString p = part.trimmed();
    if (p.endsWith(QLatin1Char('%'))) {
        // 50% gives 127.5 and ends as 127; 150% gives 382.5 and is held at 255.
        const float v = svgNumber(QStringView(p).chopped(1)) / kPercent * float(kChannelMax);
        return int(std::clamp(v, 0.0f, float(kChannelMax)));
    }
    bool ok = false;
    // Read as 64 bits, so that 300 or -5 still parses and is clamped to 255 or 0. Text that is no
    // integer, such as "12.5" or an empty part, gives 0.
    const qlonglong v = p.toLongLong(&ok);
    return ok ? int(std::clamp<qlonglong>(v, 0, kChannelMax)) : 0;
}

} // namespace

const QHash<QString, QColor> &svgNamedColours()
{
    // Filling the map inside the initialiser lets it be const and puts the whole filling under the
    // language's one-time initialisation of local statics. The returned reference therefore never
    // sees a half-filled map.
    static const QHash<QString, QColor> map = [] {
        QHash<QString, QColor> m;
        for (const NamedColour &c : kNamedColours)
            m.insert(QString::fromLatin1(c.name), QColor(c.red, c.green, c.blue));
        return m;
    }();
    return map;
}

// The opening characters choose the form. Text that starts with "#" always yields a colour, while
// the other two forms can fail. The colour is set only right before a return of true, and
// parseStyleColour relies on this to keep a fill colour when the stroke after it fails.
bool parseSvgColour(const QString &text, QColor &colour)
{
    const QString t = text.trimmed();
    if (t.isEmpty())
        return false;
    if (t.startsWith(QLatin1Char('#'))) {
        // "#f80" gives 15 * 17 = 255, 8 * 17 = 136 and 0.
        if (t.size() == kShortHexLength) {
            colour.setRgb(hexDigit(t.at(1)) * kShortHexFactor, hexDigit(t.at(2)) * kShortHexFactor,
                          hexDigit(t.at(3)) * kShortHexFactor);
            return true;
        }
        bool ok = false;
        // "#ff8000" becomes 0xff8000, and the shifts below take 255, 128 and 0 from it. With eight
        // digits the masks drop the top byte. Digits that do not parse, or a value too large for
        // 32 bits, count as 0, which is black.
        uint n = QStringView(t).mid(1).toUInt(&ok, 16);
        if (!ok)
            n = 0;
        colour.setRgb(int((n >> 16) & 0xff), int((n >> 8) & 0xff), int(n & 0xff));
        return true;
    }
    const bool rgba = t.startsWith(QLatin1String("rgba("), Qt::CaseInsensitive);
    if ((rgba || t.startsWith(QLatin1String("rgb("), Qt::CaseInsensitive)) && t.endsWith(QLatin1Char(')'))) {
        // Skips the function name and its bracket, and the length below leaves out the closing
        // one: "rgb(1,2,3)" has 10 characters, so mid(4, 5) gives "1,2,3".
        const qsizetype open = rgba ? 5 : 4;
        const QString inside = t.mid(open, t.size() - open - 1);
        // Commas between the channels, or (the newer form) blanks with an optional "/" before the
        // alpha; the alpha is not a colour of its own and is read past.
        static const QRegularExpression blanks(QStringLiteral("[\\s/]+"));
        // A single part means there was no comma, which selects the blank-separated form: "255 0 0
        // / 50%" then splits into four parts. An empty pair of brackets ends with no parts and is
        // refused by the count below.
        QStringList parts = inside.split(QLatin1Char(','));
        if (parts.size() == 1)
            parts = inside.trimmed().split(blanks, Qt::SkipEmptyParts);
        if (parts.size() != kChannels && parts.size() != kChannels + 1)
            return false;
        colour.setRgb(rgbChannel(parts[0]), rgbChannel(parts[1]), rgbChannel(parts[2]));
        return true;
    }
    // An iterator tells a missing keyword from a found one; the colour is then left alone.
    const auto found = svgNamedColours().constFind(t.toLower());
    if (found == svgNamedColours().constEnd())
        return false;
    colour = found.value();
    return true;
}

// Walks the declarations in their order, with stroke and fill writing to the same colour. A stroke
// other than "none" ends the walk, so in "stroke:blue;fill:red" the fill is not looked at, and in
// "fill:red;stroke:blue" blue overwrites red.
bool parseStyleColour(const QString &declarations, QColor &colour, bool &noPaint)
{
    const QStringList parts = declarations.split(QLatin1Char(';'));
    bool fillFound = false;
    bool strokeFound = false;
    bool fillNone = false;
    bool strokeTried = false;
    for (const QString &raw : parts) {
        const QString part = raw.trimmed();
        // The colon belongs to the match, which keeps "stroke-width:1" and "fill-rule:evenodd" out
        // of the two branches.
        if (part.startsWith(QLatin1String("stroke:"))) {
            const QStringList pieces = part.split(QLatin1Char(':'));
            // "none" is compared before trimming: "stroke: none" is a colour that failed.
            if (pieces.size() >= 2 && pieces[1] != QLatin1String("none")) {
                strokeTried = true;
                // When this fails, a fill colour found earlier is still in place, so
                // "fill:red;stroke:url(#a)" returns true with red.
                strokeFound = parseSvgColour(pieces[1], colour);
                if (!strokeFound && fillNone)
                    noPaint = true;
                break;
            }
        } else if (part.startsWith(QLatin1String("fill:"))) {
            const QStringList pieces = part.split(QLatin1Char(':'));
            if (pieces.size() >= 2) {
                if (pieces[1] == QLatin1String("none"))
                    fillNone = true;
                else
                    fillFound = parseSvgColour(pieces[1], colour);
            }
        }
    }
    // Covers "fill:none" alone as well as together with "stroke:none", which does not count as a
    // stroke that was tried.
    if (!strokeTried && fillNone)
        noPaint = true;
    // Where neither this nor the cases above apply, noPaint keeps the value the caller passed in.
    if (fillFound || strokeFound)
        noPaint = false;
    return fillFound || strokeFound;
}
