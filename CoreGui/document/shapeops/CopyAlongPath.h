#pragma once
// The working record of the copy-along-path dialog: the source, the path and the point on it
// nearest the source, and the copies placed along the path by count or by spacing each time a
// setting changes. Lives as long as the dialog; owns its copies (and a reversed clone of the
// path it made) until the copies are handed over or cleared.

#include "core/geometry/Point2.h"

#include <QList>

#include <cstdint>

class LaserDocument;
class PathShape;
class Shape;

struct CopyAlongPathSettings
{
    bool countMode = true; // false: spacing mode
    int32_t copies = 4;    // the source counts as one of them
    float spacing = 10.0f; // mm
    bool rotateCopies = false;
    bool scaleCopies = false;
    float scalePercent = 100.0f;
    bool incVariableText = true;
};

class CopyAlongPath
{
public:
    // The count box's maximum: spacing mode never places more copies than it could show.
    static constexpr int32_t kMaxCopies = 2000;

    CopyAlongPath() = default;
    ~CopyAlongPath();

    CopyAlongPath(const CopyAlongPath &) = delete;
    CopyAlongPath &operator=(const CopyAlongPath &) = delete;

    // Finds the point of the path nearest the centre of the source's bounds; an open path whose
    // nearest point lies in the last tenth of its last primitive is replaced by a reversed
    // clone, so the copies always run from the source towards the far end.
    void setShapes(Shape *source, PathShape *path);

    // Replaces the copies with ones placed by the settings; each copy goes into the document
    // (with use counts raised) when one is given. shownCount / shownSpacing then hold what the
    // other mode's box shows.
    void updateCopies(const CopyAlongPathSettings &settings, LaserDocument *document);
    // Takes every copy out of the document (use counts lowered) and its link entries, deletes it
    // and empties the list.
    void clearCopies(LaserDocument *document);

    // The path length in document space left after the start point.
    float availableLength() const;

    QList<Shape *> results; // in placement order; a copy's link partners follow it
    Shape *source = nullptr;    // not owned
    PathShape *path = nullptr;  // owned only when ownsPath
    bool ownsPath = false;
    int32_t startPrimitive = 0;
    float startParameter = 0.0f;
    float startOffset = 0.0f;   // mm along the start primitive
    float startDistance = 0.0f; // mm from the path's beginning; 0 on a closed path
    bool closed = false;

    int32_t shownCount = 0;
    float shownSpacing = 0.0f;

private:
    void findStart();
};
