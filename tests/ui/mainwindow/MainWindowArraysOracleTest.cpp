// The array and offset commands judged by outside tools: the circular array's copies against
// a numpy rotation about the centre, and Offset's results against Shapely's buffer with the
// same join.
#include "ui/mainwindow/MainWindow.h"

#include "core/AppGlobals.h"
#include "document/CutLayerLists.h"
#include "document/LaserDocument.h"
#include "document/shapes/PathShape.h"
#include "document/undo/UndoStack.h"
#include "support/BooleanFixtures.h"
#include "support/Oracle.h"
#include "support/PathBuilders.h"
#include "support/ScratchHome.h"
#include "support/ScratchPrefsFolder.h"
#include "support/ShapelyCompare.h"
#include "ui/dialogs/RadialArrayDialog.h"
#include "ui/dialogs/Ui_RadialArrayDialog.h"
#include "ui/mainwindow/Ui_MainWindow.h"
#include "ui/prefs/AppPrefs.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QCheckBox>
#include <QDoubleSpinBox>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSpinBox>

#include <memory>

namespace {

// Per case: the source's centre, the circle's centre, start, end and count; prints the
// expected centre of every copy, in copy order, as "x y" lines between "case" lines. The
// design view turns +x towards -y for a positive angle.
const char *kRotationScript = R"PY(
import json, sys
import numpy as np
for case in json.load(sys.stdin):
    p = np.array(case["source"], dtype=np.float64)
    c = np.array(case["centre"], dtype=np.float64)
    start, end, n = case["start"], case["end"], case["copies"]
    sweep = end - start
    full = (sweep % 360.0) == 0.0
    print("case")
    for i in range(1, n if full else n + 1):
        a = np.radians(sweep / n * i + start)
        r = np.array([[np.cos(a), np.sin(a)], [-np.sin(a), np.cos(a)]])
        q = c + r @ (p - c)
        print(repr(float(q[0])), repr(float(q[1])))
)PY";

// Per case: the input rings, the distance, the join and the result's rings; prints the
// result's area, Shapely's area and Shapely's perimeter.
const char *kBufferScript = R"PY(
for case in json.load(sys.stdin):
    shape = even_odd(case["input"]).buffer(0)
    want = shape.buffer(case["distance"], join_style=case["join"], mitre_limit=10.0, resolution=256)
    got = even_odd(case["result"]).buffer(0)
    print(got.area, want.area, want.length)
)PY";

// Tight, yet not zero: the program's centres are single-precision while numpy works in double
// precision.
constexpr double kCentreTolMm = 1e-4;
// Allowed area error per millimetre of outline, in effect a mean shift of the outline by 0.01 mm.
// A 30 x 20 rectangle offset outward by 2.5 with mitred corners is 35 x 25, with a perimeter of
// 120, so its area of 875 may be off by 1.2.
constexpr double kAreaPerPerimeter = 0.01;

// Nests the data as the buffer script reads it, a list of rings with a list of points in each. A
// shape with several outlines thus stays one entry, and no rings give an empty array.
QJsonArray ringsJson(const QList<QList<Point2>> &rings)
{
    QJsonArray out;
    for (const QList<Point2> &r : rings)
        out.append(testsupport::pointsJson(r));
    return out;
}

class MainWindowArraysOracleTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(home.isValid());
        ASSERT_TRUE(scratch.isValid());
        window = std::make_unique<MainWindow>();
        // The document belongs to the globals and outlives each window, so every test starts by
        // emptying it.
        clearDocument();
        // Enabled by hand, so that triggering them does not depend on what the current selection
        // would have enabled.
        for (QAction *a : {window->ui->actionCircularArray, window->ui->actionOffset})
            a->setEnabled(true);
    }
    void TearDown() override
    {
        // A failed ASSERT can leave a test with its dialog still open. It is cancelled here,
        // before the document that holds its preview copies is emptied.
        if (QDialog *d = window->currentToolDialog())
            d->reject();
        // Objects given to deleteLater() are destroyed when this event is delivered, and no event
        // loop is running here to deliver it.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        clearDocument();
        appGlobals.document->modified = false;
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
    // Puts the shape on the first cut layer and hands it to the document, which keeps it until
    // clearDocument deletes it. The same pointer comes back so that calls can be chained.
    static Shape *add(Shape *s)
    {
        s->cutSetting = cutSettingAt(0, false);
        appGlobals.document->addShape(s, true);
        return s;
    }

    testsupport::ScratchHome home;
    testsupport::ScratchPrefsFolder scratch;
    std::unique_ptr<MainWindow> window;
};

} // namespace

