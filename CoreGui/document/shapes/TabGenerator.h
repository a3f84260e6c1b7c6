#pragma once
// One run of automatic tab placement for every shape of a layer: the shapes are flattened
// into pieces (owned by the run), inner pieces can be left out, and each remaining piece gets
// evenly spaced tabs in its shape's active tab list. Lives only for the run; the shapes and the
// layer belong to the document.

#include "core/geometry/Matrix2x3.h"
#include "core/geometry/Point2.h"

#include <QHash>
#include <QList>

#include <cstdint>

class CutSetting;
class LaserDocument;
class Shape;
struct TabParams;

class TabGenerator
{
public:
    explicit TabGenerator(CutSetting *layer = nullptr) : setting(layer) {}
    ~TabGenerator();
    TabGenerator(const TabGenerator &) = delete;
    TabGenerator &operator=(const TabGenerator &) = delete;

    void run();
    // Positions every `spacing` along the piece, the first after `offset` (or at the start
    // when offset is 0), each mapped through toLocal.
    QList<Point2> tabsAlongPath(Shape *piece, float spacing, float offset, const Matrix2x3 &toLocal);
    void clearWork();

    // The layer's tab set that is selected now (set 2 while the layer editor works on it).
    static const TabParams &selectedSet(const CutSetting &layer);

    // The shapes one run for `asking`'s layer covers: the document's shapes on that layer that
    // have an outline, or only `asking` (when it has an outline or is a group) without a
    // document or when the document lists none.
    static QList<Shape *> layerShapes(const LaserDocument *document, Shape *asking);

    CutSetting *setting = nullptr; // not owned
    QList<Shape *> shapes;         // not owned
    QList<Shape *> pieces;         // owned
    QHash<Shape *, Shape *> owners;
    bool skipInner = false;
    bool useSpacing = false;
    float spacing = 0.0f;
    int32_t count = 0;
    int32_t countMax = 0;
    bool limitMax = false;
};
