#pragma once

// The array settings of a marking object: copies in rows and columns or around a circle, and
// the anchor point record. AnchorPoint and RectArrayParam start from the installation's
// defaults (DefaultParamMgr) when the library has been started.

#include "param_export.h"

#include "param/SeriObject.h"
#include "param/shape/Point2dConcept.h"

#include <cstdint>

struct PARAM_EXPORT AnchorPoint
{
    // The key of the defaults; spelt out, since typeid names differ between compilers.
    static constexpr const char *kTypeName = "struct AnchorPoint";

    AnchorPoint();

    // The type exactly, the coordinates within 0.0001.
    bool operator==(const AnchorPoint &other) const;

    SdkError load(const SeriObject &obj);
    SdkError save(SeriObject &obj) const;

    std::uint8_t type = 4;
    Point2dConcept<double> point;
};

struct PARAM_EXPORT RectArrayParam
{
    static constexpr const char *kTypeName = "struct RectArrayParam";

    union Flags
    {
        struct Detail
        {
            std::uint8_t reverseRows : 1;
            std::uint8_t reverseCols : 1;
            std::uint8_t staggerRows : 1;
            std::uint8_t staggerCols : 1;
            std::uint8_t serpentine : 1;

            Detail &operator=(const Detail &other)
            {
                reverseRows = other.reverseRows;
                reverseCols = other.reverseCols;
                staggerRows = other.staggerRows;
                staggerCols = other.staggerCols;
                serpentine = other.serpentine;
                return *this;
            }
        };

        Flags() : value(0) {}
        Flags(const Flags &other) : value(other.value) {}
        Flags &operator=(const Flags &other)
        {
            value = other.value;
            return *this;
        }

        std::uint8_t value;
        Detail detail;
    };

    RectArrayParam();

    // The flags and counts exactly, the distances within 0.0001.
    bool operator==(const RectArrayParam &other) const;

    SdkError load(const SeriObject &obj);
    SdkError save(SeriObject &obj) const;

    Flags flags;
    std::uint8_t rowCount = 2;
    std::uint8_t colCount = 2;
    double rowDistIncrease = 10.0;
    double colDistIncrease = 10.0;
};

static_assert(sizeof(RectArrayParam::Flags) == 1);

struct PARAM_EXPORT CircularArrayParam
{
    // The count, radius and direction exactly, the angles within 0.0001.
    bool operator==(const CircularArrayParam &other) const;

    SdkError load(const SeriObject &obj);
    SdkError save(SeriObject &obj) const;

    std::uint16_t count = 1;
    double radius = 10.0;
    bool clockwise = false;
    double startAngle = 90.0;
    double angleIncrease = 30.0;
};

struct PARAM_EXPORT ArrayParam
{
    enum class Type : std::uint8_t { Rect = 0, Circular = 1 };

    // Disabled arrays all have the same effect; enabled ones compare the layout of their type.
    // disableSeriChange takes no part.
    bool isSameEffect(const ArrayParam &other) const;

    SdkError load(const SeriObject &obj);
    // Both layouts are written whatever the type.
    SdkError save(SeriObject &obj) const;

    bool enabled = false;
    Type type = Type::Rect;
    bool disableSeriChange = false;
    RectArrayParam rect;
    CircularArrayParam circular;
};
