/*
 * Builds the widgets of a cut setting dialog: a palette column, a header, a sub-layer bar, a
 * parameter grid and stacked line, fill and image pages, all in one scroll area above a button
 * row. setupUi lays the widgets out, moves them into the scroll area, and only then sets button
 * groups, tab order, texts, connections and the pages shown, because those steps need the finished
 * tree. retranslateUi works on the pointers setupUi stored, so it can run again but not first. The
 * numbers given to the boxes are limits and starting values, not those of a loaded setting.
 */
#include "ui/cutsettings/Ui_CutSettingEdit.h"

#include "ui/cutsettings/FormBuild.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPixmap>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QSpacerItem>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTabBar>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

using namespace formbuild;

namespace {

// Number of rows in cbImgMode. setupUi adds this many blank items and retranslateUi names them
// from an array of the same size, so both follow this constant: an eleventh name without raising
// it does not compile, while raising it without a name leaves a null pointer at the end of the
// array.
constexpr int kImageModeItems = 10;
// Longest sub-layer name in characters. QLineEdit applies the limit to typing, pasting and setText
// alike, so a longer name put into txtSubLayerName shows only its first 16 characters.
constexpr int kSubLayerNameMax = 16;

// Names an object and hands back the same pointer in its own type, so that creating, naming and
// storing fit in one expression. The names matter at run time: connectSlotsByName at the end of
// setupUi finds the widgets by them, as do findChild and style sheets.
template <typename T>
T *named(T *object, const char *name)
{
    object->setObjectName(QString::fromLatin1(name));
    return object;
}

// The icon is given as a resource path. A misspelt path is not noticed when compiling; the button
// just comes up without its picture.
QToolButton *toolButton(QWidget *parent, const char *name, const char *icon)
{
    auto *b = named(new QToolButton(parent), name);
    b->setIcon(QIcon(QString::fromLatin1(icon)));
    return b;
}

// Makes a tab page that has no parent yet. addTab takes it over, so a page made here has to be
// added to a tab widget to get an owner. Filling its own background gives the page its palette
// colour instead of what the tab widget paints behind it.
QWidget *filledPage(const char *name)
{
    auto *w = named(new QWidget(), name);
    w->setAutoFillBackground(true);
    return w;
}

// Replaces the style's spacing and margins in a page grid, so that many rows fit closely. The zero
// margins matter for a grid installed directly on a page or group box, because such a layout
// otherwise takes the style's margins, while a nested layout starts with none.
void tightGrid(QGridLayout *g)
{
    g->setHorizontalSpacing(2);
    g->setVerticalSpacing(1);
    g->setContentsMargins(0, 0, 0, 0);
}

// The width may grow and shrink around the size hint, while the height may grow but not fall below
// it. The type pages use this so that a low window makes the form scroll instead of squeezing
// their rows.
QSizePolicy preferredMinimum()
{
    return QSizePolicy(QSizePolicy::Preferred, QSizePolicy::Minimum);
}

} // namespace

