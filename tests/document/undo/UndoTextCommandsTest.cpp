// The text and shape-value commands that merge (text properties, bend, corner radius, polygon
// sides), placing a text on a path, and replacing a text's whole state from the text-shape
// editor: what each sets, what undo gives back, which runs of edits become one step, the
// events, and the links of a text moved from one path to another.

#include "document/undo/UndoApplyPathToText.h"
#include "document/undo/UndoChangePolygonSides.h"
#include "document/undo/UndoChangeRectCornerRadius.h"
#include "document/undo/UndoChangeTextBend.h"
#include "document/undo/UndoChangeTextProperty.h"
#include "document/undo/UndoDeleteShapes.h"
#include "document/undo/UndoEditTextShape.h"
#include "document/undo/UndoStack.h"

#include "document/RecentFontSink.h"
#include "document/shapes/PolygonShape.h"
#include "document/text/PinnedFonts.h"

#include "document/undo/ShapeUndoScene.h"
#include "support/DocumentSnapshot.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <numbers>
#include <vector>

using testsupport::DocumentSnapshot;
using namespace undoscene;

namespace {

// Event types as the scene's recorder reports them. They are compared as whole vectors, so an
// expectation fixes the order of the events as well as which ones are sent.
constexpr int kSelectionGeometryChanged = 1006;
constexpr int kViewChanged = 1001;
constexpr int kShapePropertiesChanged = 1014;

// Two free texts, two polygons and a rectangle, each with values of its own, so that a command
// that writes the wrong shape or gives back the wrong old value shows.
struct MergeFixture
{
    // a starts with height 5, letter spacing 10 and the sans font, b with 4, 8 and serif; the
    // polygons have 5 and 8 sides. The shapes are added to the scene's document and never deleted
    // here; `scene` is declared ahead of them, so it exists before this body runs.
    MergeFixture()
    {
        serif = pinnedfonts::systemFont(pinnedfonts::kLiberationSerif);
        sans = pinnedfonts::systemFont(pinnedfonts::kDejaVuSans);
        a = addText(5.0f, sans);
        b = addText(4.0f, serif);
        pa = addPolygon(5);
        pb = addPolygon(8);
        rect = rectAt({30, 30}, 3);
        rect->cornerRadius = 0.5f;
        scene.doc.addShape(rect, true);
    }

    TextShape *addText(float height, const KFFont &font)
    {
        auto *t = new TextShape;
        t->font = font;
        t->height = height;
        t->letterSpacing = height * 2;
        t->setText(QStringLiteral("Kerf"));
        t->cutSetting = cutSettingAt(2, false);
        scene.doc.addShape(t, true);
        // Laid out once now: the first layout settles the font's size and the bend handle.
        t->outlinePath();
        return t;
    }

    PolygonShape *addPolygon(int32_t sides)
    {
        auto *p = new PolygonShape;
        p->sides = sides;
        p->halfWidth = p->halfHeight = 3.0f;
        p->cutSetting = cutSettingAt(1, false);
        scene.doc.addShape(p, true);
        return p;
    }

    // Every value the merge table's commands touch.
    struct Values
    {
        float heightA, heightB, spacingA, lineA;
        bool boldA;
        int32_t alignA, sidesA, sidesB;
        float radius;
        bool bend;
        Point2 bendHandle;
        QString fontA, fontB;
        // Floats are compared exactly: undo writes a stored value back, so no rounding is to be
        // allowed for. Fonts count as equal when their names are.
        bool operator==(const Values &o) const
        {
            return heightA == o.heightA && heightB == o.heightB && spacingA == o.spacingA && lineA == o.lineA
                && boldA == o.boldA && alignA == o.alignA && sidesA == o.sidesA && sidesB == o.sidesB
                && radius == o.radius && bend == o.bend && bendHandle.x == o.bendHandle.x
                && bendHandle.y == o.bendHandle.y && fontA == o.fontA && fontB == o.fontB;
        }
    };

