#include "ui/dialogs/Ui_GalvoCorrectionTest.h"

#include <QCoreApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace {

constexpr int kLengthDecimals = 2;
constexpr double kLengthMaximum = 500.0;
constexpr double kLengthStep = 5.0;
constexpr double kFieldStart = 110.0;
constexpr double kSizeStart = 80.0;
constexpr int kScaleDecimals = 2; // QDoubleSpinBox's own default
constexpr double kScaleMaximum = 200.0;
constexpr double kScaleStart = 100.0;
constexpr int kFactorDecimals = 3;
constexpr double kFactorMinimum = 0.875;
constexpr double kFactorMaximum = 1.125;
constexpr double kFactorStep = 0.005;
constexpr double kFactorStart = 1.0;

// The texts' translation context, declared so that lupdate files them under it too.
struct GalvoCorrectionTestTexts
{
    Q_DECLARE_TR_FUNCTIONS(GalvoCorrectionTest)
};

QDoubleSpinBox *box(QDialog *dialog, const char *name, int decimals, double minimum,
                    double maximum, double step, double value)
{
    auto *b = new QDoubleSpinBox(dialog);
    b->setObjectName(QLatin1String(name));
    b->setDecimals(decimals);
    b->setRange(minimum, maximum);
    b->setSingleStep(step);
    b->setValue(value);
    return b;
}

QDoubleSpinBox *lengthBox(QDialog *dialog, const char *name, double value)
{
    QDoubleSpinBox *b = box(dialog, name, kLengthDecimals, 0.0, kLengthMaximum, kLengthStep, value);
    b->setSuffix(GalvoCorrectionTestTexts::tr("mm"));
    return b;
}

QDoubleSpinBox *scaleBox(QDialog *dialog, const char *name)
{
    return box(dialog, name, kScaleDecimals, 0.0, kScaleMaximum, 1.0, kScaleStart);
}

QDoubleSpinBox *factorBox(QDialog *dialog, const char *name)
{
    return box(dialog, name, kFactorDecimals, kFactorMinimum, kFactorMaximum, kFactorStep,
               kFactorStart);
}

void addRow(QGridLayout *grid, int row, QDialog *dialog, const char *text, QDoubleSpinBox *b)
{
    auto *l = new QLabel(GalvoCorrectionTestTexts::tr(text), dialog);
    l->setObjectName(QStringLiteral("label_%1").arg(row));
    grid->addWidget(l, row, 0);
    grid->addWidget(b, row, 1);
}

} // namespace

void Ui_GalvoCorrectionTest::setupUi(QDialog *dialog)
{
    dialog->setObjectName(QStringLiteral("GalvoCorrectionTest"));
    dialog->resize(kWidth, kHeight);
    dialog->setWindowTitle(GalvoCorrectionTestTexts::tr("Dialog"));
    auto *outer = new QVBoxLayout(dialog);
    auto *top = new QHBoxLayout();
    outer->addLayout(top);

    lblImage = new QLabel(dialog);
    lblImage->setObjectName(QStringLiteral("lblImage"));
    lblImage->setScaledContents(true);
    top->addWidget(lblImage, 1);

    auto *grid = new QGridLayout();
    top->addLayout(grid);
    sbField = lengthBox(dialog, "sbField", kFieldStart);
    addRow(grid, 0, dialog, QT_TRANSLATE_NOOP("GalvoCorrectionTest", "Field"), sbField);
    sbSize = lengthBox(dialog, "sbSize", kSizeStart);
    addRow(grid, 1, dialog, QT_TRANSLATE_NOOP("GalvoCorrectionTest", "Size"), sbSize);
    sbXScale = scaleBox(dialog, "sbXScale");
    addRow(grid, 2, dialog, QT_TRANSLATE_NOOP("GalvoCorrectionTest", "X Scale"), sbXScale);
    sbXBulge = factorBox(dialog, "sbXBulge");
    addRow(grid, 3, dialog, QT_TRANSLATE_NOOP("GalvoCorrectionTest", "X Bulge"), sbXBulge);
    sbXTrap = factorBox(dialog, "sbXTrap");
    addRow(grid, 4, dialog, QT_TRANSLATE_NOOP("GalvoCorrectionTest", "X Trapezoid"), sbXTrap);
    sbXSkew = factorBox(dialog, "sbXSkew");
    addRow(grid, 5, dialog, QT_TRANSLATE_NOOP("GalvoCorrectionTest", "X Skew"), sbXSkew);
    line = new QFrame(dialog);
    line->setObjectName(QStringLiteral("line"));
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    grid->addWidget(line, 6, 0, 1, 2);
    sbYScale = scaleBox(dialog, "sbYScale");
    addRow(grid, 7, dialog, QT_TRANSLATE_NOOP("GalvoCorrectionTest", "Y Scale"), sbYScale);
    sbYBulge = factorBox(dialog, "sbYBulge");
    addRow(grid, 8, dialog, QT_TRANSLATE_NOOP("GalvoCorrectionTest", "Y Bulge"), sbYBulge);
    sbYTrap = factorBox(dialog, "sbYTrap");
    addRow(grid, 9, dialog, QT_TRANSLATE_NOOP("GalvoCorrectionTest", "Y Trapezoid"), sbYTrap);
    sbYSkew = factorBox(dialog, "sbYSkew");
    addRow(grid, 10, dialog, QT_TRANSLATE_NOOP("GalvoCorrectionTest", "Y Skew"), sbYSkew);
    grid->setRowStretch(11, 1);

    buttonBox = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, dialog);
    buttonBox->setObjectName(QStringLiteral("buttonBox"));
    outer->addWidget(buttonBox);
    QObject::connect(buttonBox, &QDialogButtonBox::accepted, dialog, &QDialog::accept);
    QObject::connect(buttonBox, &QDialogButtonBox::rejected, dialog, &QDialog::reject);

    QWidget::setTabOrder(sbField, sbSize);
    QWidget::setTabOrder(sbSize, sbXScale);
    QWidget::setTabOrder(sbXScale, sbXBulge);
    QWidget::setTabOrder(sbXBulge, sbXTrap);
    QWidget::setTabOrder(sbXTrap, sbXSkew);
    QWidget::setTabOrder(sbXSkew, sbYScale);
    QWidget::setTabOrder(sbYScale, sbYBulge);
    QWidget::setTabOrder(sbYBulge, sbYTrap);
    QWidget::setTabOrder(sbYTrap, sbYSkew);
}
