#pragma once

// A random (version 4) UUID, created when it is first read or set from text. A copy starts
// without a value and gets one of its own when read; copy assignment leaves the target as it
// was. A move takes the source's value and leaves the source without one. One thread at a
// time per object.

#include "utils_export.h"

#include <array>
#include <memory>
#include <string>

namespace utils {

class UTILS_EXPORT Uuid
{
public:
    Uuid();
    Uuid(const Uuid &other);
    Uuid(Uuid &&other) noexcept;
    Uuid &operator=(const Uuid &other);
    Uuid &operator=(Uuid &&other) noexcept;
    virtual ~Uuid();

    void swap(Uuid &other) noexcept;

    // The 36-character lower-case text form; creates the value first when there is none.
    // Throws boost::uuids::entropy_error when the system's random source fails.
    std::string uuid() const;

protected:
    // Creates a value when there is none, then stores the parsed text. A text that is not a
    // UUID throws boost::bad_lexical_cast and leaves the value as it was.
    void assignUUID(const std::string &text);

private:
    using Bytes = std::array<unsigned char, 16>;
    void ensureValue() const;

    mutable std::unique_ptr<Bytes> m_value;
};

} // namespace utils
