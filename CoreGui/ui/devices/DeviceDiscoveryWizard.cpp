/*
 * Finds laser controllers attached through FTDI names, serial ports and raw USB, and lets the user
 * pick one to add. Entering the list page starts a blocking scan: ports and USB devices are
 * matched by vendor and product id, the matching probes question the hardware, and a hit appends a
 * record to results. The tree is then filled from results in the same order, so the selection and
 * accept handlers use a row's index directly as an index into results. G-code boards are
 * questioned with text lines here, while DSP and galvo boards go through their protocol drivers in
 * probeDsp. Accepting the wizard stores the selected record in chosen.
 */
#include "ui/devices/DeviceDiscoveryWizard.h"

#include "core/Version.h"
#include "document/DeviceDefinition.h"
#include "laser/ConnectionKind.h"
#include "laser/MachineSettingsTable.h"
#include "laser/Protocol.h"
#include "laser/ProtocolDescriptor.h"
#include "laser/connections/Connection_CDM.h"
#include "laser/connections/Connection_LibUSB.h"
#include "laser/connections/Connection_Serial.h"
#include "laser/connections/SerialPortList.h"
#include "laser/dsp/Protocol_Ruida.h"
#include "laser/galvo/Protocol_JCZFiber.h"
#include "laser/galvo/Protocol_JCZFiber_Thread.h"
#include "laser/gcode/GCodeProbeLines.h"
#include "ui/devices/Ui_DeviceDiscoveryWizard.h"

#include <QCoreApplication>
#include <QDebug>
#include <QElapsedTimer>
#include <QAbstractButton>
#include <QHeaderView>
#include <QPixmap>
#include <QTreeWidget>
#include <QJsonArray>
#include <QLabel>
#include <QMap>
#include <QProgressDialog>
#include <QSerialPortInfo>
#include <QThread>

#include <libusb.h>

#include <cmath>
#include <exception>
#include <limits>
#include <optional>

namespace {

// Every handshake and every reopening of a port leaves the controller this long.
constexpr int kSettleMs = 50;
constexpr int kOpenWaitMs = 1500;
constexpr int kBannerMs = 2000;
constexpr int kLineWaitMs = 200;
constexpr int kConfigLineWaitMs = 100;
// Caps a reply as a whole, while kLineWaitMs caps the gap between two lines. Loops that test both
// end after 200 ms of silence instead of using up the full second.
constexpr int kReplyWindowMs = 1000;
constexpr int kXToolReplyMs = 700;
constexpr int kKelvoQueryMs = 1500;
constexpr int kDumpMs = 2000;
constexpr int kDumpQuietEndMs = 1000;
constexpr int kDumpPauseMs = 100;
constexpr int kConfigMs = 3000;
constexpr int kPaintWaitMs = 10;
constexpr int kDspRetryPauseMs = 200;
constexpr int kGalvoConnectMs = 3000;
constexpr int kGalvoPollMs = 20;
constexpr int kProgressWidth = 300;
constexpr int32_t kSlowBaud = 115200;
constexpr int32_t kFastBaud = 230400;
// Bed size in both directions when a G-code board reports none; a positive $130 or $131 replaces
// it.
constexpr float kDefaultBedMm = 10.0f;
constexpr float kXToolWidthMm = 432.0f;
constexpr float kXToolHeightMm = 406.0f;
constexpr float kGlowmarkProWidthMm = 510.0f;
constexpr float kGlowmarkProHeightMm = 320.0f;
constexpr float kGalvoFieldMm = 110.0f;
// Serves twice in probeGrblFamily: as the X and Y rate when the board reports none, and as the
// limit that both rates must exceed before speedsPerMinute is cleared.
constexpr float kDefaultRateXY = 12000.0f; // mm/min
constexpr float kDefaultRateZ = 6000.0f;
constexpr float kSecondsPerMinute = 60.0f;
constexpr int kXToolPlannerBlocks = 32;
constexpr int kXToolRxBuffer = 512;
constexpr int kMksPlannerBlocks = 32;
constexpr int kMksRxBuffer = 128;
constexpr int kProductStringSize = 256;
constexpr int kListPageId = 1;
constexpr int kListColumns = 3;
constexpr int kInfoColumnWidth = 300;
constexpr int kTypeColumnWidth = 60;
constexpr int kConnectionColumnWidth = 90;
const char *const kBackgroundPixmap = ":/res/icons/logo-blur.png";

// GRBL setting numbers the scan reads.
enum GrblSetting : int {
    StatusReport = 10,
    HomingCycle = 22,
    MaxSpindle = 30,
    LaserMode = 32,
    RateX = 110,
    RateY = 111,
    RateZ = 112,
    AccelX = 120,
    AccelY = 121,
    AccelZ = 122,
    TravelX = 130,
    TravelY = 131,
};

// Blocks the calling thread without running the event loop, so the progress dialog cannot repaint
// during a pause.
void pause(int ms)
{
    QThread::msleep(ms);
}

// Sends the bytes exactly as given; the caller supplies the line ending, which differs between
// commands ("\n" or "\r\n").
void send(Connection &connection, const QByteArray &bytes)
{
    connection.Write(bytes.constData(), int32_t(bytes.size()));
}

// Reads one non-blank line within `ms`, trimmed, and logs it.
bool readLine(Connection_Serial &connection, int ms, QByteArray &line)
{
    QElapsedTimer timer;
    timer.start();
    for (;;) {
        // Blank lines use up the same budget: with ms = 200 and an empty line after 150 ms, the
        // next wait gets 50 ms. A board that sends nothing but line feeds therefore cannot hold
        // the loop open.
        const qint64 left = ms - timer.elapsed();
        if (left <= 0)
            return false;
        if (!connection.ReadLineTimeout(line, int32_t(left)))
            return false;
        line = line.trimmed();
        if (line.isEmpty())
            continue;
        qDebug().noquote() << "rx:" << gcodeprobe::escapedForLog(line);
        return true;
    }
}

// Reads and logs lines until a wait yields nothing.
void readUntilQuiet(Connection_Serial &connection, int ms)
{
    // Here ms is the gap allowed after each line, not a total; every non-blank line starts a new
    // wait.
    QByteArray line;
    while (readLine(connection, ms, line)) {
    }
}

// Accepts a null dialog. For a modal dialog Qt processes events inside setValue, which is what
// repaints the bar between two blocking probes.
void setProgress(QProgressDialog *progress, int value)
{
    if (progress)
        progress->setValue(value);
}

// Builds a serial connection and sets its port, flow control, DTR and baud rate. The caller opens
// it afterwards with OpenWait, so these values are in place by then. Returns null if the factory
// gives no Connection_Serial.
std::unique_ptr<Connection_Serial> makeSerial(const QString &portName, bool hardwareFlow, bool dtr,
                                              int32_t baud)
{
    std::unique_ptr<Connection> made = createConnection(ConnectionKindId::Serial, true);
    auto *serial = dynamic_cast<Connection_Serial *>(made.get());
    if (!serial)
        return {};
    // Ownership moves from the base pointer to the typed one. Without the release both would
    // delete the same object; when the cast above fails, made still owns the object and destroys
    // it.
    made.release();
    std::unique_ptr<Connection_Serial> connection(serial);
    connection->setTargetPort(portName);
    connection->useHardwareFlow = hardwareFlow;
    connection->enableDTR = dtr;
    connection->baudRate = baud;
    return connection;
}

// Leaves the pointer null, so the caller can assign a new connection to it. The pause comes after
// the destruction, giving the port time before the next attempt opens it.
void closeAndDestroy(std::unique_ptr<Connection_Serial> &connection)
{
    if (connection)
        connection->Close();
    connection.reset();
    pause(kSettleMs);
}

// A whole-number setting as GRBL means it; nothing for a value outside int's range.
std::optional<int32_t> truncated(float value)
{
    // Written as a negated "less than" so that NaN is refused too, since each comparison with NaN
    // is false. The int32 maximum becomes 2147483648 as a float, and the strict comparison keeps
    // the cast below in range. 255.9 gives 255.
    if (!(std::fabs(value) < float(std::numeric_limits<int32_t>::max())))
        return std::nullopt;
    return int32_t(value);
}

// The model has to match exactly, in the form probeGrblFamily cuts from the M100 reply. Another
// name yields an empty array, not an error.
QJsonArray reverseIntervals(const QString &model)
{
    struct Interval
    {
        float lineShift;
        int speed;
    };
    static const Interval kD1[] = {{0.08f, 50}, {0.15f, 100}};
    static const Interval kD1Pro[] = {{0.06f, 50}, {0.1f, 100}, {0.08f, 200}, {0.08f, 300}, {0.1f, 400}};
    QJsonArray out;
    auto add = [&out](const Interval *begin, const Interval *end) {
        for (const Interval *i = begin; i != end; ++i)
            out.append(QJsonObject{{QStringLiteral("LineShift"), double(i->lineShift)},
                                   {QStringLiteral("Speed"), i->speed}});
    };
    if (model == QLatin1String("xTool D1"))
        add(std::begin(kD1), std::end(kD1));
    else if (model == QLatin1String("xTool D1Pro"))
        add(std::begin(kD1Pro), std::end(kD1Pro));
    return out;
}

// The settings stored with an xTool record. The model affects the reverse intervals alone; the
// other values are the same for each model.
QJsonObject xToolSettings(const QString &model)
{
    return QJsonObject{
        {QStringLiteral("EnableProcessOffset"), true},
        {QStringLiteral("ProcessOffsetX"), -16},
        {QStringLiteral("ProcessOffsetY"), 0},
        {QStringLiteral("MirrorX"), false},
        {QStringLiteral("MirrorY"), true},
        {QStringLiteral("ReverseIntervals"), reverseIntervals(model)},
        {QStringLiteral("ReverseIntervalCompensation"), true},
        {QStringLiteral("Settings"), QJsonObject{{QStringLiteral("StartGCode"), QStringLiteral("M106 S0")},
                                                 {QStringLiteral("LaserFire_Enable"), true},
                                                 {QStringLiteral("LaserFrame_Enable"), false},
                                                 {QStringLiteral("LaserFire_Power"), 10}}},
    };
}

// Unlike the xTool set, this one has no process offset and no reverse intervals, and it turns
// LaserFrame_Enable on.
QJsonObject orturSettings()
{
    return QJsonObject{
        {QStringLiteral("Settings"), QJsonObject{{QStringLiteral("LaserFire_Enable"), true},
                                                 {QStringLiteral("LaserFrame_Enable"), true},
                                                 {QStringLiteral("LaserFire_Power"), 2}}},
        {QStringLiteral("MirrorX"), false},
        {QStringLiteral("MirrorY"), false},
    };
}

} // namespace

