/*
 * Arranges nine radio buttons in a 3 by 3 grid and packs both alignments into each button's group
 * id. Setting, reading and reporting an alignment all go through that id, so the group's checked
 * button is the only record of the choice. One button is checked during construction, before any
 * caller can ask for the alignment.
 */
#include "ui/widgets/OriginWidget.h"

#include <QButtonGroup>
#include <QGridLayout>
#include <QGroupBox>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

constexpr int kSide = 3;
constexpr int kButtonCount = kSide * kSide;
// The nine buttons fit the 50 x 54 pixels the forms give the widget.
constexpr int kGridSpacing = 1;

// Button id = row * 3 + column, row the vertical and column the horizontal alignment.
int idFor(int h, int v)
{
    // ALIGN_RIGHT with ALIGN_VCENTER gives 1 * 3 + 2 = 5; back again, 5 % 3 = 2 and 5 / 3 = 1.
    return v * kSide + h;
}

// Indexed by button id, so the order must follow idFor. The texts are only marked here;
// retranslate looks them up.
const char *const kTips[kButtonCount] = {
    QT_TRANSLATE_NOOP("OriginWidget", "Top Left"),    QT_TRANSLATE_NOOP("OriginWidget", "Top"),
    QT_TRANSLATE_NOOP("OriginWidget", "Top Right"),   QT_TRANSLATE_NOOP("OriginWidget", "Left"),
    QT_TRANSLATE_NOOP("OriginWidget", "Center"),      QT_TRANSLATE_NOOP("OriginWidget", "Right"),
    QT_TRANSLATE_NOOP("OriginWidget", "Bottom Left"), QT_TRANSLATE_NOOP("OriginWidget", "Bottom"),
    QT_TRANSLATE_NOOP("OriginWidget", "Bottom Right"),
};

} // namespace

OriginWidget::OriginWidget(QWidget *parent) : QFrame(parent)
{
    setFrameShape(QFrame::StyledPanel);
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    box = new QGroupBox(this);
    outer->addWidget(box);
    auto *grid = new QGridLayout(box);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setSpacing(kGridSpacing);
    group = new QButtonGroup(this);
    group->setExclusive(true);
    for (int v = 0; v < kSide; ++v) {
        for (int h = 0; h < kSide; ++h) {
            auto *button = new QRadioButton(box);
            button->setObjectName(QStringLiteral("origin%1%2").arg(v).arg(h));
            group->addButton(button, idFor(h, v));
            grid->addWidget(button, v, h, Qt::AlignCenter);
        }
    }
    // An exclusive group keeps one button checked once there is one, so checkedId never gives -1
    // to getOrigin.
    group->button(idFor(ALIGN_HCENTER, ALIGN_VCENTER))->setChecked(true);
    // idClicked comes from clicks, not from setChecked, which is why setOrigin stays silent.
    connect(group, &QButtonGroup::idClicked, this, &OriginWidget::clicked);
    retranslate();
}

void OriginWidget::setOrigin(ALIGN_H h, ALIGN_V v)
{
    // Without this test a bad pair could hit a wrong button: h = 3 with v = 0 gives id 3, the left
    // one of the middle row.
    if (h < ALIGN_LEFT || h > ALIGN_RIGHT || v < ALIGN_TOP || v > ALIGN_BOTTOM)
        return;
    group->button(idFor(h, v))->setChecked(true);
}

void OriginWidget::getOrigin(ALIGN_H *h, ALIGN_V *v) const
{
    const int id = group->checkedId();
    // Either pointer may be null when the caller wants just one alignment.
    if (h)
        *h = ALIGN_H(id % kSide);
    if (v)
        *v = ALIGN_V(id / kSide);
}

void OriginWidget::clicked(int id)
{
    emit originChanged(ALIGN_H(id % kSide), ALIGN_V(id / kSide));
}

void OriginWidget::setToolbarStyle()
{
    // Remembered so that a later retranslate does not bring the title back.
    toolbarStyle = true;
    setFrameShape(QFrame::NoFrame);
    box->setTitle(QString());
    box->setFlat(true);
    box->setStyleSheet(QStringLiteral("QGroupBox { border: none; margin: 0px; padding: 0px; }"));
}

void OriginWidget::retranslate()
{
    if (!toolbarStyle)
        box->setTitle(tr("Origin"));
    for (int id = 0; id < kButtonCount; ++id)
        group->button(id)->setToolTip(tr(kTips[id]));
}
