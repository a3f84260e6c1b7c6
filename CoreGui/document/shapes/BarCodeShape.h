#pragma once
// A barcode or fiducial marker (kind 8): a content text and a settings block from which it
// generates its outline, through zint for barcodes and OpenCV's marker dictionaries for
// markers, as SVG read back by the document's SVG reader. A rectangle centred on the local
// origin: the width is set, the height follows the symbol. Owns its generated path and logo.

#include "document/shapes/BarCodeSettings.h"
#include "document/shapes/Shape.h"

#include <QByteArray>
#include <QChar>
#include <QMap>
#include <QString>

#include <cstdint>
#include <memory>

struct BarCodeTypeInfo;

class BarCodeShape : public Shape
{
public:
    // evalMode values.
    enum : int32_t { EvalNone = 0, EvalDateTime = 1, EvalMerge = 2, EvalSerial = 3 };

    BarCodeShape();
    // Frees the generated path, and the logo after the logo's own cut setting.
    ~BarCodeShape() override;

    // --- Shape interface. ---
    int kind() const override { return ShapeKind::BarCode; }
    // The generated path, generated first when the outline is stale.
    PathShape *outlinePath() override;
    bool isClosed() override { return true; }
    Shape *clone(CloneObserver *observer) override;
    void updateBounds() override;
    void addToOutputBounds(const Matrix2x3 *extra, Rect2 &bounds, bool &started, bool anyOutput,
                           bool anyFrame) override;
    void collectHits(Point2 point, float tolerance, QList<ShapeHit> &hits, int filter) override;
    bool supportsTabs() const override { return false; }
    bool isFillable() override { return true; }
    void notifyDependents() override;
    // Copies of arrays and copier runs show the following serial numbers.
    void advanceSerialOffset(int step) override;

    // --- Content and settings. ---
    // The content as encoded: evaluated by evalMode (whatever the text shapes' switch says),
    // then with control-character names replaced when asked. UTF-8.
    QByteArray evaluatedContent() const;
    void setEvalMode(int mode);
    void setVariableOffset(int offset);
    // The full width and height; the next generation replaces the height by the symbol's.
    void setSize(Point2 size);
    // Sets the type and, when the table knows it, each option to its default (0 when the type
    // does not offer it).
    void setBarCodeType(int type);
    // What every change of content or settings does: marks the outline, closed answers,
    // bounds and inverse stale, the output dirty, and tells children and dependants.
    void markSymbolChanged();

    // --- Generation. ---
    // Rebuilds generatedPath from the evaluated content. A symbol that cannot be made shows a
    // cross as wide as the shape; lastError is set by the failing step and never cleared here.
    void generate();
    // The symbol as SVG for the current settings; empty on failure (lastError says why).
    QByteArray buildSymbolSvg(const QByteArray &data);
    // The marker of the row's dictionary whose id the content names, with borderCells white
    // cells round it, as SVG rectangles turned by half a turn; empty on failure.
    QByteArray buildMarkerSvg(const BarCodeTypeInfo &type, const QByteArray &data, int borderCells);

    // The cross a failed generation shows, owned by the caller: the two diagonals of the
    // square of half-size halfWidth.
    static PathShape *makeCross(float halfWidth);

    // --- The record. ---
    float halfWidth = 0.0f;
    float halfHeight = 0.0f;
    QByteArray content; // UTF-8
    int32_t evalMode = EvalNone;
    int32_t variableOffset = 0; // added to the variable-text counter in modes 2 and 3
    BarCodeSettings settings;
    QString lastError;
    std::unique_ptr<PathShape> generatedPath; // local coordinates; keeps its identity
    std::unique_ptr<PathShape> logoShape;     // owns its cut setting; no part in generation
    QMap<QString, QChar> controlCharacterNames; // "<NUL>" .. "<US>"

    // Generated paths are flattened with this tolerance (millimetres).
    static constexpr double kFlattenTolerance = 0.05;
    // Marker cells are this many SVG units wide.
    static constexpr int kMarkerCellSize = 10;
    // A pending control-character token longer than this cannot match a name.
    static constexpr int kMaxControlNameLength = 5;
};
