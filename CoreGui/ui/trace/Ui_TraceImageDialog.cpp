/*
 * Builds the trace dialog's form in code: the preview on top, a separator, then rows for cutoff,
 * threshold and the remaining settings with the buttons. Small helpers create each kind of control
 * with its object name, translated text, range and starting value. The names matter beyond looks,
 * because the dialog connects its slots by them after setupUi returns. Controls are children of
 * the dialog, so Qt deletes them with it and the pointers kept here own nothing.
 */
#include "ui/trace/Ui_TraceImageDialog.h"

#include "ui/trace/PreviewWidget.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSlider>
#include <QSpinBox>
#include <QVBoxLayout>

namespace {

// One limit serves the sliders and the spin boxes of both cutoff and threshold; the dialog copies
// values between them, and differing ranges would clamp the copy.
constexpr int kMaxBrightness = 255;
constexpr int kDefaultThreshold = 128;
constexpr int kMaxTurdSize = 100000;
constexpr int kDefaultTurdSize = 2;
constexpr double kMaxCornerSmooth = 1.334;
constexpr double kCornerSmoothStep = 0.025;
constexpr double kMaxCurveOpt = 99.0;
constexpr double kCurveOptStep = 0.2;
constexpr double kDefaultCurveOpt = 0.2;

// The texts' translation context, declared so that lupdate files them under it too.
struct TraceImageDialogTexts
{
    Q_DECLARE_TR_FUNCTIONS(TraceImageDialog)
};

QLabel *rightLabel(QDialog *dialog, const char *name, const char *text)
{
    auto *label = new QLabel(TraceImageDialogTexts::tr(text), dialog);
    label->setObjectName(QLatin1String(name));
    label->setAlignment(Qt::AlignRight | Qt::AlignTrailing | Qt::AlignVCenter);
    return label;
}

// Hands the object back with its own type, so creating, naming and assigning fit in one
// expression. It works for layouts as well as widgets, as both are QObjects.
template <typename W>
W *named(W *widget, const char *name)
{
    widget->setObjectName(QLatin1String(name));
    return widget;
}

// Being checkable makes clicked(bool) carry the new state, which the fade and point slots use as
// on or off.
QPushButton *checkableButton(QDialog *dialog, const char *name, const char *text)
{
    auto *button = named(new QPushButton(TraceImageDialogTexts::tr(text), dialog), name);
    button->setCheckable(true);
    return button;
}

QSlider *brightnessSlider(QDialog *dialog, const char *name, int value)
{
    auto *slider = named(new QSlider(Qt::Horizontal, dialog), name);
    // The range comes before the value: a new slider ends at 99, and a start of 128 would be cut
    // down to that.
    slider->setRange(0, kMaxBrightness);
    slider->setValue(value);
    return slider;
}

QSpinBox *brightnessBox(QDialog *dialog, const char *name, int value)
{
    auto *box = named(new QSpinBox(dialog), name);
    // The same order as for the slider, since a new spin box also ends at 99.
    box->setRange(0, kMaxBrightness);
    box->setSingleStep(1);
    box->setValue(value);
    return box;
}

} // namespace

