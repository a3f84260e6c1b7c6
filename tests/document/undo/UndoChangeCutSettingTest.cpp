/*
 * Checks the command that changes one field of a cut layer, chosen by id, either on the layer
 * itself or on one of its passes. Construction applies the change at once, and undo and redo then
 * toggle the field and send the same events again. The type of the value must fit the field;
 * otherwise a line is logged and the command leaves the layer alone in every direction. A pass
 * index out of range is logged too, but the change then goes to the first pass. Many tests compare
 * whole layers before and after, so a write to a wrong field shows as well.
 */
#include "document/undo/UndoChangeCutSetting.h"

#include "document/CutSetting.h"
#include "document/CutSettingField.h"
#include "document/undo/UndoStack.h"
#include "support/LaserEventRecorder.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <memory>

namespace {

using testsupport::RecordedEvent;
using Id = CutSettingField::Id;
using Command = std::unique_ptr<UndoChangeCutSetting>;
using Factory = std::function<Command(CutSetting *, Id, int32_t)>;

constexpr int kShapesChanged = 1010;
constexpr int kCutListChanged = 1015;
constexpr int kShowCutSetting = 1017;

// The captured value has one fixed type, and that type picks the constructor overload. A case
// table can therefore choose the kind of value by naming a factory, including a kind that does not
// fit the id, which is how the refusals are provoked.
Factory text(const QString &v)
{
    return [v](CutSetting *s, Id id, int32_t sub) { return std::make_unique<UndoChangeCutSetting>(s, id, v, sub); };
}
Factory whole(int32_t v)
{
    return [v](CutSetting *s, Id id, int32_t sub) { return std::make_unique<UndoChangeCutSetting>(s, id, v, sub); };
}
Factory number(float v)
{
    return [v](CutSetting *s, Id id, int32_t sub) { return std::make_unique<UndoChangeCutSetting>(s, id, v, sub); };
}
Factory flag(bool v)
{
    return [v](CutSetting *s, Id id, int32_t sub) { return std::make_unique<UndoChangeCutSetting>(s, id, v, sub); };
}

// A layer with two default passes, so a write to the wrong pass shows.
CutSetting twoPassLayer()
{
    CutSetting s;
    s.subLayers.append(SubLayer());
    return s;
}

// The events expected from one construction, undo or redo, in order. The second carries the
// layer's address, so pass the same object the command was given, not a copy. Text fields, which
// are Name and LibraryLink, add a third event at the end.
std::vector<RecordedEvent> appliedEvents(const CutSetting *layer, bool textField)
{
    std::vector<RecordedEvent> events{{kShapesChanged, nullptr}, {kShowCutSetting, layer}};
    if (textField)
        events.push_back({kCutListChanged, nullptr});
    return events;
}

// Each test gets a fresh recorder and log, but the cases looped over inside a test share them.
// That is why the loops drain the recorder with take() and, where lines are expected, clear the
// log first.
class UndoChangeCutSettingTest : public ::testing::Test
{
protected:
    testsupport::LaserEventRecorder recorder;
    testsupport::LogCapture log;
};

} // namespace

