/*
 * Keeps a card's lists, subroutines and character definitions as they are filled, together with an
 * input pointer that estimates how far each one reaches in board commands. Opening a buffer sets
 * its beingFilled mark and an open flag; target() then uses the flags to choose where append and
 * markTo write. The protocol version decides how far the pointer moves, and version 0 stands for
 * not known, in which case it does not move.
 */
#include "CardLists.h"

#include "gvc2dll/gvc2dll.h"

#include <algorithm>
#include <cmath>
#include <limits>

CardLists::CardLists()
{
    m_lists[0];
    m_lists[1];
}

int CardLists::pieceStep(int protVer)
{
    if (protVer == 0)
        return 0;
    return protVer == kProtocol5 ? kStepProtocol5 : kStepOther;
}

int CardLists::inputStep(ListCommandType type, int protVer)
{
    if (protVer == 0)
        return 0;
    // The types listed first occupy an entry but no pointer step. A new command type falls to the
    // default and counts as one piece unless it is added here.
    switch (type) {
    case ListGalvoOffset:
    case ListGalvoAngle:
    case ListCorrectionTable:
    case ListWobble:
    case ListMarkSpeed:
    case ListJumpSpeed:
    case ListScannerDelays:
    case ListEnd:
    case ListJumpToEntry:
    case ListJumpRelative:
    case ListRepeat:
    case ListUntil:
        return 0;
    case ListInputCondition:
        return protVer == kProtocol5 ? kStepConditionProtocol5 : kStepOther;
    default:
        return pieceStep(protVer);
    }
}

ListBuffer &CardLists::list(int index)
{
    return m_lists[static_cast<std::uint32_t>(index)];
}

ListBuffer &CardLists::sub(int number)
{
    return m_subs[static_cast<std::uint32_t>(number)];
}

ListBuffer &CardLists::character(int code)
{
    return m_chars[static_cast<std::uint32_t>(code)];
}

// Checks neither executing nor beingFilled, which is loadList's part, and takes index as already
// valid.
int CardLists::startList(int index, int pos)
{
    if (pos < 0 || pos > kMaxPaddedEntries)
        return GVC_OUT_OF_RANGE;
    ListBuffer &buffer = list(index);
    buffer.entries.resize(static_cast<std::size_t>(pos));
    // resize keeps old commands that lie below pos, so each one is overwritten with an empty
    // entry.
    for (ListCommand &entry : buffer.entries)
        entry = ListCommand();
    buffer.inputPointer = 0;
    buffer.beingFilled = true;
    listOpen = true;
    currentList = index;
    return GVC_OK;
}

int CardLists::loadList(int index, int pos)
{
    const ListBuffer &buffer = list(index);
    if (buffer.executing)
        return GVC_BUSY;
    if (buffer.beingFilled)
        return GVC_ALREADY;
    return startList(index, pos);
}

// Touches the buffer only; the callers set their open flag and number after GVC_OK, so a refusal
// leaves the current target unchanged.
int CardLists::openDefinition(ListBuffer &buffer, int number)
{
    if (buffer.executing)
        return GVC_BUSY;
    if (buffer.beingFilled)
        return GVC_ALREADY;
    buffer.number = number;
    buffer.entries.clear();
    buffer.inputPointer = 0;
    buffer.beingFilled = true;
    return GVC_OK;
}

int CardLists::loadSub(int number)
{
    const int result = openDefinition(sub(number), number);
    if (result == GVC_OK) {
        subOpen = true;
        subNumber = number;
    }
    return result;
}

int CardLists::loadChar(int code)
{
    const int result = openDefinition(character(code), code);
    if (result == GVC_OK) {
        charOpen = true;
        charCode = code;
    }
    return result;
}

int CardLists::listReturn()
{
    // Same precedence as target(), so the definition closed is the one that was receiving
    // commands.
    if (charOpen) {
        character(charCode).beingFilled = false;
        charOpen = false;
        return GVC_OK;
    }
    if (subOpen) {
        sub(subNumber).beingFilled = false;
        subOpen = false;
        return GVC_OK;
    }
    return GVC_NO_TARGET;
}

