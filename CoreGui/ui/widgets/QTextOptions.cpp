/*
 * Holds one set of text settings and keeps it in step with the form's controls and the texts being
 * edited. Settings come from the form at construction, or from the first text through
 * setCurrentShape or setSelection, and refreshControls then shows them. A user's edit travels back
 * from a slot, which stores the setting and, if texts are shown, pushes an undo object or writes
 * them and calls applyToShapes. While `updating` is set the slots drop what they receive, so
 * showing a setting never counts as an edit. createTextShape copies the same settings into a new
 * text.
 */
#include "ui/widgets/QTextOptions.h"

#include "core/AppGlobals.h"
#include "core/LaserEvent.h"
#include "document/shapes/ShapeFlags.h"
#include "document/shapes/TextShape.h"
#include "document/text/TextSwitches.h"
#include "document/undo/UndoChangeTextProperty.h"
#include "document/undo/UndoStack.h"
#include "ui/prefs/AppPrefs.h"
#include "ui/widgets/QKFFontComboBox.h"
#include "ui/widgets/QNumEntry.h"
#include "ui/widgets/Ui_QTextOptions.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGuiApplication>
#include <QInputMethod>
#include <QLabel>
#include <QMetaObject>
#include <QSpinBox>

#include <algorithm>

namespace {

// The height field's ranges: millimetres and inches.
constexpr double kHeightMinMm = 0.01;
constexpr double kHeightMaxMm = 2000.0;
constexpr double kHeightStepMm = 2.5;
constexpr int kHeightDecimalsMm = 2;
// The inch range is its own, not the millimetre range converted: 75 in is 1905 mm, not 2000. Four
// decimals are needed to show the step of 0.0625 in exactly.
constexpr double kHeightMinIn = 0.001;
constexpr double kHeightMaxIn = 75.0;
constexpr double kHeightStepIn = 0.0625;
constexpr int kHeightDecimalsIn = 4;
constexpr double kStartHeightMm = 25.0;
// The spacings, in percent as shown.
constexpr double kLetterSpacingMin = -50.0;
constexpr double kLetterSpacingMax = 150.0;
constexpr double kLetterSpacingStep = 1.0;
constexpr double kLineSpacingMin = -100.0;
constexpr double kLineSpacingMax = 300.0;
constexpr double kLineSpacingStep = 2.5;
constexpr int kSpacingDecimals = 2;
// Display-unit kinds from this one on show inches.
constexpr int kFirstInchKind = 2;

// Only flags and name count, so a font that differs just by the kerning withKerning switches on is
// still the same font.
bool sameFont(const KFFont &a, const KFFont &b)
{
    return a.flags == b.flags && a.name == b.name;
}

} // namespace

QTextOptions::QTextOptions(QWidget *parent) : QFrame(parent), ui(std::make_unique<Ui_QTextOptions>())
{
    ui->setupUi(this);
    // The ranges come before the values because setting a value clamps it to the range in force.
    ui->sbHeight->setRange(kHeightMinMm, kHeightMaxMm, kHeightStepMm, kHeightDecimalsMm, QNumEntry::Metric);
    ui->sbHeight->setRange(kHeightMinIn, kHeightMaxIn, kHeightStepIn, kHeightDecimalsIn, QNumEntry::Imperial);
    ui->sbHeight->setUnitMode(QNumEntry::Metric);
    ui->sbHeight->setValueInUnits(kStartHeightMm, QNumEntry::Metric);
    ui->sbLetterSpacing->setRange(kLetterSpacingMin, kLetterSpacingMax, kLetterSpacingStep, kSpacingDecimals,
                                  QNumEntry::Unitless);
    ui->sbLetterSpacing->setValue(0.0);
    ui->sbLineSpacing->setRange(kLineSpacingMin, kLineSpacingMax, kLineSpacingStep, kSpacingDecimals,
                                QNumEntry::Unitless);
    ui->sbLineSpacing->setValue(0.0);

    if (const AppPrefs *prefs = appGlobals.prefs) {
        ui->fcFont->setCurrentFont(prefs->DefaultFontName);
        ui->sbHeight->setValueInUnits(prefs->DefaultFontHeight, QNumEntry::Metric);
    }
    // Takes over whatever the form and the preferences put into the controls, before any slot is
    // connected, so the members and the controls start out equal.
    readControls();

    // The slots named after the controls; the font box's highlight handler is already
    // connected, so the preview finds the highlighted font set.
    QMetaObject::connectSlotsByName(this);
    // This slot's name lacks the on_object_signal pattern, so connectSlotsByName passes it over
    // and it is connected by hand.
    connect(ui->fcFont, &QKFFontComboBox::currentKFFontChanged, this, &QTextOptions::onCurrentFontChanged);
}

