/*
 * Groups a camera's capture formats by size and pixel format, gathers their frame rates and
 * chooses among them. modes owns the entries and gives bestMode its index, while byName finds the
 * one to extend; both are filled and emptied together, and pointers from addMode die with clear().
 */
#include "vision/ModeList.h"

#include <cmath>

ModeList::~ModeList()
{
    clear();
}

CameraMode *ModeList::addMode(int deviceMode, QSize size, const QString &format, float rate, bool isCurrent)
{
    const QString name = QStringLiteral("%1x%2 %3").arg(size.width()).arg(size.height()).arg(format);
    if (!allRates.contains(rate))
        allRates.append(rate);
    CameraMode *mode = byName.value(name, nullptr);
    if (mode) {
        // A repeated rate replaces the device mode stored for it but is appended to rates again;
        // ratesForSize filters such repeats.
        mode->rateModes[rate] = deviceMode;
        if (rate > mode->maxRate)
            mode->maxRate = rate;
        mode->rates.append(rate);
    } else {
        mode = new CameraMode;
        mode->name = name;
        mode->size = size;
        mode->format = format;
        mode->rateModes[rate] = deviceMode;
        mode->rates.append(rate);
        mode->maxRate = rate;
        byName.insert(name, mode);
        modes.push_back(mode);
    }
    if (isCurrent)
        current = mode;
    return mode;
}

void ModeList::clear()
{
    for (CameraMode *mode : modes)
        delete mode;
    modes.clear();
    byName.clear();
    allRates.clear();
    current = nullptr;
}

int ModeList::bestMode(float rate, float *outRate) const
{
    int best = -1;
    float bestArea = 0;
    float bestDiff = 0;
    float bestRate = 0;
    for (size_t i = 0; i < modes.size(); ++i) {
        const CameraMode *mode = modes[i];
        const float area = float(mode->size.width()) * float(mode->size.height());
        float diff = 0;
        float nearest = 0;
        mode->nearestRate(rate, &diff, &nearest);
        // Asked for 30, 1920x1080 at 15 still beats 1280x720 at 30, as 2,073,600 pixels exceed
        // 921,600. A full tie keeps the earlier entry.
        if (best < 0 || area > bestArea || (area == bestArea && diff < bestDiff)) {
            best = int(i);
            bestArea = area;
            bestDiff = diff;
            bestRate = nearest;
        }
    }
    if (outRate)
        *outRate = bestRate;
    return best;
}

QList<float> ModeList::ratesForSize(QSize size) const
{
    QList<float> result;
    for (const CameraMode *mode : modes) {
        if (mode->size != size)
            continue;
        for (float rate : mode->rates) {
            // The first of two close rates stays: 30.0005 is dropped after 30, while 29.97 is
            // kept.
            bool seen = false;
            for (float kept : result)
                seen = seen || std::fabs(kept - rate) <= kSameRateTolerance;
            if (!seen)
                result.append(rate);
        }
    }
    return result;
}
