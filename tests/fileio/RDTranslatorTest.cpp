// The Ruida job-file import: jobs written by a small encoder and scrambled, whose cut lines
// must come back in millimetres on the layers their colours name.
#include "document/CutLayerLists.h"
#include "document/shapes/GroupShape.h"
#include "document/shapes/PathShape.h"
#include "document/translators/TranslatorLookup.h"
#include "fileio/RDTranslator.h"
#include "fileio/TranslatorTable.h"

#include "support/RuidaJobBytes.h"

#include <gtest/gtest.h>

#include <QByteArray>
#include <QCryptographicHash>
#include <QRandomGenerator>

#include <cstring>
#include <memory>
#include <vector>

using testsupport::RuidaJobBytes;

namespace {

constexpr int kRedSlot = 2; // the default palette's pure red
constexpr int kBlueSlot = 1;
// The importer's own window, and small ones (the smallest it takes is one record) that make
// records lie across refills at every offset.
const int32_t kWindowSizes[] = {RDTranslator::kWindowBytes, 1, 12, 13, 29};

std::unique_ptr<GroupShape> import(const QByteArray &file)
{
    buildDefaultCutLayers();
    RDTranslator t;
    return std::unique_ptr<GroupShape>(t.importData(file.constData(), file.size()));
}

struct Line
{
    Point2 from, to;
};

std::vector<Line> lines(const PathShape &p)
{
    std::vector<Line> out;
    for (int i = 0; i < p.primCount(); ++i) {
        EXPECT_TRUE(p.prims.at(i).isLine());
        out.push_back({p.vertexPos(p.prims.at(i).p0), p.vertexPos(p.prims.at(i).p1)});
    }
    return out;
}

std::vector<PathShape *> paths(const GroupShape &g)
{
    std::vector<PathShape *> out;
    for (Shape *s : g.leafShapes()) {
        auto *p = dynamic_cast<PathShape *>(s);
        EXPECT_NE(p, nullptr);
        if (p)
            out.push_back(p);
    }
    return out;
}

// The vertex positions of a path, in order.
std::vector<Point2> points(const PathShape &p)
{
    std::vector<Point2> out;
    for (int i = 0; i < p.vertCount(); ++i)
        out.push_back(p.vertexPos(i));
    return out;
}

} // namespace

TEST(RDTranslator, EdgeCases)
{
    struct Case
    {
        const char *name;
        RuidaJobBytes job;
        std::vector<std::vector<Point2>> paths; // empty: null
        int slot = 0;
    };
    std::vector<Case> cases;
    cases.push_back({"travel, absolute cut, relative cut",
                     RuidaJobBytes().travelTo(10000, 0).cutTo(20000, 0).cutBy(0, 5000).end(),
                     {{{10, 0}, {20, 0}, {20, 5}}}});
    cases.push_back({"a cut before any travel starts at the origin", RuidaJobBytes().cutTo(3000, 4000).end(),
                     {{{0, 0}, {3, 4}}}});
    {
        RuidaJobBytes job;
        job.travelTo(1000, 1000).raw(0xA9).raw(0x7F).raw(0x7F).rel(0).end(); // dx = -1 um
        cases.push_back({"a relative value with bit 6 set is negative", job, {{{1, 1}, {0.999f, 1}}}});
    }
    cases.push_back({"a layer's colour chooses the nearest palette layer",
                     RuidaJobBytes().layerColour(3, 0xFF0000).currentLayer(3).travelTo(0, 0).cutX(1000).end(),
                     {{{0, 0}, {1, 0}}},
                     kRedSlot});
    cases.push_back({"blue is read from the third byte",
                     RuidaJobBytes().layerColour(5, 0x0000FF).currentLayer(5).travelTo(0, 0).cutY(-1000).end(),
                     {{{0, 0}, {0, -1}}},
                     kBlueSlot});
    cases.push_back({"a layer without a colour gets the first layer",
                     RuidaJobBytes().layerColour(3, 0xFF0000).currentLayer(4).travelTo(0, 0).cutX(1000).end(),
                     {{{0, 0}, {1, 0}}},
                     0});
    cases.push_back({"travel records only", RuidaJobBytes().travelTo(10000, 0).travelBy(5, 5).travelX(3).travelY(-3).end(),
                     {}});
    cases.push_back({"an empty job", RuidaJobBytes().end(), {}});
    cases.push_back({"every travel starts a new path; other records are passed over",
                     RuidaJobBytes()
                         .travelTo(0, 0)
                         .cutX(2000)
                         .speed(0, 100000)
                         .cutY(2000)
                         .travelBy(1000, 1000)
                         .cutBy(-1000, 0)
                         .travelX(5)
                         .travelY(5)
                         .end(),
                     {{{0, 0}, {2, 0}, {2, 2}}, {{3, 3}, {2, 3}}}});
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const auto g = import(c.job.scrambled());
        if (c.paths.empty()) {
            EXPECT_EQ(g, nullptr);
            continue;
        }
        ASSERT_NE(g, nullptr);
        const std::vector<PathShape *> got = paths(*g);
        ASSERT_EQ(got.size(), c.paths.size());
        for (size_t i = 0; i < got.size(); ++i) {
            const std::vector<Point2> pts = points(*got[i]);
            ASSERT_EQ(pts.size(), c.paths[i].size());
            for (size_t k = 0; k < pts.size(); ++k) {
                EXPECT_FLOAT_EQ(pts[k].x, c.paths[i][k].x) << "path " << i << " vertex " << k;
                EXPECT_FLOAT_EQ(pts[k].y, c.paths[i][k].y) << "path " << i << " vertex " << k;
            }
            // A polyline: each line starts where the last one ended.
            const std::vector<Line> ls = lines(*got[i]);
            ASSERT_EQ(ls.size(), pts.size() - 1);
            for (size_t k = 0; k < ls.size(); ++k) {
                EXPECT_EQ(ls[k].from, pts[k]);
                EXPECT_EQ(ls[k].to, pts[k + 1]);
            }
            EXPECT_EQ(got[i]->cutSetting, cutSettingAt(c.slot, false));
            EXPECT_EQ(got[i]->verts.at(0).c0(), Point2(PathVertex::kUnsetControlX, PathVertex::kUnsetControlY));
        }
    }
}