// Builds the form on a bare dialog and is meant to run once per dialog: a second call would
// overwrite the stored pointers and find the dialog's layout place taken. Many widgets are created
// on the dialog and reach their final parent when their layout is installed, so the order of the
// closing steps, from scrolledForm on, matters more than the order of the widgets.
void Ui_CutSettingEdit::setupUi(QDialog *dialog)
{
    // A name the caller has already set is kept, so that lookups and style sheets using it go on
    // working.
    if (dialog->objectName().isEmpty())
        dialog->setObjectName(QStringLiteral("CutSettingEdit"));
    // This is a starting size only. Since the form scrolls, the window can be made lower than its
    // content needs.
    dialog->resize(692, 807);
    QSizePolicy dialogPolicy(QSizePolicy::Preferred, QSizePolicy::Minimum);
    // A newly made size policy has its height-for-width flag off, so the dialog's present flag is
    // copied over before the policy is replaced.
    dialogPolicy.setHeightForWidth(dialog->sizePolicy().hasHeightForWidth());
    dialog->setSizePolicy(dialogPolicy);

    // The dialog's own layout ends up with two items, the scroll area and the button row below it.
    // Its zero margins let the scroll area reach the window's edges.
    verticalLayout_8 = named(new QVBoxLayout(dialog), "verticalLayout_8");
    verticalLayout_8->setContentsMargins(0, 0, 0, 0);
    // Holds everything that scrolls. It is created without a widget because scrolledForm installs
    // it on the pane later, and Qt refuses a layout that already belongs to another widget. Its
    // margins are left unset, so it takes the style's margins once it is the pane's layout.
    horizontalLayout_7 = named(new QHBoxLayout(), "horizontalLayout_7");
    horizontalLayout_7->setSpacing(1);

    lwPalette = named(new QListWidget(dialog), "lwPalette");
    // Equal least and greatest widths pin the column at 60 pixels, while the greatest height below
    // is Qt's own upper limit and so leaves the height free.
    lwPalette->setMinimumSize(QSize(60, 0));
    lwPalette->setMaximumSize(QSize(60, 16777215));
    // Showing the vertical bar at all times keeps the room beside it for the 32 pixel wide icons
    // the same for a short and a long palette.
    lwPalette->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    lwPalette->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    lwPalette->setIconSize(QSize(32, 24));
    horizontalLayout_7->addWidget(lwPalette);

    verticalLayout_2 = named(new QVBoxLayout(), "verticalLayout_2");
    verticalLayout_2->setSpacing(3);
    {
        // Reading the margins back first lets the code replace the left and right ones and keep
        // the others. A layout that is not installed on a widget reports 0 for margins never set,
        // so the result here is 3, 0, 3, 0. The blocks of the same shape below work alike.
        int l, t, r, b;
        verticalLayout_2->getContentsMargins(&l, &t, &r, &b);
        verticalLayout_2->setContentsMargins(3, t, 3, b);
    }

    layoutLinkPath = named(new QHBoxLayout(), "layoutLinkPath");
    layoutLinkPath->setSpacing(0);
    {
        int l, t, r, b;
        layoutLinkPath->getContentsMargins(&l, &t, &r, &b);
        layoutLinkPath->setContentsMargins(6, 0, 6, b);
    }
    lblLinkPath = formbuild::label(dialog, "lblLinkPath");
    QSizePolicy linkPolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    // Stretch 1 gives the path label the spare width, and pbUnlink, which has none, keeps its
    // natural size at the right end.
    linkPolicy.setHorizontalStretch(1);
    lblLinkPath->setSizePolicy(linkPolicy);
    layoutLinkPath->addWidget(lblLinkPath);
    pbUnlink = named(new QPushButton(dialog), "pbUnlink");
    pbUnlink->setIcon(QIcon(QStringLiteral(":/res/icons/ban-128.png")));
    layoutLinkPath->addWidget(pbUnlink);
    verticalLayout_2->addLayout(layoutLinkPath);

    gridHeader = named(new QGridLayout(), "gridHeader");
    gridHeader->setVerticalSpacing(1);
    {
        int l, t, r, b;
        gridHeader->getContentsMargins(&l, &t, &r, &b);
        // This comes out as 0, 4, 0, 0: a gap of four pixels above the header and none at the
        // other sides.
        gridHeader->setContentsMargins(l, 4, r, 0);
    }
    horizontalLayout_12 = named(new QHBoxLayout(), "horizontalLayout_12");
    horizontalLayout_12->setSpacing(8);
    frColor = named(new QFrame(dialog), "frColor");
    // The frame has no content to give it a height, so the least height of 16 keeps it visible.
    // Filling the background is what lets a colour set in its palette show. The stretch of 1 below
    // gives it the width that lblColorName leaves.
    frColor->setMinimumSize(QSize(0, 16));
    frColor->setAutoFillBackground(true);
    frColor->setFrameShape(QFrame::StyledPanel);
    frColor->setFrameShadow(QFrame::Raised);
    frColor->setLineWidth(1);
    frColor->setMidLineWidth(0);
    horizontalLayout_12->addWidget(frColor, 1);
    lblColorName = formbuild::label(dialog, "lblColorName", kRight);
    horizontalLayout_12->addWidget(lblColorName);
    gridHeader->addLayout(horizontalLayout_12, 0, 0);
    leLayerName = named(new QLineEdit(dialog), "leLayerName");
    gridHeader->addWidget(leLayerName, 0, 1);
    cbOutput = check(dialog, "cbOutput", true);
    gridHeader->addWidget(cbOutput, 0, 2);
    verticalLayout_2->addLayout(gridHeader);

    layoutTabs = named(new QHBoxLayout(), "layoutTabs");
    // The bar starts without tabs, since they stand for sub-layers, which this form does not know.
    // The least height keeps the row from collapsing while the bar is empty, and the stretch of 1
    // holds the three buttons at the right end.
    tabCuts = named(new QTabBar(dialog), "tabCuts");
    tabCuts->setMinimumSize(QSize(0, 36));
    layoutTabs->addWidget(tabCuts, 1);
    btnAddSubLayer = toolButton(dialog, "btnAddSubLayer", ":/res/icons/plus-5-128.png");
    layoutTabs->addWidget(btnAddSubLayer);
    btnCloneSubLayer = toolButton(dialog, "btnCloneSubLayer", ":/res/icons/copy-128.png");
    layoutTabs->addWidget(btnCloneSubLayer);
    btnRemoveSubLayer = toolButton(dialog, "btnRemoveSubLayer", ":/res/icons/minus-5-128.png");
    layoutTabs->addWidget(btnRemoveSubLayer);
    verticalLayout_2->addLayout(layoutTabs);

    layoutSubName = named(new QHBoxLayout(), "layoutSubName");
    lblSubLayerName = formbuild::label(dialog, "lblSubLayerName");
    lblSubLayerName->setIndent(5);
    layoutSubName->addWidget(lblSubLayerName);
    txtSubLayerName = named(new QLineEdit(dialog), "txtSubLayerName");
    txtSubLayerName->setMaxLength(kSubLayerNameMax);
    layoutSubName->addWidget(txtSubLayerName);
    // The expanding spacer pushes cbSubOutput to the right end of the row. Adding a spacer to a
    // layout also hands over its ownership, which holds for the other spacers too.
    horizontalSpacer = new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum);
    layoutSubName->addItem(horizontalSpacer);
    cbSubOutput = check(dialog, "cbSubOutput", true, Box::Left);
    layoutSubName->addWidget(cbSubOutput);
    verticalLayout_2->addLayout(layoutSubName);

    // The sub-layer parameter grid.
    gridLayout_5 = named(new QGridLayout(), "gridLayout_5");
    // Column 0 holds labels, columns 1 and 2 the values and column 3 further options. Rows 0, 6
    // and 7 stay unused, which costs nothing, because QGridLayout gives an empty row neither
    // height nor spacing.
    gridLayout_5->setVerticalSpacing(1);
    {
        int l, t, r, b;
        gridLayout_5->getContentsMargins(&l, &t, &r, &b);
        gridLayout_5->setContentsMargins(l, 4, r, 0);
    }
    // Both are check boxes, which Qt does not make exclusive: laser 1 starts on and laser 2 off,
    // and both can be ticked at once.
    rbLaser1 = check(dialog, "rbLaser1", true, Box::Left);
    gridLayout_5->addWidget(rbLaser1, 1, 1);
    rbLaser2 = check(dialog, "rbLaser2", false, Box::Left);
    gridLayout_5->addWidget(rbLaser2, 1, 2);
    lblSpeed = formbuild::label(dialog, "lblSpeed", kRight);
    gridLayout_5->addWidget(lblSpeed, 2, 0);
    sbSpeed = dspin(dialog, "sbSpeed", 0, 2000, 1, 5, 0);
    // The box spans both laser columns, as one speed serves the two lasers, unlike the power rows
    // below with a box for each.
    gridLayout_5->addWidget(sbSpeed, 2, 1, 1, 2);
    horizontalLayout_9 = named(new QHBoxLayout(), "horizontalLayout_9");
    cbDefaultSpeed = check(dialog, "cbDefaultSpeed", true);
    horizontalLayout_9->addWidget(cbDefaultSpeed);
    gridLayout_5->addLayout(horizontalLayout_9, 2, 3);

    // A nested row lets label_3, cbHighPower and lblMaxPower share the single label cell of row 3.
    // lblMaxPower comes last so that it stands next to the boxes it names.
    horizontalLayout_16 = named(new QHBoxLayout(), "horizontalLayout_16");
    horizontalLayout_16->setSpacing(10);
    label_3 = formbuild::label(dialog, "label_3");
    label_3->setSizePolicy(QSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred));
    horizontalLayout_16->addWidget(label_3);
    cbHighPower = check(dialog, "cbHighPower", false);
    horizontalLayout_16->addWidget(cbHighPower);
    lblMaxPower = formbuild::label(dialog, "lblMaxPower", kRight);
    horizontalLayout_16->addWidget(lblMaxPower);
    gridLayout_5->addLayout(horizontalLayout_16, 3, 0);
    // The boxes of both lasers sit in a nested row across columns 1 and 2 rather than in a column
    // each, so that when one of them is hidden the other takes the full width. The minimum power
    // row below is built the same way.
    horizontalLayout_2 = named(new QHBoxLayout(), "horizontalLayout_2");
    horizontalLayout_2->setSpacing(2);
    sbMaxPower = dspin(dialog, "sbMaxPower", 0, 100, 2, 2.5, 0);
    horizontalLayout_2->addWidget(sbMaxPower);
    sbMaxPower_L2 = dspin(dialog, "sbMaxPower_L2", 0, 100, 2, 2.5, 0);
    horizontalLayout_2->addWidget(sbMaxPower_L2);
    gridLayout_5->addLayout(horizontalLayout_2, 3, 1, 1, 2);
    horizontalLayout_6 = named(new QHBoxLayout(), "horizontalLayout_6");
    horizontalLayout_6->setSpacing(0);
    cbAirAssist = check(dialog, "cbAirAssist", true);
    horizontalLayout_6->addWidget(cbAirAssist);
    cbAutoAirAssist = check(dialog, "cbAutoAirAssist", false);
    horizontalLayout_6->addWidget(cbAutoAirAssist);
    gridLayout_5->addLayout(horizontalLayout_6, 3, 3);

    // The DCC label and box share the label cell of row 4 with lblMinPower, which again comes last
    // to stay beside its boxes. With no decimals, sbDCCValue offers whole percents only, although
    // its value is a double.
    horizontalLayout_17 = named(new QHBoxLayout(), "horizontalLayout_17");
    lblDCCValue = formbuild::label(dialog, "lblDCCValue", kRight);
    horizontalLayout_17->addWidget(lblDCCValue);
    sbDCCValue = dspin(dialog, "sbDCCValue", 0, 100, 0, 5, 0);
    horizontalLayout_17->addWidget(sbDCCValue);
    lblMinPower = formbuild::label(dialog, "lblMinPower", kRight);
    horizontalLayout_17->addWidget(lblMinPower);
    gridLayout_5->addLayout(horizontalLayout_17, 4, 0);
    horizontalLayout_3 = named(new QHBoxLayout(), "horizontalLayout_3");
    horizontalLayout_3->setSpacing(2);
    sbMinPower = dspin(dialog, "sbMinPower", 0, 100, 2, 2.5, 0);
    horizontalLayout_3->addWidget(sbMinPower);
    sbMinPower_L2 = dspin(dialog, "sbMinPower_L2", 0, 100, 2, 2.5, 0);
    horizontalLayout_3->addWidget(sbMinPower_L2);
    gridLayout_5->addLayout(horizontalLayout_3, 4, 1, 1, 2);
    cbAirAssistPowerOverride = check(dialog, "cbAirAssistPowerOverride", false);
    gridLayout_5->addWidget(cbAirAssistPowerOverride, 4, 3);

    horizontalLayout_19 = named(new QHBoxLayout(), "horizontalLayout_19");
    horizontalLayout_19->setSpacing(6);
    {
        int l, t, r, b;
        horizontalLayout_19->getContentsMargins(&l, &t, &r, &b);
        horizontalLayout_19->setContentsMargins(l, 0, r, b);
    }
    lblPulseFrequency = formbuild::label(dialog, "lblPulseFrequency", kRight);
    horizontalLayout_19->addWidget(lblPulseFrequency);
    // Kilohertz, by the label that follows, from 0.1 to 4000. The range is much wider than that of
    // the frequency override boxes on the pages below, which end at 200.
    sbPulseFrequency = dspin(dialog, "sbPulseFrequency", 0.1, 4000, 2, 1, 20);
    horizontalLayout_19->addWidget(sbPulseFrequency);
    lblPulseFrequency_Unit = formbuild::label(dialog, "lblPulseFrequency_Unit", kLeft);
    horizontalLayout_19->addWidget(lblPulseFrequency_Unit);
    lblQPulseWidth = formbuild::label(dialog, "lblQPulseWidth", kRight);
    horizontalLayout_19->addWidget(lblQPulseWidth);
    sbQPulseWidth = dspin(dialog, "sbQPulseWidth", 1, 10000, 1, 1, 200);
    horizontalLayout_19->addWidget(sbQPulseWidth);
    lblQPulseUnit = formbuild::label(dialog, "lblQPulseUnit", kLeft);
    horizontalLayout_19->addWidget(lblQPulseUnit);
    // Stretches count items in the order they were added: 0 is lblPulseFrequency, 3 is
    // lblQPulseWidth and 5 is lblQPulseUnit. The other items keep their natural width and these
    // three share the rest as 4 to 2 to 1, so 280 pixels become 160, 80 and 40 where the texts
    // fit. A widget inserted earlier in the row shifts the indexes.
    horizontalLayout_19->setStretch(0, 4);
    horizontalLayout_19->setStretch(3, 2);
    horizontalLayout_19->setStretch(5, 1);
    gridLayout_5->addLayout(horizontalLayout_19, 5, 0, 1, 4);

    // Two variants of one row: page 0 offers constant power, page 1 a default power box for each
    // laser. The index follows the order of the addWidget calls. The stack keeps the size of its
    // larger page, so switching does not move the rows around it, and the fixed policy stops it
    // from taking spare height.
    swPowerMode = named(new QStackedWidget(dialog), "swPowerMode");
    swPowerMode->setSizePolicy(QSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed));
    page = named(new QWidget(), "page");
    horizontalLayout_11 = named(new QHBoxLayout(page), "horizontalLayout_11");
    horizontalLayout_11->setContentsMargins(0, 0, 0, 0);
    cbConstantPower = check(page, "cbConstantPower", false);
    horizontalLayout_11->addWidget(cbConstantPower);
    swPowerMode->addWidget(page);
    page_2 = named(new QWidget(), "page_2");
    horizontalLayout_10 = named(new QHBoxLayout(page_2), "horizontalLayout_10");
    horizontalLayout_10->setContentsMargins(0, 0, 0, 0);
    cbDefaultPower = check(page_2, "cbDefaultPower", true);
    horizontalLayout_10->addWidget(cbDefaultPower);
    cbDefaultPower_L2 = check(page_2, "cbDefaultPower_L2", true);
    horizontalLayout_10->addWidget(cbDefaultPower_L2);
    swPowerMode->addWidget(page_2);
    gridLayout_5->addWidget(swPowerMode, 8, 1, 1, 2);

    horizontalLayout_13 = named(new QHBoxLayout(), "horizontalLayout_13");
    label_5 = formbuild::label(dialog, "label_5", kRight);
    horizontalLayout_13->addWidget(label_5);
    gridLayout_5->addLayout(horizontalLayout_13, 9, 0);
    // The list is left empty here, unlike cbImgMode, which gets its rows further down, so setupUi
    // sets no current index for it either.
    cbCutMode = named(new QComboBox(dialog), "cbCutMode");
    gridLayout_5->addWidget(cbCutMode, 9, 1, 1, 2);
    horizontalLayout = named(new QHBoxLayout(), "horizontalLayout");
    horizontalLayout->setSpacing(0);
    lblAirAssistPower = formbuild::label(dialog, "lblAirAssistPower", kRight);
    horizontalLayout->addWidget(lblAirAssistPower);
    sbAirAssistPower = dspin(dialog, "sbAirAssistPower", 0, 100, 1, 1, 100);
    horizontalLayout->addWidget(sbAirAssistPower);
    gridLayout_5->addLayout(horizontalLayout, 9, 3);
    // Only the label column stretches. As its labels are aligned to the right, spare width
    // collects at their left and the texts stay beside their boxes.
    gridLayout_5->setColumnStretch(0, 3);
    // The parameter grid is the one item of this column with a stretch, so spare height goes to it
    // and the type pages below stay at their natural height.
    verticalLayout_2->addLayout(gridLayout_5, 1);

    // The pages of the cut type.
    swTypePane = named(new QStackedWidget(dialog), "swTypePane");
    // Pages are numbered in the order they are added below: 0 line, 1 fill, 2 image. Code that
    // switches by number depends on this, so a new page can go at the end without renumbering the
    // others, but not between them.
    swTypePane->setSizePolicy(preferredMinimum());

    // Line page.
    pgCutSettings = named(new QWidget(), "pgCutSettings");
    pgCutSettings->setSizePolicy(preferredMinimum());
    verticalLayout = named(new QVBoxLayout(pgCutSettings), "verticalLayout");
    verticalLayout->setSpacing(0);
    verticalLayout->setContentsMargins(2, 2, 2, 2);
    twLine = named(new QTabWidget(pgCutSettings), "twLine");
    twLine->setTabPosition(QTabWidget::North);
    twLine->setDocumentMode(false);

    tab_LineCommon = filledPage("tab_LineCommon");
    gridLayout_9 = named(new QGridLayout(tab_LineCommon), "gridLayout_9");
    tightGrid(gridLayout_9);
    // p stands for the container being filled and is pointed at the next one before that one's
    // widgets are made, which lets the blocks below read alike. A line moved from one block to
    // another picks up a different parent.
    QWidget *p = tab_LineCommon;
    label_23 = formbuild::label(p, "label_23", kRight);
    gridLayout_9->addWidget(label_23, 0, 0);
    // At least one pass. Lines allow up to 500, while the boxes of the fill and image pages stop
    // at 50.
    sbNumPasses = spin(p, "sbNumPasses", 1, 500, 1, 1);
    gridLayout_9->addWidget(sbNumPasses, 0, 1);
    lblZOffset = formbuild::label(p, "lblZOffset", kRight);
    gridLayout_9->addWidget(lblZOffset, 4, 0);
    // The direction of the offset lies in its sign. The label in column 2 gives that direction in
    // words and starts as "(none)", which fits the starting value 0. The step and kerf rows follow
    // the same plan.
    sbZOffset = dspin(p, "sbZOffset", -100, 100, 2, 1, 0);
    gridLayout_9->addWidget(sbZOffset, 4, 1);
    lblZOffsetDir = formbuild::label(p, "lblZOffsetDir", kCentre);
    gridLayout_9->addWidget(lblZOffsetDir, 4, 2);
    lblZPassStep = formbuild::label(p, "lblZPassStep", kRight);
    gridLayout_9->addWidget(lblZPassStep, 6, 0);
    sbZPassStep = dspin(p, "sbZPassStep", -10, 10, 2, 0.5, 0);
    gridLayout_9->addWidget(sbZPassStep, 6, 1);
    lblZStepDir = formbuild::label(p, "lblZStepDir", kCentre);
    gridLayout_9->addWidget(lblZStepDir, 6, 2);
    lblKerf = formbuild::label(p, "lblKerf", kRight);
    gridLayout_9->addWidget(lblKerf, 7, 0);
    // Three decimals are needed for the step of 0.025: with two, the first click up from 0 could
    // not give 0.025, because a spin box rounds its value to its decimals.
    sbKerf = dspin(p, "sbKerf", -5, 5, 3, 0.025, 0);
    gridLayout_9->addWidget(sbKerf, 7, 1);
    lblKerfDir = formbuild::label(p, "lblKerfDir", kCentre);
    // Plain text keeps Qt from guessing at the format, so a character such as an angle bracket in
    // the text would be shown as it is.
    lblKerfDir->setTextFormat(Qt::PlainText);
    gridLayout_9->addWidget(lblKerfDir, 7, 2);
    line_Perf = hline(p, "line_Perf");
    gridLayout_9->addWidget(line_Perf, 8, 0, 1, 3);
    horizontalLayout_18 = named(new QHBoxLayout(), "horizontalLayout_18");
    horizontalLayout_18->setSpacing(8);
    {
        int l, t, r, b;
        horizontalLayout_18->getContentsMargins(&l, &t, &r, &b);
        horizontalLayout_18->setContentsMargins(l, 0, r, b);
    }
    cbPerforationMode = check(p, "cbPerforationMode", false, Box::Right, 20);
    horizontalLayout_18->addWidget(cbPerforationMode);
    lblPerfCut = formbuild::label(p, "lblPerfCut", kRight);
    horizontalLayout_18->addWidget(lblPerfCut);
    sbPerfCut = dspin(p, "sbPerfCut", 0.01, 1000, 2, 0.1, 1);
    horizontalLayout_18->addWidget(sbPerfCut);
    lblPerfSkip = formbuild::label(p, "lblPerfSkip", kRight);
    horizontalLayout_18->addWidget(lblPerfSkip);
    sbPerfSkip = dspin(p, "sbPerfSkip", 0.01, 1000, 2, 0.1, 1);
    horizontalLayout_18->addWidget(sbPerfSkip);
    label_4 = formbuild::label(p, "label_4");
    horizontalLayout_18->addWidget(label_4);
    // Weights in the order in which the six widgets were added, ten parts in all: the check box
    // gets half of the row and the others a tenth each, for instance 200 and 40 of 400 pixels, as
    // far as their least sizes allow. The array and the loop's limit have to follow when the row
    // gains or loses a widget.
    const int perfStretch[] = {5, 1, 1, 1, 1, 1};
    for (int i = 0; i < 6; ++i)
        horizontalLayout_18->setStretch(i, perfStretch[i]);
    gridLayout_9->addLayout(horizontalLayout_18, 9, 0, 1, 3);

    grp_Tabs = named(new QGroupBox(p), "grp_Tabs");
    grp_Tabs->setMinimumSize(QSize(0, 100));
    // The title's check box switches tabs on and off. While it is clear, QGroupBox keeps the
    // widgets inside disabled, including those added after it was cleared, so the whole group
    // starts out grey without a line for each child.
    grp_Tabs->setCheckable(true);
    grp_Tabs->setChecked(false);
    gridLayout = named(new QGridLayout(grp_Tabs), "gridLayout");
    gridLayout->setHorizontalSpacing(4);
    gridLayout->setVerticalSpacing(2);
    gridLayout->setContentsMargins(0, 0, 0, 0);
    QWidget *g = grp_Tabs;
    lblTabWarning = formbuild::label(g, "lblTabWarning", kCentre);
    // A QFont made without arguments takes the application's font, so the warning differs from
    // ordinary text in size and weight but not in family.
    QFont warningFont;
    warningFont.setPointSize(10);
    warningFont.setBold(true);
    lblTabWarning->setFont(warningFont);
    gridLayout->addWidget(lblTabWarning, 0, 0, 1, 3);
    lblTabGen = formbuild::label(g, "lblTabGen", kRight);
    gridLayout->addWidget(lblTabGen, 1, 0);
    // Both have to start unticked. Until the button groups are made near the end, the four radio
    // buttons of this group box exclude one another through their common parent, so ticking
    // rbTabUseCount below would clear a tick set here.
    rbTabsAuto = radio(g, "rbTabsAuto", false);
    gridLayout->addWidget(rbTabsAuto, 1, 1);
    rbTabsManual = radio(g, "rbTabsManual", false);
    gridLayout->addWidget(rbTabsManual, 1, 2);
    lblTabSize = formbuild::label(g, "lblTabSize", kRight);
    gridLayout->addWidget(lblTabSize, 2, 0);
    sbTabSize = dspin(g, "sbTabSize", 0.1, 100, 2, 0.1, 0.2);
    gridLayout->addWidget(sbTabSize, 2, 1);
    // With its text at the left and its button at the right, the radio button serves as the label
    // of sbTabSpacing. Check boxes with Box::Right do the same for their boxes in the grids
    // further down.
    rbTabUseSpacing = radio(g, "rbTabUseSpacing", false, Box::Right);
    gridLayout->addWidget(rbTabUseSpacing, 3, 0);
    sbTabSpacing = dspin(g, "sbTabSpacing", 0.1, 10000, 2, 1, 100);
    gridLayout->addWidget(sbTabSpacing, 3, 1);
    lblTabSpacing = formbuild::label(g, "lblTabSpacing");
    gridLayout->addWidget(lblTabSpacing, 3, 2);
    rbTabUseCount = radio(g, "rbTabUseCount", true, Box::Right);
    gridLayout->addWidget(rbTabUseCount, 4, 0);
    sbTabCount = spin(g, "sbTabCount", 1, 50000, 1, 1);
    gridLayout->addWidget(sbTabCount, 4, 1);
    lblMinTabs = formbuild::label(g, "lblMinTabs");
    gridLayout->addWidget(lblMinTabs, 4, 2);
    horizontalLayout_14 = named(new QHBoxLayout(), "horizontalLayout_14");
    // The spacer pushes cbTabsLimitMax to the right of the label column, so that it stands beside
    // sbTabCountMax as a right-aligned label would.
    horizontalSpacer_2 = new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum);
    horizontalLayout_14->addItem(horizontalSpacer_2);
    cbTabsLimitMax = check(g, "cbTabsLimitMax", false);
    horizontalLayout_14->addWidget(cbTabsLimitMax);
    gridLayout->addLayout(horizontalLayout_14, 5, 0);
    sbTabCountMax = spin(g, "sbTabCountMax", 1, 50000, 1, 1);
    gridLayout->addWidget(sbTabCountMax, 5, 1);
    lblMaxTabs = formbuild::label(g, "lblMaxTabs");
    gridLayout->addWidget(lblMaxTabs, 5, 2);
    lblTabCutPower = formbuild::label(g, "lblTabCutPower", kRight);
    gridLayout->addWidget(lblTabCutPower, 6, 0);
    // A share of the maximum power in whole percents. The limit of 90 means that a tab cannot be
    // given full power through this box.
    sbTabCutPower = spin(g, "sbTabCutPower", 0, 90, 1, 0);
    gridLayout->addWidget(sbTabCutPower, 6, 1);
    lblTabCutPowerDesc = formbuild::label(g, "lblTabCutPowerDesc");
    gridLayout->addWidget(lblTabCutPowerDesc, 6, 2);
    horizontalLayout_8 = named(new QHBoxLayout(), "horizontalLayout_8");
    horizontalSpacer_3 = new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum);
    horizontalLayout_8->addItem(horizontalSpacer_3);
    pbClearAllTabs = named(new QPushButton(g), "pbClearAllTabs");
    // Click focus takes the button out of the Tab key's round, so moving through the boxes by
    // keyboard does not land on it. The three default buttons at the bottom of the dialog are set
    // the same way.
    pbClearAllTabs->setFocusPolicy(Qt::ClickFocus);
    horizontalLayout_8->addWidget(pbClearAllTabs);
    gridLayout->addLayout(horizontalLayout_8, 7, 0);
    cbSkipInner = check(g, "cbSkipInner", false);
    gridLayout->addWidget(cbSkipInner, 7, 1, 1, 2);
    // Takes up the spare height of the group box, so that the rows above stay packed at the top.
    verticalSpacer = new QSpacerItem(20, 40, QSizePolicy::Minimum, QSizePolicy::Expanding);
    gridLayout->addItem(verticalSpacer, 8, 1);
    // The same weights of 4, 1 and 2 as in the page's own grid, so that labels, boxes and remarks
    // line up roughly inside and outside the group box.
    gridLayout->setColumnStretch(0, 4);
    gridLayout->setColumnStretch(1, 1);
    gridLayout->setColumnStretch(2, 2);
    // The jump from row 9 to row 20 leaves numbers free for more rows and shows no gap, since
    // empty rows take no space.
    gridLayout_9->addWidget(grp_Tabs, 20, 0, 1, 3);
    gridLayout_9->setColumnStretch(0, 4);
    gridLayout_9->setColumnStretch(1, 1);
    gridLayout_9->setColumnStretch(2, 2);
    // Tabs are added with blank titles. retranslateUi fills them in and finds them through the
    // page pointer, not through a number.
    twLine->addTab(tab_LineCommon, QString());

    tab_LineAdvanced = filledPage("tab_LineAdvanced");
    gridLayout_8 = named(new QGridLayout(tab_LineAdvanced), "gridLayout_8");
    tightGrid(gridLayout_8);
    p = tab_LineAdvanced;
    // Lets the two cut-through check boxes widen with their column while their height stays the
    // natural one, at least the 20 pixels asked for when they are built.
    const QSizePolicy minimumFixed(QSizePolicy::Minimum, QSizePolicy::Fixed);
    label_startPause = formbuild::label(p, "label_startPause", kRight);
    gridLayout_8->addWidget(label_startPause, 0, 0);
    // Milliseconds, by the label's text: up to ten seconds, in steps of 50. The end pause has the
    // same limits.
    sbStartPause = dspin(p, "sbStartPause", 0, 10000, 2, 50, 0);
    gridLayout_8->addWidget(sbStartPause, 0, 1);
    cbCutThroughStart = check(p, "cbCutThroughStart", false, Box::Left, 20);
    cbCutThroughStart->setSizePolicy(minimumFixed);
    gridLayout_8->addWidget(cbCutThroughStart, 0, 2);
    label_endPause = formbuild::label(p, "label_endPause", kRight);
    gridLayout_8->addWidget(label_endPause, 1, 0);
    sbEndPause = dspin(p, "sbEndPause", 0, 10000, 2, 50, 0);
    gridLayout_8->addWidget(sbEndPause, 1, 1);
    cbCutThroughEnd = check(p, "cbCutThroughEnd", false, Box::Left, 20);
    cbCutThroughEnd->setSizePolicy(minimumFixed);
    gridLayout_8->addWidget(cbCutThroughEnd, 1, 2);
    label_throughPower = formbuild::label(p, "label_throughPower", kRight);
    gridLayout_8->addWidget(label_throughPower, 3, 0);
    // One box for both ends: the form offers no separate powers for the start pause and the end
    // pause.
    sbThroughPower = dspin(p, "sbThroughPower", 0, 100, 2, 2.5, 0);
    gridLayout_8->addWidget(sbThroughPower, 3, 1);
    line_Freq = hline(p, "line_Freq");
    gridLayout_8->addWidget(line_Freq, 4, 0, 1, 3);
    lblOvercut = formbuild::label(p, "lblOvercut", kRight);
    gridLayout_8->addWidget(lblOvercut, 5, 0);
    sbOvercut = dspin(p, "sbOvercut", 0, 50, 2, 0.5, 0);
    gridLayout_8->addWidget(sbOvercut, 5, 1);
    cbOverrideFrequency = check(p, "cbOverrideFrequency", false, Box::Right);
    gridLayout_8->addWidget(cbOverrideFrequency, 6, 0);
    // Three decimals of a kilohertz reach down to single hertz: 20.001 stands for 20001 Hz. The
    // override boxes of the fill and image pages have the same limits and start, so a change here
    // calls for the same change there.
    sbFrequency = dspin(p, "sbFrequency", 0.1, 200, 3, 1, 20);
    gridLayout_8->addWidget(sbFrequency, 6, 1);
    lblFrequency = formbuild::label(p, "lblFrequency");
    gridLayout_8->addWidget(lblFrequency, 6, 2);
    cbEnablePPI = check(p, "cbEnablePPI", false, Box::Right);
    gridLayout_8->addWidget(cbEnablePPI, 7, 0);
    sbPPI = spin(p, "sbPPI", 0, 50000, 10, 200);
    gridLayout_8->addWidget(sbPPI, 7, 1);
    lblPPI = formbuild::label(p, "lblPPI");
    gridLayout_8->addWidget(lblPPI, 7, 2);
    line_Leads = hline(p, "line_Leads");
    gridLayout_8->addWidget(line_Leads, 10, 0, 1, 3);
    cbLeadIn = check(p, "cbLeadIn", false, Box::Right, 20);
    gridLayout_8->addWidget(cbLeadIn, 11, 0);
    // By its tool tip, positive angles lie outside the shape and negative ones inside. The angle
    // shares its row with cbLeadIn and the length with cbLeadOut, but that is layout only: both
    // values describe entry and exit alike.
    sbLeadAngle = dspin(p, "sbLeadAngle", -90, 90, 2, 5, 30);
    gridLayout_8->addWidget(sbLeadAngle, 11, 1);
    lblLeadAngle = formbuild::label(p, "lblLeadAngle");
    gridLayout_8->addWidget(lblLeadAngle, 11, 2);
    cbLeadOut = check(p, "cbLeadOut", false, Box::Right, 20);
    gridLayout_8->addWidget(cbLeadOut, 12, 0);
    sbLeadLength = dspin(p, "sbLeadLength", 0, 50, 2, 0.5, 7.5);
    gridLayout_8->addWidget(sbLeadLength, 12, 1);
    lblLeadLength = formbuild::label(p, "lblLeadLength");
    gridLayout_8->addWidget(lblLeadLength, 12, 2);
    lblLeadStyle = formbuild::label(p, "lblLeadStyle", kRight);
    gridLayout_8->addWidget(lblLeadStyle, 13, 0);
    // Neither style starts ticked, so the pair shows no choice until one is set. After that a
    // click cannot clear both, because the buttons are exclusive.
    rbLeadLine = radio(p, "rbLeadLine", false);
    gridLayout_8->addWidget(rbLeadLine, 13, 1);
    rbLeadArc = radio(p, "rbLeadArc", false);
    gridLayout_8->addWidget(rbLeadArc, 13, 2);
    line_Dot = hline(p, "line_Dot");
    gridLayout_8->addWidget(line_Dot, 14, 0, 1, 3);
    cbDotMode = check(p, "cbDotMode", false, Box::Right);
    // Spans rows 15 and 16, so that the one check box stands beside both of its values, time and
    // spacing.
    gridLayout_8->addWidget(cbDotMode, 15, 0, 2, 1);
    sbDotTime = dspin(p, "sbDotTime", 1, 5000, 1, 1, 1);
    gridLayout_8->addWidget(sbDotTime, 15, 1);
    lblDotTime = formbuild::label(p, "lblDotTime");
    gridLayout_8->addWidget(lblDotTime, 15, 2);
    // The least spacing is 0.01 and the least dot time above is 1, so neither box can give a zero.
    sbDotSpacing = dspin(p, "sbDotSpacing", 0.01, 1000, 2, 0.05, 0.1);
    gridLayout_8->addWidget(sbDotSpacing, 16, 1);
    lblDotSpacing = formbuild::label(p, "lblDotSpacing");
    gridLayout_8->addWidget(lblDotSpacing, 16, 2);
    lblUOffset = formbuild::label(p, "lblUOffset", kRight);
    gridLayout_8->addWidget(lblUOffset, 17, 0);
    sbUOffset = dspin(p, "sbUOffset", -500, 500, 2, 1, 0);
    gridLayout_8->addWidget(sbUOffset, 17, 1);
    // The two spacers take up the height left under the last field. Rows 18 and 19 are theirs, so
    // a new field has to go above them, or they have to move down.
    verticalSpacer_2 = new QSpacerItem(20, 40, QSizePolicy::Minimum, QSizePolicy::Expanding);
    gridLayout_8->addItem(verticalSpacer_2, 18, 0, 2, 1);
    verticalSpacer_3 = new QSpacerItem(20, 40, QSizePolicy::Minimum, QSizePolicy::Expanding);
    gridLayout_8->addItem(verticalSpacer_3, 18, 1);
    // Only the label column stretches on this page, unlike the 4, 1, 2 of the common page, so the
    // boxes and remarks keep their natural width.
    gridLayout_8->setColumnStretch(0, 4);
    twLine->addTab(tab_LineAdvanced, QString());
    verticalLayout->addWidget(twLine);
    verticalSpacer_4 = new QSpacerItem(20, 1, QSizePolicy::Minimum, QSizePolicy::MinimumExpanding);
    verticalLayout->addItem(verticalSpacer_4);
    // Index 1 is the spacer. It takes the spare height, and the tab widget above it stays at its
    // natural height at the top. The fill page repeats this.
    verticalLayout->setStretch(1, 1);
    swTypePane->addWidget(pgCutSettings);

    // Fill page.
    pgScanSettings = named(new QWidget(), "pgScanSettings");
    pgScanSettings->setSizePolicy(preferredMinimum());
    verticalLayout_3 = named(new QVBoxLayout(pgScanSettings), "verticalLayout_3");
    verticalLayout_3->setSpacing(2);
    verticalLayout_3->setContentsMargins(2, 2, 2, 2);
    twFill = named(new QTabWidget(pgScanSettings), "twFill");
    twFill->setMinimumSize(QSize(0, 200));
    tab_FillCommon = filledPage("tab_FillCommon");
    gridLayout_7 = named(new QGridLayout(tab_FillCommon), "gridLayout_7");
    tightGrid(gridLayout_7);
    p = tab_FillCommon;
    lblScanVecPattern = formbuild::label(p, "lblScanVecPattern", kCentre);
    lblScanVecPattern->setScaledContents(false);
    // The pattern picture occupies column 0 from row 0 to row 7, with the settings beside it in
    // columns 1 to 3. A field put into column 0 above row 8 would lie on top of it. Contents are
    // not scaled, so the picture is drawn at its own size in the centre.
    gridLayout_7->addWidget(lblScanVecPattern, 0, 0, 8, 1);
    cbBiDirectional = check(p, "cbBiDirectional", true, Box::Right, 24);
    gridLayout_7->addWidget(cbBiDirectional, 0, 1, 1, 2);
    cbCrossHatch = check(p, "cbCrossHatch", false, Box::Right, 24);
    gridLayout_7->addWidget(cbCrossHatch, 0, 3);
    cbOverscan = check(p, "cbOverscan", false, Box::Right);
    gridLayout_7->addWidget(cbOverscan, 1, 1);
    // The box is disabled below to go with the clear cbOverscan. setupUi makes no direct
    // connection between the two, so code that ticks the check box also has to enable this box.
    sbOverscan = dspin(p, "sbOverscan", 0, 50, 1, 0.5, 2.5);
    sbOverscan->setEnabled(false);
    gridLayout_7->addWidget(sbOverscan, 1, 2);
    lblOverscanSuffix = formbuild::label(p, "lblOverscanSuffix");
    // The label starts empty. Its least width of 55 reserves room in the column, so that a short
    // text put in later does not shift the boxes.
    lblOverscanSuffix->setMinimumSize(QSize(55, 0));
    gridLayout_7->addWidget(lblOverscanSuffix, 1, 3);
    lblLineInterval = formbuild::label(p, "lblLineInterval", kRight);
    gridLayout_7->addWidget(lblLineInterval, 2, 1);
    // Interval and lines per inch describe one quantity, tied by 25.4 mm to the inch: 0.1 mm is
    // 254 lines, and the least interval of 0.01 mm is 2540 lines, the top of sbLinesPerInch.
    // Lowering the one limit calls for raising the other.
    sbInterval = dspin(p, "sbInterval", 0.01, 100, 3, 0.01, 0.1);
    gridLayout_7->addWidget(sbInterval, 2, 2);
    label_9 = formbuild::label(p, "label_9", kRight);
    gridLayout_7->addWidget(label_9, 3, 1);
    sbLinesPerInch = dspin(p, "sbLinesPerInch", 1, 2540, 2, 1, 1);
    gridLayout_7->addWidget(sbLinesPerInch, 3, 2);
    lblScanAngle = formbuild::label(p, "lblScanAngle", kRight);
    lblScanAngle->setTextFormat(Qt::RichText);
    gridLayout_7->addWidget(lblScanAngle, 4, 1);
    // Whole degrees without wrapping: stepping up from 180 stays at 180 and does not go on at
    // -180.
    sbAngle = spin(p, "sbAngle", -180, 180, 5, 0);
    gridLayout_7->addWidget(sbAngle, 4, 2);
    label = formbuild::label(p, "label", kRight);
    gridLayout_7->addWidget(label, 5, 1);
    sbNumPasses_Scan = spin(p, "sbNumPasses_Scan", 1, 50, 1, 1);
    gridLayout_7->addWidget(sbNumPasses_Scan, 5, 2);
    lblZOffset_Scan = formbuild::label(p, "lblZOffset_Scan", kRight);
    gridLayout_7->addWidget(lblZOffset_Scan, 6, 1);
    sbZOffset_Scan = dspin(p, "sbZOffset_Scan", -100, 100, 2, 1, 0);
    gridLayout_7->addWidget(sbZOffset_Scan, 6, 2);
    lblScanZOffsetDir = formbuild::label(p, "lblScanZOffsetDir", kCentre);
    gridLayout_7->addWidget(lblScanZOffsetDir, 6, 3);
    lblZPassStep_Scan = formbuild::label(p, "lblZPassStep_Scan", kRight);
    gridLayout_7->addWidget(lblZPassStep_Scan, 9, 1);
    sbZPassStep_Scan = dspin(p, "sbZPassStep_Scan", -10, 10, 2, 0.5, 0);
    gridLayout_7->addWidget(sbZPassStep_Scan, 9, 2);
    lblScanZStepDir = formbuild::label(p, "lblScanZStepDir", kCentre);
    gridLayout_7->addWidget(lblScanZStepDir, 9, 3);
    line = hline(p, "line");
    gridLayout_7->addWidget(line, 11, 0, 1, 4);
    // These three exclude one another because they are the only radio buttons with this parent; no
    // button group is made for them. Another radio button on this page would join the set and call
    // for groups like those made for the tab options.
    rbMergeAll = radio(p, "rbMergeAll", true, Box::Right, 20);
    gridLayout_7->addWidget(rbMergeAll, 14, 1, 1, 2);
    rbMergeGroups = radio(p, "rbMergeGroups", false, Box::Right, 20);
    gridLayout_7->addWidget(rbMergeGroups, 15, 1, 1, 2);
    rbIndependent = radio(p, "rbIndependent", false, Box::Right, 20);
    gridLayout_7->addWidget(rbIndependent, 16, 1, 1, 2);
    verticalSpacer_5 = new QSpacerItem(20, 40, QSizePolicy::Minimum, QSizePolicy::Expanding);
    gridLayout_7->addItem(verticalSpacer_5, 17, 1);
    // Weights of the four columns, seven parts in all: 350 pixels give 100, 100, 50 and 100 where
    // the contents fit. The narrow third column is the one with the number boxes.
    const int fillStretch[] = {2, 2, 1, 2};
    for (int i = 0; i < 4; ++i)
        gridLayout_7->setColumnStretch(i, fillStretch[i]);
    // Row 17 holds only the spacer, so giving it the stretch keeps the rows above from being
    // pulled apart.
    gridLayout_7->setRowStretch(17, 1);
    twFill->addTab(tab_FillCommon, QString());

    tab_FillAdvanced = filledPage("tab_FillAdvanced");
    gridLayout_14 = named(new QGridLayout(tab_FillAdvanced), "gridLayout_14");
    tightGrid(gridLayout_14);
    p = tab_FillAdvanced;
    lblRampLength = formbuild::label(p, "lblRampLength", kRight);
    gridLayout_14->addWidget(lblRampLength, 2, 0);
    sbRampLength = dspin(p, "sbRampLength", 0, 10, 2, 0.25, 0);
    gridLayout_14->addWidget(sbRampLength, 2, 1);
    // Spans columns 0 and 1, so that its box comes to stand under sbRampLength and not at the edge
    // of the label column.
    cbRampOuter = check(p, "cbRampOuter", false, Box::Right, 24);
    gridLayout_14->addWidget(cbRampOuter, 3, 0, 1, 2);
    line_18 = hline(p, "line_18");
    gridLayout_14->addWidget(line_18, 4, 0, 1, 3);
    // From here on the page repeats fields of the advanced line page under names ending in _Scan.
    // They are separate widgets because a widget can sit on one page only, so code that loads,
    // stores or relabels such a field has to treat the copies one by one.
    cbEnablePPI_Scan = check(p, "cbEnablePPI_Scan", false, Box::Right, 24);
    gridLayout_14->addWidget(cbEnablePPI_Scan, 5, 0);
    sbPPI_Scan = spin(p, "sbPPI_Scan", 0, 50000, 10, 200);
    gridLayout_14->addWidget(sbPPI_Scan, 5, 1);
    lblPPI_Scan = formbuild::label(p, "lblPPI_Scan");
    gridLayout_14->addWidget(lblPPI_Scan, 5, 2);
    cbOverrideFrequency_Scan = check(p, "cbOverrideFrequency_Scan", false, Box::Right);
    gridLayout_14->addWidget(cbOverrideFrequency_Scan, 6, 0);
    sbFrequency_Scan = dspin(p, "sbFrequency_Scan", 0.1, 200, 3, 1, 20);
    gridLayout_14->addWidget(sbFrequency_Scan, 6, 1);
    lblFrequency_Scan = formbuild::label(p, "lblFrequency_Scan");
    gridLayout_14->addWidget(lblFrequency_Scan, 6, 2);
    lblUOffset_Scan = formbuild::label(p, "lblUOffset_Scan", kRight);
    gridLayout_14->addWidget(lblUOffset_Scan, 7, 0);
    sbUOffset_Scan = dspin(p, "sbUOffset_Scan", -500, 500, 2, 1, 0);
    gridLayout_14->addWidget(sbUOffset_Scan, 7, 1);
    cbFloodFill = check(p, "cbFloodFill", false, Box::Right, 24);
    gridLayout_14->addWidget(cbFloodFill, 8, 0);
    verticalSpacer_6 = new QSpacerItem(20, 40, QSizePolicy::Minimum, QSizePolicy::Expanding);
    gridLayout_14->addItem(verticalSpacer_6, 9, 0, 1, 3);
    gridLayout_14->setColumnStretch(0, 4);
    gridLayout_14->setColumnStretch(1, 1);
    gridLayout_14->setColumnStretch(2, 2);
    gridLayout_14->setRowStretch(9, 1);
    twFill->addTab(tab_FillAdvanced, QString());
    verticalLayout_3->addWidget(twFill);
    verticalSpacer_7 = new QSpacerItem(20, 1, QSizePolicy::Minimum, QSizePolicy::Expanding);
    verticalLayout_3->addItem(verticalSpacer_7);
    verticalLayout_3->setStretch(1, 1);
    swTypePane->addWidget(pgScanSettings);

    // Image page.
    pgScanImg = named(new QWidget(), "pgScanImg");
    pgScanImg->setSizePolicy(preferredMinimum());
    verticalLayout_4 = named(new QVBoxLayout(pgScanImg), "verticalLayout_4");
    verticalLayout_4->setSpacing(2);
    verticalLayout_4->setContentsMargins(2, 2, 2, 2);
    // The image page has no inner tabs: one group box holds its settings, and the dither sample
    // stands below it.
    groupBox_2 = named(new QGroupBox(pgScanImg), "groupBox_2");
    gridLayout_4 = named(new QGridLayout(groupBox_2), "gridLayout_4");
    tightGrid(gridLayout_4);
    p = groupBox_2;
    lblScanImgPattern = formbuild::label(p, "lblScanImgPattern", kCentre);
    lblScanImgPattern->setScaledContents(false);
    // The picture is six rows high here, against eight on the fill page. Column 0 is used again
    // from row 9 on, for the U offset and the three radio buttons.
    gridLayout_4->addWidget(lblScanImgPattern, 0, 0, 6, 1);
    cbImgBiDir = check(p, "cbImgBiDir", true, Box::Right, 24);
    gridLayout_4->addWidget(cbImgBiDir, 0, 1, 1, 2);
    cbNegative = check(p, "cbNegative", false, Box::Right, 24);
    gridLayout_4->addWidget(cbNegative, 0, 3);
    cbOverscan_Image = check(p, "cbOverscan_Image", false, Box::Right, 24);
    gridLayout_4->addWidget(cbOverscan_Image, 1, 1);
    // Set up by hand because dspin makes a plain QDoubleSpinBox without the text signal. Decimals,
    // range, step, start and disabled state repeat sbOverscan on the fill page, so the two have to
    // be changed together. The reported text carries the suffix that retranslateUi sets: 2.5
    // arrives as "2.5%" where the decimal sign is a point.
    sbOverscan_Image = named(new TextValueSpinBox(p), "sbOverscan_Image");
    sbOverscan_Image->setDecimals(1);
    sbOverscan_Image->setRange(0, 50);
    sbOverscan_Image->setSingleStep(0.5);
    sbOverscan_Image->setValue(2.5);
    sbOverscan_Image->setEnabled(false);
    gridLayout_4->addWidget(sbOverscan_Image, 1, 2);
    lblOverscanSuffix_Image = formbuild::label(p, "lblOverscanSuffix_Image");
    lblOverscanSuffix_Image->setMinimumSize(QSize(56, 0));
    gridLayout_4->addWidget(lblOverscanSuffix_Image, 1, 3);
    lblImgInterval = formbuild::label(p, "lblImgInterval", kRight);
    gridLayout_4->addWidget(lblImgInterval, 2, 1);
    // The same quantity as sbImgDPI, tied by 25.4 mm to the inch: the two starting values agree,
    // as 25.4 / 0.1 is 254, and so do the limits at the fine end, 0.01 and 2540.
    sbImgInterval = dspin(p, "sbImgInterval", 0.01, 10, 3, 0.025, 0.1);
    gridLayout_4->addWidget(sbImgInterval, 2, 2);
    horizontalLayout_5 = named(new QHBoxLayout(), "horizontalLayout_5");
    horizontalLayout_5->setSpacing(2);
    // This box takes whole numbers only, so not every interval has an exact partner: 0.15 mm is
    // 169.33 per inch. Going back, 25.4 / 169 is 0.1503, which the interval box shows as 0.150.
    sbImgDPI = spin(p, "sbImgDPI", 1, 2540, 25, 254);
    horizontalLayout_5->addWidget(sbImgDPI);
    label_21 = formbuild::label(p, "label_21", kLeft);
    // A direction of its own keeps the label's left alignment from being mirrored in a
    // right-to-left interface. The labels below that set it keep their right alignment in the same
    // way.
    label_21->setLayoutDirection(Qt::LeftToRight);
    horizontalLayout_5->addWidget(label_21);
    gridLayout_4->addLayout(horizontalLayout_5, 2, 3);
    lblScanAngle_Img = formbuild::label(p, "lblScanAngle_Img", kRight);
    lblScanAngle_Img->setTextFormat(Qt::RichText);
    gridLayout_4->addWidget(lblScanAngle_Img, 4, 1);
    sbImgAngle = spin(p, "sbImgAngle", -180, 180, 5, 0);
    gridLayout_4->addWidget(sbImgAngle, 4, 2);
    lblZOffset_Img = formbuild::label(p, "lblZOffset_Img", kRight);
    gridLayout_4->addWidget(lblZOffset_Img, 5, 1);
    sbZOffset_Img = dspin(p, "sbZOffset_Img", -100, 100, 2, 1, 0);
    gridLayout_4->addWidget(sbZOffset_Img, 5, 2);
    lblImgZOffsetDir = formbuild::label(p, "lblImgZOffsetDir", kCentre);
    lblImgZOffsetDir->setLayoutDirection(Qt::LeftToRight);
    gridLayout_4->addWidget(lblImgZOffsetDir, 5, 3);
    cbDotSizeCorrection_Img = check(p, "cbDotSizeCorrection_Img", false, Box::Right, 24);
    gridLayout_4->addWidget(cbDotSizeCorrection_Img, 6, 1);
    // Ends at 0.2, in steps of 0.01. The tool tip asks for a size no larger than the interval, a
    // limit that depends on another box and so is not part of this range. It is disabled below
    // because its check box starts clear.
    sbDotSize_Img = dspin(p, "sbDotSize_Img", 0, 0.2, 3, 0.01, 0);
    sbDotSize_Img->setEnabled(false);
    gridLayout_4->addWidget(sbDotSize_Img, 6, 2);
    cbOverrideFrequency_Img = check(p, "cbOverrideFrequency_Img", false, Box::Right);
    gridLayout_4->addWidget(cbOverrideFrequency_Img, 8, 1);
    sbFrequency_Img = dspin(p, "sbFrequency_Img", 0.1, 200, 3, 1, 20);
    gridLayout_4->addWidget(sbFrequency_Img, 8, 2);
    lblFrequency_Img = formbuild::label(p, "lblFrequency_Img");
    gridLayout_4->addWidget(lblFrequency_Img, 8, 3);
    // Label and box share one cell here, because the usual columns for them are taken by the image
    // mode in the same row.
    horizontalLayout_15 = named(new QHBoxLayout(), "horizontalLayout_15");
    lblUOffset_Img = formbuild::label(p, "lblUOffset_Img", kRight);
    horizontalLayout_15->addWidget(lblUOffset_Img);
    sbUOffset_Img = dspin(p, "sbUOffset_Img", -500, 500, 2, 1, 0);
    horizontalLayout_15->addWidget(sbUOffset_Img);
    gridLayout_4->addLayout(horizontalLayout_15, 9, 0);
    label_22 = formbuild::label(p, "label_22", kRight);
    label_22->setLayoutDirection(Qt::LeftToRight);
    gridLayout_4->addWidget(label_22, 9, 1);
    cbImgMode = named(new QComboBox(p), "cbImgMode");
    // The rows go in blank so that they exist when retranslateUi names them. A mode is told apart
    // by its row number, so the order of the names there is as binding as the count here.
    for (int i = 0; i < kImageModeItems; ++i)
        cbImgMode->addItem(QString());
    gridLayout_4->addWidget(cbImgMode, 9, 2);
    cbPassThrough = check(p, "cbPassThrough", false, Box::Right, 24);
    gridLayout_4->addWidget(cbPassThrough, 9, 3);
    lblHalftoneCells = formbuild::label(p, "lblHalftoneCells", kRight);
    lblHalftoneCells->setLayoutDirection(Qt::LeftToRight);
    gridLayout_4->addWidget(lblHalftoneCells, 10, 1);
    // Cells per inch, to be read against the dots per inch: at the starting 254 dots, 50 cells
    // make each cell about 5 dots wide.
    sbHalftoneCells = dspin(p, "sbHalftoneCells", 10, 200, 1, 5, 50);
    gridLayout_4->addWidget(sbHalftoneCells, 10, 2);
    // As on the fill page, the three radio buttons ending in _Image exclude one another through
    // their common parent, here the group box.
    rbMergeAll_Image = radio(p, "rbMergeAll_Image", true, Box::Right, 20);
    gridLayout_4->addWidget(rbMergeAll_Image, 11, 0);
    lblHalftoneAngle = formbuild::label(p, "lblHalftoneAngle", kRight);
    lblHalftoneAngle->setLayoutDirection(Qt::LeftToRight);
    gridLayout_4->addWidget(lblHalftoneAngle, 11, 1);
    sbHalftoneAngle = dspin(p, "sbHalftoneAngle", -90, 90, 1, 5, 0);
    gridLayout_4->addWidget(sbHalftoneAngle, 11, 2);
    rbMergeGroups_Image = radio(p, "rbMergeGroups_Image", false, Box::Right, 20);
    gridLayout_4->addWidget(rbMergeGroups_Image, 12, 0);
    label_8 = formbuild::label(p, "label_8", kRight);
    label_8->setLayoutDirection(Qt::LeftToRight);
    gridLayout_4->addWidget(label_8, 12, 1);
    sbNumPasses_Image = spin(p, "sbNumPasses_Image", 1, 50, 1, 1);
    gridLayout_4->addWidget(sbNumPasses_Image, 12, 2);
    rbIndependent_Image = radio(p, "rbIndependent_Image", false, Box::Right, 20);
    gridLayout_4->addWidget(rbIndependent_Image, 13, 0);
    lblRampLength_Image = formbuild::label(p, "lblRampLength_Image", kRight);
    gridLayout_4->addWidget(lblRampLength_Image, 13, 1);
    sbRampLength_Image = dspin(p, "sbRampLength_Image", 0, 10, 2, 0.25, 0);
    gridLayout_4->addWidget(sbRampLength_Image, 13, 2);
    verticalSpacer_8 = new QSpacerItem(20, 40, QSizePolicy::Minimum, QSizePolicy::Expanding);
    gridLayout_4->addItem(verticalSpacer_8, 14, 2);
    // The same weights as on the fill page, so that the columns of the two pages have similar
    // proportions.
    const int imageStretch[] = {2, 2, 1, 2};
    for (int i = 0; i < 4; ++i)
        gridLayout_4->setColumnStretch(i, imageStretch[i]);
    verticalLayout_4->addWidget(groupBox_2);
    // Takes the spare height between the settings and the dither sample, which keeps the sample at
    // the bottom of the page.
    verticalSpacer_9 = new QSpacerItem(20, 20, QSizePolicy::Minimum, QSizePolicy::Expanding);
    verticalLayout_4->addItem(verticalSpacer_9);
    // The parent is the page itself from here on, as these labels stand outside the group box that
    // p points at.
    label_2 = formbuild::label(pgScanImg, "label_2", kCentre);
    verticalLayout_4->addWidget(label_2);
    lblDitherPreview = formbuild::label(pgScanImg, "lblDitherPreview", kCentre);
    // Without scaling, the sample is drawn at its own size. Stretching it would distort the very
    // dots it is meant to show.
    lblDitherPreview->setScaledContents(false);
    verticalLayout_4->addWidget(lblDitherPreview);
    lblDitherDesc = formbuild::label(pgScanImg, "lblDitherDesc", kCentre);
    verticalLayout_4->addWidget(lblDitherDesc);
    swTypePane->addWidget(pgScanImg);
    verticalLayout_2->addWidget(swTypePane);

    horizontalLayout_7->addLayout(verticalLayout_2);
    // Index 1 is the form column. It takes the width that the palette, fixed at 60 pixels, leaves
    // over.
    horizontalLayout_7->setStretch(1, 1);
    // Comes after everything that scrolls has been added. Installing the layout moves the widgets
    // it holds from the dialog into the pane, while the button row below, which is not part of it,
    // stays on the dialog and in view when the form scrolls.
    saForm = scrolledForm(dialog, horizontalLayout_7, formPane);
    // Stretch 1 against none for the button row: a taller window enlarges the scroll area and
    // leaves the buttons at their height.
    verticalLayout_8->addWidget(saForm, 1);

    // Bottom row.
    horizontalLayout_4 = named(new QHBoxLayout(), "horizontalLayout_4");
    {
        int l, t, r, b;
        horizontalLayout_4->getContentsMargins(&l, &t, &r, &b);
        horizontalLayout_4->setContentsMargins(l, t, r, 0);
    }
    pbResetToDefault = named(new QPushButton(dialog), "pbResetToDefault");
    pbResetToDefault->setFocusPolicy(Qt::ClickFocus);
    horizontalLayout_4->addWidget(pbResetToDefault);
    pbMakeDefault = named(new QPushButton(dialog), "pbMakeDefault");
    pbMakeDefault->setFocusPolicy(Qt::ClickFocus);
    horizontalLayout_4->addWidget(pbMakeDefault);
    pbMakeDefaultForAll = named(new QPushButton(dialog), "pbMakeDefaultForAll");
    pbMakeDefaultForAll->setFocusPolicy(Qt::ClickFocus);
    horizontalLayout_4->addWidget(pbMakeDefaultForAll);
    buttonBox = named(new QDialogButtonBox(dialog), "buttonBox");
    buttonBox->setOrientation(Qt::Horizontal);
    // The flags choose the buttons but not their order. QDialogButtonBox places them as the
    // platform expects and supplies their texts, which is why retranslateUi sets none for them.
    buttonBox->setStandardButtons(QDialogButtonBox::Cancel | QDialogButtonBox::Ok);
    horizontalLayout_4->addWidget(buttonBox);
    // Index 0 is pbResetToDefault and index 3 the button box. The two share the width that the
    // middle buttons leave as 1 to 3, so 400 pixels give 100 and 300 where the contents fit.
    horizontalLayout_4->setStretch(0, 1);
    horizontalLayout_4->setStretch(3, 3);
    verticalLayout_8->addLayout(horizontalLayout_4);

    // Button groups: the two pairs inside the tabs group share a parent, so only these make
    // each pair exclusive on its own.
    btnGroupTabGen = named(new QButtonGroup(dialog), "btnGroupTabGen");
    // A button in a group no longer takes part in the exclusion by parent, so choosing between
    // count and spacing leaves automatic or manual alone. The groups are named children of the
    // dialog, so connectSlotsByName can reach their signals as well.
    btnGroupTabGen->addButton(rbTabsManual);
    btnGroupTabGen->addButton(rbTabsAuto);
    btnGroupAutoTabType = named(new QButtonGroup(dialog), "btnGroupAutoTabType");
    btnGroupAutoTabType->addButton(rbTabUseCount);
    btnGroupAutoTabType->addButton(rbTabUseSpacing);
    // These two share their page with no other radio button and would exclude each other anyway.
    // The group gives code one object to ask for the ticked one.
    btnGroupLeadIn = named(new QButtonGroup(dialog), "btnGroupLeadIn");
    btnGroupLeadIn->addButton(rbLeadLine);
    btnGroupLeadIn->addButton(rbLeadArc);

    // The order in which the Tab key visits the widgets. In the power rows it goes through one
    // laser and then the other, not along the rows, and later through the line, fill and image
    // pages. Hidden and disabled widgets are passed over, so one chain serves all three pages.
    // Widgets not listed, such as sbDCCValue and sbPulseFrequency, can still get the focus, but at
    // a place this list does not settle, so a new field needs an entry to be reached where the
    // user expects it.
    QWidget *const chain[] = {
        rbLaser1, rbLaser2, sbSpeed, sbMaxPower, sbMinPower, cbDefaultPower, sbMaxPower_L2,
        sbMinPower_L2, cbDefaultPower_L2, cbDefaultSpeed, cbAirAssist, cbAutoAirAssist,
        cbAirAssistPowerOverride, cbCutMode, sbAirAssistPower, twLine, sbNumPasses, sbZOffset,
        sbZPassStep, sbKerf, grp_Tabs, rbTabsAuto, rbTabsManual, sbTabSize, rbTabUseSpacing,
        sbTabSpacing, rbTabUseCount, sbTabCount, sbTabCutPower, cbSkipInner, sbStartPause,
        cbCutThroughStart, sbEndPause, cbCutThroughEnd, sbThroughPower, sbOvercut,
        cbOverrideFrequency, sbFrequency, cbEnablePPI, sbPPI, sbLeadAngle, cbLeadIn,
        sbLeadLength, cbLeadOut, rbLeadLine, rbLeadArc, cbDotMode, sbDotTime, sbDotSpacing,
        cbBiDirectional, cbCrossHatch, cbOverscan, sbOverscan, sbInterval, sbLinesPerInch,
        sbAngle, sbNumPasses_Scan, sbZOffset_Scan, sbZPassStep_Scan, rbMergeAll, rbMergeGroups,
        rbIndependent, sbRampLength, cbRampOuter, cbEnablePPI_Scan, sbPPI_Scan, cbFloodFill,
        cbImgBiDir, cbNegative, cbOverscan_Image, sbOverscan_Image, sbImgInterval, sbImgDPI,
        sbImgAngle, sbZOffset_Img, cbDotSizeCorrection_Img, sbDotSize_Img,
        cbOverrideFrequency_Img, sbFrequency_Img, cbImgMode, cbPassThrough, sbHalftoneCells,
        sbHalftoneAngle, sbNumPasses_Image, sbRampLength_Image, rbMergeAll_Image,
        rbMergeGroups_Image, rbIndependent_Image, lwPalette, cbConstantPower, twFill};
    // Links a widget to the one before it, hence the start at 1. setTabOrder works only within one
    // window, so this has to wait until the pages, which were created without a parent, are part
    // of the dialog.
    for (size_t i = 1; i < std::size(chain); ++i)
        QWidget::setTabOrder(chain[i - 1], chain[i]);

    // Needs all the widgets and tab pages in place. It runs before the slots are connected by
    // name, so writing the texts does not set off such handlers in the dialog.
    retranslateUi(dialog);
    // Set after the texts, because a QLabel holds either a text or a picture and retranslateUi
    // gives this label an empty text.
    lblDitherPreview->setPixmap(QPixmap(QStringLiteral(":/res/icons/DitherPreview.png")));
    // accept and reject are virtual, so a dialog class that overrides them gets the call through
    // these connections.
    QObject::connect(buttonBox, &QDialogButtonBox::accepted, dialog, &QDialog::accept);
    QObject::connect(buttonBox, &QDialogButtonBox::rejected, dialog, &QDialog::reject);

    // The starting pages, by index: the constant power option, then the image page as number 2 of
    // the type stack, then the first tab of both tab widgets. Like the texts, they are set before
    // the slots are connected by name, so the changes do not reach such handlers.
    swPowerMode->setCurrentIndex(0);
    swTypePane->setCurrentIndex(2);
    twLine->setCurrentIndex(0);
    twFill->setCurrentIndex(0);
    cbImgMode->setCurrentIndex(0);

    // Connects slots by their names: if the dialog has a slot called on_sbKerf_valueChanged, it is
    // joined to that signal of the child named "sbKerf". Only children that exist by now are
    // found, so this comes last. Changing a name string above cuts such a connection without a
    // compile error.
    QMetaObject::connectSlotsByName(dialog);
}

