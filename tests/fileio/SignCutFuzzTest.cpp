// Damaged SignCut Pro drawings: small drawings with their XML mutated must import, or give
// nothing, with finite coordinates, valid indices and no sanitizer report. Fixed seed, short
// enough for the ordinary test run.
#include "document/CutLayerLists.h"
#include "document/DocumentPrefs.h"
#include "document/shapes/GroupShape.h"
#include "document/shapes/PathShape.h"
#include "fileio/SCProTranslator.h"

#include "support/TextMutation.h"

#include <gtest/gtest.h>

#include <QByteArray>
#include <QRandomGenerator>

#include <cmath>
#include <cstring>
#include <iterator>
#include <memory>
#include <utility>

namespace {

// Also sets the bar at the end of the test, which asks for more than a quarter of the runs to
// import.
constexpr int kIterations = 10000;

// The first drawing is regular, with an uneven scale, lines and curves. The second already carries
// oddities: unknown elements, a node without status, the largest int and -1 as status, and
// malformed control points.
const char *const kSeeds[] = {
    "<?xml version=\"1.0\"?><SignCut Version=\"2\"><Image><Scale x=\"2\" y=\"0.5\"/><Paths><Path><Nodes>"
    "<Node status=\"16384\" point=\"0;0\"/><Node status=\"0\" point=\"10;0\" bez1=\"0;0\" bez2=\"10;0\"/>"
    "<Node status=\"0\" point=\"0;0\" bez1=\"12;3\" bez2=\"1;1\"/></Nodes></Path>"
    "<Path><Nodes><Node status=\"16384\" point=\"5;5\"/><Node status=\"16384\" point=\"6;5\"/>"
    "<Node status=\"0\" point=\"6;6\" bez1=\"7;7\" bez2=\"6;6\"/></Nodes></Path></Paths></Image></SignCut>",
    "<SignCut><Other><Path/></Other><Image><Paths><Junk/><Path><Nodes><Node point=\"1;1\"/>"
    "<Node status=\"2147483647\" point=\"2;2\" bez1=\"a;b\" bez2=\"1;2;3\"/><Node status=\"-1\" point=\"3;3\"/>"
    "</Nodes></Path></Paths></Image></SignCut>",
};

const char kAlphabet[] = "<>/=\"; SignCutImagePathsNodestatuspointbez12";
// 1e39 fits a double but overflows a float, and 1e400 overflows both. The markup pieces disturb
// the nesting of elements, not just their values.
const char *const kNumbers[] = {"nan", "inf", "-inf", "1e39", "-1e39", "16384", "0", "-0", "1e400", ";", ";;",
                                "<Path>", "</Nodes>", "<Node status=\"0\" point=\"9;9\"/>", "&amp;", "&#0;", "<!--"};

QByteArray mutate(QByteArray text, QRandomGenerator &rng)
{
    return testsupport::mutateText(std::move(text), rng, kAlphabet, kNumbers);
}

// Checks the group's transform as well as the vertices, because a bad scale could sit in either.
// Each leaf must be a path with valid indices and at least one primitive, and both control points
// of a vertex count too.
bool sound(const GroupShape &g)
{
    const Matrix2x3 m = g.transform;
    for (float f : {m.m11, m.m12, m.m21, m.m22, m.dx, m.dy}) {
        if (!std::isfinite(f))
            return false;
    }
    for (Shape *s : g.leafShapes()) {
        auto *p = dynamic_cast<PathShape *>(s);
        if (!p || !p->hasValidIndices() || p->primCount() < 1)
            return false;
        for (int i = 0; i < p->vertCount(); ++i) {
            const PathVertex &v = p->verts.at(i);
            for (float f : {v.vx, v.vy, v.c0x, v.c0y, v.c1x, v.c1y}) {
                if (!std::isfinite(f))
                    return false;
            }
        }
    }
    return true;
}

} // namespace

TEST(SignCutFuzz, MutatedDrawingsNeverBreakTheImport)
{
    buildDefaultCutLayers();
    DocumentPrefs::setMirror(false, false);
    // One generator runs through all iterations, so a drawing depends on every one before it.
    // Starting the loop in the middle gives other input, which is why a failure prints the text.
    QRandomGenerator rng(0x5343);
    int imported = 0;
    for (int i = 0; i < kIterations; ++i) {
        const QByteArray text = mutate(kSeeds[i % std::size(kSeeds)], rng);
        // A heap block of its own lets a sanitizer catch reads beyond the one extra byte, which is
        // left unset and not counted in the size passed on. The copy also keeps text unchanged for
        // the failure message.
        const std::unique_ptr<char[]> bytes(new char[size_t(text.size()) + 1]);
        std::memcpy(bytes.get(), text.constData(), size_t(text.size()));
        SCProTranslator t;
        const std::unique_ptr<GroupShape> g(t.importData(bytes.get(), text.size()));
        if (!g)
            continue;
        ++imported;
        ASSERT_GT(g->countShapes(), 0);
        ASSERT_TRUE(sound(*g)) << text.toStdString();
    }
    // Without this the test would pass even if nearly every drawing were refused and sound hardly
    // ever ran.
    EXPECT_GT(imported, kIterations / 4);
}
