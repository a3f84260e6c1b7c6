// A sweep of the SVG import over the resvg test suite, read in place where it is installed:
// every file imports or gives null, without a sanitizer report, with finite coordinates. The
// suite's reference images show full SVG semantics and judge nothing here.
#include "SvgTestSupport.h"

#include "support/LogCapture.h"

#include <gtest/gtest.h>

#include <QDirIterator>

#include <cmath>

namespace {

const char kCorpus[] = KF_TEST_DATA_DIR "/../../../shared/corpus/resvg-test-suite";

bool finite(float f)
{
    return std::isfinite(f);
}

bool allFinite(GroupShape *g)
{
    for (Shape *s : g->leafShapes()) {
        const Matrix2x3 m = s->worldTransform();
        if (!finite(m.m11) || !finite(m.m12) || !finite(m.m21) || !finite(m.m22) || !finite(m.dx) || !finite(m.dy))
            return false;
        const Rect2 b = s->bounds();
        if (!finite(b.x) || !finite(b.y) || !finite(b.width) || !finite(b.height))
            return false;
    }
    for (PathShape *p : svgtest::pathsOf(g)) {
        for (int i = 0; i < p->vertCount(); ++i) {
            const PathVertex &v = p->verts.at(i);
            for (float f : {v.vx, v.vy, v.c0x, v.c0y, v.c1x, v.c1y}) {
                if (!finite(f))
                    return false;
            }
        }
    }
    return true;
}

} // namespace

TEST(SvgCorpus, EveryFileImportsOrGivesNull)
{
    buildDefaultCutLayers();
    const QString root = QDir::cleanPath(QString::fromLatin1(kCorpus));
    if (!QDir(root).exists())
        GTEST_SKIP() << "the resvg test suite is not at " << root.toStdString();
    testsupport::LogCapture quiet;
    int files = 0;
    int imported = 0;
    QDirIterator it(root, {QStringLiteral("*.svg")}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        SCOPED_TRACE(path.toStdString());
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        auto result = svgtest::import(f.readAll());
        ++files;
        if (result) {
            ++imported;
            EXPECT_TRUE(allFinite(result.get()));
        }
        quiet.clear();
    }
    EXPECT_GT(files, 0);
    EXPECT_GT(imported, files / 4); // most of the suite draws something we read
    RecordProperty("files", files);
    RecordProperty("imported", imported);
}