DeviceDiscoveryWizard::DeviceDiscoveryWizard(QWidget *parent)
    : QWizard(parent),
      ui(std::make_unique<Ui_DeviceDiscoveryWizard>())
{
    ui->setupUi(this);
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    setPixmap(QWizard::BackgroundPixmap, QPixmap(QLatin1String(kBackgroundPixmap)));
    setButtonText(QWizard::NextButton, tr("Next", "go to the next page"));
    // Connects the on_<object name>_<signal> slots by name, so it has to follow setupUi, which
    // creates the named widgets. Renaming tvDevices or the wizard's object name in the form leaves
    // the matching slot unconnected.
    QMetaObject::connectSlotsByName(this);
}

// Defined here because the unique_ptr needs the complete Ui_DeviceDiscoveryWizard type to delete
// it.
DeviceDiscoveryWizard::~DeviceDiscoveryWizard() = default;

// Runs on each page change but acts on the list page alone. Going Back and Next again repeats the
// whole scan. The scan has to finish before fillDeviceList, which shows whatever results then
// holds.
void DeviceDiscoveryWizard::on_DeviceDiscoveryWizard_currentIdChanged(int id)
{
    if (id != kListPageId)
        return;
    setupDeviceColumns();
    DeviceDiscover();
    fillDeviceList();
}

void DeviceDiscoveryWizard::setupDeviceColumns()
{
    // Repeated on each entry to the page, which also puts back column widths the user has dragged.
    QTreeWidget *list = ui->tvDevices;
    list->setColumnCount(kListColumns);
    list->setHeaderLabels({tr("Device info"), tr("Type", "device type"), tr("Connection", "connection type")});
    list->setColumnWidth(0, kInfoColumnWidth);
    list->setColumnWidth(1, kTypeColumnWidth);
    list->setColumnWidth(2, kConnectionColumnWidth);
}

// Builds the text of the first column, leaving out an empty port and a baud rate of 0. A GRBL
// record of 400 by 430 on COM3 at 115200 reads "GRBL (400mm x 430mm) at COM3 115200 baud".
QString DeviceDiscoveryWizard::deviceRowText(const DiscoveredDevice &record)
{
    // The size is cut, not rounded: a 432.9 mm bed reads 432.
    QString text = record.displayName +
                   QStringLiteral(" (%1mm x %2mm)").arg(int(record.width)).arg(int(record.height));
    if (!record.port.isEmpty())
        text += QStringLiteral(" at ") + record.port;
    if (record.baudRate != 0)
        text += QStringLiteral(" %1 baud").arg(record.baudRate);
    return text;
}

