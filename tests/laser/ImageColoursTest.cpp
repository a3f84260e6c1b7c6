// The reduction of a picture to an indexed one: every colour kept when there are few, at most
// the limit when there are many, and a second picture mapped onto the first one's table.

#include "laser/ImageColours.h"

#include <QImage>
#include <QSet>

#include <gtest/gtest.h>

namespace {

// A picture of w x h with a different colour in every pixel when `many`, else four bands.
QImage picture(int w, int h, bool many)
{
    QImage image(w, h, QImage::Format_RGB32);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            image.setPixel(x, y, many ? qRgb(x, y, (x * 7 + y * 3) & 0xFF)
                                      : qRgb(x < w / 2 ? 255 : 0, y < h / 2 ? 128 : 0, 17));
    return image;
}

} // namespace

TEST(ImageColours, KeepsFewColoursExactlyAndLimitsMany)
{
    struct Case { bool many; int limit; int wantAtMost; bool exact; };
    const Case cases[] = {{false, 127, 4, true}, {true, 127, 127, false}, {true, 1, 1, false},
                          {false, 2, 2, false}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.limit);
        const QImage image = picture(208, 208, c.many);
        QList<QRgb> table;
        QByteArray indices;
        const int n = reduceImageColours(image, c.limit, table, indices);
        EXPECT_EQ(n, table.size());
        EXPECT_LE(n, c.wantAtMost);
        EXPECT_GE(n, 1);
        ASSERT_EQ(indices.size(), 208 * 208);
        for (const char i : std::as_const(indices))
            ASSERT_LT(int(uchar(i)), n);
        if (c.exact) {
            EXPECT_EQ(n, 4);
            for (int y : {0, 207})
                for (int x : {0, 207})
                    EXPECT_EQ(table.at(uchar(indices.at(y * 208 + x))) | 0xFF000000u,
                              image.pixel(x, y));
        }
        if (c.many && c.limit == 127) {
            EXPECT_EQ(n, 127); // many distinct colours fill the table
            // Each pixel's entry is close to it: the error of a 127-box cut of this cube.
            int worst = 0;
            for (int y = 0; y < 208; y += 13)
                for (int x = 0; x < 208; x += 11) {
                    const QRgb t = table.at(uchar(indices.at(y * 208 + x)));
                    const QRgb p = image.pixel(x, y);
                    worst = std::max({worst, std::abs(qRed(t) - qRed(p)),
                                      std::abs(qGreen(t) - qGreen(p)), std::abs(qBlue(t) - qBlue(p))});
                }
            EXPECT_LT(worst, 64);
        }
    }
}

TEST(ImageColours, SecondPictureIsMappedOntoTheFirstTable)
{
    QList<QRgb> table;
    QByteArray large, small;
    reduceImageColours(picture(208, 208, false), 127, table, large);
    const QList<QRgb> first = table;
    const QImage smaller = picture(136, 136, false);
    EXPECT_EQ(reduceImageColours(smaller, 127, table, small), first.size());
    EXPECT_EQ(table, first);
    ASSERT_EQ(small.size(), 136 * 136);
    for (int y = 0; y < 136; y += 7)
        for (int x = 0; x < 136; x += 5)
            EXPECT_EQ(table.at(uchar(small.at(y * 136 + x))) | 0xFF000000u, smaller.pixel(x, y));
    // A colour not in the table goes to the nearest entry.
    QImage odd(1, 1, QImage::Format_RGB32);
    odd.setPixel(0, 0, qRgb(250, 120, 20));
    QByteArray one;
    reduceImageColours(odd, 127, table, one);
    EXPECT_EQ(table.at(uchar(one.at(0))) | 0xFF000000u, qRgb(255, 128, 17));
}
