// The head camera's stitched picture: the composite's resolution, where a capture lands for
// every mirror setting, and the fades of its edges.

#include "vision/CaptureGrid.h"

#include "core/AppGlobals.h"
#include "document/DocumentPrefs.h"

#include <QImage>

#include <gtest/gtest.h>

namespace {

// The view-mirror flags set for one test and put back after it.
struct MirrorFlags
{
    MirrorFlags(bool x, bool y) : oldX(DocumentPrefs::mirrorX()), oldY(DocumentPrefs::mirrorY())
    {
        DocumentPrefs::setMirror(x, y);
    }
    ~MirrorFlags() { DocumentPrefs::setMirror(oldX, oldY); }
    bool oldX;
    bool oldY;
};

// A 64 x 48 mm tile at 1 camera pixel per mm over a 200 x 150 mm area at 1 px/mm.
CaptureGrid smallGrid(float ramp)
{
    appGlobals.workspace.workspaceSize = Point2(300, 200);
    CaptureGrid g;
    g.setCameraPixels(64, 48);
    g.cameraOffset = Point2(5, 3);
    g.rampFraction = ramp;
    g.setup(Rect2(0, 0, 200, 150), 1.0f);
    return g;
}

// Opaque red with a blue pixel at its top left corner, so a flipped tile would show.
QImage capture()
{
    QImage img(64, 48, QImage::Format_ARGB32);
    img.fill(qRgba(255, 0, 0, 255));
    img.setPixel(0, 0, qRgba(0, 0, 255, 255));
    return img;
}

} // namespace

TEST(CaptureGridSetup, HalvesTheResolutionUntilTheCompositeFits)
{
    appGlobals.workspace.workspaceSize = Point2(1000, 1000);
    struct Case { float w, h; float pixelsPerMm; int width, height; };
    const Case cases[] = {
        {600, 400, 16, 9600, 6400},
        {750, 500, 16, 12000, 8000},
        {800, 400, 8, 6400, 3200},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.w);
        CaptureGrid g;
        g.setCameraPixels(640, 480);
        g.setup(Rect2(0, 0, c.w, c.h), 16);
        EXPECT_EQ(g.pixelsPerMm, c.pixelsPerMm);
        EXPECT_EQ(g.image.size(), QSize(c.width, c.height));
        EXPECT_EQ(g.image.dotsPerMeterX(), int(c.pixelsPerMm * 1000));
        EXPECT_EQ(g.image.format(), QImage::Format_ARGB32);
        EXPECT_EQ(qAlpha(g.image.pixel(0, 0)), 0);
    }
}

TEST(CaptureGridSetup, LaserRangeCentresTheCameraAndStaysOnTheWorkspace)
{
    CaptureGrid g = smallGrid(0.125f);
    EXPECT_EQ(g.tileSize, QSizeF(64, 48));
    EXPECT_EQ(g.step, Point2(48, 36));
    EXPECT_EQ(g.columns, 5.0f);   // ceil(200 / 48)
    EXPECT_EQ(g.rows, 5.0f);      // ceil(150 / 36)
    // left = 0 + 5 + 24, bottom = 0 + 3 + 18, right = left + 200 - 48, top = bottom + 150 - 36
    EXPECT_EQ(g.laserArea, Rect2::fromCoords(29, 21, 181, 135));

    appGlobals.workspace.workspaceSize = Point2(150, 100);
    g.setup(Rect2(0, 0, 200, 150), 1.0f);
    EXPECT_EQ(g.laserArea, Rect2::fromCoords(29, 21, 150, 100));
    EXPECT_EQ(CaptureGrid::tileImage(capture()).dotsPerMeterX(), int(64 / 2592.0 * 5800));
}