void DeviceDiscoveryWizard::fillDeviceList()
{
    setButtonText(QWizard::FinishButton, tr("Add Device"));
    QTreeWidget *list = ui->tvDevices;
    list->clear();
    ui->lblStatus->clear();
    // Adds one row per record, in order and without skipping. Sorting or filtering the rows would
    // break the link between row index and results index that the selection and accept handlers
    // rely on.
    for (const DiscoveredDevice &record : results) {
        auto *row = new QTreeWidgetItem(list);
        row->setText(0, deviceRowText(record));
        QString type;
        // Tested before the type flags, because an unsupported record can carry one as well: the
        // M2 Nano is marked as a DSP and still has to read "(Not Supported)".
        if (!record.supported)
            type = tr("(Not Supported)", "unsupported controller type");
        else if (record.isDsp)
            type = tr("(DSP)", "dsp controller type");
        else if (record.isGalvo)
            type = tr("(Galvo)", "galvo controller type");
        else
            type = tr("(GCode)", "gcode controller type");
        row->setText(1, type);
        // A connection kind that is not found leaves the column empty.
        const ConnectionKind *kind = findConnectionKind(record.connectionKind);
        row->setText(2, kind ? kind->displayName : QString());
    }
    if (list->topLevelItemCount() > 0) {
        // Making the first row current also selects it, which runs
        // on_tvDevices_itemSelectionChanged. That handler sets the Finish button according to the
        // record, so nothing more is needed here.
        list->setCurrentItem(list->topLevelItem(0));
        return;
    }
    // With no rows there is no selection to drive the handler, so the button is disabled directly.
    setFinishEnabled(false);
    // An empty list alone looks like a scan that did not run; the way on is named. The lines
    // are broken by hand, so the label asks the page, whose height is fixed, for all of them.
    ui->lblStatus->setText(tr("No laser was found.") + QLatin1Char('\n')
                           + tr("Check that it is connected and switched on, then press Back to search again,\n"
                                "or press Cancel and set it up by hand with \"Add Manually…\"."));
}

void DeviceDiscoveryWizard::setFinishEnabled(bool on)
{
    if (QAbstractButton *finish = button(QWizard::FinishButton))
        finish->setEnabled(on);
}

void DeviceDiscoveryWizard::on_tvDevices_itemSelectionChanged()
{
    // Cleared first, so that the note about an unsupported device does not stay when the user
    // moves on to a supported one.
    ui->lblStatus->clear();
    const QList<QTreeWidgetItem *> selected = ui->tvDevices->selectedItems();
    const int index = selected.isEmpty() ? -1 : ui->tvDevices->indexOfTopLevelItem(selected.first());
    // Covers both an empty selection (-1) and an index beyond results. During a new scan results
    // is emptied while the rows of the previous scan are still in the tree, so the two can differ
    // for a while.
    if (index < 0 || index >= results.size()) {
        setFinishEnabled(false);
        return;
    }
    if (results.at(index).supported) {
        setFinishEnabled(true);
        return;
    }
    ui->lblStatus->setText(tr("The selected device is not currently supported by %1.").arg(QLatin1String(kAppName)));
    setFinishEnabled(false);
}

// Applies the same index check as the selection handler. Without a valid selection chosen keeps
// the value it had.
void DeviceDiscoveryWizard::on_DeviceDiscoveryWizard_accepted()
{
    const QList<QTreeWidgetItem *> selected = ui->tvDevices->selectedItems();
    const int index = selected.isEmpty() ? -1 : ui->tvDevices->indexOfTopLevelItem(selected.first());
    if (index >= 0 && index < results.size())
        chosen = results.at(index);
}

std::unique_ptr<QProgressDialog> DeviceDiscoveryWizard::makeProgressDialog(int maximum)
{
    // The dialog has a Qt parent and a unique_ptr owner. The unique_ptr deletes it at the end of
    // the scan, and a QObject takes itself off its parent's child list when destroyed, so the
    // wizard does not delete it again.
    auto progress = std::make_unique<QProgressDialog>(this);
    progress->setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    progress->setLabelText(tr("Scanning for connected devices..."));
    // Removes the Cancel button; the scan loops have no point at which they would check for a
    // cancel request.
    progress->setCancelButton(nullptr);
    progress->setMinimumWidth(kProgressWidth);
    progress->setRange(0, maximum);
    // Shows the dialog at once; by default QProgressDialog waits a few seconds, judging by how
    // fast the values advance.
    progress->setMinimumDuration(0);
    progress->setWindowModality(Qt::WindowModal);
    progress->setModal(true);
    progress->show();
    return progress;
}

// Runs the three searches in turn on the calling thread: FTDI names, serial ports, then raw USB.
// Results is cleared first, so a repeated scan does not append to the list of the previous one.
void DeviceDiscoveryWizard::DeviceDiscover()
{
    results.clear();
    // Kept above the last value the scan sets, because QProgressDialog resets and hides itself on
    // reaching its maximum. With 3 ports the range ends at 10, while the bar goes to 1 after the
    // FTDI names and to at most 4 after the ports.
    const int maximum = 2 * int(availableSerialPorts().size()) + 4;
    std::unique_ptr<QProgressDialog> progress = makeProgressDialog(maximum);
    setProgress(progress.get(), 0);
    pause(kPaintWaitMs);
    // Setting the same value again lets the dialog paint before the first probe blocks.
    setProgress(progress.get(), 0);
    QCoreApplication::processEvents();

    // The return value is not needed, since a hit has already appended its record.
    for (const QString &name : listFtdiDevices())
        probeRuida(name, true);
    setProgress(progress.get(), 1);

    scanSerialPorts(progress.get());
    scanLibUsb();
    if (progress)
        progress->close();
}

