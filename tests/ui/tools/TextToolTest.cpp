// The text tool on the real offscreen view, driven by QTest mouse and key events through the
// view's own dispatch, with the one undo history asserted.

#include "support/EditWindowBed.h"
#include "support/PathBuilders.h"

#include "document/text/PinnedFonts.h"

#include "core/AppGlobals.h"
#include "document/CutLayerLists.h"
#include "document/shapes/PathShape.h"
#include "document/shapes/TextShape.h"
#include "document/text/TextSwitches.h"
#include "document/undo/UndoDeleteShapes.h"
#include "document/undo/UndoStack.h"
#include "ui/tools/TextTool.h"
#include "ui/tools/ToolCatalogue.h"
#include "ui/tools/UIToolSnapping.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QClipboard>
#include <QGuiApplication>
#include <QImage>
#include <QInputMethodEvent>
#include <QPainter>
#include <QTest>

#include <cmath>

namespace {

constexpr int kSelectionToolId = 1;
constexpr float kTextHeight = 10.0f;
// Well away from the text at kExistingAt, so a click here starts a new text instead of editing
// that one.
const Point2 kEmptySpot(300.0f, 250.0f);
const Point2 kExistingAt(100.0f, 100.0f);

// What ToolKeyboard reports, separate from the modifiers inside the QTest events. click() sends
// its events with NoModifier, so a test that needs a held key during a click sets it here.
Qt::KeyboardModifiers heldModifiers = Qt::NoModifier;
Qt::KeyboardModifiers heldQuery()
{
    return heldModifiers;
}

// The view at 1 mm per pixel with the text tool current, snapping off, texts in DejaVu Sans.
class TextToolTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        appGlobals.undoStack.clear();
        // Without the layers there may be no current cut setting for a new text to take, and the
        // create test asserts that there is one.
        buildDefaultCutLayers();
        heldModifiers = Qt::NoModifier;
        ToolKeyboard::setQuery(&heldQuery);
        // Snapping would move a click off the point the tests expect. The alignment guide test
        // turns object snapping on again for itself.
        bed.prefs.setGridSnapEnabled(false);
        bed.prefs.setObjSnapEnabled(false);
        bed.host.textFont = pinnedfonts::systemFont(pinnedfonts::kDejaVuSans);
        // A skip in SetUp leaves out the test body, but TearDown still runs, so TearDown has to
        // work when the text tool was not set yet.
        if (bed.host.textFont.name.isEmpty())
            GTEST_SKIP() << "DejaVu Sans is not installed (Debian fonts-dejavu-core)";
        bed.host.textHeight = kTextHeight;
        bed.host.switchView = bed.view.get();
        bed.view->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(bed.view->windowHandle()));
        bed.view->zoom = 0.5f; // 800 px over the 400 mm workspace
        bed.view->viewCenter = Point2(200.0f, 150.0f);
        bed.view->updateTransform();
        ASSERT_FLOAT_EQ(viewPixelSize, 1.0f);
        bed.view->setTool(TextTool::kToolId);
    }

    void TearDown() override
    {
        // Leaving the tool can end an edit and record a step, so the history is cleared after this
        // and not before.
        bed.view->setTool(0);
        appGlobals.undoStack.clear();
        ToolKeyboard::setQuery(nullptr);
    }

    // Looked up at each call because setTool changes what the view holds. It gives null while
    // another tool is current, so a test that has left the text tool must set it again before
    // using this.
    TextTool *tool() const { return dynamic_cast<TextTool *>(bed.view->tool.get()); }

    // A text already in the document, left-aligned with its baseline at `at`.
    TextShape *addText(const QString &s, Point2 at = kExistingAt)
    {
        // Goes into the document without an undo step, so log() shows just what the tool did
        // afterwards. A test that takes the text out again with removeShape also deletes it.
        auto *t = new TextShape;
        t->font = bed.host.textFont;
        t->height = kTextHeight;
        t->alignV = TextShape::AlignBottom;
        t->weld = false;
        t->setText(s);
        t->translate(at);
        bed.document.addShape(t, false);
        return t;
    }

    // Rounds to a whole pixel, so a click can land up to half a pixel from the scene point on each
    // axis.
    QPoint at(Point2 scene) const { return bed.view->mapToView(scene).toPoint(); }
    void click(Point2 p)
    {
        QTest::mousePress(bed.view.get(), Qt::LeftButton, Qt::NoModifier, at(p));
        QTest::mouseRelease(bed.view.get(), Qt::LeftButton, Qt::NoModifier, at(p));
    }
    // Clicks the middle of a text's bounds.
    void clickOn(TextShape *t) { click(t->bounds().center()); }
    void key(Qt::Key k, Qt::KeyboardModifiers mods = Qt::NoModifier)
    {
        QTest::keyClick(bed.view.get(), k, mods);
    }
    // Sends a press and release for each character. An empty string sends nothing, which the cases
    // that type no text depend on.
    void type(const char *s) { QTest::keyClicks(bed.view.get(), QString::fromUtf8(s)); }

    // Asks the document and not the tool, so a new text counts from the click on, even before it
    // is in the history.
    QList<TextShape *> texts() const
    {
        QList<TextShape *> out;
        for (Shape *s : bed.document.allShapes(false)) {
            if (s->kind() == ShapeKind::Text)
                out.append(static_cast<TextShape *>(s));
        }
        return out;
    }
    // Names run from the oldest step to the newest, and a step that was undone is no longer among
    // them.
    QStringList log() const { return appGlobals.undoStack.undoNames(); }

    testsupport::EditWindowBed bed;
};