TEST_F(UndoChangeCutSettingTest, EachIdChangesExactlyItsFieldAndUndoRedoToggleIt)
{
    using namespace CutSettingField;
    // Tells where the changed field lives: a Pass field must show up in the differences of pass 1,
    // a Layer field in those of neither pass.
    enum Where { Pass, Layer };
    // One row per id. The value in a row must differ from the field's default, or the comparison
    // with the untouched copy finds no change and the row fails.
    struct Case
    {
        Id id;
        Where where;
        const char *name;
        Factory make;
        // Works on a plain copy without the command, which gives an independent expected result.
        // For Frequency it stores 1234 where the command is handed 1234.9.
        void (*expect)(CutSetting &); // the same change made by hand
    };
    // Pass fields target pass 1; layer fields get the same index, which they ignore.
    const Case cases[] = {
        {Type, Pass, "Set cut type", whole(CutType::Fill), [](CutSetting &s) { s.subLayers[1].type = CutType::Fill; }},
        {Name, Layer, "Set cut name", text("Birch"), [](CutSetting &s) { s.name = "Birch"; }},
        {MinPower, Pass, "Set cut min power", number(12.5f), [](CutSetting &s) { s.subLayers[1].minPower = 12.5f; }},
        {MaxPower, Pass, "Set cut max power", number(65.5f), [](CutSetting &s) { s.subLayers[1].maxPower = 65.5f; }},
        {DefaultPower1, Pass, "Set cut default power", flag(true), [](CutSetting &s) { s.subLayers[1].defaultPower1 = true; }},
        {MinPower2, Pass, "Set cut min power 2", number(11.0f), [](CutSetting &s) { s.subLayers[1].minPower2 = 11.0f; }},
        {MaxPower2, Pass, "Set cut max power 2", number(44.0f), [](CutSetting &s) { s.subLayers[1].maxPower2 = 44.0f; }},
        {DefaultPower2, Pass, "Set cut default power 2", flag(true), [](CutSetting &s) { s.subLayers[1].defaultPower2 = true; }},
        {Speed, Pass, "Set cut speed", number(150.0f), [](CutSetting &s) { s.subLayers[1].speed = 150.0f; }},
        {DefaultSpeed, Pass, "Set cut default speed", flag(true), [](CutSetting &s) { s.subLayers[1].defaultSpeed = true; }},
        {Kerf, Pass, "Set cut kerf offset", number(0.15f), [](CutSetting &s) { s.subLayers[1].kerf = 0.15f; }},
        {ZOffset, Pass, "Set cut Z Offset", number(1.5f), [](CutSetting &s) { s.subLayers[1].zOffset = 1.5f; }},
        {UOffset, Pass, "Set cut U Offset", number(-2.0f), [](CutSetting &s) { s.subLayers[1].uOffset = -2.0f; }},
        {Overcut, Pass, "Set over-cut distance", number(0.7f), [](CutSetting &s) { s.subLayers[1].overcut = 0.7f; }},
        {CutSettingField::ScanOpt, Pass, "Set scan optimization", whole(ScanOpt::Individual), [](CutSetting &s) { s.subLayers[1].scanOpt = ScanOpt::Individual; }},
        {GlobalRepeat, Layer, "Set cut repeat count", whole(3), [](CutSetting &s) { s.globalRepeat = 3; }},
        {Frame, Layer, "Set cut frame flag", flag(false), [](CutSetting &s) { s.frame = false; }},
        {DoOutput, Layer, "Set cut output flag", flag(false), [](CutSetting &s) { s.doOutput = false; }},
        {Hide, Layer, "Set cut hide flag", flag(true), [](CutSetting &s) { s.hide = true; }},
        {RunBlower, Pass, "Set cut run blower flag", flag(false), [](CutSetting &s) { s.subLayers[1].runBlower = false; }},
        {AutoBlower, Pass, "Set cut automatic blower flag", flag(true), [](CutSetting &s) { s.subLayers[1].autoBlower = true; }},
        {Bidir, Pass, "Set cut bidirectional flag", flag(false), [](CutSetting &s) { s.subLayers[1].bidir = false; }},
        {CrossHatch, Pass, "Set cut cross-hatch flag", flag(true), [](CutSetting &s) { s.subLayers[1].crossHatch = true; }},
        {Overscan, Pass, "Set cut ???", flag(false), [](CutSetting &s) { s.subLayers[1].overscan = false; }},
        {OverscanPercent, Pass, "Set cut overscan percentage", number(5.0f), [](CutSetting &s) { s.subLayers[1].overscanPercent = 5.0f; }},
        {DotWidth, Pass, "Set cut dot width", number(0.12f), [](CutSetting &s) { s.subLayers[1].dotWidth = 0.12f; }},
        {UseDotCorrection, Pass, "Set cut dot correction", flag(true), [](CutSetting &s) { s.subLayers[1].useDotCorrection = true; }},
        {FloodFill, Pass, "Set cut flood-fill flag", flag(true), [](CutSetting &s) { s.subLayers[1].floodFill = true; }},
        {EnableLaser1, Pass, "Set enable laser 1 flag", flag(false), [](CutSetting &s) { s.subLayers[1].enableLaser1 = false; }},
        {EnableLaser2, Pass, "Set enable laser 2 flag", flag(true), [](CutSetting &s) { s.subLayers[1].enableLaser2 = true; }},
        {NumPasses, Pass, "Set cut passes", whole(4), [](CutSetting &s) { s.subLayers[1].numPasses = 4; }},
        {ZPerPass, Pass, "Set cut z-move per pass", number(0.5f), [](CutSetting &s) { s.subLayers[1].zPerPass = 0.5f; }},
        {AnglePerPass, Pass, "Set cut angle per pass", number(15.0f), [](CutSetting &s) { s.subLayers[1].anglePerPass = 15.0f; }},
        {AutoRotate, Pass, "Set auto-rotate flag", flag(true), [](CutSetting &s) { s.subLayers[1].autoRotate = true; }},
        {Interval, Pass, "Set scan interval", number(0.25f), [](CutSetting &s) { s.subLayers[1].interval = 0.25f; }},
        {Angle, Pass, "Set scan angle", number(45.0f), [](CutSetting &s) { s.subLayers[1].angle = 45.0f; }},
        {Negative, Layer, "Set scan negative flag", flag(true), [](CutSetting &s) { s.negative = true; }},
        {PassThrough, Layer, "Set scan pass-through flag", flag(true), [](CutSetting &s) { s.passThrough = true; }},
        {CutSettingField::DitherMode, Layer, "Set scan mode", whole(DitherMode::Jarvis), [](CutSetting &s) { s.ditherMode = DitherMode::Jarvis; }},
        {Dpi, Layer, "Set scan DPI", number(300.0f), [](CutSetting &s) { s.dpi = 300.0f; }},
        {LeadIn, Pass, "Set Lead-In", flag(true), [](CutSetting &s) { s.subLayers[1].leadIn = true; }},
        {LeadOut, Pass, "Set Lead-Out", flag(true), [](CutSetting &s) { s.subLayers[1].leadOut = true; }},
        {LeadAngle, Pass, "Set Lead Angle", number(30.0f), [](CutSetting &s) { s.subLayers[1].leadAngle = 30.0f; }},
        {LeadLength, Pass, "Set Lead Length", number(2.5f), [](CutSetting &s) { s.subLayers[1].leadLength = 2.5f; }},
        {CutSettingField::LeadStyle, Pass, "Set Lead Style", whole(LeadStyle::Straight), [](CutSetting &s) { s.subLayers[1].leadStyle = LeadStyle::Straight; }},
        {UsePen, Layer, "Set cut ???", flag(true), [](CutSetting &s) { s.usePen = true; }},
        {Frequency, Pass, "Set Frequency", number(1234.9f), [](CutSetting &s) { s.subLayers[1].frequency = 1234; }},
        {QPulse, Pass, "Set Q-Pulse Width", number(150.0f), [](CutSetting &s) { s.subLayers[1].QPulseWidth = 150.0f; }},
        {LibraryLink, Layer, "Link with cut library", text("Wood/Birch 3mm"), [](CutSetting &s) { s.LinkPath = "Wood/Birch 3mm"; }},
    };
    // Fails when a row is lost or added without updating the count, so an id cannot drop out of
    // the table unnoticed.
    ASSERT_EQ(std::size(cases), 49u);

    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << "id " << int(c.id));
        CutSetting layer = twoPassLayer();
        // Two copies taken before the command runs: one stays as the original, the other receives
        // the change by hand.
        const CutSetting before(layer);
        CutSetting expected(layer);
        c.expect(expected);
        const QList<int32_t> justThisId{c.id};
        const QList<int32_t> none;
        // Built after the layer exists, because the expected events hold its address.
        const auto events = appliedEvents(&layer, c.id == Name || c.id == LibraryLink);

        Command cmd = c.make(&layer, c.id, 1);
        EXPECT_EQ(cmd->name(), QString(c.name));
        EXPECT_EQ(cmd->typeId(), 0);
        // Shows that this field changed and no other reported one did. It says nothing about the
        // new value, which the comparison with the hand-made copy covers.
        EXPECT_EQ(before.differences(layer), justThisId);
        EXPECT_EQ(expected.differences(layer), none);
        // Pass 0 must stay as it was, since index 1 was asked for. This catches a command that
        // ignores the index.
        EXPECT_EQ(before.subLayers[0].differences(layer.subLayers[0]), none);
        EXPECT_EQ(before.subLayers[1].differences(layer.subLayers[1]), c.where == Pass ? justThisId : none);
        // take() also empties the recorder, so the checks after undo and redo see just the events
        // of that one step.
        EXPECT_EQ(recorder.take(), events);

        cmd->undo();
        EXPECT_EQ(before.differences(layer), none);
        EXPECT_EQ(recorder.take(), events);

        cmd->redo();
        EXPECT_EQ(before.differences(layer), justThisId);
        EXPECT_EQ(expected.differences(layer), none);
        EXPECT_EQ(recorder.take(), events);
        // The log is not cleared in this loop, so a line from an earlier row would fail here too.
        EXPECT_TRUE(log.messages().isEmpty());
    }
}

