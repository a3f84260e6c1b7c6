// The text options bar on its own, offscreen, with fixture fonts: each control changes the
// texts it shows in one undo step (or directly for a text being typed), the numeric fields
// skip texts that hold the value, the font list previews fonts and puts them back, and the
// bar is the template of new texts.
#include "support/FontComboTestFixture.h"

#include "core/AppGlobals.h"
#include "document/shapes/RectShape.h"
#include "document/shapes/ShapeFlags.h"
#include "document/shapes/TextShape.h"
#include "document/text/TextSwitches.h"
#include "document/undo/UndoStack.h"
#include "ui/widgets/QNumEntry.h"
#include "ui/widgets/QTextOptions.h"
#include "ui/widgets/Ui_QTextOptions.h"

#include <QAbstractItemView>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>
#include <QTest>

#include <functional>
#include <memory>

using namespace fontcombotest;

namespace {

// Kinds passed to displayUnits.setKind. With the second one the height field shows 25.4 mm as 1.0.
constexpr int kMillimetreKind = 0;
constexpr int kInchKind = 2;

// The bar works on process-wide state: the preferences, the undo stack, the display units and the
// textEditingActive flag. The fixture puts these into a known condition before each test and
// clears or restores what it changed there afterwards.
class QTextOptionsTest : public FontComboTest
{
protected:
    void SetUp() override
    {
        FontComboTest::SetUp();
        // A fatal failure in the base SetUp ends just that function, so it has to be checked here
        // before anything builds on it.
        if (HasFatalFailure())
            return;
        // The preferences and the display unit are set before the bar is built, because the bar
        // starts from the default font and height: with no text given it reports Bravo Sans and 12
        // mm.
        prefs.DefaultFontName = QStringLiteral("Bravo Sans");
        prefs.DefaultFontHeight = 12.0f;
        appGlobals.undoStack.clear();
        savedUnits = appGlobals.displayUnits.kind;
        appGlobals.displayUnits.setKind(kMillimetreKind);
        addShx();
        bar = std::make_unique<QTextOptions>();
        bar->show();
        // The tests send real clicks and keys and open a popup, so the window has to be on screen
        // first.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(bar.get()));
    }
    void TearDown() override
    {
        bar.reset();
        // The texts of a test are its locals and are gone by now, so the steps recorded for them
        // must not stay for the next test.
        appGlobals.undoStack.clear();
        appGlobals.displayUnits.setKind(savedUnits);
        // Opening the font list raises this flag. A test that stops while the list is open would
        // otherwise pass it on to the next one.
        textEditingActive = false;
        FontComboTest::TearDown();
    }

    Ui_QTextOptions &form() { return bar->form(); }
    // Counts the steps that can be undone. Tests clear the stack after handing their texts to the
    // bar, so the number covers just the edits that follow.
    int steps() const { return int(appGlobals.undoStack.undoNames().size()); }

    // The height of 25 and the untouched defaults of a new TextShape are the "before" values other
    // tests compare with, so changing them here changes those expectations too.
    std::unique_ptr<TextShape> makeText(const QString &fontName)
    {
        auto text = std::make_unique<TextShape>();
        text->font = globalFontRegistry->findFont(fontName);
        text->height = 25.0f;
        text->setText(QStringLiteral("Kerf"));
        return text;
    }

    // Types into a numeric field and presses Return, as the user does.
    static void typeInto(QNumEntry *entry, const QString &text)
    {
        // Selecting everything first makes the typed characters replace the shown number instead
        // of being added to it. Return goes to the entry itself and commits the text.
        entry->setFocus();
        entry->lineEdit()->selectAll();
        QTest::keyClicks(entry->lineEdit(), text);
        QTest::keyClick(entry, Qt::Key_Return);
    }

