// Baking variable texts and barcodes into fixed ones, a barcode's settings, converting a
// barcode to paths, locks and numbered shape properties: what each records, what undo gives
// back, and which events reach the main window.

#include "document/undo/UndoBakeVariableText.h"
#include "document/undo/UndoChangeBarCodeSettings.h"
#include "document/undo/UndoChangeShapeLocks.h"
#include "document/undo/UndoChangeShapeProperties.h"
#include "document/undo/UndoConvertToPath.h"
#include "document/undo/UndoShapeLEEvents.h"

#include "document/CutLayerLists.h"
#include "document/shapes/BarCodeShape.h"
#include "document/shapes/GroupShape.h"
#include "document/shapes/PathShape.h"
#include "document/text/TextSwitches.h"
#include "document/text/VariableText.h"
#include "document/text/VariableTextFormat.h"

#include "document/shapes/BarCodeTestSupport.h"
#include "document/undo/ShapeUndoScene.h"
#include "support/DocumentSnapshot.h"
#include "support/LaserEventRecorder.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

using testsupport::DocumentSnapshot;
using namespace undoscene;

namespace {

// Event numbers as types() lists them from the recorder. The tests compare the whole list in
// order, so an extra, missing or swapped event fails as surely as a wrong one.
constexpr int kSelectionGeometryChanged = 1006;
constexpr int kShapePropertiesChanged = 1014;

// The caller gets a shape nobody owns yet and has to hand it to a document or a group. The offset
// is added to the serial counter when the text is shown: with the counter at 406 and an offset of
// 1, the template is filled from 407.
TextShape *variableTextShape(const QString &string, int32_t mode, int32_t offset)
{
    auto *t = new TextShape;
    t->setText(string);
    t->evalMode = mode;
    t->variableOffset = offset;
    t->height = 5.0f;
    t->cutSetting = cutSettingAt(2, false);
    return t;
}

// No barcode type is chosen here, so tests that need a generated outline call setBarCodeType() on
// the result. The caller has to pass the shape on to a document.
BarCodeShape *barcodeShape(const QByteArray &content, int32_t mode, int32_t offset)
{
    auto *b = new BarCodeShape;
    b->content = content;
    b->evalMode = mode;
    b->variableOffset = offset;
    b->cutSetting = cutSettingAt(3, false);
    b->setSize({20.0f, 20.0f});
    return b;
}

// Every vertex of a path, for comparing two generations of the same symbol.
std::vector<float> vertexList(PathShape *p)
{
    std::vector<float> out;
    for (int i = 0; i < p->vertCount(); ++i) {
        out.push_back(p->vertexPos(i).x);
        out.push_back(p->vertexPos(i).y);
    }
    return out;
}

// Swaps the global serial counter for the length of a scope. The destructor puts the old value
// back even when a fatal assertion leaves the test early, so later tests do not count from this
// one's number. It must be a named local, since a temporary would restore at once.
struct SerialCounter
{
    explicit SerialCounter(int32_t value) : saved(variableText.current) { variableText.current = value; }
    ~SerialCounter() { variableText.current = saved; }
    int32_t saved;
};

} // namespace

