/*
 * Creates the named, ready-set widgets the editor forms are built from, and the scroll area that
 * finally takes a form in. A builder makes its widget under a parent, which then owns it, gives it
 * the object name Qt can look it up by, and returns it. TextValueSpinBox adds a text signal driven
 * by the numeric one.
 */
#include "ui/cutsettings/FormBuild.h"

#include <QCheckBox>
#include <QFrame>
#include <QLabel>
#include <QLayout>
#include <QRadioButton>
#include <QScrollArea>
#include <QSpinBox>

namespace formbuild {

QLabel *label(QWidget *parent, const char *name, Qt::Alignment align)
{
    auto *w = new QLabel(parent);
    w->setObjectName(QString::fromLatin1(name));
    // An empty alignment is not passed on, as it would clear the vertical centring a QLabel starts
    // with.
    if (align)
        w->setAlignment(align);
    return w;
}

QDoubleSpinBox *dspin(QWidget *parent, const char *name, double min, double max, int decimals,
                      double step, double value)
{
    auto *w = new QDoubleSpinBox(parent);
    w->setObjectName(QString::fromLatin1(name));
    w->setDecimals(decimals);
    w->setMinimum(min);
    w->setMaximum(max);
    w->setSingleStep(step);
    // The value comes last because setValue clamps to the range in force: 200 would become 99.99
    // under Qt's default maximum.
    w->setValue(value);
    return w;
}

QSpinBox *spin(QWidget *parent, const char *name, int min, int max, int step, int value)
{
    auto *w = new QSpinBox(parent);
    w->setObjectName(QString::fromLatin1(name));
    w->setMinimum(min);
    w->setMaximum(max);
    w->setSingleStep(step);
    w->setValue(value);
    return w;
}

static void placeBox(QAbstractButton *w, Box box, int minHeight)
{
    // Box::Default takes neither branch, so the direction is inherited from the parent.
    if (box == Box::Right)
        w->setLayoutDirection(Qt::RightToLeft);
    else if (box == Box::Left)
        w->setLayoutDirection(Qt::LeftToRight);
    if (minHeight > 0)
        w->setMinimumSize(QSize(0, minHeight));
}

QCheckBox *check(QWidget *parent, const char *name, bool checked, Box box, int minHeight)
{
    auto *w = new QCheckBox(parent);
    w->setObjectName(QString::fromLatin1(name));
    w->setChecked(checked);
    placeBox(w, box, minHeight);
    return w;
}

QRadioButton *radio(QWidget *parent, const char *name, bool checked, Box box, int minHeight)
{
    auto *w = new QRadioButton(parent);
    w->setObjectName(QString::fromLatin1(name));
    w->setChecked(checked);
    placeBox(w, box, minHeight);
    return w;
}

QFrame *hline(QWidget *parent, const char *name)
{
    auto *w = new QFrame(parent);
    w->setObjectName(QString::fromLatin1(name));
    w->setFrameShape(QFrame::HLine);
    w->setFrameShadow(QFrame::Sunken);
    return w;
}

QScrollArea *scrolledForm(QWidget *parent, QLayout *layout, QWidget *&pane)
{
    auto *area = new QScrollArea(parent);
    area->setObjectName(QStringLiteral("saForm"));
    area->setWidgetResizable(true);
    area->setFrameShape(QFrame::NoFrame);
    area->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    pane = new QWidget(area);
    pane->setObjectName(QStringLiteral("formPane"));
    // The layout must not belong to another widget yet, and goes in before setWidget so that the
    // area receives a filled pane.
    pane->setLayout(layout);
    area->setWidget(pane);
    return area;
}

} // namespace formbuild

TextValueSpinBox::TextValueSpinBox(QWidget *parent) : QDoubleSpinBox(parent)
{
    // The signal declared here hides the base one, so the base is named in full. text() includes
    // prefix and suffix.
    connect(this, qOverload<double>(&QDoubleSpinBox::valueChanged), this,
            [this](double) { emit valueChanged(text()); });
}
