// The project save that writes path elements as bytes, the in-place number text and the
// hashed list pool, each against the way they were done before, kept here as the reference:
// the whole QXmlStreamWriter save, std::to_chars for every number, and an ordered map for
// the pool's numbering. Saved files must agree byte for byte and read back alike.

#include "core/Version.h"
#include "document/CutLayerLists.h"
#include "document/CutSetting.h"
#include "document/DocumentPrefs.h"
#include "document/LaserDocument.h"
#include "document/LayerPaletteEntry.h"
#include "document/ProjectFile.h"
#include "document/ProjectSections.h"
#include "document/ShapeXml.h"
#include "document/SharedListPool.h"
#include "document/XmlValues.h"
#include "document/shapes/EllipseShape.h"
#include "document/shapes/GroupShape.h"
#include "document/shapes/PathShape.h"
#include "document/shapes/RectShape.h"
#include "document/text/VariableText.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QTemporaryFile>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

#include <algorithm>
#include <bit>
#include <cctype>
#include <charconv>
#include <cmath>
#include <limits>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace {

// --- The reference: the save as it was, every element through the stream writer. ---

void referenceWriteLayers(QXmlStreamWriter &writer, bool image, bool everyLayer)
{
    // Photo and vector layers are saved under different element names, and the same flag picks the
    // list to walk, so the two calls in referenceWriteProject give all plain layers first and all
    // image layers after them.
    const QString element = image ? QStringLiteral("CutSetting_Img") : QStringLiteral("CutSetting");
    const QList<CutSetting *> layers = cutLayerList(image);
    for (const CutSetting *layer : layers) {
        if (!layer || !layer->paletteEntry)
            continue;
        // A layer is saved only when its palette index lies within 0 to kLayerSlotCount - 1; null
        // entries and layers without a palette entry were passed over just before.
        const int32_t index = layer->paletteEntry->index;
        if (index < 0 || index > kLayerSlotCount - 1)
            continue;
        // Layers that no shape uses are left out unless everyLayer is set. The caller sets it for
        // a document without shapes, where the use counts alone would leave no layer in the file.
        if (!everyLayer && layer->useCount < 1)
            continue;
        writer.writeStartElement(element);
        layer->writeXml(&writer);
        writer.writeEndElement();
    }
}

// The capitalised words are part of the compared bytes, so "true" or "1" would count as a
// difference even if a reader took them alike.
QString referenceBoolText(bool on)
{
    return on ? QStringLiteral("True") : QStringLiteral("False");
}

// The order of the statements here is the order of the bytes in the file. Each writeAttribute has
// to follow its start or empty element directly, since the stream writer can add attributes only
// while that tag is still open. The numbering done in referenceSave must already have run.
bool referenceWriteProject(LaserDocument &document, QIODevice *device)
{
    QXmlStreamWriter w(device);
    // Auto formatting puts in the line breaks and indentation, which the byte comparison covers
    // just like the elements.
    w.setAutoFormatting(true);
    w.writeStartDocument();
    w.writeStartElement(QLatin1String(ProjectFile::kProjectRoot));
    w.writeAttribute(QStringLiteral("AppVersion"), versionText());
    w.writeAttribute(QStringLiteral("DeviceName"), document.deviceName);
    w.writeAttribute(QStringLiteral("FormatVersion"), QString::number(document.formatVersion));
    // The float height is widened to double, which changes nothing in its value, and is then
    // written with at most 8 significant digits.
    w.writeAttribute(QStringLiteral("MaterialHeight"), formatGeneral(double(document.materialHeight), 8));
    w.writeAttribute(QStringLiteral("MirrorX"), referenceBoolText(DocumentPrefs::mirrorX()));
    w.writeAttribute(QStringLiteral("MirrorY"), referenceBoolText(DocumentPrefs::mirrorY()));
    // A document without a thumbnail gets no Thumbnail element at all, rather than one with an
    // empty Source.
    if (!document.thumbnail.isEmpty()) {
        w.writeEmptyElement(QStringLiteral("Thumbnail"));
        w.writeAttribute(QStringLiteral("Source"), QString::fromLatin1(document.thumbnail.toBase64()));
    }
    w.writeStartElement(QStringLiteral("VariableText"));
    variableText.writeXml(w);
    w.writeEndElement();
    w.writeStartElement(QStringLiteral("UIPrefs"));
    writeUIPrefs(w, document.uiPrefs);
    w.writeEndElement();
    // This section is optional too: preferences that need no saving leave no element behind.
    if (autoFeedPrefsNeedSaving(document.autoFeedPrefs)) {
        w.writeStartElement(QStringLiteral("AutoFeedPrefs"));
        writeAutoFeedPrefs(w, document.autoFeedPrefs);
        w.writeEndElement();
    }
    // Taken from the shape list itself, not from use counts: an empty list means that both layer
    // passes write unused layers as well.
    const bool everyLayer = document.shapes.head == nullptr;
    writeMachineSections(w);
    referenceWriteLayers(w, false, everyLayer);
    referenceWriteLayers(w, true, everyLayer);
    writeShapeList(&document, document.shapes, document.formatVersion, w);
    // The id maps and pending links serve the shape list just written. They are cleared only after
    // it, so that the next save or load starts without entries from this one.
    document.clearIdMaps();
    clearPendingLinks();
    w.writeEmptyElement(QStringLiteral("Notes"));
    w.writeAttribute(QStringLiteral("ShowOnLoad"), QString::number(document.notesShowOnLoad));
    w.writeAttribute(QStringLiteral("Notes"), document.notes);
    // Notes was written as an empty element and needs no end of its own, so this call closes the
    // project root opened at the top.
    w.writeEndElement();
    w.writeEndDocument();
    // Write failures of the device are gathered by the stream writer and show up here as one
    // result at the end.
    return !w.hasError();
}

// The numbering saveProject does before writing, then the reference writer.
QByteArray referenceSave(LaserDocument &document, int32_t formatVersion)
{
    // Path lists have to be in the pools before the pools are numbered. The ids recorded by an
    // earlier save are dropped first, because the tests save one document several times and each
    // save must start from the same state.
    document.poolPathData();
    document.primPool.writtenIds.clear();
    document.primPool.numberForSave();
    document.vertexPool.writtenIds.clear();
    document.vertexPool.numberForSave();
    clearPendingLinks();
    document.numberLinkedShapes();
    document.imageCache.numberEntries();
    document.numberArrays();
    // referenceWriteProject takes the format from the document, both for the FormatVersion
    // attribute and for the shape list, so it is set before writing. The device name is emptied as
    // well and gives an empty DeviceName attribute.
    document.formatVersion = formatVersion;
    document.deviceName = QString();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    // A failed write is reported without leaving the function, so the caller still gets the bytes
    // and can compare them.
    EXPECT_TRUE(referenceWriteProject(document, &buffer));
    return bytes;
}

// The counterpart of referenceSave that runs the real saveProject. Both take the document by
// reference and change its numbering, so neither may leave anything behind that alters what the
// other writes.
QByteArray save(LaserDocument &document, int32_t formatVersion)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    EXPECT_TRUE(ProjectFile::saveProject(document, &buffer, formatVersion, {}));
    return bytes;
}

