/*
 * Builds the widgets of the galvo calibration wizard in code: six pages, from the field size
 * through output settings, orientation and two sets of measurements to the results. Small helpers
 * create each kind of control with its object name, limits and starting value, and setupUi lays
 * them out, stores the ones needed later in members and adds the pages in order. Nothing is
 * connected or calculated here, so the values on the results page are only starting texts. The
 * members are assigned during setupUi, which therefore has to run before any code that uses them.
 * Every widget ends up below the wizard, which deletes them with itself.
 */
#include "ui/wizards/Ui_GalvoCorrectionWizard.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>
#include <QWizard>
#include <QWizardPage>

namespace {

constexpr int kButtonHeight = 50;
constexpr int kOrientSide = 128;
// Smaller than the button's 128, which leaves 16 pixels free on each side of the picture.
constexpr int kOrientIcon = 96;
constexpr int kDistanceDecimals = 3;
// Serves as the lower limit of the distance boxes and also as their starting value.
constexpr double kDistanceMinimum = 10.0;
constexpr double kDistanceMaximum = 2000.0;

// The texts' translation context, the wizard's own, declared so that lupdate files them under
// it too.
struct Texts
{
    // Supplies a static tr(), which the free helpers below need because they belong to no QObject.
    Q_DECLARE_TR_FUNCTIONS(GalvoCorrectionWizard)
};

// Wrapping lets the long instructions follow the page's width; on one line they would force the
// wizard wide. The parent owns the label.
QLabel *wrapped(QWidget *parent, const QString &text)
{
    auto *l = new QLabel(text, parent);
    l->setWordWrap(true);
    return l;
}

// The name becomes the object name, by which style sheets and findChild can reach the box.
QSpinBox *intBox(QWidget *parent, const char *name, int minimum, int maximum, int step, int value,
                 const QString &suffix)
{
    auto *b = new QSpinBox(parent);
    b->setObjectName(QLatin1String(name));
    // Has to come before setValue: a new QSpinBox runs from 0 to 99, so a starting value of 300
    // would be cut to 99.
    b->setRange(minimum, maximum);
    b->setSingleStep(step);
    b->setValue(value);
    // The suffix joins the number with no space between, so 300 reads as 300mm.
    b->setSuffix(suffix);
    return b;
}

// Counterpart of intBox for fractional values, with one more setting whose place in the order
// matters.
QDoubleSpinBox *realBox(QWidget *parent, const char *name, int decimals, double minimum, double maximum,
                        double step, double value, const QString &suffix)
{
    auto *b = new QDoubleSpinBox(parent);
    b->setObjectName(QLatin1String(name));
    // Decimals come first, because the box rounds its limits and value to the precision in force,
    // two places by default. The range follows, since a new box stops at 99.99 and would clamp a
    // larger value.
    b->setDecimals(decimals);
    b->setRange(minimum, maximum);
    b->setSingleStep(step);
    b->setValue(value);
    b->setSuffix(suffix);
    return b;
}

// Sets up the look only; what a click does is left to whoever connects the button. All three run
// buttons share the minimum height set here.
QPushButton *runButton(QWidget *parent, const char *name, const QString &text, const char *icon)
{
    auto *b = new QPushButton(text, parent);
    b->setObjectName(QLatin1String(name));
    b->setIcon(QIcon(QLatin1String(icon)));
    b->setMinimumHeight(kButtonHeight);
    return b;
}

// For labels whose text is replaced later: the given text is just what stands there at first, and
// the caller keeps the pointer.
QLabel *valueLabel(QWidget *parent, const char *name, const QString &text)
{
    auto *l = new QLabel(text, parent);
    l->setObjectName(QLatin1String(name));
    return l;
}

QFrame *separator(QWidget *parent)
{
    auto *line = new QFrame(parent);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    return line;
}

// A measurements page: the guide on the left, the six distances in their group on the right.
QLabel *measurePage(QWizardPage *page, const QString &intro, const char *guideName, const char *prefix,
                    std::array<QDoubleSpinBox *, Ui_GalvoCorrectionWizard::kDistances> &boxes)
{
    // Giving the page to the layout installs it there, so the widgets added below are resized
    // along with the page.
    auto *outer = new QVBoxLayout(page);
    outer->addWidget(wrapped(page, intro));
    auto *row = new QHBoxLayout;
    auto *guide = new QLabel(page);
    guide->setObjectName(QLatin1String(guideName));
    guide->setAlignment(Qt::AlignCenter);
    // Both measurement pages start with this same picture. The label is returned so that the
    // caller can keep one for each page.
    guide->setPixmap(QPixmap(QStringLiteral(":/res/graphics/CalibrationGuide.png")));
    row->addWidget(guide, 1);
    auto *group = new QGroupBox(Texts::tr("Measurements"), page);
    auto *form = new QFormLayout(group);
    for (int i = 0; i < Ui_GalvoCorrectionWizard::kDistances; ++i) {
        // Names count from 1 and the array from 0, so boxes[0] is sb_HPoint1 on the horizontal
        // page. The array is kept in a variable because realBox receives a raw pointer into it.
        const QByteArray name = QByteArray(prefix) + QByteArray::number(i + 1);
        // Starts at the minimum, so a box nobody has touched reads 10.000mm and cannot be told
        // from a measured 10 mm. Zero cannot be entered.
        boxes[size_t(i)] = realBox(group, name.constData(), kDistanceDecimals, kDistanceMinimum,
                                   kDistanceMaximum, 1.0, kDistanceMinimum, Texts::tr("mm"));
        form->addRow(Texts::tr("Distance %1:").arg(i + 1), boxes[size_t(i)]);
        // A line after the second and the fourth row divides the six distances into three pairs:
        // 1-2, 3-4 and 5-6.
        if (i == 1 || i == 3)
            form->addRow(separator(group));
    }
    // Added without a stretch factor, so extra width goes to the guide, which has one.
    row->addWidget(group);
    outer->addLayout(row, 1);
    return guide;
}

} // namespace

