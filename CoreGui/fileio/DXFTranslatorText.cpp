// The text entities of a DXF drawing: MTEXT with its inline codes, and the single-line TEXT
// and ATTRIB. Each becomes one text shape whose capitals are as tall as the drawing's height.
#include "fileio/DXFTranslator.h"

#include "core/LogHandler.h"
#include "core/geometry/Matrix2x3.h"
#include "document/DocumentPrefs.h"
#include "document/shapes/GroupShape.h"
#include "document/shapes/TextShape.h"
#include "document/text/FontRegistry.h"
#include "document/text/TextMetrics.h"
#include "fileio/DxfTextCodes.h"

#include <QDebug>
#include <QGuiApplication>

#include <algorithm>
#include <cmath>
#include <memory>

namespace {

const char kLogPrefix[] = "DXF:";

constexpr double kPi = 3.14159265358979323846;
// Fonts are measured at this pixel size; heights scale from it.
constexpr int kMetricsPixelSize = 100;
// A full turn in radians, used to reverse the sense of an MTEXT direction angle.
constexpr float kFullTurnF = 6.2831855f;
constexpr float kDegreesPerRadianF = 57.29578f;
constexpr float kRadiansPerDegreeF = 0.017453292f;
// A spacing factor of 1 (single lines) adds nothing; each step above adds this much.
constexpr double kLineSpacingStep = 1.375;
constexpr int kLastAttachment = 9;

// TEXT and ATTRIB justification codes as text shape alignments.
int horizontalOf(int justification)
{
    // Codes without a case, such as 3 (aligned) and 5 (fit), read as left.
    switch (justification) {
    case 1: case 4: return TextShape::AlignCentre;
    case 2: return TextShape::AlignRight;
    default: return TextShape::AlignLeft;
    }
}

int verticalOf(int justification)
{
    // Baseline (0) and bottom (1) both end up as bottom alignment.
    switch (justification) {
    case 2: return TextShape::AlignMiddle;
    case 3: return TextShape::AlignTop;
    default: return TextShape::AlignBottom;
    }
}

// Scales a nominal (capital) height to the shape's em height. A font that reports no cap
// height is measured by its ascent, and one without either keeps the nominal height.
float emHeight(float nominal, double capHeight, double ascent)
{
    double reference = capHeight;
    // Written as a negated comparison so that NaN also moves on to the next choice.
    if (!(reference > 0.0))
        reference = ascent;
    if (!(reference > 0.0))
        return nominal;
    // The metrics were taken at 100 pixels. A nominal height of 10 in a font whose capitals
    // measure 72 gives an em height of 10 * 100 / 72, about 13.9.
    return float(double(nominal) * kMetricsPixelSize / reference);
}

QString styleFontName(const QMap<QString, DxfTextStyle> &styles, const QString &style, float *widthFactor)
{
    // An unknown style gives an empty name, which findTextFont() turns into the default font, and
    // leaves the width factor at the caller's value.
    const auto found = styles.constFind(style);
    if (found == styles.constEnd())
        return QString();
    if (widthFactor)
        *widthFactor = found->widthFactor;
    return found->fontName;
}

// Sizes and scales that each read fine can still multiply past float range once the glyphs are
// laid out. Judged without the layout, which the import leaves until the text is first shown:
// no line reaches further than its characters at twice the height each.
constexpr double kMaxTextExtent = 1e30; // mm

bool placementInRange(const TextShape &t, const QString &text)
{
    const Matrix2x3 &m = t.transform;
    // The largest matrix entry by absolute value stands for the scale, whichever way the text is
    // turned or flipped.
    double scale = 0.0;
    for (float f : {m.m11, m.m12, m.m21, m.m22}) {
        if (!std::isfinite(f))
            return false;
        scale = std::max(scale, double(std::fabs(f)));
    }
    if (!std::isfinite(m.dx) || !std::isfinite(m.dy) || std::fabs(m.dx) > kMaxTextExtent
        || std::fabs(m.dy) > kMaxTextExtent || !std::isfinite(t.height))
        return false;
    // Height 5, nine characters and scale 1 give a reach of 2 * 5 * 10 = 100 mm. The product is
    // formed in double, where two large floats can't overflow.
    const double reach = 2.0 * double(std::fabs(t.height)) * (double(text.size()) + 1.0) * scale;
    return reach <= kMaxTextExtent;
}

int truncated(double v)
{
    // Converting a double outside int's range is undefined, so such values and non-finite ones
    // become 0. Others lose their fraction towards zero: 12.7 gives 12 and -12.7 gives -12.
    return std::isfinite(v) && std::fabs(v) < 2e9 ? int(v) : 0;
}

} // namespace