TEST_F(UndoChangeCutSettingTest, RefusedIdsLogTheirLineAndNeverTouchTheLayer)
{
    using namespace CutSettingField;
    struct Case
    {
        // A plain integer rather than an Id, because 27 and 56 are given as bare numbers. It is
        // cast when the command is made.
        int32_t id;
        Factory make;
        // The logged line names the kind of value that was passed, not the kind the field holds:
        // MinPower given a whole number reports "invalid int of type 2".
        const char *line;
        const char *name;
    };
    const Case cases[] = {
        {27, flag(true), "UndoCutSetting constructor invalid bool of type 27", "Set cut ???"},
        {OtherChange, whole(1), "UndoCutSetting constructor invalid int of type 46", "Set cut ???"},
        {ManualTabs, flag(false), "UndoCutSetting constructor invalid bool of type 47", "Set cut ???"},
        {TabParameters, number(1.0f), "UndoCutSetting constructor invalid float of type 48", "Set cut ???"},
        {ClearTabs, flag(true), "UndoCutSetting constructor invalid bool of type 49", "Set cut ???"},
        {TabsEnabled, flag(true), "UndoCutSetting constructor invalid bool of type 50", "Set cut ???"},
        {SubLayerCount, whole(3), "UndoCutSetting constructor invalid int of type 55", "Set cut ???"},
        {56, text("x"), "UndoCutSetting constructor invalid string of type 56", "Set cut ???"},
        // A field of another kind than the constructor's.
        {MinPower, whole(30), "UndoCutSetting constructor invalid int of type 2", "Set cut min power"},
        {Speed, text("150"), "UndoCutSetting constructor invalid string of type 8", "Set cut speed"},
        {Name, flag(true), "UndoCutSetting constructor invalid bool of type 1", "Set cut name"},
        {Frequency, whole(1000), "UndoCutSetting constructor invalid int of type 52", "Set Frequency"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.line);
        CutSetting layer = twoPassLayer();
        const CutSetting before(layer);
        // Drops the line logged by the previous case, so the exact comparison below sees one line.
        log.clear();

        Command cmd = c.make(&layer, Id(c.id), 1);
        EXPECT_EQ(log.messages(), QStringList{c.line});
        // The name depends on the id alone here, so a refused whole number for MinPower still
        // reads "Set cut min power".
        EXPECT_EQ(cmd->name(), QString(c.name));
        EXPECT_TRUE(before.differences(layer).isEmpty());
        // A refused command can still sit in an undo history, so undoing and redoing it must be
        // harmless.
        cmd->undo();
        EXPECT_TRUE(before.differences(layer).isEmpty());
        cmd->redo();
        EXPECT_TRUE(before.differences(layer).isEmpty());
        // Covers construction, undo and redo together: a refused command sends no events in any of
        // them.
        EXPECT_TRUE(recorder.take().empty());
    }
}

