/*
 * Drives a TARVO galvo board through the function table that gvcBinding supplies, while a worker
 * thread runs the jobs. Three flags record how far the set-up got: libraryBound, then sdkReady,
 * then cardHeld; openCard climbs the last two and closeCard drops the last. Most calls that touch
 * the card first go through openCard, or through ensureConnected, which also asks the board for
 * its status. A result that isCardLost recognises gives the card up, so the next call searches for
 * it again. Settings are only stored by LoadSettings and reach the card in applyDeviceParameters,
 * which does nothing while a job is active.
 */
#include "laser/galvo/Protocol_TARVOFiber.h"

#include "document/DeviceDefinition.h"
#include "laser/galvo/GvcBinding.h"
#include "laser/galvo/Protocol_TARVOFiber_Thread.h"

#include <QDebug>
#include <QThread>

#include <cmath>
#include <cstdint>

namespace {

GvcBinding &sdk()
{
    return gvcBinding();
}

// The port's masks are 16-bit words.
int portWord(unsigned value)
{
    // The cast keeps bits 0 to 15 and the result is never negative: bit 15 gives 32768.
    return static_cast<int>(static_cast<uint16_t>(value));
}

// Valid bit numbers are 0 to 15. The port helpers ignore any other number, so -1 serves as "not
// configured".
constexpr int kPortBits = 16;

// read_status bits.
constexpr int kListFilling = 1 << 0;
constexpr int kPausedBit = 1 << 4;
constexpr int kList1Running = 1 << 8;
constexpr int kList2Running = 1 << 9;
// get_status bits, and the free buffer in 4 KiB blocks in the top byte.
constexpr int kBoardFinished = 1 << 0;
constexpr int kBoardConnected = 1 << 1;
// The shift is done on the unsigned status, so a top byte of 0x80 or more does not come out
// negative. A status of 0x10000003 holds 0x10 = 16 free blocks, which is 65536 bytes.
constexpr int kFreeBlocksShift = 24;
constexpr uint32_t kFreeBlockBytes = 4096;
// get_axis_status: each axis's flags take a byte, move-done first.
constexpr int kAxisFlagBits = 8;

} // namespace

Protocol *createTarvoFiberProtocol()
{
    return new Protocol_TARVOFiber();
}

Protocol_TARVOFiber::Protocol_TARVOFiber(DeviceDefinition *device) : Protocol_Galvo(device)
{
}

// Tears down in the reverse order of set-up: worker, card, SDK, library. The worker may still be
// calling the SDK, so it has to be gone before the card is released and the library unloaded. Each
// step runs only if its flag says that stage was reached.
Protocol_TARVOFiber::~Protocol_TARVOFiber()
{
    if (worker) {
        // The card is told to stop first, so the worker's last poll sees the board finished;
        // its waits are bounded, so it is never killed inside an SDK call.
        worker->quit = true;
        if (jobActive() && cardHeld && sdk().stop_execution)
            sdk().stop_execution();
        // Destroys the worker while the card is still held, so its last polls have a card to talk
        // to.
        worker.reset();
    }
    if (cardHeld && sdk().release_card)
        sdk().release_card(0);
    if (sdkReady && sdk().free_dll)
        sdk().free_dll();
    if (libraryBound)
        freeGvcLibrary();
}

bool Protocol_TARVOFiber::GetUSBDeviceIDs(QList<int> &)
{
    // The SDK's own card search finds the boards.
    return false;
}

// The pointer is only stored here; the card traffic below goes through the SDK.
void Protocol_TARVOFiber::SetConnection(Connection *connection)
{
    m_connection = connection;
}