// Loads into a fresh document with shared geometry on. A failed load is recorded as a test failure
// but still returns a valid pointer, so callers can use the result without a null check.
std::unique_ptr<LaserDocument> load(const QByteArray &bytes)
{
    auto doc = std::make_unique<LaserDocument>();
    doc->setSharedGeometry(true);
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    bool xmlError = false;
    EXPECT_TRUE(ProjectFile::loadProject(*doc, &buffer, &xmlError));
    EXPECT_FALSE(xmlError);
    return doc;
}

// --- Random documents. ---

float randomCoordinate(std::mt19937 &rng)
{
    // The draw runs from 0 to 5 and the default takes both 4 and 5, so a third of the coordinates
    // are evenly spread over -800 to 800 and each special kind gets a sixth.
    switch (rng() % 6) {
    case 0: return float(int(rng() % 2001) - 1000); // whole millimetres
    // A whole number below 2^24 fits a float exactly; scaling it by 2^-50 to 2^9 then gives values
    // from tiny fractions up to just under 2^33 without rounding.
    case 1: return std::ldexp(float(rng() % (1u << 24)), int(rng() % 60) - 50); // any scale
    case 2: return std::bit_cast<float>(uint32_t(rng())); // any bits, NaN and infinity too
    // Steps of a thousandth from -50 to just under 50. Most such decimals have no exact float, so
    // their text depends on correct rounding.
    case 3: return float(rng() % 100000) * 0.001f - 50.0f;
    default: return std::uniform_real_distribution<float>(-800.0f, 800.0f)(rng);
    }
}

// Builds one path on the heap and returns it as a raw pointer, which randomDocument passes on to
// addShape or addChild. The optional properties are each set only now and then, so that files hold
// paths both with and without the matching attributes.
PathShape *randomPath(std::mt19937 &rng)
{
    auto *path = new PathShape;
    // Between 2 and 21 vertices, so that there is at least one segment and the index n - 1 used
    // below is valid.
    const int n = 2 + int(rng() % 20);
    for (int i = 0; i < n; ++i) {
        PathVertex v = PathVertex::at({randomCoordinate(rng), randomCoordinate(rng)});
        // About a third of the vertices get handles. Exact 0 and 1 are mixed in for two of the
        // four values, which random coordinates would seldom give.
        if (rng() % 3 == 0) {
            v.c0x = randomCoordinate(rng);
            v.c0y = rng() % 2 ? 0.0f : randomCoordinate(rng);
            v.c1x = rng() % 4 == 0 ? 1.0f : randomCoordinate(rng);
            v.c1y = randomCoordinate(rng);
        }
        v.sm = rng() % 5 == 0 ? 1 : 0;
        path->verts.append(v);
    }
    const bool closed = rng() % 2;
    // Links each vertex to the next, which gives n - 1 primitives. With n = 4 they are 0-1, 1-2
    // and 2-3, and a closed path adds 3-0 after them.
    for (int i = 0; i + 1 < n; ++i)
        path->prims.append(PathPrimitive{rng() % 4 == 0 ? PathPrimitive::Cubic : PathPrimitive::Line, i, i + 1});
    if (closed)
        path->prims.append(PathPrimitive{PathPrimitive::Line, n - 1, 0});
    // Both ends are drawn separately from 0 to n - 1, so they are valid indices but may name the
    // same vertex twice or repeat a segment that is already there.
    if (rng() % 5 == 0) // a list that is no chain
        path->prims.append(PathPrimitive{PathPrimitive::Line, int(rng() % uint32_t(n)), int(rng() % uint32_t(n))});
    path->cutSetting = cutSettingAt(int(rng() % 30), false);
    if (rng() % 4 == 0)
        path->cutOrder = int(rng() % 7) - 3;
    // Dividing by 937 gives fractions whose decimals do not end, from 0 up to about 1.066, so the
    // written scale has to be rounded.
    if (rng() % 4 == 0)
        path->powerScale = float(rng() % 1000) / 937.0f;
    if (rng() % 6 == 0)
        path->setState(ShapeState::locked, true);
    if (rng() % 5 == 0)
        path->StartV = int(rng() % uint32_t(n));
    if (rng() % 5 == 0)
        path->Direction = 1;
    // Only the translation varies; the linear part stays the identity, which is what the XForm
    // edit in mutate looks for with its "1 0 0 1".
    path->setTransform(Matrix2x3(1.0f, 0.0f, 0.0f, 1.0f, randomCoordinate(rng), float(rng() % 100) * 0.37f));
    if (rng() % 6 == 0)
        path->setTabPoints({Point2(randomCoordinate(rng), 1.5f), Point2(2.25f, randomCoordinate(rng))}, true);
    return path;
}

// Paths (some of them copies, so that lists are shared), with other shapes and groups of
// paths between them, where the stream writer takes over.
std::unique_ptr<LaserDocument> randomDocument(std::mt19937 &rng, int count)
{
    // Each turn adds one top-level shape, so count is the number of shapes in the document. The
    // number in a saved file is lower, because paths without primitives are not written.
    auto doc = std::make_unique<LaserDocument>();
    doc->uiPrefs = uiPrefsFromPreferences();
    doc->setSharedGeometry(true);
    // The path most recently added on its own, kept as the source for copies. Paths placed in
    // groups are not remembered here.
    PathShape *last = nullptr;
    for (int i = 0; i < count; ++i) {
        const uint32_t pick = rng() % 10;
        // Without an earlier path this pick falls through to the last branch and adds a new one.
        // Several copies may come from the same source, so one list can belong to more than two
        // paths.
        if (pick == 0 && last) {
            auto *copy = static_cast<PathShape *>(last->clone(nullptr));
            // The copy keeps the source's vertex and primitive lists but gets its own position, so
            // lists are shared between shapes that differ in other ways.
            copy->setTransform(Matrix2x3::fromTranslation({float(i), 0.0f}));
            doc->addShape(copy, true);
        } else if (pick == 1) {
            auto *rect = new RectShape;
            rect->halfWidth = randomCoordinate(rng);
            rect->halfHeight = 3.5f;
            rect->cutSetting = cutSettingAt(int(rng() % 30), false);
            doc->addShape(rect, true);
        } else if (pick == 2) {
            // An ellipse between two paths inside a group makes the save change over in the middle
            // of a nested list, not only at the top level.
            auto *group = new GroupShape;
            group->addChild(randomPath(rng), false);
            auto *ellipse = new EllipseShape;
            ellipse->halfWidth = ellipse->halfHeight = 2.0f;
            ellipse->cutSetting = cutSettingAt(3, false);
            group->addChild(ellipse, false);
            group->addChild(randomPath(rng), false);
            doc->addShape(group, true);
        } else if (pick == 3) {
            auto *empty = new PathShape; // no primitives: not written
            empty->verts.append(PathVertex::at({1.0f, 2.0f}));
            empty->cutSetting = cutSettingAt(1, false);
            doc->addShape(empty, true);
        } else {
            last = randomPath(rng);
            doc->addShape(last, true);
        }
    }
    return doc;
}