// Defined here because the header only forward-declares Ui_QTextOptions, and unique_ptr needs the
// complete type to delete it.
QTextOptions::~QTextOptions() = default;

KFFont QTextOptions::withKerning(KFFont f)
{
    f.font.setKerning(true);
    return f;
}

// Copies controls to members, the reverse of refreshControls. The height is read in millimetres
// whatever unit the field shows.
void QTextOptions::readControls()
{
    font = withKerning(ui->fcFont->currentKFFont());
    height = float(ui->sbHeight->valueInUnits(QNumEntry::Metric));
    letterSpacing = float(ui->sbLetterSpacing->value());
    lineSpacing = float(ui->sbLineSpacing->value());
    alignH = ui->cbHAlign->currentIndex();
    alignV = ui->cbVAlign->currentIndex();
    bold = ui->cbBold->isChecked();
    italic = ui->cbItalic->isChecked();
    weld = ui->cbWeld->isChecked();
    distort = ui->cbDistort->isChecked();
    rightToLeft = ui->cbRTL->isChecked();
    upperCase = ui->cbForceUpperCase->isChecked();
    evalType = ui->cbEvalType->currentIndex();
    variableOffset = ui->sbVariableOffset->value();
}

// Fills only the members; the controls keep their old contents until the caller runs
// refreshControls.
void QTextOptions::takeSettingsOf(const TextShape &text)
{
    font = withKerning(text.font);
    height = text.height;
    letterSpacing = text.letterSpacing;
    lineSpacing = text.lineSpacing;
    alignH = text.alignH;
    alignV = text.alignV;
    evalType = text.evalMode;
    bold = text.bold;
    italic = text.italic;
    weld = text.weld;
    distort = text.bendDistort;
    rightToLeft = text.rightToLeft;
    upperCase = text.upperCase;
    variableOffset = text.variableOffset;
}

// `field` names the TextShape member that belongs to `member`, and `kind` must name the same
// property for the undo object. The setting is stored before the check for texts, so with none
// shown it still reaches the next createTextShape.
void QTextOptions::changeBool(bool &member, bool value, int32_t kind, bool TextShape::*field)
{
    if (updating)
        return;
    member = value;
    if (shapes.isEmpty())
        return;
    // On this path no text is written here and applyToShapes is not called; both are left to the
    // pushed object.
    if (undoable) {
        appGlobals.undoStack.push(new UndoChangeTextProperty(shapes, value, kind));
        return;
    }
    for (TextShape *t : std::as_const(shapes))
        t->*field = value;
    applyToShapes();
}

void QTextOptions::changeInt(int32_t &member, int32_t value, int32_t kind, int32_t TextShape::*field)
{
    // A combo box reports index -1 when nothing is selected; that must not reach the texts as an
    // alignment or type.
    if (updating || value < 0)
        return;
    member = value;
    if (shapes.isEmpty())
        return;
    if (undoable) {
        appGlobals.undoStack.push(new UndoChangeTextProperty(shapes, value, kind));
        return;
    }
    for (TextShape *t : std::as_const(shapes))
        t->*field = value;
    applyToShapes();
}

void QTextOptions::changeFloat(float &member, float value, bool fieldFocused, int32_t kind, float TextShape::*field)
{
    if (updating)
        return;
    // Leaving a field untouched must not level out a mixed selection. With texts of 25 and 10 mm
    // the bar shows 25: tabbing out stops here, while Enter keeps the focus, passes this test and
    // sets both to 25.
    if (value == member && !shapes.isEmpty() && !fieldFocused)
        return;
    member = value;
    if (shapes.isEmpty())
        return;
    // Avoids an empty undo step when every text already holds the value, as when Enter is pressed
    // twice.
    if (std::all_of(shapes.cbegin(), shapes.cend(), [&](const TextShape *t) { return t->*field == value; }))
        return;
    if (undoable) {
        appGlobals.undoStack.push(new UndoChangeTextProperty(shapes, value, kind));
        return;
    }
    for (TextShape *t : std::as_const(shapes))
        t->*field = value;
    applyToShapes();
}

