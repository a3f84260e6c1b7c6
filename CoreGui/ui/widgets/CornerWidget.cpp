#include "ui/widgets/CornerWidget.h"

#include <QButtonGroup>
#include <QGridLayout>
#include <QGroupBox>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
constexpr int kButtonSize = 18;
}

CornerWidget::CornerWidget(QWidget *parent) : QWidget(parent)
{
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    box = new QGroupBox(this);
    outer->addWidget(box);
    auto *grid = new QGridLayout(box);
    grid->setContentsMargins(4, 4, 4, 4);
    group = new QButtonGroup(this);
    group->setExclusive(true);
    const int corners[4][2] = {{kLeft, kTop}, {kRight, kTop}, {kLeft, kBottom}, {kRight, kBottom}};
    for (int i = 0; i < 4; ++i) {
        auto *b = new QToolButton(box);
        b->setCheckable(true);
        b->setFixedSize(kButtonSize, kButtonSize);
        b->setObjectName(QStringLiteral("corner%1%2").arg(corners[i][0]).arg(corners[i][1]));
        grid->addWidget(b, corners[i][1], corners[i][0]);
        group->addButton(b, i);
        buttons[i] = b;
    }
    // The middle cell keeps the corners apart.
    grid->setRowMinimumHeight(1, kButtonSize);
    grid->setColumnMinimumWidth(1, kButtonSize);
    connect(group, &QButtonGroup::idClicked, this, [this](int id) {
        col = (id % 2) ? kRight : kLeft;
        rw = (id / 2) ? kBottom : kTop;
        emit cornerChanged(col, rw);
    });
    setCorner(kLeft, kBottom);
}

int CornerWidget::indexOf(int column, int row)
{
    return (row >= 1 ? 2 : 0) + (column >= 1 ? 1 : 0);
}

void CornerWidget::setCorner(int column, int row)
{
    col = column >= 1 ? kRight : kLeft;
    rw = row >= 1 ? kBottom : kTop;
    buttons[indexOf(col, rw)]->setChecked(true);
}

void CornerWidget::getCorner(int &column, int &row) const
{
    column = col;
    row = rw;
}

void CornerWidget::setTitle(const QString &text)
{
    box->setTitle(text);
}

QString CornerWidget::title() const
{
    return box->title();
}

QToolButton *CornerWidget::button(int column, int row) const
{
    return buttons[indexOf(column, row)];
}