// Looks up each port's USB ids in a table, and the row found decides which probes run and in which
// order. Probes of one port run one after another, since each opens the port for itself.
void DeviceDiscoveryWizard::scanSerialPorts(QProgressDialog *progress)
{
    struct Row
    {
        uint16_t vendor;
        uint16_t product;
        const char *logLine;
        // GCodeThenXTool and RuidaTopWisdomGCode are chains that stop at the first hit, so a port
        // adds at most one record here.
        enum Action { GCode, GCodeThenXTool, Nothing, RuidaOnly, RuidaTopWisdomGCode } action;
        // Firmware assumed by probeSerialGCode until the board says otherwise; it also selects
        // baud rate, flow control and DTR. Rows whose action sends no G-code hold 0, which is not
        // read.
        int32_t kind;
    };
    static const Row kRows[] = {
        {0x1D50, 0x6015, "Smoothieware / Glowmark 2", Row::GCode, Smoothieware},
        {0x0483, 0x5740, "STM32: Probably Gerbil-STM", Row::GCode, Gerbil},
        {0x1FC9, 0x81D9, "Glowmark 2 / Core", Row::Nothing, 0},
        {0x1A86, 0x7523, nullptr, Row::GCodeThenXTool, ConfirmedGrbl},
        {0xFFFF, 0x0005, "Atmega: Probably GRBL, could be LPC", Row::GCode, GenericGrbl},
        {0x2341, 0x0043, "Uno: Probably GRBL", Row::GCode, GenericGrbl},
        {0x0525, 0xA4A7, "FTDI: Probable Ruida 8 series", Row::RuidaOnly, 0},
        {0x0403, 0x6001, "FTDI: Probable Ruida / TopWisdom (possibly GRBL)", Row::RuidaTopWisdomGCode, GenericGrbl},
    };
    // Used for ports without a matching row, including those that have no USB ids. Its zero ids
    // are not compared with anything.
    static const Row kOther = {0, 0, nullptr, Row::GCode, GenericGrbl};

    // Starts at 1 because DeviceDiscover has already set the bar to 1. Ports skipped by the filter
    // below do not advance it.
    int running = 1;
    for (const QSerialPortInfo &info : availableSerialPorts()) {
        if (!serialPortMatches(info, 0))
            continue;
        const QString portName = info.portName();
        qDebug() << "Found port: PID" << info.productIdentifier() << "VID" << info.vendorIdentifier();
        qDebug().noquote() << "Manufacturer:" << info.manufacturer();
        qDebug().noquote() << "Product:" << info.description() << "on" << portName;

        const Row *row = &kOther;
        for (const Row &r : kRows) {
            // QSerialPortInfo returns 0 for an id it does not know, so the has... tests make sure
            // that only real ids are compared.
            if (info.hasVendorIdentifier() && info.hasProductIdentifier()
                && info.vendorIdentifier() == r.vendor && info.productIdentifier() == r.product) {
                row = &r;
                break;
            }
        }
        if (row->logLine)
            qDebug().noquote() << row->logLine;
        switch (row->action) {
        case Row::GCode:
            probeSerialGCode(portName, row->kind, progress, running);
            break;
        case Row::GCodeThenXTool:
            // The first try runs at 115200 as GRBL. The second opens the port again at 230400 and
            // asks with the xTool commands, but only if the first added no record.
            if (!probeSerialGCode(portName, row->kind, progress, running))
                probeSerialGCode(portName, XTool, progress, running);
            break;
        // The port is recognized and logged but not opened.
        case Row::Nothing:
            break;
        case Row::RuidaOnly:
            probeRuida(portName, false);
            break;
        case Row::RuidaTopWisdomGCode:
            // Tries the drivers on the same port in turn: Ruida, TopWisdom, then G-code at 115200.
            // A hit ends the chain.
            if (probeRuida(portName, false))
                break;
            pause(kDspRetryPauseMs);
            if (probeTopWisdom(portName, QString(), false))
                break;
            probeSerialGCode(portName, row->kind, progress, running);
            break;
        }
        ++running;
        setProgress(progress, running);
    }
}

// Walks the USB bus in a libusb context of its own and hands known ids to their probe. Records
// added before an exception stay in results, because the catch block ends this search alone and
// not the wizard.
void DeviceDiscoveryWizard::scanLibUsb()
{
    try {
        libusb_context *context = nullptr;
        if (libusb_init(&context) != 0)
            return;
        libusb_device **list = nullptr;
        const ssize_t count = libusb_get_device_list(context, &list);
        // A negative count is a libusb error code and comes without a list, so the context is all
        // there is to release.
        if (count < 0) {
            libusb_exit(context);
            return;
        }
        for (ssize_t i = 0; i < count; ++i) {
            libusb_device *device = list[i];
            libusb_device_descriptor descriptor{};
            if (libusb_get_device_descriptor(device, &descriptor) != 0)
                continue;
            qDebug().noquote() << QString::asprintf("Vend: 0x%04x  Prod: 0x%04x", descriptor.idVendor,
                                                    descriptor.idProduct);
            const uint16_t vendor = descriptor.idVendor;
            const uint16_t product = descriptor.idProduct;
            // The Tarvo board is reached through its own library, which opens it itself.
            if (vendor == 0x04B4 && product == 0x1004 && probeTarvoFiber())
                continue;
            // Opening the device checks that it can be reached and allows its product string to be
            // read. A device that cannot be opened, for instance for lack of rights or a suitable
            // driver, is skipped.
            libusb_device_handle *handle = nullptr;
            if (libusb_open(device, &handle) != 0)
                continue;
            // Names the device for Connection_LibUSB by its position in this list and its bus
            // address: the fourth entry at address 7 becomes "<3|7>".
            const QString spec = QStringLiteral("<%1|%2>").arg(i).arg(libusb_get_device_address(device));
            QString productText;
            if (vendor == 0x1FC9 && product == 0x201E) {
                // Zero-filled, and read with one byte less than its size, so the text stays
                // terminated. If the read fails, productText ends up empty and probeTopWisdom
                // shows the plain name.
                unsigned char buffer[kProductStringSize] = {};
                libusb_get_string_descriptor_ascii(handle, descriptor.iProduct, buffer,
                                                   kProductStringSize - 1);
                productText = QString::fromLatin1(reinterpret_cast<const char *>(buffer));
            }
            // Closed before any probe below starts, because the probe opens the device again
            // through its own connection.
            libusb_close(handle);

            if (vendor == 0x1FC9 && (product == 0x0083 || product == 0x0085)) {
                probeTrocen(spec);
            } else if (vendor == 0x1FC9 && product == 0x201E) {
                probeTopWisdom(spec, productText, true);
            } else if (vendor == 0x9588 && product == 0x9899) {
                probeJczFiber(spec);
            } else if (vendor == 0x1A86 && product == 0x5512) {
                // Recorded from its ids alone, without any exchange with the board. With supported
                // set to false it appears in the list, but Finish stays disabled while it is
                // selected.
                DiscoveredDevice nano;
                nano.name = QStringLiteral("M2 Nano");
                nano.displayName = QStringLiteral("LihuiyuLabs (Not Supported)");
                nano.connectionKind = ConnectionKindId::LibUSB;
                nano.baudRate = 0;
                nano.isDsp = true;
                nano.supported = false;
                results.append(nano);
            }
        }
        // The 1 also drops the reference that the list holds on each device. It has to happen
        // before the context is closed.
        libusb_free_device_list(list, 1);
        libusb_exit(context);
    } catch (...) {
        qDebug() << "DeviceDiscover: Exception thrown during LibUSB scan";
    }
}

