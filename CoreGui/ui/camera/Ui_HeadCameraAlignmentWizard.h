#pragma once
// The form of HeadCameraAlignmentWizard: the camera preview, jog pad and tag read-outs on the
// left, the target set-up page and the camera steps page on the right, the status line and
// Back/Next at the bottom. Owned by the wizard; the widgets belong to it.

class BitmapInteractionWidget;
class QCheckBox;
class QComboBox;
class QDialog;
class QDoubleSpinBox;
class QGraphicsView;
class QGroupBox;
class QLabel;
class QPushButton;
class QStackedWidget;
class QWidget;

class Ui_HeadCameraAlignmentWizard
{
public:
    static constexpr int kWidth = 1100;
    static constexpr int kHeight = 760;

    void setupUi(QDialog *dialog);

    QStackedWidget *swPreviewStack = nullptr;
    QWidget *pg0_Blank = nullptr;
    QWidget *pg1_CamView = nullptr;
    QWidget *pg2_Image = nullptr;
    QLabel *lblImage = nullptr;
    QGraphicsView *gvWorkspace = nullptr;
    QPushButton *pbHomeXY = nullptr;
    QPushButton *pbYRear = nullptr;
    QPushButton *pbYFront = nullptr;
    QPushButton *pbLeft = nullptr;
    QPushButton *pbRight = nullptr;
    QPushButton *pbJogZPos = nullptr;
    QPushButton *pbJogZNeg = nullptr;
    QLabel *lbDist = nullptr;
    QDoubleSpinBox *sbDistance = nullptr;
    QLabel *lbDistUnits = nullptr;
    QLabel *lbZDist = nullptr;
    QDoubleSpinBox *sbZDistance = nullptr;
    QLabel *lbZDistUnits = nullptr;
    QCheckBox *cbSaveZPosition = nullptr;
    QStackedWidget *swTagProperties = nullptr;
    QWidget *page = nullptr;
    QWidget *page_3 = nullptr;
    QWidget *page_4 = nullptr;
    QLabel *lbPosHead = nullptr;
    QLabel *lbPosX = nullptr;
    QLabel *lbPosY = nullptr;
    QPushButton *pbAutoCenter = nullptr;
    QLabel *label = nullptr;
    QComboBox *cbSamples = nullptr;
    QLabel *lbFrames = nullptr;
    QLabel *label_2 = nullptr;
    QDoubleSpinBox *sbPixelsPerMM = nullptr;
    QLabel *lbPixelsPerMM = nullptr;

    QStackedWidget *swPages = nullptr;
    QWidget *pg_TargetSetup = nullptr;
    QLabel *label_3 = nullptr;
    QComboBox *cbMode = nullptr;
    QLabel *lbPatternPreview = nullptr;
    QGroupBox *gbPattern = nullptr;
    QLabel *lbTagSize = nullptr;
    QDoubleSpinBox *sbTagSize = nullptr;
    QLabel *lbTagSizeUnits = nullptr;
    QLabel *lbTextSize = nullptr;
    QDoubleSpinBox *sbTextSize = nullptr;
    QLabel *lbTextSizeUnits = nullptr;
    QCheckBox *cbEnableText = nullptr;
    QGroupBox *groupBox_2 = nullptr;
    QLabel *lbFillSpeed = nullptr;
    QDoubleSpinBox *sbFillSpeed = nullptr;
    QLabel *lbFillSpeedUnits = nullptr;
    QLabel *lbFillPower = nullptr;
    QDoubleSpinBox *sbFillPower = nullptr;
    QLabel *lbFillPowerUnits = nullptr;
    QPushButton *pbEditFillMat = nullptr;
    QGroupBox *groupBox = nullptr;
    QLabel *lbLineSpeed = nullptr;
    QDoubleSpinBox *sbLineSpeed = nullptr;
    QLabel *lbLineSpeedUnits = nullptr;
    QLabel *lbLinePower = nullptr;
    QDoubleSpinBox *sbLinePower = nullptr;
    QLabel *lbLinePowerUnits = nullptr;
    QPushButton *pbEditLineMat = nullptr;
    QGroupBox *grpHeightControl = nullptr;
    QLabel *lbSupport = nullptr;
    QDoubleSpinBox *sbSupportHeight = nullptr;
    QLabel *lbSupportUnits = nullptr;
    QLabel *lbMaterial = nullptr;
    QDoubleSpinBox *sbMaterialHeight = nullptr;
    QLabel *lbMaterialUnits = nullptr;
    QGroupBox *groupBox_3 = nullptr;
    QPushButton *pbPreview = nullptr;
    QPushButton *pbFrame = nullptr;
    QPushButton *pbSave = nullptr;
    QPushButton *pbSend = nullptr;
    QPushButton *pbStart = nullptr;
    QPushButton *pbPause = nullptr;
    QPushButton *pbStop = nullptr;

    QWidget *page_2 = nullptr;
    BitmapInteractionWidget *bmPreview = nullptr;
    QLabel *lblInstructions = nullptr;

    QLabel *lbStatus = nullptr;
    QPushButton *pbBack = nullptr;
    QPushButton *pbNext = nullptr;
};
