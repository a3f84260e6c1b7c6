#pragma once
// Stands in for the main window as the receiver of every LaserEvent while it is alive and keeps
// each event's number with the pointer a LaserEvent_Arg carries (null for a plain one), in the
// order they arrived. One at a time; the receiver is cleared when it is destroyed.

#include <QObject>

#include <utility>
#include <vector>

namespace testsupport {

using RecordedEvent = std::pair<int, const void *>;

class LaserEventRecorder : public QObject
{
public:
    LaserEventRecorder();
    ~LaserEventRecorder() override;

    bool event(QEvent *e) override;
    // The events received since the last call.
    std::vector<RecordedEvent> take();

private:
    std::vector<RecordedEvent> received;
};

} // namespace testsupport