// Only the listed shapes with variable content are recorded: a group is not looked into,
// and a text of type 0 or a barcode of mode 0 is left alone. The baked texts and barcodes show
// what they showed; undo restores templates, types and modes.
TEST(UndoBakeVariableText, BakesWhatIsShownAndUndoRestoresTheTemplates)
{
    // Baking must give the same result whether or not variable texts are being evaluated, so the
    // whole sequence runs under both values of the global switch.
    for (bool switchWasOn : {false, true}) {
        SCOPED_TRACE(switchWasOn ? "evaluation on" : "evaluation off");
        Scene scene;
        const SerialCounter counter(406);
        const QString format = QStringLiteral("ddd");
        TextShape *serial = variableTextShape(format, TextShape::EvalSerial, 1);
        TextShape *plain = variableTextShape(QStringLiteral("Plain ddd"), TextShape::EvalNormal, 0);
        // Has the same template and mode as the text that gets baked, so it would change too if
        // the command looked inside groups.
        TextShape *member = variableTextShape(format, TextShape::EvalSerial, 0);
        auto *group = new GroupShape;
        group->addChild(member, false);
        BarCodeShape *serialCode = barcodeShape("ddd", BarCodeShape::EvalSerial, 3);
        BarCodeShape *fixedCode = barcodeShape("ddd", BarCodeShape::EvalNone, 0);
        for (Shape *s : QList<Shape *>{serial, plain, group, serialCode, fixedCode})
            scene.doc.addShape(s, true);
        // The counter's 406 plus the text's offset of 1. Checking that this differs from the
        // template keeps a bake that does nothing from passing.
        const QString shown = formatSerialNumber(format, 407);
        ASSERT_NE(shown, format);
        evaluateVariableText = switchWasOn;
        // 406 plus the barcode's offset of 3 gives 409, with the switch off as well as on. It has
        // to be read before the command, which replaces the template.
        const QByteArray shownContent = serialCode->evaluatedContent();
        ASSERT_EQ(shownContent, formatSerialNumber(format, 409).toUtf8());
        scene.recorder.take();

        // The constructor already applies the command, so the checks that follow need no call to
        // redo().
        auto cmd = std::make_unique<UndoBakeVariableText>(QList<Shape *>{serial, plain, group, serialCode, fixedCode});
        EXPECT_EQ(evaluateVariableText, switchWasOn);
        EXPECT_EQ(cmd->name(), QStringLiteral("Bake Variable Text"));
        ASSERT_EQ(cmd->textRecords.size(), 1);
        EXPECT_EQ(cmd->textRecords.at(0).text, serial);
        ASSERT_EQ(cmd->barcodeRecords.size(), 1);
        EXPECT_EQ(cmd->barcodeRecords.at(0).barcode, serialCode);
        EXPECT_EQ(serial->text, shown);
        EXPECT_EQ(serial->evalMode, TextShape::EvalNormal);
        EXPECT_EQ(serialCode->content, shownContent);
        EXPECT_EQ(serialCode->evalMode, BarCodeShape::EvalNone);
        EXPECT_EQ(member->text, format);
        EXPECT_EQ(member->evalMode, TextShape::EvalSerial);
        EXPECT_EQ(plain->text, QStringLiteral("Plain ddd"));
        EXPECT_EQ(fixedCode->content, QByteArray("ddd"));
        // The content and mode have changed, so an outline kept from before must be marked stale.
        EXPECT_TRUE(serialCode->hasCache(ShapeCache::outlineDirty));
        // Five shapes went in but two were recorded, and two selection events come before the one
        // geometry event. Undo must send the same list.
        EXPECT_EQ(types(scene.recorder.take()),
                  (std::vector<int>{kSelectionGeometryChanged, kSelectionGeometryChanged, kGeometryChanged}));

        cmd->undo();
        EXPECT_EQ(serial->text, format);
        EXPECT_EQ(serial->evalMode, TextShape::EvalSerial);
        EXPECT_EQ(serialCode->content, QByteArray("ddd"));
        EXPECT_EQ(serialCode->evalMode, BarCodeShape::EvalSerial);
        EXPECT_EQ(types(scene.recorder.take()),
                  (std::vector<int>{kSelectionGeometryChanged, kSelectionGeometryChanged, kGeometryChanged}));
        cmd->redo();
        EXPECT_EQ(serial->text, shown);
        EXPECT_EQ(serialCode->content, shownContent);
        cmd.reset();
        // The switch is global, so the round with evaluation on must not leave it set for the
        // tests that follow.
        evaluateVariableText = false;
    }
}

namespace {

// Adds the default cut layers and an event recorder to the barcode fixture. The base class is set
// up first and torn down last, so the steps added here run while its own set-up is in force.
class BarCodeCommands : public barcodetest::BarCodeFixture
{
protected:
    void SetUp() override
    {
        BarCodeFixture::SetUp();
        buildDefaultCutLayers();
        // The recorder is a member and exists before SetUp() runs, so whatever the set-up sent is
        // thrown away here.
        recorder.take();
    }
    void TearDown() override
    {
        // The selection is global and lists shapes by pointer, so it is emptied before the base
        // fixture is torn down.
        appGlobals.selection->clear();
        BarCodeFixture::TearDown();
    }

    testsupport::LaserEventRecorder recorder;
};

} // namespace

