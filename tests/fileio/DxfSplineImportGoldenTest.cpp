// The shapes a drawing of many varied splines imports to, pinned by a digest of every vertex
// and primitive: the sampling, the exact conversion and the arc and line fitting must keep
// giving these shapes bit for bit when they are made faster. Also read with blank-padded
// values, CR LF line ends and sections before and after the entities.
#include "document/DocumentPrefs.h"
#include "document/shapes/GroupShape.h"
#include "document/shapes/PathShape.h"
#include "document/shapes/ShapeFlags.h"
#include "fileio/DXFTranslator.h"

#include <gtest/gtest.h>

#include <QCryptographicHash>

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>

namespace {

// Recorded from the import before it was made faster.
constexpr int kGoldenPaths = 662;
const std::string kGoldenDigest = "a8582d7237f3d4f0526c3c9e161949a4";

// A small generator of its own, so that the drawing is the same with any standard library.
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
    double uniform(double lo, double hi) { return lo + (hi - lo) * double(next() >> 11) / double(1ULL << 53); }
    int below(int n) { return int(next() % uint64_t(n)); }

private:
    uint64_t m_state;
};

std::string num(double v)
{
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%.12g", v);
    return buffer;
}

// One SPLINE with its lists drawn at random: degrees 1 to 5, clamped, doubled, uneven and
// unclamped knots, plain and rational weights (a few of them 0 or negative), open, closed
// and periodic, from curves of a few hundred millimetres down to ones below a millimetre.
std::string randomSpline(Random &r)
{
    const int degree = 1 + r.below(5);
    const int n = degree + 1 + r.below(9);
    const int flags = r.below(8) < 5 ? 0 : 1 + r.below(3);
    const double sizes[] = {300.0, 40.0, 4.0, 0.6};
    const double size = sizes[r.below(4)];
    const double x0 = r.uniform(-100.0, 500.0), y0 = r.uniform(-100.0, 500.0);
    std::string s = "0\nSPLINE\n8\n0\n70\n" + std::to_string(flags) + "\n71\n" + std::to_string(degree) + "\n";
    const int knotKind = r.below(5);
    const int count = n + degree + 1;
    double k = 0.0;
    for (int i = 0; i < count; ++i) {
        const bool inner = i > degree && i < n + 1;
        switch (knotKind) {
        case 0: // clamped, even steps
            if (inner)
                k += 1.0;
            else if (i == n + 1)
                k += 1.0;
            break;
        case 1: // clamped, some steps doubled
            if (inner || i == n + 1)
                k += r.below(3) == 0 ? 2.0 : 1.0;
            break;
        case 2: // clamped, uneven
            if (inner || i == n + 1)
                k += r.uniform(0.1, 3.0);
            break;
        case 3: // not clamped
            if (i > 0)
                k += 1.0;
            break;
        default: // uneven, now and then repeated or running back a little
            if (i > 0)
                k += r.below(6) == 0 ? (r.below(2) ? 0.0 : -0.3) : r.uniform(0.2, 2.0);
            break;
        }
        s += "40\n" + num(k) + "\n";
    }
    const int weightKind = r.below(6);
    if (weightKind >= 3) {
        for (int i = 0; i < n; ++i) {
            double w = r.uniform(0.2, 3.0);
            if (weightKind == 5 && r.below(4) == 0)
                w = r.below(2) ? 0.0 : -1.0;
            s += "41\n" + num(w) + "\n";
        }
    } else if (weightKind == 2) {
        for (int i = 0; i < n; ++i)
            s += "41\n1\n";
    }
    for (int i = 0; i < n; ++i) {
        const double x = x0 + size * (double(i) / n + r.uniform(-0.2, 0.2));
        const double y = y0 + size * r.uniform(-0.5, 0.5);
        s += "10\n" + num(x) + "\n20\n" + num(y) + "\n30\n0\n";
    }
    return s;
}

// The benchmark's kind of curve: seven points in a zigzag, every other one rational.
std::string zigzagSpline(int i)
{
    const double x = (i % 100) * 30.0, y = (i / 100) * 30.0;
    std::string s = "0\nSPLINE\n8\n0\n70\n8\n71\n3\n";
    for (const char *k : {"0", "0", "0", "0", "1", "2", "3", "4", "4", "4", "4"})
        s += std::string("40\n") + k + "\n";
    if (i % 2)
        for (const char *w : {"1", "2", "1", "0.5", "1", "1.5", "1"})
            s += std::string("41\n") + w + "\n";
    for (int k = 0; k < 7; ++k)
        s += "10\n" + num(x + k * 4) + "\n20\n" + num(y + (k % 2) * 6 + (i % 7)) + "\n30\n0\n";
    return s;
}

