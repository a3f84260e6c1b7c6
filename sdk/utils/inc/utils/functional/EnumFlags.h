#pragma once

// A set of values of one enumeration whose values are single bits, held in one byte: the
// byte is the OR of the members' values, so the empty set is 0.

#include <cstdint>
#include <initializer_list>
#include <type_traits>

template <typename Enum>
class EnumFlags
{
    static_assert(std::is_enum_v<Enum>, "EnumFlags holds values of an enumeration");

public:
    constexpr EnumFlags() = default;
    constexpr EnumFlags(Enum value) : m_bits(bitOf(value)) {}
    constexpr EnumFlags(std::initializer_list<Enum> values)
    {
        for (Enum v : values)
            m_bits = static_cast<std::uint8_t>(m_bits | bitOf(v));
    }

    static constexpr EnumFlags fromByte(std::uint8_t bits)
    {
        EnumFlags flags;
        flags.m_bits = bits;
        return flags;
    }

    constexpr std::uint8_t toByte() const { return m_bits; }
    constexpr bool empty() const { return m_bits == 0; }
    constexpr bool testFlag(Enum value) const
    {
        return bitOf(value) != 0 && (m_bits & bitOf(value)) == bitOf(value);
    }

    constexpr EnumFlags &setFlag(Enum value, bool on = true)
    {
        m_bits = static_cast<std::uint8_t>(on ? (m_bits | bitOf(value)) : (m_bits & ~bitOf(value)));
        return *this;
    }

    constexpr EnumFlags &operator|=(EnumFlags other)
    {
        m_bits = static_cast<std::uint8_t>(m_bits | other.m_bits);
        return *this;
    }
    constexpr EnumFlags &operator&=(EnumFlags other)
    {
        m_bits = static_cast<std::uint8_t>(m_bits & other.m_bits);
        return *this;
    }
    friend constexpr EnumFlags operator|(EnumFlags a, EnumFlags b) { return a |= b; }
    friend constexpr EnumFlags operator&(EnumFlags a, EnumFlags b) { return a &= b; }
    friend constexpr bool operator==(EnumFlags a, EnumFlags b) = default;

private:
    static constexpr std::uint8_t bitOf(Enum value) { return static_cast<std::uint8_t>(value); }

    std::uint8_t m_bits = 0;
};