// Follows the linked list from head to the null link and keeps its order. Children of groups are
// not included, only the groups themselves.
QList<Shape *> topLevel(const LaserDocument &doc)
{
    QList<Shape *> shapes;
    for (MinNode *n = doc.shapes.head; n; n = n->next)
        shapes.append(static_cast<Shape *>(n));
    return shapes;
}

// Compares the top-level shapes in pairs. An ASSERT here leaves this function but not the test
// that called it, so later checks in the caller still run and must not rely on equal sizes.
void expectSamePaths(const LaserDocument &a, const LaserDocument &b)
{
    const QList<Shape *> as = topLevel(a);
    const QList<Shape *> bs = topLevel(b);
    ASSERT_EQ(as.size(), bs.size());
    for (qsizetype i = 0; i < as.size(); ++i) {
        SCOPED_TRACE(i);
        ASSERT_EQ(as[i]->kind(), bs[i]->kind());
        EXPECT_EQ(as[i]->cutOrder, bs[i]->cutOrder);
        // The layers are program-wide and not part of a document, so two loaded documents can be
        // compared by the layer itself.
        EXPECT_EQ(as[i]->cutSetting, bs[i]->cutSetting);
        EXPECT_EQ(as[i]->isLocked(), bs[i]->isLocked());
        // For other kinds only the common properties above are compared here; what else they hold
        // is covered where the tests compare saved bytes.
        if (as[i]->kind() != ShapeKind::Path)
            continue;
        const auto *pa = static_cast<const PathShape *>(as[i]);
        const auto *pb = static_cast<const PathShape *>(bs[i]);
        // Stops before the vertex loop when the counts differ, since the loop reads both lists
        // with the same index.
        ASSERT_EQ(pa->vertCount(), pb->vertCount());
        for (int k = 0; k < pa->vertCount(); ++k) {
            const PathVertex &va = pa->verts.at(k);
            const PathVertex &vb = pb->verts.at(k);
            // Bit patterns, so that two NaNs read back alike compare equal.
            EXPECT_EQ(std::bit_cast<uint32_t>(va.vx), std::bit_cast<uint32_t>(vb.vx));
            EXPECT_EQ(std::bit_cast<uint32_t>(va.vy), std::bit_cast<uint32_t>(vb.vy));
            EXPECT_EQ(std::bit_cast<uint32_t>(va.c0x), std::bit_cast<uint32_t>(vb.c0x));
            EXPECT_EQ(std::bit_cast<uint32_t>(va.c1y), std::bit_cast<uint32_t>(vb.c1y));
            EXPECT_EQ(va.sm, vb.sm);
        }
        EXPECT_EQ(pa->prims.items, pb->prims.items);
    }
}

class ProjectFileEquivalence : public ::testing::Test
{
protected:
    // Layers, project preferences and the variable text are global; saves read them and loads may
    // change them. Setting them anew keeps the result of one test from depending on which ran
    // before it.
    void SetUp() override
    {
        buildDefaultCutLayers();
        DocumentPrefs::resetProjectPrefs();
        DocumentPrefs::setMirror(false, false);
        variableText.reset();
        variableText.fileName.clear();
    }
};

TEST_F(ProjectFileEquivalence, SavedFilesMatchTheStreamWriterByteForByte)
{
    // A fixed seed gives the same run of documents each time, so the round and format in the trace
    // are enough to find a failing one again.
    std::mt19937 rng(4242);
    for (int round = 0; round < 12; ++round) {
        for (int fv : {0, 1}) {
            SCOPED_TRACE(testing::Message() << "round " << round << " format " << fv);
            // Sizes grow from 1 shape in round 0 to 100 in round 11, so both nearly empty and
            // mixed documents are met.
            auto doc = randomDocument(rng, 1 + round * 9);
            const QByteArray expected = referenceSave(*doc, fv);
            const QByteArray actual = save(*doc, fv);
            // The size is checked first because two numbers make a readable message. The
            // comparison below is wrapped in a plain truth test, so that a mismatch does not print
            // both files in full.
            ASSERT_EQ(actual.size(), expected.size());
            ASSERT_TRUE(actual == expected);

            // Both read back to the same document, which saves to the same file again.
            auto fromActual = load(actual);
            auto fromExpected = load(expected);
            expectSamePaths(*fromActual, *fromExpected);
            // A second generation: each loaded document is saved by the other writer, so anything
            // lost or changed by loading would show as a difference here.
            EXPECT_TRUE(save(*fromActual, fv) == referenceSave(*fromExpected, fv));
        }
    }
}

TEST_F(ProjectFileEquivalence, ALargeSaveSpanningManyWritesMatchesTheStreamWriter)
{
    // Far more than one gathered block of bytes, so that blocks meet the writer's output.
    std::mt19937 rng(77);
    auto doc = randomDocument(rng, 6000);
    for (int fv : {1, 0}) {
        SCOPED_TRACE(fv);
        const QByteArray expected = referenceSave(*doc, fv);
        // 2 << 20 is 2,097,152 bytes. The check guards the test itself: with a smaller file it
        // would pass without ever crossing from one block to the next.
        ASSERT_GT(expected.size(), 2 << 20);
        EXPECT_TRUE(save(*doc, fv) == expected);
    }
}

// --- Number text: std::to_chars as the reference. ---

std::string referenceGeneral(double value, int digits)
{
    // to_chars writes no closing zero, so the string is built from the start of the buffer and the
    // returned end. With 17 digits, a sign and a three-digit exponent the text stays well within
    // 64 characters.
    char buf[64];
    const auto r = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::general, digits);
    return std::string(buf, r.ptr);
}

std::string fastGeneral(double value, int digits)
{
    // The buffer has exactly the size that writeGeneral's callers are told to provide, so the test
    // also holds that limit to the longest texts it meets.
    char buf[kGeneralTextMax];
    return std::string(buf, writeGeneral(buf, value, digits));
}

