/*
 * Builds the material test dialog in code and fills in its translated texts. setupUi creates the
 * widgets through the small factory functions below, places them in a three-column grid, sets the
 * tab order, calls retranslateUi for the texts and connects signals last. The factories hold what
 * the row and column groups have in common, so a change to one of them reaches both axes. Both
 * methods work on the member pointers, so retranslateUi may run again at any later time, but not
 * before setupUi.
 */
#include "ui/testpatterns/Ui_MaterialTest.h"

#include <QCheckBox>
#include <QComboBox>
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
#include <QSpinBox>
#include <QToolButton>
#include <QWidget>

namespace {

// The starting size only: the user can resize the dialog, and the layout may ask for more room.
constexpr QSize kDialogSize(862, 379);
constexpr int kPresetTopMargin = 6;
constexpr int kGroupSideMargin = 4;
constexpr int kAxisVerticalSpacing = 4;
constexpr int kPresetMinimumWidth = 250;
constexpr int kPresetVisibleItems = 15;
constexpr int kCountMin = 1;
constexpr int kCountMax = 40;
constexpr int kCountDefault = 10;
constexpr double kCellSizeMin = 1.0;
constexpr double kCellSizeMax = 30.0;
constexpr double kCellSizeDefault = 5.0;
// The centre boxes go from 0 to 5000 without decimals; one step up from the default of 50 gives
// 55.
constexpr double kCentreMax = 5000.0;
constexpr double kCentreStep = 5.0;
constexpr double kCentreDefault = 50.0;
constexpr double kHeightMax = 50.0;
constexpr QSize kSendMinimum(50, 0);
// The width is too large to act as a limit in practice, so only the height of 60 holds the button
// back.
constexpr QSize kSendMaximum(16777215, 60);
constexpr QSize kSendIconSize(16, 16);

// The texts' translation context, declared so that lupdate files them under it too.
struct MaterialTestTexts
{
    // The macro adds a static tr() that looks texts up under the context MaterialTest, so no
    // QObject is needed. Another context name would no longer find the translations stored under
    // this one.
    Q_DECLARE_TR_FUNCTIONS(MaterialTest)
};

// Returns the pointer with its own type, so creating, naming and storing an object fit in one
// expression. The name is more than a label: connectSlotsByName at the end of setupUi finds
// widgets by it.
template <typename T>
T *named(T *object, const char *name)
{
    object->setObjectName(QLatin1String(name));
    return object;
}

QLabel *axisLabel(QWidget *parent, const char *name)
{
    auto *label = named(new QLabel(parent), name);
    // Qt gives AlignRight and AlignTrailing the same value. Without AlignAbsolute the label
    // follows the layout direction, so right-to-left languages get it mirrored.
    label->setAlignment(Qt::AlignRight | Qt::AlignTrailing | Qt::AlignVCenter);
    return label;
}

// A tool button shows only its icon by default, so the text that retranslateUi gives it stays out
// of sight and the tooltip has to explain the button.
QToolButton *presetButton(QWidget *parent, const char *name, const char *icon)
{
    auto *button = named(new QToolButton(parent), name);
    button->setIcon(QIcon(QLatin1String(icon)));
    return button;
}

QPushButton *laserButton(QWidget *parent, const char *name, const char *icon)
{
    auto *button = named(new QPushButton(parent), name);
    button->setIcon(QIcon(QLatin1String(icon)));
    // MinimumExpanding lets the buttons take up spare height, so they fill the group when the
    // neighbouring axis groups are taller.
    button->setSizePolicy(QSizePolicy::Minimum, QSizePolicy::MinimumExpanding);
    return button;
}

QComboBox *parameterCombo(QWidget *parent, const char *name)
{
    auto *combo = named(new QComboBox(parent), name);
    // The items start out empty because retranslateUi only relabels existing rows. Relabelling
    // instead of refilling also keeps the user's choice when the language changes. The first item
    // added becomes the current one.
    for (int i = 0; i < Ui_MaterialTest::kParameterCount; ++i)
        combo->addItem(QString());
    return combo;
}

QDoubleSpinBox *cellSizeBox(QWidget *parent, const char *name)
{
    auto *box = named(new QDoubleSpinBox(parent), name);
    // The range comes before the value because a spin box clamps each value to the range it has at
    // that moment. Decimals stay at Qt's default of two, so sizes such as 2.25 can be entered.
    box->setRange(kCellSizeMin, kCellSizeMax);
    box->setValue(kCellSizeDefault);
    return box;
}

QDoubleSpinBox *centreBox(QWidget *parent, const char *name)
{
    auto *box = named(new QDoubleSpinBox(parent), name);
    // Decimals come first because the limits and the value are rounded to them when they are set.
    box->setDecimals(0);
    box->setRange(0.0, kCentreMax);
    box->setSingleStep(kCentreStep);
    box->setValue(kCentreDefault);
    return box;
}

QSpinBox *countBox(QWidget *parent, const char *name)
{
    auto *box = named(new QSpinBox(parent), name);
    // The lower bound of 1 keeps a count of zero rows or columns from being entered.
    box->setRange(kCountMin, kCountMax);
    box->setValue(kCountDefault);
    return box;
}

QDoubleSpinBox *heightBox(QWidget *parent, const char *name)
{
    auto *box = named(new QDoubleSpinBox(parent), name);
    // Minimum and value stay at Qt's default of 0, so the box runs from 0.0 to 50.0 and starts at
    // 0.0. A value set from code is rounded to one decimal: 3.26 becomes 3.3.
    box->setDecimals(1);
    box->setMaximum(kHeightMax);
    return box;
}

// Passing the group to the constructor installs the grid as the group's layout. With axis true the
// rows move closer together, which suits the six-row axis groups; with false the style's own
// spacing stays.
QGridLayout *groupGrid(QGroupBox *group, const char *name, bool axis)
{
    auto *grid = named(new QGridLayout(group), name);
    // setContentsMargins takes all four sides at once, so the style's top and bottom are read
    // first and written back unchanged.
    const QMargins m = grid->contentsMargins();
    grid->setContentsMargins(kGroupSideMargin, m.top(), kGroupSideMargin, m.bottom());
    if (axis)
        grid->setVerticalSpacing(kAxisVerticalSpacing);
    return grid;
}

} // namespace