TEST_F(UndoChangeCutSettingTest, FrequencyKeepsTheWholePartOfTheValue)
{
    struct Case
    {
        float value;
        int32_t stored;
    };
    // The fraction is cut off towards zero, not rounded and not floored: 0.99 gives 0, 20001.5
    // gives 20001, and -7.9 gives -7 where flooring would give -8.
    const Case cases[] = {{1234.9f, 1234}, {0.99f, 0}, {-7.9f, -7}, {20001.5f, 20001}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.value);
        CutSetting layer = twoPassLayer();
        // A known starting value, so undo can be checked to bring back exactly 20000.
        layer.subLayers[0].frequency = 20000;
        UndoChangeCutSetting cmd(&layer, CutSettingField::Frequency, c.value, 0);
        EXPECT_EQ(layer.subLayers[0].frequency, c.stored);
        cmd.undo();
        EXPECT_EQ(layer.subLayers[0].frequency, 20000);
        cmd.redo();
        EXPECT_EQ(layer.subLayers[0].frequency, c.stored);
    }
}

TEST_F(UndoChangeCutSettingTest, IndexOutsideThePassesFallsBackToTheFirstPass)
{
    // With two passes the valid indices are 0 and 1. The list takes the first index past the end,
    // one further out, and negative values down to the smallest int.
    const int32_t indices[] = {2, 4, -1, INT_MIN};
    for (int32_t index : indices) {
        SCOPED_TRACE(index);
        CutSetting layer = twoPassLayer();
        log.clear();

        UndoChangeCutSetting cmd(&layer, CutSettingField::Speed, 150.0f, index);
        // The logged maximum is the last valid index, not the number of passes, so two passes give
        // 1.
        EXPECT_EQ(log.messages(), QStringList{QString("Sub layer %1 specified, but max is 1").arg(index)});
        EXPECT_EQ(layer.subLayers[0].speed, 150.0f);
        // The last pass keeps its default of 100, so an index that is too large goes to the first
        // pass and is not clamped to the nearest one.
        EXPECT_EQ(layer.subLayers[1].speed, 100.0f);

        cmd.undo();
        EXPECT_EQ(layer.subLayers[0].speed, 100.0f);
        cmd.redo();
        EXPECT_EQ(layer.subLayers[0].speed, 150.0f);
        EXPECT_EQ(layer.subLayers[1].speed, 100.0f);
        // Undo and redo add no second line, because the command goes on with index 0 instead of
        // the one it was given.
        EXPECT_EQ(log.messages().size(), 1); // 0 is in range from then on
    }

    // A layer field ignores the index, but the index is still checked.
    CutSetting layer = twoPassLayer();
    log.clear();
    // The index plays no part in where the name goes, so the bad value costs a log line but the
    // change still happens.
    UndoChangeCutSetting cmd(&layer, CutSettingField::Name, QString("Birch"), -1);
    EXPECT_EQ(log.messages(), QStringList{"Sub layer -1 specified, but max is 1"});
    EXPECT_EQ(layer.name, "Birch");
}

