#pragma once
// The main window with its device and port selectors under test: a driver whose automatic-port
// answer and USB ids are scripted, connections of every port kind that record each open with
// the port they were pointed at (and never open anything), and the listings and the port menu
// replaced by scripted ones. GUI thread only.

#include "core/AppGlobals.h"
#include "document/DeviceDefinition.h"
#include "laser/ConnectionKind.h"
#include "laser/ProtocolDescriptor.h"
#include "laser/connections/Connection_CDM.h"
#include "laser/connections/Connection_LibUSB.h"
#include "laser/connections/Connection_Serial_Sync.h"
#include "support/FakeProtocol.h"
#include "support/RecordingConnection.h"
#include "ui/mainwindow/MainWindow.h"
#include "ui/mainwindow/Ui_MainWindow.h"
#include "ui/prefs/AppPrefs.h"
#include "ui/widgets/QDeviceComboBox.h"
#include "ui/widgets/QDynamicComboBox.h"

#include <QAction>
#include <QMenu>
#include <QSignalBlocker>
#include <QStringList>

#include <functional>

namespace testsupport {

// What the next driver answers, and every open of every connection since the last reset.
struct PortScript
{
    bool autoPort = true;
    QList<int> usbIds;
    QStringList opens; // "<kind> <port>", the port "-" when the connection was told none
    int protocolsMade = 0;
};

inline PortScript &portScript()
{
    static PortScript script;
    return script;
}

class PortProtocol : public FakeProtocol
{
public:
    PortProtocol() { ++portScript().protocolsMade; }
    bool SupportsAutoPort() override { return portScript().autoPort; }
    bool GetUSBDeviceIDs(QList<int> &ids) override
    {
        ids = portScript().usbIds;
        return !ids.isEmpty();
    }
    // A real driver opens its connection here; the open is what the tests count.
    bool Initialize() override
    {
        if (connection())
            connection()->OpenWait(0);
        return true;
    }
};

inline Protocol *makePortProtocol()
{
    return new PortProtocol;
}

inline constexpr char kPortDeviceType[] = "Test Ports";

inline void registerPortDeviceType()
{
    static const ProtocolDescriptor type(QString::fromLatin1(kPortDeviceType), QString(),
                                         ConnectionKindId::Serial, makePortProtocol);
}

inline QString openedPort(const QString &port)
{
    return port.isEmpty() ? QStringLiteral("-") : port;
}

class CountedSerial : public Connection_Serial_Sync
{
public:
    bool OpenWait(int32_t) override
    {
        portScript().opens << QStringLiteral("serial ") + openedPort(targetPort);
        return false;
    }
};

class CountedCdm : public Connection_CDM
{
public:
    bool OpenWait(int32_t) override
    {
        portScript().opens << QStringLiteral("cdm ") + openedPort(deviceName);
        return false;
    }
};

class CountedUsb : public Connection_LibUSB
{
public:
    bool OpenWait(int32_t) override
    {
        // Opening picks its board by the selection, so that is what a USB open records.
        portScript().opens << QStringLiteral("usb ") + openedPort(selectedDevice);
        return false;
    }
};

class CountedTcp : public RecordingConnection
{
public:
    bool OpenWait(int32_t) override
    {
        portScript().opens << QStringLiteral("tcp");
        return false;
    }
};

class PortWindow : public MainWindow
{
public:
    QStringList usbListing;  // what the USB listing finds, whatever the ids
    QStringList ftdiListing; // what the FTDI listing finds
    QList<QList<uint32_t>> usbIdsAsked;
    QStringList menuTexts;   // the actions of the last port menu, in order
    QString triggerInMenu;   // the text of the action the menu's user picks, if any
    bool realMenu = false;   // the menu runs as the program runs it, after being recorded
    int portMenus = 0;

    // Appends a device of the test type on `kind` to the device list and to the device
    // selector (without switching to it); the item's data is its list index.
    DeviceDefinition *addDevice(const QString &displayName, int32_t kind)
    {
        registerPortDeviceType();
        auto *device = new DeviceDefinition;
        device->Name = QString::fromLatin1(kPortDeviceType);
        device->DisplayName = displayName;
        device->connectionKind = kind;
        device->Width = 300.0f;
        device->Height = 200.0f;
        AppPrefs *prefs = appGlobals.prefs;
        prefs->DeviceList.append(device);
        const QSignalBlocker block(ui->cbDeviceList);
        ui->cbDeviceList->addItem(displayName, int(prefs->DeviceList.size() - 1));
        ui->cbDeviceList->setCurrentIndex(-1);
        return device;
    }
    QStringList portTexts() const
    {
        QStringList out;
        for (int i = 0; i < ui->cbSerialPort->count(); ++i)
            out << ui->cbSerialPort->itemText(i);
        return out;
    }
    QStringList portData() const
    {
        QStringList out;
        for (int i = 0; i < ui->cbSerialPort->count(); ++i)
            out << ui->cbSerialPort->itemData(i).toString();
        return out;
    }
    // Picks the port item showing `text` as the user would; false when none shows it.
    bool choosePort(const QString &text)
    {
        const int index = ui->cbSerialPort->findText(text);
        if (index < 0)
            return false;
        if (index == ui->cbSerialPort->currentIndex())
            on_cbSerialPort_currentIndexChanged(index);
        else
            ui->cbSerialPort->setCurrentIndex(index);
        return true;
    }

protected:
    std::unique_ptr<Connection> createDeviceConnection(int32_t kindId, bool) override
    {
        switch (kindId) {
        case ConnectionKindId::Serial:
            return std::make_unique<CountedSerial>();
        case ConnectionKindId::CDM:
            return std::make_unique<CountedCdm>();
        case ConnectionKindId::LibUSB:
            return std::make_unique<CountedUsb>();
        case ConnectionKindId::TCP:
            return std::make_unique<CountedTcp>();
        default:
            return MainWindow::createDeviceConnection(kindId, false);
        }
    }
    QStringList listUsbPorts(const QList<uint32_t> &ids) override
    {
        usbIdsAsked << ids;
        return usbListing;
    }
    QStringList listFtdiPorts() override { return ftdiListing; }
    void runPortMenu(QMenu &menu, const QPoint &globalPos) override
    {
        ++portMenus;
        menuTexts.clear();
        if (realMenu) {
            for (QAction *action : menu.actions())
                menuTexts << action->text();
            MainWindow::runPortMenu(menu, globalPos);
            return;
        }
        QAction *pick = nullptr;
        for (QAction *action : menu.actions()) {
            menuTexts << action->text();
            if (action->text() == triggerInMenu)
                pick = action;
        }
        if (pick)
            pick->trigger();
    }
};

} // namespace testsupport
