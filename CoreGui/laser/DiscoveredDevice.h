#pragma once
// One laser controller found by the discovery scan, described well enough for the devices
// dialog to make a device definition from it. A plain value: the connection and driver used
// to learn it are gone by the time the record is stored.

#include "planning/MotionSimSettings.h"

#include <QJsonObject>
#include <QString>

#include <cstdint>

struct DiscoveredDevice
{
    DiscoveredDevice();

    QString name;        // driver type ("GRBL", "Ruida", ...)
    QString port;        // port name, FTDI name, libusb spec, or empty
    float width = 0.0f;  // mm
    float height = 0.0f; // mm
    QString displayName;
    int32_t sScale = 0;
    int32_t statusReportMask = 0;
    int32_t laserMode = -1;
    int32_t connectionKind = 0;
    bool speedsPerMinute = false;
    int32_t baudRate = 115200; // 0 when the link has no baud rate
    bool homeOnStartup = true;
    bool enableDtr = true;
    bool isDsp = false;
    bool isGalvo = false;
    bool supported = true;
    QJsonObject settings; // partial device definition
    MotionSimSettings simSettings;
};
