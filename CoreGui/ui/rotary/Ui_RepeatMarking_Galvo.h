/*
 * Gathers the repeat marking window's widget pointers in one plain class, with a setup method and
 * a text method that both take the dialog. The pointers start null and the class has no
 * destructor, so dropping it frees no widget.
 */
#pragma once
// The repeat marking window's widget tree; built and owned by RepeatMarking_Galvo.

class QDialog;
// Forward declarations are enough while the class holds only pointers; code that calls into a
// widget has to include that widget's Qt header.
class QDialogButtonBox;
class QDoubleSpinBox;
class QFrame;
class QGridLayout;
class QGroupBox;
class QLabel;
class QPushButton;
class QSpinBox;

class Ui_RepeatMarking_Galvo
{
public:
    QGridLayout *gridLayout = nullptr;
    QGroupBox *groupBox = nullptr;
    QGridLayout *gridLayout_2 = nullptr;
    QSpinBox *sbRepCount = nullptr;
    QLabel *lblRepCount = nullptr;
    QDoubleSpinBox *sbIncrement = nullptr;
    QLabel *lblIncrement = nullptr;
    QPushButton *pbCalc = nullptr;
    QSpinBox *sbPauseAfterMove = nullptr;
    QLabel *lblPause = nullptr;
    QFrame *line = nullptr;
    QLabel *label = nullptr;
    QSpinBox *sbCompleted = nullptr;
    QPushButton *pbClearCount = nullptr;
    QLabel *lblPosition = nullptr;
    QDoubleSpinBox *sbJogDist = nullptr;
    QPushButton *pbJogZero = nullptr;
    QPushButton *pbJogNeg = nullptr;
    QPushButton *pbJogPos = nullptr;
    QPushButton *pbSetZero = nullptr;
    QLabel *lblStatus = nullptr;
    QPushButton *pbStart = nullptr;
    QPushButton *pbPause = nullptr;
    QPushButton *pbStop = nullptr;
    QPushButton *pbFrame = nullptr;
    QPushButton *pbSetup = nullptr;
    QDialogButtonBox *buttonBox = nullptr;

    void setupUi(QDialog *RepeatMarking_Galvo);
    void retranslateUi(QDialog *RepeatMarking_Galvo);
};