TEST(NumberTextEquivalence, MatchesToCharsOnRandomFloatsAndDoubles)
{
    std::mt19937 rng(1);
    // Values where rounding and notation meet. 1e-4f really holds about 9.99999975e-5: with 6
    // digits it rounds up to 0.0001, with 8 it stays 9.9999997e-05. The choice between plain and
    // exponent form therefore depends on the rounded value, not on the stored one.
    const float edges[] = {0.0f, -0.0f, 1.0f, -1.0f, 0.1f, 1234567.25f, 1234567.75f, 99999995.0f,
                           9999999.5f, 99999.995f, 1e-4f, 9.9999997e-5f, 1e-5f, 1e8f, 1e18f, 1e19f,
                           3.4028235e38f, 1.1754944e-38f, 1e-45f, 0.5f, 2.5f, 12345678.0f,
                           123456789.0f, 16777216.0f, 16777217.0f,
                           std::numeric_limits<float>::infinity(),
                           -std::numeric_limits<float>::infinity(),
                           std::numeric_limits<float>::quiet_NaN()};
    for (float f : edges)
        for (int digits = 1; digits <= 17; ++digits)
            ASSERT_EQ(fastGeneral(f, digits), referenceGeneral(f, digits)) << f << " " << digits;
    for (int i = 0; i < 2000000; ++i) {
        float f = 0.0f;
        // Four kinds in turn: any bit pattern, whole numbers scaled by 2^-60 to 2^19, quotients up
        // to a million in size, and whole numbers of up to eight digits with either sign.
        switch (i % 4) {
        case 0: f = std::bit_cast<float>(uint32_t(rng())); break;
        case 1: f = std::ldexp(float(rng() % (1u << 24)), int(rng() % 80) - 60); break;
        case 2: f = float(int(rng() % 2000001) - 1000000) / float(1 + rng() % 1000); break;
        default: f = float(rng() % 100000000) * (rng() % 2 ? 1.0f : -1.0f); break;
        }
        for (int digits : {8, 6}) {
            // Compared by hand so that the message is put together only on a mismatch; this runs
            // four million times.
            if (fastGeneral(f, digits) != referenceGeneral(f, digits)) {
                FAIL() << "float bits " << std::bit_cast<uint32_t>(f) << " digits " << digits << ": "
                       << fastGeneral(f, digits) << " vs " << referenceGeneral(f, digits);
            }
        }
    }
    // Values that are no float take the library's path.
    for (int i = 0; i < 100000; ++i) {
        // Two draws fill the upper and lower half of the bits, so exponents far outside the range
        // of a float occur too.
        const double d = std::bit_cast<double>(uint64_t(rng()) << 32 | rng());
        ASSERT_EQ(fastGeneral(d, 6), referenceGeneral(d, 6));
    }
    // Every digit count over a run of random floats.
    for (int i = 0; i < 200000; ++i) {
        const float f = std::bit_cast<float>(uint32_t(rng()));
        // From 1 to 12 digits, which takes in counts too small to tell neighbouring floats apart
        // as well as counts beyond what a float needs.
        const int digits = 1 + int(rng() % 12);
        ASSERT_EQ(fastGeneral(f, digits), referenceGeneral(f, digits)) << std::bit_cast<uint32_t>(f);
    }
}

// --- Opening: the stream reader over the whole file as the reference. ---

struct Loaded
{
    // The result of one load. It owns its document, which is present even when the load failed, so
    // two results can be compared in either case.
    std::unique_ptr<LaserDocument> doc;
    // What the load returned. It is kept apart from stopped because both can be true: a file may
    // count as opened although its reading ended at an error.
    bool ok = false;
    bool stopped = false;
};

// Sharing is switched on or off before anything is read, so that it applies to the lists of the
// load that follows.
Loaded newDocument(bool shared)
{
    Loaded out;
    out.doc = std::make_unique<LaserDocument>();
    out.doc->setSharedGeometry(shared);
    return out;
}

// loadProject as it was: every element through QXmlStreamReader on the device; a file of no
// bytes is no project.
Loaded referenceLoad(const QByteArray &bytes, bool shared)
{
    Loaded out = newDocument(shared);
    if (bytes.isEmpty())
        return out;
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QXmlStreamReader reader(&buffer);
    // A file that ends or breaks before any element still counts as opened, with an empty
    // document. It is marked as stopped only if the reader had an error after moving past the
    // first character. A lone XML declaration takes this way.
    if (!reader.readNextStartElement()) {
        out.stopped = reader.hasError() && reader.characterOffset() > 0;
        out.ok = true;
    } else if (reader.name() == QLatin1String(ProjectFile::kProjectRoot)) {
        // With another root name neither branch runs: ok stays false and the document stays as
        // newDocument made it.
        out.ok = ProjectFile::ReadProject(*out.doc, reader, &out.stopped);
    }
    return out;
}

// Runs the real loadProject on the same bytes. Unlike referenceLoad it has no check for empty
// input, so that case is left to loadProject and its answer is compared.
Loaded byteLoad(const QByteArray &bytes, bool shared)
{
    Loaded out = newDocument(shared);
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    out.ok = ProjectFile::loadProject(*out.doc, &buffer, &out.stopped);
    return out;
}

// Compares results first, then counters and pool sizes, then shapes, and last the saves of both
// documents. Those come from the same writer, so a difference between them points to the loading.
// The arguments are not const because saving renumbers the pools.
void expectSameLoad(Loaded &actual, Loaded &expected)
{
    EXPECT_EQ(actual.ok, expected.ok);
    EXPECT_EQ(actual.stopped, expected.stopped);
    EXPECT_EQ(actual.doc->loadWarnings, expected.doc->loadWarnings);
    EXPECT_EQ(actual.doc->shapeCounter, expected.doc->shapeCounter);
    EXPECT_EQ(actual.doc->formatVersion, expected.doc->formatVersion);
    EXPECT_EQ(actual.doc->vertexPool.size(), expected.doc->vertexPool.size());
    EXPECT_EQ(actual.doc->primPool.size(), expected.doc->primPool.size());
    expectSamePaths(*actual.doc, *expected.doc);
    const QList<Shape *> as = topLevel(*actual.doc);
    const QList<Shape *> es = topLevel(*expected.doc);
    // Bounded by both sizes, since a mismatch found in expectSamePaths does not stop this
    // function.
    for (qsizetype i = 0; i < as.size() && i < es.size(); ++i) {
        EXPECT_EQ(as[i]->shapeIndex, es[i]->shapeIndex);
        const Matrix2x3 &a = as[i]->transform;
        const Matrix2x3 &e = es[i]->transform;
        // Goes through the six matrix values by member pointer and compares their bits, so 0 and
        // -0 count as different while equal NaN patterns count as the same.
        for (auto field : {&Matrix2x3::m11, &Matrix2x3::m12, &Matrix2x3::m21, &Matrix2x3::m22, &Matrix2x3::dx, &Matrix2x3::dy})
            EXPECT_EQ(std::bit_cast<uint32_t>(a.*field), std::bit_cast<uint32_t>(e.*field)) << i;
    }
    // Everything else a save carries: links, ids, layers, tabs, the lists' sharing.
    for (int fv : {1, 0})
        EXPECT_TRUE(save(*actual.doc, fv) == save(*expected.doc, fv)) << "format " << fv;
}

