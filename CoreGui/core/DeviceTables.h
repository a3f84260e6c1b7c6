#pragma once
// Constant tables about outside devices: galvo laser sources and types with the codes
// other marking software stores them under, the keys a galvo configuration import shows
// first, the camera models, the lens calibration preset slots and the MAC address
// prefixes of wireless laser modules. Built before main and only read afterwards (the
// lens presets excepted: the lens calibration wizard fills them).

#include <QMap>
#include <QString>
#include <QStringList>

// Galvo laser source ids to names, and which of them the program supports.
extern const QMap<int, QString> LaserSourceNames;
extern const QMap<int, bool> LaserSourceSupported;
extern const QMap<int, QString> LaserTypeNames;

// "Laser_FiberType" and "Laser_Type" codes of an imported galvo configuration to laser
// source and laser type ids; read with configCodeToId, which gives -1 for unknown codes.
extern const QMap<int, int> FiberTypeFromConfig;
extern const QMap<int, int> LaserTypeFromConfig;
inline constexpr int kUnknownConfigCode = -1;
int configCodeToId(const QMap<int, int> &table, int code);

// Keys shown first, in this order, when a configuration of that software is imported.
extern const QStringList TarvoDeskConfigKeys;
extern const QStringList EzcadConfigKeys;

struct CameraModel
{
    const char *name;
    float aspectRatio; // image width over height
    float viewFactor;  // width of the view divided by the camera's distance to the bed
    const char *link;  // product page
};
inline constexpr int kCameraModelCount = 10;
extern const CameraModel CameraModels[kCameraModelCount];

struct LensPreset
{
    QString name;
    int imageWidth = 0;
    int imageHeight = 0;
    QString calibrationPath;
    bool flag = false;
};
inline constexpr int kLensPresetCount = 16;
extern LensPreset LensPresets[kLensPresetCount];

// Lower case, colon separated; a middle byte with a leading zero is listed with and
// without it, as the system's address table prints either form.
extern const QStringList WifiModulePrefixes;