// Opens the port, waits for a startup banner and lets the banner choose the family probe; without
// a known banner, kind decides. Returns whether a record was added.
bool DeviceDiscoveryWizard::probeSerialGCode(const QString &portName, int32_t kind,
                                             QProgressDialog *progress, int progressValue)
{
    // Boards of these two kinds get DTR from the start, the others with DTR down.
    bool dtrRaised = kind == Smoothieware || kind == Gerbil;
    const bool fast = kind == Gerbil || kind == XTool;
    const int32_t baud = fast ? kFastBaud : kSlowBaud;
    std::unique_ptr<Connection_Serial> connection = makeSerial(portName, kind == Smoothieware, dtrRaised, baud);
    if (!connection)
        return false;
    if (fast)
        qDebug().noquote() << "attempting connection... 230400," << (kind == XTool ? "XTool" : "Gerbil")
                           << "DTR setting:" << dtrRaised;
    else
        qDebug() << "attempting connection... 115200, DTR setting:" << dtrRaised;

    connection->OpenWait(kOpenWaitMs);
    // Only the two GRBL kinds get a second attempt. The first connection has to be gone before the
    // new one opens the same port.
    if (!connection->IsOpen() && (kind == GenericGrbl || kind == ConfirmedGrbl)) {
        // Some boards answer only once DTR is up.
        closeAndDestroy(connection);
        // Remembered as well as applied, because it goes into the record as enableDtr.
        dtrRaised = true;
        connection = makeSerial(portName, false, true, kSlowBaud);
        if (!connection)
            return false;
        qDebug() << "attempting connection... 115200, DTR setting:" << true;
        connection->OpenWait(kOpenWaitMs);
    }
    if (!connection->IsOpen()) {
        closeAndDestroy(connection);
        return false;
    }

    qDebug() << "opener";
    // Has three states: empty while no known banner has come, false when a banner was seen but its
    // probe failed, and true when a record was added. A false also skips the fallback below, so
    // the board is not questioned a second time.
    std::optional<bool> added;
    QElapsedTimer timer;
    timer.start();
    QByteArray line;
    // The time is checked before each wait, and a wait may itself last kBannerMs. A line at 1.9 s
    // therefore allows one more wait, up to about 3.9 s.
    while (!added && timer.elapsed() < kBannerMs && readLine(*connection, kBannerMs, line)) {
        if (line == "Smoothie") {
            setProgress(progress, progressValue);
            added = probeSmoothieware(*connection, portName);
        } else if (line.startsWith("Grbl ")) {
            setProgress(progress, progressValue);
            // Offsets 5 and 7 are the digits around the dot: in "Grbl 1.1h" both are 1. The longer
            // "GrblHAL " prefix moves them to 8 and 10 in the next branch.
            added = probeGrblFamily(*connection, gcodeprobe::versionDigit(line, 5),
                                    gcodeprobe::versionDigit(line, 7), portName, ConfirmedGrbl, dtrRaised);
        } else if (line.startsWith("GrblHAL ")) {
            setProgress(progress, progressValue);
            added = probeGrblFamily(*connection, gcodeprobe::versionDigit(line, 8),
                                    gcodeprobe::versionDigit(line, 10), portName, ConfirmedGrbl, dtrRaised);
        } else if (line.startsWith("Kelvo")) {
            setProgress(progress, progressValue);
            added = probeGrblFamily(*connection, 1, 1, portName, Kelvo, dtrRaised);
        } else if (line.endsWith("ok:512")) {
            setProgress(progress, progressValue);
            // The banner outranks the kind passed in, so a port opened as GRBL can still be
            // questioned with the xTool commands.
            added = probeGrblFamily(*connection, 1, 1, portName, XTool, dtrRaised);
        }
    }
    // Reached when no known banner came, as with a board that does not restart when its port
    // opens. Version 0.0 stands for unknown and can still be replaced by a [VER: line.
    if (!added) {
        setProgress(progress, progressValue);
        if (kind == Smoothieware)
            added = probeSmoothieware(*connection, portName);
        else if (kind == Kelvo || kind == XTool)
            added = probeGrblFamily(*connection, 1, 1, portName, kind, dtrRaised);
        else
            added = probeGrblFamily(*connection, 0, 0, portName, kind, dtrRaised);
    }

    // Takes in what the board is still sending until Read reports nothing more, then shuts the
    // link down.
    QByteArray rest;
    while (connection->Read(rest))
        rest.clear();
    connection->Shutdown();
    closeAndDestroy(connection);
    // Has a value by now: either a banner branch or the fallback has set it.
    return *added;
}

