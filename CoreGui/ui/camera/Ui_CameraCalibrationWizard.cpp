/*
 * Builds the widget tree of the camera calibration dialog, with its starting texts and sizes, and
 * stores pointers to its parts in the form's members; it connects no signals. Three helpers make
 * the icon buttons, the labels and the text buttons, and setupUi places them in a title row, a
 * middle row and a button row. The middle row holds two independent stacks, one in the side panel
 * and one for the main pages. Nothing here ties them together, so the code that drives the dialog
 * has to switch both. Widgets created without a parent are adopted when added to a stack or scroll
 * area, so all of them are deleted with the dialog.
 */
#include "ui/camera/Ui_CameraCalibrationWizard.h"

#include "ui/image/BitmapInteractionWidget.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QDialog>
#include <QDoubleSpinBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace {

// The texts' translation context, declared so that lupdate files them under it too.
struct CameraCalibrationWizardTexts
{
    // Supplies a static tr() with the wizard's context, which the helpers and the form lack
    // because they are not part of a QObject class.
    Q_DECLARE_TR_FUNCTIONS(CameraCalibrationWizard)
};

// The address of the printable tag board.
const char *const kPatternLink =
    "<a href=\"https://kerfora.com/camera-calibration-pattern\">Click here to download the calibration pattern</a>";

// Takes the tip untranslated and translates it here, unlike the two helpers below, which expect
// finished text. The button shows only an icon, so the tooltip is its one written description.
QPushButton *padButton(QWidget *parent, const char *name, const char *icon, const char *tip, bool small)
{
    auto *b = new QPushButton(parent);
    b->setObjectName(QLatin1String(name));
    b->setIcon(QIcon(QLatin1String(icon)));
    b->setToolTip(CameraCalibrationWizardTexts::tr(tip));
    // Buttons in a QDialog are auto-default unless told otherwise, so pressing Enter in a distance
    // box could click one. For a jog button that could mean an unintended move.
    b->setAutoDefault(false);
    // Small buttons get a lower size limit of 28 by 28 and a 20 by 18 icon; the others keep the
    // style's own sizes.
    if (small) {
        b->setMinimumSize(28, 28);
        b->setIconSize(QSize(20, 18));
    }
    return b;
}

// Takes text as it should appear, so starting values such as "0" can be passed without
// translation. Wrapping is on by default for the long instructions; short captions pass false to
// stay on one line.
QLabel *textLabel(QWidget *parent, const char *name, const QString &text, bool wrap = true)
{
    auto *l = new QLabel(text, parent);
    l->setObjectName(QLatin1String(name));
    l->setWordWrap(wrap);
    return l;
}

// If no tip is given, the tooltip is empty and Qt shows none. Auto-default is off here too, so
// Enter does not press Cancel or Next by accident.
QPushButton *rowButton(QWidget *parent, const char *name, const QString &text, const QString &tip = QString())
{
    auto *b = new QPushButton(text, parent);
    b->setObjectName(QLatin1String(name));
    b->setToolTip(tip);
    b->setAutoDefault(false);
    return b;
}

} // namespace

