#pragma once

#include "core/DeviceToolValues.h"
#include "core/RelaxedAtomic.h"
#include "document/CutSetting.h"

#include <QIcon>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <cstdint>
#include <memory>
#include <vector>

class ProtocolDescriptor;

// One row of a scan-offset table. Rows are expected in ascending "Speed".
struct ReverseInterval
{
    float Speed = 0.0f;
    float LineShift = 0.0f;
    float StartAdjust = 0.0f;
};

// A stored machine position.
struct UserCoord
{
    QString Name;
    float XPos = 0.0f;
    float YPos = 0.0f;
    float ZPos = 0.0f;
    bool IncludeZ = false;
};

struct DeviceMacro
{
    QString Label;
    QString Content;
};

// Layers owned by one device definition. Copying the list copies the layers, so two
// definitions never hold the same layer object.
class DeviceLayerList
{
public:
    DeviceLayerList() = default;
    DeviceLayerList(const DeviceLayerList &other);
    DeviceLayerList &operator=(const DeviceLayerList &other);
    DeviceLayerList(DeviceLayerList &&) noexcept = default;
    DeviceLayerList &operator=(DeviceLayerList &&) noexcept = default;
    ~DeviceLayerList();

    qsizetype size() const { return qsizetype(m_layers.size()); }
    bool isEmpty() const { return m_layers.empty(); }
    CutSetting *at(qsizetype i) const { return m_layers[size_t(i)].get(); }
    void append(std::unique_ptr<CutSetting> layer);
    // Deletes the layers, the last first.
    void clear();
    QList<CutSetting *> toList() const;

private:
    std::vector<std::unique_ptr<CutSetting>> m_layers;
};

// One configured machine: driver and connection kind, bed, offsets, jog defaults, scan-offset
// tables, layer lists, user coordinates, macros and a free JSON object of further settings.
// The preferences own the definitions; a definition owns its layers.
class DeviceDefinition : public DeviceToolValues
{
public:
    DeviceDefinition();

    // The definition a new device of that type starts from: its first connection kind, its
    // name as "Name" and "DisplayName", its default size, origin corner, home and Z values.
    static DeviceDefinition fromDeviceType(const ProtocolDescriptor &type);

    // Fills the definition; lists of layers grow by the object's entries, so several objects
    // can be layered onto one definition. False when "Type" names no registered kind.
    bool fromJson(const QJsonObject &in);
    // Adds the definition's keys; sets an empty "ProfilePath" to "Name". Always true.
    bool toJson(QJsonObject &out, bool nameOnly);
    // profilePart1 and profilePart2 from "ProfilePath", split at "/" with empty components
    // dropped: the first is emptied and set when there is a component, the second is set only
    // when there are two or more (else it keeps its value).
    void splitProfilePath();

    bool getBool(const QString &key, bool &out) const;
    bool getInt(const QString &key, int32_t &out) const;
    bool getFloat(const QString &key, float &out) const;
    bool getString(const QString &key, QString &out) const;
    bool getMap(const QString &key, QVariantMap &out) const;
    bool floatArray(const QString &key, QList<double> &out) const;
    void setBool(const QString &key, bool value);
    void setInt(const QString &key, int32_t value);
    void setFloat(const QString &key, float value);
    void setString(const QString &key, const QString &value);
    void setFloatArray(const QString &key, const QList<double> &values);
    void setMap(const QString &key, const QVariantMap &values);
    void removeSetting(const QString &key);

    QIcon icon() const;

    // The line shift and start adjust for scanning at `speed`, interpolated in the table of
    // the first laser, or of the second with `secondLaser`.
    void scanOffsetForSpeed(float speed, ReverseInterval &out, bool secondLaser) const;

    float clampX(float x) const;
    float clampY(float y) const;

    // Replaces `cutList` (or `imageCutList` with `image`) by copies of the given layers.
    void setCutList(const QList<CutSetting *> &layers, bool image);

    QString Name;
    int32_t connectionKind;
    // UDP, TCP, the bridge relay or HTTP: the kinds addressed by host rather than by port name.
    bool isNetworkConnection() const;
    QString Info;
    QString ProfilePath;
    QString profilePart1;
    QString profilePart2;
    QString DisplayName = QStringLiteral("unnamed");
    QString GUID;
    // The display name the device had in an imported file when the import had to rename it;
    // never stored.
    QString ImportedDisplayName;
    float Width = 0.0f;
    float Height = 0.0f;
    // A width or height read from a file is used only within these bounds (mm): the smallest
    // step a machine takes, and more than any laser bed built. Outside, or not a finite number,
    // the type's default takes its place and a warning is kept in readWarnings.
    static constexpr float kMinBedSize = 0.1f;
    static constexpr float kMaxBedSize = 10000.0f;
    // What the last fromJson refused of the sizes, for the user; emptied by each read.
    QStringList readWarnings;
    // What the last fromJson dropped of the macros, for the user; emptied by each read.
    QStringList macroWarnings;
    // The most macros a device keeps when read: more than anyone keeps at hand, and few enough
    // for the macro dock to build at once. The rest are dropped with a warning.
    static constexpr int kMaxMacros = 1000;
    bool MirrorX = false;
    bool MirrorY = false;
    bool HomeOnStartup = true;
    bool EnableProcessOffset = false;
    bool EnableLaser2Offset = false;
    float ProcessOffsetX = 0.0f;
    float ProcessOffsetY = 0.0f;
    float Laser2OffsetX = 0.0f;
    float Laser2OffsetY = 0.0f;
    QString LastCamera;
    QString LastCameraName;
    QString LastDevLibraryPath;
    bool ReverseIntervalCompensation = false;
    QList<ReverseInterval> ReverseIntervals;
    QList<ReverseInterval> ReverseIntervals2;
    QList<UserCoord> UserCoords;
    QJsonObject Settings;
    DeviceLayerList defaultCutList;
    DeviceLayerList defaultImageCutList;
    DeviceLayerList cutList;
    DeviceLayerList imageCutList;
    QList<DeviceMacro> Macros;
    QString Checklist;
    // The jog and tool values sit in the DeviceToolValues base, where the tool model reads them.
    bool PositionTimerEnable = true;

    // Reported by the controller at run time; never stored. The driver's worker writes them
    // while the GUI reads them.
    RelaxedAtomic<float> controllerZTravel{0.0f};
    RelaxedAtomic<bool> controllerHomingEnabled{false};
    // The device's driver streams commands / is a galvo; set when the device is activated.
    bool isStreaming = false;
    bool isGalvo = false;

private:
    void readMacros(const QJsonObject &in);
    // The bed size under key: `missing` when absent or not a number; outside the bounds the
    // type's default (or `missing` when the type has none), with a warning kept.
    float bedSize(const QJsonObject &in, const char *key, float missing, float typeDefault);
};
