#pragma once
// The form of FrameAdvanced: the three outline buttons in a column, the options and job
// controls in a grid beside them, the status line and a Close button below. Owned by the
// dialog; the widgets belong to it.

class QCheckBox;
class QDialog;
class QDialogButtonBox;
class QGridLayout;
class QLabel;
class QPushButton;
class QSpacerItem;
class QSpinBox;
class QVBoxLayout;

class Ui_FrameAdvanced
{
public:
    static constexpr int kWidth = 516;
    static constexpr int kHeight = 362;
    static constexpr int kRepeatMax = 1000;

    void setupUi(QDialog *dialog);
    void retranslateUi(QDialog *dialog);

    QGridLayout *gridLayout = nullptr;
    QVBoxLayout *verticalLayout = nullptr;
    QPushButton *pbFrame = nullptr;
    QPushButton *pbOFrame = nullptr;
    QPushButton *pbCFrame = nullptr;
    QGridLayout *gridLayout_2 = nullptr;
    QCheckBox *cbIndividually = nullptr;
    QCheckBox *cbImageBounds = nullptr;
    QCheckBox *cbOutsideOnly = nullptr;
    QCheckBox *cbToolLayersOnly = nullptr;
    QSpacerItem *verticalSpacer = nullptr;
    QPushButton *pbStart = nullptr;
    QSpacerItem *verticalSpacer_2 = nullptr;
    QPushButton *pbStop = nullptr;
    QPushButton *pbPause = nullptr;
    QPushButton *pbResetCounter = nullptr;
    QCheckBox *cbContinuous = nullptr;
    QLabel *lbCounter = nullptr;
    QCheckBox *cbRepeat = nullptr;
    QSpinBox *sbRepeatCount = nullptr;
    QCheckBox *cbStopAt = nullptr;
    QSpinBox *sbStopAt = nullptr;
    QLabel *lblModeStatus = nullptr;
    QDialogButtonBox *buttonBox = nullptr;
};