// Edits of a saved file, each something the byte reader must leave to the stream reader or
// read exactly as it would: markup, references, line ends, odd attributes, cuts.
QByteArray mutate(QByteArray bytes, std::mt19937 &rng)
{
    // Returns the position of one occurrence, each with about the same chance, or -1 if there is
    // none. This spreads the edits over the file instead of always hitting the first match.
    const auto somewhere = [&](const QByteArray &what) -> qsizetype {
        QList<qsizetype> hits;
        for (qsizetype at = bytes.indexOf(what); at >= 0; at = bytes.indexOf(what, at + 1))
            hits.append(at);
        return hits.isEmpty() ? -1 : hits[qsizetype(rng() % uint32_t(hits.size()))];
    };
    // Does nothing when the text does not occur, so an edit may leave the input as it was.
    // ByteReaderOpensFilesAsTheStreamReaderDid therefore counts how many files really reached the
    // error paths.
    const auto replaceAt = [&](const QByteArray &what, const QByteArray &with) {
        if (const qsizetype at = somewhere(what); at >= 0)
            bytes.replace(at, what.size(), with);
    };
    // The numbered cases cover 0 to 16 and the default takes 17, so each kind of edit is equally
    // likely.
    switch (rng() % 18) {
    case 0: bytes.truncate(qsizetype(rng() % uint32_t(bytes.size()))); break;
    case 1: replaceAt("<VertList>", "<VertList><!-- note -->"); break;
    // A character reference for a space: the decoded list is an ordinary one, but its raw bytes
    // can't be read as numbers directly.
    case 2: replaceAt("<VertList>V", "<VertList>V&#32;"); break;
    // XML turns a carriage return and line feed into a single line feed, so the decoded text stays
    // the same while the byte positions move.
    case 3: replaceAt("\n", "\r\n"); break;
    case 4: replaceAt("Type=\"Path\"", "Type=\"Rect\""); break;
    // An attribute given twice is not well formed, so the stream reader stops with an error at
    // this element.
    case 5: replaceAt("<Shape Type=\"Path\"", "<Shape CutIndex=\"2\" Type=\"Path\" CutIndex=\"3\""); break;
    case 6: replaceAt(" CutIndex=", "\n CutIndex="); break;
    // Replaces the short form by single primitives, one of which names vertex 999. No random path
    // has more than 21 vertices, so that index lies outside its list.
    case 7: replaceAt("LineClosed", "L0 1L1 999B1 0"); break;
    case 8: replaceAt("<XForm>1 0 0 1", rng() % 2 ? "<XForm>1e-05 -0 0 1.5" : "<XForm> 2.25  0 0 1 9 9 9"); break;
    // Opens a Shape that nothing closes, so the end tags further on no longer match.
    case 9: replaceAt("</Shape>", "</Shape><Shape Type=\"Path\">"); break;
    // Putting a 1 in front turns id 5 into 15, which may name another list or none. The 0 put
    // before a PrimID below changes only the text: 5 becomes 05, the same number.
    case 10: replaceAt(" VertID=\"", " VertID=\"1"); break;
    case 11: replaceAt(" PrimID=\"", " PrimID=\"0"); break;
    case 12: replaceAt("CutIndex=\"", "CutIndex=\"+0"); break;
    case 13: replaceAt("<PrimList>", "<Tabs>1,2 3.5,4</Tabs><PrimList>"); break;
    case 14: replaceAt("<Shape Type=\"Path\"", "<Shape xmlns=\"urn:x\" Type=\"Path\" PowerScale=\"50\" Locked=\"1\""); break;
    case 15: replaceAt("FormatVersion=\"1\"", "FormatVersion=\"0\""); break;
    // The characters "]]>" are not allowed in plain text, while the other choice is a valid
    // two-byte UTF-8 letter. V also occurs in element and attribute names, so the edit can break
    // markup as well as list text.
    case 16: replaceAt("V", rng() % 2 ? "V]]>" : "V\xc3\xa9"); break;
    default: {
        // One stray byte at any position, inside tags, values or text. The zero byte is among
        // them, which XML allows nowhere.
        const qsizetype at = qsizetype(rng() % uint32_t(bytes.size()));
        const char junk[] = {'<', '&', '"', '>', '\t', '\0', 'x', ' '};
        bytes.insert(at, junk[rng() % sizeof junk]);
        break;
    }
    }
    return bytes;
}

TEST_F(ProjectFileEquivalence, ByteReaderOpensFilesAsTheStreamReaderDid)
{
    std::mt19937 rng(918);
    int stoppedFiles = 0;
    int warnedFiles = 0;
    for (int round = 0; round < 24; ++round) {
        // Every fourth round uses format 0 and every fifth private lists. The two cycles differ in
        // length, so they also meet: round 19 has both.
        const int fv = round % 4 == 3 ? 0 : 1;
        const bool shared = round % 5 != 4;
        SCOPED_TRACE(testing::Message() << "round " << round << " format " << fv);
        auto doc = randomDocument(rng, 1 + round * 2);
        const QByteArray bytes = save(*doc, fv);
        for (int variant = 0; variant < 7; ++variant) {
            SCOPED_TRACE(variant);
            QByteArray input = bytes;
            // Variant 0 is the file as saved; the others get one or two edits, and two edits may
            // land on the same spot.
            for (int edits = variant == 0 ? 0 : 1 + int(rng() % 2); edits > 0; --edits)
                input = mutate(input, rng);
            Loaded expected = referenceLoad(input, shared);
            Loaded actual = byteLoad(input, shared);
            expectSameLoad(actual, expected);
            if (variant == 0) {
                // An unedited file has to read to its end; agreeing with the reference on an early
                // stop would not be enough.
                EXPECT_FALSE(actual.stopped);
            }
            stoppedFiles += expected.stopped;
            warnedFiles += !expected.doc->loadWarnings.isEmpty();
            // The checks in expectSameLoad record failures without ending the test. Stopping here
            // prints the one input that failed instead of hundreds that follow from it.
            if (HasFailure()) {
                ADD_FAILURE() << input.toStdString();
                return;
            }
        }
    }
    // The edits reached the error paths, not only files that read cleanly.
    EXPECT_GT(stoppedFiles, 10);
    EXPECT_GT(warnedFiles, 10);
}

// A file large enough that its path lists are read ahead on several threads, with path
// elements edited so that only some of their lists can be read ahead: a second vertex list
// before the primitives, the primitives first, a primitive list naming its vertex list by id.
TEST_F(ProjectFileEquivalence, ListsReadAheadOnSeveralThreadsOpenAsTheStreamReaderDid)
{
    std::mt19937 rng(2024);
    auto doc = randomDocument(rng, 2500);
    const QByteArray bytes = save(*doc, 1);
    // 3 << 18 is 786,432 bytes; a smaller file could be read without helper threads, and the test
    // would then say nothing about them.
    ASSERT_GT(bytes.size(), 3 << 18); // a few windows, each worth helpers
    // Replaces the first occurrence and then every one that is a multiple of the given step, on
    // its own copy of the input. The search goes on behind each replacement, which matters because
    // the new text contains the old one and would otherwise be found again.
    const auto editEvery = [&](QByteArray input, const QByteArray &what, const QByteArray &with, int every) {
        int seen = 0;
        // The step always adds the length of the new text, so a skipped hit is corrected
        // beforehand. With 10 characters searched for and 30 put in, a skipped hit moves by -20
        // and then +30, which is the 10 it should pass over.
        for (qsizetype at = input.indexOf(what); at >= 0; at = input.indexOf(what, at + with.size())) {
            if (seen++ % every == 0)
                input.replace(at, what.size(), with);
            else
                at += what.size() - with.size();
        }
        return input;
    };
    const QByteArray inputs[] = {
        bytes,
        editEvery(bytes, "</VertList>", "</VertList>\n      <VertList>V1 2V3 4V5 6</VertList>", 7),
        editEvery(bytes, "<VertList>", "<PrimList>LineClosed</PrimList><VertList>", 5),
        editEvery(bytes, "<PrimList>", "<PrimList>L0 1L1 2L2 0</PrimList><PrimList>", 3),
    };
    for (const QByteArray &input : inputs) {
        // Private lists are read ahead without digests; once with the edits is enough.
        for (bool shared : {true, false}) {
            // The difference of the addresses is the index of the input, so private lists are
            // tried with inputs 0 and 1 only.
            if (!shared && &input - inputs > 1)
                continue;
            SCOPED_TRACE(testing::Message() << "input " << (&input - inputs) << " shared " << shared);
            Loaded expected = referenceLoad(input, shared);
            Loaded actual = byteLoad(input, shared);
            expectSameLoad(actual, expected);
            // The edits add elements but keep the file well formed, so neither reader may stop
            // early.
            EXPECT_FALSE(actual.stopped);
            // About one shape in ten is a path without primitives and is not written, which leaves
            // some 2250 of the 2500. The lower bound leaves room for chance but would catch a load
            // that gave up halfway.
            EXPECT_GT(actual.doc->shapes.count, 1500);
        }
    }
}

