// numpy judges the orientation pictures: for each of the eight codes the wizard's picture of the
// figure equals numpy's flips and quarter turn of the source, in the order QTransform applies
// its steps to a point (the last one given first): the two mirrors, then for exchanged axes the
// flip top to bottom and the quarter turn counter-clockwise.
#include "ui/wizards/GalvoCorrectionWizard.h"

#include "support/Oracle.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPixmap>
#include <QTemporaryDir>

namespace {

const QByteArray kOrient = R"(
import sys
import numpy as np
from PIL import Image
folder = sys.stdin.read().strip()
src = np.asarray(Image.open(folder + '/source.png').convert('L'))
for code in range(8):
    a = src
    if code & 1:
        a = a[:, ::-1]
    if code & 2:
        a = a[::-1, :]
    if code & 4:
        a = np.rot90(a[::-1, :], 1)
    got = np.asarray(Image.open('%s/%d.png' % (folder, code)).convert('L'))
    differ = -1 if got.shape != a.shape else int(np.count_nonzero(got != a))
    print(code, differ)
)";

} // namespace

TEST(GalvoCorrectionWizardOracle, OrientedPicturesMatchNumpysFlipsAndTurn)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QImage source =
        QImage(QStringLiteral(":/res/graphics/OrientationDragon.png")).convertToFormat(QImage::Format_Grayscale8);
    ASSERT_FALSE(source.isNull());
    ASSERT_TRUE(source.save(folder.filePath(QStringLiteral("source.png"))));
    const QPixmap pixmap = QPixmap::fromImage(source);
    for (int code = 0; code < 8; ++code) {
        const QImage out = GalvoCorrectionWizard::orientedPixmap(pixmap, code & GalvoCorrectionWizard::kSwapped,
                                                                 code & GalvoCorrectionWizard::kMirror1,
                                                                 code & GalvoCorrectionWizard::kMirror2)
                               .toImage()
                               .convertToFormat(QImage::Format_Grayscale8);
        ASSERT_TRUE(out.save(folder.filePath(QString::number(code) + QStringLiteral(".png"))));
    }
    const testsupport::ToolResult r = testsupport::runPython(kOrient, folder.path().toUtf8());
    ASSERT_TRUE(r.started) << "python3 with numpy and Pillow is needed";
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    const QList<QByteArray> lines = r.out.trimmed().split('\n');
    ASSERT_EQ(lines.size(), 8) << r.out.toStdString();
    for (const QByteArray &line : lines) {
        const QList<QByteArray> parts = line.split(' ');
        ASSERT_EQ(parts.size(), 2);
        EXPECT_EQ(parts[1].toInt(), 0) << "code " << parts[0].toStdString() << ": pixels differing (-1: size)";
    }
}
