/*
 * Builds the widget tree of the camera alignment dialog and stores pointers to its parts in the
 * form's public members; it connects no signals. Small helpers in the unnamed namespace create a
 * widget, name it and translate its text, and setupUi arranges the results in nested layouts. Each
 * widget ends up below the dialog in Qt's parent tree, so it is deleted with the dialog and the
 * members own nothing. Page numbers in both stacks come from the order in which the pages are
 * added, so moving a block of setupUi can renumber them.
 */
#include "ui/camera/Ui_CameraAlignmentWizard.h"

#include "ui/image/BitmapInteractionWidget.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QDialog>
#include <QDoubleSpinBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPixmap>
#include <QPushButton>
#include <QSpinBox>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace {

// Sizes are in Qt's device-independent pixels. Where a minimum equals its maximum, as with the
// camera list's height of 200, the widget cannot stretch in that direction.
constexpr int kMargin = 3;
constexpr int kPreviewMinWidth = 300, kPreviewMinHeight = 200, kPreviewMaxHeight = 240;
constexpr int kMoveButtonWidth = 34, kMoveButtonHeight = 28;
constexpr int kCameraListMinWidth = 300, kCameraListMinHeight = 200, kCameraListMaxHeight = 200;
constexpr int kCapViewMaxWidth = 500, kCapViewMaxHeight = 400;
constexpr int kTargetPictureSide = 220;
constexpr int kScaleMin = 1, kScaleMax = 500, kScaleStep = 10, kScaleDefault = 100;
constexpr double kDefaultPower = 60.0;

// The texts' translation context, declared so that lupdate files them under it too.
struct CameraAlignmentWizardTexts
{
    // Gives the struct a static tr() that looks texts up under the named context. The form is no
    // QObject and the helpers are free functions, so neither has a tr() of its own.
    Q_DECLARE_TR_FUNCTIONS(CameraAlignmentWizard)
};

// Returns the pointer it was given, with its own type, so that creating, naming and storing a
// widget fit in one expression. The object name is what findChild and style sheet selectors match.
template <typename W>
W *named(W *widget, const char *name)
{
    widget->setObjectName(QLatin1String(name));
    return widget;
}

// The text is looked up once, when the label is made, so a later change of language does not alter
// it; a text without a translation is shown as written. Inside setupUi the call must be ::label,
// because the form's member called label hides this function there.
QLabel *label(QWidget *parent, const char *name, const char *text, bool wrap = false)
{
    auto *l = named(new QLabel(CameraAlignmentWizardTexts::tr(text), parent), name);
    l->setWordWrap(wrap);
    return l;
}

QPushButton *button(QWidget *parent, const char *name, const char *text)
{
    return named(new QPushButton(CameraAlignmentWizardTexts::tr(text), parent), name);
}

// A null tip leaves the button without a tooltip, as the four inner arrows have it. The size is
// only a lower bound, so the grid may still widen the button.
QPushButton *moveButton(QWidget *parent, const char *name, const char *tip, const char *arrow)
{
    // The arrows are Unicode escapes in narrow literals, so the compiler must encode them as UTF-8
    // for fromUtf8 to give back the same characters.
    auto *b = named(new QPushButton(QString::fromUtf8(arrow), parent), name);
    if (tip)
        b->setToolTip(CameraAlignmentWizardTexts::tr(tip));
    b->setMinimumSize(kMoveButtonWidth, kMoveButtonHeight);
    return b;
}

// The box keeps Qt's defaults of two decimals and a range of 0 to 99.99. Code that needs larger
// values must widen the range first: setValue(150) on a fresh box would store 99.99.
QDoubleSpinBox *spin(QWidget *parent, const char *name)
{
    return named(new QDoubleSpinBox(parent), name);
}

// Creates an empty page and appends it, so its index equals the number of pages already in the
// stack. The caller still has to give it a layout.
QWidget *page(QStackedWidget *stack, const char *name)
{
    auto *w = named(new QWidget(stack), name);
    stack->addWidget(w);
    return w;
}

} // namespace

