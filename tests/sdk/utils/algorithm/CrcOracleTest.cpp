/*
 * Checks 47 CRC variants against two Python packages, crcmod and crccheck. One table pairs the
 * parameters of each variant with a call into the library. A shared routine sends the same random
 * buffers to a generated Python script and compares the answers, so each test supplies just the
 * lines that build a CRC function from the parameters. Table order and buffer order are the only
 * link between an answer and its question, so both sides must keep them.
 */
#include "utils/algorithm/crc.h"

#include "support/PythonOracle.h"

#include <gtest/gtest.h>

#include <functional>
#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace crc = utils::algorithm::crc;

namespace {

// Each variant runs over all of these, so one judge checks 47,000 values.
constexpr int kBuffers = 1000;

// One row per member: its parameters for the judges, and our function.
struct Member
{
    const char *name;
    int width;
    // poly is written without its top bit and with the highest power first, even for reflected
    // members: CRC_32 has 0x04C11DB7 and not its mirror image. init is likewise the value before
    // any reflection.
    std::uint64_t poly, init;
    // One flag stands for both input and output reflection; a variant that reflects only one of
    // them could not be described here.
    bool reflect;
    std::uint64_t xorOut;
    // std::function gives the rows one type whatever the type of their algorithm value, and 64
    // bits hold the widest result.
    std::function<std::uint64_t(const std::string &)> ours;
};

template <typename Algorithm>
std::function<std::uint64_t(const std::string &)> ours(Algorithm a)
{
    // The algorithm is captured by value, since the parameter is gone by the time the function is
    // called. The cast widens narrower results so that they compare as plain numbers.
    return [a](const std::string &d) { return static_cast<std::uint64_t>(crc::crc(d.data(), d.size(), a)); };
}

// The order of the rows is the order of the script's output lines. Neighbouring rows often differ
// in a single parameter: CRC_32_JAMCRC is CRC_32 without the final XOR.
std::vector<Member> members()
{
    return {
        {"CRC_8", 8, 0x07, 0x00, false, 0x00, ours(crc::CRC_8)},
        {"CRC_8_CDMA2000", 8, 0x9B, 0xFF, false, 0x00, ours(crc::CRC_8_CDMA2000)},
        {"CRC_8_DARC", 8, 0x39, 0x00, true, 0x00, ours(crc::CRC_8_DARC)},
        {"CRC_8_DVB_S2", 8, 0xD5, 0x00, false, 0x00, ours(crc::CRC_8_DVB_S2)},
        {"CRC_8_EBU", 8, 0x1D, 0xFF, true, 0x00, ours(crc::CRC_8_EBU)},
        {"CRC_8_I_CODE", 8, 0x1D, 0xFD, false, 0x00, ours(crc::CRC_8_I_CODE)},
        {"CRC_8_ITU", 8, 0x07, 0x00, false, 0x55, ours(crc::CRC_8_ITU)},
        {"CRC_8_MAXIM", 8, 0x31, 0x00, true, 0x00, ours(crc::CRC_8_MAXIM)},
        {"CRC_8_ROHC", 8, 0x07, 0xFF, true, 0x00, ours(crc::CRC_8_ROHC)},
        {"CRC_8_WCDMA", 8, 0x9B, 0x00, true, 0x00, ours(crc::CRC_8_WCDMA)},
        {"CRC_16_ARC", 16, 0x8005, 0x0000, true, 0x0000, ours(crc::CRC_16_ARC)},
        {"CRC_16_AUG_CCITT", 16, 0x1021, 0x1D0F, false, 0x0000, ours(crc::CRC_16_AUG_CCITT)},
        {"CRC_16_BUYPASS", 16, 0x8005, 0x0000, false, 0x0000, ours(crc::CRC_16_BUYPASS)},
        {"CRC_16_CCITT_FALSE", 16, 0x1021, 0xFFFF, false, 0x0000, ours(crc::CRC_16_CCITT_FALSE)},
        {"CRC_16_CDMA2000", 16, 0xC867, 0xFFFF, false, 0x0000, ours(crc::CRC_16_CDMA2000)},
        {"CRC_16_DDS_110", 16, 0x8005, 0x800D, false, 0x0000, ours(crc::CRC_16_DDS_110)},
        {"CRC_16_DECT_R", 16, 0x0589, 0x0000, false, 0x0001, ours(crc::CRC_16_DECT_R)},
        {"CRC_16_DECT_X", 16, 0x0589, 0x0000, false, 0x0000, ours(crc::CRC_16_DECT_X)},
        {"CRC_16_DNP", 16, 0x3D65, 0x0000, true, 0xFFFF, ours(crc::CRC_16_DNP)},
        {"CRC_16_EN_13757", 16, 0x3D65, 0x0000, false, 0xFFFF, ours(crc::CRC_16_EN_13757)},
        {"CRC_16_GENIBUS", 16, 0x1021, 0xFFFF, false, 0xFFFF, ours(crc::CRC_16_GENIBUS)},
        {"CRC_16_KERMIT", 16, 0x1021, 0x0000, true, 0x0000, ours(crc::CRC_16_KERMIT)},
        {"CRC_16_MAXIM", 16, 0x8005, 0x0000, true, 0xFFFF, ours(crc::CRC_16_MAXIM)},
        {"CRC_16_MCRF4XX", 16, 0x1021, 0xFFFF, true, 0x0000, ours(crc::CRC_16_MCRF4XX)},
        {"CRC_16_MODBUS", 16, 0x8005, 0xFFFF, true, 0x0000, ours(crc::CRC_16_MODBUS)},
        {"CRC_16_RIELLO", 16, 0x1021, 0xB2AA, true, 0x0000, ours(crc::CRC_16_RIELLO)},
        {"CRC_16_T10_DIF", 16, 0x8BB7, 0x0000, false, 0x0000, ours(crc::CRC_16_T10_DIF)},
        {"CRC_16_TELEDISK", 16, 0xA097, 0x0000, false, 0x0000, ours(crc::CRC_16_TELEDISK)},
        {"CRC_16_TMS37157", 16, 0x1021, 0x89EC, true, 0x0000, ours(crc::CRC_16_TMS37157)},
        {"CRC_16_USB", 16, 0x8005, 0xFFFF, true, 0xFFFF, ours(crc::CRC_16_USB)},
        {"CRC_16_X_25", 16, 0x1021, 0xFFFF, true, 0xFFFF, ours(crc::CRC_16_X_25)},
        {"CRC_16_XMODEM", 16, 0x1021, 0x0000, false, 0x0000, ours(crc::CRC_16_XMODEM)},
        {"CRC_16_CRC_A", 16, 0x1021, 0xC6C6, true, 0x0000, ours(crc::CRC_16_CRC_A)},
        {"CRC_32", 32, 0x04C11DB7, 0xFFFFFFFF, true, 0xFFFFFFFF, ours(crc::CRC_32)},
        {"CRC_32_BZIP2", 32, 0x04C11DB7, 0xFFFFFFFF, false, 0xFFFFFFFF, ours(crc::CRC_32_BZIP2)},
        {"CRC_32_JAMCRC", 32, 0x04C11DB7, 0xFFFFFFFF, true, 0x00000000, ours(crc::CRC_32_JAMCRC)},
        {"CRC_32_MPEG_2", 32, 0x04C11DB7, 0xFFFFFFFF, false, 0x00000000, ours(crc::CRC_32_MPEG_2)},
        {"CRC_32_POSIX", 32, 0x04C11DB7, 0x00000000, false, 0xFFFFFFFF, ours(crc::CRC_32_POSIX)},
        {"CRC_32_SATA", 32, 0x04C11DB7, 0x52325032, false, 0x00000000, ours(crc::CRC_32_SATA)},
        {"CRC_32_XFER", 32, 0x000000AF, 0x00000000, false, 0x00000000, ours(crc::CRC_32_XFER)},
        {"CRC_32C", 32, 0x1EDC6F41, 0xFFFFFFFF, true, 0xFFFFFFFF, ours(crc::CRC_32C)},
        {"CRC_32D", 32, 0xA833982B, 0xFFFFFFFF, true, 0xFFFFFFFF, ours(crc::CRC_32D)},
        {"CRC_32Q", 32, 0x814141AB, 0x00000000, false, 0x00000000, ours(crc::CRC_32Q)},
        {"CRC_64", 64, 0x42F0E1EBA9EA3693ull, 0, false, 0, ours(crc::CRC_64)},
        {"CRC_64_GO_ISO", 64, 0x1B, ~0ull, true, ~0ull, ours(crc::CRC_64_GO_ISO)},
        {"CRC_64_WE", 64, 0x42F0E1EBA9EA3693ull, ~0ull, false, ~0ull, ours(crc::CRC_64_WE)},
        {"CRC_64_XZ", 64, 0x42F0E1EBA9EA3693ull, ~0ull, true, ~0ull, ours(crc::CRC_64_XZ)},
    };
}

std::string hex(const std::string &bytes)
{
    static const char digits[] = "0123456789abcdef";
    std::string out;
    // Reading the bytes as unsigned char matters: where char is signed, a byte such as 0xFF would
    // be negative and give an index before the table.
    for (unsigned char c : bytes) {
        out += digits[c >> 4];
        out += digits[c & 15];
    }
    return out;
}

// Every member over the same random buffers (0 to maxLength bytes), judged by a script that
// answers one line per member with the values in buffer order.
void judgeAll(const std::string &module, std::size_t maxLength, const std::string &makeFunction)
{
    // The skip returns from this function and not from its caller, so a test should do nothing
    // after calling it.
    if (!sdktest::pythonHasModule(module))
        GTEST_SKIP() << module << " is not installed";
    const std::vector<Member> all = members();
    // Guards against a lost row; whoever adds a variant has to raise this number too.
    ASSERT_EQ(all.size(), 47u);
    std::mt19937 rng(2494);
    std::vector<std::string> buffers(kBuffers);
    std::string input;
    for (std::string &b : buffers) {
        // The + 1 makes both ends possible, the empty buffer and one of exactly maxLength bytes.
        b.resize(rng() % (maxLength + 1));
        for (char &c : b)
            c = static_cast<char>(rng());
        // An empty buffer becomes an empty line, which the script still reads as a buffer of no
        // bytes, so later values do not shift.
        input += hex(b) + "\n";
    }
    // Builds a Python list of tuples, such as (8,7,0,False,0), for the first row. The numbers go
    // over in decimal, and Python's integers have no size limit, so the 64-bit values arrive
    // whole.
    std::string params = "[";
    for (const Member &m : all)
        params += "(" + std::to_string(m.width) + "," + std::to_string(m.poly) + "," + std::to_string(m.init) + "," +
                  (m.reflect ? "True" : "False") + "," + std::to_string(m.xorOut) + "),";
    params += "]";
    // The buffers are read into a list first because standard input can be read just once and each
    // member needs them all. makeFunction lands inside the loop body, so its lines must be
    // indented by at least the same four spaces, and they must define f.
    const std::string script = "import sys\n"
                               "import " + module + "\n"
                               "buffers = [bytes.fromhex(l.strip()) for l in sys.stdin]\n"
                               "for width, poly, init, reflect, xor_out in " + params + ":\n" +
                               makeFunction +
                               "    print(' '.join(str(f(b)) for b in buffers))\n";
    const sdktest::PythonAnswer answer = sdktest::runPython(script, input);
    ASSERT_TRUE(answer.ran) << answer.error;
    std::istringstream lines(answer.output);
    for (const Member &m : all) {
        SCOPED_TRACE(m.name);
        std::string line;
        // A missing line ends the comparison here, before values could be credited to the wrong
        // member.
        ASSERT_TRUE(std::getline(lines, line));
        std::istringstream values(line);
        int mismatches = 0;
        for (const std::string &b : buffers) {
            std::uint64_t expected = 0;
            // Fails when the line has too few values or one that does not fit in 64 bits, so a
            // short answer is not compared as zero.
            ASSERT_TRUE(values >> expected);
            // The short-circuit makes ++ run just for wrong values; three are shown per member and
            // the total is checked below.
            if (m.ours(b) != expected && ++mismatches <= 3)
                ADD_FAILURE() << b.size() << " bytes: ours " << m.ours(b) << ", judge " << expected;
        }
        EXPECT_EQ(mismatches, 0);
    }
}

} // namespace