    Values values() const
    {
        // Filled by position, so the order has to match the members of Values; two neighbours of
        // one type, such as sidesA and sidesB, could be swapped without the compiler noticing.
        return {a->height, b->height, a->letterSpacing, a->lineSpacing, a->bold, a->alignH, pa->sides,
                pb->sides, rect->cornerRadius, a->bend, a->bendHandle, a->font.name, b->font.name};
    }

    Scene scene;
    KFFont serif, sans;
    TextShape *a = nullptr;
    TextShape *b = nullptr;
    PolygonShape *pa = nullptr;
    PolygonShape *pb = nullptr;
    RectShape *rect = nullptr;
};

// Counts the entries by undoing all of them, and so leaves the stack fully undone and the shapes
// at their starting values. Commands that merged count as one.
int undoSteps(UndoStack &stack)
{
    int steps = 0;
    while (stack.canUndo()) {
        stack.undo();
        ++steps;
    }
    return steps;
}

} // namespace

// A run of edits merges into one step back to the values from before the run only when it
// repeats the same mergeable kind on the same shapes in the same order.
TEST(TextAndValueCommandMerging, MergeTable)
{
    using Push = std::function<void(UndoStack &, MergeFixture &)>;
    struct Case
    {
        const char *label;
        std::vector<Push> pushes;
        int steps;
    };
    // Each helper returns a function to be run later, because the shapes it works on belong to a
    // MergeFixture that is made anew for every row. Values are captured by copy, as the helper's
    // arguments are gone by then.
    auto height = [](float v, bool reversed) {
        return Push([=](UndoStack &s, MergeFixture &f) {
            const QList<TextShape *> list = reversed ? QList<TextShape *>{f.b, f.a} : QList<TextShape *>{f.a, f.b};
            s.push(new UndoChangeTextProperty(list, v, TextPropertyKind::Height));
        });
    };
    auto floatKind = [](float v, int32_t kind) {
        return Push([=](UndoStack &s, MergeFixture &f) {
            s.push(new UndoChangeTextProperty(QList<TextShape *>{f.a, f.b}, v, kind));
        });
    };
    // a starts in sans and b in serif, so choosing serif and then sans changes b overall and gives
    // a its first font back.
    auto font = [](bool serif) {
        return Push([=](UndoStack &s, MergeFixture &f) {
            s.push(new UndoChangeTextProperty(QList<TextShape *>{f.a, f.b}, serif ? f.serif : f.sans));
        });
    };
    auto bold = [](bool on) {
        return Push([=](UndoStack &s, MergeFixture &f) {
            s.push(new UndoChangeTextProperty(QList<TextShape *>{f.a, f.b}, on, TextPropertyKind::Bold));
        });
    };
    auto align = [](int32_t v) {
        return Push([=](UndoStack &s, MergeFixture &f) {
            s.push(new UndoChangeTextProperty(QList<TextShape *>{f.a}, v, TextPropertyKind::AlignH));
        });
    };
    auto sides = [](bool first, int32_t n) {
        return Push([=](UndoStack &s, MergeFixture &f) { s.push(new UndoChangePolygonSides(first ? f.pa : f.pb, n)); });
    };
    auto radius = [](float r) {
        return Push([=](UndoStack &s, MergeFixture &f) { s.push(new UndoChangeRectCornerRadius(f.rect, r)); });
    };
    auto bendA = [](bool on, float y) {
        return Push([=](UndoStack &s, MergeFixture &f) { s.push(new UndoChangeTextBend(f.a, on, {50.0f, y})); });
    };
    auto bendB = [](bool on) {
        return Push([=](UndoStack &s, MergeFixture &f) { s.push(new UndoChangeTextBend(f.b, on, {20.0f, 20.0f})); });
    };
    // The rows show which kinds merge: height, line spacing, font, polygon sides, corner radius
    // and bend do, bold and alignment do not. In the last row an edit of another kind stands
    // between two heights, so all three stay separate steps.
    const Case cases[] = {
        {"three heights, same texts, same order", {height(6, false), height(7, false), height(8, false)}, 1},
        {"heights in another order", {height(6, false), height(7, true)}, 2},
        {"height then letter spacing", {height(6, false), floatKind(3, TextPropertyKind::LetterSpacing)}, 2},
        {"two line spacings", {floatKind(10, TextPropertyKind::LineSpacing), floatKind(20, TextPropertyKind::LineSpacing)}, 1},
        {"two fonts", {font(true), font(false)}, 1},
        {"two bolds", {bold(true), bold(true)}, 2},
        {"two alignments", {align(1), align(2)}, 2},
        {"polygon A then B", {sides(true, 9), sides(false, 10)}, 2},
        {"polygon A twice", {sides(true, 9), sides(true, 12)}, 1},
        {"radius twice", {radius(1), radius(0)}, 1},
        {"bend of one text twice", {bendA(true, 30), bendA(true, 60)}, 1},
        {"bends of two texts", {bendA(true, 30), bendB(true)}, 2},
        {"sides between two heights", {height(6, false), sides(true, 9), height(7, false)}, 3},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        MergeFixture f;
        const MergeFixture::Values before = f.values();
        UndoStack stack;
        for (const Push &p : c.pushes)
            p(stack, f);
        const MergeFixture::Values after = f.values();
        // Guards the row itself: if the edits cancelled out, the comparisons after undo and redo
        // would hold whatever the stack did.
        EXPECT_FALSE(after == before);
        // Has to come before the next line, since counting is what undoes everything. A merged run
        // of heights 6, 7, 8 goes straight back to 5 and 4 in one step.
        EXPECT_EQ(undoSteps(stack), c.steps);
        EXPECT_TRUE(f.values() == before);
        while (stack.canRedo())
            stack.redo();
        EXPECT_TRUE(f.values() == after);
        stack.clear();
    }
}

