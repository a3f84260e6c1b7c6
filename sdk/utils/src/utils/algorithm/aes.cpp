#include "utils/algorithm/aes.h"

#include "utils/log/UtilsLog.h"
#include "utils/memory/paddingView.h"

#include <array>
#include <cstring>
#include <new>

namespace utils::algorithm::aes {

namespace {

constexpr std::uint64_t kBlockSize = 16;
constexpr unsigned kLastAlgorithm = AES_256_CFB;
constexpr unsigned kKeySizeCount = 3;
constexpr unsigned kMaxRounds = 14;

enum class Mode { Ecb = 0, Cbc = 1, Cfb = 2 };

using Block = std::array<unsigned char, kBlockSize>;

constexpr unsigned char xtime(unsigned char x)
{
    return static_cast<unsigned char>((x << 1) ^ ((x & 0x80) != 0 ? 0x1B : 0x00));
}

constexpr unsigned char gmul(unsigned char a, unsigned char b)
{
    unsigned char product = 0;
    while (b != 0) {
        if ((b & 1) != 0)
            product ^= a;
        a = xtime(a);
        b >>= 1;
    }
    return product;
}

constexpr unsigned char rotl8(unsigned char x, unsigned shift)
{
    return static_cast<unsigned char>((x << shift) | (x >> (8 - shift)));
}

// The S-box, its inverse and the GF(2^8) products for the MixColumns coefficients (2, 3) and
// the inverse coefficients (9, 11, 13, 14), all computed by the compiler.
struct Tables
{
    unsigned char sbox[256] = {};
    unsigned char inverse[256] = {};
    unsigned char mul2[256] = {};
    unsigned char mul3[256] = {};
    unsigned char mul9[256] = {};
    unsigned char mul11[256] = {};
    unsigned char mul13[256] = {};
    unsigned char mul14[256] = {};
};

constexpr Tables makeTables()
{
    Tables t;
    // p walks the multiplicative group by powers of 3 while q walks it by powers of 1/3, so q
    // is always p's inverse; the affine transform of the inverse is the S-box entry.
    unsigned char p = 1;
    unsigned char q = 1;
    do {
        p = static_cast<unsigned char>(p ^ (p << 1) ^ ((p & 0x80) != 0 ? 0x1B : 0));
        q = static_cast<unsigned char>(q ^ (q << 1));
        q = static_cast<unsigned char>(q ^ (q << 2));
        q = static_cast<unsigned char>(q ^ (q << 4));
        if ((q & 0x80) != 0)
            q ^= 0x09;
        const unsigned char affine =
            static_cast<unsigned char>(q ^ rotl8(q, 1) ^ rotl8(q, 2) ^ rotl8(q, 3) ^ rotl8(q, 4));
        t.sbox[p] = static_cast<unsigned char>(affine ^ 0x63);
    } while (p != 1);
    t.sbox[0] = 0x63;
    for (unsigned i = 0; i < 256; ++i) {
        const auto x = static_cast<unsigned char>(i);
        t.inverse[t.sbox[i]] = x;
        t.mul2[i] = gmul(x, 2);
        t.mul3[i] = gmul(x, 3);
        t.mul9[i] = gmul(x, 9);
        t.mul11[i] = gmul(x, 11);
        t.mul13[i] = gmul(x, 13);
        t.mul14[i] = gmul(x, 14);
    }
    return t;
}

constexpr Tables kTables = makeTables();

constexpr std::uint32_t rotr32(std::uint32_t x, unsigned shift)
{
    return (x >> shift) | (x << (32 - shift));
}

// The S-box and the MixColumns products merged per row, so that one encryption round is 16
// lookups: entry x of row 0 is the column (2s, s, s, 3s) for s = S(x), most significant byte
// first; rows 1 to 3 are that column rotated down by one, two and three bytes.
struct EncryptTables
{
    std::uint32_t row[4][256] = {};
};

constexpr EncryptTables makeEncryptTables()
{
    EncryptTables t;
    for (unsigned x = 0; x < 256; ++x) {
        const unsigned char s = kTables.sbox[x];
        const std::uint32_t column = (std::uint32_t{kTables.mul2[s]} << 24) | (std::uint32_t{s} << 16) |
                                     (std::uint32_t{s} << 8) | kTables.mul3[s];
        t.row[0][x] = column;
        t.row[1][x] = rotr32(column, 8);
        t.row[2][x] = rotr32(column, 16);
        t.row[3][x] = rotr32(column, 24);
    }
    return t;
}

constexpr EncryptTables kEncrypt = makeEncryptTables();

constexpr unsigned char kRoundConstants[] = {0x01, 0x02, 0x04, 0x08, 0x10, 0x20, 0x40, 0x80, 0x1B, 0x36};

// CBC and CFB start from this vector in both directions. The documents written with it must
// stay readable, so it never changes; the words are laid out most significant byte first.
constexpr std::uint32_t kIvWords[4] = {0x4B657266u, 0x6F72614Bu, 0x0F1E2D3Cu, 0x5A697887u};

Block initialisationVector()
{
    Block iv{};
    for (unsigned w = 0; w < 4; ++w) {
        for (unsigned b = 0; b < 4; ++b)
            iv[4 * w + b] = static_cast<unsigned char>(kIvWords[w] >> (24 - 8 * b));
    }
    return iv;
}

struct KeySchedule
{
    unsigned rounds = 0;
    unsigned char bytes[kBlockSize * (kMaxRounds + 1)] = {};
    // The same round keys as column words, most significant byte first.
    std::uint32_t words[4 * (kMaxRounds + 1)] = {};
};

std::uint32_t loadWord(const unsigned char *p)
{
    return (std::uint32_t{p[0]} << 24) | (std::uint32_t{p[1]} << 16) | (std::uint32_t{p[2]} << 8) | p[3];
}

void storeWord(unsigned char *p, std::uint32_t w)
{
    p[0] = static_cast<unsigned char>(w >> 24);
    p[1] = static_cast<unsigned char>(w >> 16);
    p[2] = static_cast<unsigned char>(w >> 8);
    p[3] = static_cast<unsigned char>(w);
}

// FIPS-197 key expansion over the first 4 * Nk bytes of the zero-padded key view.
KeySchedule expandKey(unsigned keySizeIndex, const paddingView &key)
{
    const unsigned nk = 4 + 2 * keySizeIndex;
    KeySchedule schedule;
    schedule.rounds = nk + 6;
    const unsigned words = 4 * (schedule.rounds + 1);
    unsigned char *w = schedule.bytes;
    key.read(w, 4 * nk);
    for (unsigned i = nk; i < words; ++i) {
        unsigned char temp[4] = {w[4 * (i - 1)], w[4 * (i - 1) + 1], w[4 * (i - 1) + 2], w[4 * (i - 1) + 3]};
        if (i % nk == 0) {
            const unsigned char first = temp[0];
            temp[0] = static_cast<unsigned char>(kTables.sbox[temp[1]] ^ kRoundConstants[i / nk - 1]);
            temp[1] = kTables.sbox[temp[2]];
            temp[2] = kTables.sbox[temp[3]];
            temp[3] = kTables.sbox[first];
        } else if (nk > 6 && i % nk == 4) {
            for (unsigned char &b : temp)
                b = kTables.sbox[b];
        }
        for (unsigned j = 0; j < 4; ++j)
            w[4 * i + j] = static_cast<unsigned char>(w[4 * (i - nk) + j] ^ temp[j]);
    }
    for (unsigned i = 0; i < words; ++i)
        schedule.words[i] = loadWord(w + 4 * i);
    return schedule;
}

void addRoundKey(Block &state, const KeySchedule &schedule, unsigned round)
{
    const unsigned char *roundKey = schedule.bytes + kBlockSize * round;
    for (std::size_t i = 0; i < kBlockSize; ++i)
        state[i] ^= roundKey[i];
}

// The state is the block column by column: row r of column c is byte r + 4c. Each round's
// SubBytes, ShiftRows and MixColumns come from the merged rows; the last round has no
// MixColumns and takes the S-box alone.
Block encryptBlock(const Block &in, const KeySchedule &schedule)
{
    const std::uint32_t *rk = schedule.words;
    std::uint32_t s0 = loadWord(in.data()) ^ rk[0];
    std::uint32_t s1 = loadWord(in.data() + 4) ^ rk[1];
    std::uint32_t s2 = loadWord(in.data() + 8) ^ rk[2];
    std::uint32_t s3 = loadWord(in.data() + 12) ^ rk[3];
    const auto &t = kEncrypt.row;
    for (unsigned round = 1; round < schedule.rounds; ++round) {
        rk += 4;
        const std::uint32_t t0 = t[0][s0 >> 24] ^ t[1][(s1 >> 16) & 0xFF] ^ t[2][(s2 >> 8) & 0xFF] ^ t[3][s3 & 0xFF] ^ rk[0];
        const std::uint32_t t1 = t[0][s1 >> 24] ^ t[1][(s2 >> 16) & 0xFF] ^ t[2][(s3 >> 8) & 0xFF] ^ t[3][s0 & 0xFF] ^ rk[1];
        const std::uint32_t t2 = t[0][s2 >> 24] ^ t[1][(s3 >> 16) & 0xFF] ^ t[2][(s0 >> 8) & 0xFF] ^ t[3][s1 & 0xFF] ^ rk[2];
        const std::uint32_t t3 = t[0][s3 >> 24] ^ t[1][(s0 >> 16) & 0xFF] ^ t[2][(s1 >> 8) & 0xFF] ^ t[3][s2 & 0xFF] ^ rk[3];
        s0 = t0;
        s1 = t1;
        s2 = t2;
        s3 = t3;
    }
    rk += 4;
    const unsigned char *sbox = kTables.sbox;
    auto last = [sbox](std::uint32_t a, std::uint32_t b, std::uint32_t c, std::uint32_t d) {
        return (std::uint32_t{sbox[a >> 24]} << 24) | (std::uint32_t{sbox[(b >> 16) & 0xFF]} << 16) |
               (std::uint32_t{sbox[(c >> 8) & 0xFF]} << 8) | sbox[d & 0xFF];
    };
    Block out;
    storeWord(out.data(), last(s0, s1, s2, s3) ^ rk[0]);
    storeWord(out.data() + 4, last(s1, s2, s3, s0) ^ rk[1]);
    storeWord(out.data() + 8, last(s2, s3, s0, s1) ^ rk[2]);
    storeWord(out.data() + 12, last(s3, s0, s1, s2) ^ rk[3]);
    return out;
}

Block decryptBlock(const Block &in, const KeySchedule &schedule)
{
    Block s = in;
    addRoundKey(s, schedule, schedule.rounds);
    for (unsigned round = schedule.rounds; round-- > 0;) {
        Block t;
        for (unsigned c = 0; c < 4; ++c) {
            for (unsigned r = 0; r < 4; ++r)
                t[r + 4 * ((c + r) % 4)] = kTables.inverse[s[r + 4 * c]];
        }
        addRoundKey(t, schedule, round);
        if (round != 0) {
            for (unsigned c = 0; c < 4; ++c) {
                const unsigned char a0 = t[4 * c], a1 = t[4 * c + 1], a2 = t[4 * c + 2], a3 = t[4 * c + 3];
                s[4 * c] = static_cast<unsigned char>(kTables.mul14[a0] ^ kTables.mul11[a1] ^ kTables.mul13[a2] ^ kTables.mul9[a3]);
                s[4 * c + 1] = static_cast<unsigned char>(kTables.mul9[a0] ^ kTables.mul14[a1] ^ kTables.mul11[a2] ^ kTables.mul13[a3]);
                s[4 * c + 2] = static_cast<unsigned char>(kTables.mul13[a0] ^ kTables.mul9[a1] ^ kTables.mul14[a2] ^ kTables.mul11[a3]);
                s[4 * c + 3] = static_cast<unsigned char>(kTables.mul11[a0] ^ kTables.mul13[a1] ^ kTables.mul9[a2] ^ kTables.mul14[a3]);
            }
        } else {
            s = t;
        }
    }
    return s;
}

void xorInto(Block &target, const Block &other)
{
    for (std::size_t i = 0; i < kBlockSize; ++i)
        target[i] ^= other[i];
}

Block loadBlock(const unsigned char *bytes)
{
    Block b;
    std::memcpy(b.data(), bytes, kBlockSize);
    return b;
}

} // namespace

std::vector<unsigned char> encrypt(AESAlgorithm algorithm, const unsigned char *data, std::uint64_t length,
                                   const unsigned char *key, std::uint64_t keyLength)
{
    const auto value = static_cast<std::uint32_t>(algorithm);
    if (value > kLastAlgorithm)
        return {};
    const auto padding = static_cast<unsigned char>(kBlockSize - length % kBlockSize);
    const std::uint64_t outLength = (length / kBlockSize + 1) * kBlockSize;
    const paddingView plain(data, length, padding);
    const KeySchedule schedule = expandKey(value % kKeySizeCount, paddingView(key, keyLength, 0));
    const auto mode = static_cast<Mode>(value / kKeySizeCount);

    std::vector<unsigned char> out;
    try {
        out.resize(outLength);
    } catch (const std::bad_alloc &) {
        return {};
    }
    Block chain = initialisationVector();
    for (std::uint64_t offset = 0; offset < outLength; offset += kBlockSize) {
        // Whole blocks straight from the data; the last one, or two, through the padding view.
        Block block;
        if (offset + kBlockSize <= plain.length())
            std::memcpy(block.data(), plain.data() + offset, kBlockSize);
        else
            plain.sub(offset).read(block.data(), kBlockSize);
        Block result;
        switch (mode) {
        case Mode::Ecb:
            result = encryptBlock(block, schedule);
            break;
        case Mode::Cbc:
            xorInto(chain, block);
            result = encryptBlock(chain, schedule);
            chain = result;
            break;
        case Mode::Cfb:
            result = encryptBlock(chain, schedule);
            xorInto(result, block);
            chain = result;
            break;
        }
        std::memcpy(out.data() + offset, result.data(), kBlockSize);
    }
    return out;
}

std::vector<unsigned char> decrypt(AESAlgorithm algorithm, const unsigned char *data, std::uint64_t length,
                                   const unsigned char *key, std::uint64_t keyLength)
{
    if (length % kBlockSize != 0) {
        UTILS_LOG(LogLevel::Error, "aes decrypt data length must be divisible by %u", static_cast<unsigned>(kBlockSize));
        return {};
    }
    const auto value = static_cast<std::uint32_t>(algorithm);
    if (value > kLastAlgorithm || length == 0 || data == nullptr)
        return {};
    const KeySchedule schedule = expandKey(value % kKeySizeCount, paddingView(key, keyLength, 0));
    const auto mode = static_cast<Mode>(value / kKeySizeCount);

    std::vector<unsigned char> out;
    try {
        out.resize(length);
    } catch (const std::bad_alloc &) {
        return {};
    }
    Block chain = initialisationVector();
    for (std::uint64_t offset = 0; offset < length; offset += kBlockSize) {
        const Block block = loadBlock(data + offset);
        Block result;
        switch (mode) {
        case Mode::Ecb:
            result = decryptBlock(block, schedule);
            break;
        case Mode::Cbc:
            result = decryptBlock(block, schedule);
            xorInto(result, chain);
            chain = block;
            break;
        case Mode::Cfb:
            result = encryptBlock(chain, schedule);
            xorInto(result, block);
            chain = block;
            break;
        }
        std::memcpy(out.data() + offset, result.data(), kBlockSize);
    }

    // Any tail of n bytes of value n is taken for padding, n up to 255: the documents' reader
    // has always stripped that way.
    const unsigned char n = out.back();
    if (n != 0 && n <= out.size()) {
        bool matches = true;
        for (std::size_t i = out.size() - n; i + 1 < out.size(); ++i) {
            if (out[i] != n) {
                matches = false;
                break;
            }
        }
        if (matches)
            out.resize(out.size() - n);
    }
    return out;
}

} // namespace utils::algorithm::aes
