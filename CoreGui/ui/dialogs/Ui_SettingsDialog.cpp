/*
 * Builds the settings window: a tab widget with five pages above OK and Cancel. setupUi() calls
 * one method per page, and each of them creates a page, fills it with group boxes and hands it to
 * the tab widget. The keyboard order and the texts come afterwards, because both work on the
 * widgets of all the pages. Slots are connected at the very end, so the start values set during
 * building reach none of the dialog's name-matched handlers. Those start values are placeholders
 * of the form, and nothing here reads or stores a setting.
 */
#include "ui/dialogs/Ui_SettingsDialog.h"

#include "ui/widgets/QKFFontComboBox.h"
#include "ui/widgets/QNumEntry.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCursor>
#include <QCoreApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QMetaObject>
#include <QPushButton>
#include <QRadioButton>
#include <QSizePolicy>
#include <QSlider>
#include <QSpacerItem>
#include <QSpinBox>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include <iterator>

namespace {

// The fallback object name of the dialog. It matches the context used for the texts below, but the
// two are written separately.
constexpr char kContext[] = "SettingsDialog";

// AlignTrailing is another name for AlignRight, and AlignLeading below for AlignLeft, so they add
// no bits. In a right-to-left layout Qt mirrors both sides.
constexpr Qt::Alignment kRight = Qt::AlignRight | Qt::AlignTrailing | Qt::AlignVCenter;
constexpr Qt::Alignment kLeft = Qt::AlignLeft | Qt::AlignLeading | Qt::AlignVCenter;
constexpr Qt::Alignment kCentred = Qt::AlignCenter;

// Margins of the group boxes' layouts: a little room at the sides, almost none above and below.
constexpr int kSideMargin = 6;
constexpr int kThinMargin = 2;
constexpr int kEditorTopMargin = 3;
constexpr int kRowSpacing = 3;
// Keeps the column of slider captions at least this wide, so a slider does not change length when
// its caption switches between short words.
constexpr int kSliderValueWidth = 80;
constexpr int kFontComboMinWidth = 110;
constexpr int kOutputMinHeight = 50;

// Spacers that take the height left below a page's group boxes.
constexpr int kSpacerWidth = 20;
// A preferred height, not a minimum: the spacers expand and may also shrink to nothing when the
// window is low.
constexpr int kSpacerHeight = 40;
constexpr int kEditorSpacerHeight = 20;
constexpr int kHSpacerWidth = 40;
constexpr int kHSpacerHeight = 20;

// The texts' translation context, declared so that lupdate files them under it too.
struct SettingsDialogTexts
{
    Q_DECLARE_TR_FUNCTIONS(SettingsDialog)
};

// Sets the object name and returns the same pointer in its own type. The names matter beyond
// debugging, since setupUi() ends by matching them against the dialog's slots.
template <class W> W *named(W *w, const char *name)
{
    w->setObjectName(QLatin1String(name));
    return w;
}

// A page's own grid: top margin 20, the style's margins elsewhere.
QGridLayout *pageGrid(QWidget *page, const char *name)
{
    auto *grid = named(new QGridLayout(page), name);
    // The grid was created on the page, so this reads the style's real margins, where a grid
    // without a widget would read 0. Writing them back fixes them as numbers, and a later style
    // change no longer moves them.
    QMargins m = grid->contentsMargins();
    m.setTop(Ui_SettingsDialog::kPageTopMargin);
    grid->setContentsMargins(m);
    return grid;
}

// Makes a group box that never grows taller than its content asks for. Without this the boxes
// would share a page's spare height with the spacer below them and their rows would drift apart.
QGroupBox *maximumHeightGroup(QWidget *parent, const char *name)
{
    auto *box = named(new QGroupBox(parent), name);
    box->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Maximum);
    return box;
}

// The caller must pass the result to a layout, which then owns it. The same holds for
// horizontalSpacer().
QSpacerItem *verticalSpacer(int height = kSpacerHeight)
{
    return new QSpacerItem(kSpacerWidth, height, QSizePolicy::Minimum, QSizePolicy::Expanding);
}

QSpacerItem *horizontalSpacer()
{
    return new QSpacerItem(kHSpacerWidth, kHSpacerHeight, QSizePolicy::Expanding, QSizePolicy::Minimum);
}

// Leaves the text empty for retranslateUi(). The checked argument is the state shown until other
// code sets one.
QCheckBox *checkBox(QWidget *parent, const char *name, bool checked = false)
{
    auto *box = named(new QCheckBox(parent), name);
    box->setChecked(checked);
    return box;
}

// Radio buttons with the same parent exclude each other, so the parent passed here decides which
// set a button joins. Checking one clears the others of that set, and check boxes in the same
// group box are not affected.
QRadioButton *radio(QWidget *parent, const char *name, bool checked = false)
{
    auto *button = named(new QRadioButton(parent), name);
    button->setChecked(checked);
    return button;
}

QLabel *textLabel(QWidget *parent, const char *name, Qt::Alignment alignment = {})
{
    auto *l = named(new QLabel(parent), name);
    // The default argument is an empty set of flags, which keeps the label's own alignment, left
    // and vertically centred.
    if (alignment)
        l->setAlignment(alignment);
    return l;
}

// Makes a horizontal slider, since a slider created with just a parent stands upright. The range
// is set before the value because the value is clamped to the range in force at that moment.
QSlider *slider(QWidget *parent, const char *name, int min, int max, int value)
{
    auto *s = named(new QSlider(parent), name);
    s->setOrientation(Qt::Horizontal);
    s->setRange(min, max);
    // The default page step of 10 would cross a range such as 0 to 3 in one click. With 1, a click
    // on the groove moves a single position.
    s->setPageStep(1);
    s->setValue(value);
    return s;
}

// Makes the caption that shows a slider's setting in words. It is not linked to the slider here,
// so moving the slider leaves the text as it is until a handler changes it.
QLabel *sliderValueLabel(QWidget *parent, const char *name)
{
    QLabel *l = textLabel(parent, name, kCentred);
    l->setMinimumWidth(kSliderValueWidth);
    return l;
}

void setMargins(QLayout *layout, int left, int top, int right, int bottom)
{
    layout->setContentsMargins(left, top, right, bottom);
}

// Replaces only the bottom margin; the others stay the style's.
void setBottomMargin(QLayout *layout, int bottom)
{
    // Both layouts passed in are not yet part of a widget, and such layouts report 0 for unset
    // margins. Writing the result back therefore fixes all four sides at 0 for them.
    QMargins m = layout->contentsMargins();
    m.setBottom(bottom);
    layout->setContentsMargins(m);
}

} // namespace