// Each kind writes its own property on every listed text and undo gives each text its own
// old value; a kind given to a constructor of another value type changes nothing and still
// sends the events.
TEST(UndoChangeTextProperty, EveryKindSetsItsPropertyAndUndoRestoresEachText)
{
    using Make = std::function<UndoChangeTextProperty *(const QList<TextShape *> &)>;
    using Read = std::function<double(const TextShape *)>;
    // Kinds appear as bare numbers, so the table ties each number to the property it writes and to
    // the name the command gets.
    struct Case
    {
        int32_t kind;
        Make make;
        // Every property is read as a double, a bool as 0 or 1, which lets one table serve all
        // three value types.
        Read read;
        double newValue; // what every text reads afterwards
        const char *name;
    };
    // The parameter's type picks the constructor: float, int32_t or bool. A kind only takes effect
    // through the constructor of its own type, as the next test shows.
    auto withFloat = [](float v, int32_t k) { return Make([=](const QList<TextShape *> &l) { return new UndoChangeTextProperty(l, v, k); }); };
    auto withInt = [](int32_t v, int32_t k) { return Make([=](const QList<TextShape *> &l) { return new UndoChangeTextProperty(l, v, k); }); };
    auto withBool = [](bool v, int32_t k) { return Make([=](const QList<TextShape *> &l) { return new UndoChangeTextProperty(l, v, k); }); };
    const Case cases[] = {
        {1, withFloat(9, 1), [](const TextShape *t) { return t->height; }, 9, "Set text height"},
        {2, withFloat(30, 2), [](const TextShape *t) { return t->letterSpacing; }, 30, "Set text spacing"},
        {3, withFloat(40, 3), [](const TextShape *t) { return t->lineSpacing; }, 40, "Set line spacing"},
        {4, withInt(2, 4), [](const TextShape *t) { return t->alignH; }, 2, "Set text H-align"},
        {5, withInt(2, 5), [](const TextShape *t) { return t->alignV; }, 2, "Set text V-align"},
        {6, withBool(true, 6), [](const TextShape *t) { return t->bold; }, 1, "Set text bold"},
        {7, withBool(true, 7), [](const TextShape *t) { return t->italic; }, 1, "Set text italic"},
        {8, withBool(false, 8), [](const TextShape *t) { return t->weld; }, 0, "Set text auto-weld"},
        {9, withBool(true, 9), [](const TextShape *t) { return t->bendDistort; }, 1, "Set text bend distort"},
        {10, withBool(true, 10), [](const TextShape *t) { return t->upperCase; }, 1, "Set text force upper case"},
        {11, withInt(3, 11), [](const TextShape *t) { return t->evalMode; }, 3, "Set text evaluation type"},
        {12, withInt(17, 12), [](const TextShape *t) { return t->variableOffset; }, 17, "Set text variable offset"},
        {13, withBool(true, 13), [](const TextShape *t) { return t->rightToLeft; }, 1, "Set text Right-to-Left"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        MergeFixture f;
        // The two texts start from different values where the type allows it.
        f.b->alignH = 1;
        f.b->evalMode = 1;
        f.b->variableOffset = 4;
        f.b->lineSpacing = 7;
        f.b->italic = true;
        const double oldA = c.read(f.a);
        const double oldB = c.read(f.b);
        // Without a difference the check after construction would prove nothing. Kind 8 sets
        // false, as weld starts out true here.
        ASSERT_NE(oldA, c.newValue);
        // Lays the text out so that its outline is not dirty beforehand, since otherwise the flag
        // checked below could be set already.
        f.a->outlinePath();
        f.scene.recorder.take();

        std::unique_ptr<UndoChangeTextProperty> cmd(c.make({f.a, f.b}));
        EXPECT_EQ(cmd->name(), QString::fromUtf8(c.name));
        EXPECT_EQ(c.read(f.a), c.newValue);
        EXPECT_EQ(c.read(f.b), c.newValue);
        // Refreshed: the outline is laid out again on next use.
        EXPECT_TRUE(f.a->hasCache(ShapeCache::outlineDirty));
        EXPECT_EQ(types(f.scene.recorder.take()), (std::vector<int>{kGeometryChanged, kSelectionGeometryChanged}));

        cmd->undo();
        EXPECT_EQ(c.read(f.a), oldA);
        // Each text has its own old value stored: for kind 1, a returns to 5 and b to 4.
        EXPECT_EQ(c.read(f.b), oldB);
        EXPECT_EQ(types(f.scene.recorder.take()), (std::vector<int>{kGeometryChanged, kSelectionGeometryChanged}));
        cmd->redo();
        EXPECT_EQ(c.read(f.b), c.newValue);
    }
}

TEST(UndoChangeTextProperty, AKindOfAnotherValueTypeChangesNothingButSendsItsEvents)
{
    struct Case
    {
        const char *label;
        std::function<UndoChangeTextProperty *(const QList<TextShape *> &)> make;
        const char *name;
    };
    const Case cases[] = {
        {"float constructor, kind 5", [](const QList<TextShape *> &l) { return new UndoChangeTextProperty(l, 2.0f, 5); }, "Set text V-align"},
        {"int constructor, kind 1", [](const QList<TextShape *> &l) { return new UndoChangeTextProperty(l, int32_t(2), 1); }, "Set text height"},
        {"bool constructor, kind 4", [](const QList<TextShape *> &l) { return new UndoChangeTextProperty(l, true, 4); }, "Set text H-align"},
        {"float constructor, kind 14", [](const QList<TextShape *> &l) { return new UndoChangeTextProperty(l, 2.0f, 14); }, ""},
        {"int constructor, kind -1", [](const QList<TextShape *> &l) { return new UndoChangeTextProperty(l, int32_t(2), -1); }, ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        MergeFixture f;
        const MergeFixture::Values before = f.values();
        const DocumentSnapshot snapshot = DocumentSnapshot::of(f.scene.doc);
        f.scene.recorder.take();
        std::unique_ptr<UndoChangeTextProperty> cmd(c.make({f.a, f.b}));
        // A mismatched kind leaves the command with no texts, so undo and redo have nothing to
        // write back. Kinds 14 and -1 lie outside the 1 to 13 of the table above and also give an
        // empty name.
        EXPECT_TRUE(cmd->shapes.isEmpty());
        EXPECT_EQ(cmd->name(), QString::fromUtf8(c.name));
        EXPECT_TRUE(f.values() == before);
        EXPECT_EQ(DocumentSnapshot::of(f.scene.doc), snapshot);
        EXPECT_EQ(types(f.scene.recorder.take()), (std::vector<int>{kGeometryChanged, kSelectionGeometryChanged}));
        // Even without texts each step sends its pair of events, so undo and redo together leave
        // four in the recorder.
        cmd->undo();
        cmd->redo();
        EXPECT_TRUE(f.values() == before);
        EXPECT_EQ(types(f.scene.recorder.take()),
                  (std::vector<int>{kGeometryChanged, kSelectionGeometryChanged, kGeometryChanged, kSelectionGeometryChanged}));
    }
}

namespace {

// Stands in as the sink and keeps the name of each font it is told about, repeats included, so a
// second note for the same choice would show.
struct FontNotes : RecentFontSink
{
    void noteRecentFont(const KFFont &font) override { noted.append(font.name); }
    QStringList noted;
};

} // namespace

// Choosing a font notes it once, on construction; stepping through the history notes nothing,
// and without a sink nothing is noted at all.
TEST(UndoChangeTextProperty, TheFontIsNotedWhenChosenNotOnUndoOrRedo)
{
    MergeFixture f;
    const QString sansName = f.sans.name;
    FontNotes notes;
    // A global pointer to a local object, so it has to be cleared before `notes` goes out of
    // scope; the reset below also sets up the case without a sink.
    appGlobals.recentFonts = &notes;
    {
        UndoChangeTextProperty cmd({f.a, f.b}, f.serif);
        EXPECT_EQ(f.a->font.name, f.serif.name);
        EXPECT_EQ(f.b->font.name, f.serif.name);
        EXPECT_EQ(notes.noted, QStringList{f.serif.name});
        cmd.undo();
        EXPECT_EQ(f.a->font.name, sansName);
        // b was in serif before the command and stays there, while a returns to sans: each text
        // gets its own old font.
        EXPECT_EQ(f.b->font.name, f.serif.name);
        cmd.redo();
        EXPECT_EQ(notes.noted.size(), 1);
    }
    appGlobals.recentFonts = nullptr;
    // The redo above left a in serif, so this command does change the font, and the count staying
    // at 1 comes from the missing sink.
    UndoChangeTextProperty unnoted({f.a}, f.sans);
    EXPECT_EQ(f.a->font.name, sansName);
    EXPECT_EQ(notes.noted.size(), 1);
}

TEST(ShapeValueCommands, NamesFollowTheNewValueAndEventsTheKind)
{
    MergeFixture f;
    struct Case
    {
        const char *label;
        // Captures the fixture by reference and builds the command inside the loop, so each row
        // acts on the shapes as the undo of the row before left them.
        std::function<UndoNode *()> make;
        const char *name;
        std::vector<int> events;
    };
    // Corner radius and polygon sides also announce changed shape properties, between the two
    // geometry events; a bend does not.
    const std::vector<int> geometry{kGeometryChanged, kSelectionGeometryChanged};
    const std::vector<int> withProperties{kGeometryChanged, kShapePropertiesChanged, kSelectionGeometryChanged};
    const Case cases[] = {
        {"radius 0", [&] { return new UndoChangeRectCornerRadius(f.rect, 0.0f); }, "Clear corner radius", withProperties},
        {"radius 2", [&] { return new UndoChangeRectCornerRadius(f.rect, 2.0f); }, "Set corner radius", withProperties},
        {"bend off", [&] { return new UndoChangeTextBend(f.a, false, {100, 0}); }, "Clear text bend", geometry},
        {"bend on", [&] { return new UndoChangeTextBend(f.a, true, {40, 40}); }, "Set text bend", geometry},
        {"sides", [&] { return new UndoChangePolygonSides(f.pa, 3); }, "Set polygon sides", withProperties},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        f.scene.recorder.take();
        std::unique_ptr<UndoNode> cmd(c.make());
        EXPECT_EQ(cmd->name(), QString::fromUtf8(c.name));
        // The bend-off row works on a text that is not bent, and its events are expected all the
        // same.
        EXPECT_EQ(types(f.scene.recorder.take()), c.events);
        cmd->undo();
        EXPECT_EQ(types(f.scene.recorder.take()), c.events);
    }
}

TEST(UndoChangeTextBend, SetsBothFlagsAndTheHandleAndUndoGivesThemBack)
{
    MergeFixture f;
    // A handle unlike the new one in both coordinates, so that undo is seen to restore both.
    f.a->bendHandle = {70, 0};
    UndoChangeTextBend cmd(f.a, true, {40, 30});
    EXPECT_TRUE(f.a->bend);
    EXPECT_TRUE(f.a->bendActive);
    EXPECT_EQ(f.a->bendHandle.y, 30.0f);
    // The fixture laid this text out when adding it, so the dirty outline is the command's doing
    // and the bend shows at the next layout.
    EXPECT_TRUE(f.a->hasCache(ShapeCache::outlineDirty));
    cmd.undo();
    EXPECT_FALSE(f.a->bend);
    EXPECT_FALSE(f.a->bendActive);
    EXPECT_EQ(f.a->bendHandle.x, 70.0f);
    EXPECT_EQ(f.a->bendHandle.y, 0.0f);
}

// The text keeps where it stands but loses its rotation while it follows the path; undo gives
// the rotation back and leaves the document as it was, links included.
TEST(UndoApplyPathToText, ARotatedTextKeepsItsPositionAndUndoRestoresTheRotation)
{
    Scene scene;
    auto *text = new TextShape;
    text->font = pinnedfonts::systemFont(pinnedfonts::kDejaVuSans);
    text->height = 5.0f;
    text->setText(QStringLiteral("Arc"));
    text->cutSetting = cutSettingAt(2, false);
    // A shift to (12, 34) and a turn of 30 degrees. Only the turn may go when the path is applied.
    Matrix2x3 rotated = Matrix2x3::fromTranslation({12.0f, 34.0f});
    rotated.fromRotation(std::numbers::pi_v<float> / 6);
    text->setTransform(rotated);
    scene.doc.addShape(text, true);
    text->outlinePath();
    PathShape *path = lineAt(20.0f, 1);
    scene.doc.addShape(path, true);
    const DocumentSnapshot before = DocumentSnapshot::of(scene.doc);
    scene.recorder.take();

    UndoApplyPathToText cmd(text, path);
    EXPECT_EQ(cmd.name(), QStringLiteral("Apply Path to Text"));
    EXPECT_EQ(types(scene.recorder.take()), (std::vector<int>{kGeometryChanged, kSelectionGeometryChanged}));
    // The expected result is the plain shift: m11, m12, m21 and m22 without any rotation, dx 12
    // and dy 34. The values are compared exactly.
    const Matrix2x3 placed = Matrix2x3::fromTranslation({12.0f, 34.0f});
    EXPECT_EQ(text->transform.m11, placed.m11);
    EXPECT_EQ(text->transform.m12, placed.m12);
    EXPECT_EQ(text->transform.m21, placed.m21);
    EXPECT_EQ(text->transform.m22, placed.m22);
    EXPECT_EQ(text->transform.dx, placed.dx);
    EXPECT_EQ(text->transform.dy, placed.dy);
    // The link shows in three places that must agree: the text's partner, usedBy and the state on
    // the path, and the document's link map in both directions.
    EXPECT_EQ(text->partnerInUse(), path);
    EXPECT_EQ(path->usedBy, text);
    EXPECT_TRUE(path->hasState(ShapeState::usedByOther));
    EXPECT_EQ(scene.doc.linkedPartner(text), path);
    EXPECT_EQ(scene.doc.linkedPartner(path), text);

    cmd.undo();
    EXPECT_EQ(types(scene.recorder.take()), (std::vector<int>{kGeometryChanged, kSelectionGeometryChanged}));
    EXPECT_EQ(text->transform.m12, rotated.m12);
    EXPECT_EQ(text->transform.dx, rotated.dx);
    EXPECT_EQ(text->partnerInUse(), nullptr);
    EXPECT_FALSE(path->hasState(ShapeState::usedByOther));
    EXPECT_EQ(DocumentSnapshot::of(scene.doc), before);
    cmd.redo();
    EXPECT_EQ(text->partnerInUse(), path);
}

// A text that follows P1 is put on P2: it leaves P1 altogether, so deleting P1 later does not
// take it off P2, and undo of the apply puts it back on P1.
TEST(UndoApplyPathToText, ATextMovedToASecondPathLeavesTheFirstAndUndoPutsItBack)
{
    Scene scene;
    // The scene's text already follows the scene's path, so applying p2 has to break one link
    // before the text is left with the other.
    PathShape *p1 = scene.path;
    TextShape *text = scene.text;
    PathShape *p2 = lineAt(30.0f, 1);
    scene.doc.addShape(p2, true);
    const DocumentSnapshot before = DocumentSnapshot::of(scene.doc);

    UndoStack stack;
    stack.push(new UndoApplyPathToText(text, p2));
    // State, usedBy and map entry must all be cleared on p1: if one were left, p1 would still
    // claim the text when it is deleted below.
    EXPECT_FALSE(p1->hasState(ShapeState::usedByOther));
    EXPECT_EQ(p1->usedBy, nullptr);
    EXPECT_EQ(scene.doc.linkedPartner(p1), nullptr);
    EXPECT_EQ(scene.doc.linkedPartner(text), p2);
    EXPECT_EQ(text->partnerInUse(), p2);

    stack.push(new UndoDeleteShapes(QList<Shape *>{p1}, false, false));
    EXPECT_FALSE(scene.doc.containsShape(p1));
    EXPECT_EQ(text->partnerInUse(), p2);
    EXPECT_EQ(p2->usedBy, text);
    EXPECT_EQ(scene.doc.linkedPartner(text), p2);

    stack.undo(); // the deletion
    EXPECT_TRUE(scene.doc.containsShape(p1));
    EXPECT_EQ(text->partnerInUse(), p2);
    // p1 comes back as a free path, as it was when it was deleted; it is bound to the text again
    // only by undoing the apply.
    EXPECT_FALSE(p1->hasState(ShapeState::usedByOther));
    stack.undo(); // the apply
    EXPECT_EQ(text->partnerInUse(), p1);
    EXPECT_EQ(p1->usedBy, text);
    EXPECT_FALSE(p2->hasState(ShapeState::usedByOther));
    EXPECT_EQ(DocumentSnapshot::of(scene.doc), before);

    stack.redo();
    EXPECT_EQ(text->partnerInUse(), p2);
    EXPECT_FALSE(p1->hasState(ShapeState::usedByOther));
    stack.clear();
}

// The command keeps both states itself: the caller's edited copy may go at once, and undo and
// redo still give the target the old and the edited state; the target stays on its path.
TEST(UndoEditTextShape, RedoGivesTheEditedStateAfterTheCallerDiscardedItsCopy)
{
    const KFFont serif = pinnedfonts::systemFont(pinnedfonts::kLiberationSerif);
    const KFFont sans = pinnedfonts::systemFont(pinnedfonts::kDejaVuSans);
    // Two empty names would be equal, and the font comparison below could then not fail.
    ASSERT_FALSE(serif.name.isEmpty());
    ASSERT_FALSE(sans.name.isEmpty());
    for (bool destroyUndone : {false, true}) {
        SCOPED_TRACE(destroyUndone ? "destroyed undone" : "destroyed applied");
        Scene scene;
        TextShape *target = scene.text;
        target->font = sans;
        // The font is set directly on the shape, so the old layout has to be marked stale before
        // outlinePath() lays it out in the new one; the primitive count is kept for comparison
        // after undo.
        target->markContentChanged();
        const int oldPrims = target->outlinePath()->primCount();
        const DocumentSnapshot before = DocumentSnapshot::of(scene.doc);
        scene.recorder.take();

        // The copy stands outside the document, so the unique_ptr owns it. It plays the caller's
        // edited text.
        std::unique_ptr<TextShape> editedCopy(static_cast<TextShape *>(target->clone(nullptr)));
        editedCopy->setText(QStringLiteral("Edited\nlines"));
        editedCopy->font = serif;
        editedCopy->height = 9.0f;
        editedCopy->bold = true;
        editedCopy->outlinePath();
        auto cmd = std::make_unique<UndoEditTextShape>(target, editedCopy.get());
        // Gone before any undo or redo: had the command kept this pointer instead of its own copy,
        // redo would read a freed shape.
        editedCopy.reset();
        EXPECT_EQ(types(scene.recorder.take()), (std::vector<int>{kSelectionChanged, kShapesChanged, kViewChanged}));
        EXPECT_EQ(cmd->name(), QStringLiteral("Edit Text Shape"));
        EXPECT_EQ(target->text, QStringLiteral("Edited\nlines"));
        EXPECT_EQ(target->lineCount, 2);
        EXPECT_EQ(target->font.name, serif.name);
        // The edit replaces the text's content, not its links: the target still follows the
        // scene's path.
        EXPECT_EQ(target->partnerInUse(), scene.path);
        const QByteArray edited = DocumentSnapshot::of(scene.doc).xml;

        cmd->undo();
        EXPECT_EQ(types(scene.recorder.take()), (std::vector<int>{kSelectionChanged, kShapesChanged, kViewChanged}));
        EXPECT_EQ(DocumentSnapshot::of(scene.doc), before);
        EXPECT_EQ(target->outlinePath()->primCount(), oldPrims);

        cmd->redo();
        EXPECT_EQ(target->text, QStringLiteral("Edited\nlines"));
        EXPECT_EQ(target->height, 9.0f);
        EXPECT_TRUE(target->bold);
        EXPECT_EQ(DocumentSnapshot::of(scene.doc).xml, edited);
        EXPECT_EQ(target->partnerInUse(), scene.path);
        // Lets the command be destroyed in both states. What it keeps is freed with it, and that
        // must not cut the target off from its path, which the last line checks.
        if (destroyUndone)
            cmd->undo();
        cmd.reset();
        EXPECT_EQ(target->partnerInUse(), scene.path);
    }
}

// Copying a text's state replaces the target's outlines by copies and keeps the target's links.
TEST(TextShape, CopyFromTakesTheWholeStateButNotTheLinks)
{
    Scene scene;
    // Lives on the stack outside the document and has no partner, so a link taken over from it
    // would show as the target losing its path.
    TextShape source;
    source.font = pinnedfonts::systemFont(pinnedfonts::kDejaVuSans);
    source.height = 7.0f;
    source.alignH = TextShape::AlignRight;
    source.italic = true;
    source.variableOffset = 3;
    source.setText(QStringLiteral("Copy"));
    source.setState(ShapeState::locked, true);
    source.outlinePath();
    // Set after outlinePath(), since the first layout settles the bend handle itself and would
    // overwrite it.
    source.bendHandle = {10, 20};
    ASSERT_NE(source.outline, nullptr);

    TextShape *target = scene.text;
    target->outlinePath();
    target->copyFrom(source);
    EXPECT_EQ(target->text, QStringLiteral("Copy"));
    EXPECT_EQ(target->height, 7.0f);
    EXPECT_EQ(target->alignH, TextShape::AlignRight);
    EXPECT_TRUE(target->italic);
    EXPECT_EQ(target->bendHandle.y, 20.0f);
    EXPECT_EQ(target->variableOffset, 3);
    EXPECT_TRUE(target->isLocked());
    ASSERT_NE(target->outline, nullptr);
    // Same content, other object: if both shapes held one outline, it would be freed with `source`
    // while the target still used it.
    EXPECT_NE(target->outline, source.outline);
    EXPECT_EQ(target->outline->primCount(), source.outline->primCount());
    EXPECT_EQ(target->partnerInUse(), scene.path);
    EXPECT_EQ(scene.path->usedBy, target);
    // Copying a text onto itself must leave it whole; freeing its outline first and then reading
    // from the source would destroy what is to be copied.
    target->copyFrom(*target);
    EXPECT_EQ(target->text, QStringLiteral("Copy"));
}
