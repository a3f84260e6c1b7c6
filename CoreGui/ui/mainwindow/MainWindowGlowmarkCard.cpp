// The main window's calls into the Glowmark drivers' card: the focus calibration offset read
// and written, and the firmware updates. Each answers false unless the connected driver is
// the model asked for (systemFile: the Pro, whose card keeps these files under "/system").
#include "ui/mainwindow/MainWindow.h"

#include "core/AppGlobals.h"
#include "laser/Protocol.h"
#include "laser/gcode/Protocol_Glowmark2.h"
#include "laser/gcode/Protocol_Glowmark3.h"

namespace {

Protocol_Glowmark3 *connectedPro()
{
    return qobject_cast<Protocol_Glowmark3 *>(appGlobals.protocol);
}

// The Glowmark 2 / Core itself: the Pro derives from its driver but keeps other paths.
Protocol_Glowmark2 *connectedGlowmark2()
{
    if (connectedPro())
        return nullptr;
    return qobject_cast<Protocol_Glowmark2 *>(appGlobals.protocol);
}

Protocol_Glowmark2 *connectedGlowmark(bool systemFile)
{
    if (systemFile)
        return connectedPro();
    return connectedGlowmark2();
}

} // namespace

bool MainWindow::readFocusCalibrationOffset(bool systemFile, float &offset)
{
    offset = 0.0f;
    Protocol_Glowmark2 *driver = connectedGlowmark(systemFile);
    return driver && driver->readFocusData(offset);
}

bool MainWindow::writeFocusCalibrationOffset(bool systemFile, float offset)
{
    Protocol_Glowmark2 *driver = connectedGlowmark(systemFile);
    return driver && driver->writeFocusData(offset);
}

bool MainWindow::uploadGlowmark2Firmware(const QByteArray &firmware, const QByteArray &onBoot,
                                         const QByteArray &config)
{
    Protocol_Glowmark2 *driver = connectedGlowmark2();
    return driver && driver->updateFirmware(firmware, onBoot, config);
}

bool MainWindow::uploadGlowmarkProFirmware(const QByteArray &firmware, const QByteArray &baseName)
{
    Protocol_Glowmark3 *driver = connectedPro();
    return driver && driver->updateFirmware(firmware, baseName);
}
