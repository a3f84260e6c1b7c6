// The path element of SVGTranslator: path data into PathShapes, one per subpath, their vertices
// already in document millimetres.
#include "fileio/SVGTranslator.h"

#include "document/shapes/GroupShape.h"
#include "document/shapes/PathShape.h"
#include "fileio/SvgNumbers.h"
#include "fileio/SvgPathData.h"

#include <QDomElement>
#include <QStringList>

#include <memory>

namespace {

// A subpath whose end lies this close to its start (mm) is closed when the next one starts.
constexpr float kCloseTol = 0.001f;
// closeGaps on the last subpath.
constexpr float kGapTol = 0.001f;

// Raises a quadratic curve to an equal cubic: each cubic control point lies two thirds of the way
// from its end point to q. From 0 to 9 with q at 3, c1 is 2 and c2 is 9 + (3 - 9) * 2/3 = 5.
constexpr float kTwoThirds = 2.0f / 3.0f;

bool isLetterToken(const QString &token)
{
    return !token.isEmpty() && token.at(0).isLetter();
}

bool isCommandToken(const QString &token)
{
    return token.size() == 1 && QStringView(u"MmLlHhVvCcSsQqTtAaZz").contains(token.at(0));
}

// The large-arc and sweep flags of an arc, the fourth and fifth numbers of its group.
constexpr int kFirstArcFlag = 3;
constexpr int kLastArcFlag = 4;

// The reader's state over one path element's data.
struct PathReader
{
    // The caller's own list, not a copy: splitting a flag lengthens it, so its size has to be
    // asked anew at each test.
    QStringList &tokens;
    qsizetype at = 0; // the cursor: the command being read, then its parameters

    // Reads the next group of count numbers into v when enough numbers follow; the cursor
    // stays put otherwise. In an arc group the two flags are single digits that need no
    // separator ("a25 25 0 1020 0"), so a flag token holding more is split after its first.
    bool readGroup(int count, float *v, bool arc = false)
    {
        // v is filled while the tokens are read, so a failed group can leave some of its numbers
        // there; use v only after true.
        for (int i = 0; i < count; ++i) {
            if (at + i >= tokens.size())
                return false;
            const bool flag = arc && i >= kFirstArcFlag && i <= kLastArcFlag;
            const QString &token = tokens.at(at + i);
            if (flag && token.size() > 1 && (token.at(0) == QLatin1Char('0') || token.at(0) == QLatin1Char('1'))) {
                tokens.insert(at + i + 1, token.mid(1));
                tokens[at + i] = token.left(1);
            }
            bool isNumber = false;
            v[i] = svgNumber(tokens.at(at + i), &isNumber);
            if (!isNumber || (flag && v[i] != 0.0f && v[i] != 1.0f))
                return false;
        }
        // Reached only with the whole group read. After a failure the caller's loop takes the
        // first unread token for a command: in "L 5 Z" that is 5, which ends the path before Z is
        // seen.
        at += count;
        return true;
    }
    // After a complete group: a following letter ends the command.
    bool commandGoesOn() const { return at < tokens.size() && !isLetterToken(tokens.at(at)); }
};

} // namespace