// Looks the font up and measures it once per name, then answers from the map. The result refers
// into that map. The empty name is a key of its own and stands for the default font.
const DXFTranslator::TextFont &DXFTranslator::textFont(const QString &fontName)
{
    auto found = m_textFonts.constFind(fontName);
    if (found != m_textFonts.constEnd())
        return *found;
    TextFont font;
    font.entry = findTextFont(fontName);
    KFFont measured = font.entry;
    // Both callers scale by ratios of these metrics, so the size must match the one emHeight()
    // multiplies by.
    measured.setPixelSize(kMetricsPixelSize);
    const TextMetricsF metrics(measured);
    font.capHeight = metrics.capHeight();
    font.ascent = metrics.ascent();
    font.descent = metrics.descent();
    font.height = metrics.height();
    return *m_textFonts.insert(fontName, font);
}

// Called once the opening 102 has been read, and reads up to and including the closing 102. If
// several 360 handles occur the last one counts. Reaching ENDSEC or the end of the data gives an
// empty string, which readMText() treats as no dictionary.
QString DXFTranslator::readAppGroup()
{
    QString handle;
    int code = 0;
    QByteArray value;
    while (readPair(code, value)) {
        if (code == 0 && value == "ENDSEC")
            return QString();
        if (code == 360)
            handle = toText(value);
        else if (code == 102)
            return handle;
    }
    return QString();
}

KFFont DXFTranslator::findTextFont(const QString &fontName)
{
    const FontRegistry &registry = *globalFontRegistry;
    QString name = fontName.isEmpty() ? DocumentPrefs::defaultFontName() : fontName;
    KFFont entry;
    // The lower-case copy is just for recognising the extension; the lookup keeps the name's own
    // case, so "RomanS.SHX" is sought as "RomanS".
    const QString lower = name.toLower();
    if (lower.endsWith(QLatin1String(".shx"))) {
        name.chop(4);
        if (registry.hasShxFont(name))
            entry = registry.findShxFont(name);
    } else if (lower.endsWith(QLatin1String(".ttf")) || lower.endsWith(QLatin1String(".otf"))) {
        // A name with an extension is looked up among fonts of its own kind, while one without is
        // looked up among all of them.
        name.chop(4);
        if (registry.hasSystemFont(name))
            entry = registry.findSystemFont(name);
    } else if (registry.hasFont(name)) {
        entry = registry.findFont(name);
    }
    // An empty entry name marks a failed lookup. The default font is tried next, then the
    // application's family.
    if (entry.name.isEmpty()) {
        const QString fallback = DocumentPrefs::defaultFontName();
        // The main window keeps the application's font, so its family is the same one.
        entry = registry.hasFont(fallback) ? registry.findFont(fallback)
                                           : registry.findFont(QGuiApplication::font().family());
    }
    return entry;
}