// All four values come back on undo and go again on redo, and the outline generated from
// them matches, vertex for vertex, the one generated from the same values before.
TEST_F(BarCodeCommands, SettingsApplyUndoAndRedoAllFourValues)
{
    BarCodeShape *code = barcodeShape("Kerfora", BarCodeShape::EvalNone, 0);
    code->setBarCodeType(58);
    document.addShape(code, true);
    const BarCodeSettings oldOptions = code->settings;
    const std::vector<float> oldVertices = vertexList(code->outlinePath());
    // Eight floats are four vertices, a single box. Asking for more makes sure that a real symbol
    // was generated, or the equality after undo would prove little.
    ASSERT_GT(oldVertices.size(), 8u);
    ASSERT_TRUE(code->lastError.isEmpty()) << code->lastError.toStdString();
    recorder.take();

    BarCodeSettings options;
    options.type = 20; // Code 128
    options.option1 = 2;
    options.option2 = 0;
    options.option3 = 0;
    options.showText = false;
    options.processControlChars = true;
    options.inputMode = BarCodeSettings::InputUnicode;
    UndoChangeBarCodeSettings cmd(code, "AB<GS>12", BarCodeShape::EvalSerial, 7, options);
    EXPECT_EQ(cmd.name(), QStringLiteral("Edit BarCode Settings"));
    EXPECT_EQ(types(recorder.take()), (std::vector<int>{kGeometryChanged}));
    EXPECT_EQ(code->content, QByteArray("AB<GS>12"));
    EXPECT_EQ(code->evalMode, BarCodeShape::EvalSerial);
    EXPECT_EQ(code->variableOffset, 7);
    EXPECT_EQ(code->settings.type, 20);
    EXPECT_EQ(code->settings.option1, 2);
    EXPECT_TRUE(code->settings.processControlChars);
    EXPECT_EQ(code->settings.inputMode, BarCodeSettings::InputUnicode);
    EXPECT_FALSE(code->settings.showText);
    // Looked at before outlinePath() is called again: without the flag the next line could get the
    // old symbol back.
    EXPECT_TRUE(code->hasCache(ShapeCache::outlineDirty));
    const std::vector<float> newVertices = vertexList(code->outlinePath());
    EXPECT_NE(newVertices, oldVertices);

    cmd.undo();
    EXPECT_EQ(types(recorder.take()), (std::vector<int>{kGeometryChanged}));
    EXPECT_EQ(code->content, QByteArray("Kerfora"));
    EXPECT_EQ(code->evalMode, BarCodeShape::EvalNone);
    EXPECT_EQ(code->variableOffset, 0);
    EXPECT_EQ(code->settings.type, oldOptions.type);
    EXPECT_EQ(code->settings.option1, oldOptions.option1);
    EXPECT_EQ(code->settings.showText, oldOptions.showText);
    EXPECT_EQ(code->settings.processControlChars, oldOptions.processControlChars);
    EXPECT_EQ(code->settings.inputMode, oldOptions.inputMode);
    // Compared without a tolerance: the same settings have to generate the same floats, not merely
    // close ones.
    EXPECT_EQ(vertexList(code->outlinePath()), oldVertices);

    cmd.redo();
    EXPECT_EQ(code->content, QByteArray("AB<GS>12"));
    EXPECT_EQ(code->settings.type, 20);
    EXPECT_EQ(vertexList(code->outlinePath()), newVertices);
}

