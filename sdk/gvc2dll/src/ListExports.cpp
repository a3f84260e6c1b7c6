// The list-building exports: opening and closing lists, subroutines and character
// definitions, and appending commands to whichever is open.

#include "CardMarker.h"
#include "FlatCall.h"

#include <cmath>
#include <string>
#include <utility>

namespace flat {
namespace {

constexpr int kListCount = 2;
constexpr int kMaxAxis = 2;
constexpr int kPortMaskAll = 0xFFFF;
constexpr int kConditionMask = 0xFF;
constexpr int kCharMask = 0xFF;
constexpr double kPeriodToKHz = 1000.0; // a period in microseconds to a frequency in kHz
constexpr int kNoWobble = -1;

// List numbers 1 and 2 become indices 0 and 1; the rest are refused.
int listIndex(int list, int &index)
{
    // Zero is tested ahead of the range, so it gets a code of its own and does not fall under
    // GVC_OUT_OF_RANGE.
    if (list == 0)
        return GVC_LIST_ZERO;
    if (list < 0 || list > kListCount)
        return GVC_OUT_OF_RANGE;
    // Written on success alone; after a refusal index still holds what the caller put there.
    index = list - 1;
    return GVC_OK;
}

// The card object of a registered card; result says why there is none.
CardMarker *registeredMarker(GvcMark &m, int card, int &result)
{
    // An unregistered number is reported as such even if a card object exists under it.
    if (!m.isRegistered(card)) {
        result = GVC_OUT_OF_RANGE;
        return nullptr;
    }
    CardMarker *c = m.marker(card);
    result = c ? GVC_OK : GVC_NOT_READY;
    return c;
}

// An opened, registered card.
CardMarker *openedMarker(GvcMark &m, int card, int &result)
{
    CardMarker *c = registeredMarker(m, card, result);
    // Protocol version 0 means no executor is held. The card object does exist at this point, so
    // the GVC_OK left by registeredMarker has to be replaced.
    if (c && c->protVer() == 0) {
        result = GVC_NOT_READY;
        return nullptr;
    }
    return c;
}

bool finite(double x, double y)
{
    return std::isfinite(x) && std::isfinite(y);
}

// Commands that need only an open target: a number without a card object answers
// GVC_NOT_READY whether it is registered or not.
int appendTargetOnly(GvcMark &m, int card, ListCommand cmd)
{
    CardMarker *c = m.marker(card);
    if (!c)
        return GVC_NOT_READY;
    // The version is read at each append. Entries added before the card is opened are therefore
    // stored without moving the input pointer, and the caller gets GVC_NOT_READY for them.
    return c->lists.append(std::move(cmd), c->protVer());
}

int appendRegistered(GvcMark &m, int card, ListCommand cmd)
{
    // Differs from appendTargetOnly in one case: a number that is not registered answers
    // GVC_OUT_OF_RANGE.
    int result = GVC_OK;
    CardMarker *c = registeredMarker(m, card, result);
    if (!c)
        return result;
    return c->lists.append(std::move(cmd), c->protVer());
}

// Commands that change the card at once and so are taken only by an opened card.
int appendOpened(GvcMark &m, int card, ListCommand cmd, CardMarker **opened = nullptr)
{
    int result = GVC_OK;
    // Testing for an opened card first means that GVC_NOT_READY from here leaves the list
    // unchanged. In appendRegistered the same code can come with the command already stored.
    CardMarker *c = openedMarker(m, card, result);
    if (!c)
        return result;
    result = c->lists.append(std::move(cmd), c->protVer());
    // The card is handed back only when the command was stored, so the caller changes card
    // parameters together with the list or not at all. The early return above does not write here,
    // so the caller must start with a null pointer.
    if (opened)
        *opened = result == GVC_OK ? c : nullptr;
    return result;
}

int jumpTo(GvcMark &m, int card, double x, double y)
{
    int result = GVC_OK;
    CardMarker *c = registeredMarker(m, card, result);
    if (!c)
        return result;
    // The target and the coordinates are checked before the position moves, so a jump refused here
    // leaves the next relative move starting from the old place.
    if (!c->lists.target())
        return GVC_NO_TARGET;
    if (!finite(x, y))
        return GVC_OUT_OF_RANGE;
    // The position moves whether or not the card is opened. On an unopened card the jump is stored
    // and the position changed, although the result is GVC_NOT_READY.
    m.position[0] = x;
    m.position[1] = y;
    // A jump is a polyline with a single point, its start; marks that follow can extend it through
    // CardLists::markTo.
    ListCommand cmd(ListPolyline);
    cmd.points.emplace_back(x, y);
    return c->lists.append(std::move(cmd), c->protVer());
}

int markTo(GvcMark &m, int card, double x, double y, double length)
{
    int result = GVC_OK;
    CardMarker *c = registeredMarker(m, card, result);
    if (!c)
        return result;
    // CardLists::markTo requires a target and an opened card and has no result to report either,
    // so both are tested here. With both lacking, the missing target is reported.
    if (!c->lists.target())
        return GVC_NO_TARGET;
    if (c->protVer() == 0)
        return GVC_NOT_READY;
    // The length needs its own test, because finite coordinates can still overflow it: a move of
    // 1.5e308 on both axes has an infinite length.
    if (!finite(x, y) || !std::isfinite(length))
        return GVC_OUT_OF_RANGE;
    // The position array is updated by the call. It belongs to the registry and not to the card,
    // so the next relative move on any card starts from (x, y).
    c->lists.markTo(x, y, length, c->lmcParam.markParam.markLineMaxLen, c->protVer(), m.position);
    return GVC_OK;
}

ListCommand textCommand(ListCommandType type, std::string text)
{
    ListCommand cmd(type);
    cmd.text = std::move(text);
    return cmd;
}

ListCommand axisCommand(int axis, double pos, int flag, double axisA, double axisB, int time, int toZero, int mode)
{
    ListCommand cmd(ListAxisMove);
    cmd.axis = axis;
    // Homing and ordinary moves share one command type, and this field tells them apart when the
    // list runs.
    cmd.toZero = toZero;
    cmd.axisPosition = pos;
    // Mode and flag are cut to their low byte, so 257 is stored as 1.
    cmd.axisMode = static_cast<std::uint8_t>(mode & 0xFF);
    cmd.axisFlag = static_cast<std::uint8_t>(flag & 0xFF);
    cmd.axisA = axisA;
    cmd.axisB = axisB;
    cmd.axisTime = time;
    return cmd;
}

ListCommand wobbleCommand(double a, double b, double c, int type)
{
    ListCommand cmd(ListWobble);
    // Type -1 is the request to switch wobble off. The stored type then falls back to 0, so -1
    // does not reach the parameters.
    cmd.wobble.bEnable = type != kNoWobble;
    cmd.wobble.wobbleType = type == kNoWobble ? 0 : type;
    cmd.wobble.wobbleDiaY = static_cast<float>(a);
    cmd.wobble.wobbleDiaX = static_cast<float>(b);
    cmd.wobble.wobbleSpace = static_cast<float>(c);
    return cmd;
}

// A pulse period in microseconds; 0, negative or not a number has no frequency.
bool validPeriod(double period)
{
    // The test for a finite number is needed beside the comparison: an infinite period is greater
    // than 0 and would give a frequency of 0.
    return std::isfinite(period) && period > 0.0;
}

} // namespace

int set_start_list_pos(GvcMark &m, int card, int list, int pos)
{
    int index = 0;
    // The list number is judged before the card, so list 0 answers GVC_LIST_ZERO even for an
    // unknown card.
    int result = listIndex(list, index);
    if (result != GVC_OK)
        return result;
    CardMarker *c = openedMarker(m, card, result);
    if (!c)
        return result;
    // Uses startList, which does not refuse a list that is running or already open; load_list goes
    // through loadList, which does.
    return c->lists.startList(index, pos);
}

int set_start_list(GvcMark &m, int card, int list)
{
    // Starting at position 0 cuts away all entries, so the list is filled afresh.
    return set_start_list_pos(m, card, list, 0);
}

int set_start_list_1(GvcMark &m, int card)
{
    return set_start_list_pos(m, card, 1, 0);
}

int set_start_list_2(GvcMark &m, int card)
{
    return set_start_list_pos(m, card, 2, 0);
}

int set_input_pointer(GvcMark &m, int card, int pos)
{
    int result = GVC_OK;
    CardMarker *c = registeredMarker(m, card, result);
    if (!c)
        return result;
    // Until a list has been opened the index is -1, which is not a valid argument for startList.
    if (c->lists.currentList < 0)
        return GVC_OUT_OF_RANGE;
    if (c->protVer() == 0)
        return GVC_NOT_READY;
    // Moving the pointer reopens the current list and changes its contents. With 5 entries,
    // position 3 discards the last two and position 8 appends three no-operations.
    return c->lists.startList(c->lists.currentList, pos);
}

int load_list(GvcMark &m, int card, int list, int pos)
{
    int index = 0;
    int result = listIndex(list, index);
    if (result != GVC_OK)
        return result;
    // Registration is enough here, unlike in set_start_list_pos, so a list can be prepared before
    // the card is opened.
    CardMarker *c = registeredMarker(m, card, result);
    if (!c)
        return result;
    return c->lists.loadList(index, pos);
}

int load_sub(GvcMark &m, int card, int sub)
{
    int result = GVC_OK;
    CardMarker *c = registeredMarker(m, card, result);
    return c ? c->lists.loadSub(sub) : result;
}

int load_char(GvcMark &m, int card, int code)
{
    int result = GVC_OK;
    CardMarker *c = registeredMarker(m, card, result);
    return c ? c->lists.loadChar(code) : result;
}

int list_return(GvcMark &m, int card)
{
    int result = GVC_OK;
    CardMarker *c = registeredMarker(m, card, result);
    // With a character definition and a subroutine both open, one call closes the character
    // definition and a second one is needed for the subroutine.
    return c ? c->lists.listReturn() : result;
}

int set_end_of_list(GvcMark &m, int card)
{
    int result = GVC_OK;
    CardMarker *c = registeredMarker(m, card, result);
    // The version is passed along because the end is itself a list command and may move the input
    // pointer.
    return c ? c->lists.endOfList(c->protVer()) : result;
}

int auto_change_pos(GvcMark &m, int card, int pos)
{
    int result = GVC_OK;
    CardMarker *c = registeredMarker(m, card, result);
    if (!c)
        return result;
    if (c->lists.currentList < 0)
        return GVC_OUT_OF_RANGE;
    // The value is kept with the list and not with the card, so each list has its own setting.
    // Passing -1 withdraws the request, as that is the field's value for no change.
    c->lists.list(c->lists.currentList).autoChangePos = pos;
    return GVC_OK;
}

int auto_change(GvcMark &m, int card)
{
    return auto_change_pos(m, card, 0);
}

int start_loop(GvcMark &m, int card)
{
    int result = GVC_OK;
    CardMarker *c = registeredMarker(m, card, result);
    // This sets a flag and starts nothing, so it also works before the card is opened.
    if (c)
        c->loopMode = true;
    return result;
}

int quit_loop(GvcMark &m, int card)
{
    int result = GVC_OK;
    CardMarker *c = registeredMarker(m, card, result);
    if (c)
        c->loopMode = false;
    return result;
}

int get_input_pointer(GvcMark &m, int card)
{
    // An unregistered number, a missing card object and a card on which no list was opened all
    // give 0.
    CardMarker *c = m.isRegistered(card) ? m.marker(card) : nullptr;
    return c ? c->lists.inputPointer() : 0;
}

// Turns the internal index back into the caller's numbering: index 1 is reported as list 2, and
// -1, before any list was opened, as 0.
int get_list_pointer(GvcMark &m, int card, int *list, int *pos)
{
    if (!list || !pos)
        return GVC_OUT_OF_RANGE;
    int result = GVC_OK;
    CardMarker *c = registeredMarker(m, card, result);
    if (!c)
        return result;
    *list = c->lists.currentList + 1;
    *pos = c->lists.inputPointer();
    return GVC_OK;
}

int read_status(GvcMark &m, int card, int *status)
{
    if (!status)
        return GVC_OUT_OF_RANGE;
    int result = GVC_OK;
    CardMarker *c = openedMarker(m, card, result);
    if (!c)
        return result;
    // fillingBits leaves bits 3 and 4 free for loop mode and pause. An open list in loop mode
    // gives 1 + 8 = 9, and a pause adds 16.
    int bits = c->lists.fillingBits();
    if (c->loopMode)
        bits |= 1 << 3;
    if (c->paused)
        bits |= 1 << 4;
    *status = bits;
    return GVC_OK;
}

// Lists run on without being told to, so there is nothing to continue; an unknown card is
// still named as such.
int list_continue(GvcMark &m, int card)
{
    // The card object is not consulted, so a registered card that is not opened answers GVC_OK
    // too.
    return m.isRegistered(card) ? GVC_OK : GVC_OUT_OF_RANGE;
}

int list_nop(GvcMark &m, int card)
{
    return appendTargetOnly(m, card, ListCommand(ListNop));
}

int long_delay(GvcMark &m, int card, int time)
{
    ListCommand cmd(ListDelay);
    cmd.timeOrValue = time;
    return appendRegistered(m, card, std::move(cmd));
}

int set_qswitch_delay_list(GvcMark &m, int card, int delay)
{
    // Logging comes before any check, so requests that are then refused appear in the log as well.
    Logger(LogLevel::Info, kLogModule).write("setQswitchDelayList delay=").write(delay);
    ListCommand cmd(ListQSwitchDelay);
    cmd.timeOrValue = delay;
    return appendRegistered(m, card, std::move(cmd));
}

int mark_text(GvcMark &m, int card, const char *text)
{
    // The test has to come before the conversion below, since building a std::string from a null
    // pointer is undefined.
    if (!text)
        return GVC_OUT_OF_RANGE;
    // The command holds its own copy of the text, so the caller may free or reuse the buffer after
    // the call.
    return appendTargetOnly(m, card, textCommand(ListMarkText, text));
}

int mark_text_abs(GvcMark &m, int card, const char *text)
{
    if (!text)
        return GVC_OUT_OF_RANGE;
    return appendTargetOnly(m, card, textCommand(ListMarkTextAbs, text));
}

int mark_char(GvcMark &m, int card, int code)
{
    // One character is stored as a text of length 1: code 65 gives A, and so does 321, whose low
    // byte is 65. Code 0 gives a text holding one zero character, not an empty text.
    return appendTargetOnly(m, card, textCommand(ListMarkText, std::string(1, static_cast<char>(code & kCharMask))));
}

int mark_char_abs(GvcMark &m, int card, int code)
{
    return appendTargetOnly(m, card,
                            textCommand(ListMarkTextAbs, std::string(1, static_cast<char>(code & kCharMask))));
}

int sub_call(GvcMark &m, int card, int sub)
{
    ListCommand cmd(ListSubCall);
    // Only the number is recorded and nothing here looks the subroutine up, so the call can be
    // appended before the subroutine is loaded.
    cmd.subNumber = sub;
    return appendTargetOnly(m, card, std::move(cmd));
}

int jump_abs(GvcMark &m, int card, double x, double y)
{
    return jumpTo(m, card, x, y);
}

int jump_rel(GvcMark &m, int card, double dx, double dy)
{
    // The offset is resolved now, so the list holds absolute coordinates. From (10, 5), an offset
    // of (3, -2) stores (13, 3).
    return jumpTo(m, card, m.position[0] + dx, m.position[1] + dy);
}

int mark_abs(GvcMark &m, int card, double x, double y)
{
    // The distance has to be taken before markTo moves the position. From (0, 0) to (3, 4) it is
    // 5.
    return markTo(m, card, x, y, std::hypot(x - m.position[0], y - m.position[1]));
}

int mark_rel(GvcMark &m, int card, double dx, double dy)
{
    // The length comes straight from the offset, which avoids the rounding that subtracting two
    // large coordinates would bring.
    return markTo(m, card, m.position[0] + dx, m.position[1] + dy, std::hypot(dx, dy));
}

int laser_on_list(GvcMark &m, int card, int time)
{
    ListCommand cmd(ListLaserOn);
    cmd.timeOrValue = time;
    return appendRegistered(m, card, std::move(cmd));
}

int inc_mark_count(GvcMark &m, int card)
{
    return appendRegistered(m, card, ListCommand(ListIncMarkCount));
}

int set_laser_power(GvcMark &m, int card, int power)
{
    ListCommand cmd(ListLaserPower);
    cmd.power = power;
    return appendRegistered(m, card, std::move(cmd));
}

int set_firstpulse_killer_list(GvcMark &m, int card, int value)
{
    ListCommand cmd(ListFirstPulseKiller);
    cmd.firstPulseKiller = value;
    return appendRegistered(m, card, std::move(cmd));
}

int set_standby_list(GvcMark &m, int card, double period, unsigned pulseLength)
{
    // The period is judged before the card, so a bad one answers GVC_OUT_OF_RANGE whatever the
    // state of the card.
    if (!validPeriod(period))
        return GVC_OUT_OF_RANGE;
    ListCommand cmd(ListStandbyPulses);
    // A period of 20 microseconds gives 1000 / 20 = 50 kHz. The division relies on the check above
    // having excluded 0.
    cmd.frequency = kPeriodToKHz / period;
    cmd.pulseLength = static_cast<double>(pulseLength);
    return appendRegistered(m, card, std::move(cmd));
}

int set_laser_pulses(GvcMark &m, int card, double period, double pulseLength, int mopaPulse)
{
    Logger(LogLevel::Info, kLogModule)
        .write("setLaserPulses period=")
        .write(period)
        .write(" pulseLength=")
        .write(pulseLength)
        .write(" mopaPulse=")
        .write(mopaPulse);
    // Here the pulse length is a floating-point number and needs its own check; in
    // set_standby_list it is an unsigned integer and cannot be infinite.
    if (!validPeriod(period) || !std::isfinite(pulseLength))
        return GVC_OUT_OF_RANGE;
    ListCommand cmd(ListLaserPulses);
    cmd.frequency = kPeriodToKHz / period;
    cmd.pulseLength = pulseLength;
    cmd.mopaPulse = mopaPulse;
    return appendRegistered(m, card, std::move(cmd));
}

int enable_laser(GvcMark &m, int card, int value)
{
    ListCommand cmd(ListMasterOscillatorOn);
    cmd.timeOrValue = value;
    // Must start as null: appendOpened leaves it untouched when the card is missing or not opened.
    CardMarker *c = nullptr;
    const int result = appendOpened(m, card, std::move(cmd), &c);
    // The card parameter changes now, while the list entry takes effect when the list runs. With
    // no open target neither happens.
    if (c)
        c->lmcParam.laserParam.mopaPar.moOnTime = value;
    return result;
}

int disable_laser(GvcMark &m, int card, int value)
{
    ListCommand cmd(ListMasterOscillatorOff);
    cmd.timeOrValue = value;
    CardMarker *c = nullptr;
    const int result = appendOpened(m, card, std::move(cmd), &c);
    // As in enable_laser, the parameter follows only a command that was really stored.
    if (c)
        c->lmcParam.laserParam.mopaPar.moOffTime = value;
    return result;
}

int write_io_port_mask_list(GvcMark &m, int card, int value, int mask)
{
    Logger(LogLevel::Info, kLogModule).write("writeIoPortMaskList value=").write(value).write(" mask=").write(mask);
    ListCommand cmd(ListOutputPort);
    // Value and mask are kept apart in the entry, and nothing is written to the port until the
    // list runs.
    cmd.portValue = value;
    cmd.portMask = mask;
    return appendRegistered(m, card, std::move(cmd));
}

int write_io_port_list(GvcMark &m, int card, int value)
{
    // The mask selects sixteen outputs, so value decides the state of each.
    return write_io_port_mask_list(m, card, value, kPortMaskAll);
}

int write_da_x_list(GvcMark &m, int card, int index, int value)
{
    Logger(LogLevel::Info, kLogModule).write("writeDaXList index=").write(index).write(" value=").write(value);
    ListCommand cmd(ListAnalogOutput);
    // The output number is stored as given, without a range check; the two short forms below pass
    // 1 and 2.
    cmd.analogIndex = index;
    cmd.analogValue = value;
    return appendTargetOnly(m, card, std::move(cmd));
}

int write_da_1_list(GvcMark &m, int card, int value)
{
    return write_da_x_list(m, card, 1, value);
}

int write_da_2_list(GvcMark &m, int card, int value)
{
    return write_da_x_list(m, card, 2, value);
}

int set_offset_list(GvcMark &m, int card, int, double x, double y)
{
    ListCommand cmd(ListGalvoOffset);
    // The unnamed head argument is dropped, so the entry does not record which head was asked for.
    cmd.offsetX = x;
    cmd.offsetY = y;
    return appendRegistered(m, card, std::move(cmd));
}

int set_angle_list(GvcMark &m, int card, int, double angle)
{
    ListCommand cmd(ListGalvoAngle);
    cmd.angle = static_cast<float>(angle);
    return appendRegistered(m, card, std::move(cmd));
}

int select_cor_table_list(GvcMark &m, int card, int table)
{
    Logger(LogLevel::Info, kLogModule).write("selectCorTableList");
    ListCommand cmd(ListCorrectionTable);
    // The number is stored whole, whereas the immediate select_cor_table reduces it to on or off
    // at once.
    cmd.correctionTable = table;
    return appendRegistered(m, card, std::move(cmd));
}

int set_wobble(GvcMark &m, int card, double a, double b, double c)
{
    // Type 0 switches wobble on, even with zero sizes; switching it off takes set_wobble_mode with
    // type -1.
    return appendRegistered(m, card, wobbleCommand(a, b, c, 0));
}

int set_wobble_mode(GvcMark &m, int card, double a, double b, double c, int type)
{
    return appendRegistered(m, card, wobbleCommand(a, b, c, type));
}

int set_mark_speed(GvcMark &m, int card, double speed)
{
    ListCommand cmd(ListMarkSpeed);
    // The speed belongs to a place in the list. The current pen is not touched here, as it is by
    // set_mark_speed_ctrl.
    cmd.speed = static_cast<float>(speed);
    return appendRegistered(m, card, std::move(cmd));
}

int set_jump_speed(GvcMark &m, int card, double speed)
{
    Logger(LogLevel::Info, kLogModule).write("setJumpSpeedList cardNo=").write(card).write(" speed=").write(speed);
    // Same idea as set_mark_speed: the entry carries the speed and the pen stays as it is until
    // the list runs.
    ListCommand cmd(ListJumpSpeed);
    cmd.speed = static_cast<float>(speed);
    return appendRegistered(m, card, std::move(cmd));
}

int set_laser_delays(GvcMark &m, int card, int onDelay, int offDelay)
{
    Logger(LogLevel::Info, kLogModule)
        .write("setLaserDelays cardNo=")
        .write(card)
        .write(" laserOnDelay=")
        .write(onDelay)
        .write(" laserOffDelay=")
        .write(offDelay);
    ListCommand cmd(ListLaserDelays);
    cmd.laserOnDelay = onDelay;
    cmd.laserOffDelay = offDelay;
    return appendRegistered(m, card, std::move(cmd));
}

int set_scanner_delays(GvcMark &m, int card, int markDelay, int polygonDelay)
{
    Logger(LogLevel::Info, kLogModule)
        .write("setScannerDelays cardNo=")
        .write(card)
        .write(" mark=")
        .write(markDelay)
        .write(" polygon=")
        .write(polygonDelay);
    ListCommand cmd(ListScannerDelays);
    cmd.markDelay = markDelay;
    cmd.polygonDelay = polygonDelay;
    return appendRegistered(m, card, std::move(cmd));
}

int set_axis_move(GvcMark &m, int card, int axis, double pos, int flag, double axisA, double axisB, int time)
{
    // Axes 0, 1 and 2 are accepted. The test precedes the card lookup, so a bad axis is reported
    // even for an unknown card.
    if (axis < 0 || axis > kMaxAxis)
        return GVC_OUT_OF_RANGE;
    // The two closing zeros mark an ordinary move and leave the mode, which only homing takes from
    // the caller, at 0.
    return appendTargetOnly(m, card, axisCommand(axis, pos, flag, axisA, axisB, time, 0, 0));
}

int set_axis_tozero(GvcMark &m, int card, int axis, double pos, int flag, double axisA, double axisB, int time,
                    int mode)
{
    if (axis < 0 || axis > kMaxAxis)
        return GVC_OUT_OF_RANGE;
    // The 1 marks the entry as homing; otherwise it is built exactly like a move.
    return appendTargetOnly(m, card, axisCommand(axis, pos, flag, axisA, axisB, time, 1, mode));
}

int if_cond(GvcMark &m, int card, int condition)
{
    ListCommand cmd(ListInputCondition);
    // Only the low eight bits of the condition survive: 0x1FF is stored as 0xFF.
    cmd.portValue = condition & kConditionMask;
    // Unlike the other flow commands below, this one is refused until the card is registered and
    // opened, and nothing is stored in that case.
    return appendOpened(m, card, std::move(cmd));
}

int list_jump_pos(GvcMark &m, int card, int pos)
{
    ListCommand cmd(ListJumpToEntry);
    // The target is not compared with the length of the list, so a jump may be appended before the
    // entry it leads to.
    cmd.jumpTarget = pos;
    return appendTargetOnly(m, card, std::move(cmd));
}

int set_list_jump(GvcMark &m, int card, int pos)
{
    return list_jump_pos(m, card, pos);
}

int list_jump_rel(GvcMark &m, int card, int offset)
{
    ListCommand cmd(ListJumpRelative);
    // The offset uses the same field as an absolute target, and the command type says which is
    // meant. The field is signed, so an offset can be negative.
    cmd.jumpTarget = offset;
    return appendTargetOnly(m, card, std::move(cmd));
}

int list_repeat(GvcMark &m, int card)
{
    // This entry carries no count; the number is stored in the entry made by list_until. Nothing
    // here checks that the two come in pairs.
    return appendTargetOnly(m, card, ListCommand(ListRepeat));
}

int list_until(GvcMark &m, int card, int count)
{
    ListCommand cmd(ListUntil);
    cmd.repeatCount = count;
    return appendTargetOnly(m, card, std::move(cmd));
}

} // namespace flat

