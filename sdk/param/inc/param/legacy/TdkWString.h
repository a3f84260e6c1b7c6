#pragma once

// A UTF-16 string that is also a property of a legacy stream: it reads its value itself from
// one length-prefixed block, so its own property map stays empty.

#include "param/legacy/SriBase.h"

#include <string>

class PARAM_EXPORT TdkWString : public SriBase
{
public:
    TdkWString();
    // The units of s up to its terminating zero; a null s gives the empty string.
    TdkWString(const char16_t *s);
    TdkWString(char16_t c);
    TdkWString(const TdkWString &other);
    ~TdkWString() override;
    // The block's units up to its first zero unit; empty when the cursor has failed.
    void Read(SriFile *file) override;

    TdkWString &operator=(const TdkWString &other);
    TdkWString &operator+=(const TdkWString &other);
    bool operator==(const TdkWString &other) const { return text == other.text; }
    bool operator!=(const TdkWString &other) const { return text != other.text; }
    // By unsigned 16-bit unit; a prefix is less than the longer text.
    bool operator<(const TdkWString &other) const { return text < other.text; }
    bool operator>(const TdkWString &other) const { return text > other.text; }

    const char16_t *c_str() const { return text.c_str(); }
    std::size_t size() const { return text.size(); }
    void clear() { text.clear(); }
    bool empty() const { return text.empty(); }

private:
    std::u16string text;
};
