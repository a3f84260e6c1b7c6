#include "utils/string/codec.h"

#include "utils/StringHelpers.h"
#include "utils/log/UtilsLog.h"
#include "utils/platform/CodePages.h"
#include "utils/string/CodecValues.h"

#include <boost/locale/encoding.hpp>

#include <algorithm>
#include <exception>
#include <limits>
#include <new>

namespace utils {

namespace {

namespace conv = boost::locale::conv;

constexpr const char *kCharsetNames[] = {"GBK", "UTF-8", "BIG5", "Shift-JIS", "EUC-KR", "UNICODE", "UNICODE_BE", ""};
constexpr std::size_t kCharsetCount = sizeof kCharsetNames / sizeof kCharsetNames[0];

constexpr char16_t kNoMapping = 0xFFFF;

// The single-byte table of type 7: the lower half is ASCII, the upper half Arabic-script
// letters, digits and marks.
constexpr char16_t kArabicTable[256] = {
    0x0000, 0x0001, 0x0002, 0x0003, 0x0004, 0x0005, 0x0006, 0x0007, 0x0008, 0x0009, 0x000A, 0x000B, 0x000C, 0x000D, 0x000E, 0x000F,
    0x0010, 0x0011, 0x0012, 0x0013, 0x0014, 0x0015, 0x0016, 0x0017, 0x0018, 0x0019, 0x001A, 0x001B, 0x001C, 0x001D, 0x001E, 0x001F,
    0x0020, 0x0021, 0x0022, 0x0023, 0x0024, 0x0025, 0x0026, 0x0027, 0x0028, 0x0029, 0x002A, 0x002B, 0x002C, 0x002D, 0x002E, 0x002F,
    0x0030, 0x0031, 0x0032, 0x0033, 0x0034, 0x0035, 0x0036, 0x0037, 0x0038, 0x0039, 0x003A, 0x003B, 0x003C, 0x003D, 0x003E, 0x003F,
    0x0040, 0x0041, 0x0042, 0x0043, 0x0044, 0x0045, 0x0046, 0x0047, 0x0048, 0x0049, 0x004A, 0x004B, 0x004C, 0x004D, 0x004E, 0x004F,
    0x0050, 0x0051, 0x0052, 0x0053, 0x0054, 0x0055, 0x0056, 0x0057, 0x0058, 0x0059, 0x005A, 0x005B, 0x005C, 0x005D, 0x005E, 0x005F,
    0x0060, 0x0061, 0x0062, 0x0063, 0x0064, 0x0065, 0x0066, 0x0067, 0x0068, 0x0069, 0x006A, 0x006B, 0x006C, 0x006D, 0x006E, 0x006F,
    0x0070, 0x0071, 0x0072, 0x0073, 0x0074, 0x0075, 0x0076, 0x0077, 0x0078, 0x0079, 0x007A, 0x007B, 0x007C, 0x007D, 0x007E, 0x007F,
    0xFFFF, 0x0640, 0x0627, 0x0622, 0x0628, 0x067B, 0x0680, 0x067E, 0x06A6, 0x062A, 0x0629, 0x067F, 0x0679, 0x067A, 0x062B, 0x062C,
    0x0684, 0x0683, 0x0686, 0x0687, 0x062D, 0x062E, 0x062F, 0x068C, 0x0688, 0x068F, 0x068D, 0x0630, 0x0631, 0x0691, 0x0699, 0x0632,
    0x0698, 0x0633, 0x0634, 0x0635, 0x0636, 0x0637, 0x0638, 0x0639, 0x063A, 0x0641, 0x0642, 0x06AA, 0x06A9, 0x06AF, 0x06B3, 0x06B1,
    0x0644, 0x0645, 0x0646, 0x06BA, 0x06BB, 0x0648, 0x06C4, 0x0647, 0x06BE, 0x0621, 0x0649, 0x0620, 0x06D3, 0x06D2, 0x064E, 0x0650,
    0x064F, 0x0657, 0x0654, 0x0655, 0x0654, 0x065F, 0x0651, 0x0653, 0x06E1, 0x0670, 0x0656, 0xFFFF, 0x2026, 0x0614, 0x060C, 0x0610,
    0x0613, 0x0612, 0x0611, 0x08D7, 0xFFFF, 0x06D9, 0x06DA, 0x06E2, 0x0601, 0x066A, 0x066C, 0x066B, 0x06F0, 0x06F1, 0x06F2, 0x06F3,
    0x06F4, 0x06F5, 0x06F6, 0x06F7, 0x06F8, 0x06F9, 0x0021, 0x201C, 0x201D, 0x2018, 0x2019, 0x0028, 0x0029, 0x066D, 0x002B, 0x00EF,
    0x002D, 0x002F, 0x061B, 0x003A, 0x061F, 0x003D, 0x06D4, 0x06DD, 0x25CF, 0x066C, 0x00FA, 0x00FB, 0x25CC, 0x00B7, 0xFFFF, 0xFFFF,
};

// Failure lines dump at most this many units (or bytes) of a long input.
constexpr std::size_t kDumpLimit = 100;

constexpr std::uint8_t kUtf8Bom[] = {0xEF, 0xBB, 0xBF};

bool isHighSurrogate(char16_t unit)
{
    return unit >= 0xD800 && unit <= 0xDBFF;
}

bool isLowSurrogate(char16_t unit)
{
    return unit >= 0xDC00 && unit <= 0xDFFF;
}

bool isContinuation(unsigned char byte)
{
    return (byte & 0xC0) == 0x80;
}

void appendUtf8(std::string &out, std::uint32_t cp)
{
    if (cp < 0x80) {
        out.push_back(static_cast<char>(cp));
    } else if (cp < 0x800) {
        out.push_back(static_cast<char>(0xC0 | cp >> 6));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else if (cp < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | cp >> 12));
        out.push_back(static_cast<char>(0x80 | (cp >> 6 & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | cp >> 18));
        out.push_back(static_cast<char>(0x80 | (cp >> 12 & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp >> 6 & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    }
}

// Throws std::length_error for a length no string can hold.
std::string utf16ToUtf8(const char16_t *data, std::size_t len)
{
    std::string out;
    out.reserve(len);
    std::size_t i = 0;
    while (i < len) {
        const char16_t unit = data[i];
        if (isHighSurrogate(unit)) {
            if (i + 1 < len && isLowSurrogate(data[i + 1])) {
                appendUtf8(out, 0x10000 + ((static_cast<std::uint32_t>(unit) - 0xD800) << 10)
                                    + (static_cast<std::uint32_t>(data[i + 1]) - 0xDC00));
            }
            // A high surrogate takes the unit after it along, whatever it is.
            i += 2;
        } else if (isLowSurrogate(unit)) {
            ++i;
        } else {
            appendUtf8(out, unit);
            ++i;
        }
    }
    return out;
}

std::u16string utf8ToUtf16(const char *text, std::size_t len)
{
    const auto *data = reinterpret_cast<const unsigned char *>(text);
    // A UTF-8 text never has more UTF-16 units than bytes; the string is cut to what was made.
    std::u16string out(len, u'\0');
    char16_t *put = out.data();
    std::size_t i = 0;
    while (i < len) {
        const unsigned char lead = data[i];
        if (lead < 0x80) {
            *put++ = lead;
            ++i;
            continue;
        }
        std::size_t length = 0;
        std::uint32_t cp = 0;
        if (lead >= 0xC2 && lead <= 0xDF) {
            length = 2;
            cp = lead & 0x1F;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            length = 3;
            cp = lead & 0x0F;
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            length = 4;
            cp = lead & 0x07;
        } else {
            ++i;
            continue;
        }
        std::size_t k = 1;
        bool broken = false;
        for (; k < length; ++k) {
            if (i + k >= len) {
                // Cut short by the end of the input.
                i = len;
                broken = true;
                break;
            }
            if (!isContinuation(data[i + k])) {
                i += k + 1;
                broken = true;
                break;
            }
            cp = cp << 6 | (data[i + k] & 0x3F);
        }
        if (broken)
            continue;
        i += length;
        const std::uint32_t shortest = length == 2 ? 0x80 : length == 3 ? 0x800 : 0x10000;
        if (cp < shortest || (cp >= 0xD800 && cp <= 0xDFFF) || cp > 0x10FFFF)
            continue;
        if (cp >= 0x10000) {
            cp -= 0x10000;
            *put++ = static_cast<char16_t>(0xD800 + (cp >> 10));
            *put++ = static_cast<char16_t>(0xDC00 + (cp & 0x3FF));
        } else {
            *put++ = static_cast<char16_t>(cp);
        }
    }
    out.resize(static_cast<std::size_t>(put - out.data()));
    return out;
}

void logFailure(const char *operation, const char *what, const void *data, std::size_t bytes)
{
    UTILS_LOG(LogLevel::Error, "%s error: %s, src(hex) = %s", operation, what,
              dumpToHexString(data, bytes, ' ').c_str());
}

// The charset of a type, or null for a type outside the table.
const char *nameOf(CodecType type)
{
    const auto index = static_cast<std::size_t>(type);
    return index < kCharsetCount ? kCharsetNames[index] : nullptr;
}

struct Outcome
{
    SdkError code = SdkError::Success;
    std::string what;
};

// Runs one conversion through the charset converter and turns what it throws into a code.
template<typename Convert>
Outcome guarded(Convert convert)
{
    Outcome outcome;
    try {
        convert();
    } catch (const conv::invalid_charset_error &e) {
        outcome = {SdkError::InvalidArgument, e.what()};
    } catch (const std::exception &e) {
        outcome = {SdkError::Failed, e.what()};
    } catch (...) {
        outcome = {SdkError::Failed, "unknown exception"};
    }
    return outcome;
}

Outcome unknownType(CodecType type)
{
    return {SdkError::InvalidArgument, "no charset for type " + std::to_string(static_cast<unsigned>(type))};
}

Outcome namedToUnicode(const char *data, std::size_t len, CodecType type, std::u16string &result)
{
    const char *name = nameOf(type);
    if (name == nullptr)
        return unknownType(type);
    return guarded([&] {
        const std::string utf8 = conv::to_utf<char>(data, data + len, name, conv::skip);
        result = utf8ToUtf16(utf8.data(), utf8.size());
    });
}

Outcome namedFromUnicode(const char16_t *data, std::size_t len, CodecType type, std::string &result)
{
    const char *name = nameOf(type);
    if (name == nullptr)
        return unknownType(type);
    return guarded([&] {
        const std::string utf8 = utf16ToUtf8(data, len);
        result = conv::from_utf<char>(utf8.data(), utf8.data() + utf8.size(), name, conv::skip);
    });
}

// Leaves out bytes without a mapping.
std::u16string tableToUnicode(const char *data, std::size_t len)
{
    std::u16string out;
    out.reserve(len);
    for (std::size_t i = 0; i < len; ++i) {
        const char16_t unit = kArabicTable[static_cast<unsigned char>(data[i])];
        if (unit != kNoMapping)
            out.push_back(unit);
    }
    return out;
}

// The lowest byte that carries each unit; units found nowhere are left out.
std::string tableFromUnicode(const char16_t *data, std::size_t len)
{
    std::string out;
    out.reserve(len);
    for (std::size_t i = 0; i < len; ++i) {
        if (data[i] == kNoMapping)
            continue;
        const char16_t *hit = std::find(std::begin(kArabicTable), std::end(kArabicTable), data[i]);
        if (hit != std::end(kArabicTable))
            out.push_back(static_cast<char>(hit - std::begin(kArabicTable)));
    }
    return out;
}

std::vector<codec::CodePageInfo> &codePageList()
{
    static std::vector<codec::CodePageInfo> list;
    return list;
}

constexpr std::size_t kCodePageReserve = 256;

} // namespace

bool isUTF8String(const unsigned char *data, std::size_t len)
{
    if (len >= sizeof kUtf8Bom && std::equal(std::begin(kUtf8Bom), std::end(kUtf8Bom), data))
        return true;
    std::size_t i = 0;
    while (i < len) {
        const unsigned char lead = data[i];
        std::size_t length = 0;
        if (lead < 0x80)
            length = 1;
        else if (lead >= 0xC0 && lead <= 0xDF)
            length = 2;
        else if (lead >= 0xE0 && lead <= 0xEF)
            length = 3;
        else if (lead >= 0xF0 && lead <= 0xF7)
            length = 4;
        else if (lead >= 0xF8 && lead <= 0xFB)
            length = 5;
        else if (lead >= 0xFC && lead <= 0xFD)
            length = 6;
        else
            return false;
        if (len - i < length)
            return false;
        for (std::size_t k = 1; k < length; ++k) {
            if (data[i + k] < 0x80)
                return false;
        }
        i += length;
    }
    return true;
}

CodecType encodeDetect(const unsigned char *data, std::size_t len)
{
    if (len < 2)
        return CodecType::Unknown;
    if (data[0] == 0xFF && data[1] == 0xFE)
        return CodecType::UTF16LE;
    if (data[0] == 0xFE && data[1] == 0xFF)
        return CodecType::UTF16BE;
    if (len < 3)
        return CodecType::Unknown;
    return isUTF8String(data, len) ? CodecType::UTF8 : CodecType::Unknown;
}

namespace codec {

const char *charsetName(CodecType type)
{
    return nameOf(type);
}

SdkError load()
{
    std::vector<CodePageInfo> &list = codePageList();
    if (list.capacity() < kCodePageReserve)
        list.reserve(kCodePageReserve);
    for (const platform::CodePageEntry &page : platform::supportedCodePages()) {
        std::string name;
        if (!platform::codePageDisplayName(page.codePage, name))
            continue;
        list.push_back({page.codePage, std::move(name)});
    }
    return SdkError::Success;
}

void unload()
{
    codePageList().clear();
}

std::vector<CodePageInfo> getAllCodePage()
{
    const std::vector<CodePageInfo> &list = codePageList();
    if (list.empty())
        UTILS_LOG(LogLevel::Warning, "codec not loaded. call utils::codec::load() first");
    return list;
}

SdkError codePage2Unicode(std::uint32_t codePage, const std::string &src, std::u16string &out)
{
    if (src.empty()) {
        out.clear();
        return SdkError::Success;
    }
    const std::size_t needed = platform::multiByteToWide(codePage, src.data(), src.size(), nullptr, 0);
    if (needed == 0)
        return SdkError::InvalidArgument;
    out.assign(needed, u'\0');
    platform::multiByteToWide(codePage, src.data(), src.size(), out.data(), needed);
    return SdkError::Success;
}

SdkError codePage2Utf8(std::uint32_t codePage, const std::string &src, std::string &out)
{
    std::u16string wide;
    const SdkError result = codePage2Unicode(codePage, src, wide);
    if (result == SdkError::Success)
        out = utf16ToUtf8(wide.data(), wide.size());
    return result;
}

SdkError unicode2CodePage(const std::u16string &src, std::string &out, std::uint32_t codePage)
{
    if (src.empty()) {
        out.clear();
        return SdkError::Success;
    }
    const std::size_t needed = platform::wideToMultiByte(codePage, src.data(), src.size(), nullptr, 0);
    if (needed == 0)
        return SdkError::InvalidArgument;
    std::string text(needed, '\0');
    if (platform::wideToMultiByte(codePage, src.data(), src.size(), text.data(), needed) == 0)
        return SdkError::Failed;
    out = std::move(text);
    return SdkError::Success;
}

SdkError utf82CodePage(const std::string &src, std::string &out, std::uint32_t codePage)
{
    return unicode2CodePage(utf8ToUtf16(src.data(), src.size()), out, codePage);
}

std::u16string ansi2Unicode(const char *data, std::size_t len)
{
    if (data == nullptr || len > static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max()))
        return {};
    const std::size_t needed = platform::multiByteToWide(platform::kAnsiCodePage, data, len, nullptr, 0);
    if (needed == 0)
        return {};
    std::u16string text(needed, u'\0');
    if (platform::multiByteToWide(platform::kAnsiCodePage, data, len, text.data(), needed) != needed)
        return {};
    return text;
}

std::string ansi2Utf8(const char *data, std::size_t len)
{
    return unicode2Utf8(ansi2Unicode(data, len));
}

std::string unicode2ANSI(const char16_t *data, std::size_t len)
{
    if (data == nullptr || len > static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max()))
        return {};
    const std::size_t needed = platform::wideToMultiByte(platform::kAnsiCodePage, data, len, nullptr, 0);
    if (needed == 0)
        return {};
    std::string text(needed, '\0');
    if (platform::wideToMultiByte(platform::kAnsiCodePage, data, len, text.data(), needed) != needed)
        return {};
    return text;
}

std::string utf82ANSI(const char *data, std::size_t len)
{
    const std::u16string wide = utf82Unicode(data, len);
    return unicode2ANSI(wide.data(), wide.size());
}

SdkError toUtf8(const char *data, std::size_t len, CodecType type, std::string &out)
{
    if (type == CodecType::UTF16LE)
        return SdkError::InvalidArgument;
    if (type == CodecType::ArabicTable)
        return SdkError::NotSupported;
    const char *name = nameOf(type);
    std::string result;
    const Outcome outcome = name == nullptr ? unknownType(type) : guarded([&] {
        result = conv::to_utf<char>(data, data + len, name, conv::skip);
    });
    if (outcome.code != SdkError::Success) {
        logFailure("utils::codec::toUtf8", outcome.what.c_str(), data, len);
        return outcome.code;
    }
    out = std::move(result);
    return SdkError::Success;
}

SdkError toUnicode(const char *data, std::size_t len, CodecType type, std::u16string &out)
{
    if (type == CodecType::ArabicTable) {
        out = tableToUnicode(data, len);
        return SdkError::Success;
    }
    std::u16string result;
    const Outcome outcome = namedToUnicode(data, len, type, result);
    if (outcome.code != SdkError::Success) {
        logFailure("utils::codec::toUnicode", outcome.what.c_str(), data, len);
        return outcome.code;
    }
    out = std::move(result);
    return SdkError::Success;
}

SdkError fromUtf8(const char *data, std::size_t len, CodecType type, std::string &out)
{
    if (type == CodecType::UTF16LE)
        return SdkError::InvalidArgument;
    if (type == CodecType::ArabicTable)
        return SdkError::NotSupported;
    const char *name = nameOf(type);
    std::string result;
    const Outcome outcome = name == nullptr ? unknownType(type) : guarded([&] {
        result = conv::from_utf<char>(data, data + len, name, conv::skip);
    });
    if (outcome.code != SdkError::Success) {
        logFailure("utils::codec::fromUtf8", outcome.what.c_str(), data, len);
        return outcome.code;
    }
    out = std::move(result);
    return SdkError::Success;
}

SdkError fromUnicode(const char16_t *data, std::size_t len, CodecType type, std::string &out)
{
    if (type == CodecType::ArabicTable) {
        out = tableFromUnicode(data, len);
        return SdkError::Success;
    }
    std::string result;
    const Outcome outcome = namedFromUnicode(data, len, type, result);
    if (outcome.code != SdkError::Success) {
        logFailure("utils::codec::fromUnicode", outcome.what.c_str(), data, 2 * len);
        return outcome.code;
    }
    out = std::move(result);
    return SdkError::Success;
}

SdkError gbk2Utf8(const char *data, std::size_t len, std::string &out)
{
    std::string result;
    const Outcome outcome = guarded([&] { result = conv::between(data, data + len, "UTF-8", "GBK", conv::skip); });
    if (outcome.code != SdkError::Success) {
        logFailure("utils::codec::gbk2Utf8", outcome.what.c_str(), data, std::min(len, kDumpLimit));
        return outcome.code;
    }
    out = std::move(result);
    return SdkError::Success;
}

SdkError utf82Gbk(const char *data, std::size_t len, std::string &out)
{
    std::string result;
    const Outcome outcome = guarded([&] { result = conv::between(data, data + len, "GBK", "UTF-8", conv::skip); });
    if (outcome.code != SdkError::Success) {
        logFailure("utils::codec::utf82Gbk", outcome.what.c_str(), data, std::min(len, kDumpLimit));
        return outcome.code;
    }
    out = std::move(result);
    return SdkError::Success;
}

SdkError gbk2Unicode(const char *data, std::size_t len, std::u16string &out)
{
    std::u16string result;
    const Outcome outcome = guarded([&] {
        const std::string utf8 = conv::between(data, data + len, "UTF-8", "GBK", conv::skip);
        result = utf8ToUtf16(utf8.data(), utf8.size());
    });
    if (outcome.code != SdkError::Success) {
        logFailure("utils::codec::gbk2Unicode", outcome.what.c_str(), data, std::min(len, kDumpLimit));
        return outcome.code;
    }
    out = std::move(result);
    return SdkError::Success;
}

SdkError unicode2Gbk(const char16_t *data, std::size_t len, std::string &out)
{
    std::string result;
    const Outcome outcome = guarded([&] {
        const std::string utf8 = utf16ToUtf8(data, len);
        result = conv::from_utf<char>(utf8.data(), utf8.data() + utf8.size(), "GBK", conv::skip);
    });
    if (outcome.code != SdkError::Success) {
        logFailure("utils::codec::unicode2Gbk", outcome.what.c_str(), data, 2 * std::min(len, kDumpLimit));
        return outcome.code;
    }
    out = std::move(result);
    return SdkError::Success;
}

SdkError unicode2Utf8(const char16_t *data, std::size_t len, std::string &out)
{
    std::string result;
    const Outcome outcome = guarded([&] { result = utf16ToUtf8(data, len); });
    if (outcome.code != SdkError::Success) {
        logFailure("utils::codec::unicode2Utf8", outcome.what.c_str(), data, 2 * std::min(len, kDumpLimit));
        return outcome.code;
    }
    out = std::move(result);
    return SdkError::Success;
}

SdkError utf82Unicode(const char *data, std::size_t len, std::u16string &out)
{
    std::u16string result;
    const Outcome outcome = guarded([&] { result = utf8ToUtf16(data, len); });
    if (outcome.code != SdkError::Success) {
        logFailure("utils::codec::utf82Unicode", outcome.what.c_str(), data, std::min(len, kDumpLimit));
        return outcome.code;
    }
    out = std::move(result);
    return SdkError::Success;
}

namespace internals {

SdkError toUnicode(const char *data, std::size_t len, CodecType type, std::u16string &out)
{
    std::u16string result;
    const Outcome outcome = namedToUnicode(data, len, type, result);
    if (outcome.code == SdkError::Success)
        out = std::move(result);
    return outcome.code;
}

SdkError fromUnicode(const char16_t *data, std::size_t len, CodecType type, std::string &out)
{
    std::string result;
    const Outcome outcome = namedFromUnicode(data, len, type, result);
    if (outcome.code == SdkError::Success)
        out = std::move(result);
    return outcome.code;
}

} // namespace internals

} // namespace codec
} // namespace utils
