#pragma once
// Typed reads of JSON keys for the stored records (layers, device definitions): a key is
// taken only when present with the right JSON type, so a missing or mistyped key leaves the
// field alone; numbers that do not fit the field are clamped, never converted out of range.

#include <QString>

#include <cstdint>

class QJsonObject;

// A double truncated to int32, clamped to its range; NaN gives 0.
int32_t jsonToInt32(double d);
// A double narrowed to float; beyond the float range it becomes ±infinity.
float jsonToFloat(double d);

void readJsonInt(const QJsonObject &in, const char *key, int32_t &field);
void readJsonFloat(const QJsonObject &in, const char *key, float &field);
void readJsonBool(const QJsonObject &in, const char *key, bool &field);
void readJsonString(const QJsonObject &in, const char *key, QString &field);
