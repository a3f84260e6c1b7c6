/*
 * Builds the repeat marking dialog: a set-up box with the run count, increment, pause and
 * completed counter, a jog column beside it, and the status line and run buttons below. setupUi()
 * creates the widgets under the dialog, fixes the tab order, has retranslateUi() fill in texts,
 * suffixes and the shortcut, and connects the signals last. Apart from closing, the buttons do
 * nothing here; the dialog class reacts through slots matched by object name.
 */
#include "ui/rotary/Ui_RepeatMarking_Galvo.h"

#include "ui/rotary/RotaryFormParts.h"

#include <QCoreApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QIcon>
#include <QKeySequence>
#include <QLabel>
#include <QMetaObject>
#include <QPushButton>
#include <QSpinBox>

#include <iterator>

using rotaryform::named;

namespace {

constexpr QSize kDialogSize(507, 334);
constexpr int kSpacing = 3;
// Share of spare width for each column. The set-up box covers the first two and so gets 4 of 6
// parts, the jog column the other 2.
constexpr int kColumnStretch[] = {2, 2, 1, 1};
// In the order left, top, right, bottom.
constexpr QMargins kSetupMargins(2, 5, 2, 1);
// Shared by the run count and the completed counter, so the counter can reach the highest count.
constexpr int kCountMax = 999999;
constexpr int kIncrementDecimals = 2;
// Degrees, up to one full turn. The start value of 90 makes a turn in four moves.
constexpr double kIncrementMax = 360.0;
constexpr double kIncrementStep = 1.0;
constexpr double kIncrementValue = 90.0;
constexpr int kPauseMax = 5000;
constexpr int kPauseStep = 10;
constexpr int kJogDecimals = 2;
// A distance without sign, since the direction comes from the choice of jog button.
constexpr double kJogMax = 5000.0;
constexpr double kJogStep = 2.5;
constexpr double kJogValue = 5.0;
constexpr int kJogButtonMinWidth = 20;
constexpr int kRunButtonMinHeight = 40;

constexpr Qt::Alignment kRight = Qt::AlignRight | Qt::AlignVCenter;

// The texts' translation context, declared so that lupdate files them under it too.
struct RepeatMarkingTexts
{
    // Supplies the static tr() used below; the context name is part of the key by which
    // translations are found.
    Q_DECLARE_TR_FUNCTIONS(RepeatMarking_Galvo)
};

// Gives the run buttons a common height. The icon is a Qt resource path; if it isn't found the
// icon is empty and the button shows just its text.
QPushButton *runButton(QWidget *parent, const char *name, const char *icon)
{
    QPushButton *b = named(new QPushButton(parent), name);
    b->setMinimumHeight(kRunButtonMinHeight);
    b->setIcon(QIcon(QLatin1String(icon)));
    return b;
}

} // namespace

