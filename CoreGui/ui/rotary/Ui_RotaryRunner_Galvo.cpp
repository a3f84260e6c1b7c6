/*
 * Builds the rotary marking window and fills in its texts. setupUi creates the widgets, places
 * them in a four-column grid with the Setup group nested at the top left, chains the tab order,
 * calls retranslateUi and then connects the signals. Small helpers give the length boxes, run
 * buttons and divider lines a shared look. The widgets are owned by their Qt parents and the
 * members only point at them, so setupUi must run before retranslateUi.
 */
#include "ui/rotary/Ui_RotaryRunner_Galvo.h"

#include "ui/rotary/RotaryFormParts.h"

#include <QCheckBox>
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
#include <QRadioButton>
#include <QSpacerItem>

#include <iterator>

using rotaryform::named;

namespace {

constexpr QSize kDialogSize(392, 428);
// Shares of spare width, not pixels: the left two columns get 4 of 6 parts, so the Setup group
// that spans them takes about two thirds of the window.
constexpr int kColumnStretch[] = {2, 2, 1, 1};
constexpr int kSetupHSpacing = 3;
constexpr int kSetupVSpacing = 2;
constexpr QMargins kSetupMargins(2, 2, 2, 2);
constexpr int kLengthDecimals = 3;
constexpr int kJogDecimals = 2;
constexpr int kJogButtonMinWidth = 20;
constexpr int kShowButtonMinWidth = 50;
constexpr int kRunButtonMinHeight = 40;
constexpr QSize kSpacerSize(20, 10);

constexpr Qt::Alignment kRight = Qt::AlignRight | Qt::AlignVCenter;

// The texts' translation context, declared so that lupdate files them under it too.
struct RotaryRunnerTexts
{
    // The argument becomes the context string for tr(). Translations are looked up by context and
    // source text, so changing either one makes existing entries miss and the source text shows
    // instead.
    Q_DECLARE_TR_FUNCTIONS(RotaryRunner_Galvo)
};

QDoubleSpinBox *lengthBox(QWidget *parent, const char *name, int decimals, double min, double max, double step,
                          double value)
{
    QDoubleSpinBox *b = named(new QDoubleSpinBox(parent), name);
    b->setAlignment(kRight);
    // Decimals and range go before the value. A new QDoubleSpinBox has two decimals and the range
    // 0 to 99.99, so a start value of 150 set first would be cut to 99.99; the bounds are also
    // rounded to the decimals in force.
    b->setDecimals(decimals);
    b->setRange(min, max);
    b->setSingleStep(step);
    b->setValue(value);
    return b;
}

// Used for Start, Pause, Stop and Frame, so they share one minimum height. The icon path has to be
// Latin-1 and name an entry in the Qt resources; a wrong path gives a button without an icon and
// no error.
QPushButton *runButton(QWidget *parent, const char *name, const char *icon)
{
    QPushButton *b = named(new QPushButton(parent), name);
    b->setMinimumHeight(kRunButtonMinHeight);
    b->setIcon(QIcon(QLatin1String(icon)));
    return b;
}

QFrame *sunkenLine(QWidget *parent, const char *name)
{
    QFrame *f = named(new QFrame(parent), name);
    f->setFrameShape(QFrame::HLine);
    f->setFrameShadow(QFrame::Sunken);
    return f;
}

} // namespace