// Reads the copies from the open dialog's preview, collects every case into one JSON list and runs
// Python once at the end. The comparison relies on both sides keeping the order of the cases and
// of the copies.
TEST_F(MainWindowArraysOracleTest, CircularCopiesSitOnARotationAboutTheCentre)
{
    struct Case {
        const char *name;
        // Not passed to the script, because it does not change the answer: a rectangle's centre
        // goes to the same place whether the copy is turned or just moved.
        bool rotate;
        bool lastAsCentre;
        double start, end;
        int copies;
    };
    // The full circle with 8 copies steps by 45 degrees and makes 7 new shapes, as the eighth
    // would lie on the source. The arc from -45 to 90 with 3 copies also steps by 45 and puts them
    // at 0, 45 and 90, so its end angle is used.
    const Case cases[] = {
        {"full circle, rotated", true, false, 0, 360, 8},
        {"full circle, not rotated", false, false, 0, 360, 5},
        {"arc, rotated, last shape as centre", true, true, 30, 200, 7},
        {"arc, not rotated, last shape as centre", false, true, -45, 90, 3},
    };
    Shape *source = add(fixtures::rect(20, 4, 10, 4).release());
    Shape *marker = add(fixtures::rect(-7, -3, 2, 2).release());
    const Point2 sourceCentre = source->bounds().center();
    QJsonArray json;
    QList<QList<Point2>> got;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The order matters: the marker comes last because the last selected shape serves as the
        // centre.
        window->setSelection(c.lastAsCentre ? QList<Shape *>{source, marker} : QList<Shape *>{source});
        window->ui->actionCircularArray->trigger();
        auto *d = qobject_cast<RadialArrayDialog *>(window->currentToolDialog());
        ASSERT_NE(d, nullptr);
        Ui_RadialArrayDialog &f = *d->ui;
        // The centre typed in when it is not the marker's.
        const Point2 centre = c.lastAsCentre ? marker->bounds().center() : Point2{3.5f, -2.25f};
        f.sbCenterX->setValue(centre.x);
        f.sbCenterY->setValue(centre.y);
        f.sbStart->setValue(c.start);
        f.sbCopies->setValue(c.copies);
        // The angle fields are linked, so End is entered after Start and Copies and is then left
        // alone. A later change to the step would move it.
        f.sbEnd->setValue(c.end);
        f.cbRotateObjects->setChecked(c.rotate);
        f.cbUseLastSelected->setChecked(c.lastAsCentre);
        // setChecked() emits toggled() but not clicked(), so the signal a user's click would send
        // is emitted by hand.
        f.cbUseLastSelected->clicked(c.lastAsCentre);
        QList<Point2> centres;
        // Preview copies are taken in their list order, since copy k is later compared with the
        // k-th line the script prints for the case.
        for (Shape *s : std::as_const(d->preview.previewCopies))
            centres.append(s->bounds().center());
        got.append(centres);
        json.append(QJsonObject{{"source", QJsonArray{sourceCentre.x, sourceCentre.y}},
                                {"centre", QJsonArray{centre.x, centre.y}},
                                {"start", c.start},
                                {"end", c.end},
                                {"copies", c.copies}});
        // Cancelling takes the preview away, so the next case again starts from just the source
        // and the marker.
        d->reject();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    const testsupport::ToolResult r =
        testsupport::runPython(kRotationScript, QJsonDocument(json).toJson(QJsonDocument::Compact));
    ASSERT_TRUE(r.started);
    ASSERT_EQ(r.exitCode, 0) << r.err.constData();
    QList<QList<Point2>> want;
    for (const QByteArray &line : r.out.trimmed().split('\n')) {
        // Each case begins with this marker line, so a list exists before its first coordinates
        // are appended to it.
        if (line == "case") {
            want.append(QList<Point2>());
            continue;
        }
        const QList<QByteArray> xy = line.split(' ');
        ASSERT_EQ(xy.size(), 2);
        want.last().append({float(xy[0].toDouble()), float(xy[1].toDouble())});
    }
    ASSERT_EQ(want.size(), got.size());
    for (qsizetype i = 0; i < want.size(); ++i) {
        SCOPED_TRACE(cases[i].name);
        // Also checks the number of copies: 7 for the full circle of 8, and 7 for the arc of 7.
        ASSERT_EQ(got[i].size(), want[i].size());
        for (qsizetype k = 0; k < want[i].size(); ++k) {
            EXPECT_NEAR(got[i][k].x, want[i][k].x, kCentreTolMm) << "copy " << k;
            EXPECT_NEAR(got[i][k].y, want[i][k].y, kCentreTolMm) << "copy " << k;
        }
    }
}