// Run once for a dialog and before the members are used. The widgets are children of the dialog
// and go away with it.
void Ui_RepeatMarking_Galvo::setupUi(QDialog *RepeatMarking_Galvo)
{
    QDialog *const d = RepeatMarking_Galvo;
    if (d->objectName().isEmpty())
        d->setObjectName(QStringLiteral("RepeatMarking_Galvo"));
    d->resize(kDialogSize);

    gridLayout = named(new QGridLayout(d), "gridLayout");
    gridLayout->setSpacing(kSpacing);
    // The table's size drives the loop, so a column added to the table is picked up without a
    // change here.
    for (int c = 0; c < int(std::size(kColumnStretch)); ++c)
        gridLayout->setColumnStretch(c, kColumnStretch[c]);

    groupBox = named(new QGroupBox(d), "groupBox");
    gridLayout_2 = named(new QGridLayout(groupBox), "gridLayout_2");
    gridLayout_2->setSpacing(kSpacing);
    gridLayout_2->setContentsMargins(kSetupMargins);
    gridLayout_2->setColumnStretch(0, 1);
    sbRepCount = named(new QSpinBox(groupBox), "sbRepCount");
    sbRepCount->setAlignment(kRight);
    // Raising the minimum to 1 also lifts the box's initial 0, so the count starts at 1 without a
    // setValue().
    sbRepCount->setRange(1, kCountMax);
    gridLayout_2->addWidget(sbRepCount, 0, 0);
    lblRepCount = named(new QLabel(groupBox), "lblRepCount");
    gridLayout_2->addWidget(lblRepCount, 0, 1, 1, 2);
    sbIncrement = named(new QDoubleSpinBox(groupBox), "sbIncrement");
    sbIncrement->setAlignment(kRight);
    // Set before range and value, which QDoubleSpinBox rounds to the current number of decimals.
    sbIncrement->setDecimals(kIncrementDecimals);
    sbIncrement->setRange(0.0, kIncrementMax);
    sbIncrement->setSingleStep(kIncrementStep);
    sbIncrement->setValue(kIncrementValue);
    gridLayout_2->addWidget(sbIncrement, 1, 0);
    lblIncrement = named(new QLabel(groupBox), "lblIncrement");
    gridLayout_2->addWidget(lblIncrement, 1, 1);
    pbCalc = named(new QPushButton(groupBox), "pbCalc");
    gridLayout_2->addWidget(pbCalc, 1, 2);
    sbPauseAfterMove = named(new QSpinBox(groupBox), "sbPauseAfterMove");
    sbPauseAfterMove->setAlignment(kRight);
    sbPauseAfterMove->setRange(0, kPauseMax);
    // Affects the arrows and the wheel only; a pause of 15 ms can still be typed.
    sbPauseAfterMove->setSingleStep(kPauseStep);
    gridLayout_2->addWidget(sbPauseAfterMove, 4, 0);
    lblPause = named(new QLabel(groupBox), "lblPause");
    gridLayout_2->addWidget(lblPause, 4, 1, 1, 2);
    line = named(new QFrame(groupBox), "line");
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    gridLayout_2->addWidget(line, 5, 0, 1, 3);
    label = named(new QLabel(groupBox), "label");
    label->setAlignment(kRight);
    gridLayout_2->addWidget(label, 6, 0);
    // A spin box rather than a label, so the counter can be corrected by hand. It starts at 0.
    sbCompleted = named(new QSpinBox(groupBox), "sbCompleted");
    sbCompleted->setRange(0, kCountMax);
    gridLayout_2->addWidget(sbCompleted, 6, 1);
    pbClearCount = named(new QPushButton(groupBox), "pbClearCount");
    gridLayout_2->addWidget(pbClearCount, 6, 2);
    // Covers rows 0 to 5 of the two left columns, next to the jog controls, which use the same
    // rows on the right.
    gridLayout->addWidget(groupBox, 0, 0, 6, 2);

    lblPosition = named(new QLabel(d), "lblPosition");
    gridLayout->addWidget(lblPosition, 0, 2, 1, 2);
    sbJogDist = named(new QDoubleSpinBox(d), "sbJogDist");
    sbJogDist->setAlignment(kRight);
    sbJogDist->setDecimals(kJogDecimals);
    sbJogDist->setRange(0.0, kJogMax);
    sbJogDist->setSingleStep(kJogStep);
    sbJogDist->setValue(kJogValue);
    gridLayout->addWidget(sbJogDist, 1, 2, 1, 2);
    pbJogZero = named(new QPushButton(d), "pbJogZero");
    gridLayout->addWidget(pbJogZero, 2, 2, 1, 2);
    pbJogNeg = named(new QPushButton(d), "pbJogNeg");
    pbJogNeg->setMinimumWidth(kJogButtonMinWidth);
    // The two jog buttons share the width of the jog column, one grid column each; the minimum
    // lets them shrink further than their text would.
    gridLayout->addWidget(pbJogNeg, 3, 2);
    pbJogPos = named(new QPushButton(d), "pbJogPos");
    pbJogPos->setMinimumWidth(kJogButtonMinWidth);
    gridLayout->addWidget(pbJogPos, 3, 3);
    pbSetZero = named(new QPushButton(d), "pbSetZero");
    pbSetZero->setEnabled(true);
    gridLayout->addWidget(pbSetZero, 5, 2, 1, 2);
    lblStatus = named(new QLabel(d), "lblStatus");
    lblStatus->setAlignment(Qt::AlignCenter);
    // Spans the full width, leaving room for long messages.
    gridLayout->addWidget(lblStatus, 6, 0, 1, 4);
    pbStart = runButton(d, "pbStart", ":/res/icons/play-128.png");
    gridLayout->addWidget(pbStart, 7, 0);
    pbPause = runButton(d, "pbPause", ":/res/icons/pause-128.png");
    gridLayout->addWidget(pbPause, 7, 1);
    pbStop = runButton(d, "pbStop", ":/res/icons/stop-128.png");
    // Takes both narrow columns, which together match the stretch of the Start and Pause columns.
    gridLayout->addWidget(pbStop, 7, 2, 1, 2);
    pbFrame = runButton(d, "pbFrame", ":/res/icons/frame-all-128.png");
    gridLayout->addWidget(pbFrame, 8, 1);
    pbSetup = named(new QPushButton(d), "pbSetup");
    gridLayout->addWidget(pbSetup, 10, 0);
    buttonBox = named(new QDialogButtonBox(d), "buttonBox");
    buttonBox->setOrientation(Qt::Horizontal);
    // Close has the reject role, so pressing it emits rejected and ends in QDialog::reject().
    buttonBox->setStandardButtons(QDialogButtonBox::Close);
    gridLayout->addWidget(buttonBox, 10, 1, 1, 3);

    // Needs the widgets to exist already. The loop joins neighbours, so 16 entries give 15 links;
    // a widget inserted here takes its place in the chain.
    QWidget *const order[] = {sbRepCount, sbIncrement, pbCalc,   sbPauseAfterMove, sbCompleted, pbClearCount,
                              sbJogDist,  pbJogZero,   pbJogNeg, pbJogPos,         pbSetZero,   pbStart,
                              pbPause,    pbStop,      pbFrame,  pbSetup};
    for (size_t i = 1; i < std::size(order); ++i)
        QWidget::setTabOrder(order[i - 1], order[i]);

    retranslateUi(d);

    QObject::connect(buttonBox, &QDialogButtonBox::accepted, d, &QDialog::accept);
    QObject::connect(buttonBox, &QDialogButtonBox::rejected, d, &QDialog::reject);
    // Finds slots named on_<object name>_<signal>, so the names given above must match those
    // slots. As it runs last, setting the start values doesn't call them.
    QMetaObject::connectSlotsByName(d);
}