// Copies the device definition into the members and sends nothing to the card; the values take
// effect with the next applyDeviceParameters, job or port access. Without a device the members
// keep what they had, except the correction file, which is cleared, and the field size, which
// returns to its default.
void Protocol_TARVOFiber::LoadSettings()
{
    CorrectionFile.clear();
    const DeviceDefinition *d = m_device;
    if (d) {
        d->getFloat(QStringLiteral("FrameSpeed"), FrameSpeed);
        d->getFloat(QStringLiteral("MaxSpeed"), MaxSpeed);
        d->getInt(QStringLiteral("Default_LaserOn_TC"), Default_LaserOn_TC);
        d->getInt(QStringLiteral("Default_LaserOff_TC"), Default_LaserOff_TC);
        d->getInt(QStringLiteral("Default_End_TC"), Default_End_TC);
        d->getInt(QStringLiteral("Default_Polygon_TC"), Default_Polygon_TC);
        d->getString(QStringLiteral("CorrectionFile"), CorrectionFile);
        d->getFloat(QStringLiteral("FieldOffsetX"), FieldOffsetX);
        d->getFloat(QStringLiteral("FieldOffsetY"), FieldOffsetY);
        d->getFloat(QStringLiteral("FieldAngle"), FieldAngle);
        d->getBool(QStringLiteral("Galvo_1_is_X"), Galvo_1_is_X);
        d->getFloat(QStringLiteral("Galvo_1_Sign"), Galvo_1_Sign);
        d->getFloat(QStringLiteral("Galvo_2_Sign"), Galvo_2_Sign);
        d->getFloat(QStringLiteral("Galvo_1_Scale"), Galvo_1_Scale);
        d->getFloat(QStringLiteral("Galvo_2_Scale"), Galvo_2_Scale);
        d->getFloat(QStringLiteral("Galvo_1_Bulge"), Galvo_1_Bulge);
        d->getFloat(QStringLiteral("Galvo_2_Bulge"), Galvo_2_Bulge);
        d->getFloat(QStringLiteral("Galvo_1_Skew"), Galvo_1_Skew);
        d->getFloat(QStringLiteral("Galvo_2_Skew"), Galvo_2_Skew);
        d->getFloat(QStringLiteral("Galvo_1_Trapezoid"), Galvo_1_Trapezoid);
        d->getFloat(QStringLiteral("Galvo_2_Trapezoid"), Galvo_2_Trapezoid);
        d->getFloat(QStringLiteral("Default_JumpSpeed"), Default_JumpSpeed);
        d->getInt(QStringLiteral("Default_MinJumpDelay"), Default_MinJumpDelay);
        d->getInt(QStringLiteral("Default_MaxJumpDelay"), Default_MaxJumpDelay);
        d->getFloat(QStringLiteral("Default_MaxJumpDistance"), Default_MaxJumpDistance);
        d->getInt(QStringLiteral("Laser_Type"), Laser_Type);
        d->getInt(QStringLiteral("Laser_FiberType"), Laser_FiberType);
        d->getBool(QStringLiteral("Laser_AnalogEnabled"), Laser_AnalogEnabled);
        d->getBool(QStringLiteral("Laser_QPulseWidthEnabled"), Laser_QPulseWidthEnabled);
        d->getFloat(QStringLiteral("Laser_OpenMODelay"), Laser_OpenMODelay);
        // Each row ties the two keys of a port signal to the members they fill, so a new signal
        // needs one more row and no further code.
        const struct
        {
            const char *bitKey;
            const char *highKey;
            int32_t *bit;
            bool *high;
        } ports[] = {
            {"ReadyPortBit", "ReadyBitHigh", &ReadyPortBit, &ReadyBitHigh},
            {"BusyPortBit", "BusyBitHigh", &BusyPortBit, &BusyBitHigh},
            {"RedLightPortBit", "RedLightBitHigh", &RedLightPortBit, &RedLightBitHigh},
            {"StartFramePortBit", "StartFrameBitHigh", &StartFramePortBit, &StartFrameBitHigh},
            {"StartMarkPortBit", "StartMarkBitHigh", &StartMarkPortBit, &StartMarkBitHigh},
            {"StopMarkPortBit", "StopMarkBitHigh", &StopMarkPortBit, &StopMarkBitHigh},
            {"DoorProtectPortBit", "DoorProtectBitHigh", &DoorProtectPortBit, &DoorProtectBitHigh},
            {"FocusLightPortBit", "FocusLightBitHigh", &FocusLightPortBit, &FocusLightBitHigh},
            {"ChooseLaser2PortBit", "ChooseLaser2BitHigh", &ChooseLaser2PortBit,
             &ChooseLaser2BitHigh},
            {"DoneMarkPortBit", "DoneMarkBitHigh", &DoneMarkPortBit, &DoneMarkBitHigh},
        };
        for (const auto &p : ports) {
            d->getInt(QLatin1String(p.bitKey), *p.bit);
            d->getBool(QLatin1String(p.highKey), *p.high);
        }
        d->getBool(QStringLiteral("RedLightAlways"), RedLightAlways);
        d->getBool(QStringLiteral("RedLightBlanking"), RedLightBlanking);
        d->getInt(QStringLiteral("RedLightJumpDelay"), RedLightJumpDelay);
        d->getFloat(QStringLiteral("RedDotOffsetX"), RedDotOffsetX);
        d->getFloat(QStringLiteral("RedDotOffsetY"), RedDotOffsetY);
        d->getFloat(QStringLiteral("RedDotScaleX"), RedDotScaleX);
        d->getFloat(QStringLiteral("RedDotScaleY"), RedDotScaleY);
        d->getFloat(QStringLiteral("RedDotRestX"), RedDotRestX);
        d->getFloat(QStringLiteral("RedDotRestY"), RedDotRestY);
        d->getFloat(QStringLiteral("Laser_MinFreq"), Laser_MinFreq);
        d->getFloat(QStringLiteral("Laser_MaxFreq"), Laser_MaxFreq);
        d->getFloat(QStringLiteral("Laser_TicklePulse"), Laser_TicklePulse);
        d->getFloat(QStringLiteral("Laser_TickleFreq"), Laser_TickleFreq);
        d->getBool(QStringLiteral("Laser_TickleEnable"), Laser_TickleEnable);
        d->getBool(QStringLiteral("Laser_PWMEnabled"), Laser_PWMEnabled);
        d->getBool(QStringLiteral("Laser_CO2FPKEnable"), Laser_CO2FPKEnable);
        d->getFloat(QStringLiteral("Laser_CO2FPKStart"), Laser_CO2FPKStart);
        d->getFloat(QStringLiteral("Laser_CO2FPKIncrement"), Laser_CO2FPKIncrement);
        d->getBool(QStringLiteral("StartMarkPulseMode"), StartMarkPulseMode);
        d->getInt(QStringLiteral("DoneMarkDuration"), DoneMarkDuration);
    }
    fieldSize = d ? d->Width : kDefaultFieldSize;
}