// Before set-up these exports answer GVC_NOT_READY, except get_input_pointer, which returns a
// pointer and not a status and so gives 0.
GVC_PAIR(set_start_list, GVC_NOT_READY, (int list), (list))
GVC_PAIR(set_start_list_1, GVC_NOT_READY, (), ())
GVC_PAIR(set_start_list_2, GVC_NOT_READY, (), ())
GVC_PAIR(set_start_list_pos, GVC_NOT_READY, (int list, int pos), (list, pos))
GVC_PAIR(set_input_pointer, GVC_NOT_READY, (int pos), (pos))
GVC_PAIR(load_list, GVC_NOT_READY, (int list, int pos), (list, pos))
GVC_PAIR(load_sub, GVC_NOT_READY, (int sub), (sub))
GVC_PAIR(load_char, GVC_NOT_READY, (int code), (code))
GVC_PAIR(list_return, GVC_NOT_READY, (), ())
GVC_PAIR(set_end_of_list, GVC_NOT_READY, (), ())
GVC_PAIR(auto_change, GVC_NOT_READY, (), ())
GVC_PAIR(auto_change_pos, GVC_NOT_READY, (int pos), (pos))
GVC_PAIR(start_loop, GVC_NOT_READY, (), ())
GVC_PAIR(quit_loop, GVC_NOT_READY, (), ())
GVC_PAIR(get_list_pointer, GVC_NOT_READY, (int *list, int *pos), (list, pos))
GVC_PAIR(get_input_pointer, 0, (), ())
GVC_PAIR(read_status, GVC_NOT_READY, (int *status), (status))
GVC_PAIR(list_continue, GVC_NOT_READY, (), ())
GVC_PAIR(list_nop, GVC_NOT_READY, (), ())
GVC_PAIR(long_delay, GVC_NOT_READY, (int time), (time))
GVC_PAIR(set_qswitch_delay_list, GVC_NOT_READY, (int delay), (delay))
GVC_PAIR(mark_text, GVC_NOT_READY, (const char *text), (text))
GVC_PAIR(mark_text_abs, GVC_NOT_READY, (const char *text), (text))
GVC_PAIR(mark_char, GVC_NOT_READY, (int code), (code))
GVC_PAIR(mark_char_abs, GVC_NOT_READY, (int code), (code))
GVC_PAIR(sub_call, GVC_NOT_READY, (int sub), (sub))
GVC_PAIR(jump_abs, GVC_NOT_READY, (double x, double y), (x, y))
GVC_PAIR(jump_rel, GVC_NOT_READY, (double dx, double dy), (dx, dy))
GVC_PAIR(mark_abs, GVC_NOT_READY, (double x, double y), (x, y))
GVC_PAIR(mark_rel, GVC_NOT_READY, (double dx, double dy), (dx, dy))
GVC_PAIR(laser_on_list, GVC_NOT_READY, (int time), (time))
GVC_PAIR(inc_mark_count, GVC_NOT_READY, (), ())
GVC_PAIR(set_laser_power, GVC_NOT_READY, (int power), (power))
GVC_PAIR(set_firstpulse_killer_list, GVC_NOT_READY, (int value), (value))
GVC_PAIR(set_standby_list, GVC_NOT_READY, (double period, unsigned pulse_length), (period, pulse_length))
GVC_PAIR(set_laser_pulses, GVC_NOT_READY, (double period, double pulse_length, int mopa_pulse),
         (period, pulse_length, mopa_pulse))