// Expects a non-null dialog that has no layout yet, and should run once per dialog, since a widget
// takes only one layout. Grid row 0 holds the presets, row 1 the three groups, row 2 the heights
// and the output size, row 3 the edit buttons and Close. The dialog becomes the direct or indirect
// parent of the widgets and deletes them with itself.
void Ui_MaterialTest::setupUi(QDialog *MaterialTest)
{
    // A name the caller has already given is kept.
    if (MaterialTest->objectName().isEmpty())
        MaterialTest->setObjectName(QStringLiteral("MaterialTest"));
    MaterialTest->resize(kDialogSize);
    gridLayout_3 = named(new QGridLayout(MaterialTest), "gridLayout_3");

    // Created without a parent; addLayout below hands it to gridLayout_3. Its widgets are given
    // the dialog as parent directly, so they do not depend on that step.
    layoutPreset = named(new QHBoxLayout(), "layoutPreset");
    {
        const QMargins m = layoutPreset->contentsMargins();
        layoutPreset->setContentsMargins(m.left(), kPresetTopMargin, m.right(), m.bottom());
    }
    lblPreset = named(new QLabel(MaterialTest), "lblPreset");
    layoutPreset->addWidget(lblPreset);
    cmbPreset = named(new QComboBox(MaterialTest), "cmbPreset");
    cmbPreset->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    cmbPreset->setMinimumWidth(kPresetMinimumWidth);
    // A longer preset list scrolls in its popup after 15 entries.
    cmbPreset->setMaxVisibleItems(kPresetVisibleItems);
    layoutPreset->addWidget(cmbPreset);
    pbSavePreset = presetButton(MaterialTest, "pbSavePreset", ":/res/icons/save-128.png");
    layoutPreset->addWidget(pbSavePreset);
    pbDeletePreset = presetButton(MaterialTest, "pbDeletePreset", ":/res/icons/delete-128.png");
    layoutPreset->addWidget(pbDeletePreset);
    pbExport = presetButton(MaterialTest, "pbExport", ":/res/icons/export-icon.png");
    layoutPreset->addWidget(pbExport);
    pbImport = presetButton(MaterialTest, "pbImport", ":/res/icons/import-icon.png");
    layoutPreset->addWidget(pbImport);
    lbTitle = named(new QLabel(MaterialTest), "lbTitle");
    layoutPreset->addWidget(lbTitle);
    leTitle = named(new QLineEdit(MaterialTest), "leTitle");
    layoutPreset->addWidget(leTitle);
    gridLayout_3->addLayout(layoutPreset, 0, 0, 1, 3);

    // Rows.
    groupBox_2 = named(new QGroupBox(MaterialTest), "groupBox_2");
    // The group's labels go in column 0 and their inputs in column 1, one pair per row: count,
    // parameter, minimum, maximum, cell size, centre. The column group below repeats the same
    // order.
    gridLayout = groupGrid(groupBox_2, "gridLayout", true);
    label_2 = axisLabel(groupBox_2, "label_2");
    gridLayout->addWidget(label_2, 0, 0);
    sbYCount = countBox(groupBox_2, "sbYCount");
    gridLayout->addWidget(sbYCount, 0, 1);
    label = axisLabel(groupBox_2, "label");
    gridLayout->addWidget(label, 1, 0);
    cbYParam = parameterCombo(groupBox_2, "cbYParam");
    gridLayout->addWidget(cbYParam, 1, 1);
    label_3 = axisLabel(groupBox_2, "label_3");
    gridLayout->addWidget(label_3, 2, 0);
    sbYMin = named(new QDoubleSpinBox(groupBox_2), "sbYMin");
    gridLayout->addWidget(sbYMin, 2, 1);
    label_4 = axisLabel(groupBox_2, "label_4");
    gridLayout->addWidget(label_4, 3, 0);
    sbYMax = named(new QDoubleSpinBox(groupBox_2), "sbYMax");
    gridLayout->addWidget(sbYMax, 3, 1);
    label_5 = axisLabel(groupBox_2, "label_5");
    gridLayout->addWidget(label_5, 4, 0);
    sbYSize = cellSizeBox(groupBox_2, "sbYSize");
    gridLayout->addWidget(sbYSize, 4, 1);
    lblYCenter = axisLabel(groupBox_2, "lblYCenter");
    gridLayout->addWidget(lblYCenter, 5, 0);
    sbYCenter = centreBox(groupBox_2, "sbYCenter");
    gridLayout->addWidget(sbYCenter, 5, 1);
    gridLayout_3->addWidget(groupBox_2, 1, 0);

    // Columns.
    groupBox_3 = named(new QGroupBox(MaterialTest), "groupBox_3");
    gridLayout_2 = groupGrid(groupBox_3, "gridLayout_2", true);
    label_8 = axisLabel(groupBox_3, "label_8");
    gridLayout_2->addWidget(label_8, 0, 0);
    sbXCount = countBox(groupBox_3, "sbXCount");
    gridLayout_2->addWidget(sbXCount, 0, 1);
    label_7 = axisLabel(groupBox_3, "label_7");
    gridLayout_2->addWidget(label_7, 1, 0);
    // Has the same items in the same order as cbYParam, so an index means the same parameter on
    // both axes.
    cbXParam = parameterCombo(groupBox_3, "cbXParam");
    gridLayout_2->addWidget(cbXParam, 1, 1);
    label_6 = axisLabel(groupBox_3, "label_6");
    gridLayout_2->addWidget(label_6, 2, 0);
    sbXMin = named(new QDoubleSpinBox(groupBox_3), "sbXMin");
    gridLayout_2->addWidget(sbXMin, 2, 1);
    label_9 = axisLabel(groupBox_3, "label_9");
    gridLayout_2->addWidget(label_9, 3, 0);
    sbXMax = named(new QDoubleSpinBox(groupBox_3), "sbXMax");
    gridLayout_2->addWidget(sbXMax, 3, 1);
    label_10 = axisLabel(groupBox_3, "label_10");
    gridLayout_2->addWidget(label_10, 4, 0);
    sbXSize = cellSizeBox(groupBox_3, "sbXSize");
    gridLayout_2->addWidget(sbXSize, 4, 1);
    lblXCenter = axisLabel(groupBox_3, "lblXCenter");
    gridLayout_2->addWidget(lblXCenter, 5, 0);
    sbXCenter = centreBox(groupBox_3, "sbXCenter");
    gridLayout_2->addWidget(sbXCenter, 5, 1);
    gridLayout_3->addWidget(groupBox_3, 1, 1);

    // Laser.
    groupBox = named(new QGroupBox(MaterialTest), "groupBox");
    gridLayout_4 = groupGrid(groupBox, "gridLayout_4", false);
    pbPreview = laserButton(groupBox, "pbPreview", ":/res/icons/desktop-2-128.png");
    gridLayout_4->addWidget(pbPreview, 0, 0);
    pbFrame = laserButton(groupBox, "pbFrame", ":/res/icons/square-dashed-rounded-128.png");
    gridLayout_4->addWidget(pbFrame, 0, 1);
    pbStart = laserButton(groupBox, "pbStart", ":/res/icons/play-128.png");
    // Rows 1 and 3 of this grid stay empty; the buttons sit in rows 0, 2 and 4, with Send below
    // them in row 5.
    gridLayout_4->addWidget(pbStart, 2, 0);
    pbPause = laserButton(groupBox, "pbPause", ":/res/icons/pause-128.png");
    gridLayout_4->addWidget(pbPause, 2, 1);
    pbStop = laserButton(groupBox, "pbStop", ":/res/icons/stop-128.png");
    gridLayout_4->addWidget(pbStop, 4, 0);
    pbSave = laserButton(groupBox, "pbSave", ":/res/icons/save-128.png");
    gridLayout_4->addWidget(pbSave, 4, 1);
    pbSendFile = laserButton(groupBox, "pbSendFile", ":/res/icons/arrow-up-6-128.png");
    // Send spans both columns and, unlike the six buttons above, stops growing at a height of 60.
    // The minimum height of 0 sets no explicit limit, so the size hint still counts.
    pbSendFile->setMinimumSize(kSendMinimum);
    pbSendFile->setMaximumSize(kSendMaximum);
    pbSendFile->setIconSize(kSendIconSize);
    gridLayout_4->addWidget(pbSendFile, 5, 0, 1, 2);
    gridLayout_3->addWidget(groupBox, 1, 2);

    horizontalLayout = named(new QHBoxLayout(), "horizontalLayout");
    lblSupportHeight = named(new QLabel(MaterialTest), "lblSupportHeight");
    horizontalLayout->addWidget(lblSupportHeight);
    sbSupportHeight = heightBox(MaterialTest, "sbSupportHeight");
    horizontalLayout->addWidget(sbSupportHeight);
    lblMaterialHeight = named(new QLabel(MaterialTest), "lblMaterialHeight");
    horizontalLayout->addWidget(lblMaterialHeight);
    sbMaterialHeight = heightBox(MaterialTest, "sbMaterialHeight");
    horizontalLayout->addWidget(sbMaterialHeight);
    gridLayout_3->addLayout(horizontalLayout, 2, 0, 1, 2);

    lblOutputSize = named(new QLabel(MaterialTest), "lblOutputSize");
    // This text is not translated, and retranslateUi leaves the label alone, so whatever is put in
    // it later survives a language change.
    lblOutputSize->setText(QStringLiteral("C"));
    gridLayout_3->addWidget(lblOutputSize, 2, 2);

    gridLayout_5 = named(new QGridLayout(), "gridLayout_5");
    pbEditMat = named(new QPushButton(MaterialTest), "pbEditMat");
    gridLayout_5->addWidget(pbEditMat, 0, 0);
    pbEditTextMat = named(new QPushButton(MaterialTest), "pbEditTextMat");
    gridLayout_5->addWidget(pbEditTextMat, 0, 1);
    pbEditBorderMat = named(new QPushButton(MaterialTest), "pbEditBorderMat");
    gridLayout_5->addWidget(pbEditBorderMat, 0, 2);
    cbEnableText = named(new QCheckBox(MaterialTest), "cbEnableText");
    // Each check box sits under the edit button it belongs to: text in column 1, border in column
    // 2. Column 0 of this row stays empty.
    gridLayout_5->addWidget(cbEnableText, 1, 1);
    cbEnableBorder = named(new QCheckBox(MaterialTest), "cbEnableBorder");
    gridLayout_5->addWidget(cbEnableBorder, 1, 2);
    gridLayout_3->addLayout(gridLayout_5, 3, 0, 1, 2);

    buttonBox = named(new QDialogButtonBox(MaterialTest), "buttonBox");
    buttonBox->setOrientation(Qt::Horizontal);
    // Close carries the reject role, so clicking it emits rejected, which the connection below
    // turns into QDialog::reject.
    buttonBox->setStandardButtons(QDialogButtonBox::Close);
    gridLayout_3->addWidget(buttonBox, 3, 2);

    // Equal stretch shares the width evenly between the three columns, as far as their minimum
    // widths allow.
    for (int column = 0; column < 3; ++column)
        gridLayout_3->setColumnStretch(column, 1);

    // The pointers are copied here, so the array must come after the widgets are created. Tab goes
    // through rows, columns, heights, edit controls and laser buttons first and reaches the preset
    // bar last, although that bar is at the top.
    QWidget *order[] = {sbYCount, cbYParam, sbYMin, sbYMax, sbYSize, sbYCenter,
                        sbXCount, cbXParam, sbXMin, sbXMax, sbXSize, sbXCenter,
                        sbSupportHeight, sbMaterialHeight, pbEditMat, pbEditTextMat, cbEnableText,
                        pbEditBorderMat, cbEnableBorder, pbPreview, pbFrame, pbStart, pbPause,
                        pbStop, cmbPreset, pbSavePreset, pbDeletePreset, pbExport, pbImport,
                        leTitle};
    // Each call puts the second widget right after the first, so the pairs must be linked from
    // front to back. The 30 entries make 29 pairs; the test on i + 1 stops before order[30] would
    // be read.
    for (size_t i = 0; i + 1 < std::size(order); ++i)
        QWidget::setTabOrder(order[i], order[i + 1]);

    // Needs the widgets above to exist, as it writes to them without null checks.
    retranslateUi(MaterialTest);
    QObject::connect(buttonBox, &QDialogButtonBox::accepted, MaterialTest, &QDialog::accept);
    QObject::connect(buttonBox, &QDialogButtonBox::rejected, MaterialTest, &QDialog::reject);
    cbXParam->setCurrentIndex(0);
    // Connects slots of the dialog named on_object_signal to the child with that object name, so
    // renaming a widget silently drops such a slot. Running last, it also keeps those slots from
    // firing for the starting values set above.
    QMetaObject::connectSlotsByName(MaterialTest);
}

