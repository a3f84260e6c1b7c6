#include "ui/shapeops/NestJob.h"

#include "core/AppGlobals.h"
#include "core/MessageBoxes.h"
#include "core/SafeFileRead.h"
#include "document/DocumentPrefs.h"
#include "document/shapes/GroupShape.h"
#include "document/shapes/PathShape.h"
#include "document/shapes/Shape.h"
#include "document/shapes/ShapeIterator.h"
#include "document/undo/UndoSetShapeTransforms.h"
#include "fileio/SVGTranslator.h"
#include "fileio/SvgNesting.h"
#include "fileio/SvgPathData.h"
#include "document/pathengine/OffsetEngine.h"
#include "document/pathengine/PathTree.h"

#include <QBuffer>
#include <QByteArray>
#include <QClipboard>
#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDebug>
#include <QDesktopServices>
#include <QDir>
#include <QDomDocument>
#include <QDomElement>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QStandardPaths>
#include <QUrl>

#include <cmath>
#include <memory>
#include <utility>

namespace {

const char *const kContext = "Nesting";
// Gaps the flattening leaves at a run's closing vertex; far below any cut resolution.
constexpr float kCloseGapTolerance = 0.0001f;

bool isFinite(const Matrix2x3 &m)
{
    return std::isfinite(m.m11) && std::isfinite(m.m12) && std::isfinite(m.m21) && std::isfinite(m.m22)
        && std::isfinite(m.dx) && std::isfinite(m.dy);
}

// The part of an element name after its namespace prefix.
QString localName(const QDomElement &e)
{
    const QString tag = e.tagName();
    return tag.mid(tag.lastIndexOf(QLatin1Char(':')) + 1);
}

// The n-th candidate name of the exchange file: the plain name first, then "-2", "-3", ...
// before its suffix.
QString exchangeFileName(int n)
{
    const QString name = QLatin1String(NestJob::kExchangeFileName);
    if (n == 1)
        return name;
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    return name.left(dot) + QLatin1Char('-') + QString::number(n) + name.mid(dot);
}

QByteArray digestOf(const QByteArray &bytes)
{
    return QCryptographicHash::hash(bytes, QCryptographicHash::Sha256);
}

// Only a web page is handed to the browser: any other scheme would have the desktop open a
// local file or run a program under the user's name.
bool isWebAddress(const QUrl &url)
{
    return url.isValid() && !url.host().isEmpty()
        && (url.scheme() == QLatin1String("http") || url.scheme() == QLatin1String("https"));
}

} // namespace

NestJob::NestJob() : downloadFolder(QStandardPaths::writableLocation(QStandardPaths::DownloadLocation)) {}

NestJob::~NestJob()
{
    qDeleteAll(paths);
}

void NestJob::run(const QList<Shape *> &shapes)
{
    handOff(shapes);
    removeExchangeFile();
}