TEST_F(UndoChangeCutSettingTest, RedoChecksTheIndexAgainstThePassesItFinds)
{
    // With a third pass appended, index 2 is valid at construction and nothing falls back yet.
    CutSetting layer = twoPassLayer();
    layer.subLayers.append(SubLayer());
    UndoChangeCutSetting cmd(&layer, CutSettingField::Speed, 150.0f, 2);
    EXPECT_EQ(layer.subLayers[2].speed, 150.0f);
    cmd.undo();
    // The pass the command was aimed at disappears while it is undone, leaving 1 as the highest
    // index.
    layer.subLayers.removeLast();
    log.clear();

    cmd.redo();
    EXPECT_EQ(log.messages(), QStringList{"Sub layer 2 specified, but max is 1"});
    // Redo falls back just as construction does: pass 0 goes from 100 to 150 and pass 1 stays at
    // 100.
    EXPECT_EQ(layer.subLayers[0].speed, 150.0f);
    EXPECT_EQ(layer.subLayers[1].speed, 100.0f);
}

TEST_F(UndoChangeCutSettingTest, LibraryLinkIsNamedByDirectionAndMarksTheLinkChanged)
{
    struct Case
    {
        const char *from;
        const char *to;
        const char *name;
    };
    // The name follows the new value, so replacing one library path with another still reads as a
    // link.
    const Case cases[] = {
        {"", "Wood/Birch 3mm", "Link with cut library"},
        {"Wood/Birch 3mm", "", "Unlink from cut library"},
        {"Wood/Birch 3mm", "Acrylic/Clear 5mm", "Link with cut library"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        CutSetting layer = twoPassLayer();
        layer.LinkPath = c.from;
        // Cleared so that a true value afterwards must come from the command.
        layer.linkChanged = false;
        const auto events = appliedEvents(&layer, true);

        UndoChangeCutSetting cmd(&layer, CutSettingField::LibraryLink, QString(c.to), 0);
        EXPECT_EQ(cmd.name(), QString(c.name));
        EXPECT_EQ(layer.LinkPath, QString(c.to));
        EXPECT_TRUE(layer.linkChanged);
        EXPECT_EQ(recorder.take(), events);

        // Cleared again, because construction has already set it and undo has to set it on its
        // own.
        layer.linkChanged = false;
        cmd.undo();
        EXPECT_EQ(layer.LinkPath, QString(c.from));
        EXPECT_TRUE(layer.linkChanged);
        // Undo puts the old path back but keeps the name, so the history entry reads the same in
        // both directions.
        EXPECT_EQ(cmd.name(), QString(c.name));
        EXPECT_EQ(recorder.take(), events);
    }
}

TEST_F(UndoChangeCutSettingTest, RecordedStepsStaySeparateAndAreFreedInEitherState)
{
    // Declared outside the inner block so that it outlives the stack, whose commands point to it.
    CutSetting layer = twoPassLayer();
    {
        UndoStack stack;
        stack.push(new UndoChangeCutSetting(&layer, CutSettingField::Speed, 150.0f, 0));
        // Same field and same pass as the step before. If the two were merged, the two undos below
        // would bring the speed back to 100 instead of 150.
        stack.push(new UndoChangeCutSetting(&layer, CutSettingField::Speed, 175.0f, 0));
        stack.push(new UndoChangeCutSetting(&layer, CutSettingField::Name, QString("Birch"), 0));
        stack.undo();
        // The first undo took back the name and this one takes the speed from 175 to 150. The undo
        // and redo texts now match because a speed step lies on either side.
        stack.undo();
        EXPECT_EQ(layer.subLayers[0].speed, 150.0f);
        EXPECT_EQ(stack.undoText(), "Set cut speed");
        EXPECT_EQ(stack.redoText(), "Set cut speed");
        EXPECT_EQ(layer.name, QString());
        // The stack is destroyed holding one applied and two undone commands.
    }
    // Destroying the commands does not undo them, so the applied speed stays.
    EXPECT_EQ(layer.subLayers[0].speed, 150.0f);
}

TEST_F(UndoChangeCutSettingTest, ToValueOfTakesTheSourcesValueWithTheFieldsOwnKind)
{
    using namespace CutSettingField;
    // The source gets values that differ from what a new layer holds, so a field that was not
    // taken over shows.
    CutSetting source = twoPassLayer();
    source.name = QStringLiteral("Birch");
    source.globalRepeat = 4;
    source.hide = true;
    source.subLayers[0].speed = 37.5f;
    source.subLayers[0].numPasses = 3;
    source.subLayers[0].frequency = 31000;
    source.subLayers[0].bidir = false;
    source.subLayers[1].speed = 999.0f; // a later pass is never read for sub-layer 0

    struct Case
    {
        const char *label;
        Id id;
        const char *name;
        std::function<bool(const CutSetting &)> taken;
    };
    // One row for each kind of value and place it can come from. Frequency is stored as a whole
    // number but handed over as a float, which holds 31000 exactly, so nothing is lost on the way.
    const Case cases[] = {
        {"text", Name, "Set cut name", [](const CutSetting &l) { return l.name == QStringLiteral("Birch"); }},
        {"layer whole number", GlobalRepeat, "Set cut repeat count", [](const CutSetting &l) { return l.globalRepeat == 4; }},
        {"layer flag", Hide, "Set cut hide flag", [](const CutSetting &l) { return l.hide; }},
        {"pass number", Speed, "Set cut speed", [](const CutSetting &l) { return l.subLayers[0].speed == 37.5f; }},
        {"pass whole number", NumPasses, "Set cut passes", [](const CutSetting &l) { return l.subLayers[0].numPasses == 3; }},
        {"whole hertz carried as a number", Frequency, "Set Frequency",
         [](const CutSetting &l) { return l.subLayers[0].frequency == 31000; }},
        {"pass flag", Bidir, "Set cut bidirectional flag", [](const CutSetting &l) { return !l.subLayers[0].bidir; }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        CutSetting layer = twoPassLayer();
        const CutSetting before = layer;
        // toValueOf() returns a raw pointer that the caller owns, with the change already applied
        // to the layer.
        std::unique_ptr<UndoChangeCutSetting> cmd(UndoChangeCutSetting::toValueOf(&layer, c.id, source, 0));
        ASSERT_NE(cmd, nullptr);
        EXPECT_EQ(cmd->name(), QLatin1String(c.name));
        EXPECT_TRUE(c.taken(layer));
        // The second pass must keep its default speed, so neither the 999 of the source's second
        // pass nor a misplaced write may turn up there.
        EXPECT_EQ(layer.subLayers[1].speed, SubLayer().speed);
        cmd->undo();
        // Undo restores the layer's own earlier value, not something read from the source.
        EXPECT_EQ(layer.differences(before), QList<int32_t>{});
    }
    EXPECT_TRUE(log.messages().isEmpty()) << "no kind was refused";

    // The ids that stand for no single field give no record.
    for (Id id : {OtherChange, ManualTabs, TabParameters, ClearTabs, TabsEnabled, SubLayerCount}) {
        CutSetting layer;
        // These ids end in a null result instead of a refused command, so callers have to check
        // for null before using it.
        EXPECT_EQ(UndoChangeCutSetting::toValueOf(&layer, id, source, 0), nullptr) << int(id);
    }
}
