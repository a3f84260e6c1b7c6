// The UTF-16 formatting family judged from outside. Output: Python's % formatting on a string
// that holds one character per UTF-16 unit (so widths and precisions count units, as ours
// do), over a grid of flags, widths, precisions and conversions, with UTF-16 text that holds
// non-ASCII letters, surrogate pairs and a lone surrogate. Scanning: glibc's own swscanf on
// 32-bit wchar_t, and for ASCII input the narrow utils::sscanf as well.
#include "utils/StringHelpers.h"

#include "support/PythonOracle.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cwchar>
#include <functional>
#include <limits>
#include <memory>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

namespace {

// Each char becomes one UTF-16 unit with no decoding, which is right for ASCII only; the format
// pieces passed in are all ASCII.
std::u16string widen(const std::string &ascii)
{
    return std::u16string(ascii.begin(), ascii.end());
}

// Writes four hex digits per unit with no gaps, so "aé" gives 006100e9. Empty text becomes "-",
// because an empty field would vanish when the Python script splits its line at blanks.
std::string hexUnits(const std::u16string &text)
{
    if (text.empty())
        return "-";
    std::string out;
    char hex[8];
    for (char16_t unit : text) {
        std::snprintf(hex, sizeof hex, "%04x", static_cast<unsigned>(unit));
        out += hex;
    }
    return out;
}

// One output case: the format with a UTF-16 literal on each side, the star arguments, and
// one value of the kind the conversion takes.
struct PrintCase
{
    std::u16string format;
    // Holds the width before the precision, the order in which the format consumes them; it has no
    // entry, one or two.
    std::vector<int> stars;
    char kind = 'i';   // i int, l long long, u unsigned, f double, s text, c unit
    long long integer = 0;
    double real = 0;
    std::u16string text;
};

// Runs one case through utils::swprintf, or through utils::scwprintf when buffer is null, in which
// case size is not used. The star count is only known at run time, while variadic arguments are
// fixed at compile time, hence one call written out for each count. The result is passed back
// unchanged, so the caller sees -1 for a refused buffer.
int printCase(const PrintCase &c, char16_t *buffer, std::size_t size)
{
    const char16_t *f = c.format.c_str();
    // Without a buffer: measured by scwprintf.
    const auto withStars = [&](auto value) {
        switch (c.stars.size()) {
        case 0:
            return buffer ? utils::swprintf(buffer, size, f, value) : utils::scwprintf(f, value);
        case 1:
            return buffer ? utils::swprintf(buffer, size, f, c.stars[0], value)
                          : utils::scwprintf(f, c.stars[0], value);
        // Two stars, the most that printGrid produces: width and precision.
        default:
            return buffer ? utils::swprintf(buffer, size, f, c.stars[0], c.stars[1], value)
                          : utils::scwprintf(f, c.stars[0], c.stars[1], value);
        }
    };
    switch (c.kind) {
    case 'i':
        // The casts matter: the lambda passes on exactly the type it receives, and a variadic
        // callee reads the argument by the conversion. %d needs an int, %lld the full long long.
        return withStars(static_cast<int>(c.integer));
    case 'l':
        return withStars(c.integer);
    case 'u':
        return withStars(static_cast<unsigned>(c.integer));
    case 'f':
        return withStars(c.real);
    case 's':
        // Passed as a plain pointer, so the text ends at its first zero unit; none of the grid's
        // texts contains one.
        return withStars(c.text.c_str());
    default:
        // Kind 'c' ends up here. A character argument travels as an int through a variadic call,
        // and the surrogate value 0xD83D fits.
        return withStars(static_cast<int>(c.integer));
    }
}

// Builds the product of conversions, flags, widths, precisions and values, then leaves out the
// combinations where C and Python differ by definition. What remains must agree exactly, so a new
// flag or value may need a new exclusion.
std::vector<PrintCase> printGrid()
{
    std::vector<PrintCase> cases;
    const std::vector<std::string> flagSets = {"", "-", "0", "+", " ", "#", "-+"};
    const std::vector<std::string> widths = {"", "1", "7", "*"};
    const std::vector<std::string> precisions = {"", ".0", ".4", ".*"};
    struct Conversion { std::string text; char kind; };
    const std::vector<Conversion> conversions = {
        {"d", 'i'}, {"i", 'i'}, {"lld", 'l'}, {"x", 'u'}, {"X", 'u'}, {"o", 'u'}, {"u", 'u'}, {"f", 'f'},
        {"e", 'f'}, {"E", 'f'}, {"g", 'f'}, {"G", 'f'}, {"s", 's'}, {"ls", 's'}, {"c", 'c'}, {"lc", 'c'},
    };
    const std::vector<long long> ints = {0, 7, -42, 2147483647, -2147483647 - 1};
    const std::vector<long long> unsigneds = {0, 255, 4294967295LL};
    const std::vector<double> reals = {0.0, 1.5, -2.25, 3.14159265358979, 1e-5, 123456789.125, 1e300,
                                       -std::numeric_limits<double>::infinity()};
    // Precision 3 cuts the four units of "😀😀" inside the second pair, which shows that units are
    // counted and not characters. In the last text the escape ends before y, since y is no hex
    // digit, and leaves a high surrogate alone.
    const std::vector<std::u16string> texts = {u"", u"abc", u"héllo", u"日本語", u"a😀b", u"😀😀", u"x\xD83Dy"};
    const std::vector<long long> unitValues = {u'A', u'é', u'€', 0xD83D};
    for (const Conversion &conversion : conversions) {
        const char kind = conversion.kind;
        for (const std::string &flags : flagSets) {
            // What C leaves undefined or Python reads otherwise: signs and '#' on text, '0' on
            // text, '#' on octal (Python writes 0o).
            if ((kind == 's' || kind == 'c') && flags != "" && flags != "-")
                continue;
            // In C the sign flags belong to signed conversions, whereas Python applies them to
            // hexadecimal and unsigned output too. The search for '+' also catches the set "-+".
            if (kind == 'u' && (flags.find('+') != std::string::npos || flags == " "))
                continue;
            if (conversion.text == "o" && flags == "#")
                continue;
            for (const std::string &width : widths) {
                for (const std::string &precision : precisions) {
                    // C defines no precision for %c, so only the width varies there.
                    if (kind == 'c' && !precision.empty())
                        continue;
                    const bool integral = kind == 'i' || kind == 'l' || kind == 'u';
                    // C drops the '0' flag when a precision is given; Python does not.
                    if (integral && flags == "0" && !precision.empty())
                        continue;
                    PrintCase base;
                    base.kind = kind;
                    // Non-ASCII literals on both sides show whether text around the conversion
                    // survives. Flags "-", width "7", precision ".4" and "d" give é«%-7.4d»😀.
                    base.format = u"é«%" + widen(flags + width + precision + conversion.text) + u"»😀";
                    // A negative star width means left alignment in the positive width, so -9 acts
                    // as "-" with width 9. It is used only without flags; with flags the star is
                    // 9.
                    if (width == "*")
                        base.stars.push_back(flags.empty() ? -9 : 9);
                    if (precision == ".*")
                        base.stars.push_back(3);
                    const auto add = [&](PrintCase c) { cases.push_back(std::move(c)); };
                    if (kind == 'i' || kind == 'l') {
                        // The 'l' list has a value beyond 32 bits, which would come out wrong if
                        // the argument were read as an int. The conditional yields a temporary
                        // vector that the range-for keeps alive for the whole loop.
                        for (long long v : kind == 'l' ? std::vector<long long>{-9000000000123LL, 0, 77} : ints) {
                            // A zero precision prints nothing for 0 in C, "0" in Python.
                            if (v == 0 && precision == ".0")
                                continue;
                            PrintCase c = base;
                            c.integer = v;
                            add(c);
                        }
                    } else if (kind == 'u') {
                        for (long long v : unsigneds) {
                            // Besides the zero precision, '#' is left out for 0: C writes a plain
                            // 0 under %#x, Python writes 0x0.
                            if (v == 0 && (precision == ".0" || flags == "#"))
                                continue;
                            PrintCase c = base;
                            c.integer = v;
                            add(c);
                        }
                    } else if (kind == 'f') {
                        for (double v : reals) {
                            // Python pads an infinity with zeros under '0'; C with blanks.
                            if (std::isinf(v) && flags == "0")
                                continue;
                            PrintCase c = base;
                            c.real = v;
                            add(c);
                        }
                    } else if (kind == 's') {
                        for (const std::u16string &t : texts) {
                            PrintCase c = base;
                            c.text = t;
                            add(c);
                        }
                    } else {
                        for (long long v : unitValues) {
                            PrintCase c = base;
                            c.integer = v;
                            add(c);
                        }
                    }
                }
            }
        }
    }
    return cases;
}

} // namespace