    std::unique_ptr<QTextOptions> bar;
    int savedUnits = 0;
};

// The bar has no text here, so what it shows comes from the preferences and the form alone. The
// limits are read in millimetre display, as set by the fixture.
TEST_F(QTextOptionsTest, StartsFromTheDefaultFontAndHeightWithTheFormsSettings)
{
    EXPECT_EQ(bar->currentFont().name, QStringLiteral("Bravo Sans"));
    EXPECT_TRUE(bar->currentFont().font.kerning());
    EXPECT_FLOAT_EQ(bar->textHeight(), 12.0f);
    EXPECT_TRUE(form().cbWeld->isChecked());
    EXPECT_FALSE(form().cbDistort->isChecked());
    EXPECT_EQ(form().cbHAlign->currentText(), QStringLiteral("Middle"));
    EXPECT_EQ(form().cbVAlign->currentText(), QStringLiteral("Middle"));
    EXPECT_EQ(form().sbVariableOffset->maximum(), 200000000);
    EXPECT_DOUBLE_EQ(form().sbHeight->maximum(), 2000.0);
    EXPECT_DOUBLE_EQ(form().sbLetterSpacing->minimum(), -50.0);
    EXPECT_DOUBLE_EQ(form().sbLineSpacing->maximum(), 300.0);

    // A new text takes the bar's settings, centred both ways as the form starts.
    std::unique_ptr<TextShape> made(bar->createTextShape());
    EXPECT_EQ(made->font.name, QStringLiteral("Bravo Sans"));
    EXPECT_FLOAT_EQ(made->height, 12.0f);
    EXPECT_EQ(made->alignH, TextShape::AlignCentre);
    EXPECT_EQ(made->alignV, TextShape::AlignMiddle);
    EXPECT_TRUE(made->weld);
}

// Each case gets a fresh text, drives one control as a user would, and expects the field changed,
// exactly one undo step, and the old value back after the undo.
TEST_F(QTextOptionsTest, EveryControlChangesAnExistingTextInOneStepThatUndoes)
{
    prefs.EnableRTL = true; // the box is shown only then
    struct Case
    {
        const char *what;
        std::function<void(Ui_QTextOptions &)> drive;
        // Returns a double so that floats, switches and enum values fit one table. The typed
        // numbers, such as 40 and -12.5, are exact in a float, which is why the comparisons need
        // no wider tolerance.
        std::function<double(const TextShape &)> read;
        double before;
        double after;
    };
    // Builds a driver from a pointer to a member of the form, so the check box is looked up when
    // the case runs. The pointer is captured by value because the returned function outlives this
    // call.
    const auto click = [](QCheckBox *Ui_QTextOptions::*box) {
        return [box](Ui_QTextOptions &f) { QTest::mouseClick(f.*box, Qt::LeftButton); };
    };
    // The combo box index is stored as the enum value, so choosing index 2 must read back as 2.
    // Weld is on in a new text, so its click goes from 1 to 0, unlike the other check boxes. The
    // font case reads 1 for Charlie Serif and 0 for any other font.
    const Case cases[] = {
        {"height", [](Ui_QTextOptions &f) { typeInto(f.sbHeight, QStringLiteral("40")); },
         [](const TextShape &t) { return t.height; }, 25.0, 40.0},
        {"letter spacing", [](Ui_QTextOptions &f) { typeInto(f.sbLetterSpacing, QStringLiteral("-12.5")); },
         [](const TextShape &t) { return t.letterSpacing; }, 0.0, -12.5},
        {"line spacing", [](Ui_QTextOptions &f) { typeInto(f.sbLineSpacing, QStringLiteral("30")); },
         [](const TextShape &t) { return t.lineSpacing; }, 0.0, 30.0},
        {"horizontal alignment", [](Ui_QTextOptions &f) { f.cbHAlign->setCurrentIndex(2); },
         [](const TextShape &t) { return t.alignH; }, 0, 2},
        {"vertical alignment", [](Ui_QTextOptions &f) { f.cbVAlign->setCurrentIndex(2); },
         [](const TextShape &t) { return t.alignV; }, 0, 2},
        {"bold", click(&Ui_QTextOptions::cbBold), [](const TextShape &t) { return t.bold; }, 0, 1},
        {"italic", click(&Ui_QTextOptions::cbItalic), [](const TextShape &t) { return t.italic; }, 0, 1},
        {"weld", click(&Ui_QTextOptions::cbWeld), [](const TextShape &t) { return t.weld; }, 1, 0},
        {"distort", click(&Ui_QTextOptions::cbDistort), [](const TextShape &t) { return t.bendDistort; }, 0, 1},
        {"upper case", click(&Ui_QTextOptions::cbForceUpperCase), [](const TextShape &t) { return t.upperCase; }, 0, 1},
        {"right to left", click(&Ui_QTextOptions::cbRTL), [](const TextShape &t) { return t.rightToLeft; }, 0, 1},
        {"evaluation type", [](Ui_QTextOptions &f) { f.cbEvalType->setCurrentIndex(TextShape::EvalSerial); },
         [](const TextShape &t) { return t.evalMode; }, 0, TextShape::EvalSerial},
        {"variable offset", [](Ui_QTextOptions &f) { f.sbVariableOffset->setValue(7); },
         [](const TextShape &t) { return t.variableOffset; }, 0, 7},
        {"font", [](Ui_QTextOptions &f) { f.fcFont->setCurrentIndex(f.fcFont->findText(QStringLiteral("Charlie Serif"))); },
         [](const TextShape &t) { return t.font.name == QStringLiteral("Charlie Serif") ? 1 : 0; }, 0, 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        std::unique_ptr<TextShape> text = makeText(QStringLiteral("Arial"));
        // The second argument says whether changes go through the undo stack: true for an existing
        // text, false for one still being typed.
        bar->setCurrentShape(text.get(), true);
        ASSERT_TRUE(bar->isEnabled());
        appGlobals.undoStack.clear();
        // Stops the test when the starting value is wrong, since a control that changes nothing
        // could otherwise seem to work.
        ASSERT_DOUBLE_EQ(c.read(*text), c.before);
        c.drive(form());
        EXPECT_DOUBLE_EQ(c.read(*text), c.after);
        EXPECT_EQ(steps(), 1);
        appGlobals.undoStack.undo();
        EXPECT_DOUBLE_EQ(c.read(*text), c.before);
        // The bar keeps a plain pointer to the text, which is destroyed at the end of this pass,
        // so the bar has to let go of it first.
        bar->setCurrentShape(nullptr, false);
    }
}

// Committing a field is not enough to record a step; the value must differ from the text's own.
// The first three commits meet 25 and 0 already in place and leave the stack empty, so the later
// count of 1 belongs to the height edits alone, and its undo returns to 25 and not to 30.
TEST_F(QTextOptionsTest, NumericFieldsSkipTextsThatHoldTheValueAlready)
{
    std::unique_ptr<TextShape> text = makeText(QStringLiteral("Arial"));
    bar->setCurrentShape(text.get(), true);
    appGlobals.undoStack.clear();
    // Return on the shown value, and a typed value equal to it.
    form().sbHeight->setFocus();
    QTest::keyClick(form().sbHeight, Qt::Key_Return);
    typeInto(form().sbHeight, QStringLiteral("25"));
    typeInto(form().sbLineSpacing, QStringLiteral("0"));
    EXPECT_EQ(steps(), 0);
    // Two edits of the height in a row are one step back to the first height.
    typeInto(form().sbHeight, QStringLiteral("30"));
    typeInto(form().sbHeight, QStringLiteral("35"));
    EXPECT_EQ(steps(), 1);
    appGlobals.undoStack.undo();
    EXPECT_FLOAT_EQ(text->height, 25.0f);
}

TEST_F(QTextOptionsTest, ATextBeingTypedChangesDirectlyWithoutUndo)
{
    std::unique_ptr<TextShape> text = makeText(QStringLiteral("Arial"));
    // With false the same controls write straight into the text. A check box, a combo box, a
    // numeric field and the font list are each tried, since every one must keep off the undo
    // stack.
    bar->setCurrentShape(text.get(), false);
    appGlobals.undoStack.clear();
    QTest::mouseClick(form().cbBold, Qt::LeftButton);
    QTest::mouseClick(form().cbForceUpperCase, Qt::LeftButton);
    form().cbHAlign->setCurrentIndex(TextShape::AlignRight);
    typeInto(form().sbHeight, QStringLiteral("18"));
    form().fcFont->setCurrentIndex(form().fcFont->findText(QStringLiteral("Charlie Serif")));
    EXPECT_TRUE(text->bold);
    EXPECT_TRUE(text->upperCase);
    EXPECT_EQ(text->alignH, TextShape::AlignRight);
    EXPECT_FLOAT_EQ(text->height, 18.0f);
    EXPECT_EQ(text->font.name, QStringLiteral("Charlie Serif"));
    EXPECT_EQ(steps(), 0);
}

// The controls can show one value each, so with several texts they show the first one's: Arial, 14
// and bold, not the second's 30. A change still goes to both texts, and undo gives each its own
// font back.
TEST_F(QTextOptionsTest, TwoTextsShowTheFirstAndAFontChangesOnlyTheDiffering)
{
    std::unique_ptr<TextShape> first = makeText(QStringLiteral("Arial"));
    std::unique_ptr<TextShape> second = makeText(QStringLiteral("Bravo Sans"));
    first->height = 14.0f;
    first->bold = true;
    second->height = 30.0f;
    bar->setSelection({first.get(), second.get()});
    EXPECT_TRUE(bar->isUndoable());
    EXPECT_EQ(form().fcFont->currentKFFont().name, QStringLiteral("Arial"));
    EXPECT_DOUBLE_EQ(form().sbHeight->valueInUnits(QNumEntry::Metric), 14.0);
    EXPECT_TRUE(form().cbBold->isChecked());

    // Both change in one step.
    appGlobals.undoStack.clear();
    form().fcFont->setCurrentIndex(form().fcFont->findText(QStringLiteral("Charlie Serif")));
    EXPECT_EQ(first->font.name, QStringLiteral("Charlie Serif"));
    EXPECT_EQ(second->font.name, QStringLiteral("Charlie Serif"));
    EXPECT_EQ(steps(), 1);
    appGlobals.undoStack.undo();
    EXPECT_EQ(first->font.name, QStringLiteral("Arial"));
    EXPECT_EQ(second->font.name, QStringLiteral("Bravo Sans"));

    // A font one of them has already: only the other changes, and the step's undo leaves the
    // one that had it alone.
    bar->setSelection({first.get(), second.get()});
    appGlobals.undoStack.clear();
    // The font is matched without regard to this size, so the second text still counts as having
    // Bravo Sans. If the step wrote the font to it anyway, the registry's font would replace the
    // 31.
    second->font.font.setPointSize(31); // a mark the step must not write back
    form().fcFont->setCurrentIndex(form().fcFont->findText(QStringLiteral("Bravo Sans")));
    EXPECT_EQ(first->font.name, QStringLiteral("Bravo Sans"));
    EXPECT_EQ(second->font.font.pointSize(), 31);
    EXPECT_EQ(steps(), 1);
    appGlobals.undoStack.undo();
    EXPECT_EQ(first->font.name, QStringLiteral("Arial"));
    EXPECT_EQ(second->font.name, QStringLiteral("Bravo Sans"));
    EXPECT_EQ(second->font.font.pointSize(), 31);
}

// While the list is open the highlighted font is written into the texts themselves, with no undo
// step. Two fonts are previewed in a row, so closing must return to the fonts held before the list
// opened, each text to its own, and not to the previous preview.
TEST_F(QTextOptionsTest, TheFontListPreviewsOnTheTextsAndPutsTheirFontsBack)
{
    std::unique_ptr<TextShape> first = makeText(QStringLiteral("Arial"));
    std::unique_ptr<TextShape> second = makeText(QStringLiteral("Bravo Sans"));
    bar->setSelection({first.get(), second.get()});
    appGlobals.undoStack.clear();
    QKFFontComboBox *box = form().fcFont;
    EXPECT_FALSE(textEditingActive);
    box->showPopup();
    EXPECT_TRUE(bar->isPreviewing());
    EXPECT_TRUE(textEditingActive);
    for (const QString &name : {QStringLiteral("Charlie Serif"), QStringLiteral("SLF-Stroke")}) {
        SCOPED_TRACE(name.toStdString());
        // Emitting the signal by hand stands in for moving over the entry with the mouse or the
        // arrow keys.
        emit box->highlighted(box->findText(name));
        EXPECT_EQ(first->font.name, name);
        EXPECT_EQ(second->font.name, name);
    }
    QTest::keyClick(box->view(), Qt::Key_Escape);
    EXPECT_FALSE(box->view()->isVisible());
    EXPECT_FALSE(bar->isPreviewing());
    EXPECT_FALSE(textEditingActive);
    EXPECT_EQ(first->font.name, QStringLiteral("Arial"));
    EXPECT_EQ(second->font.name, QStringLiteral("Bravo Sans"));
    EXPECT_EQ(bar->currentFont().name, QStringLiteral("Arial"));
    EXPECT_EQ(steps(), 0);
}

// Without a text a highlight has nothing to preview on. The bar's own font must survive it, or the
// next new text would start with a font nobody chose.
TEST_F(QTextOptionsTest, ClosingTheFontListWithNothingShownKeepsTheBarsFont)
{
    QKFFontComboBox *box = form().fcFont;
    box->showPopup();
    emit box->highlighted(box->findText(QStringLiteral("Charlie Serif")));
    QTest::keyClick(box->view(), Qt::Key_Escape);
    EXPECT_EQ(bar->currentFont().name, QStringLiteral("Bravo Sans"));
    std::unique_ptr<TextShape> made(bar->createTextShape());
    EXPECT_EQ(made->font.name, QStringLiteral("Bravo Sans"));
}

// The unit affects what the field shows and accepts, while textHeight and the texts stay in
// millimetres: 25.4 mm shows as 1, and typing 2 stores 50.8 in the text and in the next new one.
TEST_F(QTextOptionsTest, InchDisplayShowsTheHeightInInchesAndStoresMillimetres)
{
    std::unique_ptr<TextShape> text = makeText(QStringLiteral("Arial"));
    text->height = 25.4f;
    bar->setCurrentShape(text.get(), true);
    appGlobals.displayUnits.setKind(kInchKind);
    // The unit changes while the text is already shown, so the bar has to be told to convert the
    // field.
    bar->updateUnits();
    EXPECT_DOUBLE_EQ(form().sbHeight->value(), 1.0);
    EXPECT_FLOAT_EQ(bar->textHeight(), 25.4f);
    typeInto(form().sbHeight, QStringLiteral("2"));
    // 50.8 has no exact float value, hence the small tolerance.
    EXPECT_NEAR(text->height, 50.8f, 1e-4);
    std::unique_ptr<TextShape> made(bar->createTextShape());
    EXPECT_NEAR(made->height, 50.8f, 1e-4);
}

TEST_F(QTextOptionsTest, ControlsFollowWhatTheTextsAllow)
{
    // Declared outside the loop so that it outlives each text that points to it.
    RectShape path;
    struct Case
    {
        const char *what;
        std::function<void(TextShape &)> setUp;
        const char *font;
        // Whether the font list, the line spacing and the bold box are expected to be enabled; the
        // underscore keeps the first apart from the font name above.
        bool font_, lineSpacing, bold;
    };
    const Case cases[] = {
        {"a plain text", [](TextShape &) {}, "Arial", true, true, true},
        {"a locked text", [](TextShape &t) { t.setState(ShapeState::locked, true); }, "Arial", false, false, false},
        {"a text on a path", [&](TextShape &t) { t.pathShape = &path; }, "Arial", true, false, true},
        {"an SHX text", [](TextShape &) {}, "Simplex", true, true, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        std::unique_ptr<TextShape> text = makeText(QString::fromLatin1(c.font));
        // The text is prepared before the bar takes it, because the bar decides then which
        // controls to enable. A later change to the text would not be seen by the checks below.
        c.setUp(*text);
        bar->setCurrentShape(text.get(), true);
        EXPECT_EQ(form().fcFont->isEnabled(), c.font_);
        EXPECT_EQ(form().sbLineSpacing->isEnabled(), c.lineSpacing);
        EXPECT_EQ(form().cbBold->isEnabled(), c.bold);
        text->pathShape = nullptr;
    }
    // A text whose font was missing when its project was read is never taken.
    std::unique_ptr<TextShape> missing = makeText(QStringLiteral("Arial"));
    // The text still has a usable Arial font; the recorded missing name alone makes the bar refuse
    // it, leaving the bar disabled and holding no text.
    missing->missingFontName = QStringLiteral("Gone Sans");
    bar->setCurrentShape(missing.get(), true);
    EXPECT_FALSE(bar->isEnabled());
    EXPECT_TRUE(bar->currentShapes().isEmpty());
}

// The hidden box does not switch the setting off: the bar takes right-to-left from the text shown
// and passes it to new texts. The evaluation type is shown as well but not passed on, so a new
// text starts as EvalNormal even while the box shows EvalDateTime.
TEST_F(QTextOptionsTest, RightToLeftIsShownOnlyWhenEnabledAndNewTextsAreNormal)
{
    prefs.EnableRTL = false;
    // A changed preference shows up in the bar once the controls are refreshed.
    bar->refreshControls();
    EXPECT_TRUE(form().cbRTL->isHidden());
    // The stored switch, from a text shown before.
    std::unique_ptr<TextShape> text = makeText(QStringLiteral("Arial"));
    text->rightToLeft = true;
    text->evalMode = TextShape::EvalDateTime;
    bar->setCurrentShape(text.get(), false);
    EXPECT_EQ(form().cbEvalType->currentIndex(), int(TextShape::EvalDateTime));
    std::unique_ptr<TextShape> made(bar->createTextShape());
    EXPECT_TRUE(made->rightToLeft);
    EXPECT_EQ(made->evalMode, TextShape::EvalNormal);

    prefs.EnableRTL = true;
    bar->refreshControls();
    EXPECT_FALSE(form().cbRTL->isHidden());
}

TEST_F(QTextOptionsTest, HiddenVariableControlsStayHiddenThroughARefresh)
{
    // Reads the three controls each time it is called, so one lambda serves before and after the
    // change. isHidden tells whether the control itself was hidden, whatever the state of its
    // window.
    const auto hidden = [&] {
        return std::vector<bool>{form().cbEvalType->isHidden(), form().sbVariableOffset->isHidden(),
                                 form().lblVariableOffset->isHidden()};
    };
    bar->hideVariableControls(true);
    // A refresh updates which controls are shown, so it must respect the earlier request and not
    // bring these three back.
    bar->refreshControls();
    EXPECT_EQ(hidden(), (std::vector<bool>{true, true, true}));
    EXPECT_FALSE(form().cbBold->isHidden());
    bar->hideVariableControls(false);
    bar->refreshControls();
    EXPECT_EQ(hidden(), (std::vector<bool>{false, false, false}));
}

// The alignment boxes write to the text when their index changes. An index change caused by
// translating must not count as the user's, or it would overwrite AlignRight and record a step.
TEST_F(QTextOptionsTest, TranslatingAgainLeavesTheTextsAlignment)
{
    std::unique_ptr<TextShape> text = makeText(QStringLiteral("Arial"));
    text->alignH = TextShape::AlignRight;
    bar->setCurrentShape(text.get(), true);
    appGlobals.undoStack.clear();
    bar->retranslate();
    EXPECT_EQ(text->alignH, TextShape::AlignRight);
    EXPECT_EQ(form().cbHAlign->currentIndex(), int(TextShape::AlignRight));
    EXPECT_EQ(steps(), 0);
}

} // namespace