void NestJob::handOff(const QList<Shape *> &shapes)
{
    // Collect the outlines; bitmaps inside groups have none to nest.
    for (Shape *shape : shapes) {
        if (!shape)
            continue;
        if (shape->kind() != ShapeKind::Group) {
            addShape(shape);
            continue;
        }
        Shape *first = static_cast<GroupShape *>(shape)->firstChild();
        if (!first)
            continue;
        ShapeIterator it(first);
        do {
            Shape *s = it.current();
            if (s->kind() != ShapeKind::Group && s->kind() != ShapeKind::Bitmap)
                addShape(s);
        } while (it.next(true));
    }

    // Only outlines inside no other go out; holes and parts inside them follow their outer one.
    PathTree tree;
    tree.logTiming = false;
    tree.markShapes = false;
    QList<Shape *> treeInput(paths.cbegin(), paths.cend());
    tree.build(treeInput, false, false, true);
    for (const PathTreeNode *node : std::as_const(tree.nodes)) {
        if (node->depth == 0 && node->path)
            exportList.append(node->path);
    }

    // Grow each exported outline by half the gap, so that parts nested edge to edge keep it.
    if (spacing > 0.0f) {
        for (PathShape *path : std::as_const(exportList)) {
            OffsetEngine engine;
            engine.shapes = {path};
            engine.distance = spacing / 2.0f;
            engine.cornerStyle = OffsetEngine::RoundCorners;
            engine.compute(false, 0);
            std::unique_ptr<Shape> result(engine.result);
            engine.result = nullptr;
            if (result && result->kind() == ShapeKind::Path) {
                auto *grown = static_cast<PathShape *>(result.get());
                path->prims = grown->prims;
                path->verts = grown->verts;
                path->markChanged();
            }
        }
    }

    // The page's y points down unless the view is mirrored in Y. The mirror is its own inverse.
    const float sx = DocumentPrefs::mirrorX() ? -1.0f : 1.0f;
    const float sy = DocumentPrefs::mirrorY() ? 1.0f : -1.0f;
    mirror = Matrix2x3(sx, 0.0f, 0.0f, sy, 0.0f, 0.0f);
    mirrorInverse = mirror.inverted();

    // The outlines go out with the mirror in their coordinates and no transform attribute:
    // nesting pages that bake an element's transform into its path data and pages that keep it
    // then return the same placements.
    for (PathShape *path : std::as_const(exportList)) {
        path->setTransform(mirror);
        path->bakeTransform(0);
        path->setTransform(mirrorInverse);
    }

    // The exchange file.
    MessageBoxes &boxes = MessageBoxes::installed();
    if (!writeExchangeFile()) {
        if (!writeFailure.isEmpty())
            boxes.showCriticalMessage(
                QCoreApplication::translate(kContext, "Nest Selected"),
                QCoreApplication::translate(kContext,
                                            "The shapes could not be handed to the nesting page: %1")
                    .arg(writeFailure));
        return;
    }

    const QUrl page(DocumentPrefs::nestPageUrl());
    if (!isWebAddress(page)) {
        qDebug() << "Nesting: the nesting page address is not an http or https address:" << page.toString();
        boxes.showCriticalMessage(
            QCoreApplication::translate(kContext, "Nest Selected"),
            QCoreApplication::translate(kContext,
                                        "The nesting page address is not a web address (http or https), so "
                                        "nothing was opened:\n%1")
                .arg(DocumentPrefs::nestPageUrl()));
        return;
    }

    // Its name on the clipboard, and the nesting page in the browser.
    if (QClipboard *clipboard = QGuiApplication::clipboard())
        clipboard->setText(QDir::toNativeSeparators(exchangeFile));
    QDesktopServices::openUrl(page);

    // Wait while the user nests.
    boxes.showInfoMessage(
        QCoreApplication::translate(kContext, "Waiting for nesting..."),
        QCoreApplication::translate(
            kContext, "The filename to import has been copied to the Clipboard.  Click OK when nesting is complete."));

    // The nested file.
    const QStringList chosen = boxes.getFileNames(nullptr, QCoreApplication::translate(kContext, "Import Nested SVG"),
                                                  QCoreApplication::translate(kContext, "SVG files (*.svg)"),
                                                  downloadFolder, MessageBoxes::OpenOneFile, QString(), QString());
    if (chosen.isEmpty() || chosen.first().isEmpty())
        return;

    // Its placements.
    // A pipe, a device or a huge file is refused unread, with the reason.
    QByteArray bytes;
    const FileReadResult read = readRegularFile(chosen.first(), kMaxDrawingFileBytes, bytes);
    if (!read.ok()) {
        qDebug() << "Nesting: cannot open" << chosen.first() << read.reason;
        boxes.showCriticalMessage(QCoreApplication::translate(kContext, "Import Nested SVG"),
                                  QCoreApplication::translate(kContext, "The nested file could not be opened:\n%1")
                                          .arg(QDir::toNativeSeparators(chosen.first()))
                                      + QStringLiteral("\n") + read.reason);
        return;
    }
    if (!readNestedSvg(bytes)) {
        boxes.showCriticalMessage(
            QCoreApplication::translate(kContext, "Import Nested SVG"),
            QCoreApplication::translate(kContext, "The nested file is not an SVG file that can be read:\n%1")
                .arg(QDir::toNativeSeparators(chosen.first())));
        return;
    }

    // One undo step for every placed outline and what lies inside it.
    QList<Shape *> moved;
    QList<Matrix2x3> transforms;
    for (PathShape *path : std::as_const(exportList)) {
        const int id = path->shapeIndex;
        const auto found = placements.constFind(id);
        if (id <= 0 || found == placements.cend())
            continue;
        if (!isFinite(found.value())) {
            // A shape with an infinite transform could not be drawn, selected or cut.
            qDebug() << "Nesting: placement of element" << id << "is not finite; skipped";
            continue;
        }
        Matrix2x3 placement;
        Matrix2x3::multiply(mirrorInverse, &placement, found.value());
        if (const PathTreeNode *node = tree.nodeOf.value(path))
            applyNestTransform(node, placement, moved, transforms);
    }
    // A return that placed nothing records nothing.
    if (!moved.isEmpty())
        appGlobals.undoStack.push(new UndoSetShapeTransforms(moved, transforms, QStringLiteral("Nest Shapes")));
}