// Formats each case here and writes it as one line for Python, which answers with one line per
// case in the same order. The position alone ties an answer to its case, so both sides must
// produce exactly one entry for each, even for empty or failed output.
TEST(WideFormatOracle, OutputAgreesWithPythonUnitForUnit)
{
    const std::vector<PrintCase> cases = printGrid();
    std::ostringstream input;
    std::vector<std::string> ours;
    int bounded = 0;
    for (const PrintCase &c : cases) {
        // A line holds the format, the kind, the value and then the stars, separated by blanks.
        // Hex keeps the blank flag inside a format from splitting the line.
        input << hexUnits(c.format) << ' ' << c.kind << ' ';
        if (c.kind == 'f') {
            char real[64];
            // %a writes a double without rounding, so Python's float.fromhex gets the same value
            // back; it also accepts the "-inf" printed for the infinity.
            std::snprintf(real, sizeof real, "%a", c.real);
            input << real;
        } else if (c.kind == 's') {
            input << hexUnits(c.text);
        } else {
            input << c.integer;
        }
        for (int star : c.stars)
            input << ' ' << star;
        input << '\n';

        // A negative count here leaves text empty and bounded unraised, so the count check at the
        // end fails for this case.
        const int needed = printCase(c, nullptr, 0);
        std::u16string text;
        if (needed >= 0) {
            // Exactly room for the text and its terminator works; one unit less is refused
            // and leaves the buffer empty. Heap buffers, so a write past them is caught.
            std::unique_ptr<char16_t[]> exact(new char16_t[static_cast<std::size_t>(needed) + 1]);
            // Any other result than the measured length leaves text empty, and the case is then
            // recorded as "-".
            if (printCase(c, exact.get(), static_cast<std::size_t>(needed) + 1) == needed)
                text.assign(exact.get(), static_cast<std::size_t>(needed));
            if (needed > 0) {
                // Room for the text but not for its terminator: the call must return -1 and also
                // leave a terminator in the first unit.
                std::unique_ptr<char16_t[]> tight(new char16_t[static_cast<std::size_t>(needed)]);
                if (printCase(c, tight.get(), static_cast<std::size_t>(needed)) == -1 && tight[0] == u'\0')
                    ++bounded;
            } else {
                // A length of zero has no smaller buffer to try, so the case counts as passed and
                // bounded can still reach the number of cases.
                ++bounded;
            }
        }
        ours.push_back(hexUnits(text));
    }
    // units() makes one Python character out of four hex digits, so a surrogate pair stays two
    // characters and widths count alike on both sides. The substitution drops the length
    // modifiers, turning %7.3lld into %7.3d. Stars go before the value in the argument tuple, as
    // in C. The answer is hex again, so a lone surrogate never has to be encoded for output, and
    // "-" stands for empty as in hexUnits.
    const std::string script = R"PY(
import re, sys
def units(h):
    return '' if h == '-' else ''.join(chr(int(h[i:i + 4], 16)) for i in range(0, len(h), 4))
for line in sys.stdin:
    parts = line.split()
    fmt = re.sub(r'(%[-+ #0]*[0-9*]*(?:\.[0-9*]*)?)(?:ll|l|h)?', r'\1', units(parts[0]))
    kind = parts[1]
    if kind == 'f':
        value = float.fromhex(parts[2])
    elif kind == 's':
        value = units(parts[2])
    elif kind == 'c':
        value = chr(int(parts[2]))
    else:
        value = int(parts[2])
    args = tuple(int(s) for s in parts[3:]) + (value,)
    out = fmt % args
    print(''.join('%04x' % ord(ch) for ch in out) or '-')
)PY";
    const sdktest::PythonAnswer answer = sdktest::runPython(script, input.str());
    ASSERT_TRUE(answer.ran) << answer.error;
    std::istringstream lines(answer.output);
    std::string line;
    std::size_t judged = 0;
    int wrong = 0;
    // The increment sits in the condition behind the comparison, so every mismatch is counted but
    // only the first ten are printed. The bounds test comes first because Python could print more
    // lines than there are cases.
    while (std::getline(lines, line)) {
        if (judged < ours.size() && line != ours[judged] && ++wrong <= 10)
            ADD_FAILURE() << "case " << judged << " format " << hexUnits(cases[judged].format) << ": python " << line
                          << " ours " << ours[judged];
        ++judged;
    }
    // Catches a script that stopped early: the lines it did print could all agree.
    EXPECT_EQ(judged, cases.size());
    EXPECT_EQ(wrong, 0);
    EXPECT_EQ(bounded, static_cast<int>(cases.size()));
    std::printf("%zu formats judged\n", cases.size());
}

