/*
 * Wraps a MacroWidget in a dock and forwards refresh() to it; the constructor creates the panel,
 * so it exists before callers can reach it.
 */
#include "ui/docks/MacroDock.h"

#include "ui/docks/MacroWidget.h"

namespace {

constexpr int kHintWidth = 320;
constexpr int kHintHeight = 200;

} // namespace

void MacroDock::retranslate()
{
    setWindowTitle(tr("Macros", "Shortcut buttons to run more complex device instructions"));
}

MacroDock::MacroDock(QWidget *parent) : QDockWidget(parent)
{
    // The main window's dock states know the dock by this name.
    setObjectName(QStringLiteral("Macros"));
    retranslate();
    setAllowedAreas(Qt::AllDockWidgetAreas);
    setFeatures(QDockWidget::DockWidgetClosable | QDockWidget::DockWidgetMovable | QDockWidget::DockWidgetFloatable);
    // The dock is the parent and so deletes the panel.
    panel = new MacroWidget(this);
    setWidget(panel);
}

void MacroDock::refresh()
{
    panel->refresh();
}

QSize MacroDock::sizeHint() const
{
    // Only a preferred size; the layout may choose another.
    return {kHintWidth, kHintHeight};
}
