#pragma once
// A scroll area for a dock's panel that is taller than some screens: it is as wide as the panel
// needs (with the scroll bar beside it) but asks for little height, and the panel scrolls up
// and down once the dock is shorter than the panel. The dock that shows it owns it.

#include <QScrollArea>

class VerticalScrollArea : public QScrollArea
{
    Q_OBJECT
public:
    explicit VerticalScrollArea(QWidget *parent = nullptr);

    QSize minimumSizeHint() const override;
    QSize sizeHint() const override;
};