// Meant to run once on a wizard without pages. Page ids follow the order of the addPage calls, 0
// to 5, so moving a page changes the ids that navigation code sees.
void Ui_GalvoCorrectionWizard::setupUi(QWizard *wizard)
{
    wizard->setObjectName(QStringLiteral("GalvoCorrectionWizard"));
    wizard->resize(kWidth, kHeight);
    wizard->setWindowTitle(Texts::tr("Galvo Lens Calibration"));
    wizard->setWizardStyle(QWizard::MacStyle);

    // 0: field and box size.
    Pg1_Size = new QWizardPage(wizard);
    Pg1_Size->setObjectName(QStringLiteral("Pg1_Size"));
    Pg1_Size->setTitle(Texts::tr("Field Size & Test Area"));
    {
        // Each page is built in its own block, which lets short local names such as v and grid be
        // used again.
        auto *v = new QVBoxLayout(Pg1_Size);
        label = wrapped(Pg1_Size,
                        Texts::tr("<html><head/><body><p>Before you start, make sure you have chosen the correct laser "
                           "source in the Device Settings window.</p><p>You will need material that you can mark "
                           "with high-contrast, large enough to cover the working area of your laser.</p><p>For "
                           "fiber lasers, black construction paper works well.<br/>For CO2 lasers, you can use "
                           "white paper.</p></body></html>"));
        label->setObjectName(QStringLiteral("label"));
        v->addWidget(label);
        auto *group = new QGroupBox(Texts::tr("Size information:"), Pg1_Size);
        auto *grid = new QGridLayout(group);
        // The two boxes have independent limits, and neither restricts the other here: a box size
        // larger than the field can be entered.
        sbFieldSize = intBox(group, "sbFieldSize", 10, 2000, 10, 300, Texts::tr("mm"));
        sbBoxSize = intBox(group, "sbBoxSize", 5, 2000, 10, 280, Texts::tr("mm"));
        lblBoxPercent = valueLabel(group, "lblBoxPercent", Texts::tr("80% of field    (about 85% to 90% is ideal)"));
        grid->addWidget(new QLabel(Texts::tr("Enter the working area of this lens:"), group), 0, 0);
        grid->addWidget(sbFieldSize, 0, 1);
        grid->addWidget(new QLabel(Texts::tr("Enter the size of the box to output:"), group), 1, 0);
        grid->addWidget(sbBoxSize, 1, 1);
        grid->addWidget(lblBoxPercent, 1, 2);
        v->addWidget(group);
        v->addStretch(1);
    }
    // QWizard gives a page the id after the highest one in use, starting from 0, so this one
    // becomes page 0.
    wizard->addPage(Pg1_Size);

    // 1: output settings, then Frame / Start / Stop.
    Pg2_Settings = new QWizardPage(wizard);
    Pg2_Settings->setObjectName(QStringLiteral("Pg2_Settings"));
    Pg2_Settings->setTitle(Texts::tr("Laser Output Settings"));
    {
        auto *v = new QVBoxLayout(Pg2_Settings);
        auto *output = new QGroupBox(Texts::tr("Step 1 - Set output parameters"), Pg2_Settings);
        auto *form = new QFormLayout(output);
        sbSpeed = intBox(output, "sbSpeed", 10, 5000, 1, 300, Texts::tr("mm/sec"));
        // Limits start at 0.5, so a power of zero cannot be entered; the same holds for the
        // frequency below.
        sbPower = realBox(output, "sbPower", 2, 0.5, 100.0, 1.0, 20.0, Texts::tr("%"));
        sbFreq = realBox(output, "sbFreq", 2, 0.5, 2000.0, 10.0, 30.0, Texts::tr("kHz"));
        sbQPulse = intBox(output, "sbQPulse", 1, 1000, 1, 200, Texts::tr("ns"));
        form->addRow(Texts::tr("Speed"), sbSpeed);
        form->addRow(Texts::tr("Power"), sbPower);
        form->addRow(Texts::tr("Frequency"), sbFreq);
        form->addRow(Texts::tr("Q-Pulse"), sbQPulse);
        v->addWidget(output);
        auto *run = new QGroupBox(Texts::tr("Step 2 - Test the scale, then mark the output"), Pg2_Settings);
        auto *h = new QHBoxLayout(run);
        // The icons are Qt resources, loaded by path. A wrong path gives a button with text only,
        // not an error.
        pbFrame = runButton(run, "pbFrame", Texts::tr("Frame"), ":/res/icons/square-dashed-rounded-128.png");
        pbStart = runButton(run, "pbStart", Texts::tr("Start"), ":/res/icons/play-128.png");
        pbStop = runButton(run, "pbStop", Texts::tr("Stop"), ":/res/icons/stop-128.png");
        h->addWidget(pbFrame);
        h->addWidget(pbStart);
        h->addWidget(pbStop);
        v->addWidget(run);
        v->addStretch(1);
    }
    wizard->addPage(Pg2_Settings);

    // 2: the eight orientations, codes 0-3 on the first row, 4-7 on the second.
    Pg3_Orientation = new QWizardPage(wizard);
    Pg3_Orientation->setObjectName(QStringLiteral("Pg3_Orientation"));
    Pg3_Orientation->setTitle(Texts::tr("Orientation"));
    {
        auto *v = new QVBoxLayout(Pg3_Orientation);
        v->addWidget(wrapped(Pg3_Orientation, Texts::tr("Select the image below that matches the result from your laser.")));
        v->addWidget(
            wrapped(Pg3_Orientation, Texts::tr("Note that only one of these will be an exact match, so choose carefully.")));
        auto *grid = new QGridLayout;
        for (int code = 0; code < kOrientations; ++code) {
            auto *b = new QPushButton(Pg3_Orientation);
            // The name spells the code in three binary digits: code 5 is pb_Orient_101. It sits at
            // 5 / 4 = 1 and 5 % 4 = 1, the second row and second column.
            const QByteArray name = "pb_Orient_" + QByteArray::number((code >> 2) & 1) +
                                    QByteArray::number((code >> 1) & 1) + QByteArray::number(code & 1);
            b->setObjectName(QString::fromLatin1(name));
            b->setCheckable(true);
            // Makes the checkable buttons with the same parent behave like radio buttons, so
            // checking one releases the others. Another auto-exclusive button placed directly on
            // this page would join the group.
            b->setAutoExclusive(true);
            // Push buttons in a dialog are auto-default unless told otherwise, and Enter would
            // then press the focused picture instead of moving the wizard on.
            b->setAutoDefault(false);
            b->setDefault(false);
            b->setMinimumSize(kOrientSide, kOrientSide);
            b->setIconSize(QSize(kOrientIcon, kOrientIcon));
            grid->addWidget(b, code / 4, code % 4);
            // The index is the orientation code, so the position of the checked button is the
            // answer itself.
            orient[size_t(code)] = b;
        }
        // Code 0 starts checked, and an exclusive group does not let the user uncheck its last
        // button, so there is always an answer. It is also the only one given a picture here.
        pb_Orient_000 = orient[0];
        pb_Orient_000->setIcon(QIcon(QStringLiteral(":/res/graphics/OrientationDragon.png")));
        pb_Orient_000->setChecked(true);
        v->addLayout(grid);
        v->addWidget(wrapped(Pg3_Orientation, Texts::tr("Click Next when ready.")));
        v->addStretch(1);
    }
    wizard->addPage(Pg3_Orientation);

    // 3 and 4: the measurements.
    Pg4_Horizontal = new QWizardPage(wizard);
    Pg4_Horizontal->setObjectName(QStringLiteral("Pg4_Horizontal"));
    Pg4_Horizontal->setTitle(Texts::tr("Horizontal Measurements"));
    // The call fills sb_HPoint through its reference parameter and returns the guide; the next
    // page does the same with sb_VPoint.
    lblMeasure_H = measurePage(Pg4_Horizontal,
                               Texts::tr("<html><head/><body><p>Carefully measure the distance from each indicated point to "
                                  "the vertical center line.</p><p>Enter the measurements in the corresponding boxes "
                                  "on the right.</p></body></html>"),
                               "lblMeasure_H", "sb_HPoint", sb_HPoint);
    wizard->addPage(Pg4_Horizontal);
    Pg5_Vertical = new QWizardPage(wizard);
    Pg5_Vertical->setObjectName(QStringLiteral("Pg5_Vertical"));
    Pg5_Vertical->setTitle(Texts::tr("Vertical Measurements"));
    lblMeasure_V = measurePage(Pg5_Vertical,
                               Texts::tr("<html><head/><body><p>Carefully measure the distance from each indicated point to "
                                  "the horizontal center line.</p><p>Enter the measurements in the corresponding "
                                  "boxes on the right.</p></body></html>"),
                               "lblMeasure_V", "sb_VPoint", sb_VPoint);
    wizard->addPage(Pg5_Vertical);

    // 5: the results.
    Pg6_Complete = new QWizardPage(wizard);
    Pg6_Complete->setObjectName(QStringLiteral("Pg6_Complete"));
    Pg6_Complete->setTitle(Texts::tr("Results"));
    {
        auto *v = new QVBoxLayout(Pg6_Complete);
        v->addWidget(wrapped(
            Pg6_Complete,
            Texts::tr("<html><head/><body><p>Calibration is complete.  The field size has been adjusted to give you the "
               "largest usable area.</p><p>Note that outside the specified field for the lens, power may decrease "
               "slightly due to increased spot size and reduced focus.</p></body></html>")));
        auto *field = new QGroupBox(Texts::tr("Field:"), Pg6_Complete);
        auto *ff = new QFormLayout(field);
        cbMaximizeArea = new QCheckBox(Texts::tr("Maximize working area"), field);
        cbMaximizeArea->setObjectName(QStringLiteral("cbMaximizeArea"));
        lblMaxField = valueLabel(field, "lblMaxField", Texts::tr("175mm"));
        lblRecommended = valueLabel(field, "lblRecommended", Texts::tr("175mm"));
        // A row of one widget spans both columns of the form, since the check box brings its own
        // text.
        ff->addRow(cbMaximizeArea);
        ff->addRow(Texts::tr("Maximum size:"), lblMaxField);
        ff->addRow(Texts::tr("Recommended:"), lblRecommended);
        auto *galvos = new QHBoxLayout;
        galvos->addWidget(field);
        // Builds the results group for one galvo. The label parameters are references to pointers,
        // so each call sets the members passed to it, and one body serves both galvos. It captures
        // by reference and is used only inside this block, while galvos is still in scope.
        const auto galvoGroup = [&](const QString &title, const char *axisName, const QString &axis,
                                    const char *scale, const char *bulge, const char *trap, const char *skew,
                                    QLabel *&axisLabel, QLabel *&scaleLabel, QLabel *&bulgeLabel,
                                    QLabel *&trapLabel, QLabel *&skewLabel) {
            auto *g = new QGroupBox(title, Pg6_Complete);
            auto *f = new QFormLayout(g);
            axisLabel = valueLabel(g, axisName, axis);
            scaleLabel = valueLabel(g, scale, Texts::tr("100%"));
            // A plain number as text and not meant for translation, unlike the captions around it.
            bulgeLabel = valueLabel(g, bulge, QStringLiteral("1.000"));
            trapLabel = valueLabel(g, trap, QStringLiteral("1.000"));
            skewLabel = valueLabel(g, skew, QStringLiteral("1.000"));
            f->addRow(Texts::tr("Axis:"), axisLabel);
            f->addRow(Texts::tr("Scale:"), scaleLabel);
            f->addRow(Texts::tr("Bulge:"), bulgeLabel);
            f->addRow(Texts::tr("Trapezoid:"), trapLabel);
            f->addRow(Texts::tr("Skew:"), skewLabel);
            galvos->addWidget(g);
        };
        // The axis is a label of its own and not part of the title, so it can be changed without
        // rebuilding the group.
        galvoGroup(Texts::tr("Galvo 1:"), "lblG1Axis", Texts::tr("X axis"), "lblG1Scale", "lblG1Bulge", "lblG1Trapezoid",
                   "lblG1Skew", lblG1Axis, lblG1Scale, lblG1Bulge, lblG1Trapezoid, lblG1Skew);
        galvoGroup(Texts::tr("Galvo 2:"), "lblG2Axis", Texts::tr("Y axis"), "lblG2Scale", "lblG2Bulge", "lblG2Trapezoid",
                   "lblG2Skew", lblG2Axis, lblG2Scale, lblG2Bulge, lblG2Trapezoid, lblG2Skew);
        v->addLayout(galvos);
        lblProblem = new QLabel(Pg6_Complete);
        lblProblem->setObjectName(QStringLiteral("lblProblem"));
        lblProblem->setWordWrap(true);
        lblProblem->setStyleSheet(QStringLiteral("color: #a00000;"));
        // A hidden widget takes no room in the layout. Setting its text is not enough to report a
        // problem; it has to be shown as well.
        lblProblem->hide();
        v->addWidget(lblProblem);
        v->addWidget(wrapped(Pg6_Complete, Texts::tr("Click 'Done' to apply these results to your device settings.")));
        v->addStretch(1);
    }
    wizard->addPage(Pg6_Complete);

    // Follows the pages in order, then the arrays by index. This has to come last, because the
    // widgets must exist and share one window before setTabOrder can link them. A control added to
    // these pages needs an entry here to take its place in the chain.
    QList<QWidget *> order = {sbFieldSize, sbBoxSize, sbSpeed, sbPower, sbFreq, sbQPulse, pbFrame, pbStart, pbStop};
    for (QPushButton *b : orient)
        order << b;
    for (QDoubleSpinBox *b : sb_HPoint)
        order << b;
    for (QDoubleSpinBox *b : sb_VPoint)
        order << b;
    // Links neighbours in pairs, starting at 1 so that i - 1 is valid. With 9 single controls, 8
    // orientations and 12 distances, 29 widgets take 28 links.
    for (qsizetype i = 1; i < order.size(); ++i)
        QWidget::setTabOrder(order[i - 1], order[i]);
}
