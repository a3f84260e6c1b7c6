#pragma once

// The numeric fields of a pen and of its four nested records, named by their JSON keys.

#include "../ext/ExtFields.h"

#include "param/pen/PenParam.h"

namespace exttest {

#define KF_FIELD(Type, name) Field<Type>{#name, &Type::name}

template <>
inline std::vector<Field<PenParam>> fieldsOf()
{
    using T = PenParam;
    return {KF_FIELD(T, penId),          KF_FIELD(T, bEnable),      KF_FIELD(T, markCount),
            KF_FIELD(T, runSpeed),       KF_FIELD(T, laserPower),   KF_FIELD(T, effectWaitTime),
            KF_FIELD(T, current),        KF_FIELD(T, laserFreq),    KF_FIELD(T, pulseWidth),
            KF_FIELD(T, mopaPulse),      KF_FIELD(T, openDelay),    KF_FIELD(T, shutDelay),
            KF_FIELD(T, endDelay),       KF_FIELD(T, cornerDelay),  KF_FIELD(T, bChangeCornerDelay),
            KF_FIELD(T, pointTime),      KF_FIELD(T, openBehind),   KF_FIELD(T, jumpSpeed),
            KF_FIELD(T, jumpMinDelay),   KF_FIELD(T, jumpMaxDelay), KF_FIELD(T, jumpMaxDist)};
}

template <>
inline std::vector<Field<PulsePointParam>> fieldsOf()
{
    using T = PulsePointParam;
    return {KF_FIELD(T, bEnable), KF_FIELD(T, pulsePerPoint)};
}

template <>
inline std::vector<Field<StepMarkParam>> fieldsOf()
{
    using T = StepMarkParam;
    return {KF_FIELD(T, bEnable), KF_FIELD(T, stepDelay), KF_FIELD(T, stepLen)};
}

template <>
inline std::vector<Field<WobbleParam>> fieldsOf()
{
    using T = WobbleParam;
    return {KF_FIELD(T, bEnable), KF_FIELD(T, wobbleType), KF_FIELD(T, wobbleDiaX), KF_FIELD(T, wobbleDiaY),
            KF_FIELD(T, wobbleSpace)};
}

template <>
inline std::vector<Field<OptimizeFocusParam>> fieldsOf()
{
    using T = OptimizeFocusParam;
    return {KF_FIELD(T, bEnable), KF_FIELD(T, startLen), KF_FIELD(T, endLen), KF_FIELD(T, interrupAngle)};
}

#undef KF_FIELD

// Every field of a pen but its extension parameter, nested records included.
inline void randomizePen(PenParam &pen, std::mt19937_64 &random)
{
    randomize(pen, random);
    randomize(pen.pulsePoint, random);
    randomize(pen.stepMark, random);
    randomize(pen.wobble, random);
    randomize(pen.optFocus, random);
    std::uniform_int_distribution<int> letter('a', 'z');
    std::uniform_int_distribution<int> length(0, 31);
    const int n = length(random);
    for (int i = 0; i < n; ++i)
        pen.penName[i] = static_cast<char>(letter(random));
    pen.penName[n] = '\0';
}

inline std::string penDifferences(const PenParam &a, const PenParam &b)
{
    std::string out = differences(a, b);
    const auto add = [&out](const std::string &more, const char *where) {
        if (!more.empty())
            out += std::string(out.empty() ? "" : " ") + where + ":" + more;
    };
    add(differences(a.pulsePoint, b.pulsePoint), "pulsePoint");
    add(differences(a.stepMark, b.stepMark), "stepMark");
    add(differences(a.wobble, b.wobble), "wobble");
    add(differences(a.optFocus, b.optFocus), "optFocus");
    if (std::string(a.penName) != b.penName)
        add("penName", "");
    return out;
}

} // namespace exttest