void NestJob::addShape(Shape *shape)
{
    if (shape)
        addConverted(shape->toPaths(tolerance), shape);
}

void NestJob::addConverted(Shape *conv, Shape *source)
{
    if (!conv)
        return;
    if (conv->kind() == ShapeKind::Group) {
        // A virtual array converts to a group of its copies: each path of them is a piece of its
        // own, placed through the array.
        auto *group = static_cast<GroupShape *>(conv);
        while (Shape *child = group->firstChild()) {
            group->removeChild(child, false);
            addConverted(child, source);
        }
        delete group;
        return;
    }
    if (conv->kind() != ShapeKind::Path) {
        delete conv;
        return;
    }
    auto *path = static_cast<PathShape *>(conv);
    if (!path->isCompound()) {
        addRun(path, source);
        return;
    }
    QList<Shape *> runs;
    path->splitSubpaths(runs);
    delete path;
    for (Shape *run : std::as_const(runs))
        addRun(static_cast<PathShape *>(run), source);
}

void NestJob::addRun(PathShape *run, Shape *source)
{
    run->closeGaps(kCloseGapTolerance, false);
    paths.append(run);
    sourceOfPath.insert(run, source);
    pathOfSource.insert(source, run);
}

bool NestJob::writeExchangeFile()
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    SVGTranslator svg;
    svg.writeShapeIds = true;
    svg.writeShapesDirectly = true;
    if (!svg.exportShapes(QList<Shape *>(exportList.cbegin(), exportList.cend()), &buffer)) {
        qDebug() << "Nesting: nothing to export";
        return false;
    }
    const QByteArray bytes = buffer.data();
    const QString folder = QDir::toNativeSeparators(downloadFolder);
    if (downloadFolder.isEmpty()) {
        writeFailure = QCoreApplication::translate(kContext, "this account has no download folder.");
        return false;
    }
    // A fresh account may have no download folder yet; the nesting page's file dialog starts there.
    if (!QFileInfo(downloadFolder).isDir() && !QDir().mkpath(downloadFolder)) {
        qDebug() << "Nesting: cannot make the folder" << downloadFolder;
        writeFailure = QCoreApplication::translate(kContext, "the folder %1 does not exist and could not be made.")
                           .arg(folder);
        return false;
    }
    // Created afresh (never opened over an existing file), so that a file of the user's that
    // carries the name, or one another run still uses, keeps its bytes.
    for (int n = 1; n <= kExchangeNameCount; ++n) {
        const QString path = downloadFolder + QLatin1Char('/') + exchangeFileName(n);
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
            const QFileInfo taken(path);
            if (taken.exists() || taken.isSymLink())
                continue;
            qDebug() << "Nesting: cannot write" << path << file.errorString();
            writeFailure = QCoreApplication::translate(kContext, "%1 could not be written (%2).")
                               .arg(QDir::toNativeSeparators(path), file.errorString());
            return false;
        }
        const bool written = file.write(bytes) == bytes.size() && file.flush();
        file.close();
        if (!written || file.error() != QFileDevice::NoError) {
            qDebug() << "Nesting: cannot write" << path << file.errorString();
            writeFailure = QCoreApplication::translate(kContext, "%1 could not be written (%2).")
                               .arg(QDir::toNativeSeparators(path), file.errorString());
            QFile::remove(path);
            return false;
        }
        exchangeFile = path;
        exchangeDigest = digestOf(bytes);
        return true;
    }
    qDebug() << "Nesting: no free exchange file name in" << downloadFolder;
    writeFailure = QCoreApplication::translate(kContext, "the folder %1 holds no free name for the file.").arg(folder);
    return false;
}

