#pragma once
// The dockable "Move" window of the main window, holding the one move panel. Created by the
// main window's constructor as its child; lives as long as the window.

#include <QDockWidget>

class MoveLaserWidget;

class MoveLaserDock : public QDockWidget
{
    Q_OBJECT
public:
    explicit MoveLaserDock(QWidget *parent = nullptr);

    MoveLaserWidget *moveLaserWidget() const { return panel; }
    void retranslate();
    QSize sizeHint() const override;

private:
    MoveLaserWidget *panel = nullptr;
};