// Both directions at once give the inner result first, then the outer; each has the area of
// Shapely's buffer with the same join.
TEST_F(MainWindowArraysOracleTest, OffsetAreasMatchShapelysBuffer)
{
    struct Case {
        const char *name;
        QList<Point2> ring;
        // The same join in two numberings, this one for the program's setting and the next for
        // Shapely's join_style.
        int corners; // 0 rounded, 2 miter
        int shapelyJoin; // 1 round, 2 mitre
    };
    // An L of area 40 x 10 + 15 x 20 = 700 with one inward corner at (15, 10). With round joins
    // that corner stays sharp going outward and is rounded going inward, the reverse of the other
    // five.
    const QList<Point2> ell{{0, 0}, {40, 0}, {40, 10}, {15, 10}, {15, 30}, {0, 30}};
    const Case cases[] = {
        {"rectangle, rounded", fixtures::rectPoints(0, 0, 30, 20), 0, 1},
        {"rectangle, miter", fixtures::rectPoints(0, 0, 30, 20), 2, 2},
        {"L, rounded", ell, 0, 1},
        {"L, miter", ell, 2, 2},
        {"star, rounded", fixtures::starRing({0, 0}, 25, 12, 5), 0, 1},
    };
    // Small enough that the inner result survives: the arm of the L that is 10 wide still keeps 10
    // - 2 x 2.5 = 5.
    constexpr float kDistance = 2.5f;
    AppPrefs &p = *appGlobals.prefs;
    p.OffsetDirection = 2;
    p.OffsetDistance = kDistance;
    // Needed by the test itself, which finds the results through the selection.
    p.OffsetSelectOutput = true;
    p.OffsetDeleteOriginals = false;
    p.OffsetOuterOnly = false;
    p.OffsetOptimizeOutput = false;
    QJsonArray json;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        clearDocument();
        Shape *shape = add(fixtures::polyline(c.ring, true).release());
        window->setSelection({shape});
        p.OffsetCorners = c.corners;
        // Runs the offset straight from the preferences set above, without opening the dialog.
        window->FinalizeOffset();
        const QList<Shape *> results = window->currentSelection().shapes;
        ASSERT_EQ(results.size(), 2);
        const QJsonArray input = ringsJson({c.ring});
        // The first result is the inner one, so it goes with a negative distance, which makes
        // Shapely's buffer shrink the shape.
        json.append(QJsonObject{{"input", input}, {"distance", -kDistance}, {"join", c.shapelyJoin},
                                {"result", ringsJson(fixtures::ringsOf(results[0]))}});
        json.append(QJsonObject{{"input", input}, {"distance", kDistance}, {"join", c.shapelyJoin},
                                {"result", ringsJson(fixtures::ringsOf(results[1]))}});
    }
    const testsupport::ShapelyRows rows = testsupport::runShapely(kBufferScript, json);
    ASSERT_TRUE(rows.error.isEmpty()) << rows.error.constData();
    // Each case added two entries, inward then outward, so row i belongs to case i / 2 and odd
    // rows are the outward ones.
    ASSERT_EQ(rows.rows.size(), json.size());
    for (qsizetype i = 0; i < rows.rows.size(); ++i) {
        SCOPED_TRACE(testing::Message() << cases[i / 2].name << (i % 2 ? ", outward" : ", inward"));
        const QList<double> &r = rows.rows[i];
        ASSERT_EQ(r.size(), 3);
        // The row holds the result's area, Shapely's area and Shapely's perimeter, and the
        // perimeter scales the tolerance.
        EXPECT_NEAR(r[0], r[1], r[2] * kAreaPerPerimeter);
    }
}