TEST_F(ProjectFileEquivalence, FilesTheByteReaderLeavesWholeOpenAsBefore)
{
    std::mt19937 rng(5);
    auto doc = randomDocument(rng, 12);
    const QByteArray bytes = save(*doc, 1);
    // The root must not stand at the very start: the inserted DOCTYPE and comments have to come
    // after the XML declaration and before the root to be valid there.
    const qsizetype root = bytes.indexOf("<KerforaProject");
    ASSERT_GT(root, 0);
    // Empty input, a file without a root, another encoding, a document type, extra prolog, a byte
    // order mark, a foreign root and a cut start tag. The last one keeps 20 characters from the
    // root on, which ends inside the name of its first attribute.
    const QByteArray cases[] = {
        QByteArray(),
        QByteArray("<?xml version=\"1.0\"?>"),
        QByteArray(bytes).replace("encoding=\"UTF-8\"", "encoding=\"ISO-8859-1\""),
        QByteArray(bytes).insert(root, "<!DOCTYPE KerforaProject [<!ENTITY e \"x\">]>\n"),
        QByteArray(bytes).insert(root, "<!-- saved by hand -->\n<?note ok?>\n"),
        "\xef\xbb\xbf" + bytes,
        QByteArray(bytes).replace("<KerforaProject", "<OtherRoot").replace("</KerforaProject>", "</OtherRoot>"),
        bytes.left(root + 20),
    };
    for (const QByteArray &input : cases) {
        // Only the first 200 bytes are shown, which is where all these cases differ from the saved
        // file.
        SCOPED_TRACE(input.left(200).toStdString());
        Loaded expected = referenceLoad(input, true);
        Loaded actual = byteLoad(input, true);
        expectSameLoad(actual, expected);
    }
}

TEST_F(ProjectFileEquivalence, AFileOpensFromWhereItsDeviceStandsAsFromMemory)
{
    std::mt19937 rng(31);
    auto doc = randomDocument(rng, 40);
    const QByteArray bytes = save(*doc, 1);
    QTemporaryFile file;
    ASSERT_TRUE(file.open());
    // The four bytes in front are not XML, so a loader that went back to the start of the file
    // would fail on them.
    ASSERT_EQ(file.write("junk" + bytes), bytes.size() + 4);
    ASSERT_TRUE(file.seek(4)); // read from where the device stands
    Loaded actual = newDocument(true);
    actual.ok = ProjectFile::loadProject(*actual.doc, &file, &actual.stopped);
    // The load must also leave the device at its end, as reading it through would.
    EXPECT_TRUE(file.atEnd());
    Loaded expected = referenceLoad(bytes, true);
    expectSameLoad(actual, expected);
    EXPECT_GT(actual.doc->shapes.count, 20);
}

// Shapes read from a project or a shapes-only file: through the byte reader, as the device
// form now does, against every element through the stream reader. Both forms of file, every
// kind of edit the byte reader must leave alone or read alike, and one file large enough for
// its lists to be read ahead on several threads.
TEST_F(ProjectFileEquivalence, ShapesReadByTheByteReaderAsByTheStreamReader)
{
    // Reads the same bytes through either form of ReadShapes. Neither sets stopped, so that field
    // is false on both sides and the comparison rests on ok and on the documents.
    const auto readShapes = [](const QByteArray &bytes, bool shared, bool streamOnly) {
        Loaded out = newDocument(shared);
        QBuffer buffer;
        buffer.setData(bytes);
        buffer.open(QIODevice::ReadOnly);
        if (streamOnly) {
            QXmlStreamReader reader(&buffer);
            out.ok = ProjectFile::ReadShapes(*out.doc, reader, false);
        } else {
            out.ok = ProjectFile::ReadShapes(*out.doc, &buffer, false);
        }
        return out;
    };
    // Neither form may raise the layers' use counts: the caller of ReadShapes asked it not to.
    const auto useCounts = [] {
        // Adds up the use counts of both layer lists, counting a missing layer as 0. A single sum
        // is enough because only changes of it are compared.
        int64_t sum = 0;
        for (bool image : {false, true}) {
            for (const CutSetting *layer : cutLayerList(image))
                sum += layer ? layer->useCount : 0;
        }
        return sum;
    };
    std::mt19937 rng(7177);
    int read = 0;
    for (int round = 0; round < 16; ++round) {
        const int fv = round % 4 == 3 ? 0 : 1;
        const bool shared = round % 5 != 4;
        SCOPED_TRACE(testing::Message() << "round " << round << " format " << fv);
        auto doc = randomDocument(rng, 1 + round * 3);
        // writeShapes is not given a format, so it is set on the document beforehand.
        doc->formatVersion = fv;
        QByteArray shapesOnly;
        {
            // The buffer lives in its own block, so it is closed and gone before the bytes are
            // used below.
            QBuffer out(&shapesOnly);
            out.open(QIODevice::WriteOnly);
            ProjectFile::writeShapes(*doc, &out, topLevel(*doc));
        }
        for (const QByteArray &bytes : {save(*doc, fv), shapesOnly}) {
            for (int variant = 0; variant < 5; ++variant) {
                SCOPED_TRACE(variant);
                QByteArray input = bytes;
                for (int edits = variant == 0 ? 0 : 1 + int(rng() % 2); edits > 0; --edits)
                    input = mutate(input, rng);
                // Three readings of the sum frame the two loads. What the byte reader added has to
                // equal what the stream reader added, whatever the counts were at the start.
                const int64_t before = useCounts();
                Loaded expected = readShapes(input, shared, true);
                const int64_t between = useCounts();
                Loaded actual = readShapes(input, shared, false);
                EXPECT_EQ(useCounts() - between, between - before);
                expectSameLoad(actual, expected);
                read += expected.ok;
                if (HasFailure()) {
                    ADD_FAILURE() << input.toStdString();
                    return;
                }
            }
        }
    }
    // Sixteen rounds with two files and five variants make 160 reads. More than 100 have to
    // succeed, otherwise the comparison would mostly be between failures.
    EXPECT_GT(read, 100);

    auto large = randomDocument(rng, 2500);
    const QByteArray bytes = save(*large, 1);
    for (bool shared : {true, false}) {
        SCOPED_TRACE(testing::Message() << "large, shared " << shared);
        Loaded expected = readShapes(bytes, shared, true);
        Loaded actual = readShapes(bytes, shared, false);
        expectSameLoad(actual, expected);
        EXPECT_GT(actual.doc->shapes.count, 1500);
    }
}