// The order of the steps matters: pages first, then the keyboard order, then the texts, and the
// connections last. It is meant to run once per dialog, because a second run would create a second
// set of widgets and overwrite the members that point to the first.
void Ui_SettingsDialog::setupUi(QDialog *dialog)
{
    // A name the caller has already set is kept, and the fixed name is used just for a dialog
    // without one.
    if (dialog->objectName().isEmpty())
        dialog->setObjectName(QLatin1String(kContext));
    dialog->resize(kInitialWidth, kInitialHeight);
    dialog->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::MinimumExpanding);

    verticalLayout_4 = named(new QVBoxLayout(dialog), "verticalLayout_4");
    // kThinMargin also serves as the window's outer margin and as the gap above the button box, so
    // changing it affects more than the group boxes.
    verticalLayout_4->setSpacing(kThinMargin);
    setMargins(verticalLayout_4, kThinMargin, kThinMargin, kThinMargin, kThinMargin);

    tabWidget = named(new QTabWidget(dialog), "tabWidget");
    tabWidget->setDocumentMode(true);
    tabWidget->setIconSize(QSize(kTabIconSize, kTabIconSize));

    // Each call appends one tab, so this order is the tab order from left to right: editor 0,
    // units 1, display 2, import and export 3, camera 4. kFormCurrentPage below is an index into
    // it, so moving a call changes which page that number opens.
    setupEditorPage();
    setupUnitsPage();
    setupDisplayPage();
    setupImportExportPage();
    setupCameraPage();
    verticalLayout_4->addWidget(tabWidget);

    buttonBox = named(new QDialogButtonBox(dialog), "buttonBox");
    // The Maximum height keeps the buttons from growing, so the tab widget receives the extra
    // height of the window.
    buttonBox->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Maximum);
    buttonBox->setOrientation(Qt::Horizontal);
    buttonBox->setStandardButtons(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    verticalLayout_4->addWidget(buttonBox);

    // Must follow the page calls. Qt links two widgets for the Tab key only if they are in the
    // same window, and the pages join the dialog when they are added to the tab widget.
    setupTabOrder();
    // Also needs all five pages, since it writes to their widgets directly and looks up each tab
    // by its page.
    retranslateUi(dialog);

    // accept() first, so the dialog's own accepted slot (connected by name below) runs after it.
    QObject::connect(buttonBox, &QDialogButtonBox::accepted, dialog, &QDialog::accept);
    QObject::connect(buttonBox, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
    // Done before the slots are connected by name, so choosing the first page does not look like a
    // page change made by the user.
    tabWidget->setCurrentIndex(kFormCurrentPage);
    // Finds slots of the dialog named after a child object and one of its signals. A widget
    // created or renamed after this line is not connected by it.
    QMetaObject::connectSlotsByName(dialog);
}

// Fills the first page with two group boxes, one for the editor options and one for the text
// options, above a spacer. The options form two columns that are filled in turn, so the order of
// the code is by row, while the Tab key goes down one column and then the other.
void Ui_SettingsDialog::setupEditorPage()
{
    // Created without a parent: addTab() at the end of the method makes it a child of the tab
    // widget, which owns it from then on. The other pages work the same way.
    tab1_EditorAndFonts = named(new QWidget(), "tab1_EditorAndFonts");
    QWidget *page = tab1_EditorAndFonts;
    gridLayout_3 = pageGrid(page, "gridLayout_3");

    groupBox_2 = maximumHeightGroup(page, "groupBox_2");
    gridLayout_4 = named(new QGridLayout(groupBox_2), "gridLayout_4");
    gridLayout_4->setVerticalSpacing(kRowSpacing);
    setMargins(gridLayout_4, kSideMargin, kEditorTopMargin, kSideMargin, kThinMargin);
    QWidget *g = groupBox_2;

    horizontalLayout_3 = named(new QHBoxLayout(), "horizontalLayout_3");
    setBottomMargin(horizontalLayout_3, 0);
    label_6 = textLabel(g, "label_6");
    horizontalLayout_3->addWidget(label_6);
    sbAutoSaveMinutes = named(new QSpinBox(g), "sbAutoSaveMinutes");
    // 0 is a valid entry and means that auto-save is off, as the tooltip says. It is also the
    // value shown until another is set, since none is given here.
    sbAutoSaveMinutes->setRange(0, 20);
    horizontalLayout_3->addWidget(sbAutoSaveMinutes);
    // Label and field share the spare width 4 to 1, so the number field stays narrow beside its
    // long caption.
    horizontalLayout_3->setStretch(0, 4);
    horizontalLayout_3->setStretch(1, 1);
    gridLayout_4->addLayout(horizontalLayout_3, 1, 0);

    cbAutoCheckForUpdates = checkBox(g, "cbAutoCheckForUpdates", true);
    gridLayout_4->addWidget(cbAutoCheckForUpdates, 1, 1);
    cbSimpleMode = checkBox(g, "cbSimpleMode");
    gridLayout_4->addWidget(cbSimpleMode, 2, 0);
    cbUseSystemClipboard = checkBox(g, "cbUseSystemClipboard");
    gridLayout_4->addWidget(cbUseSystemClipboard, 2, 1);
    cbDiscardOutOfBounds = checkBox(g, "cbDiscardOutOfBounds", true);
    gridLayout_4->addWidget(cbDiscardOutOfBounds, 3, 0);
    cbAutoReuseKerfora = checkBox(g, "cbAutoReuseKerfora", true);
    gridLayout_4->addWidget(cbAutoReuseKerfora, 3, 1);
    cbInvertZoom = checkBox(g, "cbInvertZoom");
    gridLayout_4->addWidget(cbInvertZoom, 4, 0);
    cbPlayFailedTransferSound = checkBox(g, "cbPlayFailedTransferSound", true);
    gridLayout_4->addWidget(cbPlayFailedTransferSound, 4, 1);
    cbSaveSelectionPrefsToProject = checkBox(g, "cbSaveSelectionPrefsToProject", true);
    cbSaveSelectionPrefsToProject->setCursor(QCursor(Qt::ArrowCursor));
    gridLayout_4->addWidget(cbSaveSelectionPrefsToProject, 5, 0);
    cbIgnoreStartIfMonitorOff = checkBox(g, "cbIgnoreStartIfMonitorOff", true);
    gridLayout_4->addWidget(cbIgnoreStartIfMonitorOff, 5, 1);
    cbDefaultCutSelected = checkBox(g, "cbDefaultCutSelected", true);
    gridLayout_4->addWidget(cbDefaultCutSelected, 6, 0);
    cbNoStartKBFocus = checkBox(g, "cbNoStartKBFocus", true);
    gridLayout_4->addWidget(cbNoStartKBFocus, 6, 1);
    cbDefaultCutSelectedOrigin = checkBox(g, "cbDefaultCutSelectedOrigin", true);
    gridLayout_4->addWidget(cbDefaultCutSelectedOrigin, 7, 0);
    cbSaveJobLog = checkBox(g, "cbSaveJobLog", true);
    gridLayout_4->addWidget(cbSaveJobLog, 7, 1);
    cbSaveJobOriginPrefsToProject = checkBox(g, "cbSaveJobOriginPrefsToProject", true);
    cbSaveJobOriginPrefsToProject->setCursor(QCursor(Qt::ArrowCursor));
    gridLayout_4->addWidget(cbSaveJobOriginPrefsToProject, 8, 0);

    verticalLayout = named(new QVBoxLayout(), "verticalLayout");
    // The three radio buttons share groupBox_2 as parent, so at most one of them can be on. None
    // is checked here, so the group starts without a choice.
    rbInternalDialogs = radio(g, "rbInternalDialogs");
    verticalLayout->addWidget(rbInternalDialogs);
    rbExternalDialogs = radio(g, "rbExternalDialogs");
    verticalLayout->addWidget(rbExternalDialogs);
    rbBypassSystemDialogs = radio(g, "rbBypassSystemDialogs");
    verticalLayout->addWidget(rbBypassSystemDialogs);
    // Spans rows 8 to 11, beside the last four check boxes of the left column. Three buttons
    // spread over four rows do not line up with them exactly. A new row on the left would call for
    // a larger span.
    gridLayout_4->addLayout(verticalLayout, 8, 1, 4, 1);

    cbSaveDragHandleEnableState = checkBox(g, "cbSaveDragHandleEnableState");
    gridLayout_4->addWidget(cbSaveDragHandleEnableState, 9, 0);
    cbLoadDefaultLayers = checkBox(g, "cbLoadDefaultLayers", true);
    gridLayout_4->addWidget(cbLoadDefaultLayers, 10, 0);
    cbRevertAfterShapeDraw = checkBox(g, "cbRevertAfterShapeDraw");
    gridLayout_4->addWidget(cbRevertAfterShapeDraw, 11, 0);
    // Equal stretch keeps both columns growing at the same rate, though their texts differ in
    // length.
    gridLayout_4->setColumnStretch(0, 1);
    gridLayout_4->setColumnStretch(1, 1);
    gridLayout_3->addWidget(groupBox_2, 0, 0);

    groupFont = maximumHeightGroup(page, "groupFont");
    gridLayout_9 = named(new QGridLayout(groupFont), "gridLayout_9");
    gridLayout_9->setHorizontalSpacing(6);
    gridLayout_9->setVerticalSpacing(kRowSpacing);
    setMargins(gridLayout_9, kSideMargin, kThinMargin, kSideMargin, kThinMargin);
    QWidget *f = groupFont;
    label_13 = textLabel(f, "label_13", kRight);
    gridLayout_9->addWidget(label_13, 0, 0);
    fcFont = named(new QKFFontComboBox(f), "fcFont");
    fcFont->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    fcFont->setMinimumWidth(kFontComboMinWidth);
    fcFont->_q_updateModel();
    gridLayout_9->addWidget(fcFont, 0, 2);
    lblDefaultFontHeight = textLabel(f, "lblDefaultFontHeight", kRight);
    gridLayout_9->addWidget(lblDefaultFontHeight, 0, 3);
    sbDefaultFontHeight = named(new QNumEntry(f), "sbDefaultFontHeight");
    // Wheel focus includes focus by Tab and by click, so the field can take its place in the chain
    // of setupTabOrder().
    sbDefaultFontHeight->setFocusPolicy(Qt::WheelFocus);
    gridLayout_9->addWidget(sbDefaultFontHeight, 0, 4);
    pbSetSHXPath = named(new QPushButton(f), "pbSetSHXPath");
    gridLayout_9->addWidget(pbSetSHXPath, 1, 0);
    pbClearSHXFonts = named(new QToolButton(f), "pbClearSHXFonts");
    pbClearSHXFonts->setIcon(QIcon(QStringLiteral(":/res/icons/ban-128.png")));
    gridLayout_9->addWidget(pbClearSHXFonts, 1, 1);
    lblSHXPath = textLabel(f, "lblSHXPath");
    lblSHXPath->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    // Spans columns 2 to 4, the width of the font box and the height field above, which leaves
    // room for a long path.
    gridLayout_9->addWidget(lblSHXPath, 1, 2, 1, 3);
    cbEnableRTL = checkBox(f, "cbEnableRTL");
    gridLayout_9->addWidget(cbEnableRTL, 2, 0, 1, 3);
    cbAlwaysTextDlg = checkBox(f, "cbAlwaysTextDlg");
    gridLayout_9->addWidget(cbAlwaysTextDlg, 2, 3, 1, 2);
    gridLayout_3->addWidget(groupFont, 1, 0);

    gridLayout_3->addItem(verticalSpacer(kEditorSpacerHeight), 2, 0);
    // Row 2 holds the spacer and is the one row with stretch, so spare height gathers there and
    // both group boxes stay at the top.
    gridLayout_3->setRowStretch(2, 1);
    // The caption is left empty because retranslateUi() sets it, together with those of the other
    // tabs.
    tabWidget->addTab(page, QIcon(QStringLiteral(":/res/icons/settings-5-256.png")), QString());
}

// Arranges the units page in a grid of two columns: design units and snapping are stacked on the
// left, the grid settings stand beside them, and the move increments run across the full width
// below.
void Ui_SettingsDialog::setupUnitsPage()
{
    tab2_Units = named(new QWidget(), "tab2_Units");
    QWidget *page = tab2_Units;
    gridLayout_13 = pageGrid(page, "gridLayout_13");

    grpUnitAndGrids = maximumHeightGroup(page, "grpUnitAndGrids");
    horizontalLayout = named(new QHBoxLayout(grpUnitAndGrids), "horizontalLayout");
    setMargins(horizontalLayout, kSideMargin, kThinMargin, kSideMargin, kThinMargin);
    // Millimetres start checked. Choosing inches clears this button by itself, as both have the
    // same parent. No field on the page is converted when that happens, because the form connects
    // nothing to these buttons.
    rbUnitMM = radio(grpUnitAndGrids, "rbUnitMM", true);
    horizontalLayout->addWidget(rbUnitMM);
    rbUnitIN = radio(grpUnitAndGrids, "rbUnitIN");
    horizontalLayout->addWidget(rbUnitIN);
    // Takes the rest of the row, so the two buttons stay side by side at the left.
    horizontalLayout->addItem(horizontalSpacer());
    gridLayout_13->addWidget(grpUnitAndGrids, 0, 0);

    groupBox_4 = maximumHeightGroup(page, "groupBox_4");
    horizontalLayout_9 = named(new QHBoxLayout(groupBox_4), "horizontalLayout_9");
    setMargins(horizontalLayout_9, kSideMargin, kThinMargin, kSideMargin, kThinMargin);
    cbObjectSnap = checkBox(groupBox_4, "cbObjectSnap");
    horizontalLayout_9->addWidget(cbObjectSnap);
    cbGridSnap = checkBox(groupBox_4, "cbGridSnap");
    horizontalLayout_9->addWidget(cbGridSnap);
    gridLayout_13->addWidget(groupBox_4, 1, 0);

    groupBox_11 = maximumHeightGroup(page, "groupBox_11");
    gridLayout_8 = named(new QGridLayout(groupBox_11), "gridLayout_8");
    gridLayout_8->setVerticalSpacing(kRowSpacing);
    {
        // Three sides get the usual narrow margins and the bottom keeps the style's value, which
        // can be read because the grid is already installed on its group box. The braces keep this
        // m apart from the pointer of the same name declared further down.
        const QMargins m = gridLayout_8->contentsMargins();
        setMargins(gridLayout_8, kSideMargin, kThinMargin, kSideMargin, m.bottom());
    }
    QWidget *g = groupBox_11;
    label_8 = textLabel(g, "label_8", kRight);
    gridLayout_8->addWidget(label_8, 0, 0);
    cbGridContrast = named(new QComboBox(g), "cbGridContrast");
    // Adds four blank entries, which retranslateUi() names by index from 0 (Off) to 3 (High
    // Contrast). The count here and the indexes there must change together. Position 0 is current
    // from the first entry on, so the box starts at Off.
    for (int i = 0; i < 4; ++i)
        cbGridContrast->addItem(QString());
    gridLayout_8->addWidget(cbGridContrast, 0, 1);
    label_2 = textLabel(g, "label_2", kRight);
    gridLayout_8->addWidget(label_2, 1, 0);
    sbGridSpacing = named(new QDoubleSpinBox(g), "sbGridSpacing");
    // The maximum comes first because a value is clamped to the range in force when it is set. The
    // minimum stays at the default 0, so a spacing of 0 can be entered.
    sbGridSpacing->setMaximum(100);
    sbGridSpacing->setValue(10);
    gridLayout_8->addWidget(sbGridSpacing, 1, 1);
    label_5 = textLabel(g, "label_5", kRight);
    gridLayout_8->addWidget(label_5, 2, 0);
    sbGridSnap = named(new QDoubleSpinBox(g), "sbGridSnap");
    sbGridSnap->setDecimals(1);
    sbGridSnap->setValue(1.0);
    gridLayout_8->addWidget(sbGridSnap, 2, 1);
    label_9 = textLabel(g, "label_9", kRight);
    gridLayout_8->addWidget(label_9, 3, 0);
    sbClickSelTolerance = named(new QDoubleSpinBox(g), "sbClickSelTolerance");
    sbClickSelTolerance->setDecimals(1);
    // With a step of 0.5 and a start of 3.0, the arrows move through 2.5, 2.0 and so on and stop
    // at 0.5, so a tolerance of zero cannot be entered. Its label gives the unit as pixels.
    sbClickSelTolerance->setRange(0.5, 20);
    sbClickSelTolerance->setSingleStep(0.5);
    sbClickSelTolerance->setValue(3.0);
    gridLayout_8->addWidget(sbClickSelTolerance, 3, 1);
    label_4 = textLabel(g, "label_4", kRight);
    gridLayout_8->addWidget(label_4, 4, 0);
    sbObjectSnap = named(new QDoubleSpinBox(g), "sbObjectSnap");
    sbObjectSnap->setDecimals(1);
    // At least one pixel, so snapping cannot be set to zero distance here. It is turned off with
    // cbObjectSnap instead.
    sbObjectSnap->setMinimum(1.0);
    sbObjectSnap->setValue(1.0);
    gridLayout_8->addWidget(sbObjectSnap, 4, 1);
    // The captions get twice the share of spare width that the fields do.
    gridLayout_8->setColumnStretch(0, 2);
    gridLayout_8->setColumnStretch(1, 1);
    // Spans rows 0 and 1, so it stands beside both group boxes on the left.
    gridLayout_13->addWidget(groupBox_11, 0, 1, 2, 1);

    gbMoveIncrements = maximumHeightGroup(page, "gbMoveIncrements");
    horizontalLayout_4 = named(new QHBoxLayout(gbMoveIncrements), "horizontalLayout_4");
    setMargins(horizontalLayout_4, kThinMargin, kThinMargin, kThinMargin, kThinMargin);
    QWidget *m = gbMoveIncrements;
    // Makes the three distance fields alike. Four decimals allow steps down to 0.0001. All three
    // start at 0, since no value is set, and the limit of 100 applies to each one alone: nothing
    // here keeps the Ctrl step smaller than the Shift step.
    const auto increment = [m](const char *name) {
        auto *box = named(new QDoubleSpinBox(m), name);
        box->setAlignment(kRight);
        box->setDecimals(4);
        box->setMaximum(100);
        return box;
    };
    lblCtrl = textLabel(m, "lblCtrl", kRight);
    horizontalLayout_4->addWidget(lblCtrl);
    sbControlIncrement = increment("sbControlIncrement");
    horizontalLayout_4->addWidget(sbControlIncrement);
    lblArrow = textLabel(m, "lblArrow", kRight);
    horizontalLayout_4->addWidget(lblArrow);
    sbNormalIncrement = increment("sbNormalIncrement");
    horizontalLayout_4->addWidget(sbNormalIncrement);
    lblShift = textLabel(m, "lblShift", kRight);
    horizontalLayout_4->addWidget(lblShift);
    sbShiftIncrement = increment("sbShiftIncrement");
    horizontalLayout_4->addWidget(sbShiftIncrement);
    // Row 2 across both columns, as three captions and three fields in one line need the full
    // width.
    gridLayout_13->addWidget(gbMoveIncrements, 2, 0, 1, 2);

    gridLayout_13->addItem(verticalSpacer(), 3, 0);
    gridLayout_13->setRowStretch(3, 1);
    tabWidget->addTab(page, QIcon(QStringLiteral(":/res/icons/grid-three-up-128.png")), QString());
}

// Puts all the display options in a single group box: check boxes in two columns on top, then two
// blocks of sliders side by side, then the theme list across the whole width.
void Ui_SettingsDialog::setupDisplayPage()
{
    tab3_Display = named(new QWidget(), "tab3_Display");
    QWidget *page = tab3_Display;
    gridLayout_14 = pageGrid(page, "gridLayout_14");

    groupBox = maximumHeightGroup(page, "groupBox");
    gridLayout_6 = named(new QGridLayout(groupBox), "gridLayout_6");
    gridLayout_6->setVerticalSpacing(kRowSpacing);
    setMargins(gridLayout_6, kSideMargin, kThinMargin, kSideMargin, kThinMargin);
    QWidget *g = groupBox;
    // These check boxes are created without a start state, so they all appear unticked until other
    // code sets them.
    cbAntialias = checkBox(g, "cbAntialias");
    gridLayout_6->addWidget(cbAntialias, 0, 0);
    cbFullScreenCursor = checkBox(g, "cbFullScreenCursor");
    gridLayout_6->addWidget(cbFullScreenCursor, 0, 1);
    cbFilledRendering = checkBox(g, "cbFilledRendering");
    gridLayout_6->addWidget(cbFilledRendering, 1, 0);
    cbShowRotarySettingOnMain = checkBox(g, "cbShowRotarySettingOnMain");
    gridLayout_6->addWidget(cbShowRotarySettingOnMain, 1, 1);
    cbReduceMotion = checkBox(g, "cbReduceMotion");
    gridLayout_6->addWidget(cbReduceMotion, 2, 0);
    cbShowCCSettingOnMain = checkBox(g, "cbShowCCSettingOnMain");
    gridLayout_6->addWidget(cbShowCCSettingOnMain, 2, 1);
    cbDarkBackground = checkBox(g, "cbDarkBackground");
    gridLayout_6->addWidget(cbDarkBackground, 3, 0);
    cbShowCenterCross = checkBox(g, "cbShowCenterCross");
    gridLayout_6->addWidget(cbShowCenterCross, 3, 1);
    cbShowPaletteLabels = checkBox(g, "cbShowPaletteLabels");
    gridLayout_6->addWidget(cbShowPaletteLabels, 4, 0);
    cbHighDpiScaling = checkBox(g, "cbHighDpiScaling");
    gridLayout_6->addWidget(cbHighDpiScaling, 4, 1);
    cbHighDpiRounding = checkBox(g, "cbHighDpiRounding");
    gridLayout_6->addWidget(cbHighDpiRounding, 6, 1);

    // A grid of its own inside the cell, so that the names, sliders and captions of its two rows
    // line up in three columns without disturbing the check boxes above. gridLayout_17 does the
    // same on the right.
    gridLayout_16 = named(new QGridLayout(), "gridLayout_16");
    label_14 = textLabel(g, "label_14");
    gridLayout_16->addWidget(label_14, 0, 0);
    // Starts at 0, the lowest of four positions. The caption set in retranslateUi() for this state
    // is Normal, so the slider can only go up from normal.
    hsNodeSize = slider(g, "hsNodeSize", 0, 3, 0);
    gridLayout_16->addWidget(hsNodeSize, 0, 1);
    lblNodeSize = sliderValueLabel(g, "lblNodeSize");
    gridLayout_16->addWidget(lblNodeSize, 0, 2);
    lblIconSizeName = textLabel(g, "lblIconSizeName");
    gridLayout_16->addWidget(lblIconSizeName, 1, 0);
    // Starts at 2 of 0 to 6, and its caption is Normal as well, so there are two smaller sizes
    // below it and four larger ones above.
    hsIconSize = slider(g, "hsIconSize", 0, 6, 2);
    gridLayout_16->addWidget(hsIconSize, 1, 1);
    lblIconSize = sliderValueLabel(g, "lblIconSize");
    gridLayout_16->addWidget(lblIconSize, 1, 2);
    gridLayout_6->addLayout(gridLayout_16, 7, 0);

    gridLayout_17 = named(new QGridLayout(), "gridLayout_17");
    label = textLabel(g, "label");
    gridLayout_17->addWidget(label, 0, 0);
    // Starts at the top position, 3, which fits the caption High. If a start value changes, the
    // caption in retranslateUi() has to change with it.
    hsCurveQuality = slider(g, "hsCurveQuality", 0, 3, 3);
    gridLayout_17->addWidget(hsCurveQuality, 0, 1);
    lblCurveQuality = sliderValueLabel(g, "lblCurveQuality");
    gridLayout_17->addWidget(lblCurveQuality, 0, 2);
    lblFontSizeName = textLabel(g, "lblFontSizeName");
    gridLayout_17->addWidget(lblFontSizeName, 1, 0);
    // The lowest position, 7, is the start value and goes with the caption Default, so the end of
    // the scale stands for the default and not for a plain 7.
    hsFontSize = slider(g, "hsFontSize", 7, 24, 7);
    gridLayout_17->addWidget(hsFontSize, 1, 1);
    lblFontSize = sliderValueLabel(g, "lblFontSize");
    // The form's own text, outside the translations.
    lblFontSize->setText(SettingsDialogTexts::tr("Default"));
    gridLayout_17->addWidget(lblFontSize, 1, 2);
    gridLayout_6->addLayout(gridLayout_17, 7, 1);

    horizontalLayout_6 = named(new QHBoxLayout(), "horizontalLayout_6");
    lblTheme = textLabel(g, "lblTheme");
    horizontalLayout_6->addWidget(lblTheme);
    // Left without entries: the form knows no theme names, so the list has to be filled by other
    // code before a choice is possible.
    cboTheme = named(new QComboBox(g), "cboTheme");
    horizontalLayout_6->addWidget(cboTheme);
    gridLayout_6->addLayout(horizontalLayout_6, 8, 0, 1, 2);
    gridLayout_14->addWidget(groupBox, 0, 0);

    gridLayout_14->addItem(verticalSpacer(), 1, 0);
    gridLayout_14->setRowStretch(1, 1);
    tabWidget->addTab(page, QIcon(QStringLiteral(":/res/icons/desktop-2-128.png")), QString());
}

// Arranges the file format options in a grid of three columns: the general import options across
// the top, then DXF import, DXF export and a stack of SVG and HPGL side by side, and the output
// tolerance below.
void Ui_SettingsDialog::setupImportExportPage()
{
    tab4_ImportExport = named(new QWidget(), "tab4_ImportExport");
    QWidget *page = tab4_ImportExport;
    gridLayout_10 = pageGrid(page, "gridLayout_10");

    groupBox_7 = maximumHeightGroup(page, "groupBox_7");
    gridLayout_7 = named(new QGridLayout(groupBox_7), "gridLayout_7");
    gridLayout_7->setVerticalSpacing(kRowSpacing);
    setMargins(gridLayout_7, kSideMargin, kThinMargin, kSideMargin, kThinMargin);
    QWidget *g = groupBox_7;
    cbAutoGroupImportedFiles = checkBox(g, "cbAutoGroupImportedFiles");
    gridLayout_7->addWidget(cbAutoGroupImportedFiles, 0, 0);
    cbAutoSelectImportedFiles = checkBox(g, "cbAutoSelectImportedFiles", true);
    gridLayout_7->addWidget(cbAutoSelectImportedFiles, 0, 1);
    cbImportHiddenAIShapes = checkBox(g, "cbImportHiddenAIShapes");
    gridLayout_7->addWidget(cbImportHiddenAIShapes, 1, 0);
    cbAutoCenterImportedFiles = checkBox(g, "cbAutoCenterImportedFiles");
    gridLayout_7->addWidget(cbAutoCenterImportedFiles, 1, 1);
    cbMatchToolLayerColors = checkBox(g, "cbMatchToolLayerColors");
    gridLayout_7->addWidget(cbMatchToolLayerColors, 2, 1);
    gridLayout_10->addWidget(groupBox_7, 0, 0, 1, 3);

    groupBox_3 = maximumHeightGroup(page, "groupBox_3");
    gridLayout = named(new QGridLayout(groupBox_3), "gridLayout");
    gridLayout->setHorizontalSpacing(4);
    gridLayout->setVerticalSpacing(2);
    setMargins(gridLayout, kSideMargin, kThinMargin, kSideMargin, kThinMargin);
    QWidget *d = groupBox_3;
    // Starts ticked while millimetres is also selected below. The two do not conflict, since a
    // check box is not part of the radio set.
    cbDxfAutoDetectUnits = checkBox(d, "cbDxfAutoDetectUnits", true);
    gridLayout->addWidget(cbDxfAutoDetectUnits, 0, 0, 1, 2);
    // The seven unit buttons share one parent, so one unit at a time can be selected. The left
    // column holds mm, cm, m and km, the right one microns, inches and feet, and the code creates
    // them row by row.
    rb_dxf_mm = radio(d, "rb_dxf_mm", true);
    gridLayout->addWidget(rb_dxf_mm, 1, 0);
    rb_dxf_mics = radio(d, "rb_dxf_mics");
    gridLayout->addWidget(rb_dxf_mics, 1, 1);
    rb_dxf_cm = radio(d, "rb_dxf_cm");
    gridLayout->addWidget(rb_dxf_cm, 2, 0);
    rb_dxf_in = radio(d, "rb_dxf_in");
    gridLayout->addWidget(rb_dxf_in, 2, 1);
    rb_dxf_m = radio(d, "rb_dxf_m");
    gridLayout->addWidget(rb_dxf_m, 3, 0);
    rb_dxf_ft = radio(d, "rb_dxf_ft");
    gridLayout->addWidget(rb_dxf_ft, 3, 1);
    rb_dxf_km = radio(d, "rb_dxf_km");
    gridLayout->addWidget(rb_dxf_km, 4, 0);
    cbDxfIgnoreText = checkBox(d, "cbDxfIgnoreText");
    gridLayout->addWidget(cbDxfIgnoreText, 5, 0, 1, 2);
    horizontalLayout_5 = named(new QHBoxLayout(), "horizontalLayout_5");
    setBottomMargin(horizontalLayout_5, 0);
    label_3 = textLabel(d, "label_3", kLeft);
    horizontalLayout_5->addWidget(label_3);
    sbAutoClose = named(new QDoubleSpinBox(d), "sbAutoClose");
    sbAutoClose->setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Fixed);
    // Three decimals allow a finer value than one press of an arrow gives: the step is 0.01, but
    // 0.005 can still be typed. The range is the default minimum of 0 up to 2, in millimetres
    // according to the label.
    sbAutoClose->setDecimals(3);
    sbAutoClose->setMaximum(2);
    sbAutoClose->setSingleStep(0.01);
    sbAutoClose->setValue(0.01);
    horizontalLayout_5->addWidget(sbAutoClose);
    gridLayout->addLayout(horizontalLayout_5, 6, 0, 1, 2);
    gridLayout_10->addWidget(groupBox_3, 1, 0);

    // Made without the height limit used for the group boxes before it, so this box fills the
    // height of the row, which the taller DXF import box sets.
    groupBox_9 = named(new QGroupBox(page), "groupBox_9");
    verticalLayout_7 = named(new QVBoxLayout(groupBox_9), "verticalLayout_7");
    rb_dxf_ExportArcs = radio(groupBox_9, "rb_dxf_ExportArcs", true);
    verticalLayout_7->addWidget(rb_dxf_ExportArcs);
    rb_dxf_ExportLines = radio(groupBox_9, "rb_dxf_ExportLines");
    verticalLayout_7->addWidget(rb_dxf_ExportLines);
    gridLayout_10->addWidget(groupBox_9, 1, 1);

    // Stacks the SVG and HPGL boxes in one grid cell. They remain separate group boxes, which is
    // what lets one resolution and one HPGL precision be selected at the same time.
    verticalLayout_8 = named(new QVBoxLayout(), "verticalLayout_8");
    groupBox_10 = named(new QGroupBox(page), "groupBox_10");
    verticalLayout_10 = named(new QVBoxLayout(groupBox_10), "verticalLayout_10");
    // The choice changes the size of a drawing: a pixel is 25.4 / 96 = 0.265 mm at 96 dpi and 25.4
    // / 72 = 0.353 mm at 72 dpi, so the same numbers come out a third larger at 72.
    rb_svg_96dpi = radio(groupBox_10, "rb_svg_96dpi", true);
    verticalLayout_10->addWidget(rb_svg_96dpi);
    rb_svg_72dpi = radio(groupBox_10, "rb_svg_72dpi");
    verticalLayout_10->addWidget(rb_svg_72dpi);
    cbSvgAutoDpi = checkBox(groupBox_10, "cbSvgAutoDpi");
    verticalLayout_10->addWidget(cbSvgAutoDpi);
    verticalLayout_8->addWidget(groupBox_10);
    groupBox_6 = named(new QGroupBox(page), "groupBox_6");
    verticalLayout_5 = named(new QVBoxLayout(groupBox_6), "verticalLayout_5");
    // The two choices differ by 1.6 percent: 25.4 / 1000 is 0.0254 mm per unit, and 25.4 / 1016 is
    // exactly 0.025 mm.
    rb_hpgl_1000 = radio(groupBox_6, "rb_hpgl_1000", true);
    verticalLayout_5->addWidget(rb_hpgl_1000);
    rb_hpgl_1016 = radio(groupBox_6, "rb_hpgl_1016");
    verticalLayout_5->addWidget(rb_hpgl_1016);
    verticalLayout_8->addWidget(groupBox_6);
    gridLayout_10->addLayout(verticalLayout_8, 1, 2);

    grpOutput = named(new QGroupBox(page), "grpOutput");
    // Unlike the boxes at the top of the page, this one may grow beyond its content, and it keeps
    // a height of at least 50.
    grpOutput->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    grpOutput->setMinimumHeight(kOutputMinHeight);
    horizontalLayout_7 = named(new QHBoxLayout(grpOutput), "horizontalLayout_7");
    setMargins(horizontalLayout_7, kSideMargin, kThinMargin, kSideMargin, kThinMargin);
    lblOutCurveTol = textLabel(grpOutput, "lblOutCurveTol", kRight);
    horizontalLayout_7->addWidget(lblOutCurveTol);
    sbOutputCurveTol = named(new QDoubleSpinBox(grpOutput), "sbOutputCurveTol");
    // Set before the range, because the lower limit of 0.005 needs three decimals and a new spin
    // box has two.
    sbOutputCurveTol->setDecimals(3);
    sbOutputCurveTol->setRange(0.005, 0.5);
    // From 0.05 the up arrow gives 0.075 and then 0.1. Downwards it gives 0.025 and then stops at
    // the minimum, 0.005, because a value of zero is outside the range. From there, up leads to
    // 0.03, so the arrows no longer land on the earlier values.
    sbOutputCurveTol->setSingleStep(0.025);
    sbOutputCurveTol->setValue(0.05);
    horizontalLayout_7->addWidget(sbOutputCurveTol);
    gridLayout_10->addWidget(grpOutput, 2, 0, 1, 2);

    gridLayout_10->addItem(verticalSpacer(), 3, 0);
    gridLayout_10->setRowStretch(3, 1);
    tabWidget->addTab(page, QIcon(QStringLiteral(":/res/icons/import-icon.png")), QString());
}

