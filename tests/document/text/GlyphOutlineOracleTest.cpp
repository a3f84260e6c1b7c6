// The outline a text generates for one glyph, checked against the glyph's contours as
// fonttools reads them from the font file: every line and curve at the font's own coordinates
// scaled from its units per em to the text height (quadratic curves raised to cubics).

#include "document/shapes/PathShape.h"
#include "document/shapes/TextShape.h"

#include "document/text/PinnedFonts.h"
#include "support/Oracle.h"

#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <cmath>

namespace {

// The script gets this height through the request and the text through t.height, so both sides
// must keep using the one constant. With 2048 units per em the factor is 10 / 2048, which takes a
// font coordinate of 1024 to 5.0.
constexpr float kTextHeight = 10.0f;
constexpr float kMatchTol = 1e-3f; // mm

// Closing a contour records a line only when the pen is not already back at its start, and an open
// contour is closed the same way. A character the font does not map raises a KeyError, so the run
// ends with a non-zero exit code instead of a partial answer.
const char kContours[] = R"PY(
import json, sys
from fontTools.ttLib import TTFont
from fontTools.pens.basePen import BasePen

req = json.load(sys.stdin)
font = TTFont(req['file'])
glyphs = font.getGlyphSet()
cmap = font.getBestCmap()
k = req['height'] / font['head'].unitsPerEm

class Recorder(BasePen):
    def __init__(self, gs):
        super().__init__(gs)
        self.segments, self.start, self.cur = [], None, None
    def _moveTo(self, p):
        self.start = self.cur = p
    def _lineTo(self, p):
        self.segments.append([self.cur, p]); self.cur = p
    def _curveToOne(self, a, b, c):
        self.segments.append([self.cur, a, b, c]); self.cur = c
    def _closePath(self):
        if self.cur != self.start:
            self.segments.append([self.cur, self.start])
        self.cur = self.start
    _endPath = _closePath

out = {}
for ch in req['chars']:
    pen = Recorder(glyphs)
    glyphs[cmap[ord(ch)]].draw(pen)
    out[ch] = [[[x * k, y * k] for (x, y) in seg] for seg in pen.segments]
json.dump(out, sys.stdout)
)PY";

using Segment = QList<Point2>; // two points for a line, four for a cubic

// Only lines are dropped, and only on exact equality. Both segment lists pass through this test,
// so a zero-length line present on one side alone cannot upset the count.
bool degenerateLine(const Segment &s)
{
    return s.size() == 2 && s[0] == s[1];
}

QList<Segment> outlineSegments(const PathShape &p)
{
    QList<Segment> out;
    for (const PathPrimitive &prim : p.prims.items) {
        const PathVertex &a = p.verts.at(prim.p0);
        const PathVertex &b = p.verts.at(prim.p1);
        // A vertex holds the handles on both of its sides: the curve leaves a by c0 and arrives at
        // b by c1. The order matches the four points the script records for a curve.
        Segment s = prim.isCubic() ? Segment{a.pos(), a.c0(), b.c1(), b.pos()} : Segment{a.pos(), b.pos()};
        if (!degenerateLine(s))
            out.append(s);
    }
    return out;
}

QList<Segment> oracleSegments(const QJsonArray &list)
{
    QList<Segment> out;
    for (const QJsonValue &segValue : list) {
        Segment s;
        for (const QJsonValue &pt : segValue.toArray())
            s.append({static_cast<float>(pt.toArray()[0].toDouble()), static_cast<float>(pt.toArray()[1].toDouble())});
        // The test runs after narrowing to float, so two points that differ only as doubles count
        // as one here, as they would in the outline.
        if (!degenerateLine(s))
            out.append(s);
    }
    return out;
}

// The size check separates lines from cubics and keeps b[i] in range. Points are compared in
// order, so a segment drawn in the opposite direction does not match.
bool sameSegment(const Segment &a, const Segment &b)
{
    if (a.size() != b.size())
        return false;
    for (int i = 0; i < a.size(); ++i) {
        if (std::fabs(a[i].x - b[i].x) > kMatchTol || std::fabs(a[i].y - b[i].y) > kMatchTol)
            return false;
    }
    return true;
}

} // namespace

TEST(GlyphOutlineOracle, GlyphContoursEqualTheFontsOwnScaledToTheTextHeight)
{
    struct Case { QString file; QString chars; };
    // The loop below takes one QChar at a time while the script goes by code point, so the
    // characters must lie in the basic plane. A surrogate pair would be looked up as two halves
    // that the reply has no keys for.
    const Case cases[] = {
        {pinnedfonts::kDejaVuSans, QStringLiteral("Qg8&@")},
        {pinnedfonts::kLiberationSerif, QStringLiteral("Rgé%")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.file.toStdString());
        const KFFont entry = pinnedfonts::systemFont(c.file);
        ASSERT_FALSE(entry.name.isEmpty());

        // All characters of a font go in one request, so Python starts once per font and not once
        // per glyph.
        QJsonObject req{{"file", c.file}, {"chars", c.chars}, {"height", kTextHeight}};
        const testsupport::ToolResult res =
            testsupport::runPython(kContours, QJsonDocument(req).toJson(QJsonDocument::Compact));
        ASSERT_EQ(res.exitCode, 0) << res.err.toStdString();
        const QJsonObject oracle = QJsonDocument::fromJson(res.out).object();

        for (QChar ch : c.chars) {
            SCOPED_TRACE(QString(ch).toStdString());
            TextShape t;
            t.font = entry;
            t.height = kTextHeight;
            t.alignH = TextShape::AlignLeft;
            t.alignV = TextShape::AlignBottom; // the baseline on the origin
            t.oldWidth = true;                 // no bearing shift: the glyph origin stays at 0
            t.weld = false;
            t.setText(QString(ch));
            const PathShape *outline = t.outlinePath();
            ASSERT_NE(outline, nullptr);

            const QList<Segment> ours = outlineSegments(*outline);
            const QList<Segment> theirs = oracleSegments(oracle[QString(ch)].toArray());
            // A key absent from the reply reads as an empty array. Without this check the matching
            // loop would have nothing to visit and would report no unmatched segment.
            ASSERT_FALSE(theirs.isEmpty());
            EXPECT_EQ(ours.size(), theirs.size());
            // Each generated segment can be claimed once, so a segment the font has twice needs
            // two partners. Equal counts together with no unmatched segment make the pairing one
            // to one, whatever order or starting point the outline uses.
            QList<bool> used(ours.size(), false);
            int unmatched = 0;
            for (const Segment &s : theirs) {
                bool found = false;
                for (int i = 0; i < ours.size() && !found; ++i) {
                    if (!used[i] && sameSegment(ours[i], s))
                        used[i] = found = true;
                }
                if (!found)
                    ++unmatched;
            }
            EXPECT_EQ(unmatched, 0);
        }
    }
}