// Expects a dialog that has no layout yet and should run once for it: a second call would create
// another set of widgets and overwrite the pointers to the first. The members are null until their
// lines here have run.
void Ui_CameraAlignmentWizard::setupUi(QDialog *dialog)
{
    // A name the caller has already given is kept, so style sheets or lookups that rely on it go
    // on working.
    if (dialog->objectName().isEmpty())
        dialog->setObjectName(QStringLiteral("CameraAlignmentWizard"));
    dialog->resize(kWidth, kHeight);
    dialog->setWindowTitle(CameraAlignmentWizardTexts::tr("Camera Alignment Wizard"));
    // Removes the question mark button that Windows may put in a dialog's title bar. Changing
    // window flags hides a window that is already visible, so this belongs before the dialog is
    // shown.
    dialog->setWindowFlag(Qt::WindowContextHelpButtonHint, false);

    auto *outer = new QVBoxLayout(dialog);
    outer->setContentsMargins(kMargin, kMargin, kMargin, kMargin);
    auto *row = new QHBoxLayout;
    // The stretch of 1 gives spare height to this row, while the button row added at the end keeps
    // its natural height.
    outer->addLayout(row, 1);

    // Left: the camera view and the buttons that move the head out of it.
    wPreviewColumn = named(new QWidget(dialog), "wPreviewColumn");
    auto *left = new QVBoxLayout(wPreviewColumn);
    left->addWidget(::label(wPreviewColumn, "lblCameraView", "Camera View:"));
    swPreview = named(new QStackedWidget(wPreviewColumn), "swPreview");
    swPreview->setMinimumSize(kPreviewMinWidth, kPreviewMinHeight);
    swPreview->setMaximumHeight(kPreviewMaxHeight);
    // Index 0 of the preview stack, left without layout or children here. The page after it, index
    // 1, holds a label for a still picture.
    pg1_CamView = named(new QWidget(swPreview), "pg1_CamView");
    swPreview->addWidget(pg1_CamView);
    pg2_Label = named(new QWidget(swPreview), "pg2_Label");
    auto *imagePage = new QVBoxLayout(pg2_Label);
    lblImage = named(new QLabel(pg2_Label), "lblImage");
    lblImage->setAlignment(Qt::AlignCenter);
    imagePage->addWidget(lblImage);
    swPreview->addWidget(pg2_Label);
    left->addWidget(swPreview);
    label_9 = ::label(wPreviewColumn, "label_9",
                    "Use these buttons to jog your laser head to clear it from the camera view:", true);
    left->addWidget(label_9);
    auto *grid = new QGridLayout;
    pbBL = moveButton(wPreviewColumn, "pbBL", "Back Left", "\u2196");
    pbBM = moveButton(wPreviewColumn, "pbBM", "Back Middle", "\u2191");
    pbBR = moveButton(wPreviewColumn, "pbBR", "Back Right", "\u2197");
    pbML = moveButton(wPreviewColumn, "pbML", "Middle Left", "\u2190");
    pbMR = moveButton(wPreviewColumn, "pbMR", "Middle Right", "\u2192");
    pbFL = moveButton(wPreviewColumn, "pbFL", "Front Left", "\u2199");
    pbFM = moveButton(wPreviewColumn, "pbFM", "Front Middle", "\u2193");
    pbFR = moveButton(wPreviewColumn, "pbFR", "Front Right", "\u2198");
    pb_YPos = moveButton(wPreviewColumn, "pb_YPos", nullptr, "\u25b2");
    pb_XNeg = moveButton(wPreviewColumn, "pb_XNeg", nullptr, "\u25c0");
    pb_XPos = moveButton(wPreviewColumn, "pb_XPos", nullptr, "\u25b6");
    pb_YNeg = moveButton(wPreviewColumn, "pb_YNeg", nullptr, "\u25bc");
    // The grid is 5 by 5. The eight position buttons sit on its rim in rows and columns 0, 2 and
    // 4, the four axis arrows form a cross inside it, and the centre cell (2, 2) stays empty.
    grid->addWidget(pbBL, 0, 0);
    grid->addWidget(pbBM, 0, 2);
    grid->addWidget(pbBR, 0, 4);
    grid->addWidget(pbML, 2, 0);
    grid->addWidget(pbMR, 2, 4);
    grid->addWidget(pbFL, 4, 0);
    grid->addWidget(pbFM, 4, 2);
    grid->addWidget(pbFR, 4, 4);
    grid->addWidget(pb_YPos, 1, 2);
    grid->addWidget(pb_XNeg, 2, 1);
    grid->addWidget(pb_XPos, 2, 3);
    grid->addWidget(pb_YNeg, 3, 2);
    left->addLayout(grid);
    left->addStretch(1);
    // Added without a stretch factor, so spare width goes to the page stack, which gets a factor
    // of 1.
    row->addWidget(wPreviewColumn);

    // Right: the pages.
    stackedWidget = named(new QStackedWidget(dialog), "stackedWidget");
    row->addWidget(stackedWidget, 1);

    // From here on the calls to page() fix the indices: page_0 is 0 and page_6 is 6. A new page
    // put in between would shift those after it, along with any code that selects them by number.
    page_0 = page(stackedWidget, "page_0");
    auto *p0 = new QVBoxLayout(page_0);
    // Word wrap is off for this label, so the line feed in the text alone decides where it breaks.
    label_8 = ::label(page_0, "label_8",
                    "You need to run the Lens Calibration wizard\nbefore you can perform the camera alignment.");
    label_8->setAlignment(Qt::AlignCenter);
    p0->addWidget(label_8);

    page_1 = page(stackedWidget, "page_1");
    auto *p1 = new QVBoxLayout(page_1);
    label = ::label(page_1, "label", "Select your camera:");
    p1->addWidget(label);
    lvCameras = named(new QListWidget(page_1), "lvCameras");
    // Minimum and maximum height are both 200, so the list grows in width only, and the stretch
    // below it takes up the rest of the page.
    lvCameras->setMinimumSize(kCameraListMinWidth, kCameraListMinHeight);
    lvCameras->setMaximumHeight(kCameraListMaxHeight);
    p1->addWidget(lvCameras);
    p1->addStretch(1);

    page_2 = page(stackedWidget, "page_2");
    auto *p2 = new QVBoxLayout(page_2);
    // QLabel detects the markup and shows the text as rich text. A translation has to keep the
    // tags and the escaped quote, or the paragraphs are lost.
    label_2 = ::label(page_2, "label_2",
                      "<html><head/><body><p>To align the camera view, we're going to cut this image onto a sheet "
                      "of paper, cardboard, or thin wood. </p><p>At 100% scale a typical sheet of A4 or letter "
                      "paper (200mm / 8&quot; square) will work for this.</p></body></html>",
                      true);
    p2->addWidget(label_2);
    auto *scaleRow = new QHBoxLayout;
    pbScaleFill = button(page_2, "pbScaleFill", "Fit Workspace");
    pbScale100 = button(page_2, "pbScale100", "100% Scale");
    label_16 = ::label(page_2, "label_16", "Scale:");
    sbScale = named(new QSpinBox(page_2), "sbScale");
    sbScale->setToolTip(CameraAlignmentWizardTexts::tr(
        "Scale larger or smaller if necessary to get good results for your machine and camera"));
    // Copies the tooltip as it is now, so this must follow the call that sets it on the spin box.
    label_16->setToolTip(sbScale->toolTip());
    // The range has to be set before the value: a new QSpinBox stops at 99, so setting 100 first
    // would leave 99. Stepping is clamped as well: from 10, one step of 10 down gives 1, and the
    // next step up gives 11.
    sbScale->setRange(kScaleMin, kScaleMax);
    sbScale->setSingleStep(kScaleStep);
    sbScale->setValue(kScaleDefault);
    // The suffix is only displayed; value() still returns the plain number, 100 for "100%".
    sbScale->setSuffix(QStringLiteral("%"));
    scaleRow->addWidget(pbScaleFill);
    scaleRow->addWidget(pbScale100);
    scaleRow->addStretch(1);
    scaleRow->addWidget(label_16);
    scaleRow->addWidget(sbScale);
    p2->addLayout(scaleRow);
    label_3 = named(new QLabel(page_2), "label_3");
    label_3->setAlignment(Qt::AlignCenter);
    const QPixmap target(QStringLiteral(":/res/graphics/alignment-targets.png"));
    // If the resource cannot be loaded, the label simply stays empty. Otherwise the picture is
    // fitted into a 220 by 220 square with its proportions kept, so one of 440 by 220 would become
    // 220 by 110.
    if (!target.isNull())
        label_3->setPixmap(
            target.scaled(kTargetPictureSide, kTargetPictureSide, Qt::KeepAspectRatio, Qt::SmoothTransformation));
    p2->addWidget(label_3);
    label_15 = ::label(page_2, "label_15",
                       "1) Place a blank sheet of material in the center of your workspace. Set the material "
                       "thickness appropriately.",
                       true);
    label_6 = ::label(page_2, "label_6",
                      "2) Enter appropriate speed and power settings for your system to get a moderately dark "
                      "surface mark on your chosen material.",
                      true);
    label_14 = ::label(page_2, "label_14",
                       "3) Click the \"Frame\" button to ensure that material is positioned correctly.", true);
    label_7 = ::label(page_2, "label_7",
                      "4) Run the cut, and make adjustments if necessary to get dark output on your material. "
                      "When complete, click Next to continue.",
                      true);
    // The numbers in the object names do not follow the steps. The order of these calls puts steps
    // 1 to 4 on the page in sequence.
    p2->addWidget(label_15);
    p2->addWidget(label_6);
    p2->addWidget(label_14);
    p2->addWidget(label_7);
    auto *fields = new QGridLayout;
    lblMatThickness = ::label(page_2, "lblMatThickness", "Material Thickness:");
    sbMatThickness = spin(page_2, "sbMatThickness");
    lblSupportHeight = ::label(page_2, "lblSupportHeight", "Support Height:");
    sbSupportHeight = spin(page_2, "sbSupportHeight");
    // Qt's default tab order follows creation, so Tab goes through both speeds and then both
    // powers, although the grid shows speed and power side by side.
    sbFillSpeed = spin(page_2, "sbFillSpeed");
    sbLineSpeed = spin(page_2, "sbLineSpeed");
    sbFillPower = spin(page_2, "sbFillPower");
    sbLinePower = spin(page_2, "sbLinePower");
    // Decimals come first because QDoubleSpinBox rounds its limits and value to them. The lower
    // limit of 1.0 means that a power of zero cannot be entered.
    for (QDoubleSpinBox *power : {sbFillPower, sbLinePower}) {
        power->setDecimals(1);
        power->setRange(1.0, 100.0);
        power->setValue(kDefaultPower);
        power->setSuffix(QStringLiteral("%"));
    }
    cbAirAssist = named(new QCheckBox(CameraAlignmentWizardTexts::tr("Air Assist"), page_2), "cbAirAssist");
    cbAirAssist->setChecked(false);
    fields->addWidget(lblMatThickness, 0, 0);
    fields->addWidget(sbMatThickness, 0, 1);
    fields->addWidget(lblSupportHeight, 0, 2);
    fields->addWidget(sbSupportHeight, 0, 3);
    // The four speed and power captions have no member in the form; outside code can reach them
    // only through their object names or the widget tree.
    fields->addWidget(::label(page_2, "lblFillSpeed", "Fill Speed:"), 1, 0);
    fields->addWidget(sbFillSpeed, 1, 1);
    fields->addWidget(::label(page_2, "lblFillPower", "Fill Power:"), 1, 2);
    fields->addWidget(sbFillPower, 1, 3);
    fields->addWidget(::label(page_2, "lblLineSpeed", "Line Speed:"), 2, 0);
    fields->addWidget(sbLineSpeed, 2, 1);
    fields->addWidget(::label(page_2, "lblLinePower", "Line Power:"), 2, 2);
    fields->addWidget(sbLinePower, 2, 3);
    fields->addWidget(cbAirAssist, 3, 0, 1, 2);
    p2->addLayout(fields);
    auto *jobRow = new QHBoxLayout;
    pbFrame = button(page_2, "pbFrame", "Frame");
    pbStart = button(page_2, "pbStart", "Start");
    pbStop = button(page_2, "pbStop", "Stop");
    jobRow->addWidget(pbFrame);
    jobRow->addWidget(pbStart);
    jobRow->addWidget(pbStop);
    jobRow->addStretch(1);
    p2->addLayout(jobRow);
    p2->addStretch(1);

    page_3 = page(stackedWidget, "page_3");
    auto *p3 = new QVBoxLayout(page_3);
    label_10 = ::label(page_3, "label_10", "Press below to capture the alignment image");
    label_10->setAlignment(Qt::AlignCenter);
    p3->addWidget(label_10);
    pbCapture = button(page_3, "pbCapture", "Capture Image");
    // The alignment keeps the button at its natural width; without it the layout would stretch it
    // across the page.
    p3->addWidget(pbCapture, 0, Qt::AlignCenter);
    lblUndistortInstruction =
        ::label(page_3, "lblUndistortInstruction",
                "When the captured image shows all four corners clearly, click Next to continue\n\nIf the capture "
                "is distorted or incomplete,\nyou may need to run the Lens Calibration wizard.",
                true);
    lblUndistortInstruction->setAlignment(Qt::AlignCenter);
    // An explicit hide() outlasts the showing of the page, so the hint stays out of sight until
    // code shows the label itself.
    lblUndistortInstruction->hide();
    p3->addWidget(lblUndistortInstruction);
    lblCapView = named(new QLabel(page_3), "lblCapView");
    // The pixmap is stretched to fill the label without regard to its proportions. The maximum
    // size keeps a large capture from forcing the dialog to grow.
    lblCapView->setScaledContents(true);
    lblCapView->setMaximumSize(kCapViewMaxWidth, kCapViewMaxHeight);
    p3->addWidget(lblCapView, 1, Qt::AlignCenter);

    page_4 = page(stackedWidget, "page_4");
    auto *p4 = new QVBoxLayout(page_4);
    label_13 = ::label(page_4, "label_13", "Waiting for capture to complete...");
    label_13->setAlignment(Qt::AlignCenter);
    p4->addWidget(label_13);

    page_5 = page(stackedWidget, "page_5");
    auto *p5 = new QVBoxLayout(page_5);
    label_11 = ::label(page_5, "label_11",
                       "Pan and Zoom to find the four corner marks, and double-click in the center of each one as "
                       "precisely as you can.\nIt is important that you mark the corners in their numbered order "
                       "(1, 2, 3, 4).\nTo change one, simply double-click a new point near it.  When you have "
                       "marked all four corners, click Next to continue.",
                       true);
    p5->addWidget(label_11);
    pbUndoLast = button(page_5, "pbUndoLast", "Undo Last");
    p5->addWidget(pbUndoLast, 0, Qt::AlignLeft);
    bmPreview = named(new BitmapInteractionWidget(page_5), "bmPreview");
    // The stretch gives the picture the height left over by the instructions and the undo button,
    // which leaves more room for placing marks.
    p5->addWidget(bmPreview, 1);

    page_6 = page(stackedWidget, "page_6");
    auto *p6 = new QVBoxLayout(page_6);
    label_12 = ::label(page_6, "label_12", "You're done!  Press the Finish button below to exit.");
    label_12->setAlignment(Qt::AlignCenter);
    p6->addWidget(label_12);

    // The bottom row.
    auto *bottom = new QHBoxLayout;
    // This row belongs to the dialog and not to a page, so its labels and buttons stay visible on
    // each page unless code hides them.
    lblPleaseClick = ::label(dialog, "lblPleaseClick",
                             "<html><head/><body><p><span style=\" font-size:18pt;\">Click "
                             "marker:</span></p></body></html>");
    // The font size is part of the text's markup. Code that advances the number must supply the
    // markup again, since a plain "2" would appear in the label's normal font.
    lblNextMarker = ::label(dialog, "lblNextMarker",
                            "<html><head/><body><p><span style=\" font-size:28pt; "
                            "font-weight:600;\">1</span></p></body></html>");
    pbZoomIn = button(dialog, "pbZoomIn", "Zoom In");
    pbZoomOut = button(dialog, "pbZoomOut", "Zoom Out");
    pbCancel = button(dialog, "pbCancel", "Cancel");
    pbBack = button(dialog, "pbBack", "Back");
    pbNext = button(dialog, "pbNext", "Next");
    bottom->addWidget(lblPleaseClick);
    bottom->addWidget(lblNextMarker);
    bottom->addStretch(1);
    bottom->addWidget(pbZoomIn);
    bottom->addWidget(pbZoomOut);
    bottom->addWidget(pbCancel);
    bottom->addWidget(pbBack);
    bottom->addWidget(pbNext);
    outer->addLayout(bottom);

    // The stack would otherwise show page_0, the first one added. Index 2 is page_2, and the call
    // has to come after the pages exist, because an index out of range is ignored.
    stackedWidget->setCurrentIndex(2);
    swPreview->setCurrentWidget(pg1_CamView);
}
