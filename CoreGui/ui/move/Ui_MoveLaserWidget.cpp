/*
 * Builds the laser move panel: a stack of two pages, one for positioning, jogging, origin and test
 * fire, the other for speed and power adjustment. setupUi creates each page, adds it to the stack,
 * then sets the tab order and texts, and connects the panel's named slots last. Small helpers
 * create widgets of one kind with the same look, and the fields keep pointers to widgets owned by
 * the panel. No machine action happens here; the code only lays out controls with their limits and
 * starting values.
 */
#include "ui/move/Ui_MoveLaserWidget.h"

#include "core/InterfaceTables.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDoubleSpinBox>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QMetaObject>
#include <QPushButton>
#include <QSpacerItem>
#include <QStackedWidget>
#include <QVBoxLayout>
#include <QWidget>

namespace {

// Used as both the starting and the minimum size, so the panel can grow but not shrink below it.
constexpr QSize kPanelSize(395, 270);
constexpr int kPanesMinimumHeight = 30;
constexpr QSize kJogButtonMinimum(28, 28);
constexpr QSize kJogButtonIcon(20, 18);
constexpr QSize kOverrideButtonMinimum(100, 30);
constexpr int kFieldLabelMaximumHeight = 40;
constexpr int kOriginRowSpacing = 12;
constexpr int kOverrideColumnSpacing = 3;
constexpr int kOverrideColumnMargin = 3;
constexpr int kFireRowLeftMargin = 5;
constexpr int kJogBlockSideMargin = 4;

// Shared by the speed and power columns, which show the same three symbols.
const char *const kUpIcon = ":/res/icons/arrow-141-up-128.png";
const char *const kResetIcon = ":/res/icons/ccw-2-128.png";
const char *const kDownIcon = ":/res/icons/arrow-203-down-128.png";

// Hands back the same pointer with its own type, so creation, naming and assignment fit in one
// expression. The names are what connectSlotsByName matches, and style sheets can select by them
// too.
template <typename T>
T *named(T *object, const char *name)
{
    object->setObjectName(QLatin1String(name));
    return object;
}

// The fixed policy in both directions keeps the buttons from stretching with the panel, so the jog
// pad stays compact and spare space goes around it.
QPushButton *jogButton(QWidget *parent, const char *name, const char *icon)
{
    auto *button = named(new QPushButton(parent), name);
    button->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    button->setMinimumSize(kJogButtonMinimum);
    button->setIcon(QIcon(QString::fromLatin1(icon)));
    button->setIconSize(kJogButtonIcon);
    return button;
}

// A right-aligned caption that sits against the field to its right. The capped form limits the
// height, so the label does not take up extra vertical space in a tall panel.
QLabel *fieldLabel(QWidget *parent, const char *name, bool capped)
{
    auto *label = named(new QLabel(parent), name);
    label->setAlignment(Qt::AlignRight | Qt::AlignTrailing | Qt::AlignVCenter);
    if (capped)
        label->setMaximumHeight(kFieldLabelMaximumHeight);
    return label;
}

// The order of the setters matters: decimals first, so the range is rounded to one place, then the
// range, then the value. Set before the range, a start value of 200 would be clamped to the
// default maximum of 99.99.
QDoubleSpinBox *jogField(QWidget *parent, const char *name, double minimum, double maximum, double value)
{
    auto *field = named(new QDoubleSpinBox(parent), name);
    field->setDecimals(1);
    field->setRange(minimum, maximum);
    // One arrow click changes the field by 5, so a distance of 10 goes to 15 or 5; finer values
    // are typed in.
    field->setSingleStep(5);
    field->setValue(value);
    return field;
}

// Only a minimum size is given, so unlike the jog buttons these widen with their column.
QPushButton *overrideButton(QWidget *parent, const char *name, const char *icon)
{
    auto *button = named(new QPushButton(parent), name);
    button->setMinimumSize(kOverrideButtonMinimum);
    button->setIcon(QIcon(QString::fromLatin1(icon)));
    return button;
}

// The sizes are preferred sizes; horizontally the spacer takes whatever width is left. It has no
// owner until it is added to a layout, which then deletes it.
QSpacerItem *expandingSpacer(int w, int h)
{
    return new QSpacerItem(w, h, QSizePolicy::Expanding, QSizePolicy::Minimum);
}

// The texts' translation context, declared so that lupdate files them under it too.
struct MoveLaserWidgetTexts
{
    Q_DECLARE_TR_FUNCTIONS(MoveLaserWidget)
};

} // namespace

