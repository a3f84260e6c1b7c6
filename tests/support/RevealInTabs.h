#pragma once
// For dialog tests that reach a control with the mouse: the tab page holding the control is
// brought to the front of its tab widget, so that the control is shown.

#include <QTabWidget>
#include <QWidget>

namespace testsupport {

inline QWidget *revealInTabs(QWidget *w)
{
    for (QWidget *page = w; page && page->parentWidget(); page = page->parentWidget()) {
        if (auto *tabs = qobject_cast<QTabWidget *>(page->parentWidget()->parentWidget())) {
            if (tabs->indexOf(page) >= 0) {
                tabs->setCurrentWidget(page);
                break;
            }
        }
    }
    return w;
}

} // namespace testsupport
