#pragma once

// The fixtures of tests/data/sdk/legacy/ (written by make_fixtures.py there) and the reader
// objects that declare their fields, shared by the legacy stream tests.

#include "param/legacy/SriBase.h"
#include "param/legacy/SriFile.h"

#include <cstddef>
#include <malloc.h>
#if defined(__SANITIZE_ADDRESS__)
// The ASan run-time's own count; GCC ships no header for it.
extern "C" std::size_t __sanitizer_get_current_allocated_bytes();
#endif

#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace legacytest {

inline std::string fixture(const std::string &name)
{
    std::ifstream in(std::string(KF_SDK_DATA_DIR) + "/legacy/" + name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// The bytes in a heap block of exactly their size, so that ASan sees any read past the end.
inline std::vector<char> exact(const std::string &bytes)
{
    return std::vector<char>(bytes.begin(), bytes.end());
}

// Bytes the heap holds for live blocks now. Under ASan freed blocks wait in a quarantine that
// the process's resident size counts, so the allocator's own figure is taken there.
inline std::size_t liveHeapBytes()
{
#if defined(__SANITIZE_ADDRESS__)
    return __sanitizer_get_current_allocated_bytes();
#else
    return mallinfo2().uordblks;
#endif
}

// Header and markers as the stream format has them, for streams made inside a test.
inline std::string header(std::uint8_t version)
{
    std::string h(SriFile::kHeaderSize, '\0');
    const std::uint32_t magic = SriFile::kMagic;
    for (int i = 0; i < 4; ++i) h[std::size_t(i)] = char((magic >> (8 * i)) & 0xFF);
    h[4] = char(version);
    return h;
}

inline std::string le32(std::int32_t v)
{
    std::string out(4, '\0');
    std::memcpy(out.data(), &v, 4);
    return out;
}

inline std::string nameBlock(const std::string &name)
{
    return le32(std::int32_t(name.size() + 1)) + name + std::string(1, '\0');
}

// Every width the reader declares, as make_fixtures.py's every_width writes them.
struct EveryWidth : SriBase
{
    bool b = false;
    char c = 0;
    unsigned char uc = 0;
    short s = 0;
    unsigned short us = 0;
    int i = 0;
    unsigned int ui = 0;
    float f = 0;
    long long ll = 0;
    unsigned long long ull = 0;
    double d = 0;
    unsigned char raw[5] = {};
    char16_t w[8] = {};

    void AddProps() override
    {
        AddProp("b", &b);
        AddProp("c", &c);
        AddProp("uc", &uc);
        AddProp("s", &s);
        AddProp("us", &us);
        AddProp("i", &i);
        AddProp("ui", &ui);
        AddProp("f", &f);
        AddProp("ll", &ll);
        AddProp("ull", &ull);
        AddProp("d", &d);
        AddProp("raw", raw, sizeof raw);
        AddWchar("w", w, 8);
    }
};

struct Inner : SriBase
{
    int n = 0;
    char16_t w[2] = {};
    void AddProps() override
    {
        AddProp("n", &n);
        AddWchar("w", w, 2);
    }
};

// make_fixtures.py's nested: "inner" through a proxy, "owned" handed to the map.
struct Nested : SriBase
{
    int i = 0;
    double d = 0;
    Inner inner;
    Inner *owned = nullptr;   // owned by the property map
    void AddProps() override
    {
        AddProp("i", &i);
        AddProp("inner", &inner);
        owned = new Inner;
        AddPropEx("owned", owned);
        AddProp("d", &d);
    }
};

// Declares only "i": everything else in a stream is skipped.
struct OnlyI : SriBase
{
    int i = 0;
    void AddProps() override { AddProp("i", &i); }
};

} // namespace legacytest