void QTextOptions::on_sbHeight_editingFinished()
{
    // Checked here as well as in changeFloat, because the call below commits the text being typed
    // and so may alter the field itself.
    if (updating)
        return;
    // The height is stored in millimetres in either unit mode: 2 in the inch display arrives as
    // 50.8.
    changeFloat(height, float(ui->sbHeight->valueInUnits(QNumEntry::Metric, true)), ui->sbHeight->hasFocus(),
                TextPropertyKind::Height, &TextShape::height);
}

void QTextOptions::on_sbLetterSpacing_editingFinished()
{
    if (updating)
        return;
    changeFloat(letterSpacing, float(ui->sbLetterSpacing->valueInUnits(QNumEntry::Unitless, true)),
                ui->sbLetterSpacing->hasFocus(), TextPropertyKind::LetterSpacing, &TextShape::letterSpacing);
}

void QTextOptions::on_sbLineSpacing_editingFinished()
{
    if (updating)
        return;
    changeFloat(lineSpacing, float(ui->sbLineSpacing->valueInUnits(QNumEntry::Unitless, true)),
                ui->sbLineSpacing->hasFocus(), TextPropertyKind::LineSpacing, &TextShape::lineSpacing);
}

void QTextOptions::on_cbHAlign_currentIndexChanged(int index)
{
    // The combo box index is stored as the alignment itself, so the order of the box's entries
    // must match the values TextShape uses.
    changeInt(alignH, index, TextPropertyKind::AlignH, &TextShape::alignH);
}

void QTextOptions::on_cbVAlign_currentIndexChanged(int index)
{
    changeInt(alignV, index, TextPropertyKind::AlignV, &TextShape::alignV);
}

// Moving over the open list lands here for each highlighted row. During the preview the font is
// written directly, without undo, and on_fcFont_popupStateChanged puts the old fonts back. With
// the list closed a highlight is a real change and makes an undo step if `undoable` is set.
void QTextOptions::on_fcFont_highlighted(int index)
{
    if (updating || index < 0)
        return;
    const KFFont highlighted = ui->fcFont->highlightedKFFont();
    QList<TextShape *> differing;
    for (TextShape *t : std::as_const(shapes))
        if (!sameFont(t->font, highlighted))
            differing << t;
    // Also true when no texts are shown, in which case the bar's font stays as it was.
    if (differing.isEmpty())
        return;
    font = withKerning(highlighted);
    if (previewing || !undoable) {
        for (TextShape *t : std::as_const(shapes))
            t->font = font;
        applyToShapes();
        return;
    }
    appGlobals.undoStack.push(new UndoChangeTextProperty(differing, font));
}

void QTextOptions::on_cbBold_clicked(bool checked)
{
    // clicked comes only from the user, not from the setChecked calls in refreshControls.
    changeBool(bold, checked, TextPropertyKind::Bold, &TextShape::bold);
}

void QTextOptions::on_cbItalic_clicked(bool checked)
{
    changeBool(italic, checked, TextPropertyKind::Italic, &TextShape::italic);
}

void QTextOptions::on_cbWeld_clicked(bool checked)
{
    changeBool(weld, checked, TextPropertyKind::AutoWeld, &TextShape::weld);
}

void QTextOptions::on_cbDistort_clicked(bool checked)
{
    changeBool(distort, checked, TextPropertyKind::BendDistort, &TextShape::bendDistort);
}

void QTextOptions::on_cbRTL_clicked(bool checked)
{
    changeBool(rightToLeft, checked, TextPropertyKind::RightToLeft, &TextShape::rightToLeft);
}

void QTextOptions::on_cbEvalType_currentIndexChanged(int index)
{
    // The index is stored as the text's evalMode, so the entries must keep the order of those
    // values.
    changeInt(evalType, index, TextPropertyKind::EvalMode, &TextShape::evalMode);
}

void QTextOptions::on_sbVariableOffset_valueChanged(int value)
{
    // Unlike clicked, valueChanged is also emitted when refreshControls sets the value; the
    // `updating` test in changeInt stops that from writing back.
    changeInt(variableOffset, value, TextPropertyKind::VariableOffset, &TextShape::variableOffset);
}

void QTextOptions::on_cbForceUpperCase_clicked(bool checked)
{
    changeBool(upperCase, checked, TextPropertyKind::UpperCase, &TextShape::upperCase);
}