// The worker is created and started once; a later call keeps the running one and only tries the
// connection again. A false result can therefore mean that the library did not load, or that it
// did and no card answered, in which case the worker already runs.
bool Protocol_TARVOFiber::Initialize()
{
    qDebug().noquote() << QStringLiteral("TARVO Fiber Init");
    if (loadGvcLibrary() != kGvcLoaded)
        return false;
    libraryBound = true;
    qDebug().noquote() << QStringLiteral("TARVO Fiber library loaded!");
    if (!worker)
        createWorker()->start();
    return ensureConnected();
}

// The driver owns the worker and the returned pointer is only borrowed. The thread is not started
// here; the caller does that.
Protocol_TARVOFiber_Thread *Protocol_TARVOFiber::createWorker()
{
    worker = std::make_unique<Protocol_TARVOFiber_Thread>(this);
    return worker.get();
}

bool Protocol_TARVOFiber::jobActive() const
{
    // startRequested covers the gap between asking for a job and the worker leaving kIdle. Testing
    // the state alone would let other commands reach the card in that gap.
    return worker && (worker->state != Protocol_TARVOFiber_Thread::kIdle || worker->startRequested);
}

void Protocol_TARVOFiber::restoreAfterLostJob()
{
    // The exchange reads and clears the flag in one step, so the outputs are restored once per
    // lost job even though both openCard and ensureConnected call this. The card must be held by
    // then, because the writes below go straight to it.
    if (!worker || !worker->lostDuringJob.exchange(false))
        return;
    sdk().set_laser_control(0);
    writeOutputBit(false, BusyPortBit, BusyBitHigh);
    writeOutputBit(true, ReadyPortBit, ReadyBitHigh);
}

