#pragma once
// The scissor tool current on an offscreen view over a document of straight-line paths on one
// line layer, the keyboard held as the test says, and a way to see what the tool draws.

#include "core/AppGlobals.h"
#include "document/CutSetting.h"
#include "document/shapes/PathShape.h"
#include "document/undo/UndoStack.h"
#include "support/EditWindowBed.h"
#include "support/PathBuilders.h"
#include "support/ViewFixtures.h"
#include "ui/tools/ScissorTool.h"
#include "ui/tools/UIToolSnapping.h"
#include "ui/view/EditWindow.h"

#include <QColor>
#include <QImage>
#include <QPainter>

#include <memory>
#include <vector>

namespace testsupport {

inline Qt::KeyboardModifiers &scissorHeldKeys()
{
    static Qt::KeyboardModifiers keys = Qt::NoModifier;
    return keys;
}

class ScissorScene
{
public:
    ScissorScene()
    {
        scissorHeldKeys() = Qt::NoModifier;
        ToolKeyboard::setQuery([] { return scissorHeldKeys(); });
        bed.prefs.setObjSnapEnabled(false);
        bed.prefs.setGridSnapEnabled(false);
        appGlobals.undoStack.clear();
        bed.view->setTool(ScissorTool::kToolId);
        tool = dynamic_cast<ScissorTool *>(bed.view->tool.get());
    }
    ~ScissorScene()
    {
        bed.view->setTool(0);
        appGlobals.undoStack.clear();
        ToolKeyboard::setQuery(nullptr);
    }
    ScissorScene(const ScissorScene &) = delete;
    ScissorScene &operator=(const ScissorScene &) = delete;

    // Points are taken relative to the middle of the workspace.
    PathShape *add(const std::vector<Point2> &points, bool closed = false)
    {
        std::vector<Point2> placed;
        for (Point2 p : points)
            placed.push_back(p + kOrigin);
        return adopt(fixtures::polyline(placed, closed));
    }
    PathShape *adopt(std::unique_ptr<PathShape> path)
    {
        PathShape *raw = path.release();
        raw->cutSetting = layer.get();
        bed.document.addShape(raw, true);
        return raw;
    }

    void point(Point2 p) { tool->mouseMove(p + kOrigin); }
    void click(Point2 p)
    {
        point(p);
        tool->mousePress(p + kOrigin);
        tool->mouseRelease(p + kOrigin);
    }

    // What the tool draws over white.
    QImage overlay()
    {
        QImage image(bed.view->size(), QImage::Format_ARGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        tool->draw(&painter, bed.view->viewTransform);
        return image;
    }
    static bool isHighlit(const QImage &image, QPointF pixel)
    {
        const QColor c = image.pixelColor(pixel.toPoint());
        return c.red() > c.green() + 40 && c.red() > c.blue() + 40;
    }
    QPointF pixelOf(Point2 p) const { return bed.view->mapToView(p + kOrigin); }

    static constexpr Point2 kOrigin{200.0f, 150.0f};

    // The layer outlives the document that counts its shapes.
    std::unique_ptr<CutSetting> layer = makeLayer(Qt::red, CutType::Line, 0, 0);
    EditWindowBed bed;
    ScissorTool *tool = nullptr;
};

} // namespace testsupport
