// Bytes per second of the utility library's byte transforms on 16 MiB buffers, each beside a
// peer that does the same work: zlib's crc32 as the floor of the CRCs, OpenSSL's base64 block
// coder and MD5. The peers outside this process (crcmod's C extension, pycryptodome's
// table-driven AES, xz's raw LZMA1) are timed by utils_algorithm_peers.py on the same sizes.
#include "utils/algorithm/aes.h"
#include "utils/algorithm/base64.h"
#include "utils/algorithm/crc.h"
#include "utils/algorithm/lzma.h"
#include "utils/algorithm/md5.h"

#include <benchmark/benchmark.h>
#include <openssl/evp.h>
#include <zlib.h>

#include <random>
#include <string>

namespace {

// 16u << 20 is 16,777,216 bytes. That is one more than a multiple of 3, so its base64 form ends in
// padding, and it is small enough for the int lengths the OpenSSL block calls take.
constexpr std::size_t kBufferSize = 16u << 20;
// std::mt19937 gives the same sequence for the same seed on every platform, so runs hash and
// encode the same random bytes and their rates can be compared.
constexpr unsigned kSeed = 249;

// The static is filled by the first caller and then handed out by reference. Each benchmark calls
// this before its timed loop, so generating the bytes never counts towards a rate.
const std::string &randomBuffer()
{
    static const std::string buffer = [] {
        std::mt19937 rng(kSeed);
        std::string b(kBufferSize, '\0');
        // Each draw gives 32 bits and the cast keeps the lowest eight, so one draw is spent per
        // byte.
        for (char &c : b)
            c = static_cast<char>(rng());
        return b;
    }();
    return buffer;
}

// Text shaped like a parameter document: keys and numbers, one record a line.
const std::string &documentText()
{
    static const std::string text = [] {
        std::mt19937 rng(kSeed);
        static const char *const keys[] = {"\"power\"", "\"speed\"", "\"frequency\"", "\"passes\"", "\"name\""};
        std::string t;
        while (t.size() < kBufferSize)
            t += std::string(keys[rng() % 5]) + ": " + std::to_string(rng() % 10000) + ",\n";
        // The loop stops at the first record that reaches or passes the target. Cutting the
        // surplus gives exactly kBufferSize bytes, so the last line may be incomplete.
        t.resize(kBufferSize);
        return t;
    }();
    return text;
}

// Turns the per-pass size into the total that Google Benchmark divides by the elapsed time. It is
// called after the loop, when the iteration count is final: 10 passes over 16,777,216 bytes report
// 167,772,160.
void setBytes(benchmark::State &state, std::size_t perIteration)
{
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(perIteration));
}

// DoNotOptimize makes the checksum count as used; without it the compiler could drop a call whose
// result nobody reads.
void BM_Crc32(benchmark::State &state)
{
    const std::string &b = randomBuffer();
    for (auto _ : state)
        benchmark::DoNotOptimize(utils::algorithm::crc::crc(b.data(), b.size(), utils::algorithm::crc::CRC_32));
    setBytes(state, b.size());
}

void BM_Crc16Modbus(benchmark::State &state)
{
    const std::string &b = randomBuffer();
    for (auto _ : state)
        benchmark::DoNotOptimize(utils::algorithm::crc::crc(b.data(), b.size(), utils::algorithm::crc::CRC_16_MODBUS));
    setBytes(state, b.size());
}

// crc32_z takes a size_t length, where zlib's older crc32 takes an unsigned int. The first
// argument, 0, is the checksum of no data, the value a fresh CRC starts from.
void BM_ZlibCrc32Floor(benchmark::State &state)
{
    const std::string &b = randomBuffer();
    for (auto _ : state)
        benchmark::DoNotOptimize(crc32_z(0, reinterpret_cast<const Bytef *>(b.data()), b.size()));
    setBytes(state, b.size());
}

void BM_Base64Encode(benchmark::State &state)
{
    const std::string &b = randomBuffer();
    for (auto _ : state)
        benchmark::DoNotOptimize(utils::algorithm::base64::encode(b));
    // Counts the raw input bytes, not the longer encoded text, as the OpenSSL peer does.
    setBytes(state, b.size());
}