bool Protocol_TARVOFiber::isCardLost(int result)
{
    // A result outside this list, 0 included, does not count as a lost card: callers then fail the
    // one call but keep the card.
    switch (result) {
    case 1:
    case 0x200001:
    case 0x220003:
    case 0x220004:
    case 0x220008:
    case 0x230004:
        return true;
    default:
        return false;
    }
}

// Brings up whatever is still missing and returns quickly when the card is already held. A true
// result rests on the flags alone, so a board unplugged since then is not noticed here;
// ensureConnected asks the board itself.
bool Protocol_TARVOFiber::openCard()
{
    if (!libraryBound)
        return false;
    GvcBinding &g = sdk();
    if (!sdkReady) {
        const int r = g.init_dll();
        qDebug().noquote() << QStringLiteral("gvc_init_dll: ") + QString::number(r);
        // An SDK that is already set up counts as success, since only its being usable matters
        // here.
        if (r != 0 && r != kSdkAlreadySetUp)
            return false;
        sdkReady = true;
        // A fresh set-up holds no card yet, so the block below has to acquire one.
        cardHeld = false;
    }
    if (!cardHeld) {
        // The search runs only when no card is assigned. Each card found gets its own index as its
        // number, and card 0 is the one used from here on.
        if (g.count_cards() == 0) {
            const int found = g.search_cards();
            for (int i = 0; i < found; ++i)
                g.assign_card(i, i);
        }
        if (g.count_cards() == 0 || g.acquire_card(0) != 0)
            return false;
        g.select_card(0);
        // Set before restoreAfterLostJob, whose writes need the card. The message and the move to
        // the red-dot rest point come once per acquisition, not with every call.
        cardHeld = true;
        restoreAfterLostJob();
        if (messageCallback)
            messageCallback->ProtocolMessage(tr("Found TARVO Device"),
                                             ProtocolMsgCallback::kLevelInfo);
        g.goto_xy(RedDotRestX, RedDotRestY);
    }
    // Outside the acquisition block, so the red light is switched on again with every call, also
    // when the card was already held.
    if (RedLightAlways && RedLightPortBit != -1)
        writeOutputBit(true, RedLightPortBit, RedLightBitHigh);
    return sdkReady && cardHeld;
}

// Adds a real status query to openCard. An error that does not mean a lost card gives false but
// leaves the card held, so the next call simply asks again.
bool Protocol_TARVOFiber::ensureConnected()
{
    if (!openCard())
        return false;
    int status = 0;
    int pos = 0;
    const int r = sdk().get_status(&status, &pos);
    if (r == 0) {
        // Taken only while still 0, so that a later reading, when lists may occupy part of the
        // buffer, does not replace the first figure.
        if (listBase == 0)
            listBase = static_cast<int32_t>((static_cast<uint32_t>(status) >> kFreeBlocksShift) * kFreeBlockBytes);
        restoreAfterLostJob();
        return sdkReady && cardHeld;
    }
    if (isCardLost(r))
        closeCard();
    return false;
}

// Gives the card back and removes the assignments, so that the next openCard finds none and
// searches again. sdkReady stays set, so init_dll is not repeated. The calling thread sleeps for
// closeSettleMs when that is above 0.
void Protocol_TARVOFiber::closeCard()
{
    GvcBinding &g = sdk();
    g.release_card(0);
    // The count is read once before the loop, because removing cards can change it.
    const int n = g.count_cards();
    for (int i = 0; i < n; ++i)
        g.remove_card(i);
    if (closeSettleMs > 0)
        QThread::msleep(static_cast<unsigned long>(closeSettleMs));
    cardHeld = false;
}