void Ui_MoveLaserWidget::setupUi(QWidget *MoveLaserWidget)
{
    // Keeps an object name the caller has already set.
    if (MoveLaserWidget->objectName().isEmpty())
        MoveLaserWidget->setObjectName(QStringLiteral("MoveLaserWidget"));
    MoveLaserWidget->resize(kPanelSize);
    MoveLaserWidget->setMinimumSize(kPanelSize);
    verticalLayout = named(new QVBoxLayout(MoveLaserWidget), "verticalLayout");
    verticalLayout->setSpacing(1);
    verticalLayout->setContentsMargins(1, 1, 1, 1);
    swPanes = named(new QStackedWidget(MoveLaserWidget), "swPanes");
    swPanes->setMinimumHeight(kPanesMinimumHeight);
    // Created without a parent; the stack takes ownership in addWidget. The page must exist before
    // its setup method runs, because that method uses it as the parent of the page's widgets.
    pg_Move = named(new QWidget(), "pg_Move");
    setupMovePage();
    swPanes->addWidget(pg_Move);
    pg_Adjust = named(new QWidget(), "pg_Adjust");
    setupAdjustPage();
    swPanes->addWidget(pg_Adjust);
    verticalLayout->addWidget(swPanes);

    // Runs after both pages are in the stack: Qt links the tab order only between widgets of the
    // same window, and a page without a parent would count as a window of its own.
    setTabOrder(MoveLaserWidget);
    retranslateUi(MoveLaserWidget);
    // Index 0 is the move page, because it was added first; swapping the addWidget calls would
    // change the page shown at the start.
    swPanes->setCurrentIndex(0);
    // Comes last, when all children exist under their names. The starting values set above
    // therefore reach none of the slots it connects.
    QMetaObject::connectSlotsByName(MoveLaserWidget);
}