namespace {

// One scan target in the three shapes the three scanners take. A text target is a buffer with
// its size after it for ours and the narrow one, a wchar_t buffer alone for glibc's.
template <char Kind>
struct ScanSlot;

// An integer target, also used for %n. The tuples hold pointers into the slot, so the slot must
// stay in place until the scan is over. In seen(), 0 picks ours, 1 glibc's and any other number
// the narrow one.
template <>
struct ScanSlot<'i'>
{
    // All three start from the same odd value, so a target that one scanner writes and another
    // leaves alone shows up as a difference.
    int ours = -7, glibc = -7, narrow = -7;
    auto oursArgs() { return std::make_tuple(&ours); }
    auto glibcArgs() { return std::make_tuple(&glibc); }
    auto narrowArgs() { return std::make_tuple(&narrow); }
    std::string seen(int which) const { return std::to_string(which == 0 ? ours : which == 1 ? glibc : narrow); }
};

template <>
struct ScanSlot<'u'>
{
    unsigned ours = 7, glibc = 7, narrow = 7;
    auto oursArgs() { return std::make_tuple(&ours); }
    auto glibcArgs() { return std::make_tuple(&glibc); }
    auto narrowArgs() { return std::make_tuple(&narrow); }
    std::string seen(int which) const { return std::to_string(which == 0 ? ours : which == 1 ? glibc : narrow); }
};

template <>
struct ScanSlot<'f'>
{
    double ours = -7.5, glibc = -7.5, narrow = -7.5;
    auto oursArgs() { return std::make_tuple(&ours); }
    auto glibcArgs() { return std::make_tuple(&glibc); }
    auto narrowArgs() { return std::make_tuple(&narrow); }
    std::string seen(int which) const
    {
        char text[64];
        // Hexadecimal output shows the exact value, so a difference in the last bit is not rounded
        // away.
        std::snprintf(text, sizeof text, "%a", which == 0 ? ours : which == 1 ? glibc : narrow);
        return text;
    }
};

// A text target with three buffers of different character types; seen() brings them to the same
// UTF-16 hex so that they can be compared.
template <>
struct ScanSlot<'t'>
{
    static constexpr unsigned kSize = 32;
    char16_t ours[kSize];
    wchar_t glibc[kSize];
    char narrow[kSize];
    // Fills the buffers with '#' and puts a terminator in the last place. seen() thus finds an end
    // even after %c, and an untouched buffer reads as 31 '#' signs.
    ScanSlot()
    {
        for (unsigned i = 0; i + 1 < kSize; ++i) {
            ours[i] = u'#';
            glibc[i] = L'#';
            narrow[i] = '#';
        }
        ours[kSize - 1] = 0;
        glibc[kSize - 1] = 0;
        narrow[kSize - 1] = 0;
    }
    // Two arguments for one conversion, pointer and size, while glibcArgs gives the pointer alone.
    // The argument lists therefore differ in length between scanners.
    auto oursArgs() { return std::make_tuple(ours, kSize); }
    auto glibcArgs() { return std::make_tuple(glibc); }
    auto narrowArgs() { return std::make_tuple(narrow, kSize); }
    // The whole buffer up to its first terminator, as UTF-16 hex: %c stores no terminator.
    std::string seen(int which) const
    {
        std::u16string text;
        for (unsigned i = 0; i < kSize; ++i) {
            // The narrow char goes through unsigned char, as a negative one would otherwise turn
            // into a huge unit.
            const char32_t unit = which == 0 ? ours[i] : which == 1 ? static_cast<char32_t>(glibc[i])
                                                                    : static_cast<unsigned char>(narrow[i]);
            if (unit == 0)
                break;
            // glibc's buffer holds whole code points, ours two units for those above 0xFFFF.
            // U+1F600 is split here: 0xF600 remains after the subtraction, its upper bits give
            // 0xD83D and its lower ten 0xDE00.
            if (unit >= 0x10000) {
                text.push_back(static_cast<char16_t>(0xD800 + ((unit - 0x10000) >> 10)));
                text.push_back(static_cast<char16_t>(0xDC00 + ((unit - 0x10000) & 0x3FF)));
            } else {
                text.push_back(static_cast<char16_t>(unit));
            }
        }
        return hexUnits(text);
    }
};

// glibc's wide scanner reads %s, %c and %[ as narrow text unless 'l' is given.
std::wstring glibcFormat(const std::u16string &format)
{
    // Copies the format unit by unit and slips in an 'l' where it is needed: %2s becomes %2ls, and
    // %[^;] becomes %l[^;]. One wchar_t per unit is enough because the formats used here hold no
    // surrogate pairs.
    std::wstring out;
    for (std::size_t i = 0; i < format.size(); ++i) {
        out.push_back(static_cast<wchar_t>(format[i]));
        if (format[i] != u'%')
            continue;
        std::size_t j = i + 1;
        // A doubled percent sign is copied whole; otherwise its second half would be taken for the
        // start of a conversion.
        if (j < format.size() && format[j] == u'%') {
            out.push_back(L'%');
            i = j;
            continue;
        }
        // The star and the width digits come before the length modifier, so they must be copied
        // first.
        while (j < format.size() && (format[j] == u'*' || (format[j] >= u'0' && format[j] <= u'9')))
            out.push_back(static_cast<wchar_t>(format[j++]));
        if (j < format.size() && (format[j] == u's' || format[j] == u'c' || format[j] == u'['))
            out.push_back(L'l');
        // Steps back by one because the loop then adds one: the conversion character itself is
        // copied next as ordinary text. For %lf nothing is inserted, as the scan stops at the 'l'.
        i = j - 1;
    }
    return out;
}

// Joins surrogate pairs, since a 32-bit wchar_t holds a whole code point: D83D DE00 becomes
// 0x1F600. A high surrogate takes the next unit as its other half without looking at it, so the
// input must hold proper pairs; one at the very end is copied as it is.
std::wstring toWchar(const std::u16string &text)
{
    std::wstring out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char16_t unit = text[i];
        if (unit >= 0xD800 && unit < 0xDC00 && i + 1 < text.size()) {
            out.push_back(static_cast<wchar_t>(0x10000 + ((unit - 0xD800) << 10) + (text[i + 1] - 0xDC00)));
            ++i;
        } else {
            out.push_back(static_cast<wchar_t>(unit));
        }
    }
    return out;
}

