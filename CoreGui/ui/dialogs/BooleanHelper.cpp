/*
 * Tries union, intersection and the two differences on the selected shapes, keeping at most one
 * result in effect. Clicks go straight to apply, whereas hovering does so only when the shapes are
 * simple enough. apply undoes the previous result, sets the selection the operation needs and runs
 * it in the main window inside one undo step; currentOp and applied record the outcome. Reset and
 * Cancel undo it, OK leaves it. The window position is stored on closing and restored on the first
 * show.
 */
#include "ui/dialogs/BooleanHelper.h"

#include "core/AppGlobals.h"
#include "core/LogHandler.h"
#include "document/shapes/Shape.h"
#include "ui/mainwindow/MainWindow.h"
#include "ui/prefs/AppPrefs.h"
#include "ui/widgets/HoverPushButton.h"

#include <QDebug>
#include <QDialogButtonBox>
#include <QFrame>
#include <QGridLayout>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QScreen>

namespace {

constexpr int kWidth = 447;
constexpr int kHeight = 192;
constexpr int kIconSize = 32;

// MainWindow::applyBooleanOperation's numbers.
constexpr int kApplySubtract = 0;
constexpr int kApplyIntersect = 1;
constexpr int kApplyUnite = 2;

const char kDocKey[] = "ModifierBooleanAssist";

// Tests the single point given, here the dialog's top-left corner. With one 1920 by 1080 screen at
// the origin, (2500, 100) is on no screen and the dialog is not moved there.
bool onSomeScreen(const QPoint &point)
{
    const QList<QScreen *> screens = QGuiApplication::screens();
    for (const QScreen *screen : screens) {
        if (screen->geometry().contains(point))
            return true;
    }
    return false;
}

} // namespace

BooleanHelper::BooleanHelper(MainWindow *window) : QDialog(window), mainWindow(window)
{
    setObjectName(QStringLiteral("BooleanHelper"));
    buildForm();

    startSelection = mainWindow->currentSelection().shapes;
    int primitives = 0;
    // Only the first two shapes count towards the hover limit; the loop's size test also covers an
    // empty selection or a single shape.
    for (int i = 0; i < startSelection.size() && i < 2; ++i)
        primitives += startSelection.at(i)->primitiveCount();
    // Hovering would run the full operation on the shapes, so at or above the limit only clicks
    // do.
    hoverPreviewOn = primitives < kHoverPrimitiveLimit;
    // Subtraction depends on the selection order, so B - A is the same command run on the reversed
    // pair.
    if (startSelection.size() >= 2)
        swappedPair = {startSelection.at(1), startSelection.at(0)};

    // A checkable button toggles itself before clicked is emitted, so checkOnly, run from the
    // slot, has the last word on the check marks.
    connect(pbUnion, &QPushButton::clicked, this, &BooleanHelper::doUnion);
    connect(pbUnion, &HoverPushButton::HoverTrigger, this, &BooleanHelper::doUnion_hover);
    connect(pbIntersection, &QPushButton::clicked, this, &BooleanHelper::doIntersection);
    connect(pbIntersection, &HoverPushButton::HoverTrigger, this, &BooleanHelper::doIntersection_hover);
    connect(pbDiff1, &QPushButton::clicked, this, &BooleanHelper::doDifference1);
    connect(pbDiff1, &HoverPushButton::HoverTrigger, this, &BooleanHelper::doDifference1_hover);
    connect(pbDiff2, &QPushButton::clicked, this, &BooleanHelper::doDifference2);
    connect(pbDiff2, &HoverPushButton::HoverTrigger, this, &BooleanHelper::doDifference2_hover);
    connect(pbReset, &QPushButton::clicked, this, &BooleanHelper::doReset);
    connect(pbReset, &HoverPushButton::HoverTrigger, this, &BooleanHelper::doReset_hover);
    connect(this, &QDialog::rejected, this, &BooleanHelper::on_BooleanHelper_rejected);
    connect(this, &QDialog::finished, this, &BooleanHelper::on_BooleanHelper_finished);
}

void BooleanHelper::buildForm()
{
    setWindowTitle(tr("Boolean Assistant"));
    resize(kWidth, kHeight);
    auto *grid = new QGridLayout(this);

    struct Button
    {
        HoverPushButton **field;
        const char *name;
        const char *icon;
        QString caption;
        QString toolTip;
        bool checkable;
    };
    const Button buttons[] = {
        {&pbUnion, "pbUnion", ":/res/icons/bool-union.png", tr("Union\nA or B"),
         tr("Keeps the full area covered by either of the two selected shapes (similar to weld)."), true},
        {&pbIntersection, "pbIntersection", ":/res/icons/bool-intersection.png", tr("Intersection\nA and B"),
         tr("Keeps the common area shared by the two selected shapes."), true},
        {&pbDiff1, "pbDiff1", ":/res/icons/bool-difference.png", tr("Subtract\nA - B"),
         tr("Subtracts the second shape from the first."), true},
        {&pbDiff2, "pbDiff2", ":/res/icons/bool-difference2.png", tr("Subtract\nB - A"),
         tr("Subtracts the first shape from the second."), true},
        {&pbReset, "pbReset", ":/res/icons/undo-5-128.png", tr("Reset"), tr("Reset to the original shapes"), false},
    };
    // Ends as the number of columns, 5, which the line, the instruction and the button box span.
    int column = 0;
    for (const Button &b : buttons) {
        auto *button = new HoverPushButton(this);
        button->setObjectName(QString::fromLatin1(b.name));
        button->setIcon(QIcon(QString::fromLatin1(b.icon)));
        button->setIconSize(QSize(kIconSize, kIconSize));
        button->setToolTip(b.toolTip);
        button->setCheckable(b.checkable);
        *b.field = button;
        grid->addWidget(button, 0, column);
        auto *caption = new QLabel(b.caption, this);
        caption->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
        grid->addWidget(caption, 1, column);
        ++column;
    }
    auto *line = new QFrame(this);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    grid->addWidget(line, 2, 0, 1, column);
    instruction = new QLabel(tr("Press a button to view the action.\nPress 'Ok' to keep the result, or 'Cancel' to discard it."), this);
    grid->addWidget(instruction, 3, 0, 1, column);
    buttonBox = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttonBox->setObjectName(QStringLiteral("buttonBox"));
    grid->addWidget(buttonBox, 4, 0, 1, column);
    connect(buttonBox, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttonBox, &QDialogButtonBox::rejected, this, &QDialog::reject);
}