// Stacks the camera page from top to bottom: capture system and overlay colour side by side, the
// rotation option, the frame rates, and the two addresses of the fixed camera.
void Ui_SettingsDialog::setupCameraPage()
{
    tab5_Camera = named(new QWidget(), "tab5_Camera");
    QWidget *page = tab5_Camera;
    gridLayout_12 = pageGrid(page, "gridLayout_12");

    horizontalLayout_2 = named(new QHBoxLayout(), "horizontalLayout_2");
    gbCaptureSystem = maximumHeightGroup(page, "gbCaptureSystem");
    gridLayout_11 = named(new QGridLayout(gbCaptureSystem), "gridLayout_11");
    setMargins(gridLayout_11, kThinMargin, kThinMargin, kThinMargin, kThinMargin);
    // The capture buttons and the colour buttons have different group boxes as parents, so each
    // pair is a choice of its own. Neither pair has a button checked here.
    rbUseDefaultCapture = radio(gbCaptureSystem, "rbUseDefaultCapture");
    gridLayout_11->addWidget(rbUseDefaultCapture, 1, 0);
    rbUseCustomCapture = radio(gbCaptureSystem, "rbUseCustomCapture");
    gridLayout_11->addWidget(rbUseCustomCapture, 2, 0);
    horizontalLayout_2->addWidget(gbCaptureSystem);
    gbCaptureColor = maximumHeightGroup(page, "gbCaptureColor");
    verticalLayout_3 = named(new QVBoxLayout(gbCaptureColor), "verticalLayout_3");
    setMargins(verticalLayout_3, kThinMargin, kThinMargin, kThinMargin, kThinMargin);
    rbCamGray = radio(gbCaptureColor, "rbCamGray");
    verticalLayout_3->addWidget(rbCamGray);
    rbCamColor = radio(gbCaptureColor, "rbCamColor");
    verticalLayout_3->addWidget(rbCamColor);
    horizontalLayout_2->addWidget(gbCaptureColor);
    gridLayout_12->addLayout(horizontalLayout_2, 0, 0);

    cbCameraRotate90 = checkBox(page, "cbCameraRotate90");
    gridLayout_12->addWidget(cbCameraRotate90, 1, 0);

    gbCameraSettings = named(new QGroupBox(page), "gbCameraSettings");
    verticalLayout_2 = named(new QVBoxLayout(gbCameraSettings), "verticalLayout_2");
    gridLayout_15 = named(new QGridLayout(), "gridLayout_15");
    QWidget *c = gbCameraSettings;
    // Makes the two frame rate fields alike, with one decimal so that a rate below one frame per
    // second, such as 0.5, can be entered. The maximum is set before the value because a new field
    // stops at 99.99, too low for the 240 of the second field. The minimum stays 0.
    const auto fps = [c](const char *name, double max, double value) {
        auto *box = named(new QDoubleSpinBox(c), name);
        box->setDecimals(1);
        box->setMaximum(max);
        box->setValue(value);
        return box;
    };
    label_7 = textLabel(c, "label_7", kRight);
    gridLayout_15->addWidget(label_7, 0, 0);
    sbCameraPreviewFps = fps("sbCameraPreviewFps", 60, 2.0);
    gridLayout_15->addWidget(sbCameraPreviewFps, 0, 1);
    label_17 = textLabel(c, "label_17");
    gridLayout_15->addWidget(label_17, 0, 2);
    label_16 = textLabel(c, "label_16", kRight);
    gridLayout_15->addWidget(label_16, 1, 0);
    sbCameraModeFps = fps("sbCameraModeFps", 240, 1.0);
    gridLayout_15->addWidget(sbCameraModeFps, 1, 1);
    label_18 = textLabel(c, "label_18");
    gridLayout_15->addWidget(label_18, 1, 2);
    verticalLayout_2->addLayout(gridLayout_15);
    gridLayout_12->addWidget(gbCameraSettings, 2, 0);

    gbFixedCamera = named(new QGroupBox(page), "gbFixedCamera");
    // The two address rows share one grid so that both entry fields start at the same column,
    // however long the captions are.
    gridLayout_fixedCamera = named(new QGridLayout(gbFixedCamera), "gridLayout_fixedCamera");
    QWidget *f = gbFixedCamera;
    lblFixedCameraMachine = textLabel(f, "lblFixedCameraMachine", kRight);
    gridLayout_fixedCamera->addWidget(lblFixedCameraMachine, 0, 0);
    leFixedCameraMachine = named(new QLineEdit(f), "leFixedCameraMachine");
    gridLayout_fixedCamera->addWidget(leFixedCameraMachine, 0, 1);
    lblFixedCameraLocal = textLabel(f, "lblFixedCameraLocal", kRight);
    gridLayout_fixedCamera->addWidget(lblFixedCameraLocal, 1, 0);
    leFixedCameraLocal = named(new QLineEdit(f), "leFixedCameraLocal");
    gridLayout_fixedCamera->addWidget(leFixedCameraLocal, 1, 1);
    lblFixedCameraNote = textLabel(f, "lblFixedCameraNote");
    // Lets the note break into lines within the two columns. Without it the whole sentence would
    // be one line and could force the window to be wider.
    lblFixedCameraNote->setWordWrap(true);
    gridLayout_fixedCamera->addWidget(lblFixedCameraNote, 2, 0, 1, 2);
    gridLayout_12->addWidget(gbFixedCamera, 3, 0);

    // No row stretch is set on this page. The spacer still takes the spare height, because it is
    // the one item in the column that asks to expand.
    gridLayout_12->addItem(verticalSpacer(), 4, 0);
    tabWidget->addTab(page, QIcon(QStringLiteral(":/res/icons/camera-4-128.png")), QString());
}

