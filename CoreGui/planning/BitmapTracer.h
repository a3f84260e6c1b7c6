#pragma once
// Turns an image into closed vector paths: the image is reduced to one bit per pixel (a
// brightness window, the adaptive sketch threshold, or its transparency), potrace traces that
// bitmap, and its curves become PathShapes of lines and cubics in image pixels, y down. The
// Trace Image dialog keeps one tracer per image and retraces it on every change; the tracer
// owns its results until a caller takes them out of the list. One thread at a time.

#include <QImage>
#include <QList>

#include <potracelib.h>

#include <cstdint>
#include <memory>

class CutSetting;
class Shape;

class BitmapTracer
{
public:
    // The traced area in image pixels.
    struct Boundary
    {
        float x = 0.0f;
        float y = 0.0f;
        float width = 0.0f;
        float height = 0.0f;
    };

    BitmapTracer();
    ~BitmapTracer();
    BitmapTracer(const BitmapTracer &) = delete;
    BitmapTracer &operator=(const BitmapTracer &) = delete;

    // Keeps the image and prepares workImage from it.
    void setImage(const QImage &image);
    // Fills bitmap from workImage; may throw std::bad_alloc for a bitmap too large to hold.
    void ImageToPotrace();
    // Traces workImage into results (deleting the previous ones); false, with a log line,
    // for an empty image or a failure inside potrace.
    bool DoTrace();

    int32_t threshold = 128; // highest brightness traced; also the sketch parameter
    int32_t cutoff = 0;      // lowest brightness traced
    int32_t turdSize = 5;    // speckles up to this many pixels are dropped
    float cornerSmooth = 1.0f; // potrace's corner threshold (alphamax)
    float curveOpt = 1.0f;     // curve optimisation tolerance; above 0 turns it on
    bool sketchTrace = false;
    bool traceTransparency = false;
    CutSetting *cutSetting = nullptr; // not owned; the layer of every result
    QList<Shape *> results;           // owned; a caller that keeps one sets its entry to null

    potrace_param_t *params = nullptr; // potrace's defaults, owned
    potrace_bitmap_t bitmap{};         // map points into bitmapWords
    Boundary boundary;
    bool useBoundary = false;
    QImage workImage;   // Grayscale8, dark where traced
    QImage sourceImage;
    bool preparedTransparency = false;

private:
    void prepareWorkImage();
    void clearResults();

    std::unique_ptr<potrace_word[]> bitmapWords;
};