// A barcode converts into the paths of its outline in its place; undo brings the barcode back
// and leaves the document as it was, whichever state the command is destroyed in.
TEST_F(BarCodeCommands, ConvertToPathTurnsABarcodeIntoItsOutline)
{
    for (bool destroyApplied : {true, false}) {
        SCOPED_TRACE(destroyApplied ? "destroyed applied" : "destroyed undone");
        BarCodeShape *code = barcodeShape("Kerfora", BarCodeShape::EvalNone, 0);
        code->setBarCodeType(58);
        // Moves the barcode off the origin, so paths that lost its transform would miss the bounds
        // compared below.
        code->setTransform(Matrix2x3::fromTranslation({40.0f, 30.0f}));
        document.addShape(code, true);
        PathShape *outline = code->outlinePath();
        ASSERT_TRUE(code->lastError.isEmpty()) << code->lastError.toStdString();
        const int outlinePrims = outline->primCount();
        const Rect2 codeBounds = code->bounds();
        appGlobals.selection->setShapes({code});
        // Taken anew in each round, since the round destroyed applied leaves its paths in the
        // shared document.
        const DocumentSnapshot before = DocumentSnapshot::of(document);

        auto cmd = std::make_unique<UndoConvertToPath>(code);
        EXPECT_FALSE(document.containsShape(code));
        ASSERT_FALSE(cmd->newPaths().isEmpty());
        // The outline may be spread over several paths, so their primitives are summed: a lost or
        // doubled piece makes the total differ from the outline's.
        int prims = 0;
        Rect2 joined;
        bool started = false;
        for (Shape *p : cmd->newPaths()) {
            EXPECT_EQ(p->kind(), ShapeKind::Path);
            EXPECT_TRUE(document.containsShape(p));
            EXPECT_EQ(p->cutSetting, code->cutSetting);
            prims += p->primitiveCount();
            // The first path sets the rectangle and the others extend it, so the
            // default-constructed one never counts towards the bounds.
            if (started)
                joined.unite(p->bounds());
            else
                joined = p->bounds();
            started = true;
        }
        EXPECT_EQ(prims, outlinePrims);
        EXPECT_NEAR(joined.x, codeBounds.x, 1e-3f);
        EXPECT_NEAR(joined.y, codeBounds.y, 1e-3f);
        EXPECT_NEAR(joined.width, codeBounds.width, 1e-3f);
        EXPECT_EQ(appGlobals.selection->shapes.size(), cmd->newPaths().size());

        cmd->undo();
        EXPECT_TRUE(document.containsShape(code));
        EXPECT_EQ(appGlobals.selection->shapes, QList<Shape *>{code});
        EXPECT_EQ(DocumentSnapshot::of(document), before);
        if (destroyApplied)
            cmd->redo();
        // Applied, the barcode goes with the command and the paths stay the document's;
        // undone, the paths go with it. ASan reports a leak or a double free either way.
        cmd.reset();
        // The selection outlives the round, so it is emptied to keep this round's shapes out of
        // the next one.
        appGlobals.selection->clear();
    }
}

// Only shapes whose flag changes are recorded, and undo touches only those.
TEST(UndoChangeShapeLocks, RecordsOnlyTheShapesItChanges)
{
    Scene scene;
    // The first is locked already, so three shapes are picked and two recorded.
    const QList<Shape *> picked{scene.locked, scene.crop, scene.source};
    UndoChangeShapeLocks lock(picked, true);
    EXPECT_EQ(lock.name(), QStringLiteral("Lock Shapes"));
    EXPECT_EQ(lock.shapes, (QList<Shape *>{scene.crop, scene.source}));
    EXPECT_EQ(types(scene.recorder.take()), (std::vector<int>{kShapePropertiesChanged, kShapesChanged}));
    for (Shape *s : picked)
        EXPECT_TRUE(s->isLocked());
    lock.undo();
    // Still locked: undo returns to the state before the command and does not simply clear the
    // flag on every picked shape.
    EXPECT_TRUE(scene.locked->isLocked());
    EXPECT_FALSE(scene.crop->isLocked());
    EXPECT_FALSE(scene.source->isLocked());
    EXPECT_EQ(types(scene.recorder.take()), (std::vector<int>{kShapePropertiesChanged, kShapesChanged}));
    lock.redo();
    EXPECT_TRUE(scene.crop->isLocked());

    // Nothing to change: nothing recorded, but the panels still hear of it.
    scene.recorder.take();
    UndoChangeShapeLocks unlockNone({scene.path, scene.text}, false);
    EXPECT_EQ(unlockNone.name(), QStringLiteral("Unlock Shapes"));
    EXPECT_TRUE(unlockNone.shapes.isEmpty());
    EXPECT_EQ(types(scene.recorder.take()), (std::vector<int>{kShapePropertiesChanged, kShapesChanged}));
}

