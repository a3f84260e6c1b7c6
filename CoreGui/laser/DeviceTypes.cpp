#include "laser/DeviceTypes.h"

#include "document/DeviceDefinition.h"
#include "laser/ConnectionKind.h"
#include "laser/design/Protocol_Dummy.h"
#include "laser/device_protocols/Protocol_Cubiio.h"
#include "laser/device_protocols/Protocol_FabKit.h"
#include "laser/device_protocols/Protocol_GRBL_Kelvo.h"
#include "laser/dsp/Protocol_Ruida.h"
#include "laser/galvo/Protocol_JCZFiber.h"
#include "laser/galvo/Protocol_TARVOFiber.h"
#include "laser/dsp/Protocol_Topwisdom.h"
#include "laser/dsp/Protocol_Trocen.h"
#include "laser/gcode/Protocol_CanCam.h"
#include "laser/gcode/Protocol_GCode_Custom.h"
#include "laser/gcode/Protocol_GRBL.h"
#include "laser/gcode/Protocol_Glowmark.h"
#include "laser/gcode/Protocol_Glowmark2.h"
#include "laser/gcode/Protocol_Glowmark3.h"
#include "laser/gcode/Protocol_GRBL_LPC.h"
#include "laser/gcode/Protocol_GRBL_M3.h"
#include "laser/gcode/Protocol_Gerbil_STM.h"
#include "laser/gcode/Protocol_LinuxCNC.h"
#include "laser/gcode/Protocol_Marlin.h"
#include "laser/gcode/Protocol_SnapMaker.h"
#include "laser/gcode/Protocol_Smoothie.h"
#include "laser/gcode/Protocol_XTool.h"

#include <QCoreApplication>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>

// Every descriptor of the program is defined in this file, in registration order (see
// ProtocolDescriptor.h). A type whose driver class is not part of the program yet keeps an
// empty factory, so createProtocol() gives null for it.

namespace {

const char *const kHelpContext = "Protocol";
const char *const kUserFinishX = "UserFinishX";
const char *const kUserFinishY = "UserFinishY";
const char *const kEnableZ = "EnableZ";
const char *const kSkeletonConfig = "config";
const char *const kNewSuffix = ".new";

using Kind = int32_t;
constexpr Kind kSerial = ConnectionKindId::Serial;
constexpr Kind kCdm = ConnectionKindId::CDM;
constexpr Kind kUdp = ConnectionKindId::UDP;
constexpr Kind kTcp = ConnectionKindId::TCP;
constexpr Kind kTcpRelay = ConnectionKindId::TCP_R;
constexpr Kind kLibUsb = ConnectionKindId::LibUSB;
constexpr Kind kHttp = ConnectionKindId::HTTP;
constexpr Kind kNone = ConnectionKindId::None;

// The bed most G-code machines start from when the type proposes one.
constexpr float kCommonBedWidth = 300.0f;
constexpr float kCommonBedHeight = 200.0f;

Protocol *makeDummy()
{
    return new Protocol_Dummy;
}

template <typename Driver>
Protocol *makeDriver()
{
    return new Driver;
}

// The help texts are marked for the translation tools in the context "Protocol".
QString help(const char *text)
{
    return QCoreApplication::translate(kHelpContext, text);
}

// The user decides whether the machine homes at start-up; `on` is what a new device gets.
void homeOption(ProtocolDescriptor &d, bool on)
{
    d.homeChoosable = true;
    d.defaultHomeOnStartup = on;
}

void homeForced(ProtocolDescriptor &d, bool on)
{
    d.homeChoosable = false;
    d.defaultHomeOnStartup = on;
}

void zForced(ProtocolDescriptor &d, bool on)
{
    d.zChoosable = false;
    d.defaultEnableZ = on;
}

// The origin is the front-left corner and cannot be changed.
void originFrontLeftFixed(ProtocolDescriptor &d)
{
    d.fixedOrigin = true;
    d.originChoosable = false;
    d.defaultMirrorX = false;
    d.defaultMirrorY = false;
}

// The origin starts at the rear-right corner, where the DSP controllers home.
void originRearRight(ProtocolDescriptor &d, bool changeable)
{
    d.fixedOrigin = true;
    d.originChoosable = changeable;
    d.defaultMirrorX = true;
    d.defaultMirrorY = true;
}

void size(ProtocolDescriptor &d, float width, float height)
{
    d.defaultWidth = width;
    d.defaultHeight = height;
}

void finish(ProtocolDescriptor &d, float x, float y)
{
    d.defaultFinishX = x;
    d.defaultFinishY = y;
}

// The Glowmark machines: a fixed bed with the origin front left.
void glowmark(ProtocolDescriptor &d, float width, float height)
{
    size(d, width, height);
    d.sizeFixed = true;
    originFrontLeftFixed(d);
}

} // namespace

