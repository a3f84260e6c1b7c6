/*
 * Builds the widgets of a layer settings dialog for a galvo laser and gives them their texts.
 * setupUi creates the controls, keeps a pointer to them in the class's members and nests them in
 * layouts: a colour list and the form go into one scrolled area, and a row of buttons sits below
 * it. The kinds of layer share one stacked pane, where a page is known only by the order in which
 * it was added. Near its end setupUi calls retranslateUi, which writes texts and tooltips through
 * the same members and so can't run before they exist. Ownership passes to the dialog through Qt's
 * parent links, so nothing is deleted by hand.
 */
#include "ui/cutsettings/Ui_CutSettingEditGalvo.h"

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
#include <QToolButton>
#include <QVBoxLayout>

using namespace formbuild;

namespace {

// Shared by the loop that adds empty entries to cbImgMode, the modes table in retranslateUi and
// the loop that copies its names into the entries. Raising it without adding names still compiles,
// but leaves null pointers at the end of that table.
constexpr int kImageModeItems = 12;
// Applied with QLineEdit::setMaxLength, which also shortens text set from code: a name of 20
// characters passed to setText keeps its first 16.
constexpr int kSubLayerNameMax = 16;

// Names an object and hands the same pointer back with its own type, so that creating, naming and
// storing fit in one expression. The names matter at run time, because connectSlotsByName finds
// objects by them. The object is used at once, so it must not be null, and T has to derive from
// QObject.
template <typename T>
T *named(T *object, const char *name)
{
    object->setObjectName(QString::fromLatin1(name));
    return object;
}

// Makes a named button with an icon, but puts it in no layout; the caller does that with
// addWidget. The text and tooltip come later, from retranslateUi.
QToolButton *toolButton(QWidget *parent, const char *name, const char *icon)
{
    auto *b = named(new QToolButton(parent), name);
    b->setIcon(QIcon(QString::fromLatin1(icon)));
    return b;
}

// Gives a grid tight spacing and no outer margins. A layout set directly on a page widget would
// otherwise take the style's margins, which would indent the page's rows.
void pageGrid(QGridLayout *g)
{
    g->setHorizontalSpacing(2);
    g->setVerticalSpacing(1);
    g->setContentsMargins(0, 0, 0, 0);
}

// A row of a label, its box and a unit label.
void row(QGridLayout *g, int r, QLabel *caption, QWidget *box, QLabel *unit = nullptr)
{
    // The caption is left out when something else fills column 0 of that row, such as a check box
    // or radio button that switches the value on. The cell is then left to the caller.
    if (caption)
        g->addWidget(caption, r, 0);
    // The box is the one part that is not tested for null, so it must be given. The columns are
    // fixed at 0, 1 and 2; grids with their fields in other columns call addWidget themselves.
    g->addWidget(box, r, 1);
    if (unit)
        g->addWidget(unit, r, 2);
}

} // namespace

