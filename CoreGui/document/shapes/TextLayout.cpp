// The glyph placement of TextShape: straight lines, lines bent round a circle with rigid
// glyphs, and characters along another shape's path.

#include "document/shapes/TextShape.h"

#include "document/DocumentPrefs.h"
#include "document/shapes/PathShape.h"
#include "document/text/GlyphOutline.h"
#include "document/text/GlyphPathCache.h"
#include "document/text/TextMetrics.h"
#include "document/pathengine/PathWalker.h"
#include "document/pathengine/PathWalkerAlong.h"

#include <QPainterPath>
#include <QRectF>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

namespace {

constexpr float kPercent = 100.0f;
// The bend radius below which a line runs through the bend centre and cannot be bent.
constexpr float kMinLineRadius = 1e-6f;

// An SHX glyph path mapped by m and appended to the outline; the glyph path is deleted.
void appendShxGlyphs(PathShape &outline, PathShape *glyphs, const Matrix2x3 &m)
{
    glyphs->transform = m;
    glyphs->bakeTransform(0);
    outline.appendPath(*glyphs);
    delete glyphs;
}

} // namespace

// Appends every line of the text to the outline, which must exist already. bendCentre matters only
// while bendActive is set; both come from regenerate. Each line takes one of three ways: shaped
// once and kept straight, bent with rigid glyphs by layoutBentLine, or built as one path that is
// appended straight or distorted round the circle.
void TextShape::layoutLines(Point2 bendCentre)
{
    const float s = designScale();
    const float sx = viewSignX() * s;
    const float sy = viewSignY() * s;
    const QStringList lines = evaluatedText().split(QLatin1Char('\n'));
    // The evaluated text can have a different number of lines than the typed one, and placeLine
    // reads lineCount for the vertical alignment, so it is set before any line is placed.
    lineCount = static_cast<int32_t>(lines.size());
    std::vector<GlyphPathCache::PathElement> lineElements;
    for (int i = 0; i < lines.size(); ++i) {
        const QString &line = lines.at(i);
        float sq = 1.0f;
        // A straight line of a system font is shaped once, for its measure and its outline.
        const bool shaped = !bendActive && !font.isShx() && !oldWidth;
        if (shaped) {
            // This branch skips lineOrigin, which prepares the font for the other ones.
            prepareFont();
            QRectF tight;
            GlyphPathCache::shared().lineElements(lineElements, font.font, line, &tight);
            // The bearing moves the ink's left edge onto the origin: ink that starts at 3 is
            // shifted by -3. With oldCentering that offset stays in.
            const Point2 origin = placeLine(i, tight.width(), oldCentering ? 0.0 : -tight.left(), &sq);
            Matrix2x3 m;
            m.scaleByPoint({sq, 1.0f}).setTranslation(origin);
            glyphoutline::appendGlyphs(*outline, lineElements, {sx, sy}, m, (font.flags & FontIsSingleLine) != 0);
            continue;
        }
        const Point2 origin = lineOrigin(line, i, -1, &sq);
        // A baseline through the bend centre has no radius to bend round: that line stays
        // straight.
        const bool lineBent = bendActive && std::fabs(bendCentre.y - origin.y) >= kMinLineRadius;
        if (lineBent && !bendDistort) {
            layoutBentLine(line, bendCentre, origin, sq);
            continue;
        }
        if (font.isShx()) {
            ShxRenderer renderer = font.shx;
            PathShape *glyphs = renderer.shapeText(line);
            Matrix2x3 m;
            // SHX paths take the opposite y sign from the painter paths further down.
            m.scaleByPoint({sq * sx, -sy}).setTranslation(origin);
            glyphs->transform = m;
            glyphs->bakeTransform(0);
            // m is already baked into the glyphs, so the bend gets a unit scale and an identity
            // matrix; passing m again would apply it twice.
            if (lineBent)
                appendBentShxOutline(*glyphs, {1.0f, 1.0f}, Matrix2x3::identity(), origin.y, bendCentre);
            else
                outline->appendPath(*glyphs);
            delete glyphs;
            continue;
        }
        QPainterPath glyphs;
        GlyphPathCache::shared().addText(glyphs, font.font, line);
        Matrix2x3 m;
        m.scaleByPoint({sq, 1.0f}).setTranslation(origin);
        if (lineBent)
            appendBentGlyphOutline(glyphs, {sx, sy}, m, origin.y, bendCentre);
        else
            appendGlyphOutline(glyphs, {sx, sy}, m);
    }
}