// A group's property reaches every shape inside it, parents first, and undo gives each its own
// old value; a value of any non-integer type goes through the float accessors as type 2.
TEST(UndoChangeShapeProperties, AGroupValueReachesEveryDescendantAndUndoGivesEachItsOwn)
{
    struct Case
    {
        const char *label;
        int32_t propertyId;
        ShapePropertyValue value;
        // What cmd.value.type must read after construction. Int and Bool stay as they are; Length
        // and the unknown 9 both become Float.
        int32_t storedType;
    };
    const Case cases[] = {
        {"cut order as Int", ShapeProperty::CutOrder, {PropertyType::Int, 7, 0.0f}, PropertyType::Int},
        {"lock as Bool", ShapeProperty::Locked, {PropertyType::Bool, 1, 0.0f}, PropertyType::Bool},
        {"power as Length", ShapeProperty::PowerScale, {PropertyType::Length, 0, 40.0f}, PropertyType::Float},
        {"power as an unknown type", ShapeProperty::PowerScale, {9, 0, 40.0f}, PropertyType::Float},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        Scene scene;
        // Each rectangle starts with its own cut order and power, and one is locked, so an undo
        // that wrote one shared value everywhere would be caught.
        RectShape *r1 = rectAt({0, 0}, 1);
        RectShape *r2 = rectAt({5, 0}, 2);
        RectShape *r3 = rectAt({9, 0}, 3);
        r1->cutOrder = 1;
        r2->cutOrder = 2;
        r3->cutOrder = 3;
        r1->powerScale = 0.1f;
        r2->powerScale = 0.2f;
        r3->powerScale = 0.3f;
        r2->setState(ShapeState::locked, true);
        auto *inner = new GroupShape;
        inner->addChild(r2, false);
        inner->addChild(r3, false);
        auto *outer = new GroupShape;
        outer->addChild(r1, false);
        outer->addChild(inner, false);
        scene.doc.addShape(outer, true);
        // Depth first, each group before its children: the command must list the shapes in this
        // order, and the old values are matched to it by index.
        const QList<Shape *> order{outer, r1, inner, r2, r3};
        // Reads through both accessors whatever the property. After applying, only the half that
        // fits the stored type is compared; after undo, the whole pair.
        auto read = [&](Shape *s) {
            ShapePropertyValue v;
            s->getIntProperty(c.propertyId, v.intValue);
            s->getFloatProperty(c.propertyId, v.floatValue);
            return std::pair(v.intValue, v.floatValue);
        };
        std::vector<std::pair<int, float>> before;
        for (Shape *s : order)
            before.push_back(read(s));
        scene.recorder.take();

        // The last argument is the notify flag; with it clear the recorder must still be empty at
        // the end.
        UndoChangeShapeProperties cmd(outer, c.propertyId, c.value, false);
        EXPECT_EQ(cmd.name(), QStringLiteral("Edit Value"));
        EXPECT_EQ(cmd.value.type, c.storedType);
        EXPECT_EQ(cmd.shapes, order);
        for (Shape *s : order) {
            if (c.storedType == PropertyType::Float)
                EXPECT_FLOAT_EQ(read(s).second, c.value.floatValue);
            else
                EXPECT_EQ(read(s).first, c.value.intValue);
        }
        cmd.undo();
        for (qsizetype i = 0; i < order.size(); ++i)
            EXPECT_EQ(read(order.at(i)), before.at(size_t(i))) << i;
        cmd.redo();
        // notify clear: neither apply nor undo nor redo tells anyone.
        EXPECT_TRUE(scene.recorder.take().empty());
    }
}

// With notify set, applying and undoing each send the same two events. The events command is given
// no shape and sends that pair when built, undone and redone.
TEST(UndoChangeShapeProperties, NotifyAndTheEventsCommandSendTheShapeEvents)
{
    Scene scene;
    const std::vector<int> events{kShapePropertiesChanged, kShapesChanged};
    UndoChangeShapeProperties cmd(scene.source, ShapeProperty::CutOrder, {PropertyType::Int, 4, 0.0f}, true);
    EXPECT_EQ(scene.source->cutOrder, 4);
    EXPECT_EQ(types(scene.recorder.take()), events);
    cmd.undo();
    EXPECT_EQ(scene.source->cutOrder, 0);
    EXPECT_EQ(types(scene.recorder.take()), events);

    UndoShapeLEEvents refresh;
    EXPECT_TRUE(refresh.name().isEmpty());
    EXPECT_EQ(types(scene.recorder.take()), events);
    // Undo and redo are recorded together, so the pair is expected twice: four events.
    refresh.undo();
    refresh.redo();
    EXPECT_EQ(types(scene.recorder.take()),
              (std::vector<int>{kShapePropertiesChanged, kShapesChanged, kShapePropertiesChanged, kShapesChanged}));
}
