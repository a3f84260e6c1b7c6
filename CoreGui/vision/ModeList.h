#pragma once
// The capture modes of one camera. It belongs to the worker, which refills it (clear, then
// addMode) on its own thread before it reports it by pointer in started(); the device and the
// camera service read it on the GUI thread afterwards.

#include "vision/CameraMode.h"

#include <QList>
#include <QMap>
#include <QMetaType>
#include <QSize>
#include <QString>

#include <atomic>
#include <vector>

class ModeList
{
public:
    ModeList() = default;
    ~ModeList();
    ModeList(const ModeList &) = delete;
    ModeList &operator=(const ModeList &) = delete;

    // Adds `rate` to the mode of that size and format, creating the mode when it is new.
    CameraMode *addMode(int deviceMode, QSize size, const QString &format, float rate, bool isCurrent);
    void clear();
    // The largest mode wins; the requested rate only decides between modes of the same area.
    // Returns an index into `modes` or -1; `outRate` receives the chosen mode's nearest rate.
    int bestMode(float rate, float *outRate = nullptr) const;
    // The distinct rates (within kSameRateTolerance) of every mode of that size, unsorted.
    QList<float> ratesForSize(QSize size) const;

    std::vector<CameraMode *> modes; // owned
    QMap<QString, CameraMode *> byName;
    QList<float> allRates; // every distinct rate (exact equality), in the order first added
    CameraMode *current = nullptr;

    static constexpr float kSameRateTolerance = 0.001f;

    // The worker publishes a refill before it reports it, and a reader on another thread takes
    // it up before reading: the queued signal between them is ordered only inside Qt's own
    // locks, which the race detector cannot see.
    void publish() { m_published.fetch_add(1, std::memory_order_release); }
    void takeUp() const { (void)m_published.load(std::memory_order_acquire); }

private:
    std::atomic<unsigned> m_published{0};
};

Q_DECLARE_METATYPE(ModeList *)