CanCamDescriptor::CanCamDescriptor()
    : ProtocolDescriptor(QStringLiteral("CanCam"), QStringLiteral(":/res/graphics/cancam_logo.png"),
                         kSerial, makeDriver<Protocol_CanCam>)
{
    homeOption(*this, false);
}

DesignDescriptor::DesignDescriptor()
    : ProtocolDescriptor(QStringLiteral("No Machine"), QStringLiteral(":/res/icons/ghostie.png"),
                         kNone, makeDummy)
{
    helpText = help(QT_TRANSLATE_NOOP(
        "Protocol",
        "This is a dummy device type that only lets you work on the design."));
    size(*this, kCommonBedWidth, kCommonBedHeight);
    homeForced(*this, false);
}

GCodeCustomDescriptor::GCodeCustomDescriptor()
    : ProtocolDescriptor(QStringLiteral("Custom GCode"),
                         QStringLiteral(":/res/icons/kerfora-square-256.png"), kNone, kSerial,
                         makeDriver<Protocol_GCode_Custom>)
{
    connectionKinds.append(kTcp);
    homeOption(*this, false);
}

GerbilDescriptor::GerbilDescriptor()
    : ProtocolDescriptor(QStringLiteral("Gerbil-STM"),
                         QStringLiteral(":/res/icons/gerbil_logo.png"),
                         kSerial, makeDriver<Protocol_Gerbil_STM>)
{
    homeOption(*this, true);
}

GrblDescriptor::GrblDescriptor()
    : ProtocolDescriptor(QStringLiteral("GRBL"), QStringLiteral(":/res/icons/grbl_logo.png"),
                         kSerial, kTcp, makeDriver<Protocol_GRBL>)
{
    helpText = help(QT_TRANSLATE_NOOP(
        "Protocol",
        "Use this for GRBL 1.1f or higher, using variable power mode (M4)"));
    homeOption(*this, true);
}

GrblLPCDescriptor::GrblLPCDescriptor()
    : ProtocolDescriptor(QStringLiteral("GRBL-LPC"), QStringLiteral(":/res/icons/grbl_logo.png"),
                         kSerial, kTcp, makeDriver<Protocol_GRBL_LPC>)
{
    size(*this, kCommonBedWidth, kCommonBedHeight);
    homeOption(*this, true);
}

GrblM3Descriptor::GrblM3Descriptor()
    : ProtocolDescriptor(QStringLiteral("GRBL-M3 (1.1e or earlier)"),
                         QStringLiteral(":/res/icons/grbl_logo.png"), kSerial,
                         makeDriver<Protocol_GRBL_M3>)
{
    helpText = help(QT_TRANSLATE_NOOP(
        "Protocol",
        "Use this for GRBL 1.1e or earlier, using constant power mode (M3) - "
        "EleksMaker, X-Carve, Shapeoko, etc"));
    homeOption(*this, true);
}

LinuxCNCDescriptor::LinuxCNCDescriptor()
    : ProtocolDescriptor(QStringLiteral("LinuxCNC"),
                         QStringLiteral(":/res/icons/linuxcnc_logo.png"),
                         kNone, makeDriver<Protocol_LinuxCNC>)
{
    homeForced(*this, false);
}

