#pragma once

// A card's two lists, its subroutines and character definitions, and which of them is open
// for filling. Commands go to the open character definition, else the open subroutine, else
// the open list. Owned by the card object; filled on the caller's thread without locks.

#include "ListCommand.h"

#include <cstdint>
#include <map>

class CardLists
{
public:
    // Padding a list to a position allocates one entry per step: beyond this many entries a
    // position is refused rather than exhausting memory.
    static constexpr int kMaxPaddedEntries = 1 << 18;
    // Input pointer growth per command on protocol-5 boards, on other boards, and for the input
    // condition on protocol-5 boards.
    static constexpr int kStepProtocol5 = 12;
    static constexpr int kStepOther = 18;
    static constexpr int kStepConditionProtocol5 = 24;
    static constexpr int kProtocol5 = 5;

    CardLists();

    // protVer is the opened card's protocol version, 0 while the card is not opened.
    static int inputStep(ListCommandType type, int protVer);
    // The step of one started polyline or one mark piece.
    static int pieceStep(int protVer);

    ListBuffer &list(int index); // 0 or 1
    ListBuffer &sub(int number);
    ListBuffer &character(int code);

    // Opens list index (0 or 1) with its entries cut or padded with no-operations to pos.
    // OutOfRange for a position below 0 or above kMaxPaddedEntries, nothing changed.
    int startList(int index, int pos);
    // startList, refused while the list runs or is open already.
    int loadList(int index, int pos);
    int loadSub(int number);
    int loadChar(int code);
    // Closes the open character definition, else the open subroutine.
    int listReturn();

    // Where an appended command goes; null when nothing is open.
    ListBuffer *target();
    // Appends cmd to the target: 0, or GVC_NO_TARGET with nothing appended, or GVC_NOT_READY
    // with the command appended but no input pointer growth (card not opened).
    int append(ListCommand cmd, int protVer);
    // Appends the end of list and closes the target and the list.
    int endOfList(int protVer);
    // Extends the target's polyline to (x, y) from position, which then becomes (x, y); the
    // target must exist and the card be opened. length is the distance marked and maxLen the
    // card's longest line piece (0 or less: no limit).
    void markTo(double x, double y, double length, double maxLen, int protVer, double position[2]);

    // The current list's input pointer, 0 when no list was opened yet.
    int inputPointer();
    // Bits 0 list open, 1 subroutine open, 2 character open, 8 list 1 running, 9 list 2 running.
    int fillingBits();

    bool listOpen = false;
    int currentList = -1;
    bool subOpen = false;
    int subNumber = 0;
    bool charOpen = false;
    int charCode = 0;

private:
    static void grow(ListBuffer &buffer, std::int64_t amount);
    static int openDefinition(ListBuffer &buffer, int number);

    std::map<std::uint32_t, ListBuffer> m_lists;
    std::map<std::uint32_t, ListBuffer> m_subs;
    std::map<std::uint32_t, ListBuffer> m_chars;
};