// Replaces texts only; numbers, selections and check marks stay as the user left them.
void Ui_MaterialTest::retranslateUi(QDialog *MaterialTest)
{
    MaterialTest->setWindowTitle(MaterialTestTexts::tr("Material Test Generator"));
    lblPreset->setText(MaterialTestTexts::tr("Presets"));
    pbSavePreset->setToolTip(MaterialTestTexts::tr("Save current values as preset"));
    pbSavePreset->setText(MaterialTestTexts::tr("..."));
    pbDeletePreset->setToolTip(MaterialTestTexts::tr("Delete currently selected preset"));
    pbDeletePreset->setText(MaterialTestTexts::tr("..."));
    pbExport->setToolTip(MaterialTestTexts::tr("Export preset(s)"));
    pbExport->setText(MaterialTestTexts::tr("..."));
    pbImport->setToolTip(MaterialTestTexts::tr("Import preset(s)"));
    pbImport->setText(MaterialTestTexts::tr("..."));
    lbTitle->setText(MaterialTestTexts::tr("Title"));

    // The position in this list is the item index in both combos. Raising kParameterCount without
    // adding a text here still compiles but leaves null pointers at the end.
    static const char *const parameterTexts[kParameterCount] = {"Speed", "Power", "Interval",
                                                                 "Passes", "Frequency", "Q-Pulse"};
    for (QComboBox *combo : {cbYParam, cbXParam}) {
        // The second test stops at the rows the combo really has, should it hold fewer than the
        // list.
        for (int i = 0; i < kParameterCount && i < combo->count(); ++i)
            combo->setItemText(i, MaterialTestTexts::tr(parameterTexts[i]));
    }

    groupBox_2->setTitle(MaterialTestTexts::tr("Vertical / Rows"));
    label_2->setText(MaterialTestTexts::tr("Count:"));
    label->setText(MaterialTestTexts::tr("Param:"));
    label_3->setText(MaterialTestTexts::tr("Min:"));
    label_4->setText(MaterialTestTexts::tr("Max:"));
    label_5->setText(MaterialTestTexts::tr("Height:"));
    // The suffix follows the number without a space, as in 5.00mm, and is not part of what value()
    // returns.
    sbYSize->setSuffix(MaterialTestTexts::tr("mm"));
    lblYCenter->setText(MaterialTestTexts::tr("Y Center:"));
    sbYCenter->setSuffix(MaterialTestTexts::tr("mm"));

    groupBox_3->setTitle(MaterialTestTexts::tr("Horizontal / Columns"));
    // Count, Param, Min and Max repeat the row group's source texts, so one translation of each
    // serves both groups.
    label_8->setText(MaterialTestTexts::tr("Count:"));
    label_7->setText(MaterialTestTexts::tr("Param:"));
    label_6->setText(MaterialTestTexts::tr("Min:"));
    label_9->setText(MaterialTestTexts::tr("Max:"));
    // A column's cell size is a width, where the same setting for a row is labelled as a height.
    label_10->setText(MaterialTestTexts::tr("Width:"));
    sbXSize->setSuffix(MaterialTestTexts::tr("mm"));
    lblXCenter->setText(MaterialTestTexts::tr("X Center:"));
    sbXCenter->setSuffix(MaterialTestTexts::tr("mm"));

    groupBox->setTitle(MaterialTestTexts::tr("Laser"));
    pbPreview->setText(MaterialTestTexts::tr("Preview"));
    pbFrame->setText(MaterialTestTexts::tr("Frame"));
    pbStart->setText(MaterialTestTexts::tr("Start"));
    pbPause->setText(MaterialTestTexts::tr("Pause"));
    pbStop->setText(MaterialTestTexts::tr("Stop"));
    pbSave->setText(MaterialTestTexts::tr("Save"));
    // The key combination is only text here; setting the tooltip binds no key.
    pbSendFile->setToolTip(MaterialTestTexts::tr("Send the current design to the laser as a named file (Alt+Shift+S)"));
    pbSendFile->setText(MaterialTestTexts::tr("Send"));

    lblSupportHeight->setText(MaterialTestTexts::tr("Support Height:"));
    sbSupportHeight->setSuffix(MaterialTestTexts::tr("mm"));
    // The label says thickness while the members say height; both mean sbMaterialHeight.
    lblMaterialHeight->setText(MaterialTestTexts::tr("Material Thickness:"));
    sbMaterialHeight->setSuffix(MaterialTestTexts::tr("mm"));

    pbEditMat->setText(MaterialTestTexts::tr("Edit Material Setting"));
    pbEditTextMat->setText(MaterialTestTexts::tr("Edit Text Setting"));
    pbEditBorderMat->setText(MaterialTestTexts::tr("Edit Border Setting"));
    cbEnableText->setText(MaterialTestTexts::tr("Enable Text"));
    cbEnableBorder->setText(MaterialTestTexts::tr("Enable Border"));
}