// Stacks the page from top to bottom: position block, separator line, jog pad beside its fields,
// origin buttons, and the fire row.
void Ui_MoveLaserWidget::setupMovePage()
{
    QWidget *page = pg_Move;
    verticalLayout_2 = named(new QVBoxLayout(page), "verticalLayout_2");
    verticalLayout_2->setSpacing(1);
    verticalLayout_2->setContentsMargins(1, 1, 1, 1);

    gbGoToPosition = named(new QFrame(page), "gbGoToPosition");
    // With a maximum vertical policy the block never grows beyond its preferred height, so extra
    // height goes to the rows below.
    gbGoToPosition->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Maximum);
    gbGoToPosition->setMinimumSize(0, 0);
    gridLayout_4 = named(new QGridLayout(gbGoToPosition), "gridLayout_4");
    gridLayout_4->setVerticalSpacing(1);
    gridLayout_4->setContentsMargins(3, 1, 3, 1);
    pbQueryPos = named(new QPushButton(gbGoToPosition), "pbQueryPos");
    pbQueryPos->setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Preferred);
    // A right click emits customContextMenuRequested instead of opening a built-in menu, leaving
    // the menu to whoever handles that signal.
    pbQueryPos->setContextMenuPolicy(Qt::CustomContextMenu);
    gridLayout_4->addWidget(pbQueryPos, 0, 0);
    // The four readouts get a grid of their own, so their equal cells do not have to match the
    // columns of the input row beneath.
    gridLayout_3 = named(new QGridLayout(), "gridLayout_3");
    lblXPos = named(new QLabel(gbGoToPosition), "lblXPos");
    lblYPos = named(new QLabel(gbGoToPosition), "lblYPos");
    lblZPos = named(new QLabel(gbGoToPosition), "lblZPos");
    lblUPos = named(new QLabel(gbGoToPosition), "lblUPos");
    gridLayout_3->addWidget(lblXPos, 0, 0);
    gridLayout_3->addWidget(lblYPos, 0, 1);
    gridLayout_3->addWidget(lblZPos, 0, 2);
    gridLayout_3->addWidget(lblUPos, 0, 3);
    // Spans columns 1 to 5, next to the query button in column 0.
    gridLayout_4->addLayout(gridLayout_3, 0, 1, 1, 5);
    lblMoveToPos = named(new QLabel(gbGoToPosition), "lblMoveToPos");
    lblMoveToPos->setAlignment(Qt::AlignCenter);
    gridLayout_4->addWidget(lblMoveToPos, 1, 0);
    lblX = fieldLabel(gbGoToPosition, "lblX", false);
    gridLayout_4->addWidget(lblX, 1, 1);
    sbXCoord = named(new QDoubleSpinBox(gbGoToPosition), "sbXCoord");
    sbXCoord->setMinimumSize(0, 0);
    // Negative targets cannot be entered; the arrows stop at 0 and 10000.
    sbXCoord->setRange(0, 10000);
    sbXCoord->setDecimals(2);
    gridLayout_4->addWidget(sbXCoord, 1, 2);
    lblY = fieldLabel(gbGoToPosition, "lblY", false);
    gridLayout_4->addWidget(lblY, 1, 3);
    sbYCoord = named(new QDoubleSpinBox(gbGoToPosition), "sbYCoord");
    sbYCoord->setMinimumSize(0, 0);
    sbYCoord->setRange(0, 10000);
    sbYCoord->setDecimals(2);
    gridLayout_4->addWidget(sbYCoord, 1, 4);
    pbGoToPos = named(new QPushButton(gbGoToPosition), "pbGoToPos");
    gridLayout_4->addWidget(pbGoToPos, 1, 5);
    lblMoveToPos_2 = fieldLabel(gbGoToPosition, "lblMoveToPos_2", false);
    // The saved positions row reuses the six columns above: the caption covers 0 and 1, the list 2
    // to 4, and the button column 5, which lines it up under Go.
    gridLayout_4->addWidget(lblMoveToPos_2, 2, 0, 1, 2);
    cbSavedPositions = named(new QComboBox(gbGoToPosition), "cbSavedPositions");
    gridLayout_4->addWidget(cbSavedPositions, 2, 2, 1, 3);
    pbManagePositions = named(new QPushButton(gbGoToPosition), "pbManagePositions");
    gridLayout_4->addWidget(pbManagePositions, 2, 5);
    verticalLayout_2->addWidget(gbGoToPosition);

    lnPosSeparator = named(new QFrame(page), "lnPosSeparator");
    lnPosSeparator->setFrameShape(QFrame::HLine);
    lnPosSeparator->setFrameShadow(QFrame::Sunken);
    verticalLayout_2->addWidget(lnPosSeparator);

    horizontalLayout_3 = named(new QHBoxLayout(), "horizontalLayout_3");
    verticalLayout_6 = named(new QVBoxLayout(), "verticalLayout_6");
    verticalLayout_6->setSpacing(0);
    // A margin of -1 counts as not set and leaves that side to Qt's default; only left and right
    // are fixed here.
    verticalLayout_6->setContentsMargins(kJogBlockSideMargin, -1, kJogBlockSideMargin, -1);
    horizontalLayout_2 = named(new QHBoxLayout(), "horizontalLayout_2");
    horizontalLayout_2->setContentsMargins(-1, 0, -1, 0);
    // This spacer and its twin after the grid share the leftover width and so keep the jog pad
    // centred.
    horizontalLayout_2->addItem(expandingSpacer(4, 2));
    gridLayout = named(new QGridLayout(), "gridLayout");
    gridLayout->setSpacing(1);
    pbJogANeg = jogButton(page, "pbJogANeg", ":/res/icons/ccw-2-128.png");
    pbJogYPos = jogButton(page, "pbJogYPos", ":/res/icons/arrow-141-up-128.png");
    pbJogAPos = jogButton(page, "pbJogAPos", ":/res/icons/cw-2-128.png");
    pbJogXNeg = jogButton(page, "pbJogXNeg", ":/res/icons/arrow-88-left-128.png");
    pbHomeXY = jogButton(page, "pbHomeXY", ":/res/icons/home-3-128.png");
    pbJogXPos = jogButton(page, "pbJogXPos", ":/res/icons/arrow-24-right-128.png");
    pbJogZNeg = jogButton(page, "pbJogZNeg", ":/res/icons/arrow-down-6-128.png");
    pbJogZNeg->setEnabled(true);
    pbJogYNeg = jogButton(page, "pbJogYNeg", ":/res/icons/arrow-203-down-128.png");
    pbJogZPos = jogButton(page, "pbJogZPos", ":/res/icons/arrow-up-6-128.png");
    pbJogZPos->setEnabled(true);
    // Laid out as on screen: the XY arrows form a cross around the home button, the A buttons take
    // the upper corners and the Z buttons the lower ones. Moving a button means moving its entry
    // here.
    QPushButton *grid[3][3] = {{pbJogANeg, pbJogYPos, pbJogAPos},
                               {pbJogXNeg, pbHomeXY, pbJogXPos},
                               {pbJogZNeg, pbJogYNeg, pbJogZPos}};
    // The pad is square, so one index serves for row and column stretch; equal factors keep the
    // cells the same size.
    for (int row = 0; row < 3; ++row) {
        gridLayout->setRowStretch(row, 1);
        gridLayout->setColumnStretch(row, 1);
        for (int column = 0; column < 3; ++column)
            gridLayout->addWidget(grid[row][column], row, column);
    }
    horizontalLayout_2->addLayout(gridLayout);
    horizontalLayout_2->addItem(expandingSpacer(4, 2));
    verticalLayout_6->addLayout(horizontalLayout_2);
    horizontalLayout_4 = named(new QHBoxLayout(), "horizontalLayout_4");
    horizontalLayout_4->setContentsMargins(-1, 0, -1, 0);
    // The same centring as above, here for the checkbox and the small label after it.
    horizontalLayout_4->addItem(expandingSpacer(4, 2));
    cbJogContinuous = named(new QCheckBox(page), "cbJogContinuous");
    cbJogContinuous->setStyleSheet(SwitchStyleSheet);
    horizontalLayout_4->addWidget(cbJogContinuous);
    lbSpacer = named(new QLabel(page), "lbSpacer");
    lbSpacer->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    horizontalLayout_4->addWidget(lbSpacer);
    horizontalLayout_4->addItem(expandingSpacer(4, 2));
    verticalLayout_6->addLayout(horizontalLayout_4);
    // A factor of 1 here against 2 for the fields gives the jog pad about a third of the row: of
    // 390 pixels, 130 and 260, unless minimum sizes demand otherwise.
    horizontalLayout_3->addLayout(verticalLayout_6, 1);

    gridLayout_2 = named(new QGridLayout(), "gridLayout_2");
    // Only the caption column stretches, so spare width collects on the left and the fields stay
    // beside their units.
    gridLayout_2->setColumnStretch(0, 1);
    lblDist = fieldLabel(page, "lblDist", true);
    // Negative distances are accepted, while the speed fields start at 0.
    sbJogDistance = jogField(page, "sbJogDistance", -5000, 5000, 10);
    lbDistUnit = named(new QLabel(page), "lbDistUnit");
    lblSpeed = fieldLabel(page, "lblSpeed", true);
    sbJogSpeed = jogField(page, "sbJogSpeed", 0, 1000, 200);
    lbSpeedUnit = named(new QLabel(page), "lbSpeedUnit");
    lblDist_2 = fieldLabel(page, "lblDist_2", true);
    sbJogZDistance = jogField(page, "sbJogZDistance", -5000, 5000, 10);
    lbDistUnit_2 = named(new QLabel(page), "lbDistUnit_2");
    label_2 = fieldLabel(page, "label_2", false);
    // The Z axis has its own, lower speed limit and start value, 100 and 5 against 1000 and 200
    // for the other field.
    sbJogZSpeed = jogField(page, "sbJogZSpeed", 0, 100, 5);
    lbZSpeedUnit = named(new QLabel(page), "lbZSpeedUnit");
    // Each inner list is one line of caption, field and unit. The QWidget pointers let labels and
    // spin boxes share a table.
    QWidget *fields[4][3] = {{lblDist, sbJogDistance, lbDistUnit},
                             {lblSpeed, sbJogSpeed, lbSpeedUnit},
                             {lblDist_2, sbJogZDistance, lbDistUnit_2},
                             {label_2, sbJogZSpeed, lbZSpeedUnit}};
    // Rows are placed one lower than their index, leaving grid row 0 empty: sbJogSpeed is
    // fields[1][1] and lands in row 2, column 1.
    for (int row = 0; row < 4; ++row)
        for (int column = 0; column < 3; ++column)
            gridLayout_2->addWidget(fields[row][column], row + 1, column);
    horizontalLayout_3->addLayout(gridLayout_2, 2);
    verticalLayout_2->addLayout(horizontalLayout_3);

    horizontalLayout_12 = named(new QHBoxLayout(), "horizontalLayout_12");
    horizontalLayout_12->setSpacing(kOriginRowSpacing);
    horizontalLayout_12->addItem(new QSpacerItem(20, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    pbSetOrigin = named(new QPushButton(page), "pbSetOrigin");
    pbClearOrigin = named(new QPushButton(page), "pbClearOrigin");
    pbSetFinishPos = named(new QPushButton(page), "pbSetFinishPos");
    pbFocusZ = named(new QPushButton(page), "pbFocusZ");
    pbFocusZ->setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Fixed);
    pbFocusZ->setIcon(QIcon(QStringLiteral(":/res/icons/focus.png")));
    for (QPushButton *b : {pbSetOrigin, pbClearOrigin, pbSetFinishPos, pbFocusZ})
        horizontalLayout_12->addWidget(b);
    horizontalLayout_12->addItem(new QSpacerItem(20, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    // Items are numbered in the order they were added: spacer 0, the four buttons 1 to 4, spacer
    // 5. The spacers and the two origin buttons get stretch 2, while the finish and focus buttons
    // keep 0. The loop must follow the additions, since setStretch ignores an index with no item,
    // and a new button would shift the last spacer's index.
    for (int index : {0, 1, 2, 5})
        horizontalLayout_12->setStretch(index, 2);
    verticalLayout_2->addLayout(horizontalLayout_12);

    horizLayoutFireGroup = named(new QHBoxLayout(), "horizLayoutFireGroup");
    horizLayoutFireGroup->setContentsMargins(kFireRowLeftMargin, -1, 0, -1);
    // There is a spacer on the left only, which pushes the power field and the fire button to the
    // right edge.
    horizLayoutFireGroup->addItem(expandingSpacer(10, 1));
    lblPower = fieldLabel(page, "lblPower", false);
    horizLayoutFireGroup->addWidget(lblPower);
    sbFirePower = named(new QDoubleSpinBox(page), "sbFirePower");
    sbFirePower->setMinimumSize(0, 0);
    sbFirePower->setAlignment(Qt::AlignRight | Qt::AlignTrailing | Qt::AlignVCenter);
    sbFirePower->setDecimals(2);
    // Limits the test power to 20 percent however it is entered, typed or stepped; with steps of
    // 0.25 it takes 80 clicks from 0 to the limit.
    sbFirePower->setRange(0, 20);
    sbFirePower->setSingleStep(0.25);
    horizLayoutFireGroup->addWidget(sbFirePower);
    pbFire = named(new QPushButton(page), "pbFire");
    // A checkable button stays down until it is clicked again, so its checked state can stand for
    // the laser being on.
    pbFire->setCheckable(true);
    horizLayoutFireGroup->addWidget(pbFire);
    verticalLayout_2->addLayout(horizLayoutFireGroup);
}

// Builds two identical group boxes side by side, speed on the left and power on the right,
// differing only in names and target fields.
void Ui_MoveLaserWidget::setupAdjustPage()
{
    QWidget *page = pg_Adjust;
    horizontalLayout = named(new QHBoxLayout(page), "horizontalLayout");
    // The pointers are taken by reference, so the lambda fills the class's own fields. The
    // percentage label is added first and therefore heads the column; its fixed height leaves the
    // remaining space to the buttons.
    const auto column = [page](QGroupBox *&box, const char *boxName, QVBoxLayout *&layout,
                               const char *layoutName, QLabel *&label, const char *labelName) {
        box = named(new QGroupBox(page), boxName);
        layout = named(new QVBoxLayout(box), layoutName);
        layout->setSpacing(kOverrideColumnSpacing);
        layout->setContentsMargins(kOverrideColumnMargin, kOverrideColumnMargin, kOverrideColumnMargin,
                                   kOverrideColumnMargin);
        label = named(new QLabel(box), labelName);
        label->setAlignment(Qt::AlignCenter);
        label->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
        layout->addWidget(label);
    };
    // Must run before the buttons are made: it creates the group box they take as parent and the
    // layout they are added to.
    column(groupBox, "groupBox", verticalLayout_3, "verticalLayout_3", lblSpeedPercent, "lblSpeedPercent");
    pbSpeedAdd10 = overrideButton(groupBox, "pbSpeedAdd10", kUpIcon);
    pbSpeedAdd1 = overrideButton(groupBox, "pbSpeedAdd1", kUpIcon);
    pbSpeedReset = overrideButton(groupBox, "pbSpeedReset", kResetIcon);
    pbSpeedSub1 = overrideButton(groupBox, "pbSpeedSub1", kDownIcon);
    pbSpeedSub10 = overrideButton(groupBox, "pbSpeedSub10", kDownIcon);
    // The list order is the order on screen, from +10 at the top through reset to -10 at the
    // bottom.
    for (QPushButton *b : {pbSpeedAdd10, pbSpeedAdd1, pbSpeedReset, pbSpeedSub1, pbSpeedSub10})
        verticalLayout_3->addWidget(b);
    horizontalLayout->addWidget(groupBox);
    column(groupBox_2, "groupBox_2", verticalLayout_4, "verticalLayout_4", lblPowerPercent, "lblPowerPercent");
    pbPowerAdd10 = overrideButton(groupBox_2, "pbPowerAdd10", kUpIcon);
    pbPowerAdd1 = overrideButton(groupBox_2, "pbPowerAdd1", kUpIcon);
    pbPowerReset = overrideButton(groupBox_2, "pbPowerReset", kResetIcon);
    pbPowerSub1 = overrideButton(groupBox_2, "pbPowerSub1", kDownIcon);
    pbPowerSub10 = overrideButton(groupBox_2, "pbPowerSub10", kDownIcon);
    for (QPushButton *b : {pbPowerAdd10, pbPowerAdd1, pbPowerReset, pbPowerSub1, pbPowerSub10})
        verticalLayout_4->addWidget(b);
    horizontalLayout->addWidget(groupBox_2);
}

// Sets the keyboard order explicitly, because creation order differs from it: the origin buttons,
// for instance, should follow the jog fields in a fixed place. A new focusable control has to be
// inserted in the list to get its place in the chain.
void Ui_MoveLaserWidget::setTabOrder(QWidget *MoveLaserWidget)
{
    const QWidget *order[] = {
        pbQueryPos,     sbXCoord,       sbYCoord,      pbGoToPos,      cbSavedPositions, pbManagePositions,
        pbJogANeg,      pbJogYPos,      pbJogAPos,     pbJogXNeg,      pbHomeXY,         pbJogXPos,
        pbJogZNeg,      pbJogYNeg,      pbJogZPos,     cbJogContinuous, sbJogDistance,   sbJogSpeed,
        sbJogZDistance, sbJogZSpeed,    pbSetOrigin,   pbClearOrigin,  pbSetFinishPos,   pbFocusZ,
        sbFirePower,    pbFire,         pbSpeedAdd10,  pbSpeedAdd1,    pbSpeedReset,     pbSpeedSub1,
        pbSpeedSub10,   pbPowerAdd10,   pbPowerAdd1,   pbPowerReset,   pbPowerSub1,      pbPowerSub10,
    };
    // Taken from the array itself, so it follows additions; the 36 entries here give 35 links.
    const int count = int(sizeof order / sizeof order[0]);
    // Each call places one widget directly after its predecessor, so the pairs must be linked from
    // front to back. The class name is needed because the bare name would find this class's own
    // method. The casts remove only the const added by the array's type.
    for (int i = 1; i < count; ++i)
        QWidget::setTabOrder(const_cast<QWidget *>(order[i - 1]), const_cast<QWidget *>(order[i]));
    Q_UNUSED(MoveLaserWidget);
}

// Sets texts and tooltips without touching values or limits, so it can be repeated after a
// language change. setupUi must have run before, as the pointers are used unchecked.
void Ui_MoveLaserWidget::retranslateUi(QWidget *MoveLaserWidget)
{
    MoveLaserWidget->setWindowTitle(MoveLaserWidgetTexts::tr("Move"));
    pbQueryPos->setText(MoveLaserWidgetTexts::tr("Get Position"));
    pbQueryPos->setToolTip(MoveLaserWidgetTexts::tr("Get the current position of the laser (and set the 'Move to Position' values from it)"));
    // Only the bare axis captions are set here. A position written into these labels is replaced
    // whenever this method runs, so it has to be written again afterwards.
    lblXPos->setText(MoveLaserWidgetTexts::tr("X: "));
    lblYPos->setText(MoveLaserWidgetTexts::tr("Y:"));
    lblZPos->setText(MoveLaserWidgetTexts::tr("Z: "));
    lblUPos->setText(MoveLaserWidgetTexts::tr("U:"));
    lblMoveToPos->setText(MoveLaserWidgetTexts::tr("Move to Position"));
    lblX->setText(MoveLaserWidgetTexts::tr("X"));
    sbXCoord->setToolTip(MoveLaserWidgetTexts::tr("input X coordinate"));
    lblY->setText(MoveLaserWidgetTexts::tr("Y"));
    lblY->setToolTip(QString());
    sbYCoord->setToolTip(MoveLaserWidgetTexts::tr("input Y coordinate"));
    pbGoToPos->setText(MoveLaserWidgetTexts::tr("Go"));
    lblMoveToPos_2->setText(MoveLaserWidgetTexts::tr("Saved Positions:"));
    pbManagePositions->setText(MoveLaserWidgetTexts::tr("Manage"));

    pbJogANeg->setToolTip(MoveLaserWidgetTexts::tr("Move A axis negative"));
    // Source texts are matched exactly, including the space at the end, so tidying one up drops
    // its translation.
    pbJogYPos->setToolTip(MoveLaserWidgetTexts::tr("Move Y+ (Ctrl = small steps, Shift = big steps) "));
    pbJogAPos->setToolTip(MoveLaserWidgetTexts::tr("Move A axis positive"));
    pbJogXNeg->setToolTip(MoveLaserWidgetTexts::tr("Move X- (Ctrl = small steps, Shift = big steps)"));
    pbHomeXY->setToolTip(MoveLaserWidgetTexts::tr("Home X/Y"));
    pbJogXPos->setToolTip(MoveLaserWidgetTexts::tr("Move X+ (Ctrl = small steps, Shift = big steps)"));
    pbJogZNeg->setToolTip(MoveLaserWidgetTexts::tr("Move Z-"));
    pbJogYNeg->setToolTip(MoveLaserWidgetTexts::tr("Move Y- (Ctrl = small steps, Shift = big steps)"));
    pbJogZPos->setToolTip(MoveLaserWidgetTexts::tr("Move Z+"));
    // The jog buttons show icons only; their tooltips carry the meaning.
    for (QPushButton *b : {pbJogANeg, pbJogYPos, pbJogAPos, pbJogXNeg, pbHomeXY, pbJogXPos, pbJogZNeg,
                           pbJogYNeg, pbJogZPos})
        b->setText(QString());
    cbJogContinuous->setText(MoveLaserWidgetTexts::tr("Continuous Jog"));
    lbSpacer->setText(QString());

    lblDist->setText(MoveLaserWidgetTexts::tr("Distance"));
    // Written without tr(), so a translation cannot change the unit.
    lbDistUnit->setText(QStringLiteral("mm"));
    lblSpeed->setText(MoveLaserWidgetTexts::tr("Speed"));
    lblDist_2->setText(MoveLaserWidgetTexts::tr("Z-Distance"));
    label_2->setText(MoveLaserWidgetTexts::tr("Z-Speed"));

    // The line break makes a two-line caption, which keeps the button narrow enough for four to
    // share the row.
    pbSetOrigin->setText(MoveLaserWidgetTexts::tr("Set\nOrigin"));
    pbSetOrigin->setToolTip(MoveLaserWidgetTexts::tr("Set the machine zero (origin) to the current position"));
    pbClearOrigin->setText(MoveLaserWidgetTexts::tr("Clear\nOrigin"));
    pbClearOrigin->setToolTip(MoveLaserWidgetTexts::tr("Clear the origin back to absolute 0,0"));
    pbSetFinishPos->setText(MoveLaserWidgetTexts::tr("Set Finish\nPosition"));
    pbSetFinishPos->setToolTip(
        MoveLaserWidgetTexts::tr("Set the position the laser returns to when finished cutting. Defaults to the origin (X0, Y0)"));
    pbFocusZ->setText(MoveLaserWidgetTexts::tr("Focus Z"));
    // Only mentions the key combination; no shortcut is set on the button in this class, so the
    // text has to be kept in step with the binding by hand.
    pbFocusZ->setToolTip(MoveLaserWidgetTexts::tr("Run the auto-focus cycle (Alt+Shift+Z)"));

    lblPower->setText(MoveLaserWidgetTexts::tr("Power"));
    // The suffix is display only: the field may read 5.00% while value() returns 5.
    sbFirePower->setSuffix(MoveLaserWidgetTexts::tr("%"));
    sbFirePower->setToolTip(MoveLaserWidgetTexts::tr("Power setting for test firing the laser"));
    pbFire->setText(MoveLaserWidgetTexts::tr("Fire"));
    pbFire->setToolTip(MoveLaserWidgetTexts::tr("Test fire the laser"));

    groupBox->setTitle(MoveLaserWidgetTexts::tr("Adjust Speed"));
    // Both percentage labels start at 100%, the unadjusted level, and return to that text on each
    // run of this method.
    lblSpeedPercent->setText(MoveLaserWidgetTexts::tr("100%"));
    groupBox_2->setTitle(MoveLaserWidgetTexts::tr("Adjust Power"));
    lblPowerPercent->setText(MoveLaserWidgetTexts::tr("100%"));
    // Matching buttons of the two columns share one source text, so each needs a single
    // translation.
    for (QPushButton *b : {pbSpeedAdd10, pbPowerAdd10})
        b->setText(MoveLaserWidgetTexts::tr("+10%"));
    for (QPushButton *b : {pbSpeedAdd1, pbPowerAdd1})
        b->setText(MoveLaserWidgetTexts::tr("+1%"));
    for (QPushButton *b : {pbSpeedReset, pbPowerReset})
        b->setText(MoveLaserWidgetTexts::tr("Reset"));
    for (QPushButton *b : {pbSpeedSub1, pbPowerSub1})
        b->setText(MoveLaserWidgetTexts::tr("-1%"));
    for (QPushButton *b : {pbSpeedSub10, pbPowerSub10})
        b->setText(MoveLaserWidgetTexts::tr("-10%"));
}