ListBuffer *CardLists::target()
{
    if (charOpen)
        return &character(charCode);
    if (subOpen)
        return &sub(subNumber);
    // currentList outlives the end of a list, which is why listOpen has to be tested as well.
    if (listOpen && currentList >= 0)
        return &list(currentList);
    return nullptr;
}

void CardLists::grow(ListBuffer &buffer, std::int64_t amount)
{
    // A huge line cannot wrap the pointer round to a small or negative value.
    const std::int64_t sum = static_cast<std::int64_t>(buffer.inputPointer) + amount;
    // The sum is made in 64 bits and capped: 2147483000 plus 1000 gives 2147483647.
    buffer.inputPointer = static_cast<std::int32_t>(std::min<std::int64_t>(sum, std::numeric_limits<std::int32_t>::max()));
}

int CardLists::append(ListCommand cmd, int protVer)
{
    ListBuffer *buffer = target();
    if (!buffer)
        return GVC_NO_TARGET;
    const ListCommandType type = cmd.type;
    // Stored before the version check, so a command answered with GVC_NOT_READY is in the buffer
    // all the same. cmd is moved from here, hence the copy of its type.
    buffer->entries.push_back(std::move(cmd));
    if (protVer == 0)
        return GVC_NOT_READY;
    grow(*buffer, inputStep(type, protVer));
    return GVC_OK;
}

int CardLists::endOfList(int protVer)
{
    ListBuffer *buffer = target();
    if (!buffer)
        return GVC_NO_TARGET;
    // buffer was fetched beforehand because target() may no longer find it once the flags are
    // cleared. Closing goes ahead whatever append answers.
    const int result = append(ListCommand(ListEnd), protVer);
    buffer->beingFilled = false;
    listOpen = false;
    return result;
}

// Needs an open target, since the pointer is dereferenced unchecked. A new polyline costs one step
// and each piece another: length 25 with maxLen 10 gives 3 pieces, so 4 steps in all, or 3 when
// extending a polyline.
void CardLists::markTo(double x, double y, double length, double maxLen, int protVer, double position[2])
{
    ListBuffer &buffer = *target();
    const std::int64_t step = pieceStep(protVer);
    if (buffer.entries.empty() || buffer.entries.back().type != ListPolyline) {
        ListCommand polyline(ListPolyline);
        polyline.points.emplace_back(position[0], position[1]);
        buffer.entries.push_back(std::move(polyline));
        grow(buffer, step);
    }
    if (length > 0.0) {
        // Each piece of at most maxLen is one board command.
        const double pieces = maxLen > 0.0 ? std::ceil(length / maxLen) : 1.0;
        const double limit = static_cast<double>(std::numeric_limits<std::int32_t>::max());
        // Compared as doubles first, because converting a value too large for the integer type is
        // undefined.
        grow(buffer, pieces * static_cast<double>(step) >= limit ? std::numeric_limits<std::int32_t>::max()
                                                                 : static_cast<std::int64_t>(pieces) * step);
    }
    // A mark of zero length still adds its point, though the pointer gains nothing for it.
    buffer.entries.back().points.emplace_back(x, y);
    position[0] = x;
    position[1] = y;
}

int CardLists::inputPointer()
{
    // Negative means that no list has been started. Open subroutines and characters are not
    // considered here.
    if (currentList < 0)
        return 0;
    return list(currentList).inputPointer;
}

int CardLists::fillingBits()
{
    // Bits 0 to 2 show what is open, bits 8 and 9 which list is executing: filling a list while
    // index 1 executes gives 1 + 512 = 513.
    int bits = 0;
    if (listOpen)
        bits |= 1 << 0;
    if (subOpen)
        bits |= 1 << 1;
    if (charOpen)
        bits |= 1 << 2;
    if (list(0).executing)
        bits |= 1 << 8;
    if (list(1).executing)
        bits |= 1 << 9;
    return bits;
}
