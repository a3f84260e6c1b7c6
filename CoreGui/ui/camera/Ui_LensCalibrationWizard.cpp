/*
 * Builds the lens calibration form in code: setupUi creates the widgets, puts them into layouts
 * and stores those the wizard needs in the public pointers. A left column holds the step's
 * pictures and the camera view; a right column holds the pages and the navigation buttons. The two
 * small helpers combine creating, naming and translating, so a widget is ready in one expression.
 * No signal is connected here, and setupUi has to run before a pointer is used, since they start
 * out null.
 */
#include "ui/camera/Ui_LensCalibrationWizard.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace {

// Applied on each side of the dialog's outer layout only; the nested layouts keep their style's
// spacing.
constexpr int kMargin = 3;
constexpr int kPreviewMinWidth = 400, kPreviewMinHeight = 300;
constexpr int kImageMin = 100;
constexpr int kAngleWidth = 190, kAngleHeight = 120;
constexpr int kTicTacMinWidth = 160, kTicTacMaxWidth = 360, kTicTacHeight = 120;
// Used by both combo boxes of the first page, so they line up in the grid even though one of them
// is still empty when the form is built.
constexpr int kComboMinWidth = 200;
constexpr int kDescMaxWidth = 500;
constexpr int kGapLabelHeight = 32;
constexpr int kResultMinWidth = 400, kResultMinHeight = 300;
// Multiplied by the font's line spacing to reserve height for the capture status: at a spacing of
// 16 pixels the label keeps at least 32.
constexpr int kStatusLines = 2;

// The texts' translation context, declared so that lupdate files them under it too.
struct LensCalibrationWizardTexts
{
    Q_DECLARE_TR_FUNCTIONS(LensCalibrationWizard)
};

// Returns the pointer it was given, with its own type W, so a new widget can be named and assigned
// to its member in one expression. The object name is what findChild and style sheet selectors go
// by.
template <typename W>
W *named(W *widget, const char *name)
{
    widget->setObjectName(QLatin1String(name));
    return widget;
}

// The text reaches tr() as a variable, which lupdate can't extract. Callers therefore wrap the
// literal in QT_TRANSLATE_NOOP with the context LensCalibrationWizard; with another context the
// lookup would miss and the label would stay untranslated.
QLabel *label(QWidget *parent, const char *name, const char *text)
{
    return named(new QLabel(LensCalibrationWizardTexts::tr(text), parent), name);
}

} // namespace

