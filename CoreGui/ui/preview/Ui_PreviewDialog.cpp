/*
 * Builds the preview dialog's widgets, lays them out and fills in their texts. setupUi creates
 * everything as children of the dialog, top to bottom, and stores the pointers in the public
 * members, which are null until then. It then calls retranslateUi for the wording and finally
 * connects slots by object name. The small helpers at the top make the named labels, and a
 * translation holder supplies the text context. What the simulation draws and how the controls act
 * on it is left to the code that uses the form.
 */
#include "ui/preview/Ui_PreviewDialog.h"

#include "ui/preview/SimulationWidget.h"

#include <QAction>
#include <QCheckBox>
#include <QCoreApplication>
#include <QDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QPushButton>
#include <QSlider>
#include <QSpacerItem>
#include <QVBoxLayout>

namespace {

// The legend's fixed box, in pixels. The columns need 30 + 175 = 205 of the 211 width, leaving 6
// for the gap between them; four rows of 30 take 120 of the 134 height, leaving 14 for the three
// gaps. Change these numbers together.
constexpr int kLegendWidth = 211;
constexpr int kLegendHeight = 134;
constexpr int kLegendRows = 4;
constexpr int kLegendRowHeight = 30;
constexpr int kLegendSwatchColumn = 30;
constexpr int kLegendTextColumn = 175;
constexpr int kSwatchSize = 25;
// Slider positions, not factors: -3 to 5 gives nine stops, and the starting stop 0 goes with the
// "1.0x" that retranslateUi writes beside the slider.
constexpr int kPlaySpeedMin = -3;
constexpr int kPlaySpeedMax = 5;

// Equal minimum and maximum sizes pin the label to a 25-pixel square, whatever the layout offers;
// it fits inside the 30-pixel legend rows and column.
QLabel *swatch(QWidget *parent, const char *name)
{
    auto *label = new QLabel(parent);
    label->setObjectName(QLatin1String(name));
    label->setMinimumSize(kSwatchSize, kSwatchSize);
    label->setMaximumSize(kSwatchSize, kSwatchSize);
    return label;
}

// The label comes back empty; its text is set in retranslateUi. The parent owns it, and the name
// is what stylesheets and findChild see.
QLabel *label(QWidget *parent, const char *name)
{
    auto *l = new QLabel(parent);
    l->setObjectName(QLatin1String(name));
    return l;
}

// The texts' translation context, declared so that lupdate files them under it too.
struct PreviewDialogTexts
{
    // Gives the struct a static tr() without making it a QObject. The context has to equal the one
    // in the translation files, or lookups fall back to the source text.
    Q_DECLARE_TR_FUNCTIONS(PreviewDialog)
};

} // namespace