void QTextOptions::on_fcFont_popupStateChanged(bool shown)
{
    // Testing `previewing` too makes a repeated signal harmless: a second "shown" would otherwise
    // save the preview fonts over the original ones.
    if (shown && !previewing) {
        // Welding every highlighted font would make moving over the list slow; the texts are
        // welded again when the list closes.
        textEditingActive = true;
        savedFonts.clear();
        for (const TextShape *t : std::as_const(shapes))
            savedFonts << t->font;
    } else if (!shown && previewing) {
        textEditingActive = false;
        // Fonts are matched to texts by position, and the smaller count keeps the loop inside both
        // lists.
        const qsizetype n = std::min(shapes.size(), savedFonts.size());
        for (qsizetype i = 0; i < n; ++i)
            shapes[i]->font = savedFonts[i];
        // With no text to preview on, the bar's own font never changed and stays.
        if (!savedFonts.isEmpty())
            font = withKerning(savedFonts.first());
        savedFonts.clear();
        // Runs after textEditingActive is cleared and the fonts are back, so the rebuild uses the
        // original fonts and is no longer in the fast mode.
        applyToShapes();
        sendLaserEvent(LaserEventType::FocusView);
    }
    // Changed last, because both branches above compare the new state with the old one.
    previewing = shown;
}

// Handles a font that was chosen, not just highlighted. `f` only serves to reject an empty name;
// the font itself is read from the box. Only the texts whose font differs go into the undo object,
// so choosing the font they already have adds no step.
void QTextOptions::onCurrentFontChanged(KFFont f)
{
    if (updating || f.name.isEmpty())
        return;
    font = withKerning(ui->fcFont->currentKFFont());
    QList<TextShape *> differing;
    for (TextShape *t : std::as_const(shapes))
        if (!sameFont(t->font, font))
            differing << t;
    if (!differing.isEmpty()) {
        if (undoable) {
            appGlobals.undoStack.push(new UndoChangeTextProperty(differing, font));
        } else {
            for (TextShape *t : std::as_const(shapes))
                t->font = font;
            applyToShapes();
        }
    }
    // The bold box depends on whether the last text's font is SHX, so a new font can change what
    // is enabled.
    refreshControls();
}

void QTextOptions::applyToShapes()
{
    for (TextShape *t : std::as_const(shapes)) {
        if (t->kind() != ShapeKind::Text)
            continue;
        t->markChanged();
        t->markContentChanged();
    }
    // Sent once after the loop, so a change to many texts does not notify the views for each of
    // them.
    sendLaserEvent(LaserEventType::ViewChanged);
    sendLaserEvent(LaserEventType::SelectionGeometryChanged);
}

// The type is written ::Shape because QFrame has a nested enum of that name. The text is kept as a
// plain pointer, so it must live until another call replaces it.
void QTextOptions::setCurrentShape(::Shape *shape, bool undoableChanges)
{
    TextShape *text = nullptr;
    if (shape && shape->kind() == ShapeKind::Text) {
        auto *t = static_cast<TextShape *>(shape);
        // A text with a missing font is treated like no text: the list is emptied and the bar
        // disabled, but the members keep the last settings.
        if (t->missingFontName.isEmpty())
            text = t;
    }
    shapes.clear();
    undoable = undoableChanges;
    if (!text) {
        setEnabled(false);
        return;
    }
    shapes << text;
    setEnabled(true);
    takeSettingsOf(*text);
    refreshControls();
}

void QTextOptions::setSelection(const QList<::Shape *> &selection)
{
    QList<TextShape *> texts;
    for (::Shape *s : selection)
        if (s && s->kind() == ShapeKind::Text)
            texts << static_cast<TextShape *>(s);
    if (texts.size() <= 1) {
        // value(0) yields a null pointer for an empty list, so an empty selection disables the bar
        // through the same path.
        setCurrentShape(texts.value(0), true);
        return;
    }
    shapes = texts;
    undoable = true;
    setEnabled(true);
    takeSettingsOf(*texts.first());
    refreshControls();
}