void NestJob::removeExchangeFile()
{
    if (exchangeFile.isEmpty())
        return;
    // Gone already, or no longer the file written (a pipe or a device put in its place) and
    // so not ours to remove.
    QByteArray now;
    if (!readRegularFile(exchangeFile, kMaxDrawingFileBytes, now).ok())
        return;
    // The user may have saved the nested result under the name on the clipboard.
    if (digestOf(now) != exchangeDigest) {
        qDebug() << "Nesting: kept" << exchangeFile << "since it changed after it was written";
        return;
    }
    QFile file(exchangeFile);
    if (!file.remove())
        qDebug() << "Nesting: cannot remove" << exchangeFile << file.errorString();
}

bool NestJob::readNestedSvg(const QByteArray &bytes)
{
    // The file comes from outside, and building and walking a deep tree slows with its depth.
    qint64 line = 0;
    qint64 column = 0;
    if (exceedsNestingDepth(bytes, SVGTranslator::kMaxNestingDepth, line, column)) {
        qDebug() << "Nesting: elements nested too deeply at line" << line << "column" << column;
        return false;
    }
    QDomDocument document;
    QString message;
    int errorLine = 0;
    int errorColumn = 0;
    if (!document.setContent(bytes, false, &message, &errorLine, &errorColumn)) {
        qDebug() << "Nesting: the nested file is not XML:" << message << "line" << errorLine << "column"
                 << errorColumn;
        return false;
    }
    const QDomElement root = document.documentElement();
    if (root.isNull()) {
        qDebug() << "Nesting: the nested file has no document element";
        return false;
    }
    collectNestTransforms(root, Matrix2x3::identity());
    return true;
}

void NestJob::collectNestTransforms(const QDomElement &element, const Matrix2x3 &parentTransform)
{
    Matrix2x3 own;
    parseSvgTransform(element, own);
    Matrix2x3 t;
    Matrix2x3::multiply(own, &t, parentTransform);
    for (QDomElement child = element.firstChildElement(); !child.isNull(); child = child.nextSiblingElement()) {
        const QString name = localName(child);
        if (name == QLatin1String("g")) {
            collectNestTransforms(child, t);
        } else if (name == QLatin1String("path")) {
            Matrix2x3 pathOwn;
            parseSvgTransform(child, pathOwn);
            Matrix2x3 tp;
            Matrix2x3::multiply(pathOwn, &tp, t);
            if (child.hasAttribute(QStringLiteral("id")))
                placements.insert(child.attribute(QStringLiteral("id")).toInt(), tp);
        }
    }
}

void NestJob::applyNestTransform(const PathTreeNode *node, const Matrix2x3 &placement, QList<Shape *> &shapes,
                                 QList<Matrix2x3> &transforms)
{
    // Pre-order with an explicit stack: outlines can nest deeper than the call stack is tall.
    QList<const PathTreeNode *> stack{node};
    while (!stack.isEmpty()) {
        const PathTreeNode *n = stack.takeLast();
        for (qsizetype i = n->children.size(); i-- > 0;)
            stack.append(n->children[i]);
        Shape *source = n->path ? sourceOfPath.value(n->path) : nullptr;
        if (!source)
            continue;
        const Matrix2x3 parentWorld = source->parent ? source->parent->worldTransform() : Matrix2x3::identity();
        Matrix2x3 local;
        Matrix2x3::multiply(source->worldTransform(), &local, placement);
        Matrix2x3::multiply(local, &local, mirror);
        Matrix2x3::multiply(local, &local, parentWorld.inverted());
        shapes.append(source);
        transforms.append(local);
    }
}