// Meant to run once per dialog: a second call would create another set of widgets and overwrite
// the stored pointers while the first set stayed alive under the dialog.
void Ui_PreviewDialog::setupUi(QDialog *dialog)
{
    dialog->setObjectName(QStringLiteral("PreviewDialog"));
    dialog->resize(kWidth, kHeight);
    dialog->setSizeGripEnabled(true);

    // The three actions are only created here, with the dialog as parent; they are not put into a
    // menu or attached to a button in this form. Their texts follow in retranslateUi.
    actionStartFromHere = new QAction(dialog);
    actionStartFromHere->setObjectName(QStringLiteral("actionStartFromHere"));
    actionStartFromHere->setIcon(QIcon(QStringLiteral(":/res/icons/play-128.png")));
    actionSendFromHere = new QAction(dialog);
    actionSendFromHere->setObjectName(QStringLiteral("actionSendFromHere"));
    actionSendFromHere->setIcon(QIcon(QStringLiteral(":/res/icons/arrow-up-6-128.png")));
    actionSaveFromHere = new QAction(dialog);
    actionSaveFromHere->setObjectName(QStringLiteral("actionSaveFromHere"));
    actionSaveFromHere->setIcon(QIcon(QStringLiteral(":/res/icons/save-128.png")));

    verticalLayout = new QVBoxLayout(dialog);
    verticalLayout->setObjectName(QStringLiteral("verticalLayout"));
    verticalLayout->setSpacing(4);
    verticalLayout->setContentsMargins(2, 2, 2, 2);

    widget = new SimulationWidget(dialog);
    widget->setObjectName(QStringLiteral("widget"));
    // The legend's holder is a child of the simulation view and in no layout, so it floats over
    // the view's top left corner and moves and hides with it. That is why it needs an explicit
    // geometry.
    gridLayoutWidget = new QWidget(widget);
    gridLayoutWidget->setObjectName(QStringLiteral("gridLayoutWidget"));
    gridLayoutWidget->setGeometry(0, 0, kLegendWidth, kLegendHeight);
    gridLegend = new QGridLayout(gridLayoutWidget);
    gridLegend->setObjectName(QStringLiteral("gridLegend"));
    // The holder's minimum size follows the layout's, so the legend can grow past its starting box
    // when translated texts need more room.
    gridLegend->setSizeConstraint(QLayout::SetMinimumSize);
    gridLegend->setContentsMargins(0, 0, 0, 0);
    gridLegend->setColumnMinimumWidth(0, kLegendSwatchColumn);
    gridLegend->setColumnMinimumWidth(1, kLegendTextColumn);
    for (int row = 0; row < kLegendRows; ++row)
        gridLegend->setRowMinimumHeight(row, kLegendRowHeight);
    // Each swatch is paired with the text on its right, and the digit it gets in retranslateUi
    // equals its row, 0 to 3. Reordering rows means changing those digits and texts as well.
    lblLegendCutImg = swatch(gridLayoutWidget, "lblLegendCutImg");
    lblLegendCutText = label(gridLayoutWidget, "lblLegendCutText");
    lblLegendMoveImg = swatch(gridLayoutWidget, "lblLegendMoveImg");
    lblLegendMoveText = label(gridLayoutWidget, "lblLegendMoveText");
    lblLegendBacklashLowImg = swatch(gridLayoutWidget, "lblLegendBacklashLowImg");
    lblLegendBacklashLowText = label(gridLayoutWidget, "lblLegendBacklashLowText");
    lblLegendBacklashHighImg = swatch(gridLayoutWidget, "lblLegendBacklashHighImg");
    lblLegendBacklashHighText = label(gridLayoutWidget, "lblLegendBacklashHighText");
    gridLegend->addWidget(lblLegendCutImg, 0, 0);
    gridLegend->addWidget(lblLegendCutText, 0, 1);
    gridLegend->addWidget(lblLegendMoveImg, 1, 0);
    gridLegend->addWidget(lblLegendMoveText, 1, 1);
    gridLegend->addWidget(lblLegendBacklashLowImg, 2, 0);
    gridLegend->addWidget(lblLegendBacklashLowText, 2, 1);
    gridLegend->addWidget(lblLegendBacklashHighImg, 3, 0);
    gridLegend->addWidget(lblLegendBacklashHighText, 3, 1);
    // The only stretch in this column, so the view takes the spare height when the dialog grows
    // while the rows below keep theirs.
    verticalLayout->addWidget(widget, 1);

    hsProgress = new QSlider(Qt::Horizontal, dialog);
    hsProgress->setObjectName(QStringLiteral("hsProgress"));
    verticalLayout->addWidget(hsProgress);

    lblCutStats = label(dialog, "lblCutStats");
    lblCutStats->setAlignment(Qt::AlignCenter);
    // With the controller's rates named the line is wider than a 1366-pixel screen.
    lblCutStats->setWordWrap(true);
    verticalLayout->addWidget(lblCutStats);

    // Created without a parent; the later addLayout hands it to verticalLayout. Its widgets still
    // name the dialog as parent from the start.
    horizontalLayout_2 = new QHBoxLayout();
    horizontalLayout_2->setObjectName(QStringLiteral("horizontalLayout_2"));
    horizontalLayout_2->setSpacing(10);
    horizontalLayout_2->setContentsMargins(4, 2, 4, 2);
    label_2 = label(dialog, "label_2");
    label_2->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    horizontalLayout_2->addWidget(label_2);
    hsPlaySpeed = new QSlider(Qt::Horizontal, dialog);
    hsPlaySpeed->setObjectName(QStringLiteral("hsPlaySpeed"));
    // The range comes before the value, since a slider clamps its value to the current range.
    hsPlaySpeed->setRange(kPlaySpeedMin, kPlaySpeedMax);
    // Qt's default page step of 10 would jump across the whole range, whose ends are just 8 apart;
    // with 1, a click in the groove moves one stop.
    hsPlaySpeed->setPageStep(1);
    hsPlaySpeed->setValue(0);
    hsPlaySpeed->setSliderPosition(0);
    horizontalLayout_2->addWidget(hsPlaySpeed);
    lblPlaySpeed = label(dialog, "lblPlaySpeed");
    horizontalLayout_2->addWidget(lblPlaySpeed);
    horizontalLayout_2->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    cbShowTraversals = new QCheckBox(dialog);
    cbShowTraversals->setObjectName(QStringLiteral("cbShowTraversals"));
    // Initial states are set before connectSlotsByName runs, so they don't trigger the slots it
    // connects.
    cbShowTraversals->setChecked(true);
    horizontalLayout_2->addWidget(cbShowTraversals);
    horizontalLayout_2->addItem(new QSpacerItem(20, 20, QSizePolicy::Preferred, QSizePolicy::Minimum));
    cbShadeByPower = new QCheckBox(dialog);
    cbShadeByPower->setObjectName(QStringLiteral("cbShadeByPower"));
    horizontalLayout_2->addWidget(cbShadeByPower);
    horizontalLayout_2->addItem(new QSpacerItem(20, 20, QSizePolicy::Preferred, QSizePolicy::Minimum));
    cbInvert = new QCheckBox(dialog);
    cbInvert->setObjectName(QStringLiteral("cbInvert"));
    horizontalLayout_2->addWidget(cbInvert);
    horizontalLayout_2->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    // addItem takes no stretch argument, so the factor is set afterwards through the index of the
    // item just added. This spacer absorbs spare width and keeps the time label at the right end.
    // Adding an item between the two lines would stretch the wrong one.
    horizontalLayout_2->setStretch(horizontalLayout_2->count() - 1, 1);
    lblTime = label(dialog, "lblTime");
    horizontalLayout_2->addWidget(lblTime);
    verticalLayout->addLayout(horizontalLayout_2);

    horizontalLayout = new QHBoxLayout();
    horizontalLayout->setObjectName(QStringLiteral("horizontalLayout"));
    int top = 0, bottom = 0, unused = 0;
    // Reads the current margins so that top and bottom stay as they are while left and right
    // become 4, in line with the row above. The left and right values read here are discarded.
    horizontalLayout->getContentsMargins(&unused, &top, &unused, &bottom);
    horizontalLayout->setContentsMargins(4, top, 4, bottom);
    cbShowLegend = new QCheckBox(dialog);
    cbShowLegend->setObjectName(QStringLiteral("cbShowLegend"));
    cbShowLegend->setChecked(true);
    horizontalLayout->addWidget(cbShowLegend);
    horizontalLayout->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    // Spare width is shared 2 to 1 to 1 to 1 between this gap and the save, play and OK buttons,
    // as far as their size limits allow: 500 pixels would split into 200 and three times 100.
    horizontalLayout->setStretch(horizontalLayout->count() - 1, 2);
    cbBacklash = new QCheckBox(dialog);
    cbBacklash->setObjectName(QStringLiteral("cbBacklash"));
    cbBacklash->setStyleSheet(QString());
    horizontalLayout->addWidget(cbBacklash);
    horizontalLayout->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    pbRunFromHere = new QPushButton(dialog);
    pbRunFromHere->setObjectName(QStringLiteral("pbRunFromHere"));
    horizontalLayout->addWidget(pbRunFromHere);
    pbSaveImage = new QPushButton(dialog);
    pbSaveImage->setObjectName(QStringLiteral("pbSaveImage"));
    horizontalLayout->addWidget(pbSaveImage, 1);
    pbPlay = new QPushButton(dialog);
    pbPlay->setObjectName(QStringLiteral("pbPlay"));
    // Checkable, so the button stays down after a click and its checked state can stand for
    // playing or stopped.
    pbPlay->setCheckable(true);
    pbPlay->setEnabled(true);
    horizontalLayout->addWidget(pbPlay, 1);
    pbOk = new QPushButton(dialog);
    pbOk->setObjectName(QStringLiteral("pbOk"));
    horizontalLayout->addWidget(pbOk, 1);
    verticalLayout->addLayout(horizontalLayout);

    // Each raise puts a widget above its siblings, so the last one called, lblCutStats, ends on
    // top. The legend goes up with its parent view.
    hsProgress->raise();
    widget->raise();
    lblCutStats->raise();

    // Each call places the second widget right after the first, so the pairs form one chain from
    // pbOk to cbBacklash. Keep them in this order, and link a new control on both sides.
    QWidget::setTabOrder(pbOk, hsProgress);
    QWidget::setTabOrder(hsProgress, hsPlaySpeed);
    QWidget::setTabOrder(hsPlaySpeed, cbShowTraversals);
    QWidget::setTabOrder(cbShowTraversals, cbShadeByPower);
    QWidget::setTabOrder(cbShadeByPower, cbInvert);
    QWidget::setTabOrder(cbInvert, pbRunFromHere);
    QWidget::setTabOrder(pbRunFromHere, pbSaveImage);
    QWidget::setTabOrder(pbSaveImage, pbPlay);
    QWidget::setTabOrder(pbPlay, cbBacklash);

    // Has to follow the creation of all widgets, since it writes through every pointer it uses
    // without a check.
    retranslateUi(dialog);
    QMetaObject::connectSlotsByName(dialog);
}

