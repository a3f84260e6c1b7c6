#pragma once
// The real main window whose devices all talk through a connection that never opens: the
// driver and every dock and control of a device come up, and nothing leaves the machine.

#include "laser/connections/Connection_None.h"
#include "support/RecordingConnection.h"
#include "ui/mainwindow/MainWindow.h"

#include <memory>

namespace testsupport {

class ClosedLinkMainWindow : public MainWindow
{
public:
    using MainWindow::updateUnitLabels;

protected:
    std::unique_ptr<Connection> createDeviceConnection(int32_t, bool) override
    {
        auto link = std::make_unique<RecordingOpenClose<Connection_None>>();
        link->opens = false;
        return link;
    }
};

} // namespace testsupport
