#include "ui/widgets/VerticalScrollArea.h"

#include <QScrollBar>

#include <algorithm>

namespace {

// The least height the area asks for: a few lines of the panel stay in view.
constexpr int kMinimumHeight = 80;

} // namespace

VerticalScrollArea::VerticalScrollArea(QWidget *parent) : QScrollArea(parent)
{
    setWidgetResizable(true);
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
}

QSize VerticalScrollArea::minimumSizeHint() const
{
    const QWidget *panel = widget();
    if (!panel)
        return QScrollArea::minimumSizeHint();
    // Wide enough for the panel with the scroll bar beside it, which shows once it is short.
    const int frame = 2 * frameWidth();
    const int width = panel->minimumSizeHint().width() + verticalScrollBar()->sizeHint().width() + frame;
    const int height = std::min(panel->minimumSizeHint().height(), kMinimumHeight) + frame;
    return {width, height};
}

QSize VerticalScrollArea::sizeHint() const
{
    const QWidget *panel = widget();
    if (!panel)
        return QScrollArea::sizeHint();
    // At its own size the panel needs no scroll bar.
    const int frame = 2 * frameWidth();
    return panel->sizeHint() + QSize(frame, frame);
}