// Can be called again after a language change, but it also puts the statistics, speed and time
// labels back to their starting texts, so a caller has to refresh those afterwards.
void Ui_PreviewDialog::retranslateUi(QDialog *dialog)
{
    dialog->setWindowTitle(PreviewDialogTexts::tr("Preview"));
    actionStartFromHere->setText(PreviewDialogTexts::tr("Start job on laser from here"));
    actionSendFromHere->setText(PreviewDialogTexts::tr("Send job to laser from here"));
    actionSaveFromHere->setText(PreviewDialogTexts::tr("Save job for running later, from here"));
    // A QAction without a tooltip of its own shows one derived from its text; this one is set
    // because its wording differs.
    actionSaveFromHere->setToolTip(PreviewDialogTexts::tr("Save laser file for running later, from here"));
    lblLegendCutImg->setText(QStringLiteral("0"));
    lblLegendCutText->setText(PreviewDialogTexts::tr("Cut"));
    lblLegendMoveImg->setText(QStringLiteral("1"));
    lblLegendMoveText->setText(PreviewDialogTexts::tr("Move"));
    lblLegendBacklashLowImg->setText(QStringLiteral("2"));
    lblLegendBacklashLowText->setText(PreviewDialogTexts::tr("Move Backlash"));
    lblLegendBacklashHighImg->setText(QStringLiteral("3"));
    lblLegendBacklashHighText->setText(PreviewDialogTexts::tr("Cut Backlash"));
    hsProgress->setToolTip(PreviewDialogTexts::tr("Move this control to display the cut over time"));
    lblCutStats->setText(PreviewDialogTexts::tr("Cut distance and time estimates"));
    label_2->setText(PreviewDialogTexts::tr("Playback Speed"));
    lblPlaySpeed->setText(QStringLiteral("1.0x"));
    cbShowTraversals->setText(PreviewDialogTexts::tr("Show traversal moves"));
    cbShowTraversals->setToolTip(PreviewDialogTexts::tr("Toggles the display of non-cutting rapid moves as pale red lines"));
    cbShadeByPower->setText(PreviewDialogTexts::tr("Shade according to power"));
    cbShadeByPower->setToolTip(PreviewDialogTexts::tr("Make cut lines darker or lighter according the power settings applied"));
    cbInvert->setText(PreviewDialogTexts::tr("Invert"));
    // The two adjacent literals join into one string, and that whole string is the translation
    // key: editing either half needs a new translation.
    cbInvert->setToolTip(PreviewDialogTexts::tr("When enabled, draws the engraving as white lines on black,\nuseful for previewing "
                            "engraving on dark materials like slate or granite."));
    lblTime->setText(QStringLiteral("0:00.0"));
    cbShowLegend->setText(PreviewDialogTexts::tr("Show Legend"));
    cbShowLegend->setToolTip(PreviewDialogTexts::tr("Show the preview color legend."));
    cbBacklash->setText(QStringLiteral("Backlash"));
    cbBacklash->setToolTip(QString());
    pbRunFromHere->setText(PreviewDialogTexts::tr("Start here"));
    pbRunFromHere->setToolTip(PreviewDialogTexts::tr("Start or save a job from the current point in the preview"));
    pbSaveImage->setText(PreviewDialogTexts::tr("Save Image"));
    pbSaveImage->setToolTip(PreviewDialogTexts::tr("Save the current preview to a file\nHold Shift to save with a transparent background"));
    pbPlay->setText(PreviewDialogTexts::tr("Play"));
    pbPlay->setToolTip(PreviewDialogTexts::tr("Run the simulation"));
    pbOk->setText(PreviewDialogTexts::tr("Ok"));
}
