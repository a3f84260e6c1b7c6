#pragma once
// The form of CalibrateGalvoFieldDialog: the new, current and maximum field sizes, a line,
// the two adjusted galvo scales, then OK / Cancel. Owned by the dialog; the widgets belong
// to it.

class QDialog;
class QDialogButtonBox;
class QDoubleSpinBox;
class QFrame;
class QLabel;

class Ui_CalibrateGalvoFieldDialog
{
public:
    static constexpr int kWidth = 364;
    static constexpr int kHeight = 238;

    void setupUi(QDialog *dialog);

    QLabel *lblNewField = nullptr;
    QDoubleSpinBox *sbNewField = nullptr;
    QLabel *lblCurrentField = nullptr;
    QDoubleSpinBox *sbCurrentField = nullptr;
    QLabel *lblMaximumField = nullptr;
    QDoubleSpinBox *sbMaximumField = nullptr;
    QFrame *line = nullptr;
    QLabel *lblG1Scale = nullptr;
    QDoubleSpinBox *sbG1Scale = nullptr;
    QLabel *lblG2Scale = nullptr;
    QDoubleSpinBox *sbG2Scale = nullptr;
    QDialogButtonBox *buttonBox = nullptr;
};