// Walks the tokens once, a command letter and then its groups of numbers. Each M finishes the
// subpath before it and begins a new PathShape, the other commands append to that one, and the
// last subpath is finished after the loop.
void SVGTranslator::importPath(const QDomElement &e, const Matrix2x3 &parent, GroupShape *target, QColor *colour)
{
    Matrix2x3 m;
    parseSvgTransform(e, m);
    // Points go through the element's own transform first, then through parent; the order matters
    // as soon as either one scales or turns.
    Matrix2x3::multiply(m, &m, parent);

    bool noPaint = false;
    resolveColour(e, *colour, noPaint);
    if (noPaint)
        return;

    QStringList tokens;
    tokenizeSvgPath(e.attribute(QStringLiteral("d")), tokens);
    if (tokens.isEmpty() || tokens.first().toUpper() != QLatin1String("M"))
        return;

    const QColor filed = *colour;
    std::unique_ptr<PathShape> path;
    // These points stay in the path's user units; m is applied only when a vertex is made.
    // Relative offsets and reflections therefore never mix with millimetres.
    Point2 current;
    Point2 subpathStart;
    Point2 segmentEnd; // where the next arc starts
    Point2 lastC2;
    Point2 lastQ;
    QChar previous;

    // Ownership leaves through release() in the first two branches; in the last one the shape dies
    // with done when the lambda returns.
    const auto addFinished = [&](std::unique_ptr<PathShape> done) {
        if (target)
            target->addChild(done.release(), false);
        else if (definitionsMode)
            registerDefinition(e, done.release(), Matrix2x3());
        else
            colorMap().moveShape(filed, done.get());
    };
    // Same condition as the addShape call under M: in definitions mode the subpath was never
    // filed, so colorMap() is not told of its end.
    const auto discard = [&](std::unique_ptr<PathShape> done) {
        if (!definitionsMode)
            colorMap().moveShape(filed, done.get());
    };
    // When the next subpath starts: an end back at the start closes onto the first vertex.
    const auto finishSubpath = [&] {
        if (!path)
            return;
        // An M with nothing drawn after it, such as the first one in "M 0 0 M 5 5 L 9 9".
        if (path->primCount() == 0) {
            discard(std::move(path));
            return;
        }
        const PathPrimitive first = path->prims.at(0);
        PathPrimitive &last = path->prims[path->primCount() - 1];
        const Point2 endPos = path->vertexPos(last.p1);
        // Measured between mapped vertices, so the tolerance is in millimetres whatever the
        // transform scales by. After a Z the last segment already ends on the first vertex, and
        // the two assignments change nothing.
        if ((endPos - path->vertexPos(first.p0)).length() <= kCloseTol) {
            path->verts[first.p0].setC1(path->verts.at(last.p1).c1());
            last.p1 = first.p0;
        }
        addFinished(std::move(path));
    };

    PathReader reader{tokens};
    // Seven is the largest group, that of an arc.
    float v[7] = {};
    while (reader.at < tokens.size()) {
        const QString &token = tokens.at(reader.at);
        ++reader.at;
        if (token.isEmpty())
            continue;
        // Data that goes wrong ends the path: what came before it stays.
        if (!isCommandToken(token))
            break;
        // Taken by value before any group is read: token refers into the list, and readGroup may
        // insert there.
        const QChar letter = token.at(0);
        const bool relative = letter.isLower();
        const QChar command = letter.toUpper();
        // Every group of a command counts as that command for the reflections of S and T.
        const auto advanceGroup = [&] { previous = letter; };

        if (command == QLatin1Char('M')) {
            finishSubpath();
            path = std::make_unique<PathShape>();
            // Filed while still empty, so every way out for this path has to go through
            // addFinished or discard.
            if (!definitionsMode)
                colorMap().addShape(filed, path.get());
            bool first = true;
            while (reader.readGroup(2, v)) {
                // current outlives the subpath: after one that ended at (10, 10), "m 5 5" starts
                // at (15, 15). The very first m counts from the origin.
                const Point2 p = relative ? current + Point2(v[0], v[1]) : Point2(v[0], v[1]);
                if (first) {
                    const Point2 q = m.map(p);
                    // If the start does not map to a finite point, the path stays without vertices
                    // and the first end point that does becomes vertex 0.
                    if (std::isfinite(q.x) && std::isfinite(q.y))
                        path->verts.append(PathVertex::at(q));
                    subpathStart = p;
                    first = false;
                } else {
                    // Further pairs after an M are lines: "M 0 0 10 0 10 10" gives one start and
                    // two segments.
                    appendLineTo(p, m, path.get());
                }
                current = segmentEnd = p;
                advanceGroup();
                if (!reader.commandGoesOn())
                    break;
            }
            previous = letter;
            continue;
        }
        if (!path)
            continue;

        switch (command.unicode()) {
        case 'L':
            while (reader.readGroup(2, v)) {
                const Point2 p = relative ? current + Point2(v[0], v[1]) : Point2(v[0], v[1]);
                appendLineTo(p, m, path.get());
                current = segmentEnd = p;
                advanceGroup();
                if (!reader.commandGoesOn())
                    break;
            }
            break;
        case 'H':
        case 'V':
            while (reader.readGroup(1, v)) {
                Point2 p = current;
                // A reference into p, so only one coordinate changes: from (2, 3), "h 5" leads to
                // (7, 3) and "V 5" to (2, 5).
                float &moved = command == QLatin1Char('H') ? p.x : p.y;
                moved = relative ? moved + v[0] : v[0];
                appendLineTo(p, m, path.get());
                current = segmentEnd = p;
                advanceGroup();
                if (!reader.commandGoesOn())
                    break;
            }
            break;
        case 'C':
            while (reader.readGroup(6, v)) {
                const Point2 base = relative ? current : Point2();
                const Point2 c1 = base + Point2(v[0], v[1]);
                const Point2 c2 = base + Point2(v[2], v[3]);
                const Point2 end = base + Point2(v[4], v[5]);
                // A curve with all four points in one place adds no segment, yet it still counts
                // as the previous command for a following S.
                if (!(current == c1 && c1 == c2 && c2 == end))
                    appendCubicTo(c1, c2, end, m, path.get());
                current = segmentEnd = end;
                lastC2 = c2;
                advanceGroup();
                if (!reader.commandGoesOn())
                    break;
            }
            break;
        case 'S':
            while (reader.readGroup(4, v)) {
                const Point2 base = relative ? current : Point2();
                const bool reflects = previous == QLatin1Char('C') || previous == QLatin1Char('c')
                                   || previous == QLatin1Char('S') || previous == QLatin1Char('s');
                // Mirrors the last control point about the current point: at (10, 0) with lastC2
                // (8, 3), c1 is (12, -3).
                const Point2 c1 = reflects ? current * 2.0f - lastC2 : current;
                const Point2 c2 = base + Point2(v[0], v[1]);
                const Point2 end = base + Point2(v[2], v[3]);
                appendCubicTo(c1, c2, end, m, path.get());
                current = segmentEnd = end;
                lastC2 = c2;
                advanceGroup();
                if (!reader.commandGoesOn())
                    break;
            }
            break;
        case 'Q':
        case 'T': {
            const bool smooth = command == QLatin1Char('T');
            while (reader.readGroup(smooth ? 2 : 4, v)) {
                const Point2 base = relative ? current : Point2();
                Point2 q;
                Point2 end;
                if (smooth) {
                    const bool reflects = previous == QLatin1Char('Q') || previous == QLatin1Char('q')
                                       || previous == QLatin1Char('T') || previous == QLatin1Char('t');
                    // lastQ also keeps reflected points, so a chain of T alternates: after "Q 5 5
                    // 10 0", "T 20 0" uses (15, -5) and a further "T 30 0" uses (25, 5).
                    q = reflects ? current * 2.0f - lastQ : current;
                    end = base + Point2(v[0], v[1]);
                } else {
                    q = base + Point2(v[0], v[1]);
                    end = base + Point2(v[2], v[3]);
                }
                const Point2 c1 = current + (q - current) * kTwoThirds;
                const Point2 c2 = end + (q - end) * kTwoThirds;
                appendCubicTo(c1, c2, end, m, path.get());
                current = segmentEnd = end;
                lastQ = q;
                advanceGroup();
                if (!reader.commandGoesOn())
                    break;
            }
            break;
        }
        case 'A':
            while (reader.readGroup(7, v, true)) {
                const Point2 end = relative ? current + Point2(v[5], v[6]) : Point2(v[5], v[6]);
                Point2 radii(v[0], v[1]);
                appendSvgArc(segmentEnd, end, radii, v[2], v[3], v[4], m, path.get());
                current = segmentEnd = end;
                advanceGroup();
                if (!reader.commandGoesOn())
                    break;
            }
            break;
        case 'Z':
            if (path->primCount() > 0) {
                PathPrimitive &last = path->prims[path->primCount() - 1];
                // Holds only while the last segment runs to the newest vertex. After a Z it ends
                // at 0, so a second Z adds nothing.
                if (last.p1 == last.p0 + 1 && last.p1 == path->vertCount() - 1) {
                    const int lastVertex = last.p1;
                    // Compared exactly and in user units: "M0 0 L10 0 L10 10 L0 0 Z" gives up
                    // vertex 3 and ends its last line on 0, while without "L0 0" a line from
                    // vertex 2 to 0 is added.
                    if (current == subpathStart) {
                        // Has to come before removeLast: the c1 of the vertex given up passes to
                        // the one that replaces it.
                        path->verts[0].setC1(path->verts.at(lastVertex).c1());
                        path->verts.items.removeLast();
                        last.p1 = 0;
                    } else {
                        path->prims.append(PathPrimitive{PathPrimitive::Line, lastVertex, 0});
                    }
                    current = segmentEnd = subpathStart;
                }
            }
            break;
        default:
            break;
        }
        // Also set when no group was read, and by Z, so an S or T after any other command starts
        // from the current point.
        previous = letter;
    }

    if (!path)
        return;
    if (path->primCount() > 0) {
        // No M follows the last subpath, so finishSubpath never sees it.
        path->closeGaps(kGapTol, false);
        addFinished(std::move(path));
    } else {
        discard(std::move(path));
    }
}