// Works in three stages: identify the board, read its $$ settings, then build the record. The
// version and firmware type passed in are starting assumptions that the replies may replace.
// Returns false, with results untouched, when the board does not identify itself well enough.
bool DeviceDiscoveryWizard::probeGrblFamily(Connection_Serial &connection, int major, int minor,
                                            const QString &portName, int32_t firmwareType, bool dtrRaised)
{
    int32_t type = firmwareType;
    QString model;
    int plannerBlocks = 0;
    int rxBufferSize = 0;
    // Set once a line of printable text or a known report arrives. It tells a board that speaks
    // text from the noise a wrong baud rate produces.
    bool readable = false;
    bool kelvoReply = false;
    bool mksBoard = false;
    bool xtoolReply = false;
    QByteArray line;
    QElapsedTimer timer;

    if (type == XTool) {
        qDebug() << "XTool M100 response";
        send(connection, QByteArrayLiteral("M17\nM100\n"));
        pause(kSettleMs);
        timer.start();
        // A silent wait does not end this loop, unlike those of the GRBL branch; the board gets
        // the full 700 ms to answer.
        while (timer.elapsed() < kXToolReplyMs) {
            if (!readLine(connection, kLineWaitMs, line))
                continue;
            if (gcodeprobe::isPrintable(line))
                readable = true;
            if (line.startsWith("M100 xTool")) {
                xtoolReply = true;
                // Fixed values for this family; the replies read in this branch are not searched
                // for buffer sizes.
                plannerBlocks = kXToolPlannerBlocks;
                rxBufferSize = kXToolRxBuffer;
                // Drops "M100 ", so "M100 xTool D1Pro" becomes "xTool D1Pro", the form that
                // reverseIntervals compares.
                model = QString::fromLatin1(line.mid(5)).trimmed();
            }
        }
        // The answer is read and dropped, so that it does not run into the $$ dump further down.
        send(connection, QByteArrayLiteral("$i\r\n"));
        pause(kSettleMs);
        readUntilQuiet(connection, kLineWaitMs);
        if (!readable)
            return false;
    } else {
        // An empty line makes a G-code board answer "ok". Whatever follows that is drained too, so
        // old text is not taken for the $i reply.
        send(connection, QByteArrayLiteral("\n"));
        qDebug() << "Wait for initial response...";
        timer.start();
        while (timer.elapsed() < kReplyWindowMs && readLine(connection, kLineWaitMs, line)) {
            if (line == "ok") {
                readUntilQuiet(connection, kLineWaitMs);
                break;
            }
        }

        qDebug() << "$i response";
        send(connection, QByteArrayLiteral("$i\n"));
        pause(kSettleMs);
        timer.start();
        while (timer.elapsed() < kReplyWindowMs && readLine(connection, kLineWaitMs, line)) {
            if (gcodeprobe::isPrintable(line))
                readable = true;
            // The main source of the two buffer counts. Except on an MKS board with version 1.1, a
            // GRBL board whose counts stay 0 is not recorded.
            if (const auto options = gcodeprobe::readOptionReport(line)) {
                readable = true;
                plannerBlocks = options->plannerBlocks;
                rxBufferSize = options->rxBufferSize;
            } else if (line.startsWith("[OPT:")) {
                readable = true;
            } else if (line.startsWith("[VER:")) {
                readable = true;
                // In "[VER:1.1h" the offsets 5 and 7 are again the digits on either side of the
                // dot.
                major = gcodeprobe::versionDigit(line, 5);
                minor = gcodeprobe::versionDigit(line, 7);
                // Replaces the type the caller assumed, so a board opened as Gerbil that sends
                // this line is recorded as GRBL.
                type = ConfirmedGrbl;
            } else if (line.startsWith("[MODEL:")) {
                const QString named = gcodeprobe::modelFromModelLine(line);
                if (!named.isEmpty())
                    model = named;
            } else if (line.startsWith("[BUILD:")) {
                if (gcodeprobe::buildLineNamesOrtur(line))
                    model = QStringLiteral("Ortur");
            } else if (line.startsWith("[MSG:Using machine:")) {
                if (gcodeprobe::machineLineNamesMksBoard(line))
                    mksBoard = true;
            } else if (line.startsWith("Grbl-Kelvo")) {
                type = Kelvo;
                // Kept apart from type because a [VER: line arriving later would set
                // ConfirmedGrbl; the flag brings Kelvo back before the dump.
                kelvoReply = true;
            }
        }
        if (!readable)
            return false;

        // Asked only when no model, Kelvo line or MKS line has identified the board.
        if (model.isEmpty() && !kelvoReply && !mksBoard) {
            send(connection, QByteArrayLiteral("$c\n"));
            pause(kSettleMs);
            // In GRBL $C switches check mode on and off, so the second one returns the board to
            // the mode it was in.
            send(connection, QByteArrayLiteral("$c\n"));
            pause(kSettleMs);
            timer.start();
            while (timer.elapsed() < kKelvoQueryMs && readLine(connection, kLineWaitMs, line)) {
                if (line.startsWith("Grbl-Kelvo")) {
                    type = Kelvo;
                    kelvoReply = true;
                }
            }
        }
    }

    // The settings dump.
    if (kelvoReply)
        type = Kelvo;
    // Placed after the $i loop because version and board name come in separate lines. It overrides
    // reported counts too, not just missing ones.
    if (major == 1 && minor == 1 && mksBoard) {
        plannerBlocks = kMksPlannerBlocks;
        rxBufferSize = kMksRxBuffer;
    }
    pause(kDumpPauseMs);
    qDebug() << "$$ response";
    send(connection, QByteArrayLiteral("$$\n"));
    pause(kSettleMs);

    QMap<int, float> dump;
    timer.start();
    while (timer.elapsed() < kDumpMs) {
        if (!readLine(connection, kLineWaitMs, line)) {
            // Silence is tolerated during the first second, for boards that are slow to start the
            // dump. If the lines stop at 600 ms without an "ok", the waits end at about 800 and
            // 1000 ms, and the second one leaves the loop.
            if (timer.elapsed() >= kDumpQuietEndMs)
                break;
            continue;
        }
        // A key sent twice keeps its last value.
        if (const auto setting = gcodeprobe::readSettingLine(line))
            dump.insert(setting->key, setting->value);
        // After an xTool reply an "ok" does not end the dump; silence or the 2 s limit does.
        if (!xtoolReply && line == "ok")
            break;
    }

    DiscoveredDevice device;
    // Starting values only: a positive $130 or $131 in the dump replaces the xTool size as well.
    device.width = xtoolReply ? kXToolWidthMm : kDefaultBedMm;
    device.height = xtoolReply ? kXToolHeightMm : kDefaultBedMm;
    device.homeOnStartup = true;
    device.sScale = 255;
    device.statusReportMask = 0;
    // Remains -1 when the board reports no usable $32, which keeps "not reported" apart from a
    // reported 0.
    device.laserMode = -1;
    float rateX = kDefaultRateXY;
    float rateY = kDefaultRateXY;
    float rateZ = kDefaultRateZ;
    // A size or rate of 0 would leave a device with no bed or a simulation that never moves.
    const auto positive = [&dump](int key, float &into) {
        const auto it = dump.constFind(key);
        if (it != dump.constEnd() && it.value() > 0.0f)
            into = it.value();
    };
    // Leaves the target at its default when the key is missing or its value does not fit an int.
    const auto whole = [&dump](int key, int32_t &into) {
        const auto it = dump.constFind(key);
        if (it == dump.constEnd())
            return;
        if (const auto value = truncated(it.value()))
            into = *value;
    };
    whole(StatusReport, device.statusReportMask);
    // Starts at 1, so a board that does not report $22 is recorded as homing on startup.
    int32_t homing = 1;
    whole(HomingCycle, homing);
    device.homeOnStartup = homing != 0;
    whole(MaxSpindle, device.sScale);
    whole(LaserMode, device.laserMode);
    positive(RateX, rateX);
    positive(RateY, rateY);
    positive(RateZ, rateZ);
    positive(TravelX, device.width);
    positive(TravelY, device.height);

    // Readable text alone does not make a record: either both buffer counts are above 0 or the
    // board answered M100 as an xTool.
    if (!(readable && ((plannerBlocks > 0 && rxBufferSize > 0) || xtoolReply)))
        return false;

    device.port = portName;
    device.connectionKind = ConnectionKindId::Serial;
    device.baudRate = kSlowBaud;
    device.enableDtr = dtrRaised;
    // False only when both axes exceed 12000 mm/min: 15000 and 15000 give false, while 15000 and
    // 12000 give true.
    device.speedsPerMinute = !(rateX > kDefaultRateXY && rateY > kDefaultRateXY);
    // In this case model is filled, because on the xTool path the check above passes only with an
    // M100 reply. The assignments below replace what the dump said about homing.
    if (type == XTool) {
        device.name = QStringLiteral("GRBL");
        device.displayName = model;
        device.homeOnStartup = true;
        device.enableDtr = true;
        device.speedsPerMinute = true;
        device.baudRate = kFastBaud;
        device.settings = xToolSettings(model);
    } else if (type == Gerbil) {
        device.name = QStringLiteral("Gerbil-STM");
        device.baudRate = 0;
    } else if (type == Kelvo) {
        device.name = QStringLiteral("Kelvo");
        device.homeOnStartup = true;
        device.baudRate = 0;
    } else {
        device.name = QStringLiteral("GRBL");
        if (!model.isEmpty()) {
            device.displayName = model;
            // Compares the start only, since the name is plain "Ortur" from a [BUILD: line but may
            // be longer from a [MODEL: line.
            if (model.startsWith(QLatin1String("Ortur"))) {
                device.homeOnStartup = true;
                device.speedsPerMinute = true;
                device.settings = orturSettings();
            }
        }
    }

    MotionSimSettings &sim = device.simSettings;
    // GRBL reports rates in mm/min, and the simulation settings take them per second: 12000
    // becomes 200.
    sim.maxSpeedX = rateX / kSecondsPerMinute;
    sim.maxSpeedY = rateY / kSecondsPerMinute;
    sim.maxSpeedZ = rateZ / kSecondsPerMinute;
    // The mean of both axes: 200 and 100 give 150.
    sim.rapidSpeed = (sim.maxSpeedX + sim.maxSpeedY) / 2.0f;
    // Accelerations are taken over only when both X and Y were reported; otherwise the defaults of
    // simSettings stay. A missing Z then counts as 0.
    if (dump.contains(AccelX) && dump.contains(AccelY)) {
        sim.maxAccelX = sim.scanAccelX = dump.value(AccelX);
        sim.maxAccelY = sim.scanAccelY = dump.value(AccelY);
        sim.maxAccelZ = sim.scanAccelZ = dump.value(AccelZ, 0.0f);
    }
    if (device.displayName.isEmpty())
        device.displayName = device.name;
    results.append(device);
    return true;
}

