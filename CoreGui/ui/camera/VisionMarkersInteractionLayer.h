#pragma once

#include "ui/camera/VisionMarkers.h"
#include "ui/image/BitmapInteractionWidget.h"

#include <QFont>

// The marker history drawn over the camera image: every tag with samples as a green outline,
// bright when seen in the newest frame and dimmed otherwise, with its id inside. Shared by the
// wizard and its frame jobs; painted on the GUI thread.
class VisionMarkersInteractionLayer : public VisionMarkers, public BitmapInteractionLayer
{
public:
    explicit VisionMarkersInteractionLayer(const MillisecondClock *clock = nullptr) : VisionMarkers(clock) {}

    void paint(const QTransform &imageToWidget, QPainter &painter) override;

    // The id's font for a tag box `boxHeight` image pixels high: a quarter of it, or the
    // application font's own size when that comes to nothing.
    static QFont labelFont(int boxHeight);

    bool visible = true;
};