TEST_F(TextToolTest, TypedTextBecomesOneCreateStepThatUndoTakesBack)
{
    click(kEmptySpot);
    ASSERT_NE(tool()->text, nullptr);
    EXPECT_TRUE(bed.view->keyboardCaptured);
    EXPECT_TRUE(textEditingActive); // welding waits while typing
    // The host notes the texts it is told about in order: a null from before the click, then the
    // new text.
    EXPECT_EQ(bed.host.currentTexts, QList<TextShape *>({nullptr, tool()->text}));
    EXPECT_TRUE(log().isEmpty()); // a text being typed is not in the history yet
    type("abc");
    key(Qt::Key_Escape);

    EXPECT_EQ(log(), QStringList{"Create Text"});
    ASSERT_EQ(texts().size(), 1);
    TextShape *t = texts().first();
    EXPECT_EQ(t->text, "abc");
    EXPECT_EQ(Point2(t->transform.dx, t->transform.dy), kEmptySpot);
    // Checked first because two null pointers would pass the comparison that follows.
    ASSERT_NE(currentCutSetting(false), nullptr);
    EXPECT_EQ(t->cutSetting, currentCutSetting(false));
    EXPECT_EQ(t->font.name, bed.host.textFont.name);
    EXPECT_FLOAT_EQ(t->height, kTextHeight);
    EXPECT_EQ(bed.selection.shapes, QList<Shape *>{t});
    EXPECT_EQ(tool()->text, nullptr);
    EXPECT_FALSE(bed.view->keyboardCaptured);
    EXPECT_FALSE(textEditingActive);
    EXPECT_EQ(bed.host.currentTexts.last(), t); // the options show the finished text
    EXPECT_FALSE(bed.host.currentTextExisting);
    ASSERT_FALSE(bed.prefs.FontRecents.isEmpty());
    EXPECT_EQ(bed.prefs.FontRecents.first().name, bed.host.textFont.name);
    EXPECT_EQ(bed.view->toolId, TextTool::kToolId); // Escape ended the edit, not the tool

    appGlobals.undoStack.undo();
    EXPECT_TRUE(texts().isEmpty());
    EXPECT_TRUE(bed.selection.isEmpty());
    appGlobals.undoStack.redo();
    // The text is fetched from the document again, so the test does not depend on redo bringing
    // back the same object.
    ASSERT_EQ(texts().size(), 1);
    EXPECT_EQ(texts().first()->text, "abc");
}

