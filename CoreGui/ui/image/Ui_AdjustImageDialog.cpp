/*
 * Creates the widgets of the Adjust Image dialog and arranges them in a two-column grid: the two
 * views on top, then sizes, presets, link row, settings groups and buttons. Small helpers create,
 * name and configure one widget at a time, and setupUi keeps the pointers in members and places
 * them. Just the button box is connected here; sliders are not tied to their spin boxes, nor the
 * line interval to the DPI box. Code using the form therefore has to keep such pairs in step.
 */
#include "ui/image/Ui_AdjustImageDialog.h"

#include "ui/image/BitmapInteractionWidget.h"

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
#include <QPushButton>
#include <QSlider>
#include <QSpacerItem>
#include <QSpinBox>

namespace {

// The slider covers less than its spin box: a value of 90 fits the box, but a slider given 90
// stops at 70. Code that copies slider values back into the box would lose such an entry.
constexpr int kToneLimit = 70;       // contrast and brightness sliders, percent
constexpr int kToneBoxLimit = 100;   // their spin boxes
constexpr int kTonePageStep = 5;
// The slider's neutral position 40 stands for gamma 1.0. One constant factor would then put 80 at
// 2.0, half of kGammaBoxMax, so slider and box cannot cover the same range through a single
// factor.
constexpr int kGammaSliderMax = 80;
constexpr int kGammaSliderOne = 40;
constexpr double kGammaBoxMax = 4.0;
constexpr double kGammaBoxStep = 0.05;
constexpr int kRadiusMax = 50;
// Slider and box ranges are a factor of ten apart, and at that ratio one box step of 10 equals one
// slider unit.
constexpr int kAmountSliderMax = 150;
constexpr int kAmountBoxMax = 1500;
constexpr int kAmountBoxStep = 10;
constexpr double kCellsMin = 10.0;
constexpr double kCellsMax = 200.0;
constexpr double kCellsDefault = 50.0;
constexpr double kAngleLimit = 90.0;
constexpr double kHalftoneStep = 5.0;
constexpr double kIntervalMin = 0.02;
constexpr double kIntervalMax = 10.0;
constexpr double kIntervalStep = 0.01;
// Agrees with kDpiDefault: 25.4 mm per inch / 0.1 mm is 254 lines per inch. Changing one default
// means changing the other.
constexpr double kIntervalDefault = 0.1;
// The DPI limits do not mirror the interval limits. An interval of 10 mm would be 2.54 DPI, below
// this minimum, and 2540 DPI would be 0.01 mm, below kIntervalMin, so a converted value can be cut
// off by the other box.
constexpr double kDpiMin = 5.0;
constexpr double kDpiMax = 2540.0;
constexpr double kDpiDefault = 254.0;
constexpr int kPresetListMinWidth = 250;
constexpr int kUnlinkWidth = 80;
constexpr int kLinkIndent = 3;

// The texts' translation context, declared so that lupdate files them under it too.
struct AdjustImageDialogTexts
{
    // Gives the free helper functions a static tr(). The name has to match the context in the
    // QT_TRANSLATE_NOOP marks, otherwise the lookup finds no translation and shows the source
    // text.
    Q_DECLARE_TR_FUNCTIONS(AdjustImageDialog)
};

// Returns the pointer with its own type, so a widget can be created, named and assigned in one
// expression. It needs nothing but setObjectName, which is why it serves layouts as well as
// widgets.
template <typename W>
W *named(W *widget, const char *name)
{
    widget->setObjectName(QLatin1String(name));
    return widget;
}

QLabel *label(QWidget *parent, const char *name, const char *text)
{
    // The text is translated here at run time. lupdate cannot see a literal through a parameter,
    // so callers wrap it in QT_TRANSLATE_NOOP and pass the untranslated source text; the same goes
    // for the tip in iconButton.
    return named(new QLabel(AdjustImageDialogTexts::tr(text), parent), name);
}

QSlider *slider(QWidget *parent, const char *name, int lo, int hi)
{
    auto *s = named(new QSlider(Qt::Horizontal, parent), name);
    // A new slider stands at 0 and setRange keeps that value if it is in range, so the -70 to 70
    // sliders start in their middle without an explicit value.
    s->setRange(lo, hi);
    return s;
}

QSpinBox *intBox(QWidget *parent, const char *name, int lo, int hi)
{
    auto *b = named(new QSpinBox(parent), name);
    // The value stays at the default 0, which lies inside the ranges passed in below.
    b->setRange(lo, hi);
    return b;
}

QDoubleSpinBox *floatBox(QWidget *parent, const char *name, int decimals, double lo, double hi, double step,
                         double value)
{
    auto *b = named(new QDoubleSpinBox(parent), name);
    // The order matters. Range and value are rounded to the decimals in force, and a value is cut
    // to the current range: with the default range up to 99.99, setting 254 before setRange would
    // leave 99.99.
    b->setDecimals(decimals);
    b->setRange(lo, hi);
    b->setSingleStep(step);
    b->setValue(value);
    return b;
}

QPushButton *iconButton(QWidget *parent, const char *name, const char *icon, const char *tip)
{
    auto *b = named(new QPushButton(QStringLiteral("..."), parent), name);
    b->setIcon(QIcon(QLatin1String(icon)));
    b->setToolTip(AdjustImageDialogTexts::tr(tip));
    return b;
}

} // namespace