void Ui_TraceImageDialog::setupUi(QDialog *dialog)
{
    // A name given by the caller is kept, but on_TraceImageDialog_accepted is found through the
    // name set here; under another name that slot would not be connected.
    if (dialog->objectName().isEmpty())
        dialog->setObjectName(QStringLiteral("TraceImageDialog"));
    dialog->resize(kWidth, kHeight);
    dialog->setWindowTitle(TraceImageDialogTexts::tr("Trace Image"));

    verticalLayout = named(new QVBoxLayout(dialog), "verticalLayout");
    pwPreview = named(new PreviewWidget(dialog), "pwPreview");
    // Stretch 1 gives the preview the spare height when the dialog grows, while the rows below
    // keep theirs.
    verticalLayout->addWidget(pwPreview, 1);
    line = named(new QFrame(dialog), "line");
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    verticalLayout->addWidget(line);

    horizontalLayout_4 = named(new QHBoxLayout(), "horizontalLayout_4");
    lblCutoff = rightLabel(dialog, "lblCutoff", "Cutoff");
    lblCutoff->setToolTip(TraceImageDialogTexts::tr("Lowest brightness to include in the traced output"));
    // Starting at 0 against a threshold of 128 satisfies the dialog's rule that cutoff never
    // exceeds threshold, which is enforced only on later changes.
    sbCutoff = brightnessBox(dialog, "sbCutoff", 0);
    hsCutoff = brightnessSlider(dialog, "hsCutoff", 0);
    cbTraceTransparency = named(new QCheckBox(TraceImageDialogTexts::tr("Trace Transparency"), dialog), "cbTraceTransparency");
    cbTraceTransparency->setToolTip(
        TraceImageDialogTexts::tr("If this image has a transparency channel, trace that instead of the brightness"));
    horizontalLayout_4->addWidget(lblCutoff);
    horizontalLayout_4->addWidget(sbCutoff);
    horizontalLayout_4->addWidget(hsCutoff);
    horizontalLayout_4->addWidget(cbTraceTransparency);
    horizontalLayout_4->addStretch();
    // The row layout is created without a parent; adding it here passes it to verticalLayout.
    verticalLayout->addLayout(horizontalLayout_4);

    horizontalLayout_2 = named(new QHBoxLayout(), "horizontalLayout_2");
    lblThreshold = rightLabel(dialog, "lblThreshold", "Threshold");
    lblThreshold->setToolTip(TraceImageDialogTexts::tr("Highest brightness to include in the traced output"));
    // Box and slider start from the same constant because nothing links them yet; the dialog's
    // slots keep them equal afterwards.
    sbThreshold = brightnessBox(dialog, "sbThreshold", kDefaultThreshold);
    hsThreshold = brightnessSlider(dialog, "hsThreshold", kDefaultThreshold);
    cbSketchTrace = named(new QCheckBox(TraceImageDialogTexts::tr("Sketch Trace"), dialog), "cbSketchTrace");
    cbSketchTrace->setToolTip(TraceImageDialogTexts::tr("A smarter method for sketches, line drawings, or handwriting, especially "
                                 "those with uneven lighting"));
    horizontalLayout_2->addWidget(lblThreshold);
    horizontalLayout_2->addWidget(sbThreshold);
    horizontalLayout_2->addWidget(hsThreshold);
    horizontalLayout_2->addWidget(cbSketchTrace);
    horizontalLayout_2->addStretch();
    verticalLayout->addLayout(horizontalLayout_2);

    horizontalLayout = named(new QHBoxLayout(), "horizontalLayout");
    lblIgnoreSize = rightLabel(dialog, "lblIgnoreSize", "Ignore Less Than");
    sbTurdSize = named(new QSpinBox(dialog), "sbTurdSize");
    // The maximum is raised before the value is set, and it also lifts the spin box's usual
    // ceiling of 99.
    sbTurdSize->setRange(0, kMaxTurdSize);
    sbTurdSize->setValue(kDefaultTurdSize);
    lblCorners = rightLabel(dialog, "lblCorners", "Smoothness");
    sbCornerSmooth = named(new QDoubleSpinBox(dialog), "sbCornerSmooth");
    // Decimals come first because the box rounds its limits and value to them: with the usual two,
    // 1.334 would become 1.33 and steps of 0.025 could not be held.
    sbCornerSmooth->setDecimals(3);
    sbCornerSmooth->setRange(0.0, kMaxCornerSmooth);
    sbCornerSmooth->setSingleStep(kCornerSmoothStep);
    sbCornerSmooth->setValue(1.0);
    lblCurveOpt = rightLabel(dialog, "lblCurveOpt", "Optimize");
    sbCurveOpt = named(new QDoubleSpinBox(dialog), "sbCurveOpt");
    // One decimal is enough for steps of 0.2 and limits the values a user can type to tenths.
    sbCurveOpt->setDecimals(1);
    sbCurveOpt->setRange(0.0, kMaxCurveOpt);
    sbCurveOpt->setSingleStep(kCurveOptStep);
    sbCurveOpt->setValue(kDefaultCurveOpt);
    pbFade = checkableButton(dialog, "pbFade", "Fade Image");
    pbShowPoints = checkableButton(dialog, "pbShowPoints", "Show Points");
    pbClearBoundary = checkableButton(dialog, "pbClearBoundary", "Clear Boundary");
    // No slot follows this box: the dialog presets it from the preferences and reads it on OK.
    cbDeleteImageAfterTrace = named(new QCheckBox(TraceImageDialogTexts::tr("Delete Image After Trace"), dialog), "cbDeleteImageAfterTrace");
    cbDeleteImageAfterTrace->setToolTip(TraceImageDialogTexts::tr("Delete source image from project after trace completes"));
    buttonBox = named(new QDialogButtonBox(dialog), "buttonBox");
    buttonBox->setOrientation(Qt::Horizontal);
    buttonBox->setStandardButtons(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    horizontalLayout->addWidget(lblIgnoreSize);
    horizontalLayout->addWidget(sbTurdSize);
    horizontalLayout->addWidget(lblCorners);
    horizontalLayout->addWidget(sbCornerSmooth);
    horizontalLayout->addWidget(lblCurveOpt);
    horizontalLayout->addWidget(sbCurveOpt);
    horizontalLayout->addStretch();
    horizontalLayout->addWidget(pbFade);
    horizontalLayout->addWidget(pbShowPoints);
    horizontalLayout->addWidget(pbClearBoundary);
    horizontalLayout->addStretch();
    horizontalLayout->addWidget(cbDeleteImageAfterTrace);
    horizontalLayout->addWidget(buttonBox);
    verticalLayout->addLayout(horizontalLayout);

    // Each call places its second widget right after the first, so the pairs form one chain and
    // must stay in this order. Tab goes from the bottom row's numbers to Fade Image, up through
    // the cutoff and threshold controls, over the two check boxes, and back down to Show Points.
    QWidget::setTabOrder(sbTurdSize, sbCornerSmooth);
    QWidget::setTabOrder(sbCornerSmooth, sbCurveOpt);
    QWidget::setTabOrder(sbCurveOpt, pbFade);
    QWidget::setTabOrder(pbFade, sbCutoff);
    QWidget::setTabOrder(sbCutoff, hsCutoff);
    QWidget::setTabOrder(hsCutoff, sbThreshold);
    QWidget::setTabOrder(sbThreshold, hsThreshold);
    QWidget::setTabOrder(hsThreshold, cbTraceTransparency);
    QWidget::setTabOrder(cbTraceTransparency, cbSketchTrace);
    QWidget::setTabOrder(cbSketchTrace, pbShowPoints);
    QWidget::setTabOrder(pbShowPoints, pbClearBoundary);
    QWidget::setTabOrder(pbClearBoundary, cbDeleteImageAfterTrace);

    // OK ends in QDialog::accept, whose accepted signal triggers the slot that hands over the
    // paths; Cancel ends in reject and skips it.
    QObject::connect(buttonBox, &QDialogButtonBox::accepted, dialog, &QDialog::accept);
    QObject::connect(buttonBox, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
}