// Both answers mean something only when the result is true; every failing path leaves them false.
// It needs two queries: read_status tells about the lists and the pause, get_status about the
// board.
bool Protocol_TARVOFiber::queryCardState(bool &ready, bool &paused)
{
    ready = paused = false;
    if (!ensureConnected())
        return false;
    GvcBinding &g = sdk();
    int s = 0;
    int r = g.read_status(&s);
    if (r != 0) {
        if (isCardLost(r))
            closeCard();
        return false;
    }
    paused = (s & kPausedBit) != 0;
    int t = 0;
    int pos = 0;
    r = g.get_status(&t, &pos);
    if (r != 0) {
        // Unlike closeCard, this drops the SDK flag as well and makes no further SDK call.
        if (isCardLost(r))
            sdkReady = cardHeld = false; // the next openCard sets the SDK up again
        paused = false;
        return false;
    }
    if ((t & kBoardConnected) == 0) {
        paused = false;
        closeCard();
        return false;
    }
    // Ready needs all three: no list being filled, the board finished and no job with the worker.
    // With s = 0 and t = 3 (finished and connected) the card is ready, unless jobActive says
    // otherwise.
    ready = (s & kListFilling) == 0 && (t & kBoardFinished) != 0 && !jobActive();
    return true;
}

// An active job answers at once, without a call to the SDK. Otherwise either status can report
// work: a list filling or running, or a connected board that has not finished. With t = 2 the
// board is busy, with t = 3 it is idle. A card that cannot be reached counts as not busy.
bool Protocol_TARVOFiber::IsBusy()
{
    if (jobActive())
        return true;
    if (!openCard())
        return false;
    GvcBinding &g = sdk();
    int s = 0;
    int r = g.read_status(&s);
    if (r == 0) {
        if ((s & (kListFilling | kList1Running | kList2Running)) != 0)
            return true;
        int t = 0;
        int pos = 0;
        r = g.get_status(&t, &pos);
        if (r == 0) {
            if ((t & kBoardConnected) != 0)
                return (t & kBoardFinished) == 0;
            closeCard();
            return false;
        }
    }
    // Reached when either query failed; r holds the result of the one that did.
    if (isCardLost(r))
        closeCard();
    return false;
}

bool Protocol_TARVOFiber::CanSend()
{
    qDebug().noquote() << QStringLiteral("canSend check");
    bool ready = false;
    bool paused = false;
    // queryCardState reports ready only without an active job, so in effect this is true when the
    // card answers while a job is under way.
    return queryCardState(ready, paused) && !ready && jobActive();
}

bool Protocol_TARVOFiber::IsPaused()
{
    bool ready = false;
    bool paused = false;
    return queryCardState(ready, paused) && paused;
}

bool Protocol_TARVOFiber::ExternalFrameTriggered()
{
    // The trigger answers below report the present level of the input, not a change of it; an
    // unconfigured bit reads as not triggered.
    return readInputBit(StartFramePortBit, StartFrameBitHigh);
}

bool Protocol_TARVOFiber::ExternalStartTriggered()
{
    return readInputBit(StartMarkPortBit, StartMarkBitHigh);
}

bool Protocol_TARVOFiber::ExternalStopTriggered()
{
    return readInputBit(StopMarkPortBit, StopMarkBitHigh);
}

bool Protocol_TARVOFiber::IsDoorOpen()
{
    // An unconfigured door input, or no card held, reads as a closed door.
    return readInputBit(DoorProtectPortBit, DoorProtectBitHigh);
}

int Protocol_TARVOFiber::ReadInputPort(int)
{
    // Answers 0 without a held card and does not try to connect. The port number is ignored.
    if (!sdkReady || !cardHeld)
        return 0;
    return static_cast<uint16_t>(sdk().read_io_port());
}

bool Protocol_TARVOFiber::SupportsPulseWidth()
{
    if (Laser_Type == kLaserUv)
        return true;
    // Types 1 and 3 are the same ones that laserModeFor puts in kModeMopa; keep the two tests in
    // step.
    if (Laser_Type == kLaserFiber && (Laser_FiberType == 1 || Laser_FiberType == 3))
        return Laser_QPulseWidthEnabled;
    return false;
}

bool Protocol_TARVOFiber::HasAltSource()
{
    return ChooseLaser2PortBit != -1;
}

// A fiber laser of type 3 gives kModeMopa, one of type 2 gives kModeFiber. Laser types without a
// case of their own fall back to kModeFiber.
int Protocol_TARVOFiber::laserModeFor(int laserType, int fiberType)
{
    switch (laserType) {
    case kLaserCo2:
        return kModeCo2;
    case kLaserFiber:
        return fiberType == 1 || fiberType == 3 ? kModeMopa : kModeFiber;
    case kLaserUv:
        return kModeUv;
    default:
        return kModeFiber;
    }
}