TEST(RDTranslator, ReadsFilesOfEveryControllerKey)
{
    const RuidaJobBytes job = RuidaJobBytes().travelTo(-5000, 7000).cutTo(-15000, 2000).end();
    for (uint8_t key : kRuidaKeyBytes) {
        SCOPED_TRACE(int(key));
        const auto g = import(job.scrambled(key));
        ASSERT_NE(g, nullptr);
        const std::vector<PathShape *> got = paths(*g);
        ASSERT_EQ(got.size(), 1u);
        EXPECT_EQ(points(*got[0]), (std::vector<Point2>{{-5, 7}, {-15, 2}}));
    }
}

// The same jobs as the controller scrambles them and as some tools write them, unscrambled:
// scrambled they import with every known key; plain they are refused with the reason, never
// read as other shapes.
TEST(RDTranslator, UnscrambledJobsAreRefusedWithTheReason)
{
    const QString reason = QStringLiteral("not a Ruida job file, or not scrambled");
    struct Case { const char *name; RuidaJobBytes job; size_t paths; };
    const Case cases[] = {
        {"one cut", RuidaJobBytes().travelTo(-5000, 7000).cutTo(-15000, 2000).end(), 1},
        {"layers and relative cuts", RuidaJobBytes().layerColour(1, 0xFF0000).currentLayer(1).travelTo(1000, 1000)
             .cutX(3000).cutY(3000).cutBy(-3000, 0).travelBy(8000, 0).cutX(1000).end(), 2},
        {"a long run of small cuts", [] {
             RuidaJobBytes job;
             job.speed(0, 100000).travelTo(0, 0);
             for (int i = 0; i < 400; ++i)
                 job.cutBy(i % 7 - 3, (i * 13) % 11 - 5);
             return job.end();
         }(), 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        for (uint8_t key : kRuidaKeyBytes) {
            SCOPED_TRACE(int(key));
            const auto scrambled = import(c.job.scrambled(key));
            ASSERT_NE(scrambled, nullptr);
            EXPECT_EQ(paths(*scrambled).size(), c.paths);
        }
        buildDefaultCutLayers();
        RDTranslator t;
        const QByteArray &plain = c.job.bytes;
        EXPECT_EQ(t.importData(plain.constData(), plain.size()), nullptr);
        EXPECT_EQ(t.importError(), reason);
    }
}

TEST(RDTranslator, NothingToReadGivesNull)
{
    RDTranslator t;
    EXPECT_EQ(t.importData(nullptr, 0), nullptr);
    const char one = char(0x42);
    EXPECT_EQ(t.importData(&one, 0), nullptr);
    EXPECT_EQ(t.importData(&one, 1), nullptr);
}

TEST(RDTranslator, JobCutAtEveryByteKeepsOnlyWholeRecords)
{
    // Every kind of move and cut, so each can end inside its numbers.
    RuidaJobBytes job;
    job.layerColour(1, 0xFF0000).currentLayer(1).travelTo(1000, 1000).cutTo(4000, 1000).cutBy(0, 3000)
        .cutX(-3000).cutY(-3000).travelBy(8000, 0).cutX(1000).end();
    const std::vector<Point2> first{{1, 1}, {4, 1}, {4, 4}, {1, 4}, {1, 1}};
    const QByteArray whole = job.scrambled();
    for (int32_t window : kWindowSizes) {
        for (qsizetype cut = 0; cut <= whole.size(); ++cut) {
            SCOPED_TRACE(testing::Message() << "window " << window << ", cut " << cut);
            // A copy of its own, so a read beyond the cut is a read beyond the buffer.
            const std::unique_ptr<char[]> bytes(new char[size_t(cut) + 1]);
            std::memcpy(bytes.get(), whole.constData(), size_t(cut));
            buildDefaultCutLayers();
            RDTranslator t;
            t.windowBytes = window;
            const std::unique_ptr<GroupShape> g(t.importData(bytes.get(), cut));
            // Whatever comes back is a prefix of the whole job's vertices: a record cut short adds
            // nothing, not a vertex read from zeros.
            if (cut == whole.size()) {
                ASSERT_NE(g, nullptr);
            }
            if (!g)
                continue;
            const std::vector<PathShape *> got = paths(*g);
            ASSERT_GE(got.size(), 1u);
            ASSERT_LE(got.size(), 2u);
            const std::vector<Point2> pts = points(*got[0]);
            ASSERT_LE(pts.size(), first.size());
            for (size_t k = 0; k < pts.size(); ++k)
                EXPECT_EQ(pts[k], first[k]);
            EXPECT_EQ(got[0]->cutSetting, cutSettingAt(kRedSlot, false));
            if (got.size() == 2) {
                EXPECT_EQ(pts.size(), first.size());
                EXPECT_EQ(points(*got[1]), (std::vector<Point2>{{9, 1}, {10, 1}}));
            } else if (cut == whole.size()) {
                ADD_FAILURE() << "the second path is missing";
            }
        }
    }
}

namespace {

// A random job of up to maxRecords records of every kind, with a damaged byte now and then and
// cut short now and then, scrambled with the key.
QByteArray randomJobFile(QRandomGenerator &rng, quint32 maxRecords, uint8_t key)
{
    RuidaJobBytes job;
    const int records = 1 + int(rng.bounded(maxRecords));
    for (int r = 0; r < records; ++r) {
        const int32_t big = int32_t(rng.generate());
        const int32_t small = int32_t(rng.bounded(16384)) - 8192;
        const int32_t other = int32_t(rng.bounded(16384)) - 8192;
        switch (rng.bounded(12)) {
        case 0: job.travelTo(big % 2000000, small * 7); break;
        case 1: job.travelBy(small, other); break;
        case 2: job.travelX(small); break;
        case 3: job.travelY(other); break;
        case 4: job.cutTo(big, small * 13); break;
        case 5: case 6: job.cutBy(small, other); break;
        case 7: job.cutX(small); break;
        case 8: job.cutY(other); break;
        case 9: job.layerColour(uint8_t(rng.bounded(6)), rng.generate() & 0xFFFFFF); break;
        case 10: job.currentLayer(uint8_t(rng.bounded(7))); break;
        default: job.speed(uint8_t(rng.bounded(4)), int32_t(rng.bounded(100000))); break;
        }
    }
    job.end();
    QByteArray plain = job.bytes;
    if (rng.bounded(4) == 0)
        plain[qsizetype(rng.bounded(quint32(plain.size())))] = char(rng.bounded(256));
    if (rng.bounded(4) == 0)
        plain.truncate(qsizetype(rng.bounded(quint32(plain.size()))) + 1);
    return RuidaJobBytes::scramble(plain, key);
}

struct RandomJobs
{
    quint32 seed;
    int jobs;
    quint32 maxRecords;
};

// The MD5 over every job's paths (cut layer, vertices, primitives, in order) and the number of
// jobs that gave a group.
std::pair<std::string, int> importDigest(const RandomJobs &set, int32_t windowBytes)
{
    buildDefaultCutLayers();
    const QList<CutSetting *> layers = cutLayerList(false);
    QRandomGenerator rng(set.seed);
    QCryptographicHash hash(QCryptographicHash::Md5);
    int imported = 0;
    for (int j = 0; j < set.jobs; ++j) {
        const QByteArray file = randomJobFile(rng, set.maxRecords, kRuidaKeyBytes[size_t(j) % kRuidaKeyBytes.size()]);
        RDTranslator t;
        t.windowBytes = windowBytes;
        const std::unique_ptr<GroupShape> g(t.importData(file.constData(), file.size()));
        hash.addData(QByteArrayView("job"));
        if (!g)
            continue;
        ++imported;
        for (PathShape *p : paths(*g)) {
            const int32_t layer = int32_t(layers.indexOf(p->cutSetting));
            hash.addData(QByteArrayView(reinterpret_cast<const char *>(&layer), sizeof layer));
            hash.addData(p->verts.digest());
            hash.addData(p->prims.digest());
        }
    }
    return {hash.result().toHex().toStdString(), imported};
}

} // namespace

// Random jobs of every record kind, with damaged bytes now and then, against a digest of what
// this importer gave for them when it was last checked by hand: a faster walk must give the
// same paths, vertex for vertex, in the same order and on the same layers. The long jobs run
// to tens of kilobytes, so their records also lie across the places where the walk has read
// the bytes before and goes on to the next ones.
TEST(RDTranslator, RandomJobsImportAsRecorded)
{
    struct Case
    {
        const char *name;
        RandomJobs set;
        const char *digest;
    };
    const Case cases[] = {
        {"short jobs", {0x52445244, 400, 300}, "c0ab74b4b4680a9995b50bb23223b41a"},
        {"long jobs", {0x4C4F4E47, 40, 12000}, "70f9b54130f716f0d58047f8d0f22323"},
    };
    for (const Case &c : cases) {
        for (int32_t window : kWindowSizes) {
            SCOPED_TRACE(testing::Message() << c.name << ", window " << window);
            const auto [digest, imported] = importDigest(c.set, window);
            EXPECT_GT(imported, c.set.jobs / 2);
            EXPECT_EQ(digest, c.digest);
        }
    }
}

TEST(RDTranslator, PathsOfEqualLengthEditApart)
{
    // Three paths of three vertices each: changing the lines of one leaves the others' alone.
    const auto g = import(RuidaJobBytes()
                              .travelTo(0, 0).cutX(1000).cutY(1000)
                              .travelTo(5000, 0).cutX(1000).cutY(1000)
                              .travelTo(9000, 0).cutX(1000).cutY(1000)
                              .end()
                              .scrambled());
    ASSERT_NE(g, nullptr);
    const std::vector<PathShape *> got = paths(*g);
    ASSERT_EQ(got.size(), 3u);
    got[1]->reverse();
    got[2]->prims[0].T = PathPrimitive::Cubic;
    const QList<PathPrimitive> forward{{PathPrimitive::Line, 0, 1}, {PathPrimitive::Line, 1, 2}};
    const QList<PathPrimitive> backward{{PathPrimitive::Line, 2, 1}, {PathPrimitive::Line, 1, 0}};
    EXPECT_EQ(got[0]->prims.items, forward);
    EXPECT_EQ(got[1]->prims.items, backward);
    EXPECT_EQ(got[2]->prims.at(0).T, PathPrimitive::Cubic);
    EXPECT_EQ(got[2]->prims.at(1), forward.at(1));
    EXPECT_EQ(lines(*got[0]).back().to, Point2(1, 1));
}

TEST(RDTranslator, RegisteredForRdFiles)
{
    const std::unique_ptr<Translator> t = createTranslatorForExtension(QStringLiteral("rd"), TranslatorDirection::Import);
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->name(), QStringLiteral("Ruida UFile"));
    EXPECT_NE(dynamic_cast<RDTranslator *>(t.get()), nullptr);
}
