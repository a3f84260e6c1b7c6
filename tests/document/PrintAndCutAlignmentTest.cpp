// The two Print and Cut targets measured at the laser head: the process offset, the failed and
// half-known measurements, the separation check of both targets, and the log lines.

#include "document/PrintAndCutAlignment.h"

#include "core/AppGlobals.h"
#include "core/LogHandler.h"
#include "document/DeviceDefinition.h"
#include "document/LaserDocument.h"
#include "document/PrintAndCutHost.h"
#include "document/undo/UndoDeleteShapes.h"
#include "document/undo/UndoStack.h"
#include "support/FakeProtocol.h"
#include "support/LogCapture.h"
#include "support/PathBuilders.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <QTransform>

#include <functional>
#include <memory>
#include <vector>

namespace {

using testsupport::FakeProtocol;

// Positions here reach about 100, where neighbouring floats lie some 0.000008 apart, so this
// leaves room for rounding only.
constexpr float kTol = 1e-4f;

OptionalFloat known(float v)
{
    return OptionalFloat{v, true};
}

// A 2 x 2 mark whose bounds centre is c.
std::unique_ptr<PathShape> markAt(Point2 c)
{
    // rect takes a corner and a size, so half the side comes off: centre (10, 20) gives a square
    // from (9, 19) to (11, 21).
    return fixtures::rect(c.x - 1.0f, c.y - 1.0f, 2.0f, 2.0f);
}

// A device, a fake driver and an empty alignment record for one test or table row. It points
// appGlobals.device at its own device and turns file logging on; the destructor puts the logging
// flag back but sets the device to null, not to an earlier value. Copying is deleted because a
// copy's destructor would undo these globals too early.
struct Bench
{
    Bench()
    {
        appGlobals.device = &device;
        wasLogging = fileLoggingOn.load();
        fileLoggingOn = true;
    }
    ~Bench()
    {
        appGlobals.device = nullptr;
        fileLoggingOn = wasLogging;
    }
    Bench(const Bench &) = delete;
    Bench &operator=(const Bench &) = delete;

    // Scripts the next position reply. Dropping any stored GetPosition result undoes an earlier
    // forced failure, and both axes become known, so a test that wants a failure or an unknown
    // axis sets it after this call.
    void headAt(float x, float y)
    {
        protocol.results.remove(QStringLiteral("GetPosition"));
        protocol.reportedPosition.x = known(x);
        protocol.reportedPosition.y = known(y);
    }

    DeviceDefinition device;
    FakeProtocol protocol;
    PrintAndCutAlignment alignment;
    bool wasLogging = false;
};

} // namespace

TEST(PrintAndCutAlignment, MeasuresTheHeadLessTheProcessOffset)
{
    Bench bench;
    bench.device.EnableProcessOffset = true;
    bench.device.ProcessOffsetX = 2.0f;
    bench.device.ProcessOffsetY = -1.0f;
    const auto mark = markAt({10.0f, 20.0f});
    bench.headAt(100.0f, 50.0f);
    testsupport::LogCapture log;
    bench.alignment.setFirstTarget(mark.get(), &bench.protocol);
    EXPECT_TRUE(bench.alignment.firstValid);
    EXPECT_EQ(bench.alignment.firstTarget, mark.get());
    EXPECT_NEAR(bench.alignment.firstCenter.x, 10.0f, kTol);
    EXPECT_NEAR(bench.alignment.firstCenter.y, 20.0f, kTol);
    // The offset is subtracted: 100 - 2 = 98 and 50 - (-1) = 51.
    EXPECT_NEAR(bench.alignment.firstActual.x, 98.0f, kTol);
    EXPECT_NEAR(bench.alignment.firstActual.y, 51.0f, kTol);
    EXPECT_TRUE(log.contains(QStringLiteral("1st Target:")));
    EXPECT_TRUE(log.contains(QStringLiteral("1st Actual: 98 51")));
    EXPECT_TRUE(log.contains(QStringLiteral("1st Valid: true")));

    // Switched off, the head position is stored as reported.
    bench.device.EnableProcessOffset = false;
    bench.alignment.setFirstTarget(mark.get(), &bench.protocol);
    EXPECT_NEAR(bench.alignment.firstActual.x, 100.0f, kTol);
    EXPECT_NEAR(bench.alignment.firstActual.y, 50.0f, kTol);
}