// Sends the stored settings to the card. It returns without a word during a job or without a card,
// so a caller cannot tell from it whether anything was sent.
void Protocol_TARVOFiber::applyDeviceParameters(int laserControl, int redLight)
{
    if (jobActive() || !ensureConnected())
        return;
    GvcBinding &g = sdk();
    // The field the marks are placed in: the device's width once settings are read, the neutral
    // field while the lens wizard has the galvo state reset.
    g.set_scanahead_params(fieldSize, !Galvo_1_is_X, Galvo_1_Sign == -1.0f, Galvo_2_Sign == -1.0f,
                           FieldAngle, FieldOffsetX, FieldOffsetY);
    // A cleared file path means no file: the card is not left measuring through the last one.
    if (CorrectionFile.isEmpty())
        correctionLoaded = false;
    else
        correctionLoaded = g.load_correction_file(CorrectionFile.toUtf8().constData(), 1) == 0;
    // The manual values are sent only when no file is in use, which includes a file the card
    // failed to load.
    if (!correctionLoaded) {
        // Settings are kept per galvo, while the card wants them per axis. When galvo 2 drives X,
        // its values go into the X places and those of galvo 1 into the Y places.
        const bool oneIsX = Galvo_1_is_X;
        // Scales are stored as factors and passed times 100, so the neutral 1.0 becomes 100.
        const double scaleX = (oneIsX ? Galvo_1_Scale : Galvo_2_Scale) * 100.0;
        const double scaleY = (oneIsX ? Galvo_2_Scale : Galvo_1_Scale) * 100.0;
        g.set_manual_correction_params(scaleX, scaleY, oneIsX ? Galvo_1_Bulge : Galvo_2_Bulge,
                                       oneIsX ? Galvo_2_Bulge : Galvo_1_Bulge,
                                       oneIsX ? Galvo_1_Skew : Galvo_2_Skew,
                                       oneIsX ? Galvo_2_Skew : Galvo_1_Skew,
                                       oneIsX ? Galvo_1_Trapezoid : Galvo_2_Trapezoid,
                                       oneIsX ? Galvo_2_Trapezoid : Galvo_1_Trapezoid);
    }
    g.set_laser_control(laserControl);
    // The mode follows the definition as it is now, whatever LoadSettings last read.
    int32_t laserType = kLaserFiber;
    int32_t fiberType = 0;
    // Read into locals, so the Laser_Type and Laser_FiberType members that SupportsPulseWidth uses
    // stay as LoadSettings left them. Without a device the defaults give kModeFiber.
    if (m_device) {
        m_device->getInt(QStringLiteral("Laser_Type"), laserType);
        m_device->getInt(QStringLiteral("Laser_FiberType"), fiberType);
    }
    g.set_laser_mode(laserModeFor(laserType, fiberType), redLight);
    g.set_jump_speed(Default_JumpSpeed);
    g.set_mark_speed(Default_JumpSpeed);
    g.home_position(0.0, 0.0);
}

// Switches one output at once and leaves the others alone through the mask. Bit 3, active low,
// switched on: level is false, so the value is 0 and the mask 8; switched off, both are 8. The
// card must already be held, as nothing here checks it.
void Protocol_TARVOFiber::writeOutputBit(bool on, int bit, bool activeHigh)
{
    if (bit < 0 || bit >= kPortBits)
        return;
    const bool level = activeHigh ? on : !on;
    sdk().write_io_port_mask(portWord(unsigned(level) << bit), portWord(1u << bit));
}

void Protocol_TARVOFiber::writeOutputBitInList(bool on, int bit, bool activeHigh)
{
    if (bit < 0 || bit >= kPortBits)
        return;
    const bool level = activeHigh ? on : !on;
    // Same value and mask as writeOutputBit, but given to the list call, so the change takes its
    // place among the list's commands.
    sdk().write_io_port_mask_list(portWord(unsigned(level) << bit), portWord(1u << bit));
}

