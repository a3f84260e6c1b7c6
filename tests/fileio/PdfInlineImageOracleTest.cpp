// Inline images wherever their operators stand on a line, against MuPDF (mutool draw -F trace):
// the import must place as many pictures as MuPDF draws, each where MuPDF puts it.
#include "PdfPageSupport.h"
#include "support/FileBytes.h"
#include "support/MuPdfTrace.h"
#include "support/Oracle.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <vector>

using namespace pdftest;

namespace {

constexpr float kMm = 25.4f / 72.0f;
constexpr float kPageHeightPt = 792.0f;
// MuPDF prints its matrices with a few decimals; our placement goes through float millimetres.
constexpr float kPlacementTolPt = 0.01f;

// A picture's lower-left corner in points.
struct Corner
{
    float x, y;
};

// MuPDF's images: its device space has y running down from the page's top, so the lower-left
// corner of the unit square is at (e, height - f - d) for an unrotated image.
std::vector<Corner> muPdfImages(const QByteArray &trace)
{
    std::vector<Corner> out;
    static const QRegularExpression image(QStringLiteral("<fill_image [^>]*transform=\"([^\"]*)\""));
    auto it = image.globalMatch(QString::fromUtf8(trace));
    while (it.hasNext()) {
        const QStringList m = it.next().captured(1).split(QLatin1Char(' '));
        if (m.size() != 6)
            continue;
        out.push_back({m[4].toFloat(), kPageHeightPt - m[5].toFloat() - m[3].toFloat()});
    }
    return out;
}

} // namespace

TEST(PdfInlineImageOracle, EveryPositionOnTheLineImportsAsMuPdfDrawsIt)
{
    if (QStandardPaths::findExecutable(QStringLiteral("mutool")).isEmpty())
        GTEST_SKIP() << "mutool (mupdf-tools) is not installed";
    PagePrefs prefs;
    const QByteArray keys = "/W 2 /H 1 /BPC 8 /CS /G";
    const QByteArray data("\x40\xc0", 2);
    struct Case { const char *name; QByteArray content; int paths; };
    const Case cases[] = {
        {"each part on a line of its own", "q 100 0 0 50 10 20 cm\nBI\n" + keys + "\nID " + data + "\nEI\nQ\n", 0},
        {"EI followed by operators", "q 100 0 0 50 10 20 cm\nBI\n" + keys + "\nID " + data
                                         + "\nEI Q 0 0 m 100 0 l S\n", 1},
        {"the whole image on one line among operators", "q 100 0 0 50 10 20 cm BI " + keys + " ID " + data
                                                            + " EI Q 0 0 m 100 0 l S\n", 1},
        {"two images on one line", "q 100 0 0 50 10 20 cm BI " + keys + " ID " + data + " EI Q q 40 0 0 30 300 400 cm BI "
                                       + keys + " ID " + data + " EI Q\n", 0},
        {"BI after operators on its line", "q 50 0 0 50 200 20 cm BI\n" + keys + "\nID " + data + "\nEI\nQ\n", 0},
        {"keys and ID on the BI line", "q 50 0 0 50 200 20 cm BI " + keys + " ID " + data + "\nEI\nQ\n", 0},
    };
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QByteArray file = testsupport::onePageWithXref(c.content);
        const QString path = dir.filePath(QStringLiteral("inline.pdf"));
        ASSERT_TRUE(testsupport::writeBytes(path, file));
        const auto trace = testsupport::muPdfTrace(path);
        ASSERT_EQ(trace.exitCode, 0) << trace.err.toStdString();
        const std::vector<Corner> theirs = muPdfImages(trace.out);
        ASSERT_FALSE(theirs.empty());

        Imported in(file);
        ASSERT_NE(in.group, nullptr);
        EXPECT_TRUE(in.translator.unreadImages.isEmpty()) << in.translator.unreadImages.join('\n').toStdString();
        std::vector<const BitmapShape *> mine;
        collectBitmaps(*in.group, mine);
        ASSERT_EQ(mine.size(), theirs.size());
        for (size_t i = 0; i < mine.size(); ++i) {
            const Point2 lowerLeft = mine[i]->transform.map({-mine[i]->halfWidth, -mine[i]->halfHeight});
            EXPECT_NEAR(lowerLeft.x / kMm, theirs[i].x, kPlacementTolPt) << "image " << i;
            EXPECT_NEAR(lowerLeft.y / kMm, theirs[i].y, kPlacementTolPt) << "image " << i;
        }
        // What stands after EI on its line is read too.
        EXPECT_EQ(in.paths().size(), size_t(c.paths));
    }
}