// Meant for one call on a dialog that has no layout yet. A second call would create a second set
// of widgets and overwrite the pointers to the first.
void Ui_LensCalibrationWizard::setupUi(QDialog *dialog)
{
    dialog->setObjectName(QStringLiteral("LensCalibrationWizard"));
    dialog->resize(kWidth, kHeight);
    dialog->setWindowTitle(LensCalibrationWizardTexts::tr("Lens Calibration Wizard"));
    // Takes the question mark button off the title bar, which Windows otherwise offers on dialogs.
    dialog->setWindowFlag(Qt::WindowContextHelpButtonHint, false);

    // Passing the dialog installs this as its top-level layout. The column layouts below are
    // created without a parent and get one when they are added to it.
    auto *row = new QHBoxLayout(dialog);
    row->setContentsMargins(kMargin, kMargin, kMargin, kMargin);

    // Left: the pictures of the step, the camera view.
    auto *left = new QVBoxLayout;
    auto *pictures = new QHBoxLayout;
    // The stretch here and its counterpart after the second picture keep the pair centred when the
    // column grows.
    pictures->addStretch();
    lblCaptureAngle = named(new QLabel(dialog), "lblCaptureAngle");
    lblCaptureAngle->setFixedSize(kAngleWidth, kAngleHeight);
    // Scales the picture to the label's fixed 190 by 120 pixels, whatever its own proportions are.
    lblCaptureAngle->setScaledContents(true);
    lblCaptureAngle->setPixmap(QPixmap(QStringLiteral(":/res/graphics/capture_angle.png")));
    pictures->addWidget(lblCaptureAngle);
    lblTicTac = named(new QLabel(dialog), "lblTicTac");
    // The height is fixed at 120 by equal minimum and maximum, while the width may follow the
    // content between 160 and 360.
    lblTicTac->setMinimumSize(kTicTacMinWidth, kTicTacHeight);
    lblTicTac->setMaximumSize(kTicTacMaxWidth, kTicTacHeight);
    lblTicTac->setAlignment(Qt::AlignCenter);
    pictures->addWidget(lblTicTac);
    pictures->addStretch();
    left->addLayout(pictures);
    label_2 = label(dialog, "label_2", QT_TRANSLATE_NOOP("LensCalibrationWizard", "Camera View:"));
    left->addWidget(label_2);
    swPreview = named(new QStackedWidget(dialog), "swPreview");
    swPreview->setMinimumSize(kPreviewMinWidth, kPreviewMinHeight);
    // Created without a parent, because addWidget hands the page to the stacked widget, which then
    // owns it. It is page 0 of the preview and stays empty here; page 1 shows a still picture in
    // lblImage.
    pg1_CamView = named(new QWidget, "pg1_CamView");
    swPreview->addWidget(pg1_CamView);
    pg2_Label = named(new QWidget, "pg2_Label");
    auto *imageBox = new QVBoxLayout(pg2_Label);
    // Without the default margins the picture can use the whole preview area.
    imageBox->setContentsMargins(0, 0, 0, 0);
    lblImage = named(new QLabel(pg2_Label), "lblImage");
    lblImage->setMinimumSize(kImageMin, kImageMin);
    lblImage->setAlignment(Qt::AlignCenter);
    imageBox->addWidget(lblImage);
    swPreview->addWidget(pg2_Label);
    left->addWidget(swPreview);
    // An empty label that only keeps 32 pixels free below the preview. It has no member pointer,
    // and the dialog deletes it as its parent.
    auto *gap = new QLabel(dialog);
    gap->setMinimumHeight(kGapLabelHeight);
    left->addWidget(gap);
    left->addStretch();
    row->addLayout(left);

    // Right: the pages and the buttons.
    auto *right = new QVBoxLayout;
    stackedWidget = named(new QStackedWidget(dialog), "stackedWidget");

    page_0 = named(new QWidget, "page_0");
    auto *p0 = new QVBoxLayout(page_0);
    p0->addStretch();
    auto *choices = new QGridLayout;
    lblUsePreset = label(page_0, "lblUsePreset", QT_TRANSLATE_NOOP("LensCalibrationWizard", "Use Preset:"));
    choices->addWidget(lblUsePreset, 0, 0);
    // Left without items here, so whoever uses the form has to fill in the presets.
    cbCameraPreset = named(new QComboBox(page_0), "cbCameraPreset");
    cbCameraPreset->setMinimumWidth(kComboMinWidth);
    choices->addWidget(cbCameraPreset, 0, 1);
    lblCalibrationPattern =
        label(page_0, "lblCalibrationPattern", QT_TRANSLATE_NOOP("LensCalibrationWizard", "Calibration Pattern:"));
    choices->addWidget(lblCalibrationPattern, 1, 0);
    cbCalibrationPattern = named(new QComboBox(page_0), "cbCalibrationPattern");
    cbCalibrationPattern->setMinimumWidth(kComboMinWidth);
    // The order of insertion fixes the indices: Circles is 0 and AprilTags 6x9 is 1, which is the
    // one preselected below. Inserting an item before them would shift both.
    cbCalibrationPattern->addItem(LensCalibrationWizardTexts::tr("Circles"));
    cbCalibrationPattern->addItem(LensCalibrationWizardTexts::tr("AprilTags 6x9"));
    cbCalibrationPattern->setCurrentIndex(1);
    choices->addWidget(cbCalibrationPattern, 1, 1);
    auto *choicesRow = new QHBoxLayout;
    choicesRow->addStretch();
    choicesRow->addLayout(choices);
    choicesRow->addStretch();
    p0->addLayout(choicesRow);
    auto *lenses = new QHBoxLayout;
    lenses->addStretch();
    // Both radio buttons have page_0 as parent, which makes them exclusive by Qt's default.
    // Checking the fisheye one below therefore gives the page a defined choice from the start.
    rbStandardLens = named(new QRadioButton(LensCalibrationWizardTexts::tr("Standard Lens"), page_0), "rbStandardLens");
    rbStandardLens->setToolTip(
        LensCalibrationWizardTexts::tr("Select this if your camera uses a standard, non distorting lens"));
    lenses->addWidget(rbStandardLens);
    rbFisheyeLens = named(new QRadioButton(LensCalibrationWizardTexts::tr("Fisheye Lens"), page_0), "rbFisheyeLens");
    rbFisheyeLens->setToolTip(
        LensCalibrationWizardTexts::tr("Select this option if your camera has a high-distortion fisheye lens"));
    rbFisheyeLens->setChecked(true);
    lenses->addWidget(rbFisheyeLens);
    lenses->addStretch();
    p0->addLayout(lenses);
    lblUsePresetDesc =
        label(page_0, "lblUsePresetDesc",
              QT_TRANSLATE_NOOP("LensCalibrationWizard",
                                "You can use one of the presets if you have an official Kerfora camera, though full "
                                "calibration may give slightly better results.\n\nIf you wish to use a preset, choose "
                                "the one for your camera type and lens, then click the 'Next' button below."));
    // Wrapping and the maximum width belong together: without wrapping, each paragraph would be
    // one long line cut off at 500 pixels.
    lblUsePresetDesc->setWordWrap(true);
    lblUsePresetDesc->setMaximumWidth(kDescMaxWidth);
    p0->addWidget(lblUsePresetDesc, 0, Qt::AlignHCenter);
    label_10 = named(new QLabel(page_0), "label_10");
    label_10->setTextFormat(Qt::RichText);
    label_10->setOpenExternalLinks(true);
    // Both placeholders are filled by a single arg() call, so a percent sign followed by a digit
    // in the address is not mistaken for the second one. Only the visible text goes through
    // translation.
    label_10->setText(QStringLiteral("<a href=\"%1\">%2</a>")
                          .arg(QLatin1String(kPatternHelpLink),
                               LensCalibrationWizardTexts::tr("Click here to download the calibration pattern")));
    p0->addWidget(label_10, 0, Qt::AlignHCenter);
    p0->addStretch();
    stackedWidget->addWidget(page_0);

    page_1 = named(new QWidget, "page_1");
    auto *p1 = new QVBoxLayout(page_1);
    label_3 = label(
        page_1, "label_3",
        QT_TRANSLATE_NOOP("LensCalibrationWizard",
                          "Place the calibration pattern in the camera view roughly as shown, and click 'Capture'. Try "
                          "to get the lowest score possible - 0.5 or less is ideal.  With a score of 10.0 or less, you "
                          "can click next to continue."));
    label_3->setWordWrap(true);
    p1->addWidget(label_3);
    // Starts checked, so the check applies unless the operator turns it off.
    cbHoneycombCheck =
        named(new QCheckBox(LensCalibrationWizardTexts::tr("Honeycomb check enabled"), page_1), "cbHoneycombCheck");
    cbHoneycombCheck->setToolTip(LensCalibrationWizardTexts::tr(
        "Turn this off if you keep getting \"Honeycomb visible\" but you do not have a honeycomb bed showing"));
    cbHoneycombCheck->setChecked(true);
    p1->addWidget(cbHoneycombCheck, 0, Qt::AlignRight);
    pbCapture = named(new QPushButton(LensCalibrationWizardTexts::tr("Capture"), page_1), "pbCapture");
    p1->addWidget(pbCapture);
    lblCaptureStatus = named(new QLabel(page_1), "lblCaptureStatus");
    lblCaptureStatus->setAlignment(Qt::AlignCenter);
    lblCaptureStatus->setWordWrap(true);
    // Room for a wrapped status line, which the result picture below would otherwise squeeze out.
    lblCaptureStatus->setMinimumHeight(kStatusLines * lblCaptureStatus->fontMetrics().lineSpacing());
    p1->addWidget(lblCaptureStatus);
    lblCapResult = named(new QLabel(page_1), "lblCapResult");
    // The stretch factor of 1 gives this picture the page's spare height, and the minimum keeps it
    // at 400 by 300 or more. Its pixmap is scaled to the label, so the proportions follow the
    // label.
    lblCapResult->setMinimumSize(kResultMinWidth, kResultMinHeight);
    lblCapResult->setScaledContents(true);
    p1->addWidget(lblCapResult, 1);
    stackedWidget->addWidget(page_1);

    page_2 = named(new QWidget, "page_2");
    auto *p2 = new QVBoxLayout(page_2);
    // Together with the stretch after the button, this centres the closing texts vertically.
    p2->addStretch();
    label_5 = label(page_2, "label_5", QT_TRANSLATE_NOOP("LensCalibrationWizard", "That's it!  You're finished!"));
    p2->addWidget(label_5);
    label_6 = label(page_2, "label_6",
                    QT_TRANSLATE_NOOP("LensCalibrationWizard",
                                      "Click Finish to close the wizard and store your camera calibration"));
    p2->addWidget(label_6);
    label_7 = label(
        page_2, "label_7",
        QT_TRANSLATE_NOOP("LensCalibrationWizard",
                          "We recommend that you run the camera alignment wizard next.\nClick the Align Camera button "
                          "below to go there next."));
    p2->addWidget(label_7);
    pbAlignCamera = named(new QPushButton(LensCalibrationWizardTexts::tr("Align Camera"), page_2), "pbAlignCamera");
    p2->addWidget(pbAlignCamera);
    p2->addStretch();
    stackedWidget->addWidget(page_2);

    right->addWidget(stackedWidget);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    // The navigation buttons are children of the dialog and sit below the stacked widget, so they
    // stay in view when the page changes.
    pbCancel = named(new QPushButton(LensCalibrationWizardTexts::tr("Cancel"), dialog), "pbCancel");
    buttons->addWidget(pbCancel);
    pbBack = named(new QPushButton(LensCalibrationWizardTexts::tr("Back"), dialog), "pbBack");
    buttons->addWidget(pbBack);
    pbNext = named(new QPushButton(LensCalibrationWizardTexts::tr("Next"), dialog), "pbNext");
    buttons->addWidget(pbNext);
    right->addLayout(buttons);
    // Only the right column has a stretch factor, so extra dialog width goes to the pages and not
    // to the camera view.
    row->addLayout(right, 1);

    stackedWidget->setCurrentIndex(0);
}
