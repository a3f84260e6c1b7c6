/*
 * Lets one generic test body work on nine different record types by describing each as a list of
 * JSON keys paired with member pointers. fieldsOf supplies the list for a type; randomize and
 * differences walk it and use std::visit to get back each member's real type. kindOf needs no
 * record, since it reads the kind from the variant's index. A member left out of its list is
 * neither filled nor compared, so a new record field needs an entry here before these helpers
 * notice it.
 */
#pragma once

// The fields of each extension record and of the run control, named by their JSON keys in
// order, so the tests can fill, compare and check any of them alike.

#include "param/MarkCtrlData.h"
#include "param/ext/AxAngleCtrlData.h"
#include "param/ext/AxDivCtrlData.h"
#include "param/ext/AxRingCtrlData.h"
#include "param/ext/AxRotMoveCtrlData.h"
#include "param/ext/AxRotTextCtrlData.h"
#include "param/ext/AxSupRulerCtrlData.h"
#include "param/ext/MRPara.h"
#include "param/ext/ProjectCtrlData.h"

#include <cmath>
#include <cstdint>
#include <random>
#include <string>
#include <variant>
#include <vector>

namespace exttest {

// The order of the alternatives matters, because kindOf switches on their index: 0 and 1 are
// integers, 2 and 3 floating point, 4 is bool and 5 the float array. A pointer to a member of
// another type, an enum for instance, does not convert to this variant, so listing one fails to
// compile.
template <typename T>
using Member = std::variant<std::int32_t T::*, std::uint32_t T::*, float T::*, double T::*, bool T::*,
                            std::vector<float> T::*>;

template <typename T>
struct Field
{
    // Points at a string literal made by KF_FIELD, so it stays valid for the whole run and nobody
    // frees it.
    const char *key;
    Member<T> member;
};

// Declared without a general body, so using a type that has no specialization below fails at link
// time. The specializations name no template argument; the compiler deduces T from their return
// type.
template <typename T>
std::vector<Field<T>> fieldsOf();

// Key and member pointer come from the same token, so they cannot drift apart. This works as long
// as the JSON key is spelled exactly like the member.
#define KF_FIELD(Type, name) Field<Type>{#name, &Type::name}

template <>
inline std::vector<Field<AxAngleCtrlData>> fieldsOf()
{
    using T = AxAngleCtrlData;
    return {KF_FIELD(T, axisId), KF_FIELD(T, mainDir), KF_FIELD(T, rotType), KF_FIELD(T, circleCount),
            KF_FIELD(T, angleGap), KF_FIELD(T, bToZero)};
}

template <>
inline std::vector<Field<AxDivCtrlData>> fieldsOf()
{
    using T = AxDivCtrlData;
    return {KF_FIELD(T, axisId),   KF_FIELD(T, mainDir),        KF_FIELD(T, stepLen),
            KF_FIELD(T, diameter), KF_FIELD(T, bDivMark),       KF_FIELD(T, vDivStep),
            KF_FIELD(T, bToZero),  KF_FIELD(T, bRedMarkToZero), KF_FIELD(T, dislocCompensate),
            KF_FIELD(T, blockGapCompensate)};
}

template <>
inline std::vector<Field<AxRotTextCtrlData>> fieldsOf()
{
    using T = AxRotTextCtrlData;
    return {KF_FIELD(T, axisId),  KF_FIELD(T, mainDir),        KF_FIELD(T, diameter),
            KF_FIELD(T, bPathHeadOn), KF_FIELD(T, bToZero), KF_FIELD(T, bRedMarkToZero),
            KF_FIELD(T, blockGapCompensate)};
}

template <>
inline std::vector<Field<AxRingCtrlData>> fieldsOf()
{
    using T = AxRingCtrlData;
    return {KF_FIELD(T, axisId),  KF_FIELD(T, mainDir), KF_FIELD(T, diameter),
            KF_FIELD(T, bPathHeadOn), KF_FIELD(T, bToZero), KF_FIELD(T, bRedMarkToZero)};
}

template <>
inline std::vector<Field<AxSupRulerCtrlData>> fieldsOf()
{
    using T = AxSupRulerCtrlData;
    return {KF_FIELD(T, rType),    KF_FIELD(T, axisId),   KF_FIELD(T, mainDir), KF_FIELD(T, tickCount),
            KF_FIELD(T, minSpace), KF_FIELD(T, diameter), KF_FIELD(T, bToZero), KF_FIELD(T, bRedMarkToZero)};
}

template <>
inline std::vector<Field<AxRotMoveCtrlData>> fieldsOf()
{
    using T = AxRotMoveCtrlData;
    return {KF_FIELD(T, axisId),         KF_FIELD(T, nProjectType),   KF_FIELD(T, fDiameter),
            KF_FIELD(T, fSpeed),         KF_FIELD(T, fAccSpeed),      KF_FIELD(T, fSpeedMotor),
            KF_FIELD(T, fAccSpeedMotor), KF_FIELD(T, fSpeedScan),     KF_FIELD(T, fAccSpeedScan),
            KF_FIELD(T, fSamePosFilter), KF_FIELD(T, fSharpArcFilter), KF_FIELD(T, fSpeedStep),
            KF_FIELD(T, bToZero),        KF_FIELD(T, bRedMarkToZero)};
}

template <>
inline std::vector<Field<ProjectCtrlData>> fieldsOf()
{
    using T = ProjectCtrlData;
    return {KF_FIELD(T, nProjectType), KF_FIELD(T, diameter), KF_FIELD(T, fFocus)};
}

template <>
inline std::vector<Field<MRPara>> fieldsOf()
{
    using T = MRPara;
    return {KF_FIELD(T, fDx), KF_FIELD(T, fDy), KF_FIELD(T, fRa), KF_FIELD(T, fCx), KF_FIELD(T, fCy)};
}

template <>
inline std::vector<Field<MarkCtrlData>> fieldsOf()
{
    using T = MarkCtrlData;
    return {KF_FIELD(T, markType),     KF_FIELD(T, bAsyn),         KF_FIELD(T, bOnline),
            KF_FIELD(T, markCount),    KF_FIELD(T, bContinuousMark), KF_FIELD(T, bSelectMark),
            KF_FIELD(T, bRedLightMark), KF_FIELD(T, bSimulateMark), KF_FIELD(T, bNoLightMode),
            KF_FIELD(T, pointTime)};
}

#undef KF_FIELD

// The JSON kind a field's type promises.
template <typename T>
const char *kindOf(const Member<T> &member)
{
    // Depends on the order of alternatives in Member; moving one there means moving its case here.
    switch (member.index()) {
    case 0:
    case 1:
        return "int";
    case 2:
    case 3:
        return "float";
    case 4:
        return "bool";
    // Index 5, the float vector, lands here. A further alternative would also be reported as an
    // array until it gets a case of its own.
    default:
        return "array";
    }
}

// Fills the listed members in list order from one generator, so the same generator state gives the
// same record again with the same standard library. Members outside the list keep their values.
template <typename T>
void randomize(T &record, std::mt19937_64 &random)
{
    std::uniform_int_distribution<std::int32_t> anyInt(-1000000, 1000000);
    // Without arguments the range is 0 to 4294967295, so values too large for a signed 32-bit
    // integer turn up as well.
    std::uniform_int_distribution<std::uint32_t> anyUnsigned;
    std::uniform_real_distribution<double> anyReal(-1e6, 1e6);
    // Both ends are included, so an empty array is one of the seven possible lengths.
    std::uniform_int_distribution<int> length(0, 6);
    for (const Field<T> &field : fieldsOf<T>()) {
        std::visit(
            [&](auto member) {
                using V = std::remove_reference_t<decltype(record.*member)>;
                // The branches are chosen at compile time for each member type. The last one has
                // no type test and takes what remains, which is std::vector<float>.
                if constexpr (std::is_same_v<V, bool>)
                    record.*member = (random() & 1) != 0;
                else if constexpr (std::is_same_v<V, std::int32_t>)
                    record.*member = anyInt(random);
                else if constexpr (std::is_same_v<V, std::uint32_t>)
                    record.*member = anyUnsigned(random);
                else if constexpr (std::is_floating_point_v<V>)
                    record.*member = static_cast<V>(anyReal(random));
                else {
                    V steps(static_cast<std::size_t>(length(random)));
                    for (float &s : steps)
                        s = static_cast<float>(anyReal(random));
                    record.*member = steps;
                }
            },
            field.member);
    }
}

// The keys whose fields differ; empty when equal. A double may come back one unit in the last
// place off: the utility library's JSON reader (Boost.JSON 1.81) does not round every number
// text to the nearest double.
template <typename T>
std::string differences(const T &a, const T &b)
{
    std::string out;
    for (const Field<T> &field : fieldsOf<T>()) {
        const bool same = std::visit(
            [&](auto member) {
                // Doubles pass when nextafter, one step from x towards y, lands on y; two steps
                // apart already counts as a difference. Floats and the elements of arrays must
                // match exactly. A NaN equals nothing, so a field holding one is reported even if
                // both sides have it.
                const auto &x = a.*member;
                const auto &y = b.*member;
                if constexpr (std::is_same_v<std::remove_cvref_t<decltype(x)>, double>)
                    return x == y || std::nextafter(x, y) == y;
                else
                    return x == y;
            },
            field.member);
        if (!same)
            out += std::string(out.empty() ? "" : " ") + field.key;
    }
    return out;
}

} // namespace exttest