TEST(PrintAndCutAlignment, SecondTargetNeedsAMeasurementAndSeparation)
{
    struct Row
    {
        const char *what;
        Point2 secondMark;
        bool answers;   // the driver's query succeeds
        bool yKnown;    // the reply knows the y axis
        Point2 secondHead;
        bool valid;
        bool distancesLogged;
    };
    // Separation is checked twice, between the marks and between the head positions, and either
    // being too small refuses the target: 10.9 - 10 = 0.9 in the second row, 100.5 - 100 = 0.5 in
    // the third. Without a full measurement there is nothing to compare, so the last three rows
    // log no distances.
    const Row rows[] = {
        {"far apart both ways", {60, 20}, true, true, {150, 50}, true, true},
        {"0.9 mm apart in the design, 50 mm on the machine", {10.9f, 20}, true, true, {150, 50}, false, true},
        {"apart in the design, 0.5 mm on the machine", {60, 20}, true, true, {100.5f, 50}, false, true},
        {"the query fails", {60, 20}, false, true, {150, 50}, false, false},
        {"the reply leaves y unknown", {60, 20}, true, false, {150, 50}, false, false},
        {"no protocol", {60, 20}, true, true, {150, 50}, false, false},
    };
    for (const Row &r : rows) {
        Bench bench;
        const auto first = markAt({10.0f, 20.0f});
        const auto second = markAt(r.secondMark);
        bench.headAt(100.0f, 50.0f);
        bench.alignment.setFirstTarget(first.get(), &bench.protocol);
        ASSERT_TRUE(bench.alignment.firstValid) << r.what;

        bench.headAt(r.secondHead.x, r.secondHead.y);
        // Must follow headAt, which removes this entry and marks y as known.
        if (!r.answers)
            bench.protocol.results.insert(QStringLiteral("GetPosition"), false);
        bench.protocol.reportedPosition.y.valid = r.yKnown;
        // The label itself selects the null protocol, so rewording that row means changing this
        // string as well.
        const bool noProtocol = std::string(r.what) == "no protocol";
        // Opened after the first target is set, so only the second target's lines are searched.
        testsupport::LogCapture log;
        bench.alignment.setSecondTarget(second.get(), noProtocol ? nullptr : &bench.protocol);
        EXPECT_EQ(bench.alignment.secondValid, r.valid) << r.what;
        EXPECT_EQ(log.contains(QStringLiteral("target dist:")), r.distancesLogged) << r.what;
        // The abort line belongs to pairs that were measured and found too close; a failed
        // measurement ends without it.
        EXPECT_EQ(log.contains(QStringLiteral("Not enough separation - aborted")),
                  r.distancesLogged && !r.valid)
            << r.what;
        EXPECT_TRUE(log.contains(QStringLiteral("2nd Valid:"))) << r.what;
        // A refused second target leaves the first as it was.
        EXPECT_TRUE(bench.alignment.firstValid) << r.what;
    }
}

TEST(PrintAndCutAlignment, ANewFirstTargetIsCheckedAgainstTheKeptSecond)
{
    Bench bench;
    const auto first = markAt({10.0f, 20.0f});
    const auto second = markAt({60.0f, 20.0f});
    bench.headAt(100.0f, 50.0f);
    bench.alignment.setFirstTarget(first.get(), &bench.protocol);
    bench.headAt(150.0f, 50.0f);
    bench.alignment.setSecondTarget(second.get(), &bench.protocol);
    ASSERT_TRUE(bench.alignment.secondValid);

    // Re-set far from the second: the pair is kept.
    const auto moved = markAt({10.0f, 40.0f});
    // From (10, 40) to (60, 20) and from (100, 70) to (150, 50) are both about 53.9 mm, so both
    // checks pass.
    bench.headAt(100.0f, 70.0f);
    bench.alignment.setFirstTarget(moved.get(), &bench.protocol);
    EXPECT_TRUE(bench.alignment.firstValid);
    EXPECT_TRUE(bench.alignment.secondValid);
    EXPECT_EQ(bench.alignment.secondTarget, second.get());

    // Re-set onto the second mark: two coincident targets cannot align anything.
    const auto onSecond = markAt({60.5f, 20.0f});
    // Now 0.5 mm apart in the design and on the machine. The newly set first target stays and the
    // older second one is dropped.
    bench.headAt(150.5f, 50.0f);
    testsupport::LogCapture log;
    bench.alignment.setFirstTarget(onSecond.get(), &bench.protocol);
    EXPECT_TRUE(bench.alignment.firstValid);
    EXPECT_FALSE(bench.alignment.secondValid);
    EXPECT_TRUE(log.contains(QStringLiteral("Not enough separation - aborted")));

    bench.alignment.reset();
    EXPECT_EQ(bench.alignment.firstTarget, nullptr);
    EXPECT_EQ(bench.alignment.secondTarget, nullptr);
    EXPECT_FALSE(bench.alignment.firstValid || bench.alignment.secondValid);
    EXPECT_EQ(bench.alignment.firstActual, Point2());
}

