#pragma once
// Scenes several benchmarks time their work on, built the same way wherever they are used.

#include "core/geometry/Point2.h"
#include "document/shapes/TextShape.h"
#include "laser/Protocol.h"

#include <QImage>
#include <QList>
#include <QString>

#include <memory>
#include <vector>

class PathShape;
class Shape;

// DejaVu Sans, registered once, so text timings do not depend on the machine's fonts.
KFFont pinnedFont();

// Exactly `letters` letters in words, lines of about 60 characters.
QString words(int letters);

// A job of a text of `letters` letters on layer 0 above `circles` small circles in a grid on
// layer 1, outlines laid out, as a document's are before a build.
struct LettersAndCircles
{
    LettersAndCircles(int letters, int circles);
    std::vector<std::unique_ptr<Shape>> shapes;
    QList<Shape *> list;
};

// The job of `shapeCount` outlines, a fifth letters and the rest circles, built once per count
// and kept for the rest of the run.
LettersAndCircles &lettersAndCircles(int shapeCount);

// A driver with the base answers and no device: no offsets, no overscan. A G-code one also
// says it is G-code based and streaming, as a streaming G-code controller does.
class BenchProtocol : public Protocol
{
public:
    explicit BenchProtocol(bool gcodeStreaming = false) : m_gcode(gcodeStreaming) {}
    void SetConnection(Connection *connection) override { Protocol::SetConnection(connection); }
    bool Initialize() override { return true; }
    QString GetName() override;
    bool GetPosition(OptionalFloat &, OptionalFloat &, OptionalFloat &, OptionalFloat &) override
    {
        return false;
    }
    bool JogXY(float, float, float, float, int) override { return true; }
    bool JogZ(float, float, float, int) override { return true; }
    QString GetJobFileType() override { return QStringLiteral("gc"); }
    QString GetJobFileFilter() override { return {}; }
    bool Home() override { return true; }
    int SendJob(const QByteArray &, const QString &, int) override { return kJobSent; }
    bool GenerateCuts(CutBuilder *, JobSetup *, QByteArray &, QRectF &) override { return false; }
    bool IsGCodeBased() override;
    bool IsStreaming() override;

private:
    bool m_gcode;
};

// Appends a closed ring of lines through `points` to `path`.
void addRing(PathShape &path, const std::vector<Point2> &points);

// The corners of a w x h box at (x, y), counter-clockwise unless `ccw` is false.
std::vector<Point2> box(float x, float y, float w, float h, bool ccw = true);

// Side of the photo below, in pixels.
constexpr int kPhotoPixels = 3000;

// A grey ramp with rings and grain: tones everywhere, some flat areas. Built once.
const QImage &photo();
