// The Help menu's aids for whoever develops or supports the program: the log file, the design
// view's debug drawing, and a place to stop in a debugger with the project at hand.
#include "ui/mainwindow/MainWindow.h"

#include "core/LogHandler.h"
#include "core/SafeFileRead.h"
#include "core/SettingsFolder.h"
#include "document/DeviceDefinition.h"
#include "ui/mainwindow/Ui_MainWindow.h"
#include "ui/prefs/AppPrefs.h"
#include "ui/view/EditWindow.h"
#include "ui/view/PaintStats.h"

#include <QAction>
#include <QDebug>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSignalBlocker>

namespace {

// The device list Inspect Project Shapes reads, beside the user's own settings.
constexpr char kInspectDevicesFile[] = "/InspectDevices.json";

} // namespace

void MainWindow::on_actionEnable_Debug_Log_toggled(bool checked)
{
    setFileLogging(checked);
    // A log file that cannot be opened leaves logging off: the check mark says so.
    if (fileLoggingOn.load() != checked) {
        const QSignalBlocker blocker(ui->actionEnable_Debug_Log);
        ui->actionEnable_Debug_Log->setChecked(fileLoggingOn.load());
    }
}

void MainWindow::on_actionDebug_Drawing_triggered(bool checked)
{
    debugDrawing = checked;
    // The finer switches draw only under this one, so they are offered only with it.
    for (QAction *action : {ui->actionDebug_BezierPoints, ui->actionDebug_BoundingBox, ui->actionDebug_ClosingPrim})
        action->setVisible(checked);
    if (ewEdit)
        ewEdit->update();
}

void MainWindow::on_actionDebug_BezierPoints_triggered(bool checked)
{
    debugBezierPoints = checked;
    if (ewEdit)
        ewEdit->update();
}

void MainWindow::on_actionDebug_BoundingBox_triggered(bool checked)
{
    debugBoundingBox = checked;
    if (ewEdit)
        ewEdit->update();
}

void MainWindow::on_actionDebug_ClosingPrim_triggered(bool checked)
{
    debugClosingSegments = checked;
    if (ewEdit)
        ewEdit->update();
}

void MainWindow::on_actionInspect_Project_Shapes_triggered()
{
    const QString path = settingsFolder() + QLatin1String(kInspectDevicesFile);
    QList<DeviceDefinition *> devices;
    QByteArray bytes;
    const FileReadResult read = readRegularFile(path, kMaxSettingsFileBytes, bytes);
    if (!read.ok())
        qDebug().noquote() << "Inspect:" << path << "not read:" << read.reason;
    else if (prefs)
        devices = prefs->parseDeviceList(QJsonDocument::fromJson(bytes).object().value("DeviceList"));
    qDebug().noquote() << "Inspect:" << devices.size() << "devices read from" << path;
    qDebug().noquote() << "Break here to inspect pathshapes";
    qDeleteAll(devices);
}