TEST(CaptureGridAdd, ATileLandsAtTheSamePlaceForEveryMirrorSetting)
{
    // Laser at (60, 40): x = 60 - 32 - 5 = 23, y = 150 - 40 - 24 + 3 = 89. The mirrored forms
    // mirror the position and then the rectangle, which lands it in the same place.
    for (const bool mx : {false, true})
        for (const bool my : {false, true}) {
            SCOPED_TRACE(QStringLiteral("mirror %1 %2").arg(mx).arg(my).toStdString());
            MirrorFlags flags(mx, my);
            CaptureGrid g = smallGrid(0.0f);
            g.addCapture(capture(), Point2(60, 40), true, true);
            EXPECT_EQ(g.image.pixel(23, 89), qRgba(0, 0, 255, 255));
            EXPECT_EQ(g.image.pixel(24, 89), qRgba(255, 0, 0, 255));
            EXPECT_EQ(g.image.pixel(23 + 63, 89 + 47), qRgba(255, 0, 0, 255));
            EXPECT_EQ(qAlpha(g.image.pixel(22, 89)), 0);
            EXPECT_EQ(qAlpha(g.image.pixel(23, 88)), 0);
            EXPECT_EQ(qAlpha(g.image.pixel(23 + 64, 89 + 47)), 0);
            EXPECT_EQ(qAlpha(g.image.pixel(23 + 63, 89 + 48)), 0);
        }
}

TEST(CaptureGridAdd, FadesTheOverlappingEdgesOnAlpha)
{
    // 64 x 48 at 0.125: 8 columns and 6 rows of ramp; the pixel j in gets 255 * (255 j / n) / 255.
    const int columnAlpha[8] = {0, 31, 63, 95, 127, 159, 191, 223};
    const int rowAlpha[6] = {0, 42, 85, 127, 170, 212};
    struct Case { bool fadeLeft; bool fadeVertical; bool mx; bool my; bool fromLeft; int fromRow; };
    const Case cases[] = {
        {true, false, false, false, true, -1},
        {false, false, false, false, false, -1},
        {true, false, true, false, false, -1},   // mirrored in X: the other side
        {false, true, true, false, true, 0},     // top rows
        {true, true, false, true, true, 47},     // mirrored in Y: bottom rows
    };
    const int x0 = 23, y0 = 89;
    for (const Case &c : cases) {
        SCOPED_TRACE(::testing::Message() << c.fadeLeft << c.fadeVertical << c.mx << c.my);
        MirrorFlags flags(c.mx, c.my);
        CaptureGrid g = smallGrid(0.125f);
        g.addCapture(capture(), Point2(60, 40), c.fadeVertical, c.fadeLeft);
        const int midRow = y0 + 24;
        for (int j = 0; j < 8; ++j) {
            const int x = c.fromLeft ? x0 + j : x0 + 63 - j;
            EXPECT_EQ(qAlpha(g.image.pixel(x, midRow)), columnAlpha[j]) << "column " << j;
        }
        EXPECT_EQ(qAlpha(g.image.pixel(c.fromLeft ? x0 + 8 : x0 + 55, midRow)), 255);
        EXPECT_EQ(qAlpha(g.image.pixel(c.fromLeft ? x0 + 63 : x0, midRow)), 255);
        const int midColumn = x0 + 32;
        if (c.fromRow < 0) {
            EXPECT_EQ(qAlpha(g.image.pixel(midColumn, y0)), 255);
            EXPECT_EQ(qAlpha(g.image.pixel(midColumn, y0 + 47)), 255);
        } else {
            for (int i = 0; i < 6; ++i) {
                const int y = c.fromRow == 0 ? y0 + i : y0 + 47 - i;
                EXPECT_EQ(qAlpha(g.image.pixel(midColumn, y)), rowAlpha[i]) << "row " << i;
            }
        }
    }
}

TEST(CaptureGridAdd, ARampOfZeroFadesNothing)
{
    CaptureGrid g = smallGrid(0.0f);
    g.addCapture(capture(), Point2(60, 40), true, true);
    for (int y = 89; y < 89 + 48; ++y)
        for (int x = 23; x < 23 + 64; ++x)
            ASSERT_EQ(qAlpha(g.image.pixel(x, y)), 255) << x << ", " << y;
}
