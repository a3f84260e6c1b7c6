/*
 * Holds pointers to the dialog's widgets, which are null until setupUi has run and belong to the
 * dialog afterwards. retranslateUi may be called only after setupUi, and none of the pointers may
 * be used once the dialog is destroyed.
 */
#pragma once
// The auto-feed settings dialog's widget tree; built and owned by FeederOptions.

class QCheckBox;
class QComboBox;
class QDialog;
class QDialogButtonBox;
class QDoubleSpinBox;
class QGridLayout;
class QLabel;
class QSpinBox;

class Ui_FeederOptions
{
public:
    QGridLayout *gridLayout = nullptr;
    QCheckBox *cbEnableFeeding = nullptr;
    QCheckBox *cbFeedFirst = nullptr;
    QCheckBox *cbPauseAfterFeed = nullptr;
    QComboBox *cbDistanceType = nullptr;
    QDoubleSpinBox *sbDistance = nullptr;
    QLabel *label_2 = nullptr;
    QDoubleSpinBox *sbDistanceAdjust = nullptr;
    QLabel *label = nullptr;
    QSpinBox *sbRepeatCount = nullptr;
    QLabel *lblFeedDelay = nullptr;
    QDoubleSpinBox *sbFeedDelay = nullptr;
    QDialogButtonBox *buttonBox = nullptr;

    void setupUi(QDialog *FeederOptions);
    void retranslateUi(QDialog *FeederOptions);
};