MarlinDescriptor::MarlinDescriptor()
    : ProtocolDescriptor(QStringLiteral("Marlin"), QStringLiteral(":/res/icons/marlin_logo.png"),
                         kSerial, makeDriver<Protocol_Marlin>)
{
    homeForced(*this, false);
}

SmoothieDescriptor::SmoothieDescriptor()
    : ProtocolDescriptor(QStringLiteral("Smoothieware"),
                         QStringLiteral(":/res/icons/smoothie-icon.png"), kSerial,
                         makeDriver<Protocol_Smoothie>)
{
    size(*this, kCommonBedWidth, kCommonBedHeight);
    homeOption(*this, true);
}

SnapMakerDescriptor::SnapMakerDescriptor()
    : ProtocolDescriptor(QStringLiteral("SnapMaker"), QStringLiteral(":/res/icons/marlin_logo.png"),
                         kSerial, makeDriver<Protocol_SnapMaker>)
{
    homeForced(*this, false);
}

TARVODescriptor::TARVODescriptor()
    : ProtocolDescriptor(QStringLiteral("TARVOFiber"), QStringLiteral(":/res/icons/TARVO_logo.png"),
                         kNone, createTarvoFiberProtocol)
{
    isGalvo = true;
    originFrontLeftFixed(*this);
    homeForced(*this, false);
}

CubiioDescriptor::CubiioDescriptor()
    : ProtocolDescriptor(QStringLiteral("Cubiio 2"), QStringLiteral(":/res/icons/Cubiio-Logo.png"),
                         kHttp, makeDriver<Protocol_Cubiio>)
{
    models.append(ProtocolModel{QStringLiteral("Cubiio 2"), 300.0f, 220.0f});
    models.append(ProtocolModel{QStringLiteral("Cubiio 2 Plus"), 420.0f, 300.0f});
    originFrontLeftFixed(*this);
    homeForced(*this, true);
    zForced(*this, true);
}

Glowmark1A3Descriptor::Glowmark1A3Descriptor()
    : ProtocolDescriptor(QStringLiteral("Glowmark 1 A3"),
                         QStringLiteral(":/res/icons/veskan-logo-w.png"), kSerial,
                         makeDriver<Protocol_Glowmark1A3>)
{
    glowmark(*this, 410.0f, 285.0f);
    finish(*this, 410.0f, 285.0f);
    homeForced(*this, true);
    zForced(*this, false);
}

Glowmark1A4Descriptor::Glowmark1A4Descriptor()
    : ProtocolDescriptor(QStringLiteral("Glowmark 1 A4"),
                         QStringLiteral(":/res/icons/veskan-logo-w.png"), kSerial,
                         makeDriver<Protocol_Glowmark1A4>)
{
    glowmark(*this, 300.0f, 210.0f);
    finish(*this, 300.0f, 210.0f);
    homeForced(*this, true);
    zForced(*this, false);
}

Glowmark2Descriptor::Glowmark2Descriptor()
    : ProtocolDescriptor(QStringLiteral("Glowmark 2 / Core"),
                         QStringLiteral(":/res/icons/veskan-logo-w.png"), kSerial, kTcp,
                         makeDriver<Protocol_Glowmark2>)
{
    glowmark(*this, 500.0f, 300.0f);
    finish(*this, 0.0f, 300.0f);
    homeForced(*this, false);
    zForced(*this, true);
}

Glowmark3Descriptor::Glowmark3Descriptor()
    : ProtocolDescriptor(QStringLiteral("Glowmark Pro"),
                         QStringLiteral(":/res/icons/veskan-logo-w.png"), kSerial, kTcp,
                         makeDriver<Protocol_Glowmark3>)
{
    glowmark(*this, 500.0f, 300.0f);
    finish(*this, 0.0f, 300.0f);
    homeForced(*this, false);
    zForced(*this, true);
}

