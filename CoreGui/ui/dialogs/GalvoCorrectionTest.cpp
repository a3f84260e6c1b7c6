/*
 * Turns bulge, skew and trapezoid factors into two correction tables, one per axis, and shows what
 * they do to a square of three by three points. ComputeDistortionCorrection fills the tables,
 * applyCorrection reads them by interpolation, and UpdateView uses it to measure eight distances
 * and draw six lines. The tables must therefore be current before the view is refreshed. Each
 * refresh also runs the correction solver on a fixed sample that has no tie to the controls.
 */
#include "ui/dialogs/GalvoCorrectionTest.h"

#include "laser/galvo/GalvoCorrectionSolver.h"
#include "ui/dialogs/Ui_GalvoCorrectionTest.h"

#include <QDebug>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QTimer>

#include <algorithm>
#include <climits>
#include <cmath>

namespace {

constexpr int kFirstUpdateMs = 10;
// Nodes run from -32 to 32, which makes 65 a side. 32 * 0.03125 is 1, so this and kNodeStep must
// change together or the outer nodes leave the edge.
constexpr int kHalfSide = 32;
constexpr float kNodeStep = 0.03125f; // one node in the table's -1..1 coordinates
constexpr float kThreeDegrees = 0.05235988f;
constexpr float kCorrectionRange = 4096.0f;
constexpr float kFactorGain = 8.0f;
constexpr float kTrapezoidGain = 4095.0f;
constexpr float kSkewGain = 2047.0f;
constexpr int kMaxMagnitude = 4095;
constexpr std::uint16_t kSignBit = 0x8000;
constexpr std::uint16_t kMagnitudeBits = 0x7FFF;

constexpr float kBoardSpan = 65535.0f;
constexpr int kBoardCentre = 32768;
// 65536 board units make 64 cells of 1024, matching the 65 nodes; board position 0 falls on node
// 32768 / 1024 = 32. kCellFraction must stay the reciprocal.
constexpr int kCellUnits = 1024;
constexpr float kCellFraction = 1.0f / 1024.0f;
// Board coordinates are clamped to this before the integer conversion: far beyond the tables'
// edge, so such points still read the edge cells.
constexpr float kBoardClamp = 1073741824.0f; // 2^30

constexpr int kPreviewSide = 512;
// 512 pixels of 128 units cover 65536 units, so the whole board span fits the preview.
constexpr float kPreviewUnitsPerPixel = 128.0f;
constexpr float kPreviewCentre = 256.0f;
constexpr int kLineSteps = 8;
// Eight steps of 0.125 end exactly on 1, the far end of the line.
constexpr float kLineStep = 0.125f;
constexpr float kPercent = 100.0f;
constexpr float kHalf = 0.5f;

// The fixed sample the solver check runs on: a 160 mm box in a 175 mm field.
constexpr float kSampleField = 175.0f;
// 160 / 175.
constexpr float kSampleFraction = 0.9142857f;
struct SamplePoint
{
    int column;
    int row;
    float x;
    float y;
};
constexpr SamplePoint kSample[] = {
    {0, 0, -87.5f, 96.0f}, {1, 0, 0.0f, 93.5f},  {2, 0, 88.0f, 95.0f},
    {0, 1, -91.7f, 0.0f},  {1, 1, 0.0f, 0.0f},   {2, 1, 91.9f, 0.0f},
    {0, 2, -87.8f, -96.0f}, {1, 2, 0.0f, -93.5f}, {2, 2, 88.0f, -95.0f},
};

int roundedInt(float v)
{
    return static_cast<int>(std::round(v));
}

// Reverses correctionWord: the top bit is a sign and the rest a plain magnitude, not two's
// complement, so 0x8005 reads as -5.
float decodedWord(std::uint16_t w)
{
    return (w & kSignBit) ? -static_cast<float>(w & kMagnitudeBits) : static_cast<float>(w);
}

int clampedNode(int i)
{
    return std::clamp(i, 0, 2 * kHalfSide);
}

float clampedBoard(float v)
{
    // std::clamp would let NaN through, and converting NaN to an integer is undefined. The limit
    // of 2^30 also leaves room for adding kBoardCentre without overflow.
    if (std::isnan(v))
        return 0.0f;
    return std::clamp(v, -kBoardClamp, kBoardClamp);
}

// The x correction at (x, y), both -1..1; the y correction is the same with the axes exchanged.
int correctionAt(float along, float across, float trapezoid, float bulge, float skew, float c3,
                 float k)
{
    // Three separately rounded parts, each 0 at factor 1. Trapezoid grows with both coordinates:
    // 1.01 at (1, 1) gives 0.01 * 8 * 4095, rounded to 328. Bulge is strongest where across is 0
    // and vanishes at its edges: 1.01 at along 1, across 0 gives 0.01 * 8 * 4096, also 328. Skew
    // depends on across alone: 1.01 at across 1 gives 164.
    return roundedInt(along * ((trapezoid - 1.0f) * kFactorGain * kTrapezoidGain * across))
        + roundedInt(along
                     * ((std::cos(std::fabs(across) * kThreeDegrees) - c3) * k
                        * ((bulge - 1.0f) * kFactorGain)))
        + roundedInt((skew - 1.0f) * kFactorGain * kSkewGain * across);
}

} // namespace

