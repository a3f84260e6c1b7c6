/*
 * Builds four radio buttons in a two-by-two grid and keeps the chosen corner as two integers
 * beside them. A user's click runs the slot of that button, which writes both integers; setCorner
 * writes them first and then checks a button. getCorner reads the integers, not the buttons.
 */
#include "ui/widgets/CornerWidget.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {
constexpr int kFormWidth = 65;
constexpr int kFormHeight = 62;
} // namespace

CornerWidget::CornerWidget(QWidget *parent) : QWidget(parent)
{
    setWindowTitle(tr("Corner"));
    resize(kFormWidth, kFormHeight);
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    grpCorner = new QGroupBox(tr("Corner"), this);
    grpCorner->setObjectName(QStringLiteral("grpCorner"));
    outer->addWidget(grpCorner);
    auto *grid = new QGridLayout(grpCorner);
    const auto make = [this](const char *name) {
        // The common parent makes the four buttons exclusive: checking one unchecks the others.
        auto *b = new QRadioButton(grpCorner);
        b->setObjectName(QLatin1String(name));
        return b;
    };
    rb_UL = make("rb_UL");
    rb_UR = make("rb_UR");
    rb_BL = make("rb_BL");
    rb_BR = make("rb_BR");
    // The left column's indicators sit on their right, so all four point at the centre.
    rb_UL->setLayoutDirection(Qt::RightToLeft);
    rb_BL->setLayoutDirection(Qt::RightToLeft);
    grid->addWidget(rb_UL, 0, 0);
    grid->addWidget(rb_UR, 0, 1);
    grid->addWidget(rb_BL, 1, 0);
    grid->addWidget(rb_BR, 1, 1);
    // Matches slot names such as on_rb_UL_clicked to object names, so it must run after the
    // buttons are made and named.
    QMetaObject::connectSlotsByName(this);
    // setChecked does not emit clicked, so no slot runs here; this button must agree with the
    // members' initial left and bottom.
    rb_BL->setChecked(true);
}

void CornerWidget::setCorner(int h, int v)
{
    // setCorner(1, 0) matches no button, yet getCorner then returns 1 and 0 until the next click
    // or call.
    horizontal = h;
    vertical = v;
    QRadioButton *match = nullptr;
    if (h == kLeft && v == kTop)
        match = rb_UL;
    else if (h == kLeft && v == kBottom)
        match = rb_BL;
    else if (h == kRight && v == kTop)
        match = rb_UR;
    else if (h == kRight && v == kBottom)
        match = rb_BR;
    if (match)
        match->setChecked(true);
}

void CornerWidget::getCorner(int &h, int &v) const
{
    h = horizontal;
    v = vertical;
}

void CornerWidget::setTitle(const QString &text)
{
    grpCorner->setTitle(text);
}

QString CornerWidget::title() const
{
    return grpCorner->title();
}

void CornerWidget::on_rb_UR_clicked()
{
    horizontal = kRight;
    vertical = kTop;
}

void CornerWidget::on_rb_UL_clicked()
{
    horizontal = kLeft;
    vertical = kTop;
}

void CornerWidget::on_rb_BR_clicked()
{
    horizontal = kRight;
    vertical = kBottom;
}

void CornerWidget::on_rb_BL_clicked()
{
    horizontal = kLeft;
    vertical = kBottom;
}
