/*
 * Gathers the pointers to one dialog's layouts and widgets in a plain class whose single method,
 * setupUi, takes that dialog. Every pointer starts as null, so a member must not be dereferenced
 * before it has been assigned. Forward declarations are enough because only pointers are named
 * here; code that calls into a widget must include that widget's own header.
 */
#pragma once
// The form of TraceImageDialog: the preview over three rows of tracing controls, the view
// buttons and OK / Cancel. Owned by the dialog; the widgets belong to it.

class PreviewWidget;
class QCheckBox;
class QDialog;
class QDialogButtonBox;
class QDoubleSpinBox;
class QFrame;
class QHBoxLayout;
class QLabel;
class QPushButton;
class QSlider;
class QSpinBox;
class QVBoxLayout;

class Ui_TraceImageDialog
{
public:
    // Both sizes are compile-time constants, readable without creating a form.
    static constexpr int kWidth = 1012;
    static constexpr int kHeight = 632;

    void setupUi(QDialog *dialog);

    QVBoxLayout *verticalLayout = nullptr;
    PreviewWidget *pwPreview = nullptr;
    QFrame *line = nullptr;
    QHBoxLayout *horizontalLayout_4 = nullptr;
    QLabel *lblCutoff = nullptr;
    QSpinBox *sbCutoff = nullptr;
    QSlider *hsCutoff = nullptr;
    QCheckBox *cbTraceTransparency = nullptr;
    QHBoxLayout *horizontalLayout_2 = nullptr;
    QLabel *lblThreshold = nullptr;
    QSpinBox *sbThreshold = nullptr;
    QSlider *hsThreshold = nullptr;
    QCheckBox *cbSketchTrace = nullptr;
    QHBoxLayout *horizontalLayout = nullptr;
    QLabel *lblIgnoreSize = nullptr;
    QSpinBox *sbTurdSize = nullptr;
    QLabel *lblCorners = nullptr;
    QDoubleSpinBox *sbCornerSmooth = nullptr;
    QLabel *lblCurveOpt = nullptr;
    QDoubleSpinBox *sbCurveOpt = nullptr;
    QPushButton *pbFade = nullptr;
    QPushButton *pbShowPoints = nullptr;
    QPushButton *pbClearBoundary = nullptr;
    QCheckBox *cbDeleteImageAfterTrace = nullptr;
    QDialogButtonBox *buttonBox = nullptr;
};
