#pragma once
// The form of PreviewDialog: the simulation view with the legend over its corner, the
// playback slider, the statistics line, the playback and display choices and the buttons.
// Owned by the dialog; the widgets belong to it.

class QAction;
class QCheckBox;
class QDialog;
class QGridLayout;
class QHBoxLayout;
class QLabel;
class QPushButton;
class QSlider;
class QVBoxLayout;
class QWidget;
class SimulationWidget;

class Ui_PreviewDialog
{
public:
    static constexpr int kWidth = 744;
    static constexpr int kHeight = 558;

    void setupUi(QDialog *dialog);
    void retranslateUi(QDialog *dialog);

    QAction *actionStartFromHere = nullptr;
    QAction *actionSendFromHere = nullptr;
    QAction *actionSaveFromHere = nullptr;
    QVBoxLayout *verticalLayout = nullptr;
    SimulationWidget *widget = nullptr;
    QWidget *gridLayoutWidget = nullptr;
    QGridLayout *gridLegend = nullptr;
    QLabel *lblLegendCutImg = nullptr;
    QLabel *lblLegendCutText = nullptr;
    QLabel *lblLegendMoveImg = nullptr;
    QLabel *lblLegendMoveText = nullptr;
    QLabel *lblLegendBacklashLowImg = nullptr;
    QLabel *lblLegendBacklashLowText = nullptr;
    QLabel *lblLegendBacklashHighImg = nullptr;
    QLabel *lblLegendBacklashHighText = nullptr;
    QSlider *hsProgress = nullptr;
    QLabel *lblCutStats = nullptr;
    QHBoxLayout *horizontalLayout_2 = nullptr;
    QLabel *label_2 = nullptr;
    QSlider *hsPlaySpeed = nullptr;
    QLabel *lblPlaySpeed = nullptr;
    QCheckBox *cbShowTraversals = nullptr;
    QCheckBox *cbShadeByPower = nullptr;
    QCheckBox *cbInvert = nullptr;
    QLabel *lblTime = nullptr;
    QHBoxLayout *horizontalLayout = nullptr;
    QCheckBox *cbShowLegend = nullptr;
    QCheckBox *cbBacklash = nullptr;
    QPushButton *pbRunFromHere = nullptr;
    QPushButton *pbSaveImage = nullptr;
    QPushButton *pbPlay = nullptr;
    QPushButton *pbOk = nullptr;
};