void BM_OpensslEncodeBlock(benchmark::State &state)
{
    const std::string &b = randomBuffer();
    // EVP_EncodeBlock ends its text with a NUL, hence the extra byte. The 16,777,216 input bytes
    // make 5,592,406 groups of four, or 22,369,624 characters. The buffer is allocated once,
    // outside the timing.
    std::string out(utils::algorithm::base64::encodeResultLen(b.size()) + 1, '\0');
    for (auto _ : state)
        benchmark::DoNotOptimize(EVP_EncodeBlock(reinterpret_cast<unsigned char *>(out.data()),
                                                 reinterpret_cast<const unsigned char *>(b.data()),
                                                 static_cast<int>(b.size())));
    setBytes(state, b.size());
}

void BM_Base64Decode(benchmark::State &state)
{
    // Encoding happens once before the loop, so only decoding is timed. The rate below counts
    // encoded characters, about a third more than the raw bytes, so it is not on the same scale as
    // the encode rate.
    const std::string text = utils::algorithm::base64::encode(randomBuffer());
    for (auto _ : state)
        benchmark::DoNotOptimize(utils::algorithm::base64::decode(text));
    setBytes(state, text.size());
}

void BM_OpensslDecodeBlock(benchmark::State &state)
{
    const std::string text = utils::algorithm::base64::encode(randomBuffer());
    // EVP_DecodeBlock writes three bytes for every group of four, padded or not. Here that is
    // 16,777,218 bytes, two more than the original data, so a buffer of the original size would
    // overflow.
    std::string out(text.size() / 4 * 3, '\0');
    for (auto _ : state)
        benchmark::DoNotOptimize(EVP_DecodeBlock(reinterpret_cast<unsigned char *>(out.data()),
                                                 reinterpret_cast<const unsigned char *>(text.data()),
                                                 static_cast<int>(text.size())));
    setBytes(state, text.size());
}

void BM_Md5(benchmark::State &state)
{
    const std::string &b = randomBuffer();
    for (auto _ : state)
        benchmark::DoNotOptimize(utils::algorithm::md5::md5String(b));
    setBytes(state, b.size());
}

// OpenSSL 3 deprecates the bare MD5 call; the one-shot EVP digest runs the same code.
void BM_OpensslMd5(benchmark::State &state)
{
    const std::string &b = randomBuffer();
    // EVP_MAX_MD_SIZE leaves room for the largest digest OpenSSL supports; MD5 fills 16 bytes of
    // it and size receives that length.
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int size = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(EVP_Digest(b.data(), b.size(), digest, &size, EVP_md5(), nullptr));
    setBytes(state, b.size());
}

// CBC feeds each encrypted block into the next, so encryption has to go block by block and cannot
// spread over several blocks at once.
void BM_Aes128CbcEncrypt(benchmark::State &state)
{
    const std::string &b = randomBuffer();
    // Sixteen bytes are the 128 bits that AES_128_CBC needs. It must stay an array, because sizeof
    // key below would give the size of a pointer otherwise.
    const unsigned char key[16] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
    for (auto _ : state)
        benchmark::DoNotOptimize(utils::algorithm::aes::encrypt(utils::algorithm::aes::AES_128_CBC,
                                                                reinterpret_cast<const unsigned char *>(b.data()),
                                                                b.size(), key, sizeof key));
    setBytes(state, b.size());
}

// Works on the repetitive document text, since random bytes hold almost nothing for LZMA to match
// and would not show its usual work.
void BM_LzmaCompressText(benchmark::State &state)
{
    const std::string &t = documentText();
    for (auto _ : state)
        benchmark::DoNotOptimize(
            utils::algorithm::lzma::compress(reinterpret_cast<const unsigned char *>(t.data()), t.size()));
    setBytes(state, t.size());
}

void BM_LzmaDecompressText(benchmark::State &state)
{
    const std::string &t = documentText();
    const std::string block = utils::algorithm::lzma::compress(reinterpret_cast<const unsigned char *>(t.data()), t.size());
    for (auto _ : state)
        benchmark::DoNotOptimize(
            utils::algorithm::lzma::decompress(reinterpret_cast<const unsigned char *>(block.data()), block.size()));
    // Counts the restored text, not the smaller compressed block, so this rate and the compression
    // rate share one scale.
    setBytes(state, t.size());
}

} // namespace

BENCHMARK(BM_Crc32)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Crc16Modbus)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ZlibCrc32Floor)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Base64Encode)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OpensslEncodeBlock)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Base64Decode)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OpensslDecodeBlock)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Md5)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OpensslMd5)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Aes128CbcEncrypt)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LzmaCompressText)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LzmaDecompressText)->Unit(benchmark::kMillisecond);