// Call once for each dialog: a dialog holds one top-level layout, and a second call would also
// point the members at a new set of widgets.
void Ui_RotaryRunner_Galvo::setupUi(QDialog *RotaryRunner_Galvo)
{
    QDialog *const d = RotaryRunner_Galvo;
    if (d->objectName().isEmpty())
        d->setObjectName(QStringLiteral("RotaryRunner_Galvo"));
    d->resize(kDialogSize);

    gridLayout = named(new QGridLayout(d), "gridLayout");
    for (int c = 0; c < int(std::size(kColumnStretch)); ++c)
        gridLayout->setColumnStretch(c, kColumnStretch[c]);

    groupBox = named(new QGroupBox(d), "groupBox");
    // Passing the group box as parent installs this grid as the group's own layout, so its row and
    // column numbers are independent of the outer grid's.
    gridLayout_2 = named(new QGridLayout(groupBox), "gridLayout_2");
    gridLayout_2->setHorizontalSpacing(kSetupHSpacing);
    gridLayout_2->setVerticalSpacing(kSetupVSpacing);
    gridLayout_2->setContentsMargins(kSetupMargins);
    // The lower bound is 0, unlike the object diameter's 1.0, so code that reads the split size
    // can receive zero.
    sbSplitSize = lengthBox(groupBox, "sbSplitSize", kLengthDecimals, 0.0, 100.0, 1.0, 5.0);
    gridLayout_2->addWidget(sbSplitSize, 0, 0);
    lblSplitSize = named(new QLabel(groupBox), "lblSplitSize");
    gridLayout_2->addWidget(lblSplitSize, 0, 1, 1, 2);
    sbOverlap = lengthBox(groupBox, "sbOverlap", kLengthDecimals, 0.0, 5.0, 0.1, 0.1);
    gridLayout_2->addWidget(sbOverlap, 1, 0);
    lblOverlap = named(new QLabel(groupBox), "lblOverlap");
    gridLayout_2->addWidget(lblOverlap, 1, 1, 1, 2);
    sbObjDiameter = lengthBox(groupBox, "sbObjDiameter", kLengthDecimals, 1.0, 1000.0, 2.5, 50.0);
    gridLayout_2->addWidget(sbObjDiameter, 2, 0);
    lblObjDiameter = named(new QLabel(groupBox), "lblObjDiameter");
    gridLayout_2->addWidget(lblObjDiameter, 2, 1, 1, 2);
    cbRunWholeShapes = named(new QCheckBox(groupBox), "cbRunWholeShapes");
    gridLayout_2->addWidget(cbRunWholeShapes, 4, 0, 1, 3);
    sbMaxShapeSize = lengthBox(groupBox, "sbMaxShapeSize", kLengthDecimals, 1.0, 100.0, 1.0, 5.0);
    gridLayout_2->addWidget(sbMaxShapeSize, 5, 0);
    lblMaxShapeSize = named(new QLabel(groupBox), "lblMaxShapeSize");
    gridLayout_2->addWidget(lblMaxShapeSize, 5, 1, 1, 2);
    line = sunkenLine(groupBox, "line");
    gridLayout_2->addWidget(line, 6, 0, 1, 3);
    sbOutputCenter = lengthBox(groupBox, "sbOutputCenter", kLengthDecimals, 0.0, 600.0, 1.0, 0.0);
    gridLayout_2->addWidget(sbOutputCenter, 7, 0);
    lblMaxShapeSize_2 = named(new QLabel(groupBox), "lblMaxShapeSize_2");
    gridLayout_2->addWidget(lblMaxShapeSize_2, 7, 1);
    pbShowCenter = named(new QPushButton(groupBox), "pbShowCenter");
    pbShowCenter->setMinimumWidth(kShowButtonMinWidth);
    gridLayout_2->addWidget(pbShowCenter, 7, 2);
    line_2 = sunkenLine(groupBox, "line_2");
    gridLayout_2->addWidget(line_2, 8, 0, 1, 3);
    // The two radio buttons share a parent, so Qt lets only one be on at a time. Neither is
    // checked here, so both start off.
    rbRunByShapes = named(new QRadioButton(groupBox), "rbRunByShapes");
    gridLayout_2->addWidget(rbRunByShapes, 10, 0, 1, 3);
    rbRunBySlices = named(new QRadioButton(groupBox), "rbRunBySlices");
    gridLayout_2->addWidget(rbRunBySlices, 11, 0, 1, 3);
    gridLayout->addWidget(groupBox, 0, 0, 8, 2);

    lblPosition = named(new QLabel(d), "lblPosition");
    gridLayout->addWidget(lblPosition, 0, 2, 1, 2);
    sbJogDist = lengthBox(d, "sbJogDist", kJogDecimals, 0.0, 1000.0, 2.5, 5.0);
    gridLayout->addWidget(sbJogDist, 1, 2, 1, 2);
    pbJogZero = named(new QPushButton(d), "pbJogZero");
    gridLayout->addWidget(pbJogZero, 2, 2, 1, 2);
    pbJogNeg = named(new QPushButton(d), "pbJogNeg");
    pbJogNeg->setMinimumWidth(kJogButtonMinWidth);
    gridLayout->addWidget(pbJogNeg, 3, 2);
    pbJogPos = named(new QPushButton(d), "pbJogPos");
    pbJogPos->setMinimumWidth(kJogButtonMinWidth);
    gridLayout->addWidget(pbJogPos, 3, 3);
    pbSetZero = named(new QPushButton(d), "pbSetZero");
    gridLayout->addWidget(pbSetZero, 5, 2, 1, 2);
    lblStatus = named(new QLabel(d), "lblStatus");
    gridLayout->addWidget(lblStatus, 8, 0, 1, 4);
    lblTime = named(new QLabel(d), "lblTime");
    gridLayout->addWidget(lblTime, 9, 0, 1, 4);
    pbStart = runButton(d, "pbStart", ":/res/icons/play-128.png");
    gridLayout->addWidget(pbStart, 10, 0);
    pbPause = runButton(d, "pbPause", ":/res/icons/pause-128.png");
    gridLayout->addWidget(pbPause, 10, 1);
    pbStop = runButton(d, "pbStop", ":/res/icons/stop-128.png");
    gridLayout->addWidget(pbStop, 10, 2, 1, 2);
    pbFrame = runButton(d, "pbFrame", ":/res/icons/square-dashed-rounded-128.png");
    gridLayout->addWidget(pbFrame, 11, 1);
    // A spacer is not a QObject, so it takes no object name and no parent; addItem hands it to the
    // grid, which deletes it.
    spacer = new QSpacerItem(kSpacerSize.width(), kSpacerSize.height(), QSizePolicy::Minimum, QSizePolicy::Fixed);
    gridLayout->addItem(spacer, 11, 2);
    pbSetup = named(new QPushButton(d), "pbSetup");
    gridLayout->addWidget(pbSetup, 14, 0);
    pbSanityCheck = named(new QPushButton(d), "pbSanityCheck");
    gridLayout->addWidget(pbSanityCheck, 14, 1);
    buttonBox = named(new QDialogButtonBox(d), "buttonBox");
    buttonBox->setOrientation(Qt::Horizontal);
    buttonBox->setStandardButtons(QDialogButtonBox::Close);
    gridLayout->addWidget(buttonBox, 14, 2, 1, 2);

    // The tab chain differs from the order of creation: the run buttons come first although they
    // are created after the Setup fields.
    QWidget *const order[] = {pbStart,          pbPause,        pbStop,         pbFrame,       pbSetup,
                              pbSanityCheck,    sbSplitSize,    sbOverlap,      sbObjDiameter, cbRunWholeShapes,
                              sbMaxShapeSize,   sbOutputCenter, pbShowCenter,   rbRunByShapes, rbRunBySlices,
                              sbJogDist,        pbJogZero};
    // Each call places one widget right after its predecessor, so the pairs must run front to
    // back: pbStart to pbPause, then pbPause to pbStop, and so on, 16 calls for the 17 entries.
    for (size_t i = 1; i < std::size(order); ++i)
        QWidget::setTabOrder(order[i - 1], order[i]);

    retranslateUi(d);

    QObject::connect(buttonBox, &QDialogButtonBox::accepted, d, &QDialog::accept);
    // Close carries the reject role, so pressing it ends the dialog through reject() with the
    // result Rejected.
    QObject::connect(buttonBox, &QDialogButtonBox::rejected, d, &QDialog::reject);
    // Pairs slots such as on_pbStart_clicked with children by object name, so the widgets must
    // exist by now. The start values were set earlier and therefore do not fire those slots.
    QMetaObject::connectSlotsByName(d);
}

