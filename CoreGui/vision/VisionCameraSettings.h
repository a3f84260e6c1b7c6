#pragma once
// The description of a camera's controls, by control id (chosen by each source): every inner
// map holds some of the keys below. The same shape carries the values to set in
// VisionWorker::updateSettings ("value" and/or "auto" per control).

#include <QMap>
#include <QMetaType>
#include <QString>
#include <QVariant>

using VisionCameraSettings = QMap<QString, QMap<QString, QVariant>>;

namespace VisionCameraSettingKey {
inline constexpr const char *kName = "name";
inline constexpr const char *kHasValue = "has_value";
inline constexpr const char *kHasAuto = "has_auto";
inline constexpr const char *kDefault = "default";
inline constexpr const char *kMin = "min";
inline constexpr const char *kMax = "max";
inline constexpr const char *kStep = "step";
inline constexpr const char *kValue = "value";
inline constexpr const char *kAuto = "auto";
} // namespace VisionCameraSettingKey

Q_DECLARE_METATYPE(VisionCameraSettings)
