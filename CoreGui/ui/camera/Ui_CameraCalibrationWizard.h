/*
 * Declares a form that is filled by one call and then used through its public pointers. They are
 * null before setupUi and do not own the widgets, which the dialog deletes, so none may be used
 * after the dialog is gone.
 */
#pragma once
// The tag-board lens wizard's form: the title row, the jog pad and the per-page side panel
// beside the page stack (the printed-board instructions, the live image), and the button row.

#include <QtGlobal>

// Pointers need only these declarations; a source file that calls methods on a widget must include
// that widget's own header.
class BitmapInteractionWidget;
class QComboBox;
class QDialog;
class QDoubleSpinBox;
class QLabel;
class QPushButton;
class QStackedWidget;
class QWidget;

class Ui_CameraCalibrationWizard
{
public:
    // The dialog must not be null, since it is used at once and becomes the ancestor of the
    // widgets.
    void setupUi(QDialog *dialog);

    QLabel *lblLabsIcon = nullptr;
    QLabel *lblLabsText = nullptr;
    QWidget *wSidePanel = nullptr;
    QPushButton *pbYRear = nullptr;
    QPushButton *pbLeft = nullptr;
    QPushButton *pbHomeXY = nullptr;
    QPushButton *pbRight = nullptr;
    QPushButton *pbJogZNeg = nullptr;
    QPushButton *pbYFront = nullptr;
    QPushButton *pbJogZPos = nullptr;
    QLabel *lbDist = nullptr;
    QDoubleSpinBox *sbDistance = nullptr;
    QLabel *lbDistUnits = nullptr;
    QLabel *lbZDist = nullptr;
    QDoubleSpinBox *sbZDistance = nullptr;
    QLabel *lbZDistUnits = nullptr;
    // Its pages are switched separately from those of swPages, and their counts differ: three
    // here, two there. An index for one stack does not suit the other.
    QStackedWidget *swTagProperties = nullptr;
    QLabel *label_15 = nullptr;
    QLabel *label = nullptr;
    QComboBox *cbSamples = nullptr;
    QLabel *lbFrames = nullptr;
    QComboBox *cbCameraModel = nullptr;
    QLabel *lbErrorTitle = nullptr;
    QLabel *lbErrorValue = nullptr;
    QStackedWidget *swPages = nullptr;
    QLabel *label_14 = nullptr;
    QLabel *label_2 = nullptr;
    QLabel *label_12 = nullptr;
    QLabel *label_3 = nullptr;
    QLabel *label_9 = nullptr;
    QLabel *lbStep1 = nullptr;
    QLabel *label_4 = nullptr;
    QLabel *label_10 = nullptr;
    QLabel *lbStep2 = nullptr;
    QLabel *label_5 = nullptr;
    QLabel *label_11 = nullptr;
    QLabel *lbStep3 = nullptr;
    QLabel *label_16 = nullptr;
    BitmapInteractionWidget *bmPreview = nullptr;
    QLabel *lblInstructions = nullptr;
    QLabel *lbStatus = nullptr;
    QPushButton *pbCancel = nullptr;
    QPushButton *pbDiscard = nullptr;
    QPushButton *pbCapture = nullptr;
    QPushButton *pbBack = nullptr;
    QPushButton *pbNext = nullptr;
};
