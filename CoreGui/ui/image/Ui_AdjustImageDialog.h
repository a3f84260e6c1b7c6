/*
 * Gathers the widget pointers of an image adjustment dialog in one plain class. The pointers start
 * out null, so setupUi has to run before code reaches a widget through them. The class declares no
 * destructor, so destroying it deletes no widget.
 */
#pragma once
// The form of AdjustImageDialog: the before/after views over their size labels, the preset and
// link rows, the layer and image settings groups and OK / Cancel. Owned by the dialog; the
// widgets belong to it.

class BitmapInteractionWidget;
// Forward declarations are enough for pointers. Code that calls a widget's methods has to include
// that widget's own header.
class QCheckBox;
class QComboBox;
class QDialog;
class QDialogButtonBox;
class QDoubleSpinBox;
class QFrame;
class QGridLayout;
class QGroupBox;
class QHBoxLayout;
class QLabel;
class QPushButton;
class QSlider;
class QSpinBox;

class Ui_AdjustImageDialog
{
public:
    // Both sizes are compile-time constants, so they can be read without an instance of the form.
    static constexpr int kWidth = 968;
    static constexpr int kHeight = 674;

    void setupUi(QDialog *dialog);

    QGridLayout *gridLayout = nullptr;
    QHBoxLayout *layoutViews = nullptr;
    BitmapInteractionWidget *bmMapOriginal = nullptr;
    QFrame *line = nullptr;
    BitmapInteractionWidget *bmMapProcessed = nullptr;
    QLabel *lblInputSize = nullptr;
    QLabel *lblOutputSize = nullptr;
    QCheckBox *cbInvertDisplay = nullptr;

    QHBoxLayout *layoutPreset = nullptr;
    QPushButton *pbReset = nullptr;
    QLabel *lblPresets = nullptr;
    QComboBox *cmbPreset = nullptr;
    QPushButton *pbSavePreset = nullptr;
    QPushButton *pbDeletePreset = nullptr;
    QPushButton *pbExport = nullptr;
    QPushButton *pbImport = nullptr;

    QHBoxLayout *layoutLink = nullptr;
    QPushButton *pbUnlink = nullptr;
    QLabel *lblLinkPath = nullptr;

    QGroupBox *groupBox = nullptr; // "Layer Settings"
    QLabel *lblImgMode = nullptr;
    QComboBox *cbImgMode = nullptr;
    QCheckBox *cbNegative = nullptr;
    QLabel *lblHalftoneCells = nullptr;
    QDoubleSpinBox *sbHalftoneCells = nullptr;
    QLabel *lblHalftoneAngle = nullptr;
    QDoubleSpinBox *sbHalftoneAngle = nullptr;
    QLabel *lblImgInterval = nullptr;
    QDoubleSpinBox *sbImgInterval = nullptr;
    QLabel *lblImgDPI = nullptr;
    QDoubleSpinBox *sbImgDPI = nullptr;

    QGroupBox *groupBox_2 = nullptr; // "Image Settings"
    QLabel *lblContrast = nullptr;
    QSlider *hsContrast = nullptr;
    QSpinBox *sbContrast = nullptr;
    QLabel *lblBrightness = nullptr;
    QSlider *hsBrightness = nullptr;
    QSpinBox *sbBrightness = nullptr;
    QLabel *lblGamma = nullptr;
    // A QSlider holds whole numbers while the gamma box is a QDoubleSpinBox, so code that ties the
    // two together has to scale between them. The other slider rows pair with a QSpinBox and can
    // share one integer value.
    QSlider *hsGamma = nullptr;
    QDoubleSpinBox *sbGamma = nullptr;
    QLabel *lblEnhanceRadius = nullptr;
    QSlider *hsEnhanceRadius = nullptr;
    QSpinBox *sbEnhanceRadius = nullptr;
    QLabel *lblEnhanceAmount = nullptr;
    QSlider *hsEnhanceAmount = nullptr;
    QSpinBox *sbEnhanceAmount = nullptr;

    QDialogButtonBox *buttonBox = nullptr;
};