bool Protocol_TARVOFiber::readInputBit(int bit, bool activeHigh)
{
    // The port has sixteen inputs; any other bit number is not wired.
    if (!sdkReady || !cardHeld || bit < 0 || bit >= kPortBits)
        return false;
    // The port is cut to 16 bits before the shift. With a port of 0x0008, bit 3 is 1: an
    // active-high input reads true, an active-low one false.
    const bool v = (static_cast<uint16_t>(sdk().read_io_port()) >> bit) & 1u;
    return activeHigh ? v : !v;
}

// Changes only the members; the card keeps its old field until applyDeviceParameters runs. The
// values last until LoadSettings reads the definition again.
void Protocol_TARVOFiber::ResetGalvoState()
{
    CorrectionFile.clear();
    // The card stops using the file too: the next parameters send the neutral manual values.
    correctionLoaded = false;
    fieldSize = kDefaultFieldSize;
    FieldOffsetX = FieldOffsetY = 0.0f;
    FieldAngle = 0.0f;
    Galvo_1_is_X = true;
    for (float *v : {&Galvo_1_Sign, &Galvo_2_Sign, &Galvo_1_Scale, &Galvo_2_Scale,
                     &Galvo_1_Bulge, &Galvo_2_Bulge, &Galvo_1_Skew, &Galvo_2_Skew,
                     &Galvo_1_Trapezoid, &Galvo_2_Trapezoid})
        *v = 1.0f;
}

void Protocol_TARVOFiber::SetFocusLight(bool on)
{
    if (ensureConnected())
        writeOutputBit(on, FocusLightPortBit, FocusLightBitHigh);
}

// Runs the move as a short list of its own in list 1, which is why an active job refuses it. True
// means that the card took the move, not that the axis has arrived; IsExternalAxisMoving tells
// that.
bool Protocol_TARVOFiber::MoveExternalAxis(int axis, int minSpeed, int maxSpeed, int accelTimeMs,
                                           int steps, bool relative)
{
    if (axis != 0 && axis != 1)
        return false;
    if (!ensureConnected() || !worker || jobActive())
        return false;
    const double current = axisPosition[axis];
    // The position is the driver's own count, not one read from the card. Kept at 1000, a relative
    // move of 250 gives target 1250 and delta 250; an absolute move to 250 gives delta -750, sent
    // as distance 750 with direction flag 1.
    const double target = relative ? current + steps : double(steps);
    const double delta = target - current;
    GvcBinding &g = sdk();
    g.set_start_list(1);
    g.set_axis_move(axis, std::fabs(delta), delta < 0 ? 1 : 0, double(maxSpeed), double(minSpeed),
                    static_cast<uint16_t>(accelTimeMs));
    g.set_end_of_list();
    const int r = g.execute_list(1);
    if (r != 0) {
        qWarning().noquote() << QStringLiteral("External axis %1 move refused: 0x%2")
                                    .arg(axis)
                                    .arg(r, 0, 16);
        return false;
    }
    // Only a move the card took changes where the axis is kept.
    axisPosition[axis] = target;
    // IsExternalAxisMoving looks only at this axis, so it follows the latest accepted move.
    lastMovedAxis = axis;
    return true;
}

// The result is always false, but for axis 0 or 1 the position is filled with the driver's own
// count, cut to a whole number. For another axis it is left untouched.
bool Protocol_TARVOFiber::ReadExternalAxisPosition(int axis, int, int &position)
{
    // The caller still learns where the axis is kept.
    if (axis == 0 || axis == 1)
        position = static_cast<int>(axisPosition[axis]);
    qWarning().noquote()
        << QStringLiteral("External axis %1: homing is not supported by the TARVO board").arg(axis);
    return false;
}

bool Protocol_TARVOFiber::IsExternalAxisMoving()
{
    if (!openCard())
        return false;
    int status = 0;
    int p1 = 0;
    int p2 = 0;
    const int r = sdk().get_axis_status(&status, &p1, &p2);
    // A set flag means the move is done, so a clear one means moving. Axis 0 uses bit 0, axis 1
    // uses bit 8 (0x100). A failed query falls through and counts as not moving.
    if (r == 0)
        return (status & (1 << (lastMovedAxis * kAxisFlagBits))) == 0;
    if (isCardLost(r))
        closeCard();
    return false;
}
