// LineFit and fitArcs on many varied paths, pinned by a digest of what they make: straight
// stretches, arcs of many radii and sweeps, noise, repeated points, gaps, curves between the
// lines, open and closed. Made faster, the fits must keep giving these paths bit for bit.
#include "document/shapes/LineFit.h"
#include "document/shapes/PathShape.h"

#include <gtest/gtest.h>

#include <QCryptographicHash>

#include <cmath>
#include <cstdint>
#include <string>

namespace {

// Recorded from the fits before they were made faster. The arcs' digest was recorded again when
// arcs of large radius came to be drawn in eighth turns (appendArcBeziers), so that they stay
// within the output tolerance.
const std::string kLineFitDigest = "a9f7f51a1f20183cb4f75bad63b602d8";
const std::string kFitArcsDigest = "86136c2abce8779fbf804cf92bc32b6e";
const std::string kArcFitErrorDigest = "5cfba4ba5eb3c7182719feaebda03ad0";

// A small generator of its own, so that the paths are the same with any standard library.
class Random
{
public:
    explicit Random(uint64_t seed) : m_state(seed) {}
    uint64_t next()
    {
        uint64_t z = (m_state += 0x9e3779b97f4a7c15ULL);
        z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
        z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
        return z ^ (z >> 31);
    }
    float uniform(float lo, float hi) { return lo + (hi - lo) * float(next() >> 40) / float(1 << 24); }
    int below(int n) { return int(next() % uint64_t(n)); }

private:
    uint64_t m_state;
};

// A path of pieces drawn at random, each a straight stretch, an arc or a curve.
void randomPath(Random &r, PathShape &path)
{
    Point2 at{r.uniform(-50.0f, 50.0f), r.uniform(-50.0f, 50.0f)};
    path.verts.append(PathVertex::at(at));
    const float noise = r.below(3) == 0 ? 0.0f : r.uniform(0.0f, 0.01f);
    const int pieces = 1 + r.below(6);
    auto lineTo = [&](Point2 p, bool gap) {
        const int last = path.verts.size() - 1;
        if (gap)
            path.verts.append(PathVertex::at(path.verts.at(last).pos()));
        path.verts.append(PathVertex::at(p));
        path.prims.append({PathPrimitive::Line, path.verts.size() - 2, path.verts.size() - 1});
        at = p;
    };
    for (int k = 0; k < pieces; ++k) {
        const int kind = r.below(5);
        if (kind == 0) { // a straight stretch in several steps, a few of them repeated
            const Point2 d{r.uniform(-20.0f, 20.0f), r.uniform(-20.0f, 20.0f)};
            const int steps = 1 + r.below(8);
            for (int i = 1; i <= steps; ++i) {
                lineTo({at.x + d.x / float(steps) + r.uniform(-noise, noise), at.y + d.y / float(steps) + r.uniform(-noise, noise)},
                       r.below(12) == 0);
            }
        } else if (kind <= 2) { // an arc
            const float radius = std::pow(10.0f, r.uniform(-1.5f, 3.0f));
            const float sweep = r.uniform(-6.5f, 6.5f);
            const float a0 = r.uniform(0.0f, 6.283f);
            const Point2 c{at.x - radius * std::cos(a0), at.y - radius * std::sin(a0)};
            const int steps = 2 + r.below(40);
            for (int i = 1; i <= steps; ++i) {
                const float a = a0 + sweep * float(i) / float(steps);
                lineTo({c.x + radius * std::cos(a) + r.uniform(-noise, noise), c.y + radius * std::sin(a) + r.uniform(-noise, noise)},
                       r.below(20) == 0);
            }
        } else if (kind == 3) { // a curve, now and then with its controls on its chord
            const Point2 e{at.x + r.uniform(-10.0f, 10.0f), at.y + r.uniform(-10.0f, 10.0f)};
            const int last = path.verts.size() - 1;
            const bool straight = r.below(2) == 0;
            path.verts[last].setC0(straight ? Point2{at.x + (e.x - at.x) / 3, at.y + (e.y - at.y) / 3}
                                            : Point2{at.x + r.uniform(-5.0f, 5.0f), at.y + r.uniform(-5.0f, 5.0f)});
            PathVertex end = PathVertex::at(e);
            end.setC1(straight ? Point2{at.x + 2 * (e.x - at.x) / 3, at.y + 2 * (e.y - at.y) / 3}
                               : Point2{e.x + r.uniform(-5.0f, 5.0f), e.y + r.uniform(-5.0f, 5.0f)});
            path.verts.append(end);
            path.prims.append({PathPrimitive::Cubic, last, last + 1});
            at = e;
        } else { // a zigzag
            const int steps = 2 + r.below(10);
            for (int i = 0; i < steps; ++i)
                lineTo({at.x + r.uniform(0.0f, 3.0f), at.y + (i % 2 ? 1.0f : -1.0f) * r.uniform(0.0f, 2.0f)}, false);
        }
    }
    const int close = r.below(3);
    if (close == 1 && path.verts.size() > 2) { // back to the first vertex
        path.prims.append({PathPrimitive::Line, path.verts.size() - 1, 0});
    } else if (close == 2 && path.verts.size() > 2) { // onto a copy of the first point
        path.verts.append(PathVertex::at(path.verts.at(0).pos()));
        path.prims.append({PathPrimitive::Line, path.verts.size() - 2, path.verts.size() - 1});
    }
    if (r.below(4) == 0)
        path.StartV = r.below(path.verts.size());
}

template <typename T>
void add(QCryptographicHash &hash, const T &value)
{
    hash.addData(QByteArrayView(reinterpret_cast<const char *>(&value), sizeof value));
}

void addPath(QCryptographicHash &hash, const PathShape &p, bool result)
{
    add(hash, result);
    add(hash, p.StartV);
    add(hash, p.vertCount());
    for (int i = 0; i < p.vertCount(); ++i) {
        const PathVertex &v = p.verts.at(i);
        for (float f : {v.vx, v.vy, v.c0x, v.c0y, v.c1x, v.c1y})
            add(hash, f);
    }
    add(hash, p.primCount());
    for (int i = 0; i < p.primCount(); ++i) {
        const PathPrimitive &q = p.prims.at(i);
        add(hash, q.T);
        add(hash, q.p0);
        add(hash, q.p1);
    }
}

const float kTolerances[] = {0.0001f, 0.003125f, 0.0125f, 0.05f, 0.5f};

TEST(PathFitGolden, LineFitGivesTheSamePaths)
{
    Random r(7);
    QCryptographicHash hash(QCryptographicHash::Md5);
    for (int i = 0; i < 3000; ++i) {
        PathShape path;
        randomPath(r, path);
        const float tolerance = kTolerances[r.below(5)];
        const bool result = path.LineFit(tolerance);
        addPath(hash, path, result);
    }
    EXPECT_EQ(hash.result().toHex().toStdString(), kLineFitDigest);
}

TEST(PathFitGolden, FitArcsGivesTheSamePaths)
{
    Random r(8);
    QCryptographicHash hash(QCryptographicHash::Md5);
    for (int i = 0; i < 3000; ++i) {
        PathShape path;
        randomPath(r, path);
        const float tolerance = kTolerances[r.below(5)];
        if (r.below(2))
            path.LineFit(tolerance);
        const bool result = path.fitArcs(tolerance);
        addPath(hash, path, result);
    }
    EXPECT_EQ(hash.result().toHex().toStdString(), kFitArcsDigest);
}

// With a limit, an answer at or below it is the exact one with all its outputs, and one above
// it stays above it.
TEST(PathFitGolden, ArcFitErrorWithALimitDecidesAsWithout)
{
    Random r(9);
    QCryptographicHash hash(QCryptographicHash::Md5);
    for (int i = 0; i < 20000; ++i) {
        QList<Point2> pts;
        const float radius = std::pow(10.0f, r.uniform(-1.5f, 3.0f));
        const float noise = r.below(2) ? 0.0f : radius * r.uniform(0.0f, 0.01f);
        const int n = 1 + r.below(30);
        const float a0 = r.uniform(0.0f, 6.283f), sweep = r.uniform(-4.0f, 4.0f);
        for (int k = 0; k < n; ++k) {
            const float a = a0 + sweep * float(k) / float(n);
            pts.append({radius * std::cos(a) + r.uniform(-noise, noise), radius * std::sin(a) + r.uniform(-noise, noise)});
        }
        if (r.below(8) == 0 && n > 2)
            pts[r.below(n)] = pts[0];
        const float limit = kTolerances[r.below(5)];
        Point2 c1{1, 2}, c2{1, 2};
        float r1 = 3, r2 = 3, d1 = 4, d2 = 4;
        const float full = arcFitError(pts, c1, r1, d1);
        const float limited = arcFitError(pts, c2, r2, d2, limit);
        ASSERT_EQ(full > limit, limited > limit) << i;
        if (full <= limit) {
            EXPECT_EQ(limited, full);
            EXPECT_EQ(c2.x, c1.x);
            EXPECT_EQ(c2.y, c1.y);
            EXPECT_EQ(r2, r1);
            EXPECT_EQ(d2, d1);
        }
        add(hash, full);
        add(hash, c1.x);
        add(hash, c1.y);
        add(hash, r1);
        add(hash, d1);
    }
    EXPECT_EQ(hash.result().toHex().toStdString(), kArcFitErrorDigest);
}

} // namespace
