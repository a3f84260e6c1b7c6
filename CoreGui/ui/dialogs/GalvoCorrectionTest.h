#pragma once
// A bench tool for the galvo lens correction: from six distortion factors it computes the two
// 65 x 65 correction tables a galvo board takes, previews a 3 x 3 test grid through them, logs
// the grid's distances and runs the correction solver on a fixed sample measurement. It touches
// no device, protocol, setting or file. GUI thread only.

#include "core/geometry/Point2.h"

#include <QDialog>

#include <array>
#include <cstdint>
#include <memory>

class QPainter;
class Ui_GalvoCorrectionTest;

class GalvoCorrectionTest : public QDialog
{
    Q_OBJECT
public:
    // The tables' nodes per side; node 0 stands for -32, node 64 for 32.
    static constexpr int kTableSide = 65;
    static constexpr int kTableWords = kTableSide * kTableSide;

    explicit GalvoCorrectionTest(QWidget *parent = nullptr);
    ~GalvoCorrectionTest() override;

    Ui_GalvoCorrectionTest *form() const { return ui.get(); }

    // Row-major (row = field y, column = field x), sign-magnitude words.
    const std::uint16_t *tableX() const { return m_tableX.get(); }
    const std::uint16_t *tableY() const { return m_tableY.get(); }

    // The sign-magnitude word of a correction: bit 15 set for a negative one, the magnitude
    // limited to 4095.
    static std::uint16_t correctionWord(int e);

    // p in board units (0 at the field centre, 65535 across the field) moved by the tables,
    // read bilinearly; points beyond the tables read their edge cells.
    Point2 applyCorrection(Point2 p) const;

    // The last preview's distances in millimetres: htop, hmid, hbot, vlft, vmid, vrgt, dia\,
    // dia/. All zero while no pattern has been drawn (a field of 0 draws none).
    std::array<float, 8> distances{};

public slots:
    void UpdateBoth();
    void UpdateView();
    void ComputeDistortionCorrection();

private slots:
    void on_sbField_valueChanged(double);
    void on_sbSize_valueChanged(double);
    void on_sbXScale_valueChanged(double);
    void on_sbYScale_valueChanged(double);
    void on_sbXBulge_valueChanged(double);
    void on_sbYBulge_valueChanged(double);
    void on_sbXTrap_valueChanged(double);
    void on_sbYTrap_valueChanged(double);
    void on_sbXSkew_valueChanged(double);
    void on_sbYSkew_valueChanged(double);

private:
    void drawCorrectedLine(QPainter &painter, Point2 from, Point2 to) const;
    void runSolverSelfCheck() const;

    std::unique_ptr<Ui_GalvoCorrectionTest> ui;
    std::unique_ptr<std::uint16_t[]> m_tableX;
    std::unique_ptr<std::uint16_t[]> m_tableY;
    float bulgeX = 1.0f;
    float bulgeY = 1.0f;
    float skewX = 1.0f;
    float skewY = 1.0f;
    float trapezoidX = 1.0f;
    float trapezoidY = 1.0f;
    float scaleX = 1.0f;
    float scaleY = 1.0f;
};
