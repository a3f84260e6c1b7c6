#pragma once
// The camera sources, in the order added; the list owns them. Bursts of device-list changes
// from any source come out as one deviceChange() per debounce interval. GUI thread only.

#include <QList>
#include <QObject>
#include <QString>
#include <QTimer>

#include <functional>

class VisionDevice;
class VisionDeviceSource;

class VisionSourceList : public QObject
{
    Q_OBJECT
public:
    explicit VisionSourceList(QObject *parent = nullptr);
    ~VisionSourceList() override;

    void addSource(VisionDeviceSource *source);
    void clear();
    // Sources in order, each source's devices in order: the first non-null answer, else null.
    VisionDevice *findDevice(const std::function<VisionDevice *(VisionDevice *)> &predicate) const;
    // The exact id first; then, with the flag, the first id equal ignoring case.
    VisionDevice *FindDeviceId(const QString &id, bool retryCaseInsensitive) const;
    void logDiagnostics() const;

    QList<VisionDeviceSource *> sources;
    static constexpr int kDebounceMs = 100;

signals:
    void deviceChange();

private:
    void startDebounce();

    QTimer m_debounce;
};