// Asks for the status and for the config file on the card, then adds a record whatever came back.
// Callers get here through a "Smoothie" banner or a matching USB id, so the replies refine the
// name and bed size and do not decide whether there is a device.
bool DeviceDiscoveryWizard::probeSmoothieware(Connection_Serial &connection, const QString &portName)
{
    pause(kSettleMs);
    qDebug() << "? response";
    send(connection, QByteArrayLiteral("?\n"));
    pause(kSettleMs);
    QByteArray machineType;
    QByteArray line;
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < kReplyWindowMs && readLine(connection, kLineWaitMs, line)) {
        // If several status lines name a machine type, the last one counts.
        if (const auto type = gcodeprobe::machineTypeOfStatus(line))
            machineType = *type;
    }

    pause(kSettleMs);
    qDebug() << "cat sd/config.txt response";
    send(connection, QByteArrayLiteral("cat sd/config.txt"));
    send(connection, QByteArrayLiteral("\n"));
    pause(kSettleMs);
    float width = kDefaultBedMm;
    float height = kDefaultBedMm;
    timer.start();
    // Ends at the first gap of 100 ms or after 3 s. alpha_max gives the width and beta_max the
    // height; a size that is not found stays at 10 mm.
    while (timer.elapsed() < kConfigMs && readLine(connection, kConfigLineWaitMs, line)) {
        if (const auto size = gcodeprobe::readConfigSize(line, "alpha_max"))
            width = *size;
        else if (const auto size = gcodeprobe::readConfigSize(line, "beta_max"))
            height = *size;
    }

    DiscoveredDevice device;
    // This machine type has a fixed bed, so the sizes read from the config file are not used for
    // it.
    if (machineType == "GPRO") {
        device.name = device.displayName = QStringLiteral("Glowmark Pro");
        device.width = kGlowmarkProWidthMm;
        device.height = kGlowmarkProHeightMm;
    } else {
        device.name = device.displayName = QStringLiteral("Smoothieware");
        device.width = width;
        device.height = height;
    }
    device.port = portName;
    device.connectionKind = ConnectionKindId::Serial;
    device.baudRate = 0;
    results.append(device);
    return true;
}

namespace {

// The board name of a detected JCZ board kind.
QString jczBoardName(int32_t kind)
{
    // Indexed by the board kind, so the order must not change: 4 gives "LMC4". Values outside 0 to
    // 7 give "Unknown", and a new name needs the upper limit below raised as well.
    static const char *const names[] = {"Unknown", "LMC2-Lite", "LMC2-Lite-Digital", "USB-Lite",
                                        "LMC4", "LMC4-Digital", "LMC-Dynamic",
                                        "USB-Lite (dual source)"};
    return QString::fromLatin1(kind >= 0 && kind <= 7 ? names[kind] : names[0]);
}

} // namespace

// One DSP or galvo probe: how its connection is made and what its record says.
struct DeviceDiscoveryWizard::DspProbe
{
    QString typeName;   // driver and temporary device type
    QString recordName;
    QString displayName;
    // None means that the driver opens the board itself; probeDsp then gives it a null connection.
    int32_t connectionKind = ConnectionKindId::None;
    QString target;     // port name, FTDI name or libusb spec
    // Shown after "at" in the list; when left empty, the row names no port.
    QString recordPort;
    float fieldMm = 0.0f; // fixed marking field of a galvo; 0 takes the driver's bed
    bool isGalvo = false;
    // Polls after Initialize for up to kGalvoConnectMs, for drivers whose link comes up a little
    // later.
    bool waitForConnected = false;
    bool readSettings = false;
    bool reopenAfter = false;
};

