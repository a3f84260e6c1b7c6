#pragma once
// A 3-D mesh (vertices and faces) with its own 3-D transform, shown as its orthographic
// projection on the X-Y plane: the wireframe of its edges or its footprint rectangle. Owns
// its generated outline.

#include "core/geometry/Box3.h"
#include "core/geometry/Matrix3x4.h"
#include "core/geometry/Point3.h"
#include "document/shapes/PathShape.h"
#include "document/shapes/Shape.h"

#include <QList>
#include <QPixmap>

#include <cstdint>
#include <memory>

// One face of a mesh: indices into the model's vertices, then the face normal.
struct ModelFace
{
    QList<int32_t> indices;
    Point3 normal;

    bool isTriangle() const { return indices.size() == 3; }
};

class ModelShape : public Shape
{
public:
    ModelShape();
    ~ModelShape() override;

    int kind() const override { return ShapeKind::Model; }
    PathShape *outlinePath() override;
    bool isClosed() override { return true; }
    // A full copy: mesh, options, both transforms and the base state.
    Shape *clone(CloneObserver *observer) override;
    void updateBounds() override;
    void addToOutputBounds(const Matrix2x3 *, Rect2 &, bool &, bool, bool) override {}
    bool intersectsRect(const Rect2 &, bool) override { return false; }
    bool hitTest(Point2, float, Shape **, bool) override { return false; }
    void collectHits(Point2, float, QList<ShapeHit> &, int) override {}
    bool isHidden() const override { return false; }
    bool propertyInfo(int, ShapePropertyInfo &) const override { return false; }
    bool getFloatProperty(int, float &) const override { return false; }
    bool getIntProperty(int, int &) const override { return false; }
    bool setFloatProperty(int, float) override { return false; }
    bool setIntProperty(int, int) override { return false; }
    void invalidateChildren() override {}
    void markOutputDirty() override {}
    void clearOutputDirty() override {}
    bool supportsTabs() const override { return false; }
    bool isFillable() override { return false; }
    // The projection follows the 2-D placement: the derived 3-D caches go stale.
    void notifyDependents() override;

    void setTransform3d(const Matrix3x4 &m);
    // The vertices' box after centring and the 3-D transform.
    const Box3 &bounds3d();
    // Centring (when stale) and the combined matrix.
    void updateMatrix();
    // The wireframe (each edge once, vertices shared by exact position) or the footprint.
    void rebuildOutline();

    float halfWidth = 0.0f;  // half the document bounds, set by updateBounds
    float halfHeight = 0.0f;
    QPixmap preview;
    bool previewDirty = true;
    // Two further render-state marks kept with the preview.
    bool previewStateDirty[2] = {true, true};
    Box3 localBox;
    bool localBoxDirty = true;
    Point3 centre;
    bool centreDirty = true;
    bool asWireframe = true; // project attribute "AsWireframe"
    float ppmm = 4.0f;       // project attribute "Ppmm"; kept, not used here
    QList<Point3> vertices;
    QList<ModelFace> faces;
    Matrix3x4 centring;
    Matrix3x4 transform3d;
    Matrix3x4 combined; // centring, then transform3d
    bool combinedDirty = true;
    Box3 box3d;
    bool box3dDirty = true;
    std::unique_ptr<PathShape> outline;

private:
    void ensureCombined();
    void appendWireframe(PathShape &path);
};