// Can run again after a language change; numbers in the fields are kept.
void Ui_RepeatMarking_Galvo::retranslateUi(QDialog *RepeatMarking_Galvo)
{
    RepeatMarking_Galvo->setWindowTitle(RepeatMarkingTexts::tr("Repeat Marking"));
    groupBox->setTitle(RepeatMarkingTexts::tr("Setup"));
    lblRepCount->setText(RepeatMarkingTexts::tr("Count"));
    // The suffix is display text only and doesn't change the value: 90 is shown with two decimals
    // followed directly by deg, as there is no space in the string.
    sbIncrement->setSuffix(RepeatMarkingTexts::tr("deg"));
    lblIncrement->setText(RepeatMarkingTexts::tr("Increment"));
    pbCalc->setToolTip(
        RepeatMarkingTexts::tr("Calculate the increment needed for a complete rotation in 'rotate' mode"));
    pbCalc->setText(RepeatMarkingTexts::tr("Calculate"));
    sbPauseAfterMove->setSuffix(RepeatMarkingTexts::tr("ms"));
    lblPause->setText(RepeatMarkingTexts::tr("Pause after move"));
    // Translated once and used for both the caption and the box, so the two tips stay the same.
    const QString completedTip =
        RepeatMarkingTexts::tr("Number of completed runs - Automatically increments to track how many "
                               "completed parts have been run.");
    label->setToolTip(completedTip);
    label->setText(RepeatMarkingTexts::tr("Completed:"));
    sbCompleted->setToolTip(completedTip);
    pbClearCount->setToolTip(RepeatMarkingTexts::tr("Zero the 'Completed' parts value"));
    pbClearCount->setText(RepeatMarkingTexts::tr("Clear"));
    lblPosition->setText(RepeatMarkingTexts::tr("Pos:"));
    sbJogDist->setSuffix(RepeatMarkingTexts::tr("deg"));
    pbJogZero->setText(RepeatMarkingTexts::tr("Go to Zero"));
    pbJogNeg->setText(RepeatMarkingTexts::tr("Jog <<"));
    pbJogPos->setText(RepeatMarkingTexts::tr("Jog >>"));
    pbSetZero->setText(RepeatMarkingTexts::tr("Set Zero"));
    // Starts out blank, and a repeated call also clears the status shown at that moment.
    lblStatus->setText(QString());
    pbStart->setText(RepeatMarkingTexts::tr("Start"));
    // Must follow setText(), which replaces a button's shortcut with the mnemonic of the new text,
    // or with none. The key passes through tr(), so a translation has to remain a valid key name.
    pbStart->setShortcut(QKeySequence(RepeatMarkingTexts::tr("F2")));
    pbPause->setText(RepeatMarkingTexts::tr("Pause"));
    pbStop->setText(RepeatMarkingTexts::tr("Stop"));
    pbFrame->setText(RepeatMarkingTexts::tr("Frame"));
    pbSetup->setText(RepeatMarkingTexts::tr("Setup"));
}