struct ScanOutcome
{
    std::string ours, glibc, narrow;   // the result and every target, as one line each
};

template <char... Kinds>
std::function<ScanOutcome()> scanRow(std::u16string input, std::u16string format)
{
    // Captures the strings by value, so the closure can be stored in the table and run later,
    // after the parameters are gone.
    return [input, format] {
        // The kinds must match the format's storing conversions in number, order and type, %n
        // included and %*d left out, because nothing checks the pointers passed on to the variadic
        // scanners.
        std::tuple<ScanSlot<Kinds>...> slots;
        const std::wstring wideInput = toWchar(input);
        const std::wstring wideFormat = glibcFormat(format);
        // The narrow scanner is only asked when input and format are both ASCII, where one char
        // equals one unit. The narrow strings below are built in any case but are not used
        // otherwise.
        const bool ascii = std::all_of(input.begin(), input.end(), [](char16_t u) { return u < 0x80; }) &&
                           std::all_of(format.begin(), format.end(), [](char16_t u) { return u < 0x80; });
        const std::string narrowInput(input.begin(), input.end());
        const std::string narrowFormat(format.begin(), format.end());

        // Asks the slots for their arguments in order and joins the small tuples into one list.
        // For the kinds 't', 'i' ours gets buffer, size, int pointer, and glibc only buffer, int
        // pointer. The slots are taken by reference, so the pointers lead to the originals and not
        // to copies.
        const auto flat = [&](auto pick) {
            return std::apply([&](auto &...slot) { return std::tuple_cat(pick(slot)...); }, slots);
        };
        const int ours = std::apply([&](auto... a) { return utils::swscanf(input.c_str(), format.c_str(), a...); },
                                    flat([](auto &slot) { return slot.oursArgs(); }));
        const int glibc = std::apply([&](auto... a) { return std::swscanf(wideInput.c_str(), wideFormat.c_str(), a...); },
                                     flat([](auto &slot) { return slot.glibcArgs(); }));
        int narrow = 0;
        if (ascii)
            narrow = std::apply([&](auto... a) { return utils::sscanf(narrowInput.c_str(), narrowFormat.c_str(), a...); },
                                flat([](auto &slot) { return slot.narrowArgs(); }));
        ScanOutcome outcome;
        outcome.ours = std::to_string(ours);
        outcome.glibc = std::to_string(glibc);
        // Without a narrow run its line repeats ours, here and for the targets below, so the
        // comparison with it holds by itself and glibc is the only judge.
        outcome.narrow = ascii ? std::to_string(narrow) : outcome.ours;
        // The fold over the comma operator appends the targets from left to right. Scanning
        // "abc123" with %[a-c]%d gives the line "2 006100620063 123".
        std::apply(
            [&](auto &...slot) {
                ((outcome.ours += " " + slot.seen(0), outcome.glibc += " " + slot.seen(1),
                  outcome.narrow += " " + (ascii ? slot.seen(2) : slot.seen(0))),
                 ...);
            },
            slots);
        return outcome;
    };
}

} // namespace