// Creates the widgets with the dialog or one of its two group boxes as parent, so they are
// destroyed with the dialog and the members must not be used after that. Call it once per dialog
// and before touching the members; a widget accepts no second layout while it has one.
void Ui_AdjustImageDialog::setupUi(QDialog *dialog)
{
    dialog->setObjectName(QStringLiteral("AdjustImageDialog"));
    dialog->resize(kWidth, kHeight);
    dialog->setWindowTitle(AdjustImageDialogTexts::tr("Adjust Image"));
    dialog->setSizeGripEnabled(true);
    // Passing the dialog installs the grid as its layout. The view, preset and link rows span both
    // columns, while sizes and settings groups use one column each.
    gridLayout = named(new QGridLayout(dialog), "gridLayout");

    // Row 0: the source and the processed view.
    layoutViews = named(new QHBoxLayout(), "layoutViews");
    bmMapOriginal = named(new BitmapInteractionWidget(dialog), "bmMapOriginal");
    // Both views have the same policy, so they share the width left beside the separator line.
    bmMapOriginal->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    line = named(new QFrame(dialog), "line");
    line->setFrameShape(QFrame::VLine);
    line->setFrameShadow(QFrame::Sunken);
    bmMapProcessed = named(new BitmapInteractionWidget(dialog), "bmMapProcessed");
    bmMapProcessed->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    layoutViews->addWidget(bmMapOriginal);
    layoutViews->addWidget(line);
    layoutViews->addWidget(bmMapProcessed);
    // layoutViews was created without a parent; adding it hands its ownership to the grid, as with
    // the other nested rows.
    gridLayout->addLayout(layoutViews, 0, 0, 1, 2);
    // No other row has a stretch factor, so extra height goes to the views when the dialog grows.
    gridLayout->setRowStretch(0, 1);

    // Row 1: the sizes and Invert Display.
    lblInputSize = named(new QLabel(QStringLiteral("0 x 0"), dialog), "lblInputSize");
    lblInputSize->setAlignment(Qt::AlignCenter);
    auto *outputRow = new QHBoxLayout();
    lblOutputSize = named(new QLabel(QStringLiteral("0 x 0"), dialog), "lblOutputSize");
    lblOutputSize->setAlignment(Qt::AlignCenter);
    cbInvertDisplay = named(new QCheckBox(AdjustImageDialogTexts::tr("Invert Display"), dialog), "cbInvertDisplay");
    cbInvertDisplay->setToolTip(AdjustImageDialogTexts::tr(
        "Show output preview using black background and white lines\nto show expected result on slate, white "
        "tile painted black, and similar."));
    // The stretch gives the spare width to the centred label and keeps the check box at its
    // natural width on the right edge.
    outputRow->addWidget(lblOutputSize, 1);
    outputRow->addWidget(cbInvertDisplay);
    gridLayout->addWidget(lblInputSize, 1, 0);
    gridLayout->addLayout(outputRow, 1, 1);

    // Row 2: the presets.
    layoutPreset = named(new QHBoxLayout(), "layoutPreset");
    pbReset = named(new QPushButton(AdjustImageDialogTexts::tr("Reset All"), dialog), "pbReset");
    lblPresets = label(dialog, "lblPresets", QT_TRANSLATE_NOOP("AdjustImageDialog", "Presets"));
    cmbPreset = named(new QComboBox(dialog), "cmbPreset");
    cmbPreset->setMinimumWidth(kPresetListMinWidth);
    pbSavePreset = iconButton(dialog, "pbSavePreset", ":/res/icons/save-128.png",
                              QT_TRANSLATE_NOOP("AdjustImageDialog", "Save current values as preset"));
    pbDeletePreset = iconButton(dialog, "pbDeletePreset", ":/res/icons/delete-128.png",
                                QT_TRANSLATE_NOOP("AdjustImageDialog", "Delete currently selected preset"));
    pbExport = iconButton(dialog, "pbExport", ":/res/icons/export-icon.png",
                          QT_TRANSLATE_NOOP("AdjustImageDialog", "Export preset(s)"));
    pbImport = iconButton(dialog, "pbImport", ":/res/icons/import-icon.png",
                          QT_TRANSLATE_NOOP("AdjustImageDialog", "Import preset(s)"));
    layoutPreset->addWidget(pbReset);
    // The expanding spacer leaves Reset All at the left and pushes the preset controls to the
    // right. The layout takes ownership of it.
    layoutPreset->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    layoutPreset->addWidget(lblPresets);
    layoutPreset->addWidget(cmbPreset);
    layoutPreset->addWidget(pbSavePreset);
    layoutPreset->addWidget(pbDeletePreset);
    layoutPreset->addWidget(pbExport);
    layoutPreset->addWidget(pbImport);
    gridLayout->addLayout(layoutPreset, 2, 0, 1, 2);

    // Row 3: the library link.
    layoutLink = named(new QHBoxLayout(), "layoutLink");
    pbUnlink = named(new QPushButton(QIcon(QStringLiteral(":/res/icons/ban-128.png")),
                                     AdjustImageDialogTexts::tr("Unlink"), dialog),
                     "pbUnlink");
    pbUnlink->setFixedWidth(kUnlinkWidth);
    lblLinkPath = named(new QLabel(dialog), "lblLinkPath");
    lblLinkPath->setIndent(kLinkIndent);
    layoutLink->addWidget(pbUnlink);
    // Without text at first; the stretch lets a long path use the rest of the row beside the
    // fixed-width button.
    layoutLink->addWidget(lblLinkPath, 1);
    gridLayout->addLayout(layoutLink, 3, 0, 1, 2);

    // Row 4 left: the layer's image options.
    groupBox = named(new QGroupBox(AdjustImageDialogTexts::tr("Layer Settings"), dialog), "groupBox");
    auto *layerGrid = new QGridLayout(groupBox);
    lblImgMode = label(groupBox, "lblImgMode", QT_TRANSLATE_NOOP("AdjustImageDialog", "Image Mode:"));
    cbImgMode = named(new QComboBox(groupBox), "cbImgMode");
    // An entry's position becomes its combo box index: Threshold is 0, Halftone 7, Grayscale 9. No
    // item data is attached, so code that works by index depends on this order, and a new mode in
    // the middle would shift those after it.
    static const char *const modes[] = {
        QT_TRANSLATE_NOOP("AdjustImageDialog", "Threshold"), QT_TRANSLATE_NOOP("AdjustImageDialog", "Ordered"),
        QT_TRANSLATE_NOOP("AdjustImageDialog", "Atkinson"),  QT_TRANSLATE_NOOP("AdjustImageDialog", "Dither"),
        QT_TRANSLATE_NOOP("AdjustImageDialog", "Stucki"),    QT_TRANSLATE_NOOP("AdjustImageDialog", "Jarvis"),
        QT_TRANSLATE_NOOP("AdjustImageDialog", "Newsprint"), QT_TRANSLATE_NOOP("AdjustImageDialog", "Halftone"),
        QT_TRANSLATE_NOOP("AdjustImageDialog", "Sketch"),    QT_TRANSLATE_NOOP("AdjustImageDialog", "Grayscale"),
    };
    for (const char *mode : modes)
        cbImgMode->addItem(AdjustImageDialogTexts::tr(mode));
    cbNegative = named(new QCheckBox(AdjustImageDialogTexts::tr("Negative Image"), groupBox), "cbNegative");
    cbNegative->setToolTip(AdjustImageDialogTexts::tr(
        "Invert or negate the image. Useful for engraving acrylic, mirrors, or dark surfaces"));
    lblHalftoneCells = label(groupBox, "lblHalftoneCells", QT_TRANSLATE_NOOP("AdjustImageDialog", "Cells per inch"));
    sbHalftoneCells = floatBox(groupBox, "sbHalftoneCells", 1, kCellsMin, kCellsMax, kHalftoneStep, kCellsDefault);
    // Translated once and set on both label and box, so hovering over either shows the same help.
    const QString cellsTip = AdjustImageDialogTexts::tr("Number of halftone shading dots to compute per inch");
    lblHalftoneCells->setToolTip(cellsTip);
    sbHalftoneCells->setToolTip(cellsTip);
    lblHalftoneAngle = label(groupBox, "lblHalftoneAngle", QT_TRANSLATE_NOOP("AdjustImageDialog", "Halftone angle"));
    sbHalftoneAngle = floatBox(groupBox, "sbHalftoneAngle", 1, -kAngleLimit, kAngleLimit, kHalftoneStep, 0.0);
    const QString angleTip = AdjustImageDialogTexts::tr("Angle of halftone shading pattern");
    lblHalftoneAngle->setToolTip(angleTip);
    sbHalftoneAngle->setToolTip(angleTip);
    lblImgInterval = label(groupBox, "lblImgInterval", QT_TRANSLATE_NOOP("AdjustImageDialog", "Line Interval (mm)"));
    // Three decimals allow entries finer than the 0.01 step, such as 0.085.
    sbImgInterval = floatBox(groupBox, "sbImgInterval", 3, kIntervalMin, kIntervalMax, kIntervalStep, kIntervalDefault);
    const QString intervalTip = AdjustImageDialogTexts::tr("Spacing between sucessive lines emitted by the laser");
    lblImgInterval->setToolTip(intervalTip);
    sbImgInterval->setToolTip(intervalTip);
    lblImgDPI = label(groupBox, "lblImgDPI", QT_TRANSLATE_NOOP("AdjustImageDialog", "DPI"));
    sbImgDPI = floatBox(groupBox, "sbImgDPI", 1, kDpiMin, kDpiMax, 1.0, kDpiDefault);
    const QString dpiTip = AdjustImageDialogTexts::tr("How many horizontal dots to cut per inch");
    lblImgDPI->setToolTip(dpiTip);
    sbImgDPI->setToolTip(dpiTip);
    layerGrid->addWidget(lblImgMode, 0, 0);
    layerGrid->addWidget(cbImgMode, 0, 1);
    // Spans columns 2 and 3, the width of the label and box pairs in the rows below.
    layerGrid->addWidget(cbNegative, 0, 2, 1, 2);
    layerGrid->addWidget(lblHalftoneCells, 1, 0);
    layerGrid->addWidget(sbHalftoneCells, 1, 1);
    layerGrid->addWidget(lblHalftoneAngle, 1, 2);
    layerGrid->addWidget(sbHalftoneAngle, 1, 3);
    layerGrid->addWidget(lblImgInterval, 2, 0);
    layerGrid->addWidget(sbImgInterval, 2, 1);
    layerGrid->addWidget(lblImgDPI, 2, 2);
    layerGrid->addWidget(sbImgDPI, 2, 3);
    gridLayout->addWidget(groupBox, 4, 0);

    // Row 4 right: the bitmap's adjustments.
    groupBox_2 = named(new QGroupBox(AdjustImageDialogTexts::tr("Image Settings"), dialog), "groupBox_2");
    auto *imageGrid = new QGridLayout(groupBox_2);
    lblContrast = label(groupBox_2, "lblContrast", QT_TRANSLATE_NOOP("AdjustImageDialog", "Contrast:"));
    hsContrast = slider(groupBox_2, "hsContrast", -kToneLimit, kToneLimit);
    // Clicking in the groove or pressing Page Up moves by 5 instead of the QSlider default of 10.
    hsContrast->setPageStep(kTonePageStep);
    sbContrast = intBox(groupBox_2, "sbContrast", -kToneBoxLimit, kToneBoxLimit);
    lblBrightness = label(groupBox_2, "lblBrightness", QT_TRANSLATE_NOOP("AdjustImageDialog", "Brightness:"));
    hsBrightness = slider(groupBox_2, "hsBrightness", -kToneLimit, kToneLimit);
    hsBrightness->setPageStep(kTonePageStep);
    sbBrightness = intBox(groupBox_2, "sbBrightness", -kToneBoxLimit, kToneBoxLimit);
    lblGamma = label(groupBox_2, "lblGamma", QT_TRANSLATE_NOOP("AdjustImageDialog", "Gamma:"));
    hsGamma = slider(groupBox_2, "hsGamma", 0, kGammaSliderMax);
    hsGamma->setPageStep(kTonePageStep);
    // After setRange the slider stands at 0, the lowest gamma. Setting 40 here and 1.0 in the box
    // starts both at neutral, although no connection links them yet.
    hsGamma->setValue(kGammaSliderOne);
    const QString gammaTip = AdjustImageDialogTexts::tr("Gamma curve value, for mid-tone brightness.  1.0 is normal.");
    lblGamma->setToolTip(gammaTip);
    hsGamma->setToolTip(gammaTip);
    sbGamma = floatBox(groupBox_2, "sbGamma", 3, 0.0, kGammaBoxMax, kGammaBoxStep, 1.0);
    lblEnhanceRadius = label(groupBox_2, "lblEnhanceRadius", QT_TRANSLATE_NOOP("AdjustImageDialog", "Enhance Radius:"));
    hsEnhanceRadius = slider(groupBox_2, "hsEnhanceRadius", 0, kRadiusMax);
    sbEnhanceRadius = intBox(groupBox_2, "sbEnhanceRadius", 0, kRadiusMax);
    lblEnhanceAmount = label(groupBox_2, "lblEnhanceAmount", QT_TRANSLATE_NOOP("AdjustImageDialog", "Enhance Amount:"));
    hsEnhanceAmount = slider(groupBox_2, "hsEnhanceAmount", 0, kAmountSliderMax);
    sbEnhanceAmount = intBox(groupBox_2, "sbEnhanceAmount", 0, kAmountBoxMax);
    sbEnhanceAmount->setSingleStep(kAmountBoxStep);
    imageGrid->addWidget(lblContrast, 0, 0);
    imageGrid->addWidget(hsContrast, 0, 1);
    imageGrid->addWidget(sbContrast, 0, 2);
    imageGrid->addWidget(lblBrightness, 1, 0);
    imageGrid->addWidget(hsBrightness, 1, 1);
    imageGrid->addWidget(sbBrightness, 1, 2);
    imageGrid->addWidget(lblGamma, 2, 0);
    imageGrid->addWidget(hsGamma, 2, 1);
    imageGrid->addWidget(sbGamma, 2, 2);
    // Columns 3 to 5 repeat the label, slider, box pattern beside the contrast and brightness
    // rows; next to gamma they stay empty.
    imageGrid->addWidget(lblEnhanceRadius, 0, 3);
    imageGrid->addWidget(hsEnhanceRadius, 0, 4);
    imageGrid->addWidget(sbEnhanceRadius, 0, 5);
    imageGrid->addWidget(lblEnhanceAmount, 1, 3);
    imageGrid->addWidget(hsEnhanceAmount, 1, 4);
    imageGrid->addWidget(sbEnhanceAmount, 1, 5);
    gridLayout->addWidget(groupBox_2, 4, 1);

    // Row 5: OK and Cancel.
    buttonBox = named(new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, dialog), "buttonBox");
    // Column 1 keeps the buttons under the right-hand group.
    gridLayout->addWidget(buttonBox, 5, 1);
    // Closes the dialog with its result code and nothing more; applying or discarding the values
    // is left to the code that runs it.
    QObject::connect(buttonBox, &QDialogButtonBox::accepted, dialog, &QDialog::accept);
    QObject::connect(buttonBox, &QDialogButtonBox::rejected, dialog, &QDialog::reject);

    // Tab order otherwise follows creation order, which would visit cbNegative right after
    // cbImgMode. This list puts it after the halftone boxes and goes through the layer settings
    // before the image settings. A new input has to be added here to take its place in the
    // sequence.
    QWidget *order[] = {cbImgMode,    sbHalftoneCells, sbHalftoneAngle, cbNegative,      sbImgInterval,   sbImgDPI,
                        hsContrast,   sbContrast,      hsBrightness,    sbBrightness,    hsGamma,         sbGamma,
                        hsEnhanceRadius, sbEnhanceRadius, hsEnhanceAmount, sbEnhanceAmount};
    // Links neighbours from front to back, 15 calls for the 16 widgets. The direction matters
    // because setTabOrder places its second widget behind the first, so each call builds on the
    // one before. Starting at 1 keeps i - 1 inside the array.
    for (size_t i = 1; i < std::size(order); ++i)
        QWidget::setTabOrder(order[i - 1], order[i]);
}
