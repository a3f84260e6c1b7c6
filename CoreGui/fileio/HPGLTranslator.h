#pragma once
// Reads an HPGL plot: pen-down moves and arcs become paths, single points tiny dots, and the
// pen number picks the cut layer. One instance per import, made through the registry; the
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
};

// The registry's factory.
std::unique_ptr<Translator> newHPGLTranslator();
