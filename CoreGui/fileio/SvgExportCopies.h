#pragma once
// The copies an SVG export takes from virtual arrays: owned here from the moment they are taken
// until the export ends (or the translator dies), then deleted as an array deletes its own.

#include <QList>

class Shape;

class SvgExportCopies
{
public:
    SvgExportCopies() = default;
    SvgExportCopies(const SvgExportCopies &) = delete;
    SvgExportCopies &operator=(const SvgExportCopies &) = delete;
    ~SvgExportCopies() { clear(); }

    void adopt(const QList<Shape *> &copies) { m_copies.append(copies); }
    // Takes each copy out of the current document's link map and deletes it.
    void clear();
    qsizetype size() const { return m_copies.size(); }

private:
    QList<Shape *> m_copies;
};