FabKitDescriptor::FabKitDescriptor()
    : ProtocolDescriptor(QStringLiteral("FabKit"),
                         QStringLiteral(":/res/icons/fabcreator_logo_2.png"), kSerial,
                         makeDriver<Protocol_FabKit>)
{
    homeOption(*this, true);
}

JCZFiberDescriptor::JCZFiberDescriptor()
    : ProtocolDescriptor(QStringLiteral("JCZFiber"), QStringLiteral(":/res/icons/JCZ_logo.png"),
                         kLibUsb, createJczFiberProtocol)
{
    isGalvo = true;
    originFrontLeftFixed(*this);
    homeForced(*this, false);
}

RuidaDescriptor::RuidaDescriptor()
    : ProtocolDescriptor(QStringLiteral("Ruida"), QStringLiteral(":/res/icons/ruida_logo.png"),
                         kUdp, kSerial, createRuidaProtocol)
{
    connectionKinds.append(kCdm);
    connectionKinds.append(kTcpRelay);
    helpText = help(QT_TRANSLATE_NOOP(
        "Protocol",
        "Use this device for Ruida, Quarn LS, Pelorix Nova, LightObject R5, "
        "Voccell DLS, Baisheng, etc"));
    isDSP = true;
    originRearRight(*this, true);
    homeForced(*this, true);
}

TopWisdomDescriptor::TopWisdomDescriptor()
    : ProtocolDescriptor(QStringLiteral("TopWisdom"),
                         QStringLiteral(":/res/icons/topwisdom_logo.png"), kSerial, kLibUsb,
                         createTopwisdomProtocol)
{
    isDSP = true;
    originRearRight(*this, true);
    homeForced(*this, true);
}

TrocenDescriptor::TrocenDescriptor()
    : ProtocolDescriptor(QStringLiteral("Trocen-AWC"),
                         QStringLiteral(":/res/icons/trocen_logo.png"),
                         kUdp, kLibUsb, createTrocenProtocol)
{
    connectionKinds.append(kSerial);
    helpText = help(QT_TRANSLATE_NOOP(
        "Protocol",
        "Use this device for Trocen AWC608, AWC708c, Quarn HP series, and "
        "LightObject X7 DSP"));
    isDSP = true;
    originRearRight(*this, true);
    homeForced(*this, true);
}

XToolDescriptor::XToolDescriptor()
    : ProtocolDescriptor(QStringLiteral("xTool"), QStringLiteral(":/res/icons/XTool_logo.png"),
                         kSerial, makeDriver<Protocol_XTool>)
{
    helpText = help(QT_TRANSLATE_NOOP(
        "Protocol",
        "Use this for xTool devices"));
    homeOption(*this, true);
}

KelvoDescriptor::KelvoDescriptor()
    : ProtocolDescriptor(QStringLiteral("Kelvo"), QStringLiteral(":/res/icons/kelvo-icon.png"),
                         kSerial, makeDriver<Protocol_GRBL_Kelvo>)
{
    size(*this, 580.0f, 380.0f);
    originRearRight(*this, false);
    homeForced(*this, true);
}

