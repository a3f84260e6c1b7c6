#pragma once
// Reads an HPGL plot: pen-down moves, arcs and circles become paths, single points tiny dots,
// and the pen number picks the cut layer; PA/PR and IP/SC place the pairs as HP-GL defines. One instance per import, made through the registry; the
// caller owns the bytes and the group it returns.

#include "core/geometry/Point2.h"
#include "document/shapes/GroupShape.h"
#include "document/shapes/PathShape.h"
#include "document/translators/Translator.h"

#include <QByteArray>
#include <QList>

#include <memory>

class CutSetting;

class HPGLTranslator : public Translator
{
public:
    HPGLTranslator();
    ~HPGLTranslator() override;

    QString name() const override;
    // The plot's shapes in millimetres, or null when it made none.
    GroupShape *importData(const char *data, qint64 size) override;

private:
    void command(const QByteArray &piece);
    // The numbers after the command letters: split at commas when there is one, else at
    // blanks; unreadable or non-finite parts read as 0.
    static QList<double> numbers(const QByteArray &arguments);
    // A pair of the plot's numbers in millimetres: absolute, or from the pen under PR.
    Point2 pairAt(double x, double y) const;
    // User units to plotter units under IP/SC, in x and y (the identity while scaling is off).
    double plotterX(double user) const;
    double plotterY(double user) const;
    void resetPlotter(); // IN, and the start of every import
    void setScaling(const QList<double> &values); // SC
    void applyWindow(); // maps m_window onto P1 and P2
    void setInputPoints(const QList<double> &values); // IP
    void circle(const QList<double> &values); // CI
    void penUpTo(Point2 p);
    void penDownTo(Point2 p);
    void moveTo(Point2 p); // PA: by the pen state
    void arc(Point2 centre, double sweepDegrees);
    void openPath(Point2 p);
    // An open path to draw on; a plotter draws from where its pen stands.
    PathShape &drawingPath();
    void finishPath();

    std::unique_ptr<GroupShape> m_group;
    std::unique_ptr<PathShape> m_path; // the open path
    CutSetting *m_pen = nullptr;       // not owned
    bool m_penDown = false;
    Point2 m_position;
    double m_unit = 0.0; // millimetres per plot unit
    bool m_relative = false; // PR: pairs are offsets from the pen
    // IP's scaling points P1 and P2 in plotter units, and SC's user window mapped onto them:
    // plotter = user * scale + offset.
    Point2 m_p1, m_p2;
    bool m_scaled = false;
    double m_scaleX = 1.0, m_scaleY = 1.0, m_offsetX = 0.0, m_offsetY = 0.0;
    QList<double> m_window; // the last SC, kept for a later IP; empty while scaling is off
};

// The registry's factory.
std::unique_ptr<Translator> newHPGLTranslator();