TEST(WideFormatOracle, ScanningAgreesWithGlibcAndTheNarrowScanner)
{
    struct Row { std::function<ScanOutcome()> run; const char *what; };
    // The closures have different kinds but one common type, so they fit in one table. %n stores a
    // count without adding to the result: "12 34" with %d%n gives "1 12 2", and "10 20" with %d
    // %n%d gives "2 10 3 20".
    const Row rows[] = {
        {scanRow<'i'>(u"42", u"%d"), "plain int"},
        {scanRow<'i'>(u"  -17 x", u"%d x"), "blanks and a literal"},
        {scanRow<'i', 'i', 'i'>(u"0x1F 077 10", u"%i %i %i"), "bases"},
        {scanRow<'u'>(u"ff", u"%x"), "hex"},
        {scanRow<'u'>(u"4294967295", u"%u"), "largest unsigned"},
        {scanRow<'f'>(u"3.25e2", u"%lf"), "double"},
        {scanRow<'f', 'f'>(u"-inf 0x1.8p1", u"%lf%lf"), "infinity and hex float"},
        {scanRow<'t', 't'>(u"abc def", u"%s %s"), "two words"},
        {scanRow<'t', 't'>(u"abc def", u"%2s%s"), "width"},
        {scanRow<'t'>(u"key=val;", u"key=%[^;];"), "negated set"},
        {scanRow<'t', 'i'>(u"abc123", u"%[a-c]%d"), "range"},
        {scanRow<'t'>(u"a-z", u"%[z-a]"), "descending ends are units"},
        {scanRow<'t'>(u"b", u"%[z-a]"), "descending ends hold no range"},
        {scanRow<'t'>(u"]x-", u"%[]x-]"), "bracket first, dash last"},
        {scanRow<'i', 'i'>(u"12 34", u"%d%n"), "count"},
        {scanRow<'i', 'i', 'i'>(u"10 20", u"%d %n%d"), "count between"},
        {scanRow<'i'>(u"   ", u"%d"), "only blanks"},
        {scanRow<'t'>(u"", u"%s"), "empty input"},
        {scanRow<'i'>(u"x", u"%d"), "no number"},
        {scanRow<'i'>(u"5", u"%*d%d"), "suppressed then end"},
        {scanRow<'i'>(u"5 %x", u"%d %%x"), "percent literal"},
        {scanRow<'i', 'i'>(u"1,2", u"%d;%d"), "literal mismatch"},
        {scanRow<'i', 'i'>(u"12345", u"%3d%d"), "number width"},
        {scanRow<'t'>(u"ab", u"%5c"), "short %c"},
        {scanRow<'t', 't', 't'>(u"x y", u"%c%c%c"), "%c keeps blanks"},
        {scanRow<'t'>(u"  a", u" %c"), "blank before %c"},
        {scanRow<'t'>(u"abd", u"abc%c"), "prefix mismatch"},
        {scanRow<'t', 'i'>(u"été 5", u"%s %d"), "accented word"},
        {scanRow<'t', 't'>(u"日本語:x", u"%[^:]:%s"), "CJK set"},
        {scanRow<'t', 't'>(u"naïve😀 ok", u"%s %s"), "surrogate pair in a word"},
        {scanRow<'t', 't'>(u"€€x", u"%[€]%s"), "non-ASCII set"},
        {scanRow<'i'>(u"é5", u"é%d"), "non-ASCII literal"},
        {scanRow<'t'>(u"éa", u"e%c"), "non-ASCII literal mismatch"},
        {scanRow<'t', 't'>(u"αβγδ", u"%2s%s"), "width over Greek"},
        {scanRow<'t'>(u"Ω", u"%c"), "one Greek unit"},
        {scanRow<'t', 'i'>(u"日 本", u"%s%n"), "count after CJK"},
        {scanRow<'t'>(u"éèz", u"%[à-ÿ]"), "non-ASCII range"},
        {scanRow<'i'>(u"٣", u"%d"), "Arabic-Indic digit is no digit"},
    };
    for (const Row &row : rows) {
        const ScanOutcome outcome = row.run();
        // One string comparison covers the return value and all targets, also those that must stay
        // untouched after a mismatch or at the end of input.
        EXPECT_EQ(outcome.ours, outcome.glibc) << row.what;
        EXPECT_EQ(outcome.ours, outcome.narrow) << row.what;
    }
}
