#pragma once
// Helpers of the PDF page tests: small PDF files written object by object, a scripted page
// question, and the import's result flattened into paths with their colours.

#include "PdfTestSupport.h"

#include "document/CutLayerLists.h"
#include "document/DocumentPrefs.h"
#include "document/shapes/BitmapShape.h"
#include "document/shapes/GroupShape.h"
#include "document/shapes/PathShape.h"
#include "fileio/AITranslator.h"
#include "fileio/PdfPageQuestion.h"

#include <QByteArray>
#include <QColor>
#include <QList>

#include <memory>
#include <vector>

namespace pdftest {

// A PDF file: objects in the order added, no cross-reference table (the import scans).
struct PdfWriter
{
    QByteArray bytes = "%PDF-1.4\n";
    PdfWriter &object(int number, const QByteArray &text)
    {
        bytes += QByteArray::number(number) + " 0 obj\n" + text + "\nendobj\n";
        return *this;
    }
    PdfWriter &stream(int number, const QByteArray &entries, const QByteArray &data)
    {
        bytes += streamObject(number, entries, data);
        return *this;
    }
};

// One page per content stream: catalog 1, page tree 2, pages 10.., contents 100..; pageExtra
// goes into every page dictionary.
inline QByteArray pagesFile(const QList<QByteArray> &contents, const QByteArray &pageExtra = {},
                            const QByteArray &more = {})
{
    PdfWriter w;
    QByteArray kids;
    for (int i = 0; i < contents.size(); ++i)
        kids += QByteArray::number(10 + i) + " 0 R ";
    w.object(1, "<< /Type /Catalog /Pages 2 0 R >>");
    w.object(2, "<< /Type /Pages /Kids [" + kids + "] /Count " + QByteArray::number(contents.size()) + " >>");
    for (int i = 0; i < contents.size(); ++i) {
        w.object(10 + i, "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Contents "
                             + QByteArray::number(100 + i) + " 0 R " + pageExtra + " >>");
        w.stream(100 + i, {}, contents[i]);
    }
    w.bytes += more;
    return w.bytes;
}

// Answers as a test scripts it, and notes what it was asked.
struct ScriptedPageQuestion : PdfPageQuestion
{
    bool control = false;
    bool cancel = false;
    int answer = 1;
    QList<int> asked; // page counts of the questions
    bool controlHeld() override { return control; }
    bool askPage(int pageCount, int *page) override
    {
        asked.append(pageCount);
        if (cancel)
            return false;
        *page = answer;
        return true;
    }
};

// Preferences as the tests expect them: default layers, no mirror.
struct PagePrefs
{
    PagePrefs()
    {
        buildDefaultCutLayers();
        DocumentPrefs::setMirror(false, false);
        DocumentPrefs::setDxfAutoClose(DocumentPrefs::kDefaultDxfAutoClose);
    }
    ~PagePrefs()
    {
        DocumentPrefs::setMirror(false, false);
        DocumentPrefs::setImportHiddenAILayers(false);
    }
};

// Every leaf path below group, depth first, in child order.
inline void collectPaths(const GroupShape &group, std::vector<const PathShape *> &out)
{
    for (Shape *s = group.firstChild(); s; s = static_cast<Shape *>(s->next)) {
        if (s->kind() == ShapeKind::Path)
            out.push_back(static_cast<const PathShape *>(s));
        else if (s->kind() == ShapeKind::Group)
            collectPaths(*static_cast<const GroupShape *>(s), out);
    }
}

// Every picture below group, depth first, in child order.
inline void collectBitmaps(const GroupShape &group, std::vector<const BitmapShape *> &out)
{
    for (Shape *s = group.firstChild(); s; s = static_cast<Shape *>(s->next)) {
        if (s->kind() == ShapeKind::Bitmap)
            out.push_back(static_cast<const BitmapShape *>(s));
        else if (s->kind() == ShapeKind::Group)
            collectBitmaps(*static_cast<const GroupShape *>(s), out);
    }
}

inline std::vector<const PathShape *> pathsOf(const GroupShape *group)
{
    std::vector<const PathShape *> out;
    if (group)
        collectPaths(*group, out);
    return out;
}

// The colour a shape was filed under, invalid when it was not.
inline QColor filedColour(const ImportColorMap &map, const Shape *shape)
{
    for (const ImportColorGroup &g : map.groups()) {
        if (g.shapes.contains(const_cast<Shape *>(shape)))
            return QColor(g.red, g.green, g.blue);
    }
    return {};
}

// A file imported with a scripted question.
struct Imported
{
    explicit Imported(const QByteArray &b, PdfPageQuestion *question = nullptr) : bytes(b)
    {
        static PdfPageQuestion base;
        translator.setQuiet(true);
        translator.pageQuestion = question ? question : &base;
        group.reset(translator.importData(bytes.constData(), bytes.size()));
    }
    std::vector<const PathShape *> paths() const { return pathsOf(group.get()); }
    QByteArray bytes;
    AITranslator translator;
    std::unique_ptr<GroupShape> group;
};

} // namespace pdftest