// --- List numbers: std::from_chars for every token as the reference. ---

float referenceListNumber(const char *begin, const char *end)
{
    // from_chars takes neither leading spaces nor a plus sign, so both are passed over here. Only
    // one plus is skipped.
    while (begin < end && (*begin == ' ' || *begin == '\t' || *begin == '\n' || *begin == '\r'))
        ++begin;
    if (begin < end && *begin == '+')
        ++begin;
    // Looks behind a minus sign only to judge the next character; the number itself is still read
    // from begin, with its sign. The test turns away "nan" and "inf", which from_chars would
    // accept.
    const char *first = begin;
    if (first < end && *first == '-')
        ++first;
    if (first >= end || !(std::isdigit(static_cast<unsigned char>(*first)) || *first == '.'))
        return 0.0f;
    float v = 0.0f;
    // Reading stops at the first character that doesn't fit, and the rest is ignored: "1.5x" gives
    // 1.5, "1e" gives 1 and "0x10" gives 0. A value too large for a float, such as 3.4028236e38,
    // ends as 0 in the check below.
    const auto r = std::from_chars(begin, end, v, std::chars_format::general);
    if (r.ec != std::errc() || !std::isfinite(v))
        return 0.0f;
    return v;
}

TEST(ListNumberEquivalence, MatchesFromCharsOnWrittenAndRandomTokens)
{
    std::mt19937 rng(2024);
    // Picked for signs, missing digits, broken exponents and rounding. 16777217 is 2^24 + 1 and
    // lies exactly between two floats, and 9007199254740993 is 2^53 + 1, which even a double can't
    // hold.
    std::vector<std::string> tokens = {"0", "-0", "1", "-1.5", "1e5", "1E+05", "2.5e-3", "1.", ".5", "-.5", "+3",
                                       " 4", "1e", "1e+", "nan", "inf", "-", "", "12345678901234567890",
                                       "3.4028235e38", "3.4028236e38", "1.1754944e-38", "1e-45", "0.000",
                                       "9007199254740993", "1e22", "1e23", "16777217", "1.5x", "0x10"};
    for (int i = 0; i < 200000; ++i) {
        QByteArray text;
        switch (rng() % 4) {
        case 0: appendGeneral(text, std::bit_cast<float>(uint32_t(rng())), kGeometryDigits); break;
        case 1: appendGeneral(text, std::uniform_real_distribution<float>(-2000.0f, 2000.0f)(rng), kGeometryDigits); break;
        case 2: { // decimals near halfway between two floats
            const float f = std::uniform_real_distribution<float>(0.0f, 100.0f)(rng);
            // The midpoint of two neighbouring floats is exact in a double. Written with 8 to 17
            // digits, it lands on the tie or slightly to either side, where a parser that rounds
            // twice would pick the wrong neighbour.
            const double mid = (double(f) + double(std::nextafter(f, 200.0f))) / 2.0;
            char buf[64];
            text = QByteArray(buf, std::to_chars(buf, buf + sizeof buf, mid, std::chars_format::general,
                                                 int(8 + rng() % 10)).ptr - buf);
            break;
        }
        default: { // digit strings with a point and an exponent
            // An optional sign, then 1 to 19 digits. The point goes in at most three characters
            // before the end, and never in front of the first character: "12345" may become
            // "12.345" and "7" becomes "7.". The exponent runs from -30 to 29.
            std::string t = rng() % 2 ? "-" : "";
            for (int k = 1 + int(rng() % 19); k > 0; --k)
                t += char('0' + rng() % 10);
            if (rng() % 2)
                t.insert(t.size() - std::min<size_t>(t.size() - 1, rng() % 4), ".");
            if (rng() % 3 == 0)
                t += "e" + std::to_string(int(rng() % 60) - 30);
            text = QByteArray::fromStdString(t);
        }
        }
        tokens.push_back(text.toStdString());
    }
    for (const std::string &t : tokens) {
        const char *b = t.data();
        const char *e = b + t.size();
        // Bits are compared because "-0" has to keep its sign, which an ordinary comparison with 0
        // would not notice.
        ASSERT_EQ(std::bit_cast<uint32_t>(parseListNumber(b, e)), std::bit_cast<uint32_t>(referenceListNumber(b, e))) << t;
    }
}

// The vertex list reader as it was: each token cut out first, then read by from_chars.
QList<PathVertex> referenceVertexList(const QByteArray &text)
{
    // Walks the text once. V starts a vertex and closes the one before, S and the c tokens add to
    // the open vertex, and anything else is passed over one character at a time.
    QList<PathVertex> out;
    const char *pos = text.constData();
    const char *end = pos + text.size();
    const auto isEnd = [](char c) { return c == ' ' || c == 'S' || c == 'T' || c == 'V' || c == 'c'; };
    PathVertex v;
    bool open = false;
    bool good = true;
    const auto number = [&](float &value) {
        // At most one space is skipped before a number. In "V1  2" the second number therefore
        // starts at the second space and is empty: the vertex becomes 1, 0, and the 2 is passed
        // over in the main loop.
        if (pos < end && *pos == ' ')
            ++pos;
        const char *b = pos;
        while (pos < end && !isEnd(*pos))
            ++pos;
        // An overlong token spoils the whole vertex, not just this value: close drops it, and
        // reading goes on with the next V.
        if (pos - b > kMaxListTokenLength) {
            good = false;
            value = 0.0f;
            return;
        }
        value = referenceListNumber(b, pos);
    };
    // Keeps the vertex only if one is open and all its tokens had a permitted length. It runs at
    // each V and once more after the loop, since nothing follows the last vertex to close it.
    const auto close = [&]() {
        if (open && good)
            out.append(v);
        open = false;
    };
    while (pos < end) {
        const char c = *pos;
        if (c == 'V') {
            close();
            ++pos;
            v = PathVertex{};
            // Handles that the text does not mention read as 0, whatever a new PathVertex holds by
            // itself.
            v.c0x = v.c0y = v.c1x = v.c1y = 0.0f;
            open = true;
            good = true;
            number(v.vx);
            number(v.vy);
        } else if (c == 'S') {
            ++pos;
            if (open)
                v.sm = 1;
        } else if (c == 'c' && end - pos >= 3 && (pos[1] == '0' || pos[1] == '1') && (pos[2] == 'x' || pos[2] == 'y')) {
            const bool first = pos[1] == '0';
            const bool x = pos[2] == 'x';
            pos += 3;
            // The number is read even when no vertex is open, so that its characters are consumed;
            // the value is then dropped.
            float value = 0.0f;
            number(value);
            if (open)
                (first ? (x ? v.c0x : v.c0y) : (x ? v.c1x : v.c1y)) = value;
        } else {
            ++pos;
        }
    }
    close();
    return out;
}