// Sets the order in which the Tab key visits the settings, page by page. On the first page it goes
// down the left column and then down the right one, which differs from the order of creation.
// Widgets on a hidden page are passed over by Qt, so one chain can serve all the pages.
void Ui_SettingsDialog::setupTabOrder()
{
    // The position in this list is the position in the chain. A new setting has to be added here
    // as well, or it keeps the place its creation gave it. The tab widget itself stands between
    // the rotation option and the frame rates.
    QWidget *const chain[] = {
        sbAutoSaveMinutes, cbSimpleMode, cbDiscardOutOfBounds, cbInvertZoom,
        cbSaveSelectionPrefsToProject, cbDefaultCutSelected, cbDefaultCutSelectedOrigin,
        cbSaveJobOriginPrefsToProject, cbSaveDragHandleEnableState, cbLoadDefaultLayers,
        cbRevertAfterShapeDraw, cbAutoCheckForUpdates, cbUseSystemClipboard, cbAutoReuseKerfora,
        cbPlayFailedTransferSound, cbIgnoreStartIfMonitorOff, cbNoStartKBFocus, cbSaveJobLog,
        rbInternalDialogs, rbExternalDialogs, rbBypassSystemDialogs, fcFont, sbDefaultFontHeight,
        pbSetSHXPath, pbClearSHXFonts, cbEnableRTL, cbAlwaysTextDlg, rbUnitMM, rbUnitIN,
        cbObjectSnap, cbGridSnap, cbGridContrast, sbGridSpacing, sbGridSnap, sbClickSelTolerance,
        sbObjectSnap, sbControlIncrement, sbNormalIncrement, sbShiftIncrement, cbAntialias,
        cbFilledRendering, cbReduceMotion, cbDarkBackground, cbShowPaletteLabels,
        cbFullScreenCursor, cbShowCCSettingOnMain, cbShowCenterCross, cbShowRotarySettingOnMain,
        cbHighDpiScaling, cbHighDpiRounding, hsNodeSize, hsIconSize, hsCurveQuality, hsFontSize,
        cboTheme, cbAutoGroupImportedFiles, cbImportHiddenAIShapes, cbAutoSelectImportedFiles,
        cbAutoCenterImportedFiles, cbMatchToolLayerColors, cbDxfAutoDetectUnits, rb_dxf_mm,
        rb_dxf_cm, rb_dxf_m, rb_dxf_km, rb_dxf_mics, rb_dxf_in, rb_dxf_ft, cbDxfIgnoreText,
        sbAutoClose, rb_dxf_ExportArcs, rb_dxf_ExportLines, rb_svg_96dpi, rb_svg_72dpi,
        cbSvgAutoDpi, rb_hpgl_1000, rb_hpgl_1016, sbOutputCurveTol, rbUseDefaultCapture,
        rbUseCustomCapture, rbCamGray, rbCamColor, cbCameraRotate90, tabWidget,
        sbCameraPreviewFps, sbCameraModeFps, leFixedCameraMachine, leFixedCameraLocal,
    };
    // Links neighbours, starting with sbAutoSaveMinutes and cbSimpleMode. Each call places the
    // second widget directly after the first, so the links must be made from front to back.
    // Starting at 1 keeps i - 1 inside the array.
    for (size_t i = 1; i < std::size(chain); ++i)
        QWidget::setTabOrder(chain[i - 1], chain[i]);
}

