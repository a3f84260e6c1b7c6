#pragma once
// The macro dock: shortcut buttons that send a device's macros to its controller. The main
// window creates one, owns it, and refreshes it on each device activation. GUI thread only.

#include <QDockWidget>

class MacroWidget;

class MacroDock : public QDockWidget
{
    Q_OBJECT
public:
    explicit MacroDock(QWidget *parent = nullptr);

    void refresh();
    // The dock's title in the language now in force.
    void retranslate();
    MacroWidget *macroWidget() const { return panel; }
    QSize sizeHint() const override;

private:
    MacroWidget *panel = nullptr;
};