// Sets each character as a rigid glyph on a circle round centre. The distance along the baseline
// to the middle of the character's cell, divided by the radius, gives its angle. The caller
// ensures the radius is not practically zero.
void TextShape::layoutBentLine(const QString &line, Point2 centre, Point2 origin, float lineSqueeze)
{
    const float s = designScale();
    const float mx = viewSignX();
    double widthUnits = 0.0;
    double bearingUnits = 0.0;
    measureLine(line, &widthUnits, &bearingUnits);
    const float width = static_cast<float>(widthUnits) * s;
    const float bearing = static_cast<float>(bearingUnits) * s;
    // A line over the limit gets its own factor, for example 80 / 100 = 0.8; otherwise the squeeze
    // found by the caller applies.
    const float fit = maxWidth > 0.0f && width > maxWidth ? maxWidth / width : lineSqueeze;

    float start = bearing;
    if (alignH == AlignLeft)
        start += -width;
    else if (alignH == AlignCentre)
        start += -width / 2.0f;

    const TextMetricsF m(font);
    float t = 0.0f;
    if (alignV == AlignTop)
        t = -s * static_cast<float>(m.capHeight());
    else if (alignV == AlignMiddle)
        t = -s * static_cast<float>(m.strikeOutPos());

    // The angles use the radius of the baseline, not h, so the advances keep their length along
    // the baseline whatever the vertical alignment.
    const float radius = std::fabs(centre.y - origin.y);
    const float b = rightToLeft ? -1.0f : 1.0f;
    const float kx = DocumentPrefs::mirrorX() ? 1.0f : -1.0f;
    const float ky = DocumentPrefs::mirrorY() ? -1.0f : 1.0f;
    const float spacing = letterSpacing / kPercent * designSize;
    // h shifts the anchor point by t and the lift matrix shifts the glyph back, so the baseline
    // stays on its circle. With origin.y = 0, t = -10 and centre.y = 100, h is 90 and the anchor's
    // y is 10 at angle 0; the glyph is lifted by 10, flipped to -10 and lands at 0 again.
    const float h = std::fabs(origin.y - t - centre.y);

    for (int k = 0; k < line.size(); ++k) {
        const QChar c = line.at(k);
        // The advance is measured over the whole prefix up to and including this character, then
        // half a cell is taken off to reach its middle. With cells 10 wide and no scaling or extra
        // spacing, the second character has a = 20 and its middle at 15. For right-to-left text b
        // negates every term.
        const float a = static_cast<float>(m.horizontalAdvance(line, k + 1)) * s * fit * b;
        const float cw = (static_cast<float>(m.charAdvance(c)) + spacing) * s * fit;
        float theta = (a - cw / 2.0f * b + b * start) * mx / radius;
        Point2 p;
        // The sign of centre.y picks the side of the circle the text runs on. On the other side
        // the same angle turns the glyph the opposite way, hence the negated theta.
        if (centre.y < 0.0f) {
            p = {centre.x + h * std::sin(theta), centre.y + h * std::cos(theta)};
        } else {
            p = {centre.x + h * std::sin(theta), centre.y - h * std::cos(theta)};
            theta = -theta;
        }

        Matrix2x3 g;
        g.fromRotation(theta * kx).scaleBy(mx, -1.0f).setTranslation(p);
        const Matrix2x3 lift = Matrix2x3::fromTranslation({-cw / 2.0f, -t});
        Matrix2x3 glyph;
        Matrix2x3::multiply(lift, &glyph, g);

        if (font.isShx()) {
            ShxRenderer renderer = font.shx;
            Matrix2x3 shx;
            shx.scaleBy(s, -ky * s);
            Matrix2x3::multiply(shx, &shx, glyph);
            appendShxGlyphs(*outline, renderer.shapeText(QString(c)), shx);
        } else {
            QPainterPath glyphs;
            GlyphPathCache::shared().addText(glyphs, font.font, QString(c));
            appendGlyphOutline(glyphs, {s, ky * s}, glyph);
        }
    }
}