GalvoCorrectionTest::GalvoCorrectionTest(QWidget *parent)
    : QDialog(parent), ui(std::make_unique<Ui_GalvoCorrectionTest>()),
      m_tableX(std::make_unique<std::uint16_t[]>(kTableWords)),
      m_tableY(std::make_unique<std::uint16_t[]>(kTableWords))
{
    ui->setupUi(this);
    // Connects the on_..._valueChanged slots by object name, so the widgets must exist already,
    // and renaming a control or a slot breaks the link at run time rather than at compile time.
    QMetaObject::connectSlotsByName(this);
    // Until this fires the tables hold zeros, as make_unique clears them, so a lookup made earlier
    // corrects nothing.
    QTimer::singleShot(kFirstUpdateMs, this, &GalvoCorrectionTest::UpdateBoth);
}

// Defined here because deleting ui needs the complete Ui_GalvoCorrectionTest type.
GalvoCorrectionTest::~GalvoCorrectionTest() = default;

std::uint16_t GalvoCorrectionTest::correctionWord(int e)
{
    // Limits the magnitude to 4095 and keeps the sign apart: -5 becomes 0x8005, 5000 becomes 4095.
    // INT_MIN has its own case because negating it overflows.
    const int magnitude = e < 0 ? (e == INT_MIN ? kMaxMagnitude : std::min(-e, kMaxMagnitude))
                                : std::min(e, kMaxMagnitude);
    return static_cast<std::uint16_t>(magnitude | (e < 0 ? kSignBit : 0));
}

void GalvoCorrectionTest::UpdateBoth()
{
    ComputeDistortionCorrection();
    UpdateView();
}