// Sets the texts, tooltips and tab captions in the current language. Most lines touch wording
// alone, but some write to widgets whose content also shows a state: the default font, the SHX
// path and three slider captions. A call made after settings are loaded puts those back to the
// form's start values, so they have to be set again afterwards.
void Ui_SettingsDialog::retranslateUi(QDialog *dialog)
{
    dialog->setWindowTitle(SettingsDialogTexts::tr("Settings"));

    groupBox_2->setTitle(SettingsDialogTexts::tr("Editor Settings"));
    // Held in a variable because the caption and the field show the same tip, so hovering over
    // either explains that 0 turns auto-save off.
    const QString autoSaveTip = SettingsDialogTexts::tr("Auto-save interval, in minutes (0 to disable auto-save)");
    label_6->setToolTip(autoSaveTip);
    label_6->setText(SettingsDialogTexts::tr("Auto-save Interval (minutes):"));
    sbAutoSaveMinutes->setToolTip(autoSaveTip);
    cbAutoCheckForUpdates->setToolTip(SettingsDialogTexts::tr("Let Kerfora check for updates once a day"));
    cbAutoCheckForUpdates->setText(SettingsDialogTexts::tr("Automatically check for updates"));
    cbSimpleMode->setToolTip(SettingsDialogTexts::tr("Hides some of the more advanced settings, can be turned off any time"));
    cbSimpleMode->setText(SettingsDialogTexts::tr("Beginner Mode (Simpler Interface)"));
    // Plain tooltips are not wrapped by Qt, so long ones carry their own line breaks. A
    // translation should keep them.
    cbUseSystemClipboard->setToolTip(
        SettingsDialogTexts::tr("Use the system clipboard for copy/paste operations.\nSlower, but allows copying from one "
           "Kerfora to another, and pasting copied images."));
    cbUseSystemClipboard->setText(SettingsDialogTexts::tr("Use System Clipboard"));
    cbDiscardOutOfBounds->setToolTip(SettingsDialogTexts::tr("If shapes are outside the page boundary, don't send them to the laser."));
    cbDiscardOutOfBounds->setText(SettingsDialogTexts::tr("Ignore Out-of-Bounds Shapes if Possible"));
    cbAutoReuseKerfora->setToolTip(SettingsDialogTexts::tr("If Kerfora is already running, launch files there"));
    cbAutoReuseKerfora->setText(SettingsDialogTexts::tr("Auto-Launch Files in Running Copy of Kerfora"));
    cbInvertZoom->setText(SettingsDialogTexts::tr("Invert Mouse Wheel Zoom Direction"));
    cbPlayFailedTransferSound->setToolTip(
        SettingsDialogTexts::tr("Play an error sound if sending a file to the controller fails (DSP controllers only)"));
    cbPlayFailedTransferSound->setText(SettingsDialogTexts::tr("Play Error Sound if File Send Fails"));
    cbSaveSelectionPrefsToProject->setToolTip(
        SettingsDialogTexts::tr("Save \"Cut Selected Graphics\" and \"Use Selection Origin\" to project file"));
    cbSaveSelectionPrefsToProject->setText(SettingsDialogTexts::tr("Save Cut Selected / Selection Origin to Project"));
    cbIgnoreStartIfMonitorOff->setToolTip(
        SettingsDialogTexts::tr("Do not accept 'Start' button presses if the monitor is off.\nUseful if you press 'Space' "
           "to wake your computer."));
    cbIgnoreStartIfMonitorOff->setText(SettingsDialogTexts::tr("Ignore 'Start' Button if Monitor is Off / Asleep"));
    cbDefaultCutSelected->setToolTip(SettingsDialogTexts::tr("Default state for the \"Cut Selected\" option."));
    cbDefaultCutSelected->setText(SettingsDialogTexts::tr("Default \"Cut Selected\" State"));
    cbNoStartKBFocus->setToolTip(
        SettingsDialogTexts::tr("Don't allow the Start button to hold keyboard focus, meaning\nyou can't accidentally "
           "start a job by pressing the Space bar"));
    cbNoStartKBFocus->setText(SettingsDialogTexts::tr("Don't Let 'Start' Button Hold Keyboard Focus"));
    cbDefaultCutSelectedOrigin->setToolTip(SettingsDialogTexts::tr("Default state for the \"Use Selection Origin\" option."));
    cbDefaultCutSelectedOrigin->setText(SettingsDialogTexts::tr("Default \"Use Selection Origin\" State"));
    cbSaveJobLog->setToolTip(SettingsDialogTexts::tr("Save a log of jobs run on the laser in your Documents folder"));
    cbSaveJobLog->setText(SettingsDialogTexts::tr("Save Job Log"));
    cbSaveJobOriginPrefsToProject->setToolTip(SettingsDialogTexts::tr("Save job origin options to project file"));
    cbSaveJobOriginPrefsToProject->setText(SettingsDialogTexts::tr("Save Job Origin to Project"));
    rbInternalDialogs->setText(SettingsDialogTexts::tr("Use Internal Load / Save Dialogs"));
    rbExternalDialogs->setText(SettingsDialogTexts::tr("Use External Load / Save Dialogs"));
    rbBypassSystemDialogs->setToolTip(
        SettingsDialogTexts::tr("Enable this flag if Open / Import / Save windows crash your system (caused by 3rd party "
           "thumbnail extensions)"));
    rbBypassSystemDialogs->setText(SettingsDialogTexts::tr("Bypass System Load / Save Dialogs"));
    cbSaveDragHandleEnableState->setToolTip(
        SettingsDialogTexts::tr("Save the state of the Move / Rotate / Scale / Shear controls at the bottom of the main "
           "window between runs of Kerfora"));
    cbSaveDragHandleEnableState->setText(SettingsDialogTexts::tr("Save State of Move / Rotate / Scale Switches"));
    cbLoadDefaultLayers->setToolTip(
        SettingsDialogTexts::tr("Reset all cut layer settings to user defaults when creating new file or on application restart"));
    cbLoadDefaultLayers->setText(SettingsDialogTexts::tr("Load Default Layer Settings on New or Restart"));
    cbRevertAfterShapeDraw->setToolTip(SettingsDialogTexts::tr("Automatically switch back to select mode after drawing a single shape"));
    cbRevertAfterShapeDraw->setText(SettingsDialogTexts::tr("Switch to Select mode after drawing a shape"));

    groupFont->setTitle(SettingsDialogTexts::tr("Text Settings"));
    label_13->setText(SettingsDialogTexts::tr("Default Font"));
    // Sets the content of the font box, not a caption, so running this again replaces a font
    // chosen in the meantime.
    fcFont->setCurrentText(SettingsDialogTexts::tr("Arial"));
    lblDefaultFontHeight->setText(SettingsDialogTexts::tr("Default Height"));
    pbSetSHXPath->setToolTip(
        SettingsDialogTexts::tr("Click to set the SHX font directory path. Shift+Click to clear the current directory."));
    pbSetSHXPath->setText(SettingsDialogTexts::tr("Set SHX Font Path"));
    pbClearSHXFonts->setToolTip(SettingsDialogTexts::tr("Clear the current SHX directory."));
    // The button has an icon, and a tool button shows just that by default. The dots stand in if
    // the icon cannot be loaded.
    pbClearSHXFonts->setText(SettingsDialogTexts::tr("..."));
    // The text for the state without a path. Code that shows a real path has to write it after
    // this method has run.
    lblSHXPath->setText(SettingsDialogTexts::tr("No SHX Font Path Set"));
    cbEnableRTL->setToolTip(
        SettingsDialogTexts::tr("Enable the \"Right-to-Left\" checkbox in font settings. For use with text such as Hebrew and Arabic"));
    cbEnableRTL->setText(SettingsDialogTexts::tr("Enable Right-To-Left Text Support"));
    cbAlwaysTextDlg->setToolTip(
        SettingsDialogTexts::tr("Double-clicking text in selection mode will show the Text Edit dialog instead of switching "
           "to the text tool"));
    cbAlwaysTextDlg->setText(SettingsDialogTexts::tr("Selection Double-Click Shows Text Edit Dialog"));

    grpUnitAndGrids->setTitle(SettingsDialogTexts::tr("Design Units"));
    rbUnitMM->setText(SettingsDialogTexts::tr("Millimeters"));
    rbUnitIN->setText(SettingsDialogTexts::tr("Inches"));
    groupBox_4->setTitle(SettingsDialogTexts::tr("Snapping"));
    cbObjectSnap->setText(SettingsDialogTexts::tr("Snap to Objects"));
    cbGridSnap->setText(SettingsDialogTexts::tr("Snap to Grid"));
    groupBox_11->setTitle(SettingsDialogTexts::tr("Grids"));
    label_8->setText(SettingsDialogTexts::tr("Grid Contrast"));
    // Addresses the entries by index, so they must already exist. Replacing the text of an entry
    // keeps the current selection, which clearing and refilling the list would lose.
    cbGridContrast->setItemText(0, SettingsDialogTexts::tr("Off"));
    cbGridContrast->setItemText(1, SettingsDialogTexts::tr("Low Contrast"));
    cbGridContrast->setItemText(2, SettingsDialogTexts::tr("Medium Contrast"));
    cbGridContrast->setItemText(3, SettingsDialogTexts::tr("High Contrast"));
    label_2->setText(SettingsDialogTexts::tr("Visual Grid Spacing"));
    label_5->setText(SettingsDialogTexts::tr("Grid Snap Distance"));
    label_9->setText(SettingsDialogTexts::tr("Click-Selection Tolerance (pixels)"));
    label_4->setText(SettingsDialogTexts::tr("Object Snap Distance (pixels)"));
    gbMoveIncrements->setTitle(SettingsDialogTexts::tr("Shape Move Increments"));
    lblCtrl->setText(SettingsDialogTexts::tr("Ctrl-Arrow:"));
    sbControlIncrement->setToolTip(SettingsDialogTexts::tr("Small move increment when Ctrl-Arrow pressed"));
    lblArrow->setText(SettingsDialogTexts::tr("Arrow:"));
    sbNormalIncrement->setToolTip(SettingsDialogTexts::tr("Move increment when Arrow pressed"));
    lblShift->setText(SettingsDialogTexts::tr("Shift-Arrow:"));
    sbShiftIncrement->setToolTip(SettingsDialogTexts::tr("Large move increment when Shift-Arrow pressed"));

    groupBox->setTitle(SettingsDialogTexts::tr("Display / Graphics"));
    cbAntialias->setText(SettingsDialogTexts::tr("Enable Antialiasing (Slower, but Pretty)"));
    cbFullScreenCursor->setToolTip(SettingsDialogTexts::tr("Draws a dotted cross-hair across the display to show the cursor position"));
    cbFullScreenCursor->setText(SettingsDialogTexts::tr("Show Full Screen Line Cursor"));
    cbFilledRendering->setToolTip(
        SettingsDialogTexts::tr("When enabled, draws filled shapes instead of outlines for scans. Can be VERY slow with "
           "antialiasing enabled on complex files"));
    cbFilledRendering->setText(SettingsDialogTexts::tr("Filled Rendering (Slower)"));
    cbShowRotarySettingOnMain->setToolTip(
        SettingsDialogTexts::tr("Turn this on to show the 'Rotary Enable' toggle in the main laser window"));
    cbShowRotarySettingOnMain->setText(SettingsDialogTexts::tr("Show Rotary Enable on Main Window"));
    // Written as HTML, which Qt recognises and wraps by itself, so this tip needs no line breaks
    // of its own. A translation must keep the tags balanced.
    cbReduceMotion->setToolTip(
        SettingsDialogTexts::tr("<html><head/><body><p>When enabled, try to reduce flickering or other motion effects. This "
           "can potentially impact performance.</p></body></html>"));
    cbReduceMotion->setText(SettingsDialogTexts::tr("Reduce Motion (Slower)"));
    cbShowCCSettingOnMain->setToolTip(
        SettingsDialogTexts::tr("Turn this on to show the Cylinder Correction enable switch on the main window"));
    cbShowCCSettingOnMain->setText(SettingsDialogTexts::tr("Show Cylinder Correction Enable on Main Window"));
    cbDarkBackground->setToolTip(SettingsDialogTexts::tr("Draw the main edit window with a dark gray background"));
    cbDarkBackground->setText(SettingsDialogTexts::tr("Use Dark Background"));
    cbShowCenterCross->setToolTip(SettingsDialogTexts::tr("Enable this to draw lines showing the center of the workspace"));
    cbShowCenterCross->setText(SettingsDialogTexts::tr("Show Work Area Center Cross"));
    cbShowPaletteLabels->setToolTip(SettingsDialogTexts::tr("Show numbers on the palette colors (helpful if you're color blind)"));
    cbShowPaletteLabels->setText(SettingsDialogTexts::tr("Show Palette Button Labels"));
    cbHighDpiScaling->setText(SettingsDialogTexts::tr("Enable High DPI Scaling (Requires Restart)"));
    cbHighDpiRounding->setText(SettingsDialogTexts::tr("Round High DPI Scaling to Nearest Integer (Requires Restart)"));
    // One tip for the name, the slider and the caption, so it appears anywhere along the row.
    const QString nodeTip = SettingsDialogTexts::tr("Adjust the size of cursors and nodes for higher resolution displays");
    label_14->setToolTip(nodeTip);
    label_14->setText(SettingsDialogTexts::tr("Cursors / Nodes"));
    hsNodeSize->setToolTip(nodeTip);
    lblNodeSize->setToolTip(nodeTip);
    // Fits the slider's start position and not its present one. After a later call the caption has
    // to be brought back in line with the slider, and the same is true of lblIconSize and
    // lblCurveQuality.
    lblNodeSize->setText(SettingsDialogTexts::tr("Normal"));
    lblIconSizeName->setText(SettingsDialogTexts::tr("Toolbar Icon Size"));
    lblIconSize->setText(SettingsDialogTexts::tr("Normal"));
    label->setText(SettingsDialogTexts::tr("Curve Quality"));
    lblCurveQuality->setText(SettingsDialogTexts::tr("High"));
    lblFontSizeName->setText(SettingsDialogTexts::tr("Font Size"));
    lblTheme->setText(SettingsDialogTexts::tr("Application Theme (requires restart)"));

    groupBox_7->setTitle(SettingsDialogTexts::tr("General Import Settings"));
    cbAutoGroupImportedFiles->setToolTip(SettingsDialogTexts::tr("Automatically group all shapes in a file when importing"));
    cbAutoGroupImportedFiles->setText(SettingsDialogTexts::tr("Group Imported Shapes"));
    cbAutoSelectImportedFiles->setToolTip(SettingsDialogTexts::tr("Automatically select all shapes in a file after importing"));
    cbAutoSelectImportedFiles->setText(SettingsDialogTexts::tr("Select Imported Shapes"));
    cbImportHiddenAIShapes->setToolTip(SettingsDialogTexts::tr("Enable this to import hidden layers in Adobe Illustrator files"));
    cbImportHiddenAIShapes->setText(SettingsDialogTexts::tr("Import Hidden Layers from AI Files"));
    cbAutoCenterImportedFiles->setToolTip(SettingsDialogTexts::tr("Automatically center file after importing"));
    cbAutoCenterImportedFiles->setText(SettingsDialogTexts::tr("Center Imported Shapes in Edit Window"));
    cbMatchToolLayerColors->setToolTip(SettingsDialogTexts::tr("Allow file imports to map shapes to Tool Layers (T1 and T2)"));
    cbMatchToolLayerColors->setText(SettingsDialogTexts::tr("Allow Importing to Tool Layers"));
    groupBox_3->setTitle(SettingsDialogTexts::tr("DXF Import Settings"));
    cbDxfAutoDetectUnits->setText(SettingsDialogTexts::tr("Auto-Detect Units if Possible"));
    rb_dxf_mm->setText(SettingsDialogTexts::tr("Millimeters"));
    rb_dxf_mics->setText(SettingsDialogTexts::tr("Microns"));
    rb_dxf_cm->setText(SettingsDialogTexts::tr("Centimeters"));
    rb_dxf_in->setText(SettingsDialogTexts::tr("Inches"));
    rb_dxf_m->setText(SettingsDialogTexts::tr("Meters"));
    rb_dxf_ft->setText(SettingsDialogTexts::tr("Feet"));
    rb_dxf_km->setText(SettingsDialogTexts::tr("Kilometers"));
    cbDxfIgnoreText->setToolTip(SettingsDialogTexts::tr("Skip TEXT and MTEXT objects when importing"));
    cbDxfIgnoreText->setText(SettingsDialogTexts::tr("Ignore Text Objects"));
    label_3->setText(SettingsDialogTexts::tr("Auto-Close Tolerance (mm)"));
    groupBox_9->setTitle(SettingsDialogTexts::tr("DXF Export Settings"));
    rb_dxf_ExportArcs->setText(SettingsDialogTexts::tr("Export Arcs"));
    rb_dxf_ExportLines->setText(SettingsDialogTexts::tr("Convert Arcs to Lines"));
    groupBox_10->setTitle(SettingsDialogTexts::tr("SVG Import Settings"));
    rb_svg_96dpi->setText(SettingsDialogTexts::tr("96 DPI - InkScape (default)"));
    // A status tip, which Qt sends to a status bar and does not show as a popup at the pointer.
    // The curve tolerance texts further down are set in the same way.
    rb_svg_72dpi->setStatusTip(
        SettingsDialogTexts::tr("Use this if you copy & paste from Adobe Illustrator and the results are too small."));
    rb_svg_72dpi->setText(SettingsDialogTexts::tr("72 DPI - Illustrator"));
    cbSvgAutoDpi->setToolTip(SettingsDialogTexts::tr("If an SVG can be detected as Illustrator or Inkscape, set the DPI accordingly"));
    cbSvgAutoDpi->setText(SettingsDialogTexts::tr("Auto-detect if possible"));
    groupBox_6->setTitle(SettingsDialogTexts::tr("HPGL / PLT Import precision"));
    rb_hpgl_1000->setText(SettingsDialogTexts::tr("1\" / 1000"));
    rb_hpgl_1016->setText(SettingsDialogTexts::tr("1\" / 1016"));
    grpOutput->setTitle(SettingsDialogTexts::tr("Output Settings"));
    const QString curveTolTip = SettingsDialogTexts::tr(
        "When converting curves to line segments for output, how closely must the lines follow the "
        "curve?  0.05mm is suggested.");
    lblOutCurveTol->setStatusTip(curveTolTip);
    lblOutCurveTol->setText(SettingsDialogTexts::tr("Curve Tolerance (mm)"));
    sbOutputCurveTol->setStatusTip(curveTolTip);

    gbCaptureSystem->setTitle(SettingsDialogTexts::tr("Camera Capture System"));
    rbUseDefaultCapture->setToolTip(SettingsDialogTexts::tr("The older but potentially more compatible Qt capture system"));
    rbUseDefaultCapture->setText(SettingsDialogTexts::tr("Fallback"));
    rbUseCustomCapture->setToolTip(
        SettingsDialogTexts::tr("The new performance-optimized custom capture systems for Windows and MacOS"));
    rbUseCustomCapture->setText(SettingsDialogTexts::tr("Recommended"));
    gbCaptureColor->setTitle(SettingsDialogTexts::tr("Default Overlay Image"));
    rbCamGray->setToolTip(SettingsDialogTexts::tr("Faster to process, takes less memory"));
    rbCamGray->setText(SettingsDialogTexts::tr("Black and White"));
    rbCamColor->setToolTip(SettingsDialogTexts::tr("Slightly slower to process, and takes more memory"));
    rbCamColor->setText(SettingsDialogTexts::tr("Full Color"));
    cbCameraRotate90->setToolTip(
        SettingsDialogTexts::tr("If your laser area is narrow and deep (larger Y than X) enabling this option\nwill allow "
           "you to rotate the camera 90 degrees, and will use more of the resulting image"));
    cbCameraRotate90->setText(
        SettingsDialogTexts::tr("Rotate captures 90 degrees (obsolete and broken. turn this option off, then recalibate "
           "and realign your camera)"));
    gbCameraSettings->setTitle(SettingsDialogTexts::tr("Preview Settings"));
    label_7->setText(SettingsDialogTexts::tr("Limit Preview Framerate:"));
    // The suffix has no leading space, so the field reads 2.0fps. It is part of the display alone,
    // and value() still returns the plain number.
    sbCameraPreviewFps->setSuffix(SettingsDialogTexts::tr("fps"));
    label_17->setText(SettingsDialogTexts::tr("Set the framerate of the preview window to limit CPU"));
    label_16->setText(SettingsDialogTexts::tr("Default Camera Mode:"));
    sbCameraModeFps->setSuffix(SettingsDialogTexts::tr("fps"));
    label_18->setText(SettingsDialogTexts::tr("Choose a preferred camera framerate to control exposure"));
    gbFixedCamera->setTitle(SettingsDialogTexts::tr("WeCreat Camera"));
    lblFixedCameraMachine->setText(SettingsDialogTexts::tr("Machine address:"));
    // A placeholder is visible only while the field is empty and is never returned as its text, so
    // an untouched field still reads as empty.
    leFixedCameraMachine->setPlaceholderText(SettingsDialogTexts::tr("IPv4 address"));
    lblFixedCameraLocal->setText(SettingsDialogTexts::tr("This computer's address on the machine's network:"));
    leFixedCameraLocal->setPlaceholderText(SettingsDialogTexts::tr("IPv4 address"));
    lblFixedCameraNote->setText(
        SettingsDialogTexts::tr("The WeCreat camera stays off until both addresses are set."));

    // Each tab is looked up by its page and not by a fixed number, so the captions stay with the
    // right pages if the calls in setupUi() are reordered.
    tabWidget->setTabText(tabWidget->indexOf(tab1_EditorAndFonts), SettingsDialogTexts::tr("Editor Settings"));
    tabWidget->setTabText(tabWidget->indexOf(tab2_Units), SettingsDialogTexts::tr("Units and Grids"));
    tabWidget->setTabText(tabWidget->indexOf(tab3_Display), SettingsDialogTexts::tr("Display"));
    tabWidget->setTabText(tabWidget->indexOf(tab4_ImportExport), SettingsDialogTexts::tr("Import / Export"));
    tabWidget->setTabText(tabWidget->indexOf(tab5_Camera), SettingsDialogTexts::tr("Camera"));
}