CanCamDescriptor::~CanCamDescriptor() = default;
DesignDescriptor::~DesignDescriptor() = default;
GCodeCustomDescriptor::~GCodeCustomDescriptor() = default;
GerbilDescriptor::~GerbilDescriptor() = default;
GrblDescriptor::~GrblDescriptor() = default;
GrblLPCDescriptor::~GrblLPCDescriptor() = default;
GrblM3Descriptor::~GrblM3Descriptor() = default;
LinuxCNCDescriptor::~LinuxCNCDescriptor() = default;
MarlinDescriptor::~MarlinDescriptor() = default;
SmoothieDescriptor::~SmoothieDescriptor() = default;
SnapMakerDescriptor::~SnapMakerDescriptor() = default;
TARVODescriptor::~TARVODescriptor() = default;
CubiioDescriptor::~CubiioDescriptor() = default;
Glowmark1A3Descriptor::~Glowmark1A3Descriptor() = default;
Glowmark1A4Descriptor::~Glowmark1A4Descriptor() = default;
Glowmark2Descriptor::~Glowmark2Descriptor() = default;
Glowmark3Descriptor::~Glowmark3Descriptor() = default;
FabKitDescriptor::~FabKitDescriptor() = default;
JCZFiberDescriptor::~JCZFiberDescriptor() = default;
RuidaDescriptor::~RuidaDescriptor() = default;
TopWisdomDescriptor::~TopWisdomDescriptor() = default;
TrocenDescriptor::~TrocenDescriptor() = default;
XToolDescriptor::~XToolDescriptor() = default;
KelvoDescriptor::~KelvoDescriptor() = default;

void registerDeviceTypes()
{
    // Function-local statics: built on the first call, in this order, and destroyed at exit.
    // The registry itself is built inside the first constructor, so it outlives them all.
    static CanCamDescriptor canCam;
    static DesignDescriptor design;
    static GCodeCustomDescriptor gcodeCustom;
    static GerbilDescriptor gerbil;
    static GrblDescriptor grbl;
    static GrblLPCDescriptor grblLpc;
    static GrblM3Descriptor grblM3;
    static LinuxCNCDescriptor linuxCnc;
    static MarlinDescriptor marlin;
    static SmoothieDescriptor smoothie;
    static SnapMakerDescriptor snapMaker;
    static TARVODescriptor tarvo;
    static CubiioDescriptor cubiio;
    static Glowmark1A3Descriptor glowmark1A3;
    static Glowmark1A4Descriptor glowmark1A4;
    static Glowmark2Descriptor glowmark2;
    static Glowmark3Descriptor glowmark3;
    static FabKitDescriptor fabKit;
    static JCZFiberDescriptor jczFiber;
    static RuidaDescriptor ruida;
    static TopWisdomDescriptor topWisdom;
    static TrocenDescriptor trocen;
    static XToolDescriptor xTool;
    static KelvoDescriptor kelvo;
}

bool applyDeviceTypeRules(DeviceDefinition &device)
{
    const ProtocolDescriptor *type = findProtocolDescriptor(device.Name);
    if (!type)
        return false;
    if (!type->homeChoosable)
        device.HomeOnStartup = type->defaultHomeOnStartup;
    if (!type->zChoosable)
        device.setBool(QLatin1String(kEnableZ), type->defaultEnableZ);
    if (!device.Settings.contains(QLatin1String(kUserFinishX))) {
        device.setFloat(QLatin1String(kUserFinishX), type->defaultFinishX);
        device.setFloat(QLatin1String(kUserFinishY), type->defaultFinishY);
    }
    return true;
}

bool writeDeviceTypeDefaults(const QString &path)
{
    QJsonObject root;
    for (const ProtocolDescriptor *type = firstProtocolDescriptor(); type;
         type = type->nextDescriptor()) {
        DeviceDefinition defaults = DeviceDefinition::fromDeviceType(*type);
        QJsonObject config;
        defaults.toJson(config, true);
        root.insert(type->name, QJsonObject{{QLatin1String(kSkeletonConfig), config}});
    }

    const QFileInfo target(path);
    QDir().mkpath(target.absolutePath());
    const QString newPath = path + QLatin1String(kNewSuffix);
    QFile file(newPath);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        qWarning() << "Couldn't open devices for writing";
        return false;
    }
    const QByteArray text = QJsonDocument(root).toJson(QJsonDocument::Indented);
    const bool written = file.write(text) == text.size();
    file.close();
    const bool replaced = written && (!QFile::exists(path) || QFile::remove(path))
        && QFile::rename(newPath, path);
    if (!replaced) {
        qWarning().noquote() << "Couldn't write" << path;
        QFile::remove(newPath);
        return false;
    }
    return true;
}
