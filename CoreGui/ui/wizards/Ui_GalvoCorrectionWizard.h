#pragma once
// The form of GalvoCorrectionWizard: six pages (field and box size, laser output with Frame,
// Start and Stop, the eight orientation pictures, the horizontal and the vertical measurements
// beside their guides, the results). Owned by the wizard; the widgets belong to it.

#include <array>

class QCheckBox;
class QDoubleSpinBox;
class QLabel;
class QPushButton;
class QSpinBox;
class QWizard;
class QWizardPage;

class Ui_GalvoCorrectionWizard
{
public:
    static constexpr int kWidth = 927;
    static constexpr int kHeight = 670;
    static constexpr int kDistances = 6;
    static constexpr int kOrientations = 8;

    void setupUi(QWizard *wizard);

    QWizardPage *Pg1_Size = nullptr;
    QWizardPage *Pg2_Settings = nullptr;
    QWizardPage *Pg3_Orientation = nullptr;
    QWizardPage *Pg4_Horizontal = nullptr;
    QWizardPage *Pg5_Vertical = nullptr;
    QWizardPage *Pg6_Complete = nullptr;

    QLabel *label = nullptr;
    QSpinBox *sbFieldSize = nullptr;
    QSpinBox *sbBoxSize = nullptr;
    QLabel *lblBoxPercent = nullptr;

    QSpinBox *sbSpeed = nullptr;
    QDoubleSpinBox *sbPower = nullptr;
    QDoubleSpinBox *sbFreq = nullptr;
    QSpinBox *sbQPulse = nullptr;
    QPushButton *pbFrame = nullptr;
    QPushButton *pbStart = nullptr;
    QPushButton *pbStop = nullptr;

    // By orientation code: pb_Orient_000 ... pb_Orient_111.
    std::array<QPushButton *, kOrientations> orient{};
    QPushButton *pb_Orient_000 = nullptr;

    QLabel *lblMeasure_H = nullptr;
    QLabel *lblMeasure_V = nullptr;
    std::array<QDoubleSpinBox *, kDistances> sb_HPoint{};
    std::array<QDoubleSpinBox *, kDistances> sb_VPoint{};

    QCheckBox *cbMaximizeArea = nullptr;
    QLabel *lblMaxField = nullptr;
    QLabel *lblRecommended = nullptr;
    QLabel *lblG1Axis = nullptr;
    QLabel *lblG2Axis = nullptr;
    QLabel *lblG1Scale = nullptr;
    QLabel *lblG2Scale = nullptr;
    QLabel *lblG1Bulge = nullptr;
    QLabel *lblG2Bulge = nullptr;
    QLabel *lblG1Trapezoid = nullptr;
    QLabel *lblG2Trapezoid = nullptr;
    QLabel *lblG1Skew = nullptr;
    QLabel *lblG2Skew = nullptr;
    // Says which result the device could not use; empty and hidden otherwise.
    QLabel *lblProblem = nullptr;
};