namespace {

// A main window that resets the record the way its reset command does, and keeps what the
// actions were told.
struct RecordingHost : PrintAndCutHost
{
    explicit RecordingHost(PrintAndCutAlignment &a) : alignment(a) {}
    void showTargetsSet(bool first, bool second) override
    {
        firstShown = first;
        secondShown = second;
        ++shows;
    }
    void resetPrintAndCut() override
    {
        ++resets;
        alignment.reset();
    }

    // Not owned: the record must outlive the host, so tests declare the scene before it.
    PrintAndCutAlignment &alignment;
    bool firstShown = false;
    bool secondShown = false;
    int shows = 0;
    int resets = 0;
};

// Two marks and an unrelated shape in a current document, marked as targets.
struct TargetScene : Bench
{
    TargetScene()
    {
        savedDocument = appGlobals.document;
        appGlobals.document = &doc;
        first = add(markAt({10.0f, 20.0f}));
        second = add(markAt({60.0f, 20.0f}));
        other = add(markAt({100.0f, 100.0f}));
    }
    ~TargetScene()
    {
        // Undo commands and the global selection can refer to shapes in doc, so both are emptied
        // in the body, while doc still exists.
        stack.clear();
        appGlobals.selection->clear();
        appGlobals.document = savedDocument;
    }
    TargetScene(const TargetScene &) = delete;
    TargetScene &operator=(const TargetScene &) = delete;

    // Hands a shape to doc and returns a plain pointer to it; release() keeps the unique_ptr from
    // deleting the shape when this call returns.
    Shape *add(std::unique_ptr<PathShape> shape)
    {
        Shape *s = shape.release();
        doc.addShape(s, false);
        return s;
    }
    // Sets the targets with the head positions 50 mm apart, the same as the marks at x = 10 and x
    // = 60, which passes the separation check. With both false the second stays unset.
    void mark(bool both)
    {
        headAt(100.0f, 50.0f);
        alignment.setFirstTarget(first, &protocol);
        if (both) {
            headAt(150.0f, 50.0f);
            alignment.setSecondTarget(second, &protocol);
        }
    }

    LaserDocument doc;
    UndoStack stack;
    Shape *first = nullptr;
    Shape *second = nullptr;
    Shape *other = nullptr;
    LaserDocument *savedDocument = nullptr;
};

} // namespace

TEST(PrintAndCutAlignment, ValidateDropsTargetsWhoseShapesMovedOrWent)
{
    struct Row
    {
        const char *what;
        bool markBoth;
        std::function<void(TargetScene &)> change;
        // What the actions show: the targets still sound, before the reset drops both.
        bool firstAfter;
        bool secondAfter;
        bool reset;
    };
    // Pushing the command carries out the deletion and keeps it undoable.
    const auto deleteFirst = [](TargetScene &t) { t.stack.push(new UndoDeleteShapes(t.first, false)); };
    // A move of 0.01 mm is already enough to drop a target. Losing the first takes the second with
    // it, while losing the second leaves the first shown as valid. With the first alone there is
    // no pair to check, so even a 5 mm move changes nothing.
    const Row rows[] = {
        {"nothing moved", true, [](TargetScene &) {}, true, true, false},
        {"the second moved by 0.01 mm", true, [](TargetScene &t) { t.second->translate({0.01f, 0.0f}); }, true,
         false, true},
        {"the first moved by 0.01 mm", true, [](TargetScene &t) { t.first->translate({0.0f, 0.01f}); }, false, false,
         true},
        {"an unrelated shape moved", true, [](TargetScene &t) { t.other->translate({5.0f, 5.0f}); }, true, true,
         false},
        {"only the first set, and it moved", false, [](TargetScene &t) { t.first->translate({5.0f, 0.0f}); }, true,
         false, false},
        {"the first target's shape deleted", true, deleteFirst, false, false, true},
        {"the second target's shape deleted", true,
         [](TargetScene &t) { t.stack.push(new UndoDeleteShapes(t.second, false)); }, true, false, true},
    };
    for (const Row &r : rows) {
        SCOPED_TRACE(r.what);
        TargetScene scene;
        scene.mark(r.markBoth);
        ASSERT_TRUE(scene.alignment.firstValid);
        ASSERT_EQ(scene.alignment.secondValid, r.markBoth);
        RecordingHost host(scene.alignment);
        r.change(scene);
        testsupport::LogCapture log;
        scene.alignment.validate(scene.doc, host);
        EXPECT_EQ(host.resets, r.reset ? 1 : 0);
        EXPECT_EQ(log.contains(QStringLiteral("validate reset")), r.reset);
        // A reset always ends with nothing set, whatever was left valid before it.
        EXPECT_EQ(scene.alignment.firstValid, r.firstAfter && !r.reset);
        EXPECT_EQ(scene.alignment.secondValid, r.secondAfter && !r.reset);
        // validate reports once, before it resets: for a moved second target the host sees true
        // and false, though the record then ends with both false.
        EXPECT_EQ(host.shows, 1);
        EXPECT_EQ(host.firstShown, r.firstAfter);
        EXPECT_EQ(host.secondShown, r.secondAfter);
    }
}