TEST(ListNumberEquivalence, VertexListsReadAsWhenEachTokenWasCutOutFirst)
{
    std::mt19937 rng(606);
    // V stands here three times so that vertices open more often. The string of 32 nines is a long
    // token, and "c0" is a handle name without its axis.
    const char *const pieces[] = {"V", "V", "V", " ", "  ", "S", "c0x", "c1y", "c0", "T", "-", ".", "e", "e-",
                                  "+", "x", "1e5", "nan", "0.5", "-12.25", "3", "99999999999999999999999999999999"};
    for (int i = 0; i < 20000; ++i) {
        QByteArray text;
        // Up to 23 pieces are joined without separators, so numbers run into each other and into
        // letters: 1.5 followed by 3 reads as 1.53.
        for (int k = int(rng() % 24); k > 0; --k) {
            if (rng() % 3 == 0)
                appendGeneral(text, std::bit_cast<float>(uint32_t(rng())), kGeometryDigits);
            else if (rng() % 2)
                appendGeneral(text, std::uniform_real_distribution<float>(-900.0f, 900.0f)(rng), kGeometryDigits);
            else
                text += pieces[rng() % std::size(pieces)];
        }
        PathShape path;
        parseVertexList(text, path);
        const QList<PathVertex> expected = referenceVertexList(text);
        // Has to hold before the loop below, which uses the expected size to index both lists.
        ASSERT_EQ(path.verts.items.size(), expected.size()) << text.toStdString();
        for (qsizetype k = 0; k < expected.size(); ++k) {
            const PathVertex &a = path.verts.items.at(k);
            const PathVertex &e = expected.at(k);
            for (auto field : {&PathVertex::vx, &PathVertex::vy, &PathVertex::c0x, &PathVertex::c0y, &PathVertex::c1x, &PathVertex::c1y})
                ASSERT_EQ(std::bit_cast<uint32_t>(a.*field), std::bit_cast<uint32_t>(e.*field)) << text.toStdString();
            ASSERT_EQ(a.sm, e.sm) << text.toStdString();
        }
    }
}

// --- The pool: numbering in digest order, as the ordered map gave it. ---

TEST(SharedListPoolEquivalence, HashedPoolNumbersAndFindsListsAsTheOrderedMapDid)
{
    std::mt19937 rng(3);
    SharedListPool pool;
    std::vector<PooledVertexList> lists;
    for (int i = 0; i < 3000; ++i) {
        PooledVertexList list;
        // Lists of 0 to 5 vertices on a grid of 50 by 3. A single vertex has only 150 possible
        // values, so many of the 3000 lists are equal and the empty list occurs again and again.
        const int n = int(rng() % 6);
        for (int k = 0; k < n; ++k)
            list.append(PathVertex::at({float(rng() % 50), float(rng() % 3)}));
        list.pool = &pool;
        // About a third of the lists come with a number of their own, the others with -1. The
        // numbers checked after numberForSave must depend on the digests alone.
        pool.intern(list, rng() % 3 == 0 ? int32_t(i) : -1);
        lists.push_back(list);
    }
    // Interning again, through shared storage or by content, changes nothing.
    for (int i = 0; i < 500; ++i) {
        PooledVertexList copy;
        copy.items = lists[size_t(i)].items;
        // Even turns keep the storage shared with the first list, odd ones make a separate copy of
        // the same content, so the pool has to recognise a list both ways.
        if (i % 2)
            copy.items.detach();
        pool.intern(copy, -1);
        EXPECT_TRUE(copy.items == lists[size_t(i)].items);
    }
    pool.numberForSave();

    // The map sorts the digests by their bytes and keeps one entry for equal lists. Counting
    // through it in order gives the numbers 0, 1, 2 and so on that the pool has to reproduce.
    std::map<QByteArray, int32_t> reference;
    for (const PooledVertexList &list : lists)
        reference.emplace(list.digest(), -1);
    int32_t next = 0;
    for (auto &[digest, index] : reference)
        index = next++;
    EXPECT_EQ(pool.size(), int(reference.size()));
    for (const PooledVertexList &list : lists) {
        const QByteArray digest = list.digest();
        EXPECT_EQ(pool.savedIndexOf(digest), reference.at(digest));
        EXPECT_EQ(pool.savedIndexOf(list), reference.at(digest));
        // Asks a third time with a list that shares no storage with any pooled one, so the answer
        // has to come from its content.
        PooledVertexList unshared;
        unshared.items = list.items;
        unshared.items.detach();
        EXPECT_EQ(pool.savedIndexOf(unshared), reference.at(digest));
    }
    EXPECT_EQ(pool.savedIndexOf(QByteArray("no such digest")), -1);
    // Once all the lists have let go, the pool must hold nothing; an entry left over would mean
    // that a reference was counted too often.
    for (PooledVertexList &list : lists)
        list.release();
    EXPECT_EQ(pool.size(), 0);
}

// --- Element text: readElementText().toUtf8() as the reference. ---

TEST(ElementTextEquivalence, MatchesReadElementTextAndLeavesTheReaderAlike)
{
    const char *const cases[] = {
        "<L>V1 2V3 4</L><Next/>",
        "<L></L><Next/>",
        "<L/><Next/>",
        "<L>V1<!-- note -->2</L><Next/>",
        "<L>V1<?pi x?> 2</L><Next/>",
        "<L>a&amp;b&lt;c&#233;&#x1F600;</L><Next/>",
        "<L><![CDATA[V1 2]]>V3</L><Next/>",
        "<L>\xc3\xa9t\xc3\xa9 \xf0\x9f\x98\x80</L><Next/>",
        "<L>V1 2<Child/>V3</L><Next/>",
        "<L>V1 2",
        "<L>V1 2</Wrong><Next/>",
        "<L>V1 &bogus; 2</L><Next/>",
        "<L>line one\r\nline two</L><Next/>",
    };
    for (const char *c : cases) {
        SCOPED_TRACE(c);
        // The one case that ends in "2" gets no closing Doc tag, so that the input really stops in
        // the middle of the text.
        const QByteArray xml = QByteArray("<Doc>") + c + (QByteArray(c).endsWith("2") ? "" : "</Doc>");
        QXmlStreamReader expected(xml);
        QXmlStreamReader actual(xml);
        // The first pair of calls enters Doc and the second enters L, which is where both ways of
        // reading the text expect the reader to stand.
        ASSERT_TRUE(expected.readNextStartElement());
        ASSERT_TRUE(actual.readNextStartElement());
        ASSERT_TRUE(expected.readNextStartElement());
        ASSERT_TRUE(actual.readNextStartElement());
        // With its default setting readElementText treats a child element as an error, so the case
        // with Child compares the error state as well as the text.
        const QByteArray want = expected.readElementText().toUtf8();
        const QByteArray got = readElementUtf8(actual);
        EXPECT_EQ(got, want);
        // Equal text is not enough: callers go on reading with the same reader, so its token,
        // error and position have to match too.
        EXPECT_EQ(actual.tokenType(), expected.tokenType());
        EXPECT_EQ(actual.hasError(), expected.hasError());
        EXPECT_EQ(actual.errorString(), expected.errorString());
        EXPECT_EQ(actual.lineNumber(), expected.lineNumber());
        EXPECT_EQ(actual.characterOffset(), expected.characterOffset());
        // Moves both readers on once more, to show that they continue with the same element or
        // both find none.
        const bool more = expected.readNextStartElement();
        EXPECT_EQ(actual.readNextStartElement(), more);
        EXPECT_EQ(actual.name(), expected.name());
    }
}

} // namespace
