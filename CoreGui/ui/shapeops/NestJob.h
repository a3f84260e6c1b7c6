#pragma once
// The nest command's hand-off to an outside nesting page: the outlines of the chosen shapes go
// out as an SVG exchange file, the user nests them in the browser, and the placements of the
// nested file come back as one undo step. One job serves one command and owns its converted
// paths; the user's shapes change only through the undo step. GUI thread only.

#include "core/geometry/Matrix2x3.h"

#include <QHash>
#include <QList>
#include <QMap>
#include <QString>

class PathShape;
class QByteArray;
class QDomElement;
class Shape;
struct PathTreeNode;

class NestJob
{
public:
    // Curve tolerance of the conversion to paths, mm.
    static constexpr float kTolerance = 0.2f;
    // Wanted gap between nested parts, mm; each exported outline grows by half of it.
    static constexpr float kSpacing = 1.0f;
    // The exchange file's name; when the download folder already holds a file of that name,
    // the first free one of "KerforaNest-2.svg", "KerforaNest-3.svg", ... up to this many.
    static constexpr const char *kExchangeFileName = "KerforaNest.svg";
    static constexpr int kExchangeNameCount = 1000;

    NestJob();
    ~NestJob();
    NestJob(const NestJob &) = delete;
    NestJob &operator=(const NestJob &) = delete;

    // The whole hand-off, from converting the shapes to recording the placements; the exchange
    // file this run wrote is gone afterwards however the run ended, unless the user saved
    // something else under its name meanwhile. Files the run did not write are never touched.
    void run(const QList<Shape *> &shapes);
    // Converts one shape to document-space paths and appends them to `paths`.
    void addShape(Shape *shape);
    // Fills `placements` from a nested SVG element tree.
    void collectNestTransforms(const QDomElement &element, const Matrix2x3 &parentTransform);
    // Appends the new transforms of the node's source shape and of all its descendants.
    void applyNestTransform(const PathTreeNode *node, const Matrix2x3 &placement, QList<Shape *> &shapes,
                            QList<Matrix2x3> &transforms);
    // Reads the placements of a returned file: refused (false, nothing read) when its elements
    // nest too deeply, when it is not XML, or when it has no document element.
    bool readNestedSvg(const QByteArray &bytes);

    // The full path of the exchange file this run wrote; empty until it is written, and kept
    // after the clean-up, so that callers can tell which name it took.
    QString exchangeFilePath() const { return exchangeFile; }

    const float tolerance = kTolerance;
    const float spacing = kSpacing;
    QHash<PathShape *, Shape *> sourceOfPath;
    QHash<Shape *, PathShape *> pathOfSource; // the last path of each shape
    QList<PathShape *> paths;                 // owned, in input order
    QList<PathShape *> exportList;            // the outer paths, a subset of `paths`
    QMap<int, Matrix2x3> placements;          // by returned element id
    Matrix2x3 mirror;                         // document space to the exchange file's space
    Matrix2x3 mirrorInverse;
    // Where the exchange file goes and the file dialog starts: the user's download folder
    // unless the caller points it elsewhere.
    QString downloadFolder;

private:
    // Everything of `run` but the clean-up.
    void handOff(const QList<Shape *> &shapes);
    // Splits a conversion into its connected runs and records each under source; a group (a
    // virtual array's copies) contributes every path inside it. Takes conv over.
    void addConverted(Shape *conv, Shape *source);
    void addRun(PathShape *run, Shape *source);
    // Writes the exchange file under the first free name, making the download folder when it
    // is missing; false (and nothing left behind) when nothing was written, with the reason
    // for the user in `writeFailure` unless there was nothing to write.
    bool writeExchangeFile();
    // Removes the exchange file when it still holds what this run wrote.
    void removeExchangeFile();

    QString exchangeFile;
    QString writeFailure;
    QByteArray exchangeDigest; // of the bytes written, to know the file again at the clean-up
};