// The reset cleared the record itself, so the shape coming back to the document gives validate
// nothing to restore; the second call reports no targets and asks for no second reset.
TEST(PrintAndCutAlignment, UndoingTheDeleteDoesNotBringTheTargetsBack)
{
    TargetScene scene;
    scene.mark(true);
    RecordingHost host(scene.alignment);
    scene.stack.push(new UndoDeleteShapes(scene.first, false));
    scene.alignment.validate(scene.doc, host);
    ASSERT_EQ(host.resets, 1);

    scene.stack.undo();
    ASSERT_TRUE(scene.doc.containsShape(scene.first));
    // Capturing starts here, past the reset line of the first validate call.
    testsupport::LogCapture log;
    scene.alignment.validate(scene.doc, host);
    EXPECT_FALSE(scene.alignment.firstValid);
    EXPECT_FALSE(scene.alignment.secondValid);
    EXPECT_EQ(host.resets, 1);
    EXPECT_FALSE(log.contains(QStringLiteral("validate reset")));
    EXPECT_FALSE(host.firstShown || host.secondShown);
}

TEST(PrintAndCutAlignment, DrawsRingsInTheTargetAndModeColours)
{
    // Marks 2 x 2 mm at (10, 20) and (60, 20); at 4 px/mm their rings have a 4 px radius about
    // (40, 80) and (240, 80). The probes sit on the ring to the right of each centre.
    const QTransform t = QTransform::fromScale(4.0, 4.0);
    const QPoint firstRing(44, 80);
    const QPoint secondRing(244, 80);
    const QPoint firstCentreFar(40, 60); // well outside the first ring
    struct Row
    {
        const char *what;
        bool both;
        bool scaled;
        bool unscaled;
        QRgb first;
        QRgb second;
    };
    const QRgb white = qRgb(255, 255, 255);
    // Red and blue mark the first and second target before alignment; once both are set, scaled
    // alignment turns both green and unscaled turns both cyan. The last row has the flag on
    // without a second target, and the first stays red.
    const Row rows[] = {
        {"first only", false, false, false, qRgb(255, 0, 0), white},
        {"both", true, false, false, qRgb(255, 0, 0), qRgb(0, 0, 255)},
        {"both, aligned with scaling", true, true, false, qRgb(0, 255, 0), qRgb(0, 255, 0)},
        {"both, aligned without scaling", true, false, true, qRgb(0, 255, 255), qRgb(0, 255, 255)},
        {"scaling on but one target: no green", false, true, false, qRgb(255, 0, 0), white},
    };
    for (const Row &r : rows) {
        SCOPED_TRACE(r.what);
        TargetScene scene;
        scene.mark(r.both);
        scene.alignment.alignScaled = r.scaled;
        scene.alignment.alignUnscaled = r.unscaled;
        QImage image(300, 160, QImage::Format_RGB32);
        image.fill(Qt::white);
        {
            // The painter must be gone before the pixels are read; its destructor ends the
            // painting, hence the inner block.
            QPainter painter(&image);
            scene.alignment.draw(&painter, t);
        }
        EXPECT_EQ(image.pixel(firstRing), r.first);
        EXPECT_EQ(image.pixel(secondRing), r.second);
        EXPECT_EQ(image.pixel(firstCentreFar), white);
    }

    // No target was marked here, so draw must leave the image exactly as it was filled.
    TargetScene none;
    QImage image(300, 160, QImage::Format_RGB32);
    image.fill(Qt::white);
    {
        QPainter painter(&image);
        none.alignment.draw(&painter, t);
    }
    QImage blank(300, 160, QImage::Format_RGB32);
    blank.fill(Qt::white);
    EXPECT_EQ(image, blank);
}
