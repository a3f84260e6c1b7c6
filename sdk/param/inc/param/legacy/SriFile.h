#pragma once

// The read cursor over one legacy property-map stream: a 256-byte header, then one object of
// named values between markers. It borrows the caller's bytes (they must outlive the reading),
// owns its block buffer and collects the error texts of a read. Once a read fails the cursor
// stays failed and every further read does nothing; no read ever passes the end of the data.

#include "param_export.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

class PARAM_EXPORT SriFile
{
public:
    static constexpr std::size_t kHeaderSize = 256;
    static constexpr std::uint32_t kMagic = 0xD097ADF2;

    // Values of state(): 0 while reading is good.
    static constexpr int kStateGood = 0;
    static constexpr int kStateBadData = 2;      // header, start marker, block length, data cut off
    static constexpr int kStateBadSplit = 4;     // neither separator nor end marker
    static constexpr int kStateDataEnded = 5;    // the data ended inside a skipped value

    SriFile();
    SriFile(const SriFile &other);
    SriFile &operator=(const SriFile &other);
    ~SriFile();

    // Takes the stream (header included) and picks the markers from the header's version.
    // False, state 2, for a short stream or a wrong magic, or when the cursor already failed.
    bool readFromStream(const char *data, std::size_t size);

    std::size_t Size() const { return size; }
    // The offset within the object data, or the largest size_t once reading has failed.
    std::size_t GetPos() const;
    void SetPos(int offset, bool fromStart);
    void RCurSeek(long long delta);
    bool IsOk() const { return state == kStateGood; }
    int getState() const { return state; }

    void ReadStart();
    // 1 for the separator, 2 for the end marker, else 0 (state 4 when something else stood there).
    int ReadSplit();
    void ReadInt(int &out);
    void ReadSize(void *dst, std::size_t len);
    // One length-prefixed block, followed by zero bytes so that it ends as a narrow and as a
    // wide text. Valid until the next block is read; an empty text on any failure.
    const void *ReadSizeEx();
    const char *ReadString();
    const char16_t *ReadWString();
    // The length in bytes of the block the last ReadSizeEx took (0 after a failure).
    std::size_t lastBlockSize() const { return blockLen; }
    // Skips one value of unknown kind, up to the separator or end marker of its object.
    void MoveToDataEnd();
    void CheckSize(std::size_t n);
    std::size_t bufferSize() const { return bufferLen; }

    void WriteErr(const char *text);
    const std::string &GetError() const { return errorText; }

private:
    enum Marker { Start, End, Separator, MarkerCount };

    bool fits(std::size_t len) const { return pos <= size && len <= size - pos; }
    bool markerAt(std::size_t at, Marker m) const;

    std::string errorText;
    std::string markers[MarkerCount];
    std::unique_ptr<char[]> readBuffer;
    std::size_t bufferLen = 0;
    std::size_t blockLen = 0;
    std::int32_t state = kStateGood;
    const char *data = nullptr;
    std::size_t size = 0;
    std::size_t pos = 0;

    // Where each marker's first byte next stands, found by one search from `from`: a later
    // search starting anywhere in [from, at] has the same answer, so a long run of skipped
    // values searches every byte once per marker and not once per value.
    struct NextByte
    {
        std::size_t from = SIZE_MAX;
        std::size_t at = 0;
    };
    NextByte next[MarkerCount];
};