void GalvoCorrectionTest::ComputeDistortionCorrection()
{
    bulgeX = static_cast<float>(ui->sbXBulge->value());
    bulgeY = static_cast<float>(ui->sbYBulge->value());
    skewX = static_cast<float>(ui->sbXSkew->value());
    skewY = static_cast<float>(ui->sbYSkew->value());
    trapezoidX = static_cast<float>(ui->sbXTrap->value());
    trapezoidY = static_cast<float>(ui->sbYTrap->value());
    // Factors of 1 make every term 0, so this shortcut gives the same tables as the loop would.
    if (bulgeX == 1.0f && bulgeY == 1.0f && skewX == 1.0f && skewY == 1.0f && trapezoidX == 1.0f
        && trapezoidY == 1.0f) {
        std::fill_n(m_tableX.get(), kTableWords, std::uint16_t(0));
        std::fill_n(m_tableY.get(), kTableWords, std::uint16_t(0));
        return;
    }
    const float c3 = std::cos(kThreeDegrees);
    // Scales the bulge so that its cosine difference, about 0.00137 at most, reaches 4096. c3 must
    // use the same angle as correctionAt, or the bulge would not end at 0 on the edge.
    const float k = kCorrectionRange / (1.0f - c3);
    for (int r = -kHalfSide; r <= kHalfSide; ++r) {
        const float y = static_cast<float>(r) * kNodeStep;
        for (int c = -kHalfSide; c <= kHalfSide; ++c) {
            const float x = static_cast<float>(c) * kNodeStep;
            // Row by row, with y choosing the row; applyCorrection relies on this layout.
            const int index = (r + kHalfSide) * kTableSide + (c + kHalfSide);
            m_tableX[index] = correctionWord(correctionAt(x, y, trapezoidX, bulgeX, skewX, c3, k));
            m_tableY[index] = correctionWord(correctionAt(y, x, trapezoidY, bulgeY, skewY, c3, k));
        }
    }
}

Point2 GalvoCorrectionTest::applyCorrection(Point2 p) const
{
    if (!m_tableX || !m_tableY)
        return p;
    // Moves the centred coordinate to a board position counted from 0. For p.x = 1536, bx is 34304
    // and ix is 33, and fx becomes (34304 - 33792) / 1024 = 0.5, halfway between nodes 33 and 34.
    const int bx = roundedInt(clampedBoard(p.x)) + kBoardCentre;
    const int by = roundedInt(clampedBoard(p.y)) + kBoardCentre;
    const int ix = bx / kCellUnits;
    const int iy = by / kCellUnits;
    const int x0 = clampedNode(ix);
    // Past the upper edge both nodes clamp to 64, so their difference is 0 and the edge value
    // holds however large fx gets.
    const int x1 = clampedNode(ix + 1);
    const int y0 = clampedNode(iy);
    const int y1 = clampedNode(iy + 1);
    const float fx = static_cast<float>(bx - x0 * kCellUnits) * kCellFraction;
    const float fy = static_cast<float>(by - y0 * kCellUnits) * kCellFraction;
    auto read = [&](const std::uint16_t *t) {
        const float t00 = decodedWord(t[y0 * kTableSide + x0]);
        const float t01 = decodedWord(t[y0 * kTableSide + x1]);
        const float t10 = decodedWord(t[y1 * kTableSide + x0]);
        const float t11 = decodedWord(t[y1 * kTableSide + x1]);
        const float top = t00 + (t01 - t00) * fx;
        const float bottom = t10 + (t11 - t10) * fx;
        return top + (bottom - top) * fy;
    };
    // The correction is added to the original point; clamping and rounding affect only the lookup.
    return {p.x + read(m_tableX.get()), p.y + read(m_tableY.get())};
}