// Creates the connection and the driver, attaches a temporary device and takes the result of
// Initialize as the answer to whether the controller is there. A record is added only if it is;
// connection and driver are gone again on return.
bool DeviceDiscoveryWizard::probeDsp(const DspProbe &probe)
{
    std::unique_ptr<Connection> connection;
    if (probe.connectionKind != ConnectionKindId::None) {
        connection = createConnection(probe.connectionKind, false);
        if (!connection)
            return false;
        // Each connection class takes its target through its own setter, so the concrete type
        // decides which one is called.
        if (auto *serial = dynamic_cast<Connection_Serial *>(connection.get()))
            serial->setTargetPort(probe.target);
        else if (auto *cdm = dynamic_cast<Connection_CDM *>(connection.get()))
            cdm->setDeviceSpec(probe.target);
        else if (auto *usb = dynamic_cast<Connection_LibUSB *>(connection.get()))
            usb->setDeviceSpec(probe.target);
    }
    std::unique_ptr<Protocol> protocol(createProtocol(probe.typeName));
    if (!protocol) {
        qDebug().noquote() << "DeviceDiscover:" << probe.typeName << "has no driver yet";
        return false;
    }
    protocol->SetConnection(connection.get());
    pause(kSettleMs);
    // The driver is given the address of this object, so the object has to outlive the driver's
    // use of it.
    DeviceDefinition temporary;
    temporary.Name = probe.typeName;
    temporary.connectionKind = probe.connectionKind;
    protocol->SetDevice(&temporary);

    bool added = false;
    const bool found = protocol->Initialize();
    if (!found)
        qDebug().noquote() << "DeviceDiscover:" << probe.typeName << "did not answer";
    if (found) {
        if (probe.readSettings) {
            MachineSettingsTable table;
            protocol->ReadMachineSettings(table);
        }
        auto *jcz = qobject_cast<Protocol_JCZFiber *>(protocol.get());
        if (probe.waitForConnected) {
            // A JCZ board names itself once detected, a moment after its link opens.
            const auto waiting = [&] {
                return !protocol->IsConnected() || (jcz && jcz->thread().boardKind == 0);
            };
            QElapsedTimer timer;
            timer.start();
            // Running out of time does not discard the device. It is recorded anyway, and a JCZ
            // board not yet identified shows as "JCZFiber (Unknown)".
            while (waiting() && timer.elapsed() < kGalvoConnectMs)
                pause(kGalvoPollMs);
        }
        DiscoveredDevice device;
        device.name = probe.recordName;
        device.displayName = probe.displayName;
        if (jcz) {
            const int32_t kind = jcz->IsConnected() ? jcz->thread().boardKind.load() : 0;
            device.displayName = QStringLiteral("JCZFiber (%1)").arg(jczBoardName(kind));
        }
        // A Ruida is named by the controller family it was found to be.
        if (auto *ruida = qobject_cast<Protocol_Ruida *>(protocol.get()); ruida && !ruida->modelName.isEmpty())
            device.displayName = probe.displayName + QLatin1Char(' ') + ruida->modelName;
        device.port = probe.recordPort;
        device.connectionKind = probe.connectionKind;
        device.baudRate = 0;
        device.isGalvo = probe.isGalvo;
        device.isDsp = !probe.isGalvo;
        // The bed is read from the temporary device only here, after Initialize and the optional
        // settings read, which work with that device attached.
        device.width = probe.fieldMm > 0.0f ? probe.fieldMm : temporary.Width;
        device.height = probe.fieldMm > 0.0f ? probe.fieldMm : temporary.Height;
        protocol->ReadSimParams(device.simSettings);
        results.append(device);
        added = true;
    }
    // Done whether or not the controller answered, and while the driver is still attached.
    if (probe.reopenAfter && connection) {
        connection->Reopen();
        pause(kSettleMs);
    }
    // The order matters. The driver is detached first, then destroyed, then its connection. Left
    // to the end of the scope, temporary would be destroyed before the driver that holds its
    // address, because it was declared later.
    protocol->SetConnection(nullptr);
    protocol.reset();
    connection.reset();
    return added;
}

// Used for both ways to reach a Ruida: an FTDI name goes through CDM, a port name through serial.
// The name is also what the list shows as the port.
bool DeviceDiscoveryWizard::probeRuida(const QString &portOrFtdiName, bool viaFtdi)
{
    DspProbe probe;
    probe.typeName = probe.recordName = probe.displayName = QStringLiteral("Ruida");
    probe.connectionKind = viaFtdi ? ConnectionKindId::CDM : ConnectionKindId::Serial;
    probe.target = probe.recordPort = portOrFtdiName;
    probe.reopenAfter = true;
    return probeDsp(probe);
}

// The product text read over USB is appended to the displayed name; the serial attempt has none
// and shows "TopWisdom" alone.
bool DeviceDiscoveryWizard::probeTopWisdom(const QString &portOrSpec, const QString &productText, bool viaUsb)
{
    DspProbe probe;
    probe.typeName = probe.recordName = QStringLiteral("TopWisdom");
    probe.displayName = productText.isEmpty() ? probe.typeName : probe.typeName + QLatin1Char(' ') + productText;
    probe.connectionKind = viaUsb ? ConnectionKindId::LibUSB : ConnectionKindId::Serial;
    probe.target = probe.recordPort = portOrSpec;
    return probeDsp(probe);
}

// Leaves recordPort empty, so the libusb spec does not appear in the list. The bed size comes from
// the driver, since no field size is set.
bool DeviceDiscoveryWizard::probeTrocen(const QString &spec)
{
    DspProbe probe;
    probe.typeName = probe.recordName = probe.displayName = QStringLiteral("Trocen-AWC");
    probe.connectionKind = ConnectionKindId::LibUSB;
    probe.target = spec;
    probe.readSettings = true;
    return probeDsp(probe);
}

// The display name set here is a placeholder; probeDsp replaces it with the detected board name
// when the driver is a Protocol_JCZFiber.
bool DeviceDiscoveryWizard::probeJczFiber(const QString &spec)
{
    DspProbe probe;
    probe.typeName = probe.recordName = QStringLiteral("JCZFiber");
    probe.displayName = QStringLiteral("JCZFiber (Unknown)");
    probe.connectionKind = ConnectionKindId::LibUSB;
    probe.target = spec;
    probe.fieldMm = kGalvoFieldMm;
    probe.isGalvo = true;
    probe.waitForConnected = true;
    return probeDsp(probe);
}

// Takes no target because the driver finds the board by itself. A true result makes scanLibUsb
// move on to the next USB device; after false it goes on to open the same device through libusb.
bool DeviceDiscoveryWizard::probeTarvoFiber()
{
    DspProbe probe;
    probe.typeName = probe.recordName = probe.displayName = QStringLiteral("TARVOFiber");
    probe.connectionKind = ConnectionKindId::None;
    probe.fieldMm = kGalvoFieldMm;
    probe.isGalvo = true;
    probe.waitForConnected = true;
    return probeDsp(probe);
}
