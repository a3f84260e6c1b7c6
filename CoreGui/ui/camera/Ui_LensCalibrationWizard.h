#pragma once
// The form of LensCalibrationWizard: the camera view with the target and capture-angle
// pictures on the left, the three pages (set-up, capture, finish) and the navigation buttons
// on the right. Owned by the wizard; the widgets belong to it.

class QCheckBox;
class QComboBox;
class QDialog;
class QLabel;
class QPushButton;
class QRadioButton;
class QStackedWidget;
class QWidget;

class Ui_LensCalibrationWizard
{
public:
    static constexpr int kWidth = 921;
    static constexpr int kHeight = 524;
    // Where the operator gets the printed pattern.
    static constexpr const char *kPatternHelpLink = "https://kerfora.app/camera-help";

    void setupUi(QDialog *dialog);

    QLabel *lblCaptureAngle = nullptr;
    QLabel *lblTicTac = nullptr;
    QLabel *label_2 = nullptr;
    QStackedWidget *swPreview = nullptr;
    QWidget *pg1_CamView = nullptr;
    QWidget *pg2_Label = nullptr;
    QLabel *lblImage = nullptr;

    QStackedWidget *stackedWidget = nullptr;
    QWidget *page_0 = nullptr;
    QLabel *lblUsePreset = nullptr;
    QComboBox *cbCameraPreset = nullptr;
    QLabel *lblCalibrationPattern = nullptr;
    QComboBox *cbCalibrationPattern = nullptr;
    QRadioButton *rbStandardLens = nullptr;
    QRadioButton *rbFisheyeLens = nullptr;
    QLabel *lblUsePresetDesc = nullptr;
    QLabel *label_10 = nullptr;

    QWidget *page_1 = nullptr;
    QLabel *label_3 = nullptr;
    QCheckBox *cbHoneycombCheck = nullptr;
    QPushButton *pbCapture = nullptr;
    QLabel *lblCaptureStatus = nullptr;
    QLabel *lblCapResult = nullptr;

    QWidget *page_2 = nullptr;
    QLabel *label_5 = nullptr;
    QLabel *label_6 = nullptr;
    QLabel *label_7 = nullptr;
    QPushButton *pbAlignCamera = nullptr;

    QPushButton *pbCancel = nullptr;
    QPushButton *pbBack = nullptr;
    QPushButton *pbNext = nullptr;
};