// Shows the members in the controls and decides which can be used. One locked text disables them
// for the whole selection. Line spacing is also off when any text is on a path, and bold when the
// last text's font is SHX: with two unlocked texts, one on a path, only line spacing is disabled
// on that account.
void QTextOptions::refreshControls()
{
    bool anyLocked = false;
    bool anyLockedOrOnPath = false;
    for (const TextShape *t : std::as_const(shapes)) {
        anyLocked = anyLocked || t->isLocked();
        anyLockedOrOnPath = anyLockedOrOnPath || t->isLocked() || t->pathShape;
    }
    const bool lastNotShx = shapes.isEmpty() || !shapes.last()->font.isShx();

    // Setting a combo box index or spin box value emits the same signals as a user's edit; without
    // the flag the first text's settings would be written to all the others.
    updating = true;
    ui->fcFont->setCurrentFont(font);
    ui->sbHeight->setValueInUnits(height, QNumEntry::Metric);
    ui->sbLetterSpacing->setValue(letterSpacing);
    ui->sbLineSpacing->setValue(lineSpacing);
    ui->cbHAlign->setCurrentIndex(alignH);
    ui->cbVAlign->setCurrentIndex(alignV);
    ui->cbEvalType->setCurrentIndex(evalType);
    ui->cbBold->setChecked(bold);
    ui->cbItalic->setChecked(italic);
    ui->cbWeld->setChecked(weld);
    ui->cbDistort->setChecked(distort);
    ui->cbRTL->setChecked(rightToLeft);
    ui->cbForceUpperCase->setChecked(upperCase);
    ui->sbVariableOffset->setValue(variableOffset);

    const bool editable = !anyLocked;
    for (QWidget *control : std::initializer_list<QWidget *>{
             ui->fcFont, ui->sbHeight, ui->sbLetterSpacing, ui->cbHAlign, ui->cbVAlign, ui->cbEvalType,
             ui->cbItalic, ui->cbWeld, ui->cbDistort, ui->cbRTL, ui->cbForceUpperCase, ui->sbVariableOffset})
        control->setEnabled(editable);
    ui->sbLineSpacing->setEnabled(!anyLockedOrOnPath);
    ui->cbBold->setEnabled(editable && lastNotShx);

    ui->cbRTL->setVisible(appGlobals.prefs && appGlobals.prefs->EnableRTL);
    // Cleared unconditionally, so a caller that set the flag itself is no longer protected after
    // this call.
    updating = false;
}

void QTextOptions::updateUnits()
{
    ui->sbHeight->setUnitMode(appGlobals.displayUnits.kind >= kFirstInchKind ? QNumEntry::Imperial
                                                                             : QNumEntry::Metric);
    // Fills the field again from the stored millimetres, so switching units does not depend on the
    // rounded number on display.
    refreshControls();
}

TextShape *QTextOptions::createTextShape()
{
    auto *text = new TextShape;
    if (appGlobals.prefs && appGlobals.prefs->EnableRTL) {
        const QInputMethod *input = QGuiApplication::inputMethod();
        // The keyboard's current language decides the direction of a new text and replaces the
        // bar's setting, but the check box is not refreshed here.
        rightToLeft = input && input->locale().textDirection() == Qt::RightToLeft;
    }
    text->font = font;
    text->height = height;
    text->letterSpacing = letterSpacing;
    text->lineSpacing = lineSpacing;
    text->alignH = alignH;
    text->alignV = alignV;
    text->bold = bold;
    text->italic = italic;
    text->weld = weld;
    text->bendDistort = distort;
    text->rightToLeft = rightToLeft;
    text->upperCase = upperCase;
    text->variableOffset = variableOffset;
    // The bar's evalType is deliberately not copied: it applies to existing texts only.
    text->evalMode = TextShape::EvalNormal;
    return text;
}

void QTextOptions::setFontName(const QString &name)
{
    // Only the bar's own font is chosen here: the texts it shows keep theirs.
    updating = true;
    ui->fcFont->setCurrentFont(name);
    updating = false;
    // The flag kept onCurrentFontChanged from running, so the member is updated by hand. Reading
    // the box rather than `name` keeps the old font if the name was not accepted.
    font = withKerning(ui->fcFont->currentKFFont());
}

void QTextOptions::retranslate()
{
    // The translation puts the alignment box on Middle; the texts must not follow that.
    updating = true;
    ui->retranslateUi(this);
    updating = false;
    // Puts the stored alignment back into the box that the translation has just reset.
    refreshControls();
}

void QTextOptions::hideVariableControls(bool hide)
{
    // refreshControls enables or disables these fields but leaves their visibility alone, so the
    // choice made here lasts.
    ui->cbEvalType->setHidden(hide);
    ui->sbVariableOffset->setHidden(hide);
    ui->lblVariableOffset->setHidden(hide);
}