void DXFTranslator::readMText()
{
    QString text;
    QString styleName = QStringLiteral("STANDARD");
    QString dictionary;
    double x = 0, y = 0;
    float dirX = 1.0f, dirY = 0.0f, angle50 = 0.0f;
    float nominal = 0.0f, referenceWidth = 0.0f;
    double spacing = 1.0;
    int attachment = 1;
    // One bit for each value an MTEXT must have. All five have to be present for the sum of 31, so
    // an entity without a height or an attachment point is dropped.
    enum : int { kX = 1, kY = 2, kHeight = 4, kAttachment = 8, kText = 16, kRequired = 31 };
    int have = 0;
    int code = 0;
    QByteArray value;
    while (peekCode(code) && code != 0 && readPair(code, value)) {
        // Group 101 opens an embedded object that uses codes such as 10 and 40 again with its own
        // meaning. Reading on would overwrite the values collected so far.
        if (code == 101)
            break;
        switch (code) {
        case 1: text += toText(value); have |= kText; break;
        // Long text comes in pieces under code 3 with the remainder under code 1, joined in
        // reading order. The pieces alone don't count as text being present.
        case 3: text += toText(value); break;
        case 7: styleName = toText(value).toUpper(); break;
        case 10: x = toReal(value); have |= kX; break;
        case 20: y = toReal(value); have |= kY; break;
        // Direction vector and angle exclude each other: reading one resets the other, so the
        // later of the two in the file wins.
        case 11: dirX = float(toReal(value)); angle50 = 0.0f; break;
        case 21: dirY = float(toReal(value)); angle50 = 0.0f; break;
        case 40: nominal = mapLength(toReal(value)); have |= kHeight; break;
        case 41: referenceWidth = mapLength(toReal(value)); break;
        // A factor of 1 gives 0 and a factor of 1.5 gives 0.6875, stored further down as 68.75
        // percent.
        case 44: spacing = (toReal(value) - 1.0) * kLineSpacingStep; break;
        case 50:
            angle50 = float(std::fmod(toReal(value), 360.0));
            dirX = 1.0f;
            dirY = 0.0f;
            break;
        case 71: attachment = toInt(value); have |= kAttachment; break;
        case 72: break;
        case 102: dictionary = readAppGroup(); break;
        default: applyCommonCode(code, value); break;
        }
    }
    if (have != kRequired || (skipInvisible && !m_visible))
        return;
    if (!std::isfinite(dirX) || !std::isfinite(dirY))
        dirX = 1.0f, dirY = 0.0f;
    if (!std::isfinite(spacing) || std::fabs(spacing) > 1e6)
        spacing = 0.0;
    // Outside the nine attachment points nothing says where the text sits.
    if (attachment < 1 || attachment > kLastAttachment)
        attachment = 1;

    applyTextColorCode(text, m_colour);
    // Owned here until release() passes it on; each exit below gives it to addToParent() or
    // discardShape().
    auto shape = std::make_unique<TextShape>();
    shape->weld = false;
    fileShape(shape.get());

    const Point2 insertion{mapX(x), mapY(y)};
    // The sense of rotation is reversed in both branches. The direction (0,1) gives 360 - 90 = 270
    // degrees, the same turn as the -90 that an angle of 90 under code 50 gives.
    const float angle = (dirX != 1.0f || dirY != 0.0f) ? (kFullTurnF - std::atan2(dirY, dirX)) * kDegreesPerRadianF
                                                      : -angle50;
    Matrix2x3 placed;
    if (angle != 0.0f)
        placed.fromRotation(angle * kRadiansPerDegreeF);
    placed.setTranslation(insertion);

    // The group's handle leads through the dictionary map to the stored raw string. If either
    // lookup fails the text read above stays. The swap must precede the search for inline codes,
    // so that those of the raw string count.
    if (!dictionary.isEmpty()) {
        const QString raw = xrecordTexts.value(mtextDictionaries.value(dictionary));
        if (!raw.isEmpty()) {
            text = raw;
            if (fileLoggingOn)
                qDebug().noquote() << kLogPrefix << "MTEXT using xrecord raw string instead of code 1 string";
        }
    }

    float widthFactor = 1.0f;
    QString fontName = styleFontName(textStyles, styleName, &widthFactor);
    double w = 0.0;
    // The inline width multiplies the style's: 0.8 in the style and 1.5 in the text give 1.2.
    if (textCodeNumber(text, QLatin1Char('W'), w))
        widthFactor = float(double(widthFactor) * w);
    const Point2 scale = DocumentPrefs::flipForView({widthFactor, 1.0f});
    Matrix2x3 m;
    m.scaleByPoint(scale);
    Matrix2x3::multiply(m, &m, placed);
    shape->setTransform(m);

    bool bold = false, italic = false;
    if (!replaceFontGroups(text, fontName, bold, italic)) {
        discardShape(shape.release());
        return;
    }
    float heightCode = 0.0f;
    // An inline height replaces the entity's own and is converted from drawing units in the same
    // way. It must be known before the em height is worked out.
    if (textHeightCode(text, heightCode))
        nominal = mapLength(heightCode);

    // Attachment points count row by row from the top left, so 6 gives column 2 and row 1, the
    // middle right. The earlier range check keeps both values within 0 to 2.
    const int alignH = (attachment - 1) % 3;
    const int alignV = (attachment - 1) / 3;
    shape->alignH = alignH;
    shape->alignV = alignV;

    const TextFont &font = textFont(fontName);
    shape->font = font.entry;
    shape->bold = bold;
    shape->italic = italic;
    // Counted while the breaks are still written as codes; they become newlines further down.
    const int breaks = int(text.count(QLatin1String("\\P")));
    const int lines = breaks + 1;
    const float height = emHeight(nominal, font.capHeight, font.ascent);
    shape->height = height;
    shape->lineSpacing = float(spacing * 100.0);

    double v = 0.0;
    if (alignV == TextShape::AlignTop || alignV == TextShape::AlignMiddle) {
        // Starts from the capital height and takes off the block of lines with the extra spacing
        // between them. For nominal 10, em height 14, three lines and spacing 0.5 the block is 42
        // + 14 = 56, so top gives -10 - 56 = -66 and middle (10 - 56) / 2 = -23. Bottom stays 0.
        v = alignV == TextShape::AlignTop ? -double(nominal) : double(nominal);
        if (lines > 1)
            v -= double(lines) * height + double(breaks) * height * spacing;
        if (alignV == TextShape::AlignMiddle)
            v *= 0.5;
    }
    double base = 0.0;
    // A paragraph code in the text overrides the column's alignment and puts the base line's start
    // at the left, centre or right of the reference width. Without one the attachment's alignment
    // stands.
    switch (mtextParagraphAlignment(text)) {
    case 0: shape->alignH = TextShape::AlignLeft; break;
    case 1: shape->alignH = TextShape::AlignCentre; base = referenceWidth * 0.5; break;
    case 2: shape->alignH = TextShape::AlignRight; base = referenceWidth; break;
    default:
        if (fileLoggingOn)
            qDebug().noquote() << kLogPrefix << "UNHANDLED JUSTIFICATION:" << -1;
        break;
    }
    base = truncated(base);
    double u = base;
    // Moves from the base to the attachment's column: remainder 1 is left, 2 centre and 0 right. A
    // centred paragraph of width 40 attached at the right has base 20 and ends at 20 - 40 = -20.
    switch (attachment % 3) {
    case 0: u = base - referenceWidth; break;
    case 1: u = base; break;
    default: u = base - referenceWidth * 0.5; break;
    }
    u = truncated(u);
    // The vertical offset is already in v, so the shape itself is set to bottom. The local alignV
    // keeps the attachment's row for the anchor below.
    shape->alignV = TextShape::AlignBottom;
    Matrix2x3 shifted = Matrix2x3::fromTranslation({float(u * scale.x), float(v * scale.y)});
    // The shift goes in ahead of the existing transform, so it follows the text's own axes when
    // the text is rotated.
    Matrix2x3::multiply(shifted, &shifted, shape->transform);
    shape->setTransform(shifted);

    text.replace(QLatin1String("\\P"), QLatin1String("\n"));
    for (const char c : {'W', 'H', 'A', 'C', 'c', 'X', 'O', 'o', 'L', 'l', 'K', 'k', 'p', 'Q'})
        stripTextCode(QLatin1Char(c), text);
    // Unescaping waits until the codes are stripped, otherwise an escaped backslash before a
    // letter such as W would turn into a code.
    text.replace(QLatin1String("\\\\"), QLatin1String("\\"));
    text.replace(QLatin1String("\\{"), QLatin1String("{"));
    text.replace(QLatin1String("{}"), QString());
    text.replace(QLatin1String("{ }"), QString());
    // Text made up of nothing but codes and empty groups is empty by now and gets no shape.
    if (text.isEmpty()) {
        discardShape(shape.release());
        return;
    }
    shape->setText(text);
    if (!placementInRange(*shape, text)) {
        qWarning().noquote() << kLogPrefix << "MTEXT skipped: its size is out of range";
        discardShape(shape.release());
        return;
    }
    if (dictionary.isEmpty()) {
        // Moves the shape so that the attachment point of its real bounds falls on the insertion
        // point, which supersedes the shift estimated above. Text tied to a dictionary keeps that
        // estimate. The column and row come from the attachment, not from the paragraph's
        // alignment.
        const Point2 anchor = shape->bounds().anchorPoint(alignH, alignV);
        shape->translate({insertion.x - anchor.x, insertion.y - anchor.y});
    }
    addToParent(shape.release());
}