// Can be called again after a language change, provided setupUi has filled the members it
// dereferences.
void Ui_RotaryRunner_Galvo::retranslateUi(QDialog *RotaryRunner_Galvo)
{
    RotaryRunner_Galvo->setWindowTitle(RotaryRunnerTexts::tr("Rotary Marking"));
    groupBox->setTitle(RotaryRunnerTexts::tr("Setup"));
    // The suffix is for display and has no leading space: 5.0 at three decimals shows as 5.000mm,
    // while value() still returns 5.0.
    for (QDoubleSpinBox *b : {sbSplitSize, sbOverlap, sbObjDiameter, sbMaxShapeSize, sbOutputCenter, sbJogDist})
        b->setSuffix(RotaryRunnerTexts::tr("mm"));
    lblSplitSize->setText(RotaryRunnerTexts::tr("Split size"));
    lblOverlap->setText(RotaryRunnerTexts::tr("Overlap"));
    lblObjDiameter->setText(RotaryRunnerTexts::tr("Object Diameter"));
    cbRunWholeShapes->setToolTip(
        RotaryRunnerTexts::tr("Run entire shapes - requires using Fill shapes individually or by group"));
    cbRunWholeShapes->setText(RotaryRunnerTexts::tr("Run Whole Shapes, if Possible"));
    sbMaxShapeSize->setToolTip(RotaryRunnerTexts::tr(
        "Maximum size of a single shape - anything larger will be split according to your Split size"));
    lblMaxShapeSize->setText(RotaryRunnerTexts::tr("Max shape size"));
    const QString centreTip =
        RotaryRunnerTexts::tr("Where the output for each slice will be centered.\nDefaults to center of the "
                              "work area, but can\nbe adjusted if your rotary is not centered.");
    sbOutputCenter->setToolTip(centreTip);
    lblMaxShapeSize_2->setToolTip(centreTip);
    lblMaxShapeSize_2->setText(RotaryRunnerTexts::tr("Output center"));
    pbShowCenter->setText(RotaryRunnerTexts::tr("Show"));
    rbRunByShapes->setToolTip(RotaryRunnerTexts::tr("Run all shapes in their planned order, allowing the rotary "
                                                    "to rewind\n(best option for multi-pass jobs and chuck "
                                                    "rotaries)"));
    rbRunByShapes->setText(RotaryRunnerTexts::tr("Run Shapes in Shape Order"));
    rbRunBySlices->setToolTip(RotaryRunnerTexts::tr("Run all passes in each slice before moving onto the next "
                                                    "one\n(Best option for roller rotaries, prevents rewinding)"));
    rbRunBySlices->setText(RotaryRunnerTexts::tr("Run All Shapes in Each Slice"));
    lblPosition->setText(RotaryRunnerTexts::tr("Pos:"));
    pbJogZero->setText(RotaryRunnerTexts::tr("Go to Zero"));
    pbJogNeg->setText(RotaryRunnerTexts::tr("Jog <<"));
    pbJogPos->setText(RotaryRunnerTexts::tr("Jog >>"));
    pbSetZero->setToolTip(RotaryRunnerTexts::tr("Set the current position to be zero"));
    pbSetZero->setText(RotaryRunnerTexts::tr("Set Zero"));
    // The status and time lines are cleared as well, so a later call wipes whatever they were
    // showing.
    lblStatus->setText(QString());
    lblTime->setText(QString());
    pbStart->setText(RotaryRunnerTexts::tr("Start"));
    // Must follow setText, because setting a button's text drops its shortcut unless the text
    // defines one with an ampersand. The key name is translatable, so a translation has to stay a
    // name that QKeySequence can parse.
    pbStart->setShortcut(QKeySequence(RotaryRunnerTexts::tr("F2")));
    pbPause->setText(RotaryRunnerTexts::tr("Pause"));
    pbStop->setText(RotaryRunnerTexts::tr("Stop"));
    pbFrame->setText(RotaryRunnerTexts::tr("Frame"));
    pbSetup->setText(RotaryRunnerTexts::tr("Setup"));
    pbSanityCheck->setToolTip(RotaryRunnerTexts::tr("Check your cut settings for things that might be problems "
                                                    "with the current rotary configuration."));
    pbSanityCheck->setText(RotaryRunnerTexts::tr("Sanity Check"));
}