GVC_PAIR(enable_laser, GVC_NOT_READY, (int value), (value))
GVC_PAIR(disable_laser, GVC_NOT_READY, (int value), (value))
GVC_PAIR(write_io_port_mask_list, GVC_NOT_READY, (int value, int mask), (value, mask))
GVC_PAIR(write_io_port_list, GVC_NOT_READY, (int value), (value))
GVC_PAIR(write_da_x_list, GVC_NOT_READY, (int index, int value), (index, value))
GVC_PAIR(write_da_1_list, GVC_NOT_READY, (int value), (value))
GVC_PAIR(write_da_2_list, GVC_NOT_READY, (int value), (value))
GVC_PAIR(set_offset_list, GVC_NOT_READY, (int head, double x, double y), (head, x, y))
GVC_PAIR(set_angle_list, GVC_NOT_READY, (int head, double angle), (head, angle))
GVC_PAIR(select_cor_table_list, GVC_NOT_READY, (int table), (table))
GVC_PAIR(set_wobble, GVC_NOT_READY, (double a, double b, double c), (a, b, c))
GVC_PAIR(set_wobble_mode, GVC_NOT_READY, (double a, double b, double c, int type), (a, b, c, type))
GVC_PAIR(set_mark_speed, GVC_NOT_READY, (double speed), (speed))
GVC_PAIR(set_jump_speed, GVC_NOT_READY, (double speed), (speed))
GVC_PAIR(set_laser_delays, GVC_NOT_READY, (int on_delay, int off_delay), (on_delay, off_delay))
GVC_PAIR(set_scanner_delays, GVC_NOT_READY, (int mark_delay, int polygon_delay), (mark_delay, polygon_delay))
GVC_PAIR(set_axis_move, GVC_NOT_READY, (int axis, double pos, int flag, double axis_a, double axis_b, int time),
         (axis, pos, flag, axis_a, axis_b, time))
GVC_PAIR(set_axis_tozero, GVC_NOT_READY,
         (int axis, double pos, int flag, double axis_a, double axis_b, int time, int mode),
         (axis, pos, flag, axis_a, axis_b, time, mode))
GVC_PAIR(if_cond, GVC_NOT_READY, (int condition), (condition))
GVC_PAIR(list_jump_pos, GVC_NOT_READY, (int pos), (pos))
GVC_PAIR(set_list_jump, GVC_NOT_READY, (int pos), (pos))
GVC_PAIR(list_jump_rel, GVC_NOT_READY, (int offset), (offset))
GVC_PAIR(list_repeat, GVC_NOT_READY, (), ())
GVC_PAIR(list_until, GVC_NOT_READY, (int count), (count))