void DXFTranslator::importText()
{
    importSingleLineText(false);
}

void DXFTranslator::importAttrib()
{
    importSingleLineText(true);
}

// Reads both kinds of single-line text. They differ in the code for vertical justification, 73 for
// TEXT and 74 for ATTRIB, and in which of several justifications counts.
void DXFTranslator::importSingleLineText(bool attrib)
{
    if (!readCommonCodesToFirstPoint())
        return;
    QString text;
    QString styleName = QStringLiteral("STANDARD");
    double x1 = 0, y1 = 0, x2 = 0, y2 = 0, rotation = 0;
    float height = 0.0f, widthFactor = 1.0f;
    int justifyH = 0, justifyV = 0;
    bool haveH = false, haveV = false;
    // The first four bits are required; the second point is optional and has bits of its own.
    enum : int { kX = 1, kY = 2, kHeight = 4, kText = 8, kRequired = 15, kSecondX = 16, kSecondY = 32 };
    int have = 0;
    int code = 0;
    QByteArray value;
    while (peekCode(code) && code != 0 && readPair(code, value)) {
        switch (code) {
        case 1: text += toText(value); have |= kText; break;
        case 3: text += toText(value); break;
        case 7: styleName = toText(value).toUpper(); break;
        case 10: x1 = toReal(value); have |= kX; break;
        case 20: y1 = toReal(value); have |= kY; break;
        case 11: x2 = toReal(value); have |= kSecondX; break;
        case 21: y2 = toReal(value); have |= kSecondY; break;
        case 40: height = mapLength(toReal(value)); have |= kHeight; break;
        case 41: widthFactor = float(toReal(value)); break;
        // Whole turns are taken off while the angle is still a double, before it is narrowed to
        // float.
        case 50: rotation = std::fmod(toReal(value), 360.0); break;
        case 71: break;
        case 72:
            // An ATTRIB takes its first justification, a TEXT its last.
            if (!attrib || !haveH)
                justifyH = toInt(value);
            haveH = true;
            break;
        case 73:
            if (!attrib)
                justifyV = toInt(value);
            else
                applyCommonCode(code, value);
            break;
        case 74:
            if (attrib) {
                if (!haveV)
                    justifyV = toInt(value);
                haveV = true;
            } else {
                applyCommonCode(code, value);
            }
            break;
        default: applyCommonCode(code, value); break;
        }
    }
    // Masked before comparing, since the second point's bits may be set as well.
    if ((have & kRequired) != kRequired || (skipInvisible && !m_visible))
        return;
    if (!std::isfinite(widthFactor))
        widthFactor = 1.0f;

    applyTextColorCode(text, m_colour);
    auto shape = std::make_unique<TextShape>();
    shape->weld = false;
    fileShape(shape.get());

    Matrix2x3 rotate;
    // Negated as in readMText(), so both kinds of text turn the same way for a given angle.
    rotate.fromRotation(float(-rotation * kPi / 180.0));
    const Point2 flip = DocumentPrefs::flipForView({widthFactor, 1.0f});
    Matrix2x3 scale;
    scale.scaleByPoint(flip);
    // The second point places the text only when a justification is set. Plain left, baseline text
    // uses the first point even if the file gives both.
    const bool secondPoint = (have & (kSecondX | kSecondY)) != 0;
    const Point2 position = (justifyH == 0 && justifyV == 0) || !secondPoint ? Point2{mapX(x1), mapY(y1)}
                                                                             : Point2{mapX(x2), mapY(y2)};

    // The style's width factor isn't asked for; the entity's own code 41 is used, or 1 without it.
    QString fontName = styleFontName(textStyles, styleName, nullptr);
    bool bold = false, italic = false;
    if (!replaceFontGroups(text, fontName, bold, italic)) {
        discardShape(shape.release());
        return;
    }
    float heightCode = 0.0f;
    if (textHeightCode(text, heightCode))
        height = mapLength(heightCode);
    shape->alignH = horizontalOf(justifyH);
    shape->alignV = verticalOf(justifyV);

    const TextFont &font = textFont(fontName);
    shape->font = font.entry;
    shape->bold = bold;
    shape->italic = italic;
    // Follows the inline height code, so whichever height won is the one scaled to the em.
    height = emHeight(height, font.capHeight, font.ascent);

    // The shift runs along the text's own vertical axis: after the width factor and the view's
    // flip, before the rotation, so that rotated text keeps its alignment too.
    double o = 0.0;
    const double h = font.height;
    // A font reporting no height would divide by zero, so its text stays unshifted. With ascent
    // 80, descent 20 and height 100, middle gives -0.2 and top -0.6, which shift text of em height
    // 10 by 2 and 6.
    if (h > 0.0) {
        if (shape->alignV == TextShape::AlignMiddle)
            o = (font.ascent - h) / h;
        else if (shape->alignV == TextShape::AlignTop)
            o = (font.descent - font.ascent) / h;
    }
    Matrix2x3 m = scale;
    Matrix2x3::multiply(m, &m, Matrix2x3::fromTranslation({0.0f, float(-o * double(height))}));
    Matrix2x3::multiply(m, &m, rotate);
    m.translate(position);
    shape->setTransform(m);

    if (text.isEmpty()) {
        discardShape(shape.release());
        return;
    }
    shape->height = height;
    shape->setText(text);
    // Needs the transform and the height to be set already, as it judges the size from both.
    if (!placementInRange(*shape, text)) {
        qWarning().noquote() << kLogPrefix << (attrib ? "ATTRIB" : "TEXT") << "skipped: its size is out of range";
        discardShape(shape.release());
        return;
    }
    addToParent(shape.release());
}