void GalvoCorrectionTest::UpdateView()
{
    const float field = static_cast<float>(ui->sbField->value());
    const float size = static_cast<float>(ui->sbSize->value());
    scaleX = static_cast<float>(ui->sbXScale->value()) / kPercent;
    scaleY = static_cast<float>(ui->sbYScale->value()) / kPercent;

    QPixmap preview(kPreviewSide, kPreviewSide);
    preview.fill(palette().color(QPalette::Window));
    // Cleared first, so a field of 0 leaves zeros rather than the previous measurements.
    distances.fill(0.0f);
    // A field of 0 has no board scale: nothing to draw or measure.
    if (field > 0.0f) {
        // Board units per unit of field: a field of 175 gives about 374.5, so a size of 100 puts
        // the corner at 50 * 374.5, about 18724, at 100 % scale.
        const float k = kBoardSpan / field;
        auto q = [&](int j, int i) {
            return Point2(static_cast<float>(j) * size * kHalf * k * scaleX,
                          static_cast<float>(i) * size * kHalf * k * scaleY);
        };
        // Dividing by k returns to the unit of the field. Without correction and at 100 %, a size
        // of 100 measures 100 along the sides and about 141.4 on the diagonals.
        auto r = [&](int j, int i) {
            const Point2 c = applyCorrection(q(j, i));
            return Point2(c.x / k, c.y / k);
        };
        auto dist = [](Point2 a, Point2 b) { return Point2(b.x - a.x, b.y - a.y).length(); };
        // Three horizontals from top to bottom, three verticals from left to right, then the
        // diagonals. kNames is matched by position, so both lists must keep this order.
        distances = {dist(r(-1, -1), r(1, -1)), dist(r(-1, 0), r(1, 0)), dist(r(-1, 1), r(1, 1)),
                     dist(r(-1, -1), r(-1, 1)), dist(r(0, -1), r(0, 1)), dist(r(1, -1), r(1, 1)),
                     dist(r(-1, -1), r(1, 1)),  dist(r(-1, 1), r(1, -1))};
        static const char *const kNames[] = {"htop=", "hmid=", "hbot=", "vlft=",
                                             "vmid=", "vrgt=", "dia\\=", "dia/="};
        qDebug() << "-------------------------";
        for (std::size_t n = 0; n < distances.size(); ++n)
            qDebug().nospace() << kNames[n] << distances[n];

        QPainter painter(&preview);
        for (int i = -1; i <= 1; ++i)
            drawCorrectedLine(painter, q(-1, i), q(1, i));
        for (int j = -1; j <= 1; ++j)
            drawCorrectedLine(painter, q(j, -1), q(j, 1));
    }
    ui->lblImage->setPixmap(preview);
    runSolverSelfCheck();
}

void GalvoCorrectionTest::drawCorrectedLine(QPainter &painter, Point2 from, Point2 to) const
{
    auto pixel = [&](int t) {
        const float f = static_cast<float>(t) * kLineStep;
        const Point2 c = applyCorrection(
            Point2(from.x + f * (to.x - from.x), from.y + f * (to.y - from.y)));
        return QPointF(c.x / kPreviewUnitsPerPixel + kPreviewCentre,
                       c.y / kPreviewUnitsPerPixel + kPreviewCentre);
    };
    QPointF previous = pixel(0);
    // Each line is drawn as eight chords through corrected points, because correcting only its
    // ends would hide the curvature.
    for (int t = 1; t <= kLineSteps; ++t) {
        const QPointF next = pixel(t);
        painter.drawLine(previous, next);
        previous = next;
    }
}

void GalvoCorrectionTest::runSolverSelfCheck() const
{
    // The solver lives only for this call and its outcome reaches nothing but the log.
    GalvoCorrectionSolver solver;
    solver.setup(kSampleField, kSampleFraction);
    for (const SamplePoint &s : kSample)
        solver.setPoint(s.column, s.row, QPointF(s.x, s.y));
    solver.solve(); // it logs its own results
}

// Field, size and scale only move the points being looked up, so the tables can stay.
void GalvoCorrectionTest::on_sbField_valueChanged(double) { UpdateView(); }
void GalvoCorrectionTest::on_sbSize_valueChanged(double) { UpdateView(); }
void GalvoCorrectionTest::on_sbXScale_valueChanged(double) { UpdateView(); }
void GalvoCorrectionTest::on_sbYScale_valueChanged(double) { UpdateView(); }
// These six factors are inputs of the tables, which have to be rebuilt before drawing.
void GalvoCorrectionTest::on_sbXBulge_valueChanged(double) { UpdateBoth(); }
void GalvoCorrectionTest::on_sbYBulge_valueChanged(double) { UpdateBoth(); }
void GalvoCorrectionTest::on_sbXTrap_valueChanged(double) { UpdateBoth(); }
void GalvoCorrectionTest::on_sbYTrap_valueChanged(double) { UpdateBoth(); }
void GalvoCorrectionTest::on_sbXSkew_valueChanged(double) { UpdateBoth(); }
void GalvoCorrectionTest::on_sbYSkew_valueChanged(double) { UpdateBoth(); }
