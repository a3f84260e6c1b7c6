#pragma once
// Reads a bitmap along parallel scan lines at any angle: the picture is placed in document
// space by its transform, turned so the lines run horizontally, and each line is resampled at
// the line interval and handed to a ScanlineHandler. Made on the stack by its user; it does not
// own the image, only its two line buffers.

#include <cstdint>
#include <memory>

class QImage;
class ScanlineHandler;

class ImageLineSampler
{
public:
    struct Corner
    {
        double x = 0.0;
        double y = 0.0;
    };
    // A crossing of a scan line with the image outline: document x, y and pixel u, v.
    struct Crossing
    {
        double x = 0.0;
        double y = 0.0;
        double u = 0.0;
        double v = 0.0;
    };

    explicit ImageLineSampler(const QImage *image);
    ~ImageLineSampler();
    ImageLineSampler(const ImageLineSampler &) = delete;
    ImageLineSampler &operator=(const ImageLineSampler &) = delete;

    // Frees the line buffers; the next scan prepares again.
    void reset();
    // The geometry of the scan and the line buffers. Returns false, leaving the sampler not
    // ready, when the image is empty or of a depth other than 8 or 32 bits, or when the lines
    // or samples cannot be counted in 32 bits. Allocation failures throw.
    bool prepare();
    // Prepares when needed, then every line in order; interpolation is clamped to 0..3.
    void scanAll(ScanlineHandler *handler, int interpolation);
    void scanLine(int line, ScanlineHandler *handler, int interpolation);
    // Crossings of the horizontal line y with the turned outline; corners are numbered with
    // the x side in bit 1 and the y side in bit 0.
    static bool clipLine(const Corner turned[4], const Corner pixel[4], double y, Crossing &left,
                         Crossing &right);

    bool ready = false;
    Corner localCorners[4];
    Corner corners[4];
    Corner pixelCorners[4];
    Corner centroid;
    double minX = 0.0, minY = 0.0, maxX = 0.0, maxY = 0.0;
    double spanX = 0.0, spanY = 0.0;
    double samplesExact = 0.0, linesExact = 0.0;
    int32_t samplesPerLine = 0;
    int32_t lineCount = 0;
    int32_t bytesPerPixel = 0;
    int32_t pixelShift = 0;
    int32_t maxColumn = 0;
    int32_t maxRow = 0;
    int32_t interpolation = 1;

    // --- Set by the user before the first scan. ---
    double width = 0.0;  // image size in the bitmap's local units
    double height = 0.0;
    double transform[6] = {1.0, 0.0, 0.0, 1.0, 0.0, 0.0}; // m11, m12, m21, m22, dx, dy: local to document
    double angle = 0.0;    // radians
    double interval = 0.0; // between lines and between samples; a single-precision value

    double backRotation[6] = {1.0, 0.0, 0.0, 1.0, 0.0, 0.0};
    std::unique_ptr<uint8_t[]> grey;
    std::unique_ptr<uint8_t[]> alpha; // 32-bit images only
    const QImage *image = nullptr;    // not owned

    // One channel (byte 0 grey, byte 3 alpha) at pixel position (u, v) by the current
    // interpolation; positions outside the image read its edge pixels. Only once prepared.
    uint8_t sampleChannel(int channel, double u, double v) const;

private:
    void sampleAt(int index, double u, double v);
    uint8_t pixel(int channel, int row, int column) const
    {
        return rowData[row][(column << pixelShift) + channel];
    }

    const uint8_t *const *rowData = nullptr;
    std::unique_ptr<const uint8_t *[]> rows;
};

// The Catmull-Rom spline through p1 and p2 at t, in single precision.
float catmullRom(float p0, float p1, float p2, float p3, float t);
