#include "utils/Uuid.h"

#include <boost/lexical_cast.hpp>
#include <boost/uuid/random_generator.hpp>
#include <boost/uuid/uuid.hpp>
#include <boost/uuid/uuid_io.hpp>

#include <algorithm>

namespace utils {

Uuid::Uuid() = default;

Uuid::Uuid(const Uuid &) {}

Uuid::Uuid(Uuid &&other) noexcept : m_value(std::move(other.m_value)) {}

Uuid &Uuid::operator=(const Uuid &)
{
    return *this;
}

Uuid &Uuid::operator=(Uuid &&other) noexcept
{
    if (this != &other) {
        m_value.reset();
        m_value = std::move(other.m_value);
    }
    return *this;
}

Uuid::~Uuid() = default;

void Uuid::swap(Uuid &other) noexcept
{
    m_value.swap(other.m_value);
}

void Uuid::ensureValue() const
{
    if (m_value)
        return;
    // The generator sets the version-4 and RFC 4122 variant bits; on a failing random source
    // it throws before anything is stored.
    boost::uuids::random_generator generate;
    const boost::uuids::uuid fresh = generate();
    auto bytes = std::make_unique<Bytes>();
    std::copy(fresh.begin(), fresh.end(), bytes->begin());
    m_value = std::move(bytes);
}

std::string Uuid::uuid() const
{
    ensureValue();
    boost::uuids::uuid value;
    std::copy(m_value->begin(), m_value->end(), value.begin());
    return boost::uuids::to_string(value);
}

void Uuid::assignUUID(const std::string &text)
{
    ensureValue();
    const auto parsed = boost::lexical_cast<boost::uuids::uuid>(text);
    std::copy(parsed.begin(), parsed.end(), m_value->begin());
}

} // namespace utils
