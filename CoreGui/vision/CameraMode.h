#pragma once
// One capture mode of a camera: a resolution in one pixel format with every frame rate the
// camera offers for it, each mapped to the source's device mode index. Owned by its ModeList.

#include <QList>
#include <QSize>
#include <QString>

#include <map>

class CameraMode
{
public:
    // The device mode index for the rate nearest to `rate` (the first of equally near ones), or
    // -1 with 0 in both outputs when the mode has no rates.
    int nearestRate(float rate, float *outDiff = nullptr, float *outRate = nullptr) const;

    QString name; // "<width>x<height> <format>"
    QSize size;
    QString format;
    float maxRate = 0;
    QList<float> rates; // in the order added; a rate added twice is held twice
    std::map<float, int> rateModes;
};