// Meant to run once on a fresh dialog. The order is: build the controls from the top down, wrap
// the form in the scroll area, group the radio buttons, set the tab order, fill in the texts,
// choose the starting pages and connect the signals. The late steps need the whole tree: tab order
// works only between widgets of one window, and the connection by name searches the children of
// the dialog.
void Ui_CutSettingEditGalvo::setupUi(QDialog *dialog)
{
    // A name the caller has already set is kept, so style sheets or lookups that rely on it go on
    // working.
    if (dialog->objectName().isEmpty())
        dialog->setObjectName(QStringLiteral("CutSettingEditGalvo"));
    // This is only the starting size. The user can change it, and the form scrolls when it does
    // not fit.
    dialog->resize(578, 715);

    verticalLayout_8 = named(new QVBoxLayout(dialog), "verticalLayout_8");
    // The outer layout has no margins, so the scrolled form reaches the edges of the dialog.
    // Spacing inside comes from the nested layouts.
    verticalLayout_8->setContentsMargins(0, 0, 0, 0);
    horizontalLayout_7 = named(new QHBoxLayout(), "horizontalLayout_7");
    horizontalLayout_7->setSpacing(1);
    lwPalette = named(new QListWidget(dialog), "lwPalette");
    // Equal minimum and maximum widths fix the list at 60 pixels, while 16777215, Qt's
    // QWIDGETSIZE_MAX, leaves the height free.
    lwPalette->setMinimumSize(QSize(60, 0));
    lwPalette->setMaximumSize(QSize(60, 16777215));
    // With the vertical bar always present, the room left for the 32 by 24 icons does not change
    // as entries are added.
    lwPalette->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    lwPalette->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    lwPalette->setIconSize(QSize(32, 24));
    horizontalLayout_7->addWidget(lwPalette);

    verticalLayout_2 = named(new QVBoxLayout(), "verticalLayout_2");
    verticalLayout_2->setSpacing(3);
    {
        // setContentsMargins takes all four sides at once, so the present values are read first
        // and those to be kept are passed back. A layout that is not set directly on a widget
        // reads back zeros, so the result here is 3, 0, 3, 0. The same pattern recurs below
        // wherever only some sides change.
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
    lblLinkPath = label(dialog, "lblLinkPath");
    // The stretch of 1 gives spare width to the path label, so the Unlink button beside it, which
    // has no stretch, stays near its natural size even when the path is long or short.
    QSizePolicy linkPolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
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
        // Here the left and right values are kept, which gives 0, 4, 0, 0: a small gap above the
        // header row and none below it.
        int l, t, r, b;
        gridHeader->getContentsMargins(&l, &t, &r, &b);
        gridHeader->setContentsMargins(l, 4, r, 0);
    }
    horizontalLayout_13 = named(new QHBoxLayout(), "horizontalLayout_13");
    horizontalLayout_13->setSpacing(8);
    frColor = named(new QFrame(dialog), "frColor");
    frColor->setMinimumSize(QSize(0, 16));
    // Without this the frame would let its parent's background show through. With it, Qt paints
    // the frame with its own palette's background colour, so a colour set in that palette becomes
    // visible. No colour is chosen here.
    frColor->setAutoFillBackground(true);
    frColor->setFrameShape(QFrame::StyledPanel);
    frColor->setFrameShadow(QFrame::Raised);
    frColor->setLineWidth(1);
    frColor->setMidLineWidth(0);
    // The stretch of 1 lets the frame take the width that the name label does not need. The
    // minimum height of 16 keeps it visible although it has no content of its own.
    horizontalLayout_13->addWidget(frColor, 1);
    lblColorName = label(dialog, "lblColorName", kRight);
    horizontalLayout_13->addWidget(lblColorName);
    gridHeader->addLayout(horizontalLayout_13, 0, 0);
    leLayerName = named(new QLineEdit(dialog), "leLayerName");
    gridHeader->addWidget(leLayerName, 0, 1);
    cbOutput = check(dialog, "cbOutput", true);
    gridHeader->addWidget(cbOutput, 0, 2);
    verticalLayout_2->addLayout(gridHeader);

    layoutTabs = named(new QHBoxLayout(), "layoutTabs");
    tabCuts = named(new QTabBar(dialog), "tabCuts");
    // The bar has no tabs when setupUi returns. The minimum height keeps its row from shrinking
    // until tabs are added.
    tabCuts->setMinimumSize(QSize(0, 28));
    // The bar takes the spare width, which holds the three sub-layer buttons at the right end of
    // the row.
    layoutTabs->addWidget(tabCuts, 1);
    btnAddSubLayer = toolButton(dialog, "btnAddSubLayer", ":/res/icons/plus-5-128.png");
    layoutTabs->addWidget(btnAddSubLayer);
    btnCloneSubLayer = toolButton(dialog, "btnCloneSubLayer", ":/res/icons/copy-128.png");
    layoutTabs->addWidget(btnCloneSubLayer);
    btnRemoveSubLayer = toolButton(dialog, "btnRemoveSubLayer", ":/res/icons/minus-5-128.png");
    layoutTabs->addWidget(btnRemoveSubLayer);
    verticalLayout_2->addLayout(layoutTabs);

    layoutSubName = named(new QHBoxLayout(), "layoutSubName");
    lblSubLayerName = label(dialog, "lblSubLayerName");
    layoutSubName->addWidget(lblSubLayerName);
    txtSubLayerName = named(new QLineEdit(dialog), "txtSubLayerName");
    txtSubLayerName->setMaxLength(kSubLayerNameMax);
    layoutSubName->addWidget(txtSubLayerName);
    // The expanding spacer pushes the output check box to the right, away from the name field.
    layoutSubName->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    cbSubOutput = check(dialog, "cbSubOutput", true);
    layoutSubName->addWidget(cbSubOutput);
    verticalLayout_2->addLayout(layoutSubName);

    // Global controls.
    horizontalLayout_2 = named(new QHBoxLayout(), "horizontalLayout_2");
    horizontalLayout_2->setSpacing(4);
    {
        // Only the top side changes, giving 0, 6, 0, 0, so that these controls stand clear of the
        // sub-layer row above.
        int l, t, r, b;
        horizontalLayout_2->getContentsMargins(&l, &t, &r, &b);
        horizontalLayout_2->setContentsMargins(l, 6, r, b);
    }
    gridGlobalControls = named(new QGridLayout(), "gridGlobalControls");
    gridGlobalControls->setVerticalSpacing(1);
    {
        int l, t, r, b;
        gridGlobalControls->getContentsMargins(&l, &t, &r, &b);
        gridGlobalControls->setContentsMargins(l, 4, r, 0);
    }
    lblSpeed = label(dialog, "lblSpeed", kRight);
    // Of the three values in this block, speed and both powers start at 0, so the real settings
    // have to be loaded before the dialog shows anything meaningful. Both power boxes take the
    // same limits, 0 to 100, as they hold percentages.
    sbSpeed = dspin(dialog, "sbSpeed", 0, 2000, 1, 5, 0);
    lblSpeed_Unit = label(dialog, "lblSpeed_Unit", kLeft);
    row(gridGlobalControls, 0, lblSpeed, sbSpeed, lblSpeed_Unit);
    lblMaxPower = label(dialog, "lblMaxPower", kRight);
    sbMaxPower = dspin(dialog, "sbMaxPower", 0, 100, 2, 2.5, 0);
    lblMaxPower_Unit = label(dialog, "lblMaxPower_Unit", kLeft);
    row(gridGlobalControls, 1, lblMaxPower, sbMaxPower, lblMaxPower_Unit);
    lblMinPower = label(dialog, "lblMinPower", kRight);
    sbMinPower = dspin(dialog, "sbMinPower", 0, 100, 2, 2.5, 0);
    lblMinPower_Unit = label(dialog, "lblMinPower_Unit", kLeft);
    row(gridGlobalControls, 2, lblMinPower, sbMinPower, lblMinPower_Unit);
    lblCutMode = label(dialog, "lblCutMode", kRight);
    // Neither method adds an entry to this combo box; retranslateUi only sets the label beside it.
    // It is therefore empty when setupUi returns, and its current index is -1.
    cbCutMode = named(new QComboBox(dialog), "cbCutMode");
    // Rows 3 and 4 are skipped. QGridLayout gives empty rows no height, so the mode still appears
    // right below the minimum power.
    row(gridGlobalControls, 5, lblCutMode, cbCutMode);
    gridGlobalControls->setColumnStretch(0, 2);
    // The 55 here and the 45 of gridLayout_1 share the width between the two columns: with 400
    // pixels to share, about 220 and 180, unless a minimum size needs more. The timings page uses
    // the same pair, so its two columns roughly line up with these.
    horizontalLayout_2->addLayout(gridGlobalControls, 55);

    gridLayout_1 = named(new QGridLayout(), "gridLayout_1");
    gridLayout_1->setVerticalSpacing(1);
    {
        int l, t, r, b;
        gridLayout_1->getContentsMargins(&l, &t, &r, &b);
        gridLayout_1->setContentsMargins(l, t, 4, b);
    }
    lblFrequency = label(dialog, "lblFrequency", kRight);
    sbFrequency = dspin(dialog, "sbFrequency", 0.1, 60, 2, 1, 20);
    lblFrequency_Unit = label(dialog, "lblFrequency_Unit", kLeft);
    row(gridLayout_1, 0, lblFrequency, sbFrequency, lblFrequency_Unit);
    lblQPulseWidth = label(dialog, "lblQPulseWidth", kRight);
    sbQPulseWidth = dspin(dialog, "sbQPulseWidth", 1, 100000, 1, 1, 200);
    lblQPulseUnit = label(dialog, "lblQPulseUnit", kLeft);
    row(gridLayout_1, 1, lblQPulseWidth, sbQPulseWidth, lblQPulseUnit);
    lblNumPasses_global = label(dialog, "lblNumPasses_global", kRight);
    // This counter is separate from the pass counters on the pages below. As its tooltip says, it
    // repeats the whole run of sub-layers, while those repeat a single cut. All of them are
    // created with the same limits, 1 to 5000, so zero passes cannot be entered.
    sbNumPasses_global = spin(dialog, "sbNumPasses_global", 1, 5000, 1, 1);
    row(gridLayout_1, 2, lblNumPasses_global, sbNumPasses_global);
    cbUseLaser2 = check(dialog, "cbUseLaser2", false);
    gridLayout_1->addWidget(cbUseLaser2, 3, 0);
    pbEditTiming = named(new QPushButton(dialog), "pbEditTiming");
    // The button spans columns 1 and 2, because this row has a check box in place of the caption
    // and no unit label.
    gridLayout_1->addWidget(pbEditTiming, 3, 1, 1, 2);
    gridLayout_1->setColumnStretch(0, 2);
    gridLayout_1->setColumnStretch(1, 2);
    horizontalLayout_2->addLayout(gridLayout_1, 45);
    verticalLayout_2->addLayout(horizontalLayout_2);

    line_2 = hline(dialog, "line_2");
    verticalLayout_2->addWidget(line_2);

    // Holds the pages that differ by kind of layer. The index of a page is its place in the
    // sequence of addWidget calls, so adding a page anywhere but at the end renumbers those after
    // it. The size hint covers the largest page, so the dialog does not jump when the page
    // changes.
    swTypePane = named(new QStackedWidget(dialog), "swTypePane");

    // Page 0: Line layers.
    pgCutSettings = named(new QWidget(), "pgCutSettings");
    // The page itself was created without a parent, so nothing owns it until swTypePane->addWidget
    // takes it over at the end of this block. A new page has to reach such a call too.
    cutSettingsGrid = named(new QGridLayout(pgCutSettings), "cutSettingsGrid");
    pageGrid(cutSettingsGrid);
    // p is the parent for the controls that follow. It is set again at the start of each later
    // page and has to be switched before that page's first control is made.
    QWidget *p = pgCutSettings;
    lblNumPasses = label(p, "lblNumPasses", kRight);
    sbNumPasses = spin(p, "sbNumPasses", 1, 5000, 1, 1);
    row(cutSettingsGrid, 3, lblNumPasses, sbNumPasses);
    cbPerforationMode = check(p, "cbPerforationMode", false, Box::Right, 20);
    // The check box covers rows 5 and 6 of column 0, next to the two lengths it governs. That is
    // why both row calls below pass nullptr as the caption.
    cutSettingsGrid->addWidget(cbPerforationMode, 5, 0, 2, 1);
    sbPerfCut = dspin(p, "sbPerfCut", 0.01, 1000, 2, 0.1, 1);
    lblPerfCut = label(p, "lblPerfCut", kLeft);
    row(cutSettingsGrid, 5, nullptr, sbPerfCut, lblPerfCut);
    sbPerfSkip = dspin(p, "sbPerfSkip", 0.01, 1000, 2, 0.1, 1);
    lblPerfSkip = label(p, "lblPerfSkip", kLeft);
    row(cutSettingsGrid, 6, nullptr, sbPerfSkip, lblPerfSkip);
    cbWobble = check(p, "cbWobble", false, Box::Right, 20);
    // Laid out like the perforation block: the box spans rows 8 and 9, and the step and size rows
    // leave column 0 free for it.
    cutSettingsGrid->addWidget(cbWobble, 8, 0, 2, 1);
    sbWobbleStep = dspin(p, "sbWobbleStep", 0.002, 10, 4, 0.001, 0.05);
    lblWobbleStep = label(p, "lblWobbleStep", kLeft);
    row(cutSettingsGrid, 8, nullptr, sbWobbleStep, lblWobbleStep);
    sbWobbleSize = dspin(p, "sbWobbleSize", 0.01, 10, 4, 0.01, 0.1);
    lblWobbleSize = label(p, "lblWobbleSize", kLeft);
    row(cutSettingsGrid, 9, nullptr, sbWobbleSize, lblWobbleSize);
    lblKerf = label(p, "lblKerf", kRight);
    // Both signs are accepted, from -5 to 5, because the offset can go either way. The start value
    // is 0, and retranslateUi gives the label on its right the matching text "(off)".
    sbKerf = dspin(p, "sbKerf", -5, 5, 3, 0.025, 0);
    lblKerfDir = label(p, "lblKerfDir", kLeft);
    // By default QLabel guesses whether a text is rich text. Fixing the format shows this text as
    // written, even if it holds characters that look like markup.
    lblKerfDir->setTextFormat(Qt::PlainText);
    row(cutSettingsGrid, 10, lblKerf, sbKerf, lblKerfDir);

    grp_Tabs = named(new QGroupBox(p), "grp_Tabs");
    grp_Tabs->setMinimumSize(QSize(0, 100));
    grp_Tabs->setCheckable(true);
    // An unchecked checkable QGroupBox disables its children, including those added later. The tab
    // controls below therefore start greyed out until the group is ticked, whatever their own
    // state.
    grp_Tabs->setChecked(false);
    gridLayout = named(new QGridLayout(grp_Tabs), "gridLayout");
    gridLayout->setHorizontalSpacing(4);
    gridLayout->setVerticalSpacing(2);
    gridLayout->setContentsMargins(0, 0, 0, 0);
    QWidget *g = grp_Tabs;
    lblTabWarning = label(g, "lblTabWarning", kCentre);
    // Built from the application's default font, with only size and weight changed, so the warning
    // keeps the family used elsewhere.
    QFont warningFont;
    warningFont.setPointSize(10);
    warningFont.setBold(true);
    lblTabWarning->setFont(warningFont);
    gridLayout->addWidget(lblTabWarning, 1, 0, 1, 3);
    lblTabGen = label(g, "lblTabGen", kRight);
    gridLayout->addWidget(lblTabGen, 2, 0);
    // Both generation choices start unchecked, whereas rbTabUseCount in the second pair starts
    // checked. Until a value is loaded, neither Automatic nor Manual is selected.
    rbTabsAuto = radio(g, "rbTabsAuto", false);
    gridLayout->addWidget(rbTabsAuto, 2, 1);
    rbTabsManual = radio(g, "rbTabsManual", false);
    gridLayout->addWidget(rbTabsManual, 2, 2);
    lblTabSize = label(g, "lblTabSize", kRight);
    sbTabSize = dspin(g, "sbTabSize", 0.1, 100, 2, 0.1, 0.2);
    row(gridLayout, 3, lblTabSize, sbTabSize);
    rbTabUseSpacing = radio(g, "rbTabUseSpacing", false, Box::Right);
    // The radio button takes the caption's place in column 0, so the spacing box in the same row
    // is added without a caption. The count row below works the same way.
    gridLayout->addWidget(rbTabUseSpacing, 4, 0);
    sbTabSpacing = dspin(g, "sbTabSpacing", 0.1, 10000, 2, 1, 100);
    lblTabSpacing = label(g, "lblTabSpacing", kLeft);
    row(gridLayout, 4, nullptr, sbTabSpacing, lblTabSpacing);
    rbTabUseCount = radio(g, "rbTabUseCount", true, Box::Right);
    gridLayout->addWidget(rbTabUseCount, 5, 0);
    sbTabCount = spin(g, "sbTabCount", 1, 50000, 1, 1);
    lblMinTabs = label(g, "lblMinTabs", kLeft);
    row(gridLayout, 5, nullptr, sbTabCount, lblMinTabs);
    horizontalLayout_14 = named(new QHBoxLayout(), "horizontalLayout_14");
    // The spacer in front pushes the check box against the right edge of column 0, next to the
    // number it belongs to.
    horizontalLayout_14->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    cbTabsLimitMax = check(g, "cbTabsLimitMax", false);
    horizontalLayout_14->addWidget(cbTabsLimitMax);
    gridLayout->addLayout(horizontalLayout_14, 6, 0);
    sbTabCountMax = spin(g, "sbTabCountMax", 1, 50000, 1, 1);
    lblMaxTabs = label(g, "lblMaxTabs", kLeft);
    row(gridLayout, 6, nullptr, sbTabCountMax, lblMaxTabs);
    lblTabCutPower = label(g, "lblTabCutPower", kRight);
    // The limit is 90, not 100, and the number is a share of the layer's maximum power, as the
    // text beside it says. At 0 the tab is skipped; above that, its tooltip says, a lower power is
    // imitated by pulsing.
    sbTabCutPower = spin(g, "sbTabCutPower", 0, 90, 1, 0);
    lblTabCutPowerDesc = label(g, "lblTabCutPowerDesc", kLeft);
    row(gridLayout, 7, lblTabCutPower, sbTabCutPower, lblTabCutPowerDesc);
    horizontalLayout_8 = named(new QHBoxLayout(), "horizontalLayout_8");
    horizontalLayout_8->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    pbClearAllTabs = named(new QPushButton(g), "pbClearAllTabs");
    // The button takes focus by a click but not by the Tab key, so it is absent from the tab order
    // table below.
    pbClearAllTabs->setFocusPolicy(Qt::ClickFocus);
    horizontalLayout_8->addWidget(pbClearAllTabs);
    gridLayout->addLayout(horizontalLayout_8, 8, 0);
    cbSkipInner = check(g, "cbSkipInner", false);
    gridLayout->addWidget(cbSkipInner, 8, 1, 1, 2);
    gridLayout->setColumnStretch(0, 2);
    gridLayout->setColumnStretch(2, 1);
    cutSettingsGrid->addWidget(grp_Tabs, 11, 0, 1, 3);
    // The empty last row takes up leftover height, so the rows above stay packed at the top
    // instead of spreading over the page.
    cutSettingsGrid->addItem(new QSpacerItem(20, 40, QSizePolicy::Minimum, QSizePolicy::Expanding), 12, 1);
    // The columns share the width as 3 to 1 to 2. With 600 pixels to share, that is 300, 100 and
    // 200, as long as no widget needs more.
    cutSettingsGrid->setColumnStretch(0, 3);
    cutSettingsGrid->setColumnStretch(1, 1);
    cutSettingsGrid->setColumnStretch(2, 2);
    swTypePane->addWidget(pgCutSettings);

    // Page 1: Fill and Offset Fill layers.
    pgScanSettings = named(new QWidget(), "pgScanSettings");
    // Unlike the Line page, this page has an outer vertical layout that carries the 2 pixel
    // margins. The grid inside it needs none.
    verticalLayout_3 = named(new QVBoxLayout(pgScanSettings), "verticalLayout_3");
    verticalLayout_3->setSpacing(4);
    verticalLayout_3->setContentsMargins(2, 2, 2, 2);
    gridLayout_7 = named(new QGridLayout(), "gridLayout_7");
    pageGrid(gridLayout_7);
    p = pgScanSettings;
    lblScanVecPattern = label(p, "lblScanVecPattern", kCentre);
    // A picture placed in this label is drawn at its own size rather than stretched over the cell,
    // which spans eight rows and three columns.
    lblScanVecPattern->setScaledContents(false);
    gridLayout_7->addWidget(lblScanVecPattern, 0, 0, 8, 3);
    cbBiDirectional = check(p, "cbBiDirectional", true, Box::Right, 24);
    // The pattern label fills columns 0 to 2, so the fields start at column 3. The row helper
    // always uses the first three columns and cannot serve this grid.
    gridLayout_7->addWidget(cbBiDirectional, 0, 3, 1, 2);
    cbCrossHatch = check(p, "cbCrossHatch", false, Box::Right, 24);
    gridLayout_7->addWidget(cbCrossHatch, 0, 5);
    lblLineInterval = label(p, "lblLineInterval", kRight);
    gridLayout_7->addWidget(lblLineInterval, 1, 3);
    // Interval and lines per inch describe the same spacing in two units. As an inch is 25.4 mm,
    // 0.1 mm equals 254 lines per inch. No step in setupUi links the two boxes, so whoever changes
    // one must update the other.
    sbInterval = dspin(p, "sbInterval", 0, 100, 4, 0.01, 0.1);
    gridLayout_7->addWidget(sbInterval, 1, 4);
    label_9 = label(p, "label_9", kRight);
    gridLayout_7->addWidget(label_9, 2, 3);
    sbLinesPerInch = dspin(p, "sbLinesPerInch", 1, 2540, 3, 1, 1);
    gridLayout_7->addWidget(sbLinesPerInch, 2, 4);
    lblScanAngle = label(p, "lblScanAngle", kRight);
    gridLayout_7->addWidget(lblScanAngle, 3, 3);
    sbAngle = spin(p, "sbAngle", -180, 180, 5, 0);
    gridLayout_7->addWidget(sbAngle, 3, 4);
    lblNumPasses_Scan = label(p, "lblNumPasses_Scan", kRight);
    gridLayout_7->addWidget(lblNumPasses_Scan, 4, 3);
    sbNumPasses_Scan = spin(p, "sbNumPasses_Scan", 1, 5000, 1, 1);
    gridLayout_7->addWidget(sbNumPasses_Scan, 4, 4);
    lblAnglePerPass = label(p, "lblAnglePerPass", kRight);
    gridLayout_7->addWidget(lblAnglePerPass, 5, 3);
    sbAnglePerPass = dspin(p, "sbAnglePerPass", -180, 180, 1, 5, 0);
    gridLayout_7->addWidget(sbAnglePerPass, 5, 4);
    line = hline(p, "line");
    gridLayout_7->addWidget(line, 9, 0, 1, 6);
    cbAutoRotate = check(p, "cbAutoRotate", false, Box::Right);
    gridLayout_7->addWidget(cbAutoRotate, 12, 0, 1, 3);
    cbFloodFill = check(p, "cbFloodFill", false, Box::Right, 24);
    gridLayout_7->addWidget(cbFloodFill, 12, 3, 1, 2);
    label_3 = label(p, "label_3");
    gridLayout_7->addWidget(label_3, 13, 0);
    cbWobble_Scan = check(p, "cbWobble_Scan", false, Box::Right, 24);
    gridLayout_7->addWidget(cbWobble_Scan, 13, 1);
    // The three fill choices are the only radio buttons with this page as parent, and sibling
    // radio buttons exclude each other by default. They need no button group, unlike the two pairs
    // in the tabs box.
    rbMergeAll = radio(p, "rbMergeAll", true, Box::Right, 20);
    gridLayout_7->addWidget(rbMergeAll, 13, 3, 1, 2);
    sbWobbleStep_Scan = dspin(p, "sbWobbleStep_Scan", 0.002, 10, 4, 0.001, 0.05);
    gridLayout_7->addWidget(sbWobbleStep_Scan, 14, 1);
    lblWobbleStep_Scan = label(p, "lblWobbleStep_Scan", kLeft);
    gridLayout_7->addWidget(lblWobbleStep_Scan, 14, 2);
    rbMergeGroups = radio(p, "rbMergeGroups", false, Box::Right, 20);
    gridLayout_7->addWidget(rbMergeGroups, 14, 3, 1, 2);
    // The limits here are 0 to 100, but 0.01 to 10 on the Line page. A spin box moves a value
    // outside its limits to the nearest one, so a size of 50 fits here and would become 10 over
    // there.
    sbWobbleSize_Scan = dspin(p, "sbWobbleSize_Scan", 0, 100, 4, 0.01, 0.1);
    gridLayout_7->addWidget(sbWobbleSize_Scan, 15, 1);
    lblWobbleSize_Scan = label(p, "lblWobbleSize_Scan", kLeft);
    gridLayout_7->addWidget(lblWobbleSize_Scan, 15, 2);
    rbIndependent = radio(p, "rbIndependent", false, Box::Right, 20);
    gridLayout_7->addWidget(rbIndependent, 15, 3, 1, 2);
    lineRamp = hline(p, "lineRamp");
    gridLayout_7->addWidget(lineRamp, 16, 0, 1, 6);
    cbEnableDotWidthAdjust_Scan = check(p, "cbEnableDotWidthAdjust_Scan", false, Box::Right, 24);
    gridLayout_7->addWidget(cbEnableDotWidthAdjust_Scan, 17, 0, 1, 2);
    lblRampLength = label(p, "lblRampLength", kRight);
    gridLayout_7->addWidget(lblRampLength, 17, 3);
    // Starts at 0, which means no ramp length is set. The same limits are used for the ramp on the
    // Image page.
    sbRampLength = dspin(p, "sbRampLength", 0, 10, 2, 0.25, 0);
    gridLayout_7->addWidget(sbRampLength, 17, 4);
    lblDotWidth_Scan = label(p, "lblDotWidth_Scan", kRight);
    gridLayout_7->addWidget(lblDotWidth_Scan, 18, 0);
    sbDotWidth_Scan = dspin(p, "sbDotWidth_Scan", 0, 1, 3, 0.0015, 0.05);
    gridLayout_7->addWidget(sbDotWidth_Scan, 18, 1);
    cbRampOuter = check(p, "cbRampOuter", false, Box::Right);
    gridLayout_7->addWidget(cbRampOuter, 18, 3, 1, 2);
    lineCutAfter = hline(p, "lineCutAfter");
    gridLayout_7->addWidget(lineCutAfter, 19, 0, 1, 6);
    gridLayout_7->setColumnStretch(0, 1);
    verticalLayout_3->addLayout(gridLayout_7);
    // Takes the height left under the grid, so the fields stay at the top of the page.
    verticalLayout_3->addItem(new QSpacerItem(20, 40, QSizePolicy::Minimum, QSizePolicy::Expanding));
    swTypePane->addWidget(pgScanSettings);

    // Page 2: Image layers.
    pgScanImg = named(new QWidget(), "pgScanImg");
    verticalLayout_4 = named(new QVBoxLayout(pgScanImg), "verticalLayout_4");
    verticalLayout_4->setContentsMargins(2, 2, 2, 2);
    scanImgLayout = named(new QGridLayout(), "scanImgLayout");
    pageGrid(scanImgLayout);
    p = pgScanImg;
    lblScanImgPattern = label(p, "lblScanImgPattern", kCentre);
    lblScanImgPattern->setScaledContents(false);
    // The pattern covers rows 0 to 7 of column 0. The fill choices then continue in that column
    // from row 8, beside the fields in columns 1 and 2.
    scanImgLayout->addWidget(lblScanImgPattern, 0, 0, 8, 1);
    cbImgBiDir = check(p, "cbImgBiDir", true, Box::Right, 24);
    scanImgLayout->addWidget(cbImgBiDir, 0, 1, 1, 2);
    cbNegative = check(p, "cbNegative", false, Box::Right, 24);
    scanImgLayout->addWidget(cbNegative, 0, 3);
    lblImgInterval = label(p, "lblImgInterval", kRight);
    scanImgLayout->addWidget(lblImgInterval, 1, 1);
    // The starting values agree: 0.1 mm between lines corresponds to the 254 DPI set for sbImgDPI,
    // as 25.4 / 0.1 = 254. If one start value changes, the other should follow.
    sbImgInterval = dspin(p, "sbImgInterval", 0, 10, 3, 0.01, 0.1);
    scanImgLayout->addWidget(sbImgInterval, 1, 2);
    horizontalLayout_5 = named(new QHBoxLayout(), "horizontalLayout_5");
    sbImgDPI = spin(p, "sbImgDPI", 1, 254000, 25, 254);
    horizontalLayout_5->addWidget(sbImgDPI);
    label_21 = label(p, "label_21", kLeft);
    // The margin keeps the unit text off the box before it. The two share a nested layout so that
    // both fit in the single cell at column 3.
    label_21->setMargin(4);
    horizontalLayout_5->addWidget(label_21);
    scanImgLayout->addLayout(horizontalLayout_5, 1, 3);
    lblScanAngle_Img = label(p, "lblScanAngle_Img", kRight);
    scanImgLayout->addWidget(lblScanAngle_Img, 3, 1);
    sbImgAngle = spin(p, "sbImgAngle", -180, 180, 5, 0);
    scanImgLayout->addWidget(sbImgAngle, 3, 2);
    label_22 = label(p, "label_22", kRight);
    scanImgLayout->addWidget(label_22, 5, 1);
    cbImgMode = named(new QComboBox(p), "cbImgMode");
    // The entries are added without text, and retranslateUi fills them in by index. This way a
    // change of language renames entries without rebuilding the list, so the current choice
    // survives.
    for (int i = 0; i < kImageModeItems; ++i)
        cbImgMode->addItem(QString());
    scanImgLayout->addWidget(cbImgMode, 5, 2);
    cbPassThrough = check(p, "cbPassThrough", false, Box::Right);
    scanImgLayout->addWidget(cbPassThrough, 5, 3);
    cbEnableCleanUpPass = check(p, "cbEnableCleanUpPass", false, Box::Right, 24);
    scanImgLayout->addWidget(cbEnableCleanUpPass, 6, 1, 1, 2);

    // Holds the settings needed by only some image modes. The page names count from 1 but the
    // indexes from 0: pg1Halftone is 0, pg2DotMode is 1 and pg3Sliced is 2. These indexes are not
    // the entries of cbImgMode, where Halftone is 7, 3D Sliced is 10 and Dot Mode is 11, so a mode
    // has to be mapped to its page.
    swHalftoneOrDot = named(new QStackedWidget(p), "swHalftoneOrDot");
    pg1Halftone = named(new QWidget(), "pg1Halftone");
    gridLayout_2 = named(new QGridLayout(pg1Halftone), "gridLayout_2");
    pageGrid(gridLayout_2);
    lblHalftoneCells = label(pg1Halftone, "lblHalftoneCells", kRight);
    sbHalftoneCells = dspin(pg1Halftone, "sbHalftoneCells", 10, 500, 1, 5, 50);
    row(gridLayout_2, 0, lblHalftoneCells, sbHalftoneCells);
    lblHalftoneAngle = label(pg1Halftone, "lblHalftoneAngle", kRight);
    sbHalftoneAngle = dspin(pg1Halftone, "sbHalftoneAngle", -90, 90, 1, 5, 0);
    row(gridLayout_2, 1, lblHalftoneAngle, sbHalftoneAngle);
    gridLayout_2->setColumnStretch(0, 15);
    swHalftoneOrDot->addWidget(pg1Halftone);
    pg2DotMode = named(new QWidget(), "pg2DotMode");
    gridLayout_3 = named(new QGridLayout(pg2DotMode), "gridLayout_3");
    pageGrid(gridLayout_3);
    {
        int l, t, r, b;
        // This grid is never set on a widget, so it has no style margins to report and l comes out
        // as 0. Being a local object, it is gone at the end of the block.
        QGridLayout probe;
        probe.getContentsMargins(&l, &t, &r, &b);
        gridLayout_3->setContentsMargins(l, 0, 0, 0);
    }
    lblMinDotDelay = label(pg2DotMode, "lblMinDotDelay", kRight);
    sbMinDotDelay = dspin(pg2DotMode, "sbMinDotDelay", 0, 200, 1, 0.5, 0);
    // No unit label is passed, because retranslateUi puts the unit inside the box as a suffix.
    row(gridLayout_3, 0, lblMinDotDelay, sbMinDotDelay);
    lblMaxDotDelay = label(pg2DotMode, "lblMaxDotDelay", kRight);
    sbMaxDotDelay = dspin(pg2DotMode, "sbMaxDotDelay", 0, 200, 1, 0.5, 0);
    row(gridLayout_3, 1, lblMaxDotDelay, sbMaxDotDelay);
    gridLayout_3->setColumnStretch(0, 15);
    gridLayout_3->setColumnStretch(1, 14);
    swHalftoneOrDot->addWidget(pg2DotMode);
    pg3Sliced = named(new QWidget(), "pg3Sliced");
    // This grid does not go through pageGrid, so it keeps the margins and spacing of the style,
    // while the two pages before it have none around them.
    gridLayout_4 = named(new QGridLayout(pg3Sliced), "gridLayout_4");
    lblAnglePerPass_Img = label(pg3Sliced, "lblAnglePerPass_Img", kRight);
    sbAnglePerPass_Img = dspin(pg3Sliced, "sbAnglePerPass_Img", -180, 180, 1, 5, 0);
    row(gridLayout_4, 0, lblAnglePerPass_Img, sbAnglePerPass_Img);
    swHalftoneOrDot->addWidget(pg3Sliced);
    // The stack covers rows 7 and 8 of columns 1 and 2. Its height comes from the tallest of its
    // three pages, so the rows below keep their place when the page changes.
    scanImgLayout->addWidget(swHalftoneOrDot, 7, 1, 2, 2);

    rbMergeAll_Image = radio(p, "rbMergeAll_Image", true, Box::Right, 20);
    scanImgLayout->addWidget(rbMergeAll_Image, 8, 0);
    rbMergeGroups_Image = radio(p, "rbMergeGroups_Image", false, Box::Right, 20);
    scanImgLayout->addWidget(rbMergeGroups_Image, 9, 0);
    label_8 = label(p, "label_8", kRight);
    scanImgLayout->addWidget(label_8, 9, 1);
    sbNumPasses_Image = spin(p, "sbNumPasses_Image", 1, 5000, 1, 1);
    scanImgLayout->addWidget(sbNumPasses_Image, 9, 2);
    rbIndependent_Image = radio(p, "rbIndependent_Image", false, Box::Right, 20);
    scanImgLayout->addWidget(rbIndependent_Image, 10, 0);
    lblRampLength_Image = label(p, "lblRampLength_Image", kRight);
    scanImgLayout->addWidget(lblRampLength_Image, 10, 1);
    sbRampLength_Image = dspin(p, "sbRampLength_Image", 0, 10, 2, 0.25, 0);
    scanImgLayout->addWidget(sbRampLength_Image, 10, 2);
    cbEnableDotWidthAdjust_Image = check(p, "cbEnableDotWidthAdjust_Image", false, Box::Right, 24);
    scanImgLayout->addWidget(cbEnableDotWidthAdjust_Image, 11, 0);
    lblDotWidth_Image = label(p, "lblDotWidth_Image", kRight);
    scanImgLayout->addWidget(lblDotWidth_Image, 11, 1);
    sbDotWidth_Image = dspin(p, "sbDotWidth_Image", 0, 1, 3, 0.005, 0.05);
    // The dot width is meant to stay below the line interval, as its tooltip says. The box itself
    // only limits it to between 0 and 1.
    scanImgLayout->addWidget(sbDotWidth_Image, 11, 2);
    scanImgLayout->setColumnStretch(0, 2);
    verticalLayout_4->addLayout(scanImgLayout);
    verticalLayout_4->addItem(new QSpacerItem(20, 20, QSizePolicy::Minimum, QSizePolicy::Expanding));
    label_2 = label(p, "label_2", kCentre);
    verticalLayout_4->addWidget(label_2);
    lblDitherPreview = label(p, "lblDitherPreview", kCentre);
    // The sample picture is shown at its own size. It is not loaded here but after the texts are
    // set, near the end of this method.
    lblDitherPreview->setScaledContents(false);
    verticalLayout_4->addWidget(lblDitherPreview);
    lblDitherDesc = label(p, "lblDitherDesc", kCentre);
    verticalLayout_4->addWidget(lblDitherDesc);
    swTypePane->addWidget(pgScanImg);

    // Page 3: the timings panel.
    pgTiming = named(new QWidget(), "pgTiming");
    // This page is in the same stack as the layer pages, so showing the timings hides the layer's
    // own settings, and hiding them means going back to the page of the current layer type.
    layoutTiming = named(new QVBoxLayout(pgTiming), "layoutTiming");
    layoutTiming->setSpacing(4);
    layoutTiming->setContentsMargins(2, 2, 2, 2);
    p = pgTiming;
    horizontalLayout = named(new QHBoxLayout(), "horizontalLayout");
    // Equal expanding spacers on both sides keep the check box in the middle of the row.
    horizontalLayout->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    cbOverrideTiming = check(p, "cbOverrideTiming", false, Box::Right);
    horizontalLayout->addWidget(cbOverrideTiming);
    horizontalLayout->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    layoutTiming->addLayout(horizontalLayout);
    delayLayout = named(new QHBoxLayout(), "delayLayout");
    delayLayout->setSpacing(4);
    gridAdvancedDelays = named(new QGridLayout(), "gridAdvancedDelays");
    gridAdvancedDelays->setVerticalSpacing(2);
    lblJumpSpeed = label(p, "lblJumpSpeed", kRight);
    // Units differ within this page. The speed is in mm/s and the distance limit in mm, the jump
    // delays and the TC values are in microseconds, and the pauses before and after a shape are in
    // milliseconds. Code that reads the boxes must not treat the delays alike: 10 in sbStartDelay
    // is a thousand times longer than 10 in sbMinJumpDelay.
    sbJumpSpeed = spin(p, "sbJumpSpeed", 10, 20000, 100, 10);
    lblJumpSpeed_Unit = label(p, "lblJumpSpeed_Unit", kLeft);
    row(gridAdvancedDelays, 0, lblJumpSpeed, sbJumpSpeed, lblJumpSpeed_Unit);
    lblMinJumpDelay = label(p, "lblMinJumpDelay", kRight);
    sbMinJumpDelay = spin(p, "sbMinJumpDelay", 0, 10000, 10, 0);
    lblMinJumpDelay_Unit = label(p, "lblMinJumpDelay_Unit", kLeft);
    row(gridAdvancedDelays, 1, lblMinJumpDelay, sbMinJumpDelay, lblMinJumpDelay_Unit);
    lblMaxJumpDelay = label(p, "lblMaxJumpDelay", kRight);
    // The minimum and maximum delays are independent boxes with limits of their own, 10000 and
    // 200000, so a minimum above the maximum can be typed in.
    sbMaxJumpDelay = spin(p, "sbMaxJumpDelay", 0, 200000, 10, 0);
    lblMaxJumpDelay_Unit = label(p, "lblMaxJumpDelay_Unit", kLeft);
    row(gridAdvancedDelays, 2, lblMaxJumpDelay, sbMaxJumpDelay, lblMaxJumpDelay_Unit);
    lblJumpDistLimit = label(p, "lblJumpDistLimit", kRight);
    sbJumpDistLimit = dspin(p, "sbJumpDistLimit", 0, 1000, 2, 5, 200);
    lblJumpDistLimit_Unit = label(p, "lblJumpDistLimit_Unit", kLeft);
    row(gridAdvancedDelays, 3, lblJumpDistLimit, sbJumpDistLimit, lblJumpDistLimit_Unit);
    line_3 = hline(p, "line_3");
    // The line crosses all three columns and separates the jump settings above from the pauses
    // below.
    gridAdvancedDelays->addWidget(line_3, 4, 0, 1, 3);
    lblStartDelay = label(p, "lblStartDelay", kRight);
    sbStartDelay = spin(p, "sbStartDelay", 0, 20000, 10, 0);
    lblStartDelay_Unit = label(p, "lblStartDelay_Unit", kLeft);
    row(gridAdvancedDelays, 5, lblStartDelay, sbStartDelay, lblStartDelay_Unit);
    lblEndDelay = label(p, "lblEndDelay", kRight);
    sbEndDelay = spin(p, "sbEndDelay", 0, 20000, 10, 0);
    lblEndDelay_Unit = label(p, "lblEndDelay_Unit", kLeft);
    row(gridAdvancedDelays, 6, lblEndDelay, sbEndDelay, lblEndDelay_Unit);
    gridAdvancedDelays->addItem(new QSpacerItem(20, 40, QSizePolicy::Minimum, QSizePolicy::Expanding), 7, 1);
    gridAdvancedDelays->setColumnStretch(0, 2);
    delayLayout->addLayout(gridAdvancedDelays, 55);
    gridBasicDelays = named(new QGridLayout(), "gridBasicDelays");
    gridBasicDelays->setVerticalSpacing(2);
    {
        int l, t, r, b;
        gridBasicDelays->getContentsMargins(&l, &t, &r, &b);
        gridBasicDelays->setContentsMargins(l, 0, 4, 0);
    }
    lblLaserOnTC = label(p, "lblLaserOnTC", kRight);
    // The only TC box that accepts negative numbers, which lets the laser be switched on ahead of
    // the move. The others start at 0, in line with the tooltip of sbLaserOffTC, which rules out
    // negative values.
    sbLaserOnTC = spin(p, "sbLaserOnTC", -20000, 20000, 1, 0);
    lblLaserOnTC_Unit = label(p, "lblLaserOnTC_Unit", kLeft);
    row(gridBasicDelays, 0, lblLaserOnTC, sbLaserOnTC, lblLaserOnTC_Unit);
    lblLaserOffTC = label(p, "lblLaserOffTC", kRight);
    sbLaserOffTC = spin(p, "sbLaserOffTC", 0, 30000, 1, 0);
    lblLaserOffTC_Unit = label(p, "lblLaserOffTC_Unit", kLeft);
    row(gridBasicDelays, 1, lblLaserOffTC, sbLaserOffTC, lblLaserOffTC_Unit);
    lblEndTC = label(p, "lblEndTC", kRight);
    sbEndTC = spin(p, "sbEndTC", 0, 30000, 1, 0);
    lblEndTC_Unit = label(p, "lblEndTC_Unit", kLeft);
    row(gridBasicDelays, 2, lblEndTC, sbEndTC, lblEndTC_Unit);
    lblPolyTC = label(p, "lblPolyTC", kRight);
    sbPolyTC = spin(p, "sbPolyTC", 0, 30000, 1, 0);
    lblPolyTC_Unit = label(p, "lblPolyTC_Unit", kLeft);
    row(gridBasicDelays, 3, lblPolyTC, sbPolyTC, lblPolyTC_Unit);
    gridBasicDelays->addItem(new QSpacerItem(20, 40, QSizePolicy::Minimum, QSizePolicy::Expanding), 4, 1);
    gridBasicDelays->setColumnStretch(0, 2);
    delayLayout->addLayout(gridBasicDelays, 45);
    layoutTiming->addLayout(delayLayout);
    layoutTiming->addItem(new QSpacerItem(20, 40, QSizePolicy::Minimum, QSizePolicy::Expanding));
    swTypePane->addWidget(pgTiming);
    // By now the stack has its four pages, numbered 0 to 3: Line, Fill, Image and timings.
    verticalLayout_2->addWidget(swTypePane);

    horizontalLayout_7->addLayout(verticalLayout_2);
    // horizontalLayout_7 must be complete here, with the palette on the left and the form on the
    // right, as it is handed over whole. The result is the only part of the dialog with a stretch
    // in the outer layout, so it takes up any change in the dialog's height.
    saForm = scrolledForm(dialog, horizontalLayout_7, formPane);
    verticalLayout_8->addWidget(saForm, 1);

    horizontalLayout_4 = named(new QHBoxLayout(), "horizontalLayout_4");
    {
        int l, t, r, b;
        horizontalLayout_4->getContentsMargins(&l, &t, &r, &b);
        horizontalLayout_4->setContentsMargins(l, t, r, 0);
    }
    pbResetToDefault = named(new QPushButton(dialog), "pbResetToDefault");
    // The three default buttons take focus by a click and not by the Tab key, so moving through
    // the form by keyboard does not stop at them. They are left out of the tab order table for
    // that reason.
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
    buttonBox->setStandardButtons(QDialogButtonBox::Cancel | QDialogButtonBox::Ok);
    horizontalLayout_4->addWidget(buttonBox);
    // The positions follow the order of the addWidget calls: 0 is pbResetToDefault and 3 is the
    // button box. A button inserted before the box shifts it to 4, and this number has to change
    // with it.
    horizontalLayout_4->setStretch(0, 1);
    horizontalLayout_4->setStretch(3, 3);
    // The button row goes into the outer layout, beside the scrolled area and not inside it, so OK
    // and Cancel stay in view while the form is scrolled.
    verticalLayout_8->addLayout(horizontalLayout_4);

    // All four radio buttons in the tabs box have the same parent, so by default they would
    // exclude one another: choosing Automatic would clear Tabs Per Shape. Two groups make them two
    // separate choices.
    btnGroupTabGen = named(new QButtonGroup(dialog), "btnGroupTabGen");
    // No ids are given, so Qt numbers the buttons itself, downwards from -2: Manual is -2 and
    // Automatic is -3. Code that compares ids depends on the order of these calls; comparing the
    // button pointers does not.
    btnGroupTabGen->addButton(rbTabsManual);
    btnGroupTabGen->addButton(rbTabsAuto);
    btnGroupAutoTabType = named(new QButtonGroup(dialog), "btnGroupAutoTabType");
    btnGroupAutoTabType->addButton(rbTabUseSpacing);
    btnGroupAutoTabType->addButton(rbTabUseCount);

    // The order in which the Tab key visits the controls. It mostly follows the layout, but some
    // entries, such as pbUnlink and lwPalette, come near the end although they appear first on
    // screen. A new control should get its place here as well as in its layout.
    QWidget *const chain[] = {
        leLayerName, cbOutput, btnAddSubLayer, btnCloneSubLayer, btnRemoveSubLayer,
        txtSubLayerName, cbSubOutput, sbSpeed, sbMaxPower, sbMinPower, cbCutMode, sbFrequency,
        sbQPulseWidth, sbNumPasses_global, cbUseLaser2, pbEditTiming, sbNumPasses,
        cbPerforationMode, sbPerfCut, sbPerfSkip, cbWobble, sbWobbleStep, sbWobbleSize, sbKerf,
        grp_Tabs, rbTabsAuto, rbTabsManual, sbTabSize, rbTabUseSpacing, sbTabSpacing,
        rbTabUseCount, sbTabCount, cbTabsLimitMax, sbTabCountMax, sbTabCutPower, cbSkipInner,
        cbBiDirectional, cbCrossHatch, sbInterval, sbLinesPerInch, sbAngle, sbNumPasses_Scan,
        sbAnglePerPass, cbFloodFill, cbWobble_Scan, sbWobbleStep_Scan, sbWobbleSize_Scan,
        rbMergeAll, rbMergeGroups, rbIndependent, cbEnableDotWidthAdjust_Scan, sbDotWidth_Scan,
        sbRampLength, cbRampOuter, cbImgBiDir, cbNegative, sbImgInterval, sbImgDPI, sbImgAngle,
        cbImgMode, cbPassThrough, cbEnableCleanUpPass, sbAnglePerPass_Img, rbMergeAll_Image,
        rbMergeGroups_Image, rbIndependent_Image, sbNumPasses_Image, sbRampLength_Image,
        cbEnableDotWidthAdjust_Image, sbDotWidth_Image, cbOverrideTiming, sbJumpSpeed,
        sbMinJumpDelay, sbMaxJumpDelay, sbJumpDistLimit, sbStartDelay, sbEndDelay, sbLaserOnTC,
        sbLaserOffTC, sbEndTC, sbPolyTC, pbUnlink, lwPalette, cbAutoRotate, sbHalftoneCells,
        sbHalftoneAngle, sbMinDotDelay, sbMaxDotDelay};
    // Each call puts the second widget right after the first, so the pairs have to be handled from
    // front to back. It starts at 1 because a pair needs a predecessor: the first call puts
    // cbOutput after leLayerName, the next puts btnAddSubLayer after cbOutput.
    for (size_t i = 1; i < std::size(chain); ++i)
        QWidget::setTabOrder(chain[i - 1], chain[i]);

    // Has to come before the picture is set in the next step. retranslateUi sets an empty text on
    // lblDitherPreview, and setting a text on a QLabel removes its pixmap.
    retranslateUi(dialog);
    lblDitherPreview->setPixmap(QPixmap(QStringLiteral(":/res/icons/DitherPreview.png")));
    // QDialog::accept and reject are virtual, so a subclass that overrides them is reached through
    // these connections. Qt calls slots in the order they were connected, so accept runs before
    // any slot that connectSlotsByName attaches to the same signal.
    QObject::connect(buttonBox, &QDialogButtonBox::accepted, dialog, &QDialog::accept);
    QObject::connect(buttonBox, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
    // The Image page is shown first until the code using the dialog selects the page that fits the
    // layer.
    swTypePane->setCurrentIndex(2);
    cbImgMode->setCurrentIndex(0);
    swHalftoneOrDot->setCurrentIndex(0);
    // Connects slots of the dialog named on_object_signal to the children with those object names.
    // It comes last for two reasons: the objects must already exist under their names, and such
    // slots are not triggered by the values set during construction.
    QMetaObject::connectSlotsByName(dialog);
}

// The texts' translation context, declared so that lupdate files them under it too.
struct CutSettingEditGalvoTexts
{
    // Supplies a static tr that looks texts up under the context CutSettingEditGalvo. The name is
    // part of the lookup: if it changes, existing translations are no longer found and the English
    // source text is shown.
    Q_DECLARE_TR_FUNCTIONS(CutSettingEditGalvo)
};

// Writes the texts through the members, so setupUi must have created the widgets first; the dialog
// argument serves only for the title. It can be called again after a change of language. Such a
// call also resets texts that may have changed meanwhile: lblKerfDir goes back to "(off)", and the
// pattern, preview and description labels are emptied, so their content has to be set again
// afterwards.
void Ui_CutSettingEditGalvo::retranslateUi(QDialog *dialog)
{
    dialog->setWindowTitle(CutSettingEditGalvoTexts::tr("Cut Settings Editor"));
    lblLinkPath->setText(CutSettingEditGalvoTexts::tr("Library Link Path"));
    pbUnlink->setText(CutSettingEditGalvoTexts::tr("Unlink"));
    lblColorName->setText(CutSettingEditGalvoTexts::tr("Name"));
    cbOutput->setText(CutSettingEditGalvoTexts::tr("Output"));
    // The English string, markup included, is the key for the translation. Any edit, even to
    // spelling or a tag, separates it from translations made for the old wording.
    cbOutput->setToolTip(CutSettingEditGalvoTexts::tr("<html><head/><body><p>Un-check this to disable cutting anything on this layer</p></body></html>"));
    // An icon-only button does not draw its text, so the dots stay hidden while the button has its
    // icon. The tooltip is what tells the user what it does.
    btnAddSubLayer->setText(CutSettingEditGalvoTexts::tr("..."));
    btnAddSubLayer->setToolTip(CutSettingEditGalvoTexts::tr("Add new sub-layer"));
    btnCloneSubLayer->setText(CutSettingEditGalvoTexts::tr("..."));
    btnCloneSubLayer->setToolTip(CutSettingEditGalvoTexts::tr("Clone current sub-layer"));
    btnRemoveSubLayer->setText(CutSettingEditGalvoTexts::tr("..."));
    btnRemoveSubLayer->setToolTip(CutSettingEditGalvoTexts::tr("Remove current sub-layer"));
    lblSubLayerName->setText(CutSettingEditGalvoTexts::tr("Sub-Layer Name"));
    cbSubOutput->setText(CutSettingEditGalvoTexts::tr("Output Sub-Layer"));
    cbSubOutput->setToolTip(CutSettingEditGalvoTexts::tr("Enable or disable this sublayer"));

    lblSpeed->setText(CutSettingEditGalvoTexts::tr("Speed"));
    lblSpeed_Unit->setText(CutSettingEditGalvoTexts::tr("mm/s"));
    sbSpeed->setToolTip(CutSettingEditGalvoTexts::tr("Maximum travel speed for the laser during this cut"));
    lblMaxPower->setText(CutSettingEditGalvoTexts::tr("Max Power"));
    lblMaxPower_Unit->setText(CutSettingEditGalvoTexts::tr("%"));
    sbMaxPower->setToolTip(CutSettingEditGalvoTexts::tr("Power to use when the laser is traveling at the desired speed"));
    lblMinPower->setText(CutSettingEditGalvoTexts::tr("Min Power"));
    lblMinPower_Unit->setText(CutSettingEditGalvoTexts::tr("%"));
    sbMinPower->setToolTip(CutSettingEditGalvoTexts::tr("Lowest power the laser will use when slowing for corners"));
    lblCutMode->setText(CutSettingEditGalvoTexts::tr("Mode"));
    lblFrequency->setText(CutSettingEditGalvoTexts::tr("Frequency"));
    lblFrequency_Unit->setText(CutSettingEditGalvoTexts::tr("kHz"));
    sbFrequency->setToolTip(CutSettingEditGalvoTexts::tr("Pulse frequency of the laser source"));
    lblQPulseWidth->setText(CutSettingEditGalvoTexts::tr("Q-Pulse Width"));
    lblQPulseUnit->setText(CutSettingEditGalvoTexts::tr("ns"));
    sbQPulseWidth->setToolTip(CutSettingEditGalvoTexts::tr("Length of time each pulse is on for"));
    // Looked up once and set on both the label and the box, so the hint appears over either. The
    // other tip variables serve the same purpose, and some are used again for a later page.
    const QString globalTip = CutSettingEditGalvoTexts::tr("Number of times to run all sub-layers, in order\n(requires 'Order by Layer' to be set in optimization settings)");
    lblNumPasses_global->setText(CutSettingEditGalvoTexts::tr("Global Passes"));
    lblNumPasses_global->setToolTip(globalTip);
    sbNumPasses_global->setToolTip(globalTip);
    cbUseLaser2->setText(CutSettingEditGalvoTexts::tr("Use Laser 2"));
    pbEditTiming->setText(CutSettingEditGalvoTexts::tr("Show Timings"));
    pbEditTiming->setToolTip(CutSettingEditGalvoTexts::tr("Show/Hide the galvonometer timing values"));

    const QString passesTip = CutSettingEditGalvoTexts::tr("Number of times to repeat this cut");
    lblNumPasses->setText(CutSettingEditGalvoTexts::tr("Number of Passes"));
    lblNumPasses->setToolTip(passesTip);
    sbNumPasses->setToolTip(passesTip);
    cbPerforationMode->setText(CutSettingEditGalvoTexts::tr("Perforation Mode"));
    cbPerforationMode->setToolTip(CutSettingEditGalvoTexts::tr("When enabled, creates a dashed cut line"));
    const QString perfTip = CutSettingEditGalvoTexts::tr("When Perforation Mode is enabled, the laser will alternate between cutting and not cutting\nfor the lengths specified by Cut and Skip, creating a dashed line");
    // The braces hold labels and spin boxes, which have different pointer types. The casts give
    // the list a single element type; without them the loop's type could not be deduced.
    for (QWidget *w : {static_cast<QWidget *>(lblPerfCut), static_cast<QWidget *>(sbPerfCut),
                       static_cast<QWidget *>(lblPerfSkip), static_cast<QWidget *>(sbPerfSkip)})
        w->setToolTip(perfTip);
    lblPerfCut->setText(CutSettingEditGalvoTexts::tr("Cut"));
    lblPerfSkip->setText(CutSettingEditGalvoTexts::tr("Skip"));
    const QString wobbleTip = CutSettingEditGalvoTexts::tr("Enable wobble for this cut");
    cbWobble->setText(CutSettingEditGalvoTexts::tr("Wobble"));
    cbWobble->setToolTip(wobbleTip);
    lblWobbleStep->setText(CutSettingEditGalvoTexts::tr("Step"));
    lblWobbleSize->setText(CutSettingEditGalvoTexts::tr("Size"));
    const QString kerfTip = CutSettingEditGalvoTexts::tr("Amount to offset cutting of closed shapes to account for beam thickness");
    lblKerf->setText(CutSettingEditGalvoTexts::tr("Kerf offset (mm)"));
    lblKerf->setToolTip(kerfTip);
    sbKerf->setToolTip(kerfTip);
    // This is the text for an offset of 0. It has to be updated whenever sbKerf gets another
    // value, and again after each call of this method.
    lblKerfDir->setText(CutSettingEditGalvoTexts::tr("(off)"));
    grp_Tabs->setTitle(CutSettingEditGalvoTexts::tr("Tabs / Bridges"));
    lblTabWarning->setText(CutSettingEditGalvoTexts::tr("Note: Parameters below are shared with all Cut Sub-Layers."));
    lblTabGen->setText(CutSettingEditGalvoTexts::tr("Tab Generation"));
    rbTabsAuto->setText(CutSettingEditGalvoTexts::tr("Automatic"));
    rbTabsManual->setText(CutSettingEditGalvoTexts::tr("Manual"));
    lblTabSize->setText(CutSettingEditGalvoTexts::tr("Tab Size"));
    rbTabUseSpacing->setText(CutSettingEditGalvoTexts::tr("Even Spacing"));
    lblTabSpacing->setText(CutSettingEditGalvoTexts::tr("Spacing"));
    rbTabUseCount->setText(CutSettingEditGalvoTexts::tr("Tabs Per Shape"));
    lblMinTabs->setText(CutSettingEditGalvoTexts::tr("Min Tabs"));
    cbTabsLimitMax->setText(CutSettingEditGalvoTexts::tr("Limit Max Tabs"));
    cbTabsLimitMax->setToolTip(CutSettingEditGalvoTexts::tr("Do no exceed given number of tabs per shape when using the Even Spacing option"));
    lblMaxTabs->setText(CutSettingEditGalvoTexts::tr("Max Tabs"));
    lblTabCutPower->setText(CutSettingEditGalvoTexts::tr("Tab Cut Power"));
    lblTabCutPowerDesc->setText(CutSettingEditGalvoTexts::tr("% of max power"));
    sbTabCutPower->setToolTip(CutSettingEditGalvoTexts::tr("This will approximate a lower cut power on tabs by pulsing over the length of the tab instead of just skipping it."));
    pbClearAllTabs->setText(CutSettingEditGalvoTexts::tr("Clear Tabs"));
    pbClearAllTabs->setToolTip(CutSettingEditGalvoTexts::tr("Clear all tabs in the current layer"));
    cbSkipInner->setText(CutSettingEditGalvoTexts::tr("Skip Inner Shapes"));
    cbSkipInner->setToolTip(CutSettingEditGalvoTexts::tr("Do not generate automatic tabs for inner shapes"));

    // Setting an empty text also removes any pattern picture the label holds, so the picture has
    // to be drawn again after a change of language.
    lblScanVecPattern->setText(QString());
    // Used here and again for cbImgBiDir on the Image page. Tips shared between pages are declared
    // in the earlier section, so the sections of this method cannot be reordered freely.
    const QString bidirTip = CutSettingEditGalvoTexts::tr("Scan in both directions");
    cbBiDirectional->setText(CutSettingEditGalvoTexts::tr("Bi-directional fill"));
    cbBiDirectional->setToolTip(bidirTip);
    cbCrossHatch->setText(CutSettingEditGalvoTexts::tr("Cross-Hatch"));
    cbCrossHatch->setToolTip(CutSettingEditGalvoTexts::tr("Scan a cross-hatch pattern (horizontal then vertical) - best with a large interval value"));
    const QString intervalTip = CutSettingEditGalvoTexts::tr("Spacing between sucessive lines emitted by the laser");
    lblLineInterval->setText(CutSettingEditGalvoTexts::tr("Line Interval (mm)"));
    lblLineInterval->setToolTip(intervalTip);
    sbInterval->setToolTip(intervalTip);
    label_9->setText(CutSettingEditGalvoTexts::tr("Lines per Inch"));
    const QString angleTip = CutSettingEditGalvoTexts::tr("Angle to scan (0 = horizontal, 90 = vertical)");
    // QLabel recognises the tags and renders the text as rich text. Code that reads the label's
    // text gets the markup along with the words.
    lblScanAngle->setText(CutSettingEditGalvoTexts::tr("<html><head/><body><p>Scan Angle (deg)</p></body></html>"));
    lblScanAngle->setToolTip(angleTip);
    sbAngle->setToolTip(angleTip);
    lblNumPasses_Scan->setText(CutSettingEditGalvoTexts::tr("Number of Passes"));
    const QString perPassTip = CutSettingEditGalvoTexts::tr("Amount to change the scan angle with each pass");
    lblAnglePerPass->setText(CutSettingEditGalvoTexts::tr("<html><head/><body><p>Angle Increment</p></body></html>"));
    lblAnglePerPass->setToolTip(perPassTip);
    sbAnglePerPass->setToolTip(perPassTip);
    cbAutoRotate->setText(CutSettingEditGalvoTexts::tr("Auto-Rotate"));
    cbAutoRotate->setToolTip(CutSettingEditGalvoTexts::tr("Apply the 'Angle Increment' value to the cut setting, so additional runs will be offset.\nUseful when doing continuous runs for deep engraving."));
    cbFloodFill->setText(CutSettingEditGalvoTexts::tr("Flood Fill"));
    cbFloodFill->setToolTip(CutSettingEditGalvoTexts::tr("Useful when scanning at lower speeds - avoids long traversals over empty space"));
    label_3->setText(QString());
    cbWobble_Scan->setText(CutSettingEditGalvoTexts::tr("Wobble"));
    // Reuses the tip declared in the Line section, so both wobble boxes explain themselves in the
    // same words.
    cbWobble_Scan->setToolTip(wobbleTip);
    const QString mergeAllTip = CutSettingEditGalvoTexts::tr("The best choice when scanning shapes at higher speeds, unless they are very far apart");
    const QString mergeGroupsTip = CutSettingEditGalvoTexts::tr("Fill all shapes in root-level groups at once, independent of other groups");
    const QString independentTip = CutSettingEditGalvoTexts::tr("Good for scanning shapes that are spread out from each other, or running at lower speeds");
    rbMergeAll->setText(CutSettingEditGalvoTexts::tr("Fill all shapes at once"));
    rbMergeAll->setToolTip(mergeAllTip);
    lblWobbleStep_Scan->setText(CutSettingEditGalvoTexts::tr("Step"));
    rbMergeGroups->setText(CutSettingEditGalvoTexts::tr("Fill groups together"));
    rbMergeGroups->setToolTip(mergeGroupsTip);
    lblWobbleSize_Scan->setText(CutSettingEditGalvoTexts::tr("Size"));
    rbIndependent->setText(CutSettingEditGalvoTexts::tr("Fill shapes individually"));
    rbIndependent->setToolTip(independentTip);
    const QString dotAdjustTip = CutSettingEditGalvoTexts::tr("Enable this, and enter an amount to reduce the emitted width of lasered dots, to compensate for beam size.\nUse a value lower than the interval.");
    const QString dotWidthTip = CutSettingEditGalvoTexts::tr("How much to reduce the length of emitted dots.\nUse a value lower than the interval.");
    cbEnableDotWidthAdjust_Scan->setText(CutSettingEditGalvoTexts::tr("Enable dot-width adjust"));
    cbEnableDotWidthAdjust_Scan->setToolTip(dotAdjustTip);
    const QString rampTip = CutSettingEditGalvoTexts::tr("Ramp Length for ramped sides, used for stamps");
    lblRampLength->setText(CutSettingEditGalvoTexts::tr("Ramp Length"));
    lblRampLength->setToolTip(rampTip);
    sbRampLength->setToolTip(rampTip);
    lblDotWidth_Scan->setText(CutSettingEditGalvoTexts::tr("Dot Width:"));
    lblDotWidth_Scan->setToolTip(dotWidthTip);
    sbDotWidth_Scan->setToolTip(dotWidthTip);
    cbRampOuter->setText(CutSettingEditGalvoTexts::tr("Ramp Outer Edge"));
    cbRampOuter->setToolTip(CutSettingEditGalvoTexts::tr("Also ramp the outer line (Disable this for stamp making)"));

    lblScanImgPattern->setText(QString());
    cbImgBiDir->setText(CutSettingEditGalvoTexts::tr("Bi-directional scanning"));
    cbImgBiDir->setToolTip(bidirTip);
    cbNegative->setText(CutSettingEditGalvoTexts::tr("Negative Image"));
    cbNegative->setToolTip(CutSettingEditGalvoTexts::tr("Invert or negate the image. Useful for engraving acrylic, mirrors, or dark surfaces"));
    lblImgInterval->setText(CutSettingEditGalvoTexts::tr("Line Interval (mm)"));
    lblImgInterval->setToolTip(intervalTip);
    sbImgInterval->setToolTip(intervalTip);
    sbImgDPI->setToolTip(CutSettingEditGalvoTexts::tr("How many horizontal dots to cut per inch"));
    label_21->setText(CutSettingEditGalvoTexts::tr("DPI"));
    lblScanAngle_Img->setText(CutSettingEditGalvoTexts::tr("<html><head/><body><p>Scan Angle (deg)</p></body></html>"));
    sbImgAngle->setToolTip(angleTip);
    label_22->setText(CutSettingEditGalvoTexts::tr("Image Mode"));
    // The position in this table is the index in cbImgMode. Changing the order changes what an
    // index means to code that reads or stores it, so a new mode is safest at the end, with
    // kImageModeItems raised to match.
    const char *const modes[kImageModeItems] = {"Threshold", "Ordered", "Atkinson", "Dither",
                                                "Stucki", "Jarvis", "Newsprint", "Halftone",
                                                "Sketch", "Grayscale", "3D Sliced", "Dot Mode"};
    // Renames the entries in place by index. setupUi has already added as many entries as the
    // table has names, so no entry stays blank.
    for (int i = 0; i < kImageModeItems; ++i)
        cbImgMode->setItemText(i, CutSettingEditGalvoTexts::tr(modes[i]));
    cbImgMode->setToolTip(QString());
    cbPassThrough->setText(CutSettingEditGalvoTexts::tr("Pass-Through"));
    cbPassThrough->setToolTip(CutSettingEditGalvoTexts::tr("Do not resample the image internally - DPI / interval will be directly tied to the size of the image"));
    cbEnableCleanUpPass->setText(CutSettingEditGalvoTexts::tr("Enable cleanup pass"));
    cbEnableCleanUpPass->setToolTip(CutSettingEditGalvoTexts::tr("Enable this to add cleaning passes with different options when using 3D slice"));
    const QString cellsTip = CutSettingEditGalvoTexts::tr("Number of halftone shading dots to compute per inch");
    lblHalftoneCells->setText(CutSettingEditGalvoTexts::tr("Cells per inch"));
    lblHalftoneCells->setToolTip(cellsTip);
    sbHalftoneCells->setToolTip(cellsTip);
    const QString halftoneAngleTip = CutSettingEditGalvoTexts::tr("Angle of halftone shading pattern");
    lblHalftoneAngle->setText(CutSettingEditGalvoTexts::tr("Halftone angle"));
    lblHalftoneAngle->setToolTip(halftoneAngleTip);
    sbHalftoneAngle->setToolTip(halftoneAngleTip);
    lblMinDotDelay->setText(CutSettingEditGalvoTexts::tr("Min Delay"));
    // The suffix is drawn directly behind the number, so 5 reads as a number followed by ms
    // without a gap. It is part of the displayed text but not of the value, which stays a plain
    // number.
    sbMinDotDelay->setSuffix(CutSettingEditGalvoTexts::tr("ms"));
    lblMaxDotDelay->setText(CutSettingEditGalvoTexts::tr("Max Delay"));
    sbMaxDotDelay->setSuffix(CutSettingEditGalvoTexts::tr("ms"));
    lblAnglePerPass_Img->setText(CutSettingEditGalvoTexts::tr("<html><head/><body><p>Angle Increment</p></body></html>"));
    lblAnglePerPass_Img->setToolTip(perPassTip);
    sbAnglePerPass_Img->setToolTip(perPassTip);
    rbMergeAll_Image->setText(CutSettingEditGalvoTexts::tr("Fill all shapes at once"));
    rbMergeAll_Image->setToolTip(mergeAllTip);
    rbMergeGroups_Image->setText(CutSettingEditGalvoTexts::tr("Fill groups together"));
    rbMergeGroups_Image->setToolTip(mergeGroupsTip);
    label_8->setText(CutSettingEditGalvoTexts::tr("Number of Passes"));
    rbIndependent_Image->setText(CutSettingEditGalvoTexts::tr("Fill shapes individually"));
    rbIndependent_Image->setToolTip(independentTip);
    lblRampLength_Image->setText(CutSettingEditGalvoTexts::tr("Ramp Length"));
    lblRampLength_Image->setToolTip(rampTip);
    sbRampLength_Image->setToolTip(rampTip);
    cbEnableDotWidthAdjust_Image->setText(CutSettingEditGalvoTexts::tr("Enable dot-width adjust"));
    cbEnableDotWidthAdjust_Image->setToolTip(dotAdjustTip);
    lblDotWidth_Image->setText(CutSettingEditGalvoTexts::tr("Dot Width"));
    lblDotWidth_Image->setToolTip(dotWidthTip);
    sbDotWidth_Image->setToolTip(dotWidthTip);
    label_2->setText(CutSettingEditGalvoTexts::tr("Dither Sample"));
    // Clears the sample picture as well, which is why setupUi loads it only after this method has
    // returned. A later call needs the picture set again.
    lblDitherPreview->setText(QString());
    lblDitherDesc->setText(QString());

    cbOverrideTiming->setText(CutSettingEditGalvoTexts::tr("Override Default Timings"));
    cbOverrideTiming->setToolTip(CutSettingEditGalvoTexts::tr("If unchecked the timing values in Device Settings will be used."));
    lblJumpSpeed->setText(CutSettingEditGalvoTexts::tr("Jump Speed"));
    lblJumpSpeed_Unit->setText(CutSettingEditGalvoTexts::tr("mm/s"));
    sbJumpSpeed->setToolTip(CutSettingEditGalvoTexts::tr("Travel speed when jumping between marking points"));
    lblMinJumpDelay->setText(CutSettingEditGalvoTexts::tr("Min Jump Delay"));
    lblMinJumpDelay_Unit->setText(CutSettingEditGalvoTexts::tr("us"));
    sbMinJumpDelay->setToolTip(CutSettingEditGalvoTexts::tr("Minimum time to let the mirror settle before marking"));
    lblMaxJumpDelay->setText(CutSettingEditGalvoTexts::tr("Max Jump Delay"));
    lblMaxJumpDelay_Unit->setText(CutSettingEditGalvoTexts::tr("us"));
    sbMaxJumpDelay->setToolTip(CutSettingEditGalvoTexts::tr("Maximum time to let the mirror settle before marking"));
    lblJumpDistLimit->setText(CutSettingEditGalvoTexts::tr("Jump Distance Limit"));
    lblJumpDistLimit_Unit->setText(CutSettingEditGalvoTexts::tr("mm"));
    sbJumpDistLimit->setToolTip(CutSettingEditGalvoTexts::tr("For jumps longer than this limit, always use the max jump delay"));
    // Set on both the caption and the box. The unit label in this row says ms, unlike the
    // microseconds of the jump delays above it.
    const QString beforeTip = CutSettingEditGalvoTexts::tr("Delay time before running a shape on this layer");
    lblStartDelay->setText(CutSettingEditGalvoTexts::tr("Pause before"));
    lblStartDelay->setToolTip(beforeTip);
    sbStartDelay->setToolTip(beforeTip);
    lblStartDelay_Unit->setText(CutSettingEditGalvoTexts::tr("ms"));
    const QString afterTip = CutSettingEditGalvoTexts::tr("Delay time after running a shape on this layer");
    lblEndDelay->setText(CutSettingEditGalvoTexts::tr("Pause after"));
    lblEndDelay->setToolTip(afterTip);
    sbEndDelay->setToolTip(afterTip);
    lblEndDelay_Unit->setText(CutSettingEditGalvoTexts::tr("ms"));
    lblLaserOnTC->setText(CutSettingEditGalvoTexts::tr("Laser On TC"));
    lblLaserOnTC_Unit->setText(CutSettingEditGalvoTexts::tr("us"));
    // Only this TC value may be negative, and setupUi gives its box limits of -20000 to 20000 to
    // match. If the limits change, this text has to agree with them.
    sbLaserOnTC->setToolTip(CutSettingEditGalvoTexts::tr("Delay before turing on the laser once a mark move has started. Value can also be negative."));
    lblLaserOffTC->setText(CutSettingEditGalvoTexts::tr("Laser Off TC"));
    lblLaserOffTC_Unit->setText(CutSettingEditGalvoTexts::tr("us"));
    sbLaserOffTC->setToolTip(CutSettingEditGalvoTexts::tr("Delay before turning off the laser after a mark move. Cannot be negative."));
    lblEndTC->setText(CutSettingEditGalvoTexts::tr("End TC"));
    lblEndTC_Unit->setText(CutSettingEditGalvoTexts::tr("us"));
    sbEndTC->setToolTip(CutSettingEditGalvoTexts::tr("Delay at the end of a series of marking moves"));
    lblPolyTC->setText(CutSettingEditGalvoTexts::tr("Polygon TC"));
    lblPolyTC_Unit->setText(CutSettingEditGalvoTexts::tr("us"));
    sbPolyTC->setToolTip(CutSettingEditGalvoTexts::tr("Delay between each line marking move "));

    pbResetToDefault->setText(CutSettingEditGalvoTexts::tr("Reset to Default"));
    // This describes a Shift-click that nothing in these two methods carries out; the button only
    // gets its text here. A change to what the click does has to be repeated in this tooltip.
    pbResetToDefault->setToolTip(CutSettingEditGalvoTexts::tr("Reset this layer to your stored default settings.\nIf you hold (Shift) and click this, it will reset to Kerfora's internal default settings."));
    pbMakeDefault->setText(CutSettingEditGalvoTexts::tr("Make Default"));
    pbMakeDefault->setToolTip(CutSettingEditGalvoTexts::tr("Make the current settings the default for this layer color on the current device. (Image and Non-Image settings have independent defaults.)"));
    pbMakeDefaultForAll->setText(CutSettingEditGalvoTexts::tr("Make Default for All"));
    pbMakeDefaultForAll->setToolTip(CutSettingEditGalvoTexts::tr("Make the current settings the default for ALL layers on the current device. (Image and Non-Image settings have independent defaults.)"));
}
