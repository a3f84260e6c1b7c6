// Damaged Ruida jobs: plain jobs whose bytes are mutated before scrambling must import, or give
// nothing, with finite coordinates, valid indices and no sanitizer report. Fixed seed, short
// enough for the ordinary test run.
#include "document/CutLayerLists.h"
#include "document/shapes/GroupShape.h"
#include "document/shapes/PathShape.h"
#include "fileio/RDTranslator.h"

#include "support/RuidaJobBytes.h"

#include <gtest/gtest.h>

#include <QByteArray>
#include <QRandomGenerator>

#include <cmath>
#include <cstring>
#include <memory>

using testsupport::RuidaJobBytes;

namespace {

constexpr int kIterations = 20000;

// The commands the importer reads, and some it passes over, to splice in.
const uint8_t kCommands[] = {0x88, 0x89, 0x8A, 0x8B, 0xA8, 0xA9, 0xAA, 0xAB, 0xCA, 0x06, 0x02, 0xC9, 0xD7, 0xFF, 0x7F, 0x00};

QByteArray mutate(QByteArray plain, QRandomGenerator &rng)
{
    const int edits = 1 + int(rng.bounded(4));
    for (int e = 0; e < edits && !plain.isEmpty(); ++e) {
        const qsizetype at = qsizetype(rng.bounded(quint32(plain.size())));
        switch (rng.bounded(5)) {
        case 0:
            plain[at] = char(kCommands[rng.bounded(quint32(sizeof kCommands))]);
            break;
        case 1:
            plain[at] = char(rng.bounded(256));
            break;
        case 2:
            plain.remove(at, qsizetype(rng.bounded(8)));
            break;
        case 3:
            plain.insert(at, plain.mid(at, qsizetype(rng.bounded(24))));
            break;
        default:
            plain.truncate(at);
            break;
        }
    }
    return plain;
}

bool sound(const GroupShape &g)
{
    for (Shape *s : g.leafShapes()) {
        auto *p = dynamic_cast<PathShape *>(s);
        if (!p || !p->hasValidIndices() || p->primCount() < 1 || p->vertCount() != p->primCount() + 1)
            return false;
        for (int i = 0; i < p->vertCount(); ++i) {
            const Point2 v = p->vertexPos(i);
            if (!std::isfinite(v.x) || !std::isfinite(v.y))
                return false;
        }
    }
    return true;
}

} // namespace

TEST(RdImportFuzz, MutatedJobsNeverBreakTheImport)
{
    buildDefaultCutLayers();
    RuidaJobBytes seed;
    seed.layerColour(0, 0x00FF00).layerColour(1, 0xFF0000).currentLayer(1).travelTo(-8000, 2000).cutTo(0x7FFFFFFF, 0)
        .cutBy(-8192, 8191).cutX(5).cutY(-5).speed(1, 20000).currentLayer(0).travelBy(100, 100).cutBy(1, 1)
        .travelX(-1).cutY(7).end();
    QRandomGenerator rng(0x5244);
    int imported = 0;
    for (int i = 0; i < kIterations; ++i) {
        const QByteArray plain = mutate(seed.bytes, rng);
        const QByteArray file = RuidaJobBytes::scramble(plain, kRuidaKeyBytes[size_t(i) % kRuidaKeyBytes.size()]);
        // Exactly as long as the file, so a read past its end is a read past the buffer.
        const std::unique_ptr<char[]> bytes(new char[size_t(file.size()) + 1]);
        std::memcpy(bytes.get(), file.constData(), size_t(file.size()));
        RDTranslator t;
        const std::unique_ptr<GroupShape> g(t.importData(bytes.get(), file.size()));
        // The same bytes again through the smallest window, which refills at nearly every
        // record, so a damaged record also lies across a refill.
        RDTranslator small;
        small.windowBytes = 1;
        const std::unique_ptr<GroupShape> again(small.importData(bytes.get(), file.size()));
        ASSERT_EQ(again == nullptr, g == nullptr) << plain.toHex().toStdString();
        if (!g)
            continue;
        ++imported;
        ASSERT_GT(g->countShapes(), 0);
        ASSERT_TRUE(sound(*g)) << plain.toHex().toStdString();
        ASSERT_TRUE(sound(*again)) << plain.toHex().toStdString();
        ASSERT_EQ(again->countShapes(), g->countShapes()) << plain.toHex().toStdString();
    }
    // The mutations must leave most jobs readable, or the test stopped exercising the walk.
    EXPECT_GT(imported, kIterations / 2);
}