// Every third value padded with blanks and every line ended by CR LF: the reader takes them
// as the plain lines.
std::string roughen(const std::string &text)
{
    std::string out;
    int line = 0;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos)
            end = text.size();
        const std::string body = text.substr(start, end - start);
        const bool value = line % 2 == 1;
        out += (value && line % 3 == 0) ? "  " + body + " \t" : body;
        out += "\r\n";
        start = end + 1;
        ++line;
    }
    return out;
}

std::string drawing()
{
    Random r(20261228);
    std::string entities;
    for (int i = 0; i < 600; ++i)
        entities += randomSpline(r);
    for (int i = 0; i < 60; ++i)
        entities += zigzagSpline(i);
    entities += "0\nLINE\n8\n0\n10\n0\n20\n0\n11\n10\n21\n5\n";
    return "0\nSECTION\n2\nHEADER\n9\n$INSUNITS\n70\n4\n0\nENDSEC\n"
           "0\nSECTION\n2\nBLOCKS\n0\nBLOCK\n2\nB\n10\n0\n20\n0\n"
           + zigzagSpline(1) + "0\nENDBLK\n0\nENDSEC\n"
           "0\nSECTION\n2\nENTITIES\n" + entities + "0\nINSERT\n2\nB\n10\n5\n20\n5\n0\nENDSEC\n"
           "0\nSECTION\n2\nOBJECTS\n0\nDICTIONARY\n5\nC\n0\nENDSEC\n0\nEOF\n";
}

template <typename T>
void add(QCryptographicHash &hash, const T &value)
{
    hash.addData(QByteArrayView(reinterpret_cast<const char *>(&value), sizeof value));
}

// The digest of every path's vertices and primitives in import order, with their count.
QByteArray digest(const std::string &text, int *paths)
{
    DocumentPrefs::setDxfUnits(0);
    DocumentPrefs::setDxfAutoDetectUnits(true);
    DocumentPrefs::setDxfAutoClose(0.0f);
    DocumentPrefs::setMirror(false, false);
    DocumentPrefs::setOutputTolerance(DocumentPrefs::kDefaultOutputTolerance);
    DXFTranslator translator;
    std::unique_ptr<GroupShape> root(translator.importData(text.data(), qint64(text.size())));
    DocumentPrefs::setDxfAutoClose(DocumentPrefs::kDefaultDxfAutoClose);
    QCryptographicHash hash(QCryptographicHash::Md5);
    *paths = 0;
    if (!root)
        return {};
    for (Shape *s : root->leafShapes()) {
        if (s->kind() != ShapeKind::Path)
            continue;
        const auto *p = static_cast<const PathShape *>(s);
        ++*paths;
        add(hash, p->vertCount());
        for (int i = 0; i < p->vertCount(); ++i) {
            const PathVertex &v = p->verts.at(i);
            for (float f : {v.vx, v.vy, v.c0x, v.c0y, v.c1x, v.c1y})
                add(hash, f);
        }
        add(hash, p->primCount());
        for (int i = 0; i < p->primCount(); ++i) {
            const PathPrimitive &q = p->prims.at(i);
            add(hash, q.T);
            add(hash, q.p0);
            add(hash, q.p1);
        }
    }
    return hash.result().toHex();
}

TEST(DxfSplineImportGolden, VariedSplinesImportToTheSameShapes)
{
    int paths = 0;
    const QByteArray plain = digest(drawing(), &paths);
    EXPECT_EQ(paths, kGoldenPaths);
    EXPECT_EQ(plain.toStdString(), kGoldenDigest);
}

TEST(DxfSplineImportGolden, PaddedValuesAndCrLfReadTheSame)
{
    int plainPaths = 0, roughPaths = 0;
    const QByteArray plain = digest(drawing(), &plainPaths);
    const QByteArray rough = digest(roughen(drawing()), &roughPaths);
    EXPECT_EQ(roughPaths, plainPaths);
    EXPECT_EQ(rough, plain);
}

} // namespace
