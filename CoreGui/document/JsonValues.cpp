/*
 * Copies single JSON values into a caller's fields after a check of their type, sending numbers
 * through the two converters so that none is cast out of range.
 */
#include "document/JsonValues.h"

#include <QJsonObject>
#include <QJsonValue>

#include <cmath>
#include <limits>

int32_t jsonToInt32(double d)
{
    if (std::isnan(d))
        return 0;
    d = std::trunc(d);
    // Compared before the cast, because casting a double outside the int32 range is undefined. So
    // 3e9 gives 2147483647, while -2.9 was already cut to -2.
    if (d >= double(std::numeric_limits<int32_t>::max()))
        return std::numeric_limits<int32_t>::max();
    if (d <= double(std::numeric_limits<int32_t>::min()))
        return std::numeric_limits<int32_t>::min();
    return int32_t(d);
}

float jsonToFloat(double d)
{
    // 1e39 becomes infinity here; NaN and the infinities fail the isfinite test and pass through
    // the plain cast unchanged.
    if (std::isfinite(d) && std::fabs(d) > double(std::numeric_limits<float>::max()))
        return d > 0 ? std::numeric_limits<float>::infinity() : -std::numeric_limits<float>::infinity();
    return float(d);
}

void readJsonInt(const QJsonObject &in, const char *key, int32_t &field)
{
    const QJsonValue v = in.value(QLatin1String(key));
    if (v.isDouble())
        field = jsonToInt32(v.toDouble());
}

void readJsonFloat(const QJsonObject &in, const char *key, float &field)
{
    const QJsonValue v = in.value(QLatin1String(key));
    if (v.isDouble())
        field = jsonToFloat(v.toDouble());
}

void readJsonBool(const QJsonObject &in, const char *key, bool &field)
{
    const QJsonValue v = in.value(QLatin1String(key));
    if (v.isBool())
        field = v.toBool();
}

void readJsonString(const QJsonObject &in, const char *key, QString &field)
{
    const QJsonValue v = in.value(QLatin1String(key));
    if (v.isString())
        field = v.toString();
}
