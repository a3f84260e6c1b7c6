#pragma once
// Small builders shared by the two cut settings editor forms: each creates one named widget
// under its parent with the set-up the forms give it. Texts are set by the forms' retranslateUi.

#include <QDoubleSpinBox>
#include <QString>

class QCheckBox;
class QFrame;
class QLabel;
class QLayout;
class QRadioButton;
class QScrollArea;
class QSpinBox;
class QAbstractButton;
class QWidget;

namespace formbuild {

// Where a check box or radio button puts its box: as the style has it, right of its text
// (right-to-left) or explicitly left of it.
enum class Box { Default, Right, Left };

QLabel *label(QWidget *parent, const char *name, Qt::Alignment align = {});
QDoubleSpinBox *dspin(QWidget *parent, const char *name, double min, double max, int decimals,
                      double step, double value);
QSpinBox *spin(QWidget *parent, const char *name, int min, int max, int step, int value);
QCheckBox *check(QWidget *parent, const char *name, bool checked, Box box = Box::Default,
                 int minHeight = 0);
QRadioButton *radio(QWidget *parent, const char *name, bool checked, Box box = Box::Default,
                    int minHeight = 0);
// A sunken horizontal separator line.
QFrame *hline(QWidget *parent, const char *name);
// The form's scroll area "saForm" under `parent`: frameless, scrolling up and down only, its
// widget "formPane" (given back in `pane`) laid out by `layout`. Installed last, so that the
// widgets built on the dialog move into the pane with the layout.
QScrollArea *scrolledForm(QWidget *parent, QLayout *layout, QWidget *&pane);

const Qt::Alignment kRight = Qt::AlignRight | Qt::AlignTrailing | Qt::AlignVCenter;
const Qt::Alignment kLeft = Qt::AlignLeft | Qt::AlignLeading | Qt::AlignVCenter;
const Qt::Alignment kCentre = Qt::AlignCenter;

} // namespace formbuild

// A double spin box that also reports its value as text, for handlers that want the text.
class TextValueSpinBox : public QDoubleSpinBox
{
    Q_OBJECT

public:
    explicit TextValueSpinBox(QWidget *parent = nullptr);

signals:
    void valueChanged(const QString &text);
};
