#pragma once
// The form of CameraAlignmentWizard: the camera view and the head-move buttons on the left,
// the seven pages on the right (lens missing, camera choice, burn the target, capture,
// automatic capture, mark the corners, done) and the bottom row of buttons. Owned by the
// wizard; the widgets belong to it.

class BitmapInteractionWidget;
class QCheckBox;
class QDialog;
class QDoubleSpinBox;
class QLabel;
class QListWidget;
class QPushButton;
class QSpinBox;
class QStackedWidget;
class QWidget;

class Ui_CameraAlignmentWizard
{
public:
    static constexpr int kWidth = 1000;
    static constexpr int kHeight = 700;

    void setupUi(QDialog *dialog);

    QWidget *wPreviewColumn = nullptr;
    QStackedWidget *swPreview = nullptr;
    QWidget *pg1_CamView = nullptr;
    QWidget *pg2_Label = nullptr;
    QLabel *lblImage = nullptr;
    QLabel *label_9 = nullptr;
    QPushButton *pbBL = nullptr, *pbBM = nullptr, *pbBR = nullptr, *pbML = nullptr, *pbMR = nullptr,
                *pbFL = nullptr, *pbFM = nullptr, *pbFR = nullptr;
    QPushButton *pb_YPos = nullptr, *pb_XNeg = nullptr, *pb_XPos = nullptr, *pb_YNeg = nullptr;

    QStackedWidget *stackedWidget = nullptr;
    QWidget *page_0 = nullptr;
    QLabel *label_8 = nullptr;
    QWidget *page_1 = nullptr;
    QLabel *label = nullptr;
    QListWidget *lvCameras = nullptr;
    QWidget *page_2 = nullptr;
    QLabel *label_2 = nullptr;
    QPushButton *pbScaleFill = nullptr;
    QPushButton *pbScale100 = nullptr;
    QLabel *label_16 = nullptr;
    QSpinBox *sbScale = nullptr;
    QLabel *label_3 = nullptr;
    QLabel *label_15 = nullptr, *label_6 = nullptr, *label_14 = nullptr, *label_7 = nullptr;
    QLabel *lblMatThickness = nullptr;
    QDoubleSpinBox *sbMatThickness = nullptr;
    QLabel *lblSupportHeight = nullptr;
    QDoubleSpinBox *sbSupportHeight = nullptr;
    QDoubleSpinBox *sbFillSpeed = nullptr, *sbLineSpeed = nullptr;
    QDoubleSpinBox *sbFillPower = nullptr, *sbLinePower = nullptr;
    QCheckBox *cbAirAssist = nullptr;
    QPushButton *pbFrame = nullptr, *pbStart = nullptr, *pbStop = nullptr;
    QWidget *page_3 = nullptr;
    QLabel *label_10 = nullptr;
    QPushButton *pbCapture = nullptr;
    QLabel *lblUndistortInstruction = nullptr;
    QLabel *lblCapView = nullptr;
    QWidget *page_4 = nullptr;
    QLabel *label_13 = nullptr;
    QWidget *page_5 = nullptr;
    QLabel *label_11 = nullptr;
    QPushButton *pbUndoLast = nullptr;
    BitmapInteractionWidget *bmPreview = nullptr;
    QWidget *page_6 = nullptr;
    QLabel *label_12 = nullptr;

    QLabel *lblPleaseClick = nullptr, *lblNextMarker = nullptr;
    QPushButton *pbZoomIn = nullptr, *pbZoomOut = nullptr, *pbCancel = nullptr, *pbBack = nullptr,
                *pbNext = nullptr;
};