// For CRC_16_CRC_A the start 0xC6C6 reverses to 0x6363, and a final XOR of 0 leaves it so. For
// CRC_16_X_25 the start 0xFFFF reverses to itself and the XOR with 0xFFFF gives 0. The shift adds
// the top bit: width 8 and polynomial 0x07 become 0x107.
TEST(CrcOracle, EveryMemberAgreesWithCrcmod)
{
    // crcmod's initial value is the CRC of no bytes: the register's start, reflected where
    // the member reflects, XORed with the final XOR. Its polynomial carries the top bit.
    judgeAll("crcmod", 2000,
             "    start = int(format(init, '0%db' % width)[::-1], 2) if reflect else init\n"
             "    fn = crcmod.mkCrcFun((1 << width) | poly, initCrc=start ^ xor_out, rev=reflect, xorOut=xor_out)\n"
             "    f = lambda b, fn=fn: fn(b)\n");
}

// Here the parameters go in as the table has them, with no reversed start and no added top bit.
// Each turn of the script's loop defines a new subclass with one row's values, and the lambda
// binds it as a default argument.
TEST(CrcOracle, EveryMemberAgreesWithCrccheck)
{
    // crccheck computes in Python, bit by bit: shorter buffers keep the run short.
    judgeAll("crccheck", 300,
             "    import crccheck.crc\n"
                         "    c = crccheck.crc.CrcBase\n"
                         "    class Member(c):\n"
                         "        _width = width\n"
                         "        _poly = poly\n"
                         "        _initvalue = init\n"
                         "        _reflect_input = reflect\n"
                         "        _reflect_output = reflect\n"
                         "        _xor_output = xor_out\n"
                         "    f = lambda b, m=Member: m.calc(b)\n");
}