// The texts' translation context, declared so that lupdate files them under it too.
struct CutSettingEditTexts
{
    // The macro gives the struct a static tr() that looks texts up under the context named in its
    // argument, whatever the struct is called. Changing that argument would part the form from its
    // existing translations. No object of the struct is needed.
    Q_DECLARE_TR_FUNCTIONS(CutSettingEdit)
};

// Sets titles, texts, tool tips and suffixes, and can run again after a change of language. It
// writes starting texts as well: a second run puts "(none)" and "(off)" back into the direction
// labels, millimetres into the labels with units and blanks into the overscan labels, whatever
// they showed. Code that changes those texts has to refresh them afterwards. Numbers, ticks and
// selections are left alone.
void Ui_CutSettingEdit::retranslateUi(QDialog *dialog)
{
    dialog->setWindowTitle(CutSettingEditTexts::tr("Cut Settings Editor"));
    lblLinkPath->setText(CutSettingEditTexts::tr("Library Link Path"));
    pbUnlink->setText(CutSettingEditTexts::tr("Unlink"));
    lblColorName->setText(CutSettingEditTexts::tr("Name"));
    cbOutput->setToolTip(CutSettingEditTexts::tr("<html><head/><body><p>Un-check this to disable cutting anything on this layer</p></body></html>"));
    cbOutput->setText(CutSettingEditTexts::tr("Output"));
    btnAddSubLayer->setToolTip(CutSettingEditTexts::tr("Add new sub-layer"));
    // A tool button shows just its icon by default, so the dots on these three buttons appear only
    // if the icon is missing.
    btnAddSubLayer->setText(CutSettingEditTexts::tr("..."));
    btnCloneSubLayer->setToolTip(CutSettingEditTexts::tr("Clone current sub-layer"));
    btnCloneSubLayer->setText(CutSettingEditTexts::tr("..."));
    btnRemoveSubLayer->setToolTip(CutSettingEditTexts::tr("Remove current sub-layer"));
    btnRemoveSubLayer->setText(CutSettingEditTexts::tr("..."));
    lblSubLayerName->setText(CutSettingEditTexts::tr("Sub-Layer Name"));
    cbSubOutput->setToolTip(CutSettingEditTexts::tr("Enable or disable this sublayer"));
    cbSubOutput->setText(CutSettingEditTexts::tr("Output Sub-Layer"));

    rbLaser1->setText(CutSettingEditTexts::tr("Laser 1"));
    rbLaser2->setText(CutSettingEditTexts::tr("Laser 2"));
    // The unit is part of the label's text, here and in the labels with "(mm)", while the boxes
    // hold bare numbers. A form that shows other units has to rewrite these labels as well as
    // convert the values.
    lblSpeed->setText(CutSettingEditTexts::tr("Speed (mm/sec)"));
    sbSpeed->setToolTip(CutSettingEditTexts::tr("Maximum travel speed for the laser during this cut"));
    cbDefaultSpeed->setToolTip(CutSettingEditTexts::tr("Use the default speed, set on the control panel"));
    cbDefaultSpeed->setText(CutSettingEditTexts::tr("Default"));
    // An empty label still takes its place in the row, so label_3 acts as a filler to the left of
    // cbHighPower.
    label_3->setText(QString());
    cbHighPower->setToolTip(CutSettingEditTexts::tr("Enabled = 40w/60w output, disabled = 20w output"));
    cbHighPower->setText(CutSettingEditTexts::tr("High Power Mode"));
    lblMaxPower->setText(CutSettingEditTexts::tr("Max Power (%)"));
    // Translated once and given to the boxes of both lasers, so that their tips cannot drift
    // apart. Other tips shared by several widgets are kept in a local string in the same way.
    const QString maxTip = CutSettingEditTexts::tr("Power to use when the laser is traveling at the desired speed");
    sbMaxPower->setToolTip(maxTip);
    sbMaxPower_L2->setToolTip(maxTip);
    cbAirAssist->setToolTip(CutSettingEditTexts::tr("Enable the air assist, if supported"));
    cbAirAssist->setText(CutSettingEditTexts::tr("Air Assist"));
    cbAutoAirAssist->setToolTip(CutSettingEditTexts::tr("Enable the air assist only when cutting"));
    cbAutoAirAssist->setText(CutSettingEditTexts::tr("Auto"));
    const QString dccTip = CutSettingEditTexts::tr("Dynamic Contrast Control - Refine laser power to improve engraving contrast");
    lblDCCValue->setToolTip(dccTip);
    lblDCCValue->setText(CutSettingEditTexts::tr("DCC"));
    sbDCCValue->setToolTip(dccTip);
    // The suffix is shown inside the box and comes back in text() but not in value(), so code that
    // reads the number does not have to strip it.
    sbDCCValue->setSuffix(CutSettingEditTexts::tr("%"));
    lblMinPower->setText(CutSettingEditTexts::tr("Min Power (%)"));
    const QString minTip = CutSettingEditTexts::tr("Lowest power the laser will use when slowing for corners");
    sbMinPower->setToolTip(minTip);
    sbMinPower_L2->setToolTip(minTip);
    cbAirAssistPowerOverride->setToolTip(CutSettingEditTexts::tr("Override the air assist speed setting for this layer"));
    cbAirAssistPowerOverride->setText(CutSettingEditTexts::tr("Air Assist Speed"));
    lblPulseFrequency->setText(CutSettingEditTexts::tr("Pulse Frequency"));
    lblPulseFrequency_Unit->setText(CutSettingEditTexts::tr("kHz"));
    lblQPulseWidth->setText(CutSettingEditTexts::tr("Q-Pulse Width"));
    lblQPulseUnit->setText(CutSettingEditTexts::tr("ns"));
    cbConstantPower->setToolTip(CutSettingEditTexts::tr("Force the laser power to be constant regardless of current movement speed"));
    cbConstantPower->setText(CutSettingEditTexts::tr("Constant Power Mode"));
    const QString defaultPowerTip = CutSettingEditTexts::tr("Use the default power, set on the control panel");
    cbDefaultPower->setToolTip(defaultPowerTip);
    cbDefaultPower->setText(CutSettingEditTexts::tr("Default"));
    cbDefaultPower_L2->setToolTip(defaultPowerTip);
    cbDefaultPower_L2->setText(CutSettingEditTexts::tr("Default"));
    label_5->setText(CutSettingEditTexts::tr("Mode"));
    const QString airPowerTip = CutSettingEditTexts::tr("Override the air assist power setting for this layer");
    lblAirAssistPower->setToolTip(airPowerTip);
    lblAirAssistPower->setText(CutSettingEditTexts::tr("Speed %"));
    sbAirAssistPower->setToolTip(airPowerTip);

    const QString passesTip = CutSettingEditTexts::tr("Number of times to repeat this cut");
    label_23->setToolTip(passesTip);
    label_23->setText(CutSettingEditTexts::tr("Number of Passes"));
    sbNumPasses->setToolTip(passesTip);
    lblZOffset->setToolTip(CutSettingEditTexts::tr("Amount to offset the Z into the material (or out of it) at the start of cutting - useful for deep cutting, or defocusing"));
    lblZOffset->setText(CutSettingEditTexts::tr("Z Offset (mm)"));
    sbZOffset->setToolTip(CutSettingEditTexts::tr("Amount to offset the Z into the material (or out of it) at the start of cutting.\nUseful for deep cutting, or defocusing"));
    lblZOffsetDir->setToolTip(QString());
    lblZOffsetDir->setText(CutSettingEditTexts::tr("(none)"));
    lblZPassStep->setText(CutSettingEditTexts::tr("Z Step per Pass"));
    lblZStepDir->setToolTip(QString());
    lblZStepDir->setText(CutSettingEditTexts::tr("(none)"));
    const QString kerfTip = CutSettingEditTexts::tr("Amount to offset cutting of closed shapes to account for beam thickness");
    lblKerf->setToolTip(kerfTip);
    lblKerf->setText(CutSettingEditTexts::tr("Kerf Offset (mm)"));
    sbKerf->setToolTip(kerfTip);
    lblKerfDir->setText(CutSettingEditTexts::tr("(off)"));
    cbPerforationMode->setToolTip(CutSettingEditTexts::tr("When enabled, creates a dashed cut line"));
    cbPerforationMode->setText(CutSettingEditTexts::tr("Perforation Mode"));
    const QString perfTip = CutSettingEditTexts::tr("When Perforation Mode is enabled, the laser will alternate between cutting and not cutting\nfor the lengths specified by Cut and Skip, creating a dashed line");
    lblPerfCut->setToolTip(perfTip);
    lblPerfCut->setText(CutSettingEditTexts::tr("Cut"));
    sbPerfCut->setToolTip(perfTip);
    lblPerfSkip->setToolTip(perfTip);
    lblPerfSkip->setText(CutSettingEditTexts::tr("Skip"));
    sbPerfSkip->setToolTip(perfTip);
    label_4->setText(QString());
    grp_Tabs->setTitle(CutSettingEditTexts::tr("Tabs / Bridges"));
    lblTabWarning->setText(CutSettingEditTexts::tr("Note: Parameters below are shared with all Cut Sub-Layers."));
    lblTabGen->setText(CutSettingEditTexts::tr("Tab Generation"));
    rbTabsAuto->setText(CutSettingEditTexts::tr("Automatic"));
    rbTabsManual->setText(CutSettingEditTexts::tr("Manual"));
    lblTabSize->setText(CutSettingEditTexts::tr("Tab Size"));
    rbTabUseSpacing->setText(CutSettingEditTexts::tr("Even Spacing"));
    lblTabSpacing->setText(CutSettingEditTexts::tr("Spacing"));
    rbTabUseCount->setText(CutSettingEditTexts::tr("Tabs Per Shape"));
    lblMinTabs->setText(CutSettingEditTexts::tr("Min Tabs"));
    cbTabsLimitMax->setToolTip(CutSettingEditTexts::tr("Do no exceed given number of tabs per shape when using the Even Spacing option"));
    cbTabsLimitMax->setText(CutSettingEditTexts::tr("Limit Max Tabs"));
    lblMaxTabs->setText(CutSettingEditTexts::tr("Max Tabs"));
    lblTabCutPower->setText(CutSettingEditTexts::tr("Tab Cut Power"));
    sbTabCutPower->setToolTip(CutSettingEditTexts::tr("This will approximate a lower cut power on tabs by pulsing over the length of the tab instead of just skipping it."));
    lblTabCutPowerDesc->setText(CutSettingEditTexts::tr("% of max power"));
    pbClearAllTabs->setToolTip(CutSettingEditTexts::tr("Clear all tabs in the current layer"));
    pbClearAllTabs->setText(CutSettingEditTexts::tr("Clear Tabs"));
    cbSkipInner->setToolTip(CutSettingEditTexts::tr("Do not generate automatic tabs for inner shapes"));
    cbSkipInner->setText(CutSettingEditTexts::tr("Skip Inner Shapes"));

    const QString startTip = CutSettingEditTexts::tr("Dwell time at the start of a cut");
    label_startPause->setToolTip(startTip);
    label_startPause->setText(CutSettingEditTexts::tr("Start Pause Time (ms)"));
    sbStartPause->setToolTip(startTip);
    cbCutThroughStart->setToolTip(CutSettingEditTexts::tr("Enable 'Cut Through' mode for start pause - pause at a set power when starting/ending a cut to help cut thicker materials"));
    cbCutThroughStart->setText(CutSettingEditTexts::tr("Cut Through"));
    const QString endTip = CutSettingEditTexts::tr("Dwell time at the end of a cut");
    label_endPause->setToolTip(endTip);
    label_endPause->setText(CutSettingEditTexts::tr("End Pause Time (ms)"));
    sbEndPause->setToolTip(endTip);
    cbCutThroughEnd->setToolTip(CutSettingEditTexts::tr("Enable 'Cut Through' mode for end pause - pause at a set power when starting/ending a cut to help cut thicker materials"));
    cbCutThroughEnd->setText(CutSettingEditTexts::tr("Cut Through"));
    label_throughPower->setText(CutSettingEditTexts::tr("Power (%)"));
    sbThroughPower->setToolTip(CutSettingEditTexts::tr("Power to apply for dwell times in Cut Through mode"));
    const QString overcutTip = CutSettingEditTexts::tr("When cutting closed shapes, continue cutting past the end by this amount on the final pass");
    lblOvercut->setToolTip(overcutTip);
    lblOvercut->setText(CutSettingEditTexts::tr("Overcut (mm)"));
    sbOvercut->setToolTip(overcutTip);
    cbOverrideFrequency->setText(CutSettingEditTexts::tr("Override PWM Frequency"));
    lblFrequency->setText(CutSettingEditTexts::tr("kHz"));
    cbEnablePPI->setText(CutSettingEditTexts::tr("Enable PPI"));
    lblPPI->setText(CutSettingEditTexts::tr("PPI"));
    cbLeadIn->setToolTip(CutSettingEditTexts::tr("Enable an entry line / arc at the beginning of a cut"));
    cbLeadIn->setText(CutSettingEditTexts::tr("Add Lead-In"));
    sbLeadAngle->setToolTip(CutSettingEditTexts::tr("The angle for the entry / exit line, or arc, relative to the cut.\nPositive numbers are outside the shape, negative numbers are inside."));
    lblLeadAngle->setText(CutSettingEditTexts::tr("Angle"));
    cbLeadOut->setToolTip(CutSettingEditTexts::tr("Enable an exit line / arc at the end of a cut"));
    cbLeadOut->setText(CutSettingEditTexts::tr("Add Lead-Out"));
    sbLeadLength->setToolTip(CutSettingEditTexts::tr("The length of the entry or exit lines."));
    lblLeadLength->setText(CutSettingEditTexts::tr("Length"));
    lblLeadStyle->setText(CutSettingEditTexts::tr("Lead In/Out style"));
    rbLeadLine->setToolTip(CutSettingEditTexts::tr("Create a simple line to use as the entry / exit line"));
    rbLeadLine->setText(CutSettingEditTexts::tr("Line"));
    rbLeadArc->setToolTip(CutSettingEditTexts::tr("Use an arc as the entry / exit line, which produces a smoother path."));
    rbLeadArc->setText(CutSettingEditTexts::tr("Arc"));
    cbDotMode->setText(CutSettingEditTexts::tr("Dot Mode"));
    lblDotTime->setText(CutSettingEditTexts::tr("Time (ms)"));
    // No suffix, so the box shows a bare number and a unit, if one is wanted, has to come from
    // elsewhere.
    sbDotSpacing->setSuffix(QString());
    lblDotSpacing->setText(CutSettingEditTexts::tr("Spacing"));
    // Used again for the U offset on the fill and image pages, which keeps the three copies of the
    // field alike. The string therefore has to stay declared before those parts.
    const QString uTip = CutSettingEditTexts::tr("Amount to offset the U axis for this layer");
    lblUOffset->setToolTip(uTip);
    lblUOffset->setText(CutSettingEditTexts::tr("U Offset"));
    sbUOffset->setToolTip(uTip);
    // The tab is found through its page, so the titles stay right if the tabs change places. For a
    // page that has been taken out, indexOf gives -1 and setTabText does nothing.
    twLine->setTabText(twLine->indexOf(tab_LineCommon), CutSettingEditTexts::tr("Common"));
    twLine->setTabText(twLine->indexOf(tab_LineAdvanced), CutSettingEditTexts::tr("Advanced"));

    lblScanVecPattern->setText(QString());
    const QString bidirTip = CutSettingEditTexts::tr("Scan in both directions");
    cbBiDirectional->setToolTip(bidirTip);
    cbBiDirectional->setText(CutSettingEditTexts::tr("Bi-directional fill"));
    cbCrossHatch->setToolTip(CutSettingEditTexts::tr("Scan a cross-hatch pattern (horizontal then vertical) - best with a large interval value"));
    cbCrossHatch->setText(CutSettingEditTexts::tr("Cross-Hatch"));
    const QString overscanTip = CutSettingEditTexts::tr("Inserts extra moves past the end of scanned vectors to prevent edge burning on GCode based motion controllers");
    const QString overscanAmountTip = CutSettingEditTexts::tr("Distance to overscan, as a percentage of speed");
    cbOverscan->setToolTip(overscanTip);
    cbOverscan->setText(CutSettingEditTexts::tr("Overscanning"));
    sbOverscan->setToolTip(overscanAmountTip);
    // The percent sign goes with the number because the amount is a share of the speed, as the
    // tool tip says, and not a length.
    sbOverscan->setSuffix(CutSettingEditTexts::tr("%"));
    lblOverscanSuffix->setText(QString());
    const QString intervalTip = CutSettingEditTexts::tr("Spacing between sucessive lines emitted by the laser");
    lblLineInterval->setToolTip(intervalTip);
    lblLineInterval->setText(CutSettingEditTexts::tr("Line Interval (mm)"));
    sbInterval->setToolTip(intervalTip);
    label_9->setText(CutSettingEditTexts::tr("Lines per Inch"));
    const QString angleTip = CutSettingEditTexts::tr("Angle to scan (0 = horizontal, 90 = vertical)");
    lblScanAngle->setToolTip(angleTip);
    // The tags go with the rich text format that setupUi gives this label, so a translation has to
    // keep them.
    lblScanAngle->setText(CutSettingEditTexts::tr("<html><head/><body><p>Scan Angle (deg)</p></body></html>"));
    sbAngle->setToolTip(angleTip);
    label->setText(CutSettingEditTexts::tr("Number of Passes"));
    lblZOffset_Scan->setText(CutSettingEditTexts::tr("ZOffset (mm)"));
    lblScanZOffsetDir->setText(CutSettingEditTexts::tr("(none)"));
    lblZPassStep_Scan->setText(CutSettingEditTexts::tr("Z-Step per Pass"));
    lblScanZStepDir->setText(CutSettingEditTexts::tr("(none)"));
    const QString mergeAllTip = CutSettingEditTexts::tr("The best choice when scanning shapes at higher speeds, unless they are very far apart");
    const QString mergeGroupsTip = CutSettingEditTexts::tr("Fill all shapes in root-level groups at once, independent of other groups");
    const QString independentTip = CutSettingEditTexts::tr("Good for scanning shapes that are spread out from each other, or running at lower speeds");
    rbMergeAll->setToolTip(mergeAllTip);
    rbMergeAll->setText(CutSettingEditTexts::tr("Fill All Shapes at Once"));
    rbMergeGroups->setToolTip(mergeGroupsTip);
    rbMergeGroups->setText(CutSettingEditTexts::tr("Fill Groups Together"));
    rbIndependent->setToolTip(independentTip);
    rbIndependent->setText(CutSettingEditTexts::tr("Fill Shapes Individually"));
    const QString rampTip = CutSettingEditTexts::tr("Ramp Length for ramped sides, used for stamps");
    lblRampLength->setToolTip(rampTip);
    lblRampLength->setText(CutSettingEditTexts::tr("Ramp Length"));
    sbRampLength->setToolTip(rampTip);
    cbRampOuter->setToolTip(CutSettingEditTexts::tr("Also ramp the outer line (Disable this for stamp making)"));
    cbRampOuter->setText(CutSettingEditTexts::tr("Ramp Outer Edge"));
    cbEnablePPI_Scan->setText(CutSettingEditTexts::tr("Enable PPI"));
    lblPPI_Scan->setText(CutSettingEditTexts::tr("PPI"));
    cbOverrideFrequency_Scan->setText(CutSettingEditTexts::tr("Override PWM Frequency"));
    lblFrequency_Scan->setText(CutSettingEditTexts::tr("kHz"));
    lblUOffset_Scan->setToolTip(uTip);
    lblUOffset_Scan->setText(CutSettingEditTexts::tr("U Offset"));
    sbUOffset_Scan->setToolTip(uTip);
    cbFloodFill->setToolTip(CutSettingEditTexts::tr("Useful when scanning at lower speeds - avoids long traversals over empty space"));
    cbFloodFill->setText(CutSettingEditTexts::tr("Flood Fill"));
    twFill->setTabText(twFill->indexOf(tab_FillCommon), CutSettingEditTexts::tr("Common"));
    twFill->setTabText(twFill->indexOf(tab_FillAdvanced), CutSettingEditTexts::tr("Advanced"));

    groupBox_2->setTitle(CutSettingEditTexts::tr("Image Settings"));
    lblScanImgPattern->setText(QString());
    cbImgBiDir->setToolTip(bidirTip);
    cbImgBiDir->setText(CutSettingEditTexts::tr("Bi-Directional Scanning"));
    cbNegative->setToolTip(CutSettingEditTexts::tr("Invert or negate the image. Useful for engraving acrylic, mirrors, or dark surfaces"));
    cbNegative->setText(CutSettingEditTexts::tr("Negative Image"));
    cbOverscan_Image->setToolTip(overscanTip);
    cbOverscan_Image->setText(CutSettingEditTexts::tr("Overscanning"));
    sbOverscan_Image->setToolTip(overscanAmountTip);
    sbOverscan_Image->setSuffix(CutSettingEditTexts::tr("%"));
    lblOverscanSuffix_Image->setText(QString());
    lblImgInterval->setToolTip(intervalTip);
    lblImgInterval->setText(CutSettingEditTexts::tr("Line Interval (mm)"));
    sbImgInterval->setToolTip(intervalTip);
    sbImgDPI->setToolTip(CutSettingEditTexts::tr("How many horizontal dots to cut per inch"));
    label_21->setText(CutSettingEditTexts::tr("DPI"));
    lblScanAngle_Img->setText(CutSettingEditTexts::tr("<html><head/><body><p>Scan Angle (deg)</p></body></html>"));
    sbImgAngle->setToolTip(angleTip);
    lblZOffset_Img->setText(CutSettingEditTexts::tr("ZOffset (mm)"));
    lblImgZOffsetDir->setText(CutSettingEditTexts::tr("(none)"));
    cbDotSizeCorrection_Img->setToolTip(CutSettingEditTexts::tr("Enable dot size adjustment when scanning images"));
    cbDotSizeCorrection_Img->setText(CutSettingEditTexts::tr("Dot Width Correction"));
    sbDotSize_Img->setToolTip(CutSettingEditTexts::tr("Estimated size of your laser spot (do not go larger than your interval value)"));
    cbOverrideFrequency_Img->setText(CutSettingEditTexts::tr("Override PWM Frequency"));
    lblFrequency_Img->setText(CutSettingEditTexts::tr("kHz"));
    lblUOffset_Img->setToolTip(uTip);
    lblUOffset_Img->setText(CutSettingEditTexts::tr("U Offset"));
    sbUOffset_Img->setToolTip(uTip);
    label_22->setText(CutSettingEditTexts::tr("Image Mode"));
    // The position in this array is the row in cbImgMode: Threshold is 0, Halftone 7 and Grayscale
    // 9. A name inserted in the middle would renumber those after it, for code that goes by the
    // row and for values stored that way.
    const char *const modes[kImageModeItems] = {"Threshold", "Ordered", "Atkinson", "Dither",
                                                "Stucki", "Jarvis", "Newsprint", "Halftone",
                                                "Sketch", "Grayscale"};
    // Renames the rows in place and does not clear and refill the list, so the chosen mode stays
    // chosen when the language changes.
    for (int i = 0; i < kImageModeItems; ++i)
        cbImgMode->setItemText(i, CutSettingEditTexts::tr(modes[i]));
    cbImgMode->setToolTip(QString());
    cbPassThrough->setToolTip(CutSettingEditTexts::tr("Do not resample the image internally - DPI / interval will be directly tied to the size of the image"));
    cbPassThrough->setText(CutSettingEditTexts::tr("Pass-Through"));
    const QString cellsTip = CutSettingEditTexts::tr("Number of halftone shading dots to compute per inch");
    lblHalftoneCells->setToolTip(cellsTip);
    lblHalftoneCells->setText(CutSettingEditTexts::tr("Cells per Inch"));
    sbHalftoneCells->setToolTip(cellsTip);
    rbMergeAll_Image->setToolTip(mergeAllTip);
    rbMergeAll_Image->setText(CutSettingEditTexts::tr("Fill all Shapes at Once"));
    const QString halftoneAngleTip = CutSettingEditTexts::tr("Angle of halftone shading pattern");
    lblHalftoneAngle->setToolTip(halftoneAngleTip);
    lblHalftoneAngle->setText(CutSettingEditTexts::tr("Halftone Angle"));
    sbHalftoneAngle->setToolTip(halftoneAngleTip);
    rbMergeGroups_Image->setToolTip(mergeGroupsTip);
    rbMergeGroups_Image->setText(CutSettingEditTexts::tr("Fill Groups Together"));
    label_8->setText(CutSettingEditTexts::tr("Number of Passes"));
    rbIndependent_Image->setToolTip(independentTip);
    rbIndependent_Image->setText(CutSettingEditTexts::tr("Fill Shapes Individually"));
    lblRampLength_Image->setToolTip(rampTip);
    lblRampLength_Image->setText(CutSettingEditTexts::tr("Ramp Length"));
    sbRampLength_Image->setToolTip(rampTip);
    label_2->setText(CutSettingEditTexts::tr("Dither Sample"));
    lblDitherPreview->setText(QString());
    lblDitherDesc->setText(QString());

    // The tip describes a different result when Shift is held. Nothing in this form looks at the
    // key, so that behaviour belongs to the button's handler, and the text has to be changed
    // together with it.
    pbResetToDefault->setToolTip(CutSettingEditTexts::tr("Reset this layer to your stored default settings.\nIf you hold (Shift) and click this, it will reset to Kerfora's internal default settings."));
    pbResetToDefault->setText(CutSettingEditTexts::tr("Reset to Default"));
    pbMakeDefault->setToolTip(CutSettingEditTexts::tr("Make the current settings the default for this layer color on the current device. (Image and Non-Image settings have independent defaults.)"));
    pbMakeDefault->setText(CutSettingEditTexts::tr("Make Default"));
    pbMakeDefaultForAll->setToolTip(CutSettingEditTexts::tr("Make the current settings the default for ALL layers on the current device. (Image and Non-Image settings have independent defaults.)"));
    pbMakeDefaultForAll->setText(CutSettingEditTexts::tr("Make Default for All"));
}