// Replaces the shown result with that of op. Going from Union to BMinusA undoes the union, selects
// the swapped pair and runs command 0, which gives B - A.
void BooleanHelper::apply(Operation op)
{
    // Indexed by Operation, so the order here must match the enum's values.
    HoverPushButton *const byOp[] = {nullptr, pbUnion, pbIntersection, pbDiff1, pbDiff2};
    if (currentOp == op) {
        // A second click toggled the checkable button off; its result is still the one shown.
        checkOnly(byOp[op]);
        return;
    }
    if (applied)
        step.undo();
    mainWindow->setSelection(op == BMinusA ? swappedPair : startSelection);
    // Both differences keep this default; the selection set above tells them apart.
    int applyNumber = kApplySubtract;
    if (op == Union)
        applyNumber = kApplyUnite;
    else if (op == Intersection)
        applyNumber = kApplyIntersect;
    step.begin();
    const bool ok = mainWindow->applyBooleanOperation(applyNumber);
    step.end();
    // After a failure currentOp is None, so the same button can be tried again, and applied is
    // false, so nothing is undone for it later.
    currentOp = ok ? op : None;
    applied = ok;
    checkOnly(ok ? byOp[op] : nullptr);
}

void BooleanHelper::checkOnly(HoverPushButton *checked)
{
    // setChecked does not emit clicked, so this cannot start another operation. With null all four
    // are unchecked.
    for (HoverPushButton *b : {pbUnion, pbIntersection, pbDiff1, pbDiff2})
        b->setChecked(b == checked);
}

void BooleanHelper::doUnion()
{
    apply(Union);
}

void BooleanHelper::doUnion_hover()
{
    if (hoverPreviewOn)
        doUnion();
}

void BooleanHelper::doIntersection()
{
    apply(Intersection);
}

void BooleanHelper::doIntersection_hover()
{
    if (hoverPreviewOn)
        doIntersection();
}

void BooleanHelper::doDifference1()
{
    apply(AMinusB);
}

void BooleanHelper::doDifference1_hover()
{
    if (hoverPreviewOn)
        doDifference1();
}

void BooleanHelper::doDifference2()
{
    apply(BMinusA);
}

void BooleanHelper::doDifference2_hover()
{
    if (hoverPreviewOn)
        doDifference2();
}

void BooleanHelper::doReset()
{
    // The undo brings the shapes and their selection back.
    if (applied)
        step.undo();
    // Cleared so that the next operation does not undo a second time.
    applied = false;
    currentOp = None;
    checkOnly(nullptr);
}

void BooleanHelper::doReset_hover()
{
    if (hoverPreviewOn)
        doReset();
}

void BooleanHelper::on_BooleanHelper_rejected()
{
    if (applied)
        step.undo();
    applied = false;
    currentOp = None;
    // Puts back the selection the dialog opened with, as apply may have selected the swapped pair.
    mainWindow->setSelection(startSelection);
}

// finished is emitted for OK and Cancel alike, so the position is kept either way.
void BooleanHelper::on_BooleanHelper_finished(int result)
{
    Q_UNUSED(result);
    if (AppPrefs *prefs = appGlobals.prefs) {
        const QPoint at = pos();
        prefs->BoolHelpPosX = float(at.x());
        prefs->BoolHelpPosY = float(at.y());
    }
}

void BooleanHelper::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (!firstShow)
        return;
    firstShow = false;
    const AppPrefs *prefs = appGlobals.prefs;
    // Shift held when the helper was opened skips the stored position, and a negative x counts as
    // none stored.
    if (!prefs || mainWindow->helperOpenModifiers().testFlag(Qt::ShiftModifier) || prefs->BoolHelpPosX < 0.0f)
        return;
    if (fileLoggingOn.load())
        qDebug().noquote() << "restoring preview window";
    const QPoint stored(int(prefs->BoolHelpPosX), int(prefs->BoolHelpPosY));
    if (onSomeScreen(stored))
        move(stored);
}

// F1 is handled here and not passed on; the other keys reach QDialog, which needs them for Escape
// and Enter.
void BooleanHelper::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_F1) {
        mainWindow->openDocLink(QString::fromLatin1(kDocKey));
        return;
    }
    QDialog::keyPressEvent(event);
}