TEST_F(TextToolTest, NewTextLeftEmptyLeavesNoTrace)
{
    struct Case { const char *name; const char *typed; bool switchTool; };
    // Blanks count as empty: three typed spaces have to vanish just like a text with nothing
    // typed, whether Escape or a change of tool ends the edit.
    const Case cases[] = {
        {"escape at once", "", false},
        {"only blanks", "   ", false},
        {"tool switch", "", true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Needed when a case follows one that switched tools. After Escape the text tool is still
        // current.
        bed.view->setTool(TextTool::kToolId);
        click(kEmptySpot);
        EXPECT_EQ(texts().size(), 1); // on the canvas while typed
        type(c.typed);
        if (c.switchTool)
            bed.view->setTool(kSelectionToolId);
        else
            key(Qt::Key_Escape);
        EXPECT_TRUE(texts().isEmpty());
        EXPECT_TRUE(log().isEmpty());
        EXPECT_FALSE(bed.view->keyboardCaptured);
    }
    // With nothing being edited Escape leaves the tool.
    bed.view->setTool(TextTool::kToolId);
    key(Qt::Key_Escape);
    EXPECT_EQ(bed.view->toolId, kSelectionToolId);
}

TEST_F(TextToolTest, AltPlacesANewTextOnTheAlignmentGuide)
{
    bed.prefs.setObjSnapEnabled(true);
    // The box runs from (100, 100) to (120, 110). The click at x = 102 is 2 mm from the line of
    // its left edge and at y = 250 far above its top, so it can meet the guide but not the box
    // itself.
    bed.document.addShape(fixtures::polyline(fixtures::rectPoints(100, 100, 20, 10), true).release(), false);
    struct Case { Qt::KeyboardModifiers mods; Point2 placed; };
    const Case cases[] = {
        {Qt::AltModifier, {100.0f, 250.0f}}, // onto the box's left edge
        {Qt::NoModifier, {102.0f, 250.0f}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.mods == Qt::AltModifier ? "Alt" : "none");
        heldModifiers = c.mods;
        click({102.0f, 250.0f});
        heldModifiers = Qt::NoModifier;
        ASSERT_NE(tool()->text, nullptr);
        // Refers into the text being typed, so it must not be used after the Escape below, which
        // removes that empty text. The removal also leaves the box as the one thing to align with
        // in the next case.
        const Matrix2x3 &m = tool()->text->transform;
        EXPECT_NEAR(m.dx, c.placed.x, 1e-3f);
        EXPECT_NEAR(m.dy, c.placed.y, 1e-3f);
        EXPECT_FALSE(tool()->guidesVisible);
        key(Qt::Key_Escape);
    }
}

TEST_F(TextToolTest, LeavingTheToolMidEditRecordsTheText)
{
    click(kEmptySpot);
    type("hi");
    // Switching tools ends the edit as Escape does: typed characters are kept as one create step,
    // where an empty text would be dropped.
    bed.view->setTool(kSelectionToolId);
    EXPECT_EQ(log(), QStringList{"Create Text"});
    ASSERT_EQ(texts().size(), 1);
    EXPECT_EQ(texts().first()->text, "hi");
    EXPECT_FALSE(bed.view->keyboardCaptured);
}

TEST_F(TextToolTest, EmptyingAnExistingTextDeletesItInOneStep)
{
    TextShape *t = addText("ab");
    clickOn(t);
    ASSERT_EQ(tool()->text, t);
    EXPECT_TRUE(bed.host.currentTextExisting);
    // The click falls in the middle of the text, so End fixes the caret before Backspace takes the
    // b.
    key(Qt::Key_End);
    key(Qt::Key_Backspace);
    EXPECT_EQ(log(), QStringList{"Edit Text"}); // each change of an existing text is a step
    key(Qt::Key_Backspace);
    click(kEmptySpot); // ends the edit, and starts a new text there
    EXPECT_EQ(texts().size(), 1);
    // value(0) gives null on an empty list where first() would not be allowed. The EXPECT before
    // it does not stop the test, so the list could be empty here.
    EXPECT_NE(texts().value(0), t);
    key(Qt::Key_Escape); // the new one, left empty, goes without a trace

    EXPECT_TRUE(texts().isEmpty());
    // The blanking edit went into the deletion: one undo gives back the text as it was
    // before it was blanked.
    ASSERT_EQ(log().size(), 2);
    EXPECT_EQ(log().at(1), "Edit Text");
    appGlobals.undoStack.undo();
    ASSERT_EQ(texts().size(), 1);
    EXPECT_EQ(texts().first()->text, "a");
    // The first undo took back the deletion together with the blanking, from nothing to "a". This
    // one takes back the first Backspace.
    appGlobals.undoStack.undo();
    EXPECT_EQ(texts().first()->text, "ab");
}

// The main window ends the tool's operation after every undo, as it does here.
TEST_F(TextToolTest, AnUndoEndsTheEdit)
{
    TextShape *t = addText("abc");
    clickOn(t);
    key(Qt::Key_End);
    type("d");
    ASSERT_EQ(log(), QStringList{"Edit Text"});
    appGlobals.undoStack.undo();
    bed.view->finishToolOperation();
    EXPECT_EQ(tool()->text, nullptr);
    EXPECT_FALSE(bed.view->keyboardCaptured);
    EXPECT_EQ(t->text, "abc");
    EXPECT_EQ(texts(), QList<TextShape *>{t});
    // Ending the edit after the undo must not record the text once more.
    EXPECT_TRUE(log().isEmpty());
    type("x"); // no longer typed anywhere
    EXPECT_EQ(t->text, "abc");
}

// Select All and Cut from the main window's menu reach the text being typed too.
TEST_F(TextToolTest, ATextTakenAwayWhileTypedIsLetGo)
{
    for (bool existing : {false, true}) {
        SCOPED_TRACE(existing ? "existing" : "new");
        if (existing)
            clickOn(addText("ab"));
        else
            click(kEmptySpot);
        // Kept in a local because the tool drops its pointer during the test, while the shape
        // itself lives on in the undo step.
        TextShape *t = tool()->text;
        ASSERT_NE(t, nullptr);
        if (!existing)
            type("ab");
        // Clears what typing or clicking may have recorded, so that the deletion is the one step
        // counted below.
        appGlobals.undoStack.clear();
        // Pushing the step also carries it out, as the empty document shows. The tool is not told,
        // so it still points at the text until its next key.
        appGlobals.undoStack.push(new UndoDeleteShapes(QList<Shape *>{t}, false, true));
        ASSERT_TRUE(texts().isEmpty());

        // This key makes the tool notice that its text has left the document. It lets go and drops
        // the character: after the undo below the text is still "ab".
        type("x");
        EXPECT_EQ(tool()->text, nullptr);
        EXPECT_FALSE(bed.view->keyboardCaptured);
        key(Qt::Key_Escape); // nothing left to end: the view goes back to the selection tool
        EXPECT_EQ(bed.view->toolId, kSelectionToolId);
        EXPECT_EQ(log().size(), 1);
        appGlobals.undoStack.undo();
        ASSERT_EQ(texts(), QList<TextShape *>{t});
        EXPECT_EQ(t->text, "ab");
        bed.view->setTool(TextTool::kToolId);
        // The undo gave the text back to the document, so it has to come out of there before it is
        // deleted.
        bed.document.removeShape(t, false);
        delete t;
        appGlobals.undoStack.clear();
    }
}

TEST_F(TextToolTest, CtrlVPastesTheClipboardAndCtrlShiftVDoesNot)
{
    QClipboard *clipboard = QGuiApplication::clipboard();
    ASSERT_NE(clipboard, nullptr);
    clipboard->setText(QStringLiteral("XY"));
    // Some platforms don't hold on to clipboard text, and the paste cases would then fail for a
    // reason outside the tool.
    if (clipboard->text() != QStringLiteral("XY"))
        GTEST_SKIP() << "this platform keeps no clipboard text";
    struct Case { const char *name; Qt::KeyboardModifiers mods; const char *expected; };
    const Case cases[] = {
        {"Ctrl+V", Qt::ControlModifier, "aXYb"},
        {"Ctrl+Shift+V", Qt::ControlModifier | Qt::ShiftModifier, "ab"},
        {"Ctrl+Meta+V", Qt::ControlModifier | Qt::MetaModifier, "ab"},
        {"V", Qt::NoModifier, "avb"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TextShape *t = addText("ab");
        clickOn(t);
        key(Qt::Key_Home);
        // Home and Right put the caret after the a, at index 1. The two pasted characters go in
        // there, giving "aXYb", and a plain V gives "avb".
        key(Qt::Key_Right);
        key(Qt::Key_V, c.mods);
        EXPECT_EQ(t->text, c.expected);
        key(Qt::Key_Escape);
        bed.document.removeShape(t, false);
        delete t;
        appGlobals.undoStack.clear();
    }
}

// The main window's Paste action has Ctrl+V: while text is typed the view takes it first.
TEST_F(TextToolTest, TypingKeysComeBeforeTheWindowShortcuts)
{
    QClipboard *clipboard = QGuiApplication::clipboard();
    clipboard->setText(QStringLiteral("XY"));
    if (clipboard->text() != QStringLiteral("XY"))
        GTEST_SKIP() << "this platform keeps no clipboard text";
    // Qt gives shortcuts to the active window, so without this the Save action might not fire and
    // its count would stay 0.
    bed.view->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(bed.view.get()));
    int pastes = 0;
    int saves = 0;
    // The actions are declared after the counters that their lambdas hold by reference, so they
    // are destroyed before them.
    QAction paste(QStringLiteral("Paste"));
    paste.setShortcut(QKeySequence(Qt::CTRL | Qt::Key_V));
    QObject::connect(&paste, &QAction::triggered, [&pastes] { ++pastes; });
    QAction save(QStringLiteral("Save"));
    save.setShortcut(QKeySequence(Qt::CTRL | Qt::Key_S));
    QObject::connect(&save, &QAction::triggered, [&saves] { ++saves; });
    bed.view->addAction(&paste);
    bed.view->addAction(&save);

    click(kEmptySpot);
    // The same keys are sent again after Escape. Now they go into the text and the action stays
    // silent; then no text is being typed and the action fires.
    key(Qt::Key_V, Qt::ControlModifier);
    key(Qt::Key_S, Qt::ControlModifier); // a command, not typing: the window still gets it
    EXPECT_EQ(tool()->text->text, "XY");
    EXPECT_EQ(pastes, 0);
    EXPECT_EQ(saves, 1);
    key(Qt::Key_Escape);
    key(Qt::Key_V, Qt::ControlModifier); // nothing typed now: the window's paste
    EXPECT_EQ(pastes, 1);
    bed.view->removeAction(&paste);
    bed.view->removeAction(&save);
}

TEST_F(TextToolTest, CaretKeysFollowTheReadingDirection)
{
    struct Case { const char *name; const char *text; bool rtl; QList<Qt::Key> keys; int caret; };
    // caret is an index into the whole string with the newline counted. In "ab\ncd" the second
    // line starts at 3, so column 1 there is 3 + 1 = 4, and column 2 of the first line is 2. The
    // right-to-left cases use Latin letters, so it is the flag that turns the arrow keys round,
    // not the characters.
    const Case cases[] = {
        {"Left moves back", "abc", false, {Qt::Key_End, Qt::Key_Left}, 2},
        {"Right moves on", "abc", false, {Qt::Key_Home, Qt::Key_Right, Qt::Key_Right}, 2},
        {"Right stops at the end", "abc", false, {Qt::Key_End, Qt::Key_Right}, 3},
        {"Left stops at the start", "abc", false, {Qt::Key_Home, Qt::Key_Left}, 0},
        {"RTL Left moves on", "abc", true, {Qt::Key_Home, Qt::Key_Left, Qt::Key_Left}, 2},
        {"RTL Right moves back", "abc", true, {Qt::Key_End, Qt::Key_Right}, 2},
        {"RTL Left stops at the end", "abc", true, {Qt::Key_End, Qt::Key_Left}, 3},
        {"Down keeps the column", "ab\ncd", false, {Qt::Key_Home, Qt::Key_Right, Qt::Key_Down}, 4},
        {"Up keeps the column", "ab\ncd", false, {Qt::Key_End, Qt::Key_Up}, 2},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TextShape *t = addText(QString::fromUtf8(c.text));
        t->rightToLeft = c.rtl;
        // The flag is written straight into the field, so the text has to be told that its layout
        // is out of date before the click asks for its bounds.
        t->markContentChanged();
        clickOn(t);
        ASSERT_EQ(tool()->text, t);
        for (Qt::Key k : c.keys)
            key(k);
        EXPECT_EQ(tool()->caret, c.caret);
        EXPECT_EQ(t->text, QString::fromUtf8(c.text)); // moving changes nothing
        key(Qt::Key_Escape);
        bed.document.removeShape(t, false);
        delete t;
    }
    EXPECT_TRUE(log().isEmpty());
}

TEST_F(TextToolTest, DeletingKeysChangeNothingAtTheEnds)
{
    TextShape *t = addText("abc");
    clickOn(t);
    key(Qt::Key_Home);
    key(Qt::Key_Backspace);
    key(Qt::Key_End);
    key(Qt::Key_Delete);
    EXPECT_EQ(t->text, "abc");
    EXPECT_TRUE(log().isEmpty());
    EXPECT_EQ(bed.host.deleteRequests, 0); // the view kept Delete for the tool

    // End left the caret at 3, so this puts it at 2, between the b and the c.
    key(Qt::Key_Left);
    key(Qt::Key_Backspace); // "ac", caret 1
    key(Qt::Key_Delete);    // "a"
    key(Qt::Key_Return);    // "a\n"
    EXPECT_EQ(t->text, "a\n");
    EXPECT_EQ(tool()->caret, 2);
    // Two deletions in a row stay two steps, and Return adds a third. Moving the caret with Left
    // adds none.
    EXPECT_EQ(log(), QStringList({"Edit Text", "Edit Text", "Edit Text"}));
}

TEST_F(TextToolTest, InputMethodCommitTextIsInsertedAtTheCaret)
{
    click(kEmptySpot);
    type("ab");
    key(Qt::Key_Left);
    // Carries text under composition but no commit string. The text checked below must not contain
    // it.
    QInputMethodEvent composing(QStringLiteral("ni"), {});
    QCoreApplication::sendEvent(bed.view.get(), &composing); // still composing: nothing yet
    QInputMethodEvent commit;
    commit.setCommitString(QString::fromUtf8("\xe6\x97\xa5\xc3\xa9"));
    QCoreApplication::sendEvent(bed.view.get(), &commit);
    // The literal is split before the b because b is a hex digit and would be read as part of the
    // escape. The caret was at 1 and the commit adds two characters, so it ends at 3: it counts
    // characters, not UTF-8 bytes.
    EXPECT_EQ(tool()->text->text, QString::fromUtf8("a\xe6\x97\xa5\xc3\xa9" "b"));
    EXPECT_EQ(tool()->caret, 3);
    key(Qt::Key_Escape);
    EXPECT_EQ(log(), QStringList{"Create Text"});
}

TEST_F(TextToolTest, LockedOrMissingFontTextsAreNotEditedAndStartNothing)
{
    // Each case gives one of the two reasons not to edit, so neither can hide behind the other.
    struct Case { const char *name; bool locked; const char *missingFont; };
    const Case cases[] = {
        {"locked", true, ""},
        {"font missing", false, "Nowhere Sans,10,-1,5,50,0,0,0,0,0"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TextShape *t = addText("abc");
        t->setState(ShapeState::locked, c.locked);
        t->missingFontName = QString::fromUtf8(c.missingFont);
        clickOn(t);
        // The click must not start an edit of this text, nor be taken for a click on an empty spot
        // that places a new one.
        EXPECT_EQ(tool()->text, nullptr);
        EXPECT_FALSE(bed.view->keyboardCaptured);
        EXPECT_EQ(texts(), QList<TextShape *>{t}); // and no new text beside it
        type("x");
        EXPECT_EQ(t->text, "abc");
        bed.document.removeShape(t, false);
        delete t;
    }
    EXPECT_TRUE(log().isEmpty());
}

TEST_F(TextToolTest, IBeamZoneIsTheBoundsGrownByTheClickToleranceInMillimetres)
{
    TextShape *t = addText("abc");
    const float tolerance = bed.prefs.clickSelTolerance();
    ASSERT_GT(tolerance, 0.0f);
    // Two zooms tell millimetres from pixels: a tolerance measured in pixels would cover a
    // different distance in the scene at each, and the same offsets would not pass at both.
    for (float zoom : {0.5f, 2.0f}) {
        SCOPED_TRACE(zoom);
        bed.view->zoom = zoom;
        bed.view->viewCenter = t->bounds().center();
        bed.view->updateTransform();
        const Rect2 b = t->bounds();
        // Half the height of the text, so that x alone decides whether the pointer is in the zone.
        const float y = b.y + b.height / 2.0f;
        struct Case { float x; Qt::CursorShape shape; };
        // The offsets stay 0.5 mm inside or 1 mm outside the limit, since at() rounds to whole
        // pixels. The shapes alternate, so within one zoom a cursor that did not change is caught.
        const Case cases[] = {
            {b.x + b.width + tolerance - 0.5f, Qt::IBeamCursor},
            {b.x + b.width + tolerance + 1.0f, Qt::ArrowCursor},
            {b.x - tolerance + 0.5f, Qt::IBeamCursor},
        };
        for (const Case &c : cases) {
            QTest::mouseMove(bed.view.get(), at(Point2(c.x, y)));
            EXPECT_EQ(bed.view->cursor().shape(), c.shape) << c.x;
        }
    }
}

TEST_F(TextToolTest, CaretStandsAtTheEndOfTheLaidOutLine)
{
    TextShape *t = addText("abc");
    clickOn(t);
    key(Qt::Key_End);
    Point2 foot;
    Point2 head;
    // Fills both points and returns whether there is a caret to show, so they mean nothing unless
    // this is true.
    ASSERT_TRUE(tool()->caretLine(foot, head));
    const Rect2 b = t->bounds();
    // At the advance of the line, just past the ink of its last glyph, from the baseline up.
    EXPECT_NEAR(foot.x, b.x + b.width, kTextHeight * 0.1f);
    EXPECT_NEAR(foot.y, kExistingAt.y, kTextHeight * 0.05f);
    EXPECT_NEAR(head.x, foot.x, 1e-3f);
    EXPECT_GT(head.y, b.y + b.height - kTextHeight * 0.05f);

    // Drawn in magenta through the view transform.
    QImage image(bed.view->size(), QImage::Format_ARGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    tool()->draw(&painter, bed.view->viewTransform);
    painter.end();
    // The middle of the caret is sampled because at its ends rounding could land beside the line.
    const QPointF mid = bed.view->mapToView((foot + head) * 0.5f);
    EXPECT_EQ(image.pixelColor(mid.toPoint()), QColor(255, 0, 255));
}

TEST_F(TextToolTest, CaretOnAPathStandsBetweenGlyphsAndHalfAGlyphOutAtTheEnds)
{
    auto *path = new PathShape;
    path->addLine({100, 100}, {300, 100});
    bed.document.addShape(path, false);
    TextShape *t = addText("ab", Point2(0, 0));
    // Text and path are tied together by hand, and both sides are set: the text names its path and
    // the path names its user, each with its state flag.
    t->pathShape = path;
    t->setState(ShapeState::hasPartner, true);
    path->setState(ShapeState::usedByOther, true);
    path->usedBy = t;
    t->markContentChanged();
    t->outlinePath();
    // Where the caret stands: half a glyph before the first placed glyph, between the two, or
    // half a glyph after the last; `glyph` is the string index of the glyph at that end.
    enum Where { Before, Between, After };
    // For Between the glyph is -1, and the half advance worked out from it does not enter the
    // expected x.
    struct Case { bool rtl; QList<Qt::Key> keys; Where where; int glyph; };
    const Case cases[] = {
        {false, {Qt::Key_Home}, Before, 0},
        {false, {Qt::Key_Home, Qt::Key_Right}, Between, -1},
        {false, {Qt::Key_End}, After, 1},
        // Right to left the string runs from the path's far end, and Left moves on in it.
        {true, {Qt::Key_Home}, After, 0},
        {true, {Qt::Key_Home, Qt::Key_Left}, Between, -1},
        {true, {Qt::Key_Home, Qt::Key_Left, Qt::Key_Left}, Before, 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << "rtl " << c.rtl << " keys " << c.keys.size());
        t->rightToLeft = c.rtl;
        t->markContentChanged();
        // Lays the glyphs out again after the change of direction. Without it caretSegments would
        // still describe the previous case, and the expected x is taken from them.
        t->outlinePath();
        ASSERT_EQ(t->caretSegments.size(), 2);
        const float first = t->caretSegments.at(0).start.x;
        const float second = t->caretSegments.at(1).start.x;
        const float half = t->charAdvanceMm("ab", c.glyph) / 2.0f;
        // With segments starting at 150 and 156 and an advance of 6, Before gives 147, Between 153
        // and After 159. Segments follow the path and not the string, so right to left the first
        // one belongs to glyph 1.
        const float x = c.where == Before ? first - half : c.where == After ? second + half : (first + second) / 2.0f;
        clickOn(t);
        ASSERT_EQ(tool()->text, t);
        for (Qt::Key k : c.keys)
            key(k);
        Point2 foot;
        Point2 head;
        ASSERT_TRUE(tool()->caretLine(foot, head));
        EXPECT_NEAR(foot.x, x, 1e-3f);
        EXPECT_NEAR(foot.y, 100.0f, 1e-3f); // bottom-aligned: standing on the path
        EXPECT_NEAR(head.x, foot.x, 1e-3f);
        EXPECT_NEAR(head.y - foot.y, kTextHeight, 1e-3f);
        // Ends the edit, so that the next case can change the direction of a text nobody is typing
        // in.
        key(Qt::Key_Escape);
    }
}

TEST_F(TextToolTest, CaretOfABentTextStandsAcrossTheBend)
{
    TextShape *t = addText("abc");
    t->bend = true;
    t->bendHandle = Point2(20.0f, 10.0f);
    t->markContentChanged();
    t->outlinePath();
    ASSERT_TRUE(t->bendActive);
    const Point2 handle = t->bendHandle;
    // The circle touches the horizontal at the text's origin and passes through the handle. For a
    // handle at (20, 10) that is (400 + 100) / 20 = 25, with the centre 25 above the origin at
    // (100, 125).
    const float r = (handle.x * handle.x + handle.y * handle.y) / (2.0f * handle.y);
    const Point2 centre = kExistingAt + Point2(0.0f, r);
    // The baseline of the first line may lie off the origin, and its circle is smaller or larger
    // by that amount. With an offset of 0 it would be r itself.
    const float baselineRadius = std::fabs(r - t->lineOrigin("abc", 0, -1, nullptr).y);

    clickOn(t);
    // The keys follow on from one another, giving the start, the place after the first letter and
    // the end, so the caret is checked at three points of the arc.
    for (Qt::Key k : {Qt::Key_Home, Qt::Key_Right, Qt::Key_End}) {
        SCOPED_TRACE(k);
        key(k);
        Point2 foot;
        Point2 head;
        ASSERT_TRUE(tool()->caretLine(foot, head));
        // The foot on the baseline's circle, the caret along a radius of the bend.
        EXPECT_NEAR((foot - centre).length(), baselineRadius, 1e-2f);
        const Point2 a = foot - centre;
        const Point2 b = head - centre;
        // The cross product is zero when foot and head lie on one line through the centre. Scaling
        // by both lengths makes the limit an angle, a sine of 0.01, whatever the radius.
        EXPECT_NEAR(a.x * b.y - a.y * b.x, 0.0f, 1e-2f * a.length() * b.length());
        // The head must be more than 5 mm nearer to or farther from the centre than the baseline.
        // A caret of no length would pass the check above but not this one.
        EXPECT_GT(std::fabs((head - centre).length() - baselineRadius), kTextHeight * 0.5f);
    }
}

} // namespace
