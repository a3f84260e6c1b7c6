#pragma once
// The camera dock's form: the camera and frame-rate choosers, the option tabs (Capture,
// Adjust, the status tab and, added by the dock, one page per camera control) and the preview
// stack under them. CameraControlWidget owns it; the widgets belong to the dock.

#include <QCoreApplication>

class QAction;
class QCheckBox;
class QComboBox;
class QDockWidget;
class QDoubleSpinBox;
class QDynamicComboBox;
class QGridLayout;
class QHBoxLayout;
class QLabel;
class QPushButton;
class QStackedWidget;
class QTabWidget;
class QVBoxLayout;
class QWidget;

class Ui_CameraControlWidget
{
    // The texts are the dock's own, translated in its context.
    Q_DECLARE_TR_FUNCTIONS(CameraControlWidget)

public:
    QAction *actionExport_Camera_Settings = nullptr;
    QAction *actionImport_Camera_Settings = nullptr;
    QWidget *dockWidgetContents = nullptr;
    QVBoxLayout *verticalLayout = nullptr;
    QHBoxLayout *cameraRow = nullptr;
    QLabel *lblCamera = nullptr;
    QDynamicComboBox *cbCamera = nullptr;
    QComboBox *cbCameraFPS = nullptr;
    QTabWidget *twCameraOptions = nullptr;
    QWidget *tbCapture = nullptr;
    QGridLayout *captureLayout = nullptr;
    QCheckBox *cbFade = nullptr;
    QPushButton *pbUpdateOverlay = nullptr;
    QCheckBox *cbShowBackground = nullptr;
    QPushButton *pbTrace = nullptr;
    QWidget *tbAdjust = nullptr;
    QGridLayout *adjustLayout = nullptr;
    QLabel *lblWidth = nullptr;
    QDoubleSpinBox *sbWidth = nullptr;
    QLabel *lblHeight = nullptr;
    QDoubleSpinBox *sbHeight = nullptr;
    QLabel *lblXShift = nullptr;
    QDoubleSpinBox *sbXShift = nullptr;
    QLabel *lblYShift = nullptr;
    QDoubleSpinBox *sbYShift = nullptr;
    QPushButton *pbSave = nullptr;
    QWidget *tbStatus = nullptr;
    QVBoxLayout *statusLayout = nullptr;
    QLabel *lblStatus = nullptr;
    QStackedWidget *swPreviewStack = nullptr;
    QWidget *pg1_CamView = nullptr;
    QWidget *pg2_Label = nullptr;
    QVBoxLayout *labelLayout = nullptr;
    QLabel *lblImg = nullptr;

    void setupUi(QDockWidget *CameraControlWidget);
    void retranslateUi(QDockWidget *CameraControlWidget);
};