void TextShape::layoutOnPath()
{
    const float s = designScale();
    const bool mirrorX = DocumentPrefs::mirrorX();
    const bool mirrorY = DocumentPrefs::mirrorY();
    Point2 v{viewSignX(), viewSignY()};
    float gx = v.x * s;
    float gy = -v.y * s;
    float phi = 0.0f;
    // The half turn negates both axes and v.y is negated once more, so in total only the frame's x
    // axis is reversed. gx and gy change sign along with it to match the glyphs to that frame.
    if (mirrorX != mirrorY) {
        v.y = -v.y;
        gx = -gx;
        gy = -gy;
        phi = std::numbers::pi_v<float>;
    }

    const TextMetrics m(font);
    PathWalker walker(pathShape);
    float consumed = 0.0f;

    QString str = evaluatedText();
    // Characters are always placed in the path's direction, so right-to-left text is reversed
    // beforehand.
    if (rightToLeft)
        std::reverse(str.begin(), str.end());
    const float w = static_cast<float>(m.horizontalAdvance(str, -1)) * s;
    const float fit = maxWidth > 0.0f && w > maxWidth ? maxWidth / w : 1.0f;
    const float pathLength =
        walker.path ? static_cast<float>(walker.path->length(&walker.path->transform)) : 0.0f;
    // The distance from the path's start to the start of the text. A text 120 long on a path of
    // 200 starts at 80 when aligned right and at 40 when centred.
    float u = 0.0f;
    if (alignH == AlignRight)
        u = pathLength - w;
    else if (alignH == AlignCentre)
        u = (pathLength - w) / 2.0f;

    float lift = 0.0f;
    if (alignV == AlignTop)
        lift = -s * static_cast<float>(m.capHeight());
    else if (alignV == AlignMiddle)
        lift = -s * static_cast<float>(m.strikeOutPos());

    const Point2 ownTranslation{transform.dx, transform.dy};
    const float spacing = letterSpacing / kPercent * designSize;
    const float halfCellSign = mirrorY ? 1.0f : -1.0f;

    // The character frame at the walker: turned to the path, mirrored as the view is.
    auto frameAt = [&](Point2 pos, Point2 tangent) {
        Matrix2x3 p;
        p.fromRotation(std::atan2(tangent.y, tangent.x) + phi).scaleByPoint(v).setTranslation(pos);
        return p;
    };
    auto addCaretSegment = [&](const Matrix2x3 &p) {
        caretSegments.append({p.map({0.0f, lift * v.y}), p.map({0.0f, (lift + height) * v.y})});
    };

    // An empty text still gets one caret segment, at the point where its alignment would start it.
    if (str.isEmpty()) {
        advanceAlong(walker, u, false);
        Point2 pos;
        Point2 tangent;
        positionAndTangent(walker, &pos, &tangent);
        addCaretSegment(frameAt(pos, tangent));
        return;
    }

    // The walker moves in two steps per character: to the middle of its cell, where position and
    // tangent are read, then on to the cell's end. With cells 10 wide and u = 0 the first
    // character is read at 5 and consumed becomes 10; the second step is 20 - 5 - 10 = 5, which
    // reads it at 15.
    for (int k = 0; k < str.size(); ++k) {
        const QChar c = str.at(k);
        const float f = static_cast<float>(m.horizontalAdvance(str, k + 1)) * s * fit + u;
        const float g = (spacing + static_cast<float>(m.charAdvance(c))) * s * fit / 2.0f;
        // If the middle of the cell is off the path, this character and the rest are left out. If
        // only its second half runs past the end, the character is still drawn and is the last
        // one.
        if (!advanceAlong(walker, f - g - consumed, true))
            break;
        Point2 pos;
        Point2 tangent;
        positionAndTangent(walker, &pos, &tangent);
        const bool last = !advanceAlong(walker, g, false);
        consumed = f;

        Matrix2x3 p = frameAt(pos, tangent);
        // The caret segment keeps the position on the path. The glyphs get it minus the text's own
        // translation, because the outline is given the text's transform afterwards, which adds
        // that translation back.
        addCaretSegment(p);
        p.setTranslation(pos - ownTranslation);
        const Matrix2x3 cell = Matrix2x3::fromTranslation({g * halfCellSign, lift * v.y});
        Matrix2x3 glyph;
        Matrix2x3::multiply(cell, &glyph, p);
        if (font.isShx()) {
            ShxRenderer renderer = font.shx;
            Matrix2x3 shx;
            shx.scaleByPoint({gx, -gy});
            Matrix2x3::multiply(shx, &shx, glyph);
            appendShxGlyphs(*outline, renderer.shapeText(QString(c)), shx);
        } else {
            QPainterPath glyphs;
            GlyphPathCache::shared().addText(glyphs, font.font, QString(c));
            appendGlyphOutline(glyphs, {gx, gy}, glyph);
        }
        if (last)
            break;
    }
}
