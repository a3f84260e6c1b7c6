// Drawings written by outside tools' own rules (DXF grids, fit-point splines and mirrored blocks
// by ezdxf; HPGL with relative moves, circles and scaling; G-code arcs, comments and lower
// case; a PDF compound fill with an inline grey image; an Illustrator EPS), imported through the
// Import command (MainWindow::importProjectShapes) and compared with how the outside reader
// draws the same file (ezdxf, hp2xx, rs274, MuPDF, Ghostscript then MuPDF): every imported
// point lies on the reader's drawing and every point of it on ours, within the output
// tolerance, and every image where the reader places it.
#include "ui/mainwindow/MainWindow.h"

#include "core/AppGlobals.h"
#include "document/DocumentPrefs.h"
#include "document/LaserDocument.h"
#include "document/MainSelection.h"
#include "document/shapes/GroupShape.h"
#include "core/geometry/Rect2.h"
#include "document/shapes/Shape.h"
#include "document/undo/UndoStack.h"
#include "support/Oracle.h"
#include "support/ScratchHome.h"
#include "support/ScratchPrefsFolder.h"
#include "support/ScriptedMessageBoxes.h"
#include "support/ShapeSamples.h"
#include "ui/prefs/AppPrefs.h"

#include <gtest/gtest.h>

#include <QFileInfo>
#include <QJsonArray>
#include <QJsonObject>

#include <algorithm>
#include <memory>
#include <vector>

using testsupport::SampleRun;

namespace {

// The program's output tolerance: what a cut may be off the drawing.
constexpr double kOutputTolerance = 0.05;

const testsupport::PythonFixtureRun &oracle()
{
    static testsupport::PythonFixtureRun run(QStringLiteral("import/drawings_oracle.py"));
    return run;
}

// Moves the runs so that their common box starts at (0, 0).
void normalise(std::vector<SampleRun> &runs)
{
    double x0 = 1e300, y0 = 1e300;
    for (const SampleRun &r : runs)
        for (const auto &p : r) {
            x0 = std::min(x0, p.x);
            y0 = std::min(y0, p.y);
        }
    for (SampleRun &r : runs)
        for (auto &p : r)
            p = {p.x - x0, p.y - y0};
}

class ImportedDrawingsOracle : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(home.isValid());
        ASSERT_TRUE(scratch.isValid());
        window = std::make_unique<MainWindow>();
        appGlobals.prefs->CenterImportedShapes = false;
        appGlobals.prefs->GroupImportedShapes = false;
        DocumentPrefs::setMirror(false, false);
    }
    void TearDown() override
    {
        clearDocument();
        window.reset();
    }
    static void clearDocument()
    {
        appGlobals.selection->clear();
        appGlobals.undoStack.clear();
        while (Shape *s = appGlobals.document->firstShape()) {
            appGlobals.document->removeShape(s, true);
            delete s;
        }
    }
    // Every leaf of the document, sampled in world coordinates.
    static std::vector<SampleRun> documentSamples()
    {
        std::vector<SampleRun> out;
        for (Shape *s = appGlobals.document->firstShape(); s; s = s->nextShape()) {
            QList<Shape *> leaves{s};
            if (s->kind() == ShapeKind::Group)
                leaves = static_cast<GroupShape *>(s)->leafShapes();
            for (Shape *leaf : leaves) {
                SampleRun run = testsupport::shapeSamples(leaf);
                if (!run.empty())
                    out.push_back(std::move(run));
            }
        }
        return out;
    }

    // The document's bitmaps, their boxes in document space.
    static QList<Rect2> bitmapBounds()
    {
        QList<Rect2> out;
        for (Shape *s = appGlobals.document->firstShape(); s; s = s->nextShape()) {
            QList<Shape *> leaves{s};
            if (s->kind() == ShapeKind::Group)
                leaves = static_cast<GroupShape *>(s)->leafShapes();
            for (Shape *leaf : leaves)
                if (leaf->kind() == ShapeKind::Bitmap)
                    out.append(leaf->bounds());
        }
        return out;
    }

    testsupport::ScratchHome home;
    testsupport::ScratchPrefsFolder scratch;
    testsupport::ScriptedMessageBoxes boxes;
    testsupport::InstalledMessageBoxes installed{boxes};
    std::unique_ptr<MainWindow> window;
};

} // namespace

TEST_F(ImportedDrawingsOracle, DrawingsLandAsTheOutsideReaderDrawsThem)
{
    const testsupport::PythonFixtureRun &run = oracle();
    if (!run.error.isEmpty())
        GTEST_SKIP() << run.error.toStdString();
    ASSERT_FALSE(run.rows.isEmpty());
    int compared = 0;
    for (const QJsonValue &value : run.rows) {
        const QJsonObject row = value.toObject();
        const std::string name = row.value("name").toString().toStdString();
        SCOPED_TRACE(name);
        ASSERT_FALSE(row.contains("error")) << row.value("error").toString().toStdString();
        if (row.contains("skip")) {
            std::cout << "[  SKIPPED ] " << name << ": " << row.value("skip").toString().toStdString() << "\n";
            continue;
        }
        clearDocument();
        const QString file = row.value("file").toString();
        ASSERT_TRUE(window->importProjectShapes(file, QPointF(0, 0), true, true));
        std::vector<SampleRun> ours = documentSamples();
        std::vector<SampleRun> theirs;
        for (const QJsonValue &r : row.value("runs").toArray())
            theirs.push_back(testsupport::jsonSamples(r.toArray()));
        ASSERT_FALSE(ours.empty());
        ASSERT_FALSE(theirs.empty());
        if (row.value("normalise").toBool()) {
            normalise(ours);
            normalise(theirs);
        }
        const double tol = kOutputTolerance + row.value("tolerance").toDouble();
        for (size_t i = 0; i < ours.size(); ++i)
            EXPECT_LE(testsupport::farthestFrom(ours[i], theirs), tol) << "our shape " << i;
        for (size_t i = 0; i < theirs.size(); ++i)
            EXPECT_LE(testsupport::farthestFrom(theirs[i], ours), tol) << "their run " << i;
        // Images: each placed where the reader places it.
        const QJsonArray images = row.value("images").toArray();
        const QList<Rect2> bitmaps = bitmapBounds();
        ASSERT_EQ(bitmaps.size(), images.size());
        for (qsizetype i = 0; i < images.size(); ++i) {
            const QJsonArray box = images[i].toArray();
            const Rect2 &b = bitmaps[i];
            EXPECT_NEAR(b.x, box[0].toDouble(), tol);
            EXPECT_NEAR(b.y, box[1].toDouble(), tol);
            EXPECT_NEAR(b.x + b.width, box[2].toDouble(), tol);
            EXPECT_NEAR(b.y + b.height, box[3].toDouble(), tol);
        }
        ++compared;
    }
    EXPECT_GT(compared, 0);
}