// Expects a dialog without a layout and should run once for it. Within each layout, the order of
// the add calls is the order on screen.
void Ui_CameraCalibrationWizard::setupUi(QDialog *dialog)
{
    dialog->setObjectName(QStringLiteral("CameraCalibrationWizard"));
    dialog->setWindowTitle(CameraCalibrationWizardTexts::tr("Camera Calibration Wizard"));
    dialog->resize(1100, 750);
    auto *root = new QVBoxLayout(dialog);

    auto *title = new QHBoxLayout;
    lblLabsIcon = new QLabel(dialog);
    lblLabsIcon->setObjectName(QStringLiteral("lblLabsIcon"));
    // No picture is set here. One set later is stretched to the label's size, which cannot exceed
    // 64 by 64.
    lblLabsIcon->setMaximumSize(64, 64);
    lblLabsIcon->setScaledContents(true);
    lblLabsText = textLabel(dialog, "lblLabsText",
                            CameraCalibrationWizardTexts::tr("This is a Labs feature. Please use it with caution, and report any issues on our forum."));
    // Works on a copy of the label's font, so that only the size changes and the family and style
    // are kept.
    QFont big = lblLabsText->font();
    big.setPointSize(14);
    lblLabsText->setFont(big);
    title->addWidget(lblLabsIcon);
    title->addWidget(lblLabsText, 1);
    root->addLayout(title);

    auto *middle = new QHBoxLayout;
    wSidePanel = new QWidget(dialog);
    wSidePanel->setObjectName(QStringLiteral("wSidePanel"));
    // The panel may be 100 to 220 wide. Width beyond that goes to the page stack, which is added
    // with a stretch of 1.
    wSidePanel->setMinimumSize(100, 400);
    wSidePanel->setMaximumWidth(220);
    auto *side = new QVBoxLayout(wSidePanel);
    auto *pad = new QGridLayout;
    pbYRear = padButton(wSidePanel, "pbYRear", ":/res/icons/arrow-141-up-128.png", "Jog Y+", false);
    pbLeft = padButton(wSidePanel, "pbLeft", ":/res/icons/arrow-88-left-128.png", "Jog X-", false);
    pbHomeXY = padButton(wSidePanel, "pbHomeXY", ":/res/icons/home-3-128.png", "Home", true);
    pbRight = padButton(wSidePanel, "pbRight", ":/res/icons/arrow-24-right-128.png", "Jog X+", false);
    pbJogZNeg = padButton(wSidePanel, "pbJogZNeg", ":/res/icons/arrow-down-6-128.png", "Jog Z-", true);
    pbYFront = padButton(wSidePanel, "pbYFront", ":/res/icons/arrow-203-down-128.png", "Jog Y-", false);
    pbJogZPos = padButton(wSidePanel, "pbJogZPos", ":/res/icons/arrow-up-6-128.png", "Jog Z+", true);
    // Home sits in the middle of a 3 by 3 grid with the X and Y buttons around it: Y+ above, Y-
    // below, X- left and X+ right. The Z buttons fill the two lower corners, and the upper corners
    // stay empty.
    pad->addWidget(pbYRear, 0, 1);
    pad->addWidget(pbLeft, 1, 0);
    pad->addWidget(pbHomeXY, 1, 1);
    pad->addWidget(pbRight, 1, 2);
    pad->addWidget(pbJogZNeg, 2, 0);
    pad->addWidget(pbYFront, 2, 1);
    pad->addWidget(pbJogZPos, 2, 2);
    side->addLayout(pad);
    auto *dist = new QGridLayout;
    lbDist = textLabel(wSidePanel, "lbDist", CameraCalibrationWizardTexts::tr("Distance"), false);
    // Neither distance box gets a range or value here, so both start at 0 with Qt's limit of
    // 99.99. A longer distance, say 150, would be cut to 99.99 unless the range is widened first.
    sbDistance = new QDoubleSpinBox(wSidePanel);
    sbDistance->setObjectName(QStringLiteral("sbDistance"));
    // The unit labels start blank, which leaves the choice of unit to the code that uses the form.
    lbDistUnits = textLabel(wSidePanel, "lbDistUnits", QString(), false);
    lbZDist = textLabel(wSidePanel, "lbZDist", CameraCalibrationWizardTexts::tr("Z-Distance"), false);
    sbZDistance = new QDoubleSpinBox(wSidePanel);
    sbZDistance->setObjectName(QStringLiteral("sbZDistance"));
    lbZDistUnits = textLabel(wSidePanel, "lbZDistUnits", QString(), false);
    dist->addWidget(lbDist, 0, 0);
    dist->addWidget(sbDistance, 0, 1);
    dist->addWidget(lbDistUnits, 0, 2);
    dist->addWidget(lbZDist, 1, 0);
    dist->addWidget(sbZDistance, 1, 1);
    dist->addWidget(lbZDistUnits, 1, 2);
    side->addLayout(dist);

    swTagProperties = new QStackedWidget(wSidePanel);
    swTagProperties->setObjectName(QStringLiteral("swTagProperties"));
    // The three side pages have no member in the form, so outside code selects them by index or
    // finds them by object name. Their names do not match their indices.
    auto *hintPage = new QWidget;
    hintPage->setObjectName(QStringLiteral("page"));
    auto *hintLayout = new QVBoxLayout(hintPage);
    label_15 = textLabel(hintPage, "label_15",
                         CameraCalibrationWizardTexts::tr("Use the jog controls if you need to reposition your laser head during calibration"));
    hintLayout->addWidget(label_15);
    hintLayout->addStretch();
    auto *samplesPage = new QWidget;
    samplesPage->setObjectName(QStringLiteral("page_3"));
    auto *samplesLayout = new QHBoxLayout(samplesPage);
    label = textLabel(samplesPage, "label", CameraCalibrationWizardTexts::tr("Sample:"), false);
    cbSamples = new QComboBox(samplesPage);
    cbSamples->setObjectName(QStringLiteral("cbSamples"));
    cbSamples->addItems({"32", "24", "16", "12", "8", "6", "4", "3", "2", "1"});
    // Searches for the text instead of fixing the index, now 4, so entries can be added or
    // reordered freely. If "8" were removed, findText would return -1 and nothing would be
    // selected.
    cbSamples->setCurrentIndex(cbSamples->findText(QStringLiteral("8")));
    lbFrames = textLabel(samplesPage, "lbFrames", CameraCalibrationWizardTexts::tr("frames"), false);
    samplesLayout->addWidget(label);
    samplesLayout->addWidget(cbSamples);
    samplesLayout->addWidget(lbFrames);
    auto *modelPage = new QWidget;
    modelPage->setObjectName(QStringLiteral("page_4"));
    auto *modelLayout = new QGridLayout(modelPage);
    cbCameraModel = new QComboBox(modelPage);
    cbCameraModel->setObjectName(QStringLiteral("cbCameraModel"));
    lbErrorTitle = textLabel(modelPage, "lbErrorTitle", CameraCalibrationWizardTexts::tr("Error:"), false);
    // The zero is only a starting text and is not translated.
    lbErrorValue = textLabel(modelPage, "lbErrorValue", QStringLiteral("0"), false);
    modelLayout->addWidget(cbCameraModel, 0, 0, 1, 2);
    modelLayout->addWidget(lbErrorTitle, 1, 0);
    modelLayout->addWidget(lbErrorValue, 1, 1);
    // These calls fix the indices: 0 for the jog hint, 1 for the sample count, 2 for the camera
    // model. The first page added becomes current, so the hint is shown at the start.
    swTagProperties->addWidget(hintPage);
    swTagProperties->addWidget(samplesPage);
    swTagProperties->addWidget(modelPage);
    side->addWidget(swTagProperties);
    side->addStretch();
    middle->addWidget(wSidePanel);

    swPages = new QStackedWidget(dialog);
    swPages->setObjectName(QStringLiteral("swPages"));
    swPages->setMinimumWidth(400);
    auto *scroll = new QScrollArea;
    scroll->setObjectName(QStringLiteral("pg_TargetSetup"));
    // Lets the content follow the width of the scroll area, so the wrapped instructions reflow
    // when the dialog is resized instead of keeping their first size.
    scroll->setWidgetResizable(true);
    auto *steps = new QWidget;
    auto *grid = new QGridLayout(steps);
    label_14 = textLabel(steps, "label_14", CameraCalibrationWizardTexts::tr("Print calibration target"));
    label_2 = textLabel(steps, "label_2", CameraCalibrationWizardTexts::tr("Create the AprilTag calibration target, affix it to a flat and rigid surface."));
    // This text is looked up under the QDialog context, not the wizard's, so a translation takes
    // effect only if it is filed there.
    label_12 = textLabel(steps, "label_12", QDialog::tr(kPatternLink));
    label_12->setTextFormat(Qt::RichText);
    // The label opens a clicked link in the desktop's browser by itself, so no handler for
    // linkActivated is needed. The rich text format makes sure the anchor is treated as markup.
    label_12->setOpenExternalLinks(true);
    label_3 = textLabel(steps, "label_3", CameraCalibrationWizardTexts::tr("Capture calibration frames"));
    label_9 = textLabel(
        steps, "label_9",
        CameraCalibrationWizardTexts::tr("Capture samples in several positions and orientations so that the same calibration tags are visible in "
           "most samples, but in total they cover most of the image. Nine image samples are usually enough, but more "
           "is better.\n\nThe pattern must be well lit and in focus, and should be at least 1/3 the size of the "
           "camera image. Larger is better, the pattern is allowed to exceed the bounds of the camera.\n\nFor "
           "improved accuracy, increase the number of samples to as many as you are prepared to wait for. You can "
           "zoom into the image to see individual pixels."));
    // The three step labels are created without text or picture; each occupies the left column
    // beside the description of its step.
    lbStep1 = new QLabel(steps);
    lbStep1->setObjectName(QStringLiteral("lbStep1"));
    label_4 = textLabel(steps, "label_4", CameraCalibrationWizardTexts::tr("Choose calibration model"));
    label_10 = textLabel(steps, "label_10",
                         CameraCalibrationWizardTexts::tr("The collected samples are used to calculate a Standard Camera model and a Fisheye Camera "
                            "model.\n\nYou can then choose which produces the best result, and compare them against "
                            "your existing calibration."));
    lbStep2 = new QLabel(steps);
    lbStep2->setObjectName(QStringLiteral("lbStep2"));
    label_5 = textLabel(steps, "label_5", CameraCalibrationWizardTexts::tr("Verify and Save"));
    label_11 = textLabel(steps, "label_11",
                         CameraCalibrationWizardTexts::tr("You can preview the results of the calibration, and if all is well, save it.\n\nIf the "
                            "results are not good enough you can go back and capture additional samples, or change "
                            "the model choice."));
    lbStep3 = new QLabel(steps);
    lbStep3->setObjectName(QStringLiteral("lbStep3"));
    label_16 = textLabel(steps, "label_16", CameraCalibrationWizardTexts::tr("Press 'Next' to begin"));
    // The row numbers set the reading order, whatever the label names suggest. Headings span both
    // columns, and details go in column 1, next to the step label.
    grid->addWidget(label_14, 0, 0, 1, 2);
    grid->addWidget(label_2, 1, 1);
    grid->addWidget(label_12, 2, 1);
    grid->addWidget(label_3, 3, 0, 1, 2);
    grid->addWidget(lbStep1, 4, 0);
    grid->addWidget(label_9, 4, 1);
    grid->addWidget(label_4, 5, 0, 1, 2);
    grid->addWidget(lbStep2, 6, 0);
    grid->addWidget(label_10, 6, 1);
    grid->addWidget(label_5, 7, 0, 1, 2);
    grid->addWidget(lbStep3, 8, 0);
    grid->addWidget(label_11, 8, 1);
    grid->addWidget(label_16, 9, 0, 1, 2);
    // Row 10 holds no widget and takes the spare height, so the instructions stay packed at the
    // top.
    grid->setRowStretch(10, 1);
    // The content must have its layout before it is handed over, because Qt does not show a widget
    // whose layout is added afterwards. The scroll area then owns it.
    scroll->setWidget(steps);
    auto *live = new QWidget;
    live->setObjectName(QStringLiteral("page_2"));
    auto *liveLayout = new QVBoxLayout(live);
    bmPreview = new BitmapInteractionWidget(live);
    bmPreview->setObjectName(QStringLiteral("bmPreview"));
    lblInstructions = textLabel(live, "lblInstructions", CameraCalibrationWizardTexts::tr("Instructions:"));
    liveLayout->addWidget(bmPreview, 1);
    liveLayout->addWidget(lblInstructions);
    // The instructions become page 0, shown at the start, and the live image page 1. Neither page
    // has a member, so swapping these lines would change what an index selects.
    swPages->addWidget(scroll);
    swPages->addWidget(live);
    middle->addWidget(swPages, 1);
    root->addLayout(middle, 1);

    auto *buttons = new QHBoxLayout;
    // A starting text, untranslated, until the dialog's code sets a real one. The stretch given to
    // this label below pushes the buttons to the right edge.
    lbStatus = textLabel(dialog, "lbStatus", QStringLiteral("status"), false);
    pbCancel = rowButton(dialog, "pbCancel", CameraCalibrationWizardTexts::tr("Cancel"));
    pbDiscard = rowButton(dialog, "pbDiscard", CameraCalibrationWizardTexts::tr("Discard"), CameraCalibrationWizardTexts::tr("Removes the latest capture sample"));
    pbCapture = rowButton(dialog, "pbCapture", CameraCalibrationWizardTexts::tr("Capture"), CameraCalibrationWizardTexts::tr("Capture a new sample"));
    pbBack = rowButton(dialog, "pbBack", CameraCalibrationWizardTexts::tr("Back"));
    pbNext = rowButton(dialog, "pbNext", CameraCalibrationWizardTexts::tr("Next"));
    buttons->addWidget(lbStatus, 1);
    buttons->addWidget(pbCancel);
    buttons->addWidget(pbDiscard);
    buttons->addWidget(pbCapture);
    buttons->addWidget(pbBack);
    buttons->addWidget(pbNext);
    root->addLayout(buttons);
}
