#pragma once
// The gantry device settings dialog on a scratch settings folder, a device of its own and the
// recording driver, with recording message boxes: the tests script the driver's answers and
// the device's settings, then open the dialog as the Device Settings command does.

#include "core/AppGlobals.h"
#include "document/DeviceDefinition.h"
#include "laser/ConnectionKind.h"
#include "laser/DeviceTypes.h"
#include "support/FakeProtocol.h"
#include "support/ScratchPrefsFolder.h"
#include "support/ScriptedMessageBoxes.h"
#include "ui/dialogs/DeviceSettingsDialog.h"
#include "ui/dialogs/Ui_DeviceSettingsDialog.h"

#include <QJsonObject>
#include <QStringList>
#include <QTabWidget>

#include <memory>

namespace testsupport {

class DeviceSettingsBed
{
public:
    DeviceSettingsBed() : installed(boxes)
    {
        registerConnectionKinds();
        registerDeviceTypes();
        device.DisplayName = QStringLiteral("Bench");
        device.Name = QStringLiteral("GRBL");
        device.connectionKind = ConnectionKindId::Serial;
        device.Width = 300.0f;
        device.Height = 200.0f;
        device.setInt(QStringLiteral("Units"), 0);
        appGlobals.device = &device;
        appGlobals.deviceUnits.setKind(0);
        protocol.name = QStringLiteral("GRBL");
    }
    ~DeviceSettingsBed()
    {
        dialog.reset();
        appGlobals.device = nullptr;
        appGlobals.deviceUnits.setKind(0);
    }
    DeviceSettingsBed(const DeviceSettingsBed &) = delete;
    DeviceSettingsBed &operator=(const DeviceSettingsBed &) = delete;

    // A streaming G-code device (serial unless set otherwise).
    void gcode()
    {
        protocol.answers[QStringLiteral("IsStreaming")] = true;
    }
    void grbl()
    {
        gcode();
        protocol.answers[QStringLiteral("IsGrbl")] = true;
        protocol.answers[QStringLiteral("SupportsBaudRate")] = true;
        protocol.answers[QStringLiteral("SupportsLaserFire")] = true;
        protocol.answers[QStringLiteral("SupportsSkipWhite")] = true;
        protocol.answers[QStringLiteral("UsesSScale")] = true;
        protocol.answers[QStringLiteral("SupportsAirAssistOptions")] = true;
        protocol.answers[QStringLiteral("SupportsZAxis")] = true;
        protocol.answers[QStringLiteral("SupportsFinishPosition")] = true;
        protocol.answers[QStringLiteral("SupportsReadSimParams")] = true;
        protocol.baudRate = 115200;
        protocol.sScale = 1000.0f;
    }
    // A controller that runs jobs itself (not streaming), on a network address.
    void networkDsp(const QString &address = QStringLiteral("192.168.1.100"))
    {
        protocol.name = QStringLiteral("Ruida");
        device.Name = QStringLiteral("Ruida");
        device.connectionKind = ConnectionKindId::UDP;
        device.Info = address;
        protocol.answers[QStringLiteral("IsStreaming")] = false;
    }

    DeviceSettingsDialog &open()
    {
        dialog = std::make_unique<DeviceSettingsDialog>();
        dialog->setDevice(&device);
        dialog->setProtocol(&protocol);
        dialog->show();
        return *dialog;
    }
    Ui_DeviceSettingsDialog &ui() { return *dialog->ui(); }

    QStringList tabTitles() const
    {
        QStringList titles;
        QTabWidget *tabs = dialog->ui()->twTabs;
        for (int i = 0; i < tabs->count(); ++i)
            titles << tabs->tabText(i);
        return titles;
    }

    ScratchPrefsFolder scratch;
    ScriptedMessageBoxes boxes;
    InstalledMessageBoxes installed;
    DeviceDefinition device;
    FakeProtocol protocol;
    std::unique_ptr<DeviceSettingsDialog> dialog;
};

} // namespace testsupport
