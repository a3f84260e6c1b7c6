// Cut, Copy, Paste, Duplicate and Delete of the main window, the insertion of clipboard and
// drop contents, and the design view's right-click menu that offers them.

#include "ui/mainwindow/MainWindow.h"

#include "core/AppGlobals.h"
#include "core/MessageBoxes.h"
#include "document/CutLayerLists.h"
#include "document/DocumentPrefs.h"
#include "document/LaserDocument.h"
#include "document/shapeops/SelectionSummaryQueries.h"
#include "document/shapes/BarCodeShape.h"
#include "document/shapes/BitmapShape.h"
#include "document/shapes/GroupShape.h"
#include "document/shapes/PathShape.h"
#include "document/shapes/ShapeFlags.h"
#include "document/shapes/ShapeListBounds.h"
#include "document/shapes/TextShape.h"
#include "document/translators/Translator.h"
#include "document/translators/TranslatorLookup.h"
#include "document/undo/UndoDeleteShapes.h"
#include "document/undo/UndoDuplicateShapes.h"
#include "document/undo/UndoImportShape.h"
#include "document/undo/UndoPasteShapes.h"
#include "document/undo/UndoStack.h"
#include "fileio/TranslatorTable.h"
#include "ui/mainwindow/FocusedField.h"
#include "ui/mainwindow/PasteAvailability.h"
#include "ui/art/ArtBrowser.h"
#include "ui/camera/CameraControlWidget.h"
#include "ui/docks/ConsoleWidget.h"
#include "ui/docks/LaserFilesWidget.h"
#include "ui/docks/MacroDock.h"
#include "ui/library/CutLibraryWidget.h"
#include "ui/move/MoveLaserDock.h"
#include "ui/mainwindow/Ui_MainWindow.h"
#include "ui/prefs/AppPrefs.h"
#include "ui/tools/UITool.h"
#include "ui/view/EditWindow.h"
#include "ui/widgets/QNumEntry.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QBuffer>
#include <QClipboard>
#include <QCursor>
#include <QDockWidget>
#include <QDoubleSpinBox>
#include <QImage>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QSpinBox>
#include <QToolBar>

namespace {

constexpr int kSelectToolId = 1;
// Paste (not Paste in place) without a cursor over the view puts the copies beside the
// originals, so that they do not hide each other.
constexpr Point2 kPasteBesideOffset{5.0f, 0.0f};
// The shortest text that can hold an svg element with its namespace declaration.
constexpr int kMinSvgTextLength = 11;

// This is the type Qt's item views give to any dragged rows, so finding it does not prove that the
// data came from the art library. The dock still has to recognise the rows.
const QString kArtDragMime = QStringLiteral("application/x-qabstractitemmodeldatalist");
const QString kSvgMime = QStringLiteral("image/svg+xml");
const QString kIllustratorMime = QStringLiteral("ADOBE AI3");

// The docks and bars the "Windows" submenu toggles, in its order; absent ones are left out.
const char *const kWindowToggleNames[] = {
    "artBrowserDock", "tbArrangement", "tbArrangeLong", "tbBoolTools", "cameraDock",
    "consoleDock", "macroDock", "dwCuts", "tbCutPalette", "tbDocking", "dwLaser",
    "laserFilesDock", "cutLibraryDock", "tbMain", "tbModes", "tbNumericEdits", "moveDock",
    "shapePropertiesDock", "tbText", "tbTools", "variableTextDock"};

} // namespace

// The numeric fields whose own line edit takes Cut, Copy and Paste. The exact classes only:
// a subclass of a spin box may be a field whose text is not the user's to edit.
QLineEdit *focusedFieldLineEdit()
{
    // Null means that no such field has the focus, and the callers then apply the command to the
    // selected shapes instead.
    QWidget *focus = QApplication::focusWidget();
    if (!focus)
        return nullptr;
    // A class has a single static meta object, so comparing the pointers matches that class alone.
    // A qobject_cast would let subclasses through as well.
    const QMetaObject *meta = focus->metaObject();
    if (meta == &QNumEntry::staticMetaObject)
        return static_cast<QNumEntry *>(focus)->lineEdit();
    // QAbstractSpinBox keeps its lineEdit() accessor protected, so the edit is looked up as a
    // child widget.
    if (meta == &QDoubleSpinBox::staticMetaObject || meta == &QSpinBox::staticMetaObject)
        return static_cast<QAbstractSpinBox *>(focus)->findChild<QLineEdit *>();
    return nullptr;
}

namespace {

// Trimmed text that opens an svg element declaring the SVG namespace; its UTF-8 bytes.
bool svgTextBytes(const QString &text, QByteArray &bytes)
{
    // Trimming lets text copied with leading blanks or line breaks pass the test for '<'. The svg
    // tag may come later in the text, so an XML declaration in front of it is accepted. On false,
    // bytes is left as it was, and pasteMimeData relies on that to see an empty array.
    const QString trimmed = text.trimmed();
    if (trimmed.size() < kMinSvgTextLength || !trimmed.startsWith(QLatin1Char('<')) ||
        !trimmed.contains(QLatin1String("<svg ")) ||
        !trimmed.contains(QLatin1String("xmlns=\"http://www.w3.org/2000/svg\"")))
        return false;
    bytes = trimmed.toUtf8();
    return true;
}

// Scales each shape about centre by (sx, sy) in document space.
void flipAbout(const QList<Shape *> &shapes, Point2 centre, float sx, float sy)
{
    for (Shape *s : shapes) {
        // Moves the centre to the origin, scales, and moves it back. With centre x = 10 and sx =
        // -1, a point at x = 12 goes to 2, then -2, then 8. A factor of 1 leaves its axis as it
        // was.
        Matrix2x3 m = s->transform;
        m.translate(-centre);
        m.scaleBy(sx, sy);
        m.translate(centre);
        s->setTransform(m);
    }
}

// The internal clipboard outlives the document its copies came from, so they must not hold
// on to that document's geometry pools; their lists stay shared until either side writes.
void detachFromPools(Shape *shape)
{
    // Accepts null, so the calls below can pass on a text's backup path or a bar code's logo
    // without testing for one first.
    const auto detach = [](PathShape *path) {
        if (!path)
            return;
        path->prims.pool = nullptr;
        path->verts.pool = nullptr;
    };
    // A group is replaced by its leaf shapes; for any other kind the list holds just the shape
    // itself.
    QList<Shape *> leaves{shape};
    if (shape->kind() == ShapeKind::Group)
        leaves = static_cast<GroupShape *>(shape)->leafShapes();
    // Paths, texts and bar codes are the kinds whose path data is released here. A new kind of
    // shape that holds a PathShape needs its own branch, or its copy would keep pointing at the
    // pools of a document that may be gone.
    for (Shape *s : std::as_const(leaves)) {
        if (s->kind() == ShapeKind::Path)
            detach(static_cast<PathShape *>(s));
        else if (s->kind() == ShapeKind::Text)
            detach(static_cast<TextShape *>(s)->backupPath);
        else if (s->kind() == ShapeKind::BarCode)
            detach(static_cast<BarCodeShape *>(s)->logoShape.get());
    }
}

} // namespace

void MainWindow::initClipboard()
{
    // With this policy Qt emits customContextMenuRequested instead of calling the view's own
    // context menu handler, so the connection below depends on it.
    ewEdit->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(ewEdit, &QWidget::customContextMenuRequested, this,
            &MainWindow::on_ewEdit_customContextMenuRequested);
}

void MainWindow::on_actionDelete_triggered()
{
    deleteSelection(false);
}

void MainWindow::on_actionCut_triggered()
{
    // While a numeric field has the focus the command belongs to its text, and the selected shapes
    // are neither copied nor deleted.
    if (QLineEdit *edit = focusedFieldLineEdit()) {
        edit->cut();
        return;
    }
    // The copy has to come first, as it reads the selection that the deletion then removes. If
    // deleteSelection refuses because the tool is busy, the copy has still been made and the cut
    // amounts to a copy.
    copySelection();
    deleteSelection(true);
}

void MainWindow::on_actionCopy_triggered()
{
    if (QLineEdit *edit = focusedFieldLineEdit()) {
        edit->copy();
        return;
    }
    copySelection();
}

void MainWindow::on_actionPaste_triggered()
{
    if (QLineEdit *edit = focusedFieldLineEdit()) {
        edit->paste();
        return;
    }
    // contextMenuOpen is true only while the right-click menu runs. The paste then goes to the
    // point where the menu was opened, since by now the cursor is over the menu entry.
    pasteClipboard(true, contextMenuOpen);
}

void MainWindow::on_actionPaste_in_place_triggered()
{
    // Neither the cursor nor the stored menu position places the shapes: they keep their own
    // coordinates, with an offset of zero. A focused numeric field is not asked here either.
    pasteClipboard(false, false);
}

void MainWindow::on_actionDuplicate_triggered()
{
    if (selection.isEmpty())
        return;
    // Handed a copy of the list: the step selects its copies, which replaces the selection.
    appGlobals.undoStack.push(new UndoDuplicateShapes(QList<Shape *>(selection.shapes)));
}

bool MainWindow::editingAllowedNow() const
{
    // A view without a tool counts as allowed; otherwise the tool decides, by the same test that
    // governs undo and redo.
    UITool *tool = ewEdit ? ewEdit->tool.get() : nullptr;
    return !tool || tool->canUndoRedoNow();
}

void MainWindow::updatePasteActions()
{
    // Stays false when the current tool does not allow editing, whatever the clipboard holds.
    // Otherwise the preference decides which of the two clipboards is asked, just as it does in
    // copySelection and pasteClipboard.
    bool canPaste = false;
    if (editingAllowedNow()) {
        if (prefs->UseSystemClipboard)
            canPaste = clipboardCanPaste(QGuiApplication::clipboard()->mimeData());
        else
            canPaste = !clipboardShapes.isEmpty();
    }
    ui->actionPaste->setEnabled(canPaste);
    ui->actionPaste_in_place->setEnabled(canPaste);
}

void MainWindow::copySelection()
{
    // The preference picks one clipboard and leaves the other untouched. If it is changed between
    // a copy and a paste, the paste reads the other clipboard and does not find what was just
    // copied.
    if (prefs->UseSystemClipboard) {
        QByteArray bytes;
        // The buffer writes straight into bytes, which must be declared before it so as to outlive
        // it. It is closed before the bytes are handed on.
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        document->writeShapes(&buffer, selection.shapes);
        buffer.close();
        // Not deleted here: setMimeData passes ownership of the object to the clipboard. The
        // format name is the one pasteMimeData looks for, so both sides must keep using
        // kShapeListMime.
        auto *data = new QMimeData;
        data->setData(QString::fromLatin1(kShapeListMime), bytes);
        QClipboard *clipboard = QGuiApplication::clipboard();
        clipboard->clear();
        clipboard->setMimeData(data);
    } else {
        // Each copy replaces the previous contents, so copying with nothing selected leaves this
        // clipboard empty and Paste disabled.
        clipboardShapes.clear();
        for (Shape *s : std::as_const(selection.shapes)) {
            Shape *copy = s->clone(nullptr);
            detachFromPools(copy);
            clipboardShapes.shapes.append(copy);
        }
    }
    // Whether Paste is available depends on the contents just replaced, so the actions are updated
    // after both branches.
    updatePasteActions();
}

void MainWindow::deleteSelection()
{
    deleteSelection(false);
}

void MainWindow::deleteSelection(bool isCut)
{
    if (selection.isEmpty())
        return;
    // Nothing is deleted while the tool is in the middle of an operation or does not allow undo
    // and redo, since it may still be working on the selected shapes.
    UITool *tool = ewEdit ? ewEdit->tool.get() : nullptr;
    if (tool && (tool->isBusy() || !tool->canUndoRedoNow()))
        return;
    // The list and the test for locked shapes are both taken before the push, so the warning below
    // does not depend on what the step does to the selection. Locked shapes are not filtered out
    // here: the whole list goes to the step.
    const QList<Shape *> shapes = selection.shapes;
    const bool anyLocked =
        std::any_of(shapes.cbegin(), shapes.cend(), [](const Shape *s) { return s->isLocked(); });
    appGlobals.undoStack.push(new UndoDeleteShapes(shapes, isCut, true));
    if (anyLocked && prefs->ShowLockedShapesWarning) {
        // Cleared before the box runs: the user is told once, however the box is closed.
        prefs->ShowLockedShapesWarning = false;
        MessageBoxes::installed().showInfoMessage(
            tr("Locked shapes"),
            tr("Some shapes in your selection are locked.\nTo delete, select the shapes, "
               "right-click, choose 'Unlock Selected Shapes'\nThen you can delete them as usual."));
    }
}

void MainWindow::pasteClipboard(bool atCursor, bool useStoredPosition)
{
    QClipboard *clipboard = QGuiApplication::clipboard();
    if (ewEdit) {
        // Text goes to the view first, where a tool that takes typed input can use it. Once the
        // view has accepted it, nothing is pasted as a shape.
        const QString text = clipboard->text();
        if (!text.isEmpty() && ewEdit->forwardTextInput(text))
            return;
    }
    // This starting value survives only on the internal clipboard, when the cursor is outside the
    // view. With the system clipboard, atCursor is passed on as centre and the offset is worked
    // out again from the cursor or the middle of the view.
    Point2 offset = atCursor ? kPasteBesideOffset : Point2{0.0f, 0.0f};
    const QPoint viewPoint = ewEdit->mapFromGlobal(useStoredPosition ? contextMenuPos : QCursor::pos());
    // scenePoint means something only when inView is true; the zero point is a filler. Code that
    // needs a position goes through pasteTarget, which checks the flag.
    const bool inView = ewEdit->rect().contains(viewPoint);
    const Point2 scenePoint = inView ? ewEdit->mapToScene(viewPoint) : Point2{0.0f, 0.0f};

    if (prefs->UseSystemClipboard) {
        pasteMimeData(clipboard->mimeData(), scenePoint, inView, atCursor, offset);
        return;
    }
    if (clipboardShapes.isEmpty())
        return;
    // Brings the middle of the copied shapes to the cursor. With the cursor at (100, 50) and a
    // bounds centre of (30, 20) the offset is (70, 30), and since all the shapes share it, their
    // arrangement is kept.
    if (atCursor && inView)
        offset = scenePoint - boundsOfShapes(clipboardShapes.shapes).center();
    appGlobals.undoStack.push(new UndoPasteShapes(clipboardShapes.shapes, offset));
    // The paste interns its sources in the document's pools along with the copies.
    for (Shape *s : std::as_const(clipboardShapes.shapes))
        detachFromPools(s);
}

Point2 MainWindow::pasteTarget(Point2 scenePoint, bool inView) const
{
    // Outside the view the cursor gives no usable position, so the middle of what the user
    // currently sees stands in for it.
    return inView ? scenePoint : ewEdit->viewCenter;
}

// Returns false only when no translator exists for the extension, and translatorMissing is then
// true. True means that the data has been dealt with, even if the import produced nothing, so the
// caller stops there instead of trying another format.
bool MainWindow::pasteTranslated(const QString &extension, const QByteArray &bytes,
                                 const QString &undoName, Point2 scenePoint, bool inView,
                                 bool centre, Point2 &offset, bool &translatorMissing)
{
    std::unique_ptr<Translator> translator =
        createTranslatorForExtension(extension, TranslatorDirection::Import);
    translatorMissing = !translator;
    if (!translator)
        return false;
    Shape *group = translator->importData(bytes.constData(), bytes.size());
    if (!group)
        return true;
    // The result also goes back to the caller through the reference. With a target of (50, 50) and
    // a group centred on (20, 10) the offset becomes (30, 40). Without centring, the caller's
    // offset is used as it came.
    if (centre)
        offset = pasteTarget(scenePoint, inView) - group->bounds().center();
    // The group is moved before it is handed to the undo step, so the move is part of the import
    // and not a step of its own.
    group->translate(offset);
    appGlobals.undoStack.push(new UndoImportShape(group, undoName, nullptr));
    return true;
}

// Tries the formats in a fixed order: art library rows, the program's own shape list, SVG,
// Illustrator data, a bitmap, files, plain text. One clipboard entry often offers several of these
// at once, so the order decides what the user gets. The richer forms come before the plainer ones.
void MainWindow::pasteMimeData(const QMimeData *data, Point2 scenePoint, bool inView, bool centre,
                               Point2 &offset)
{
    if (!data)
        return;
    // Graphics dragged out of the art library carry their rows; the dock reads the shapes.
    if (data->hasFormat(kArtDragMime) && artBrowserDock) {
        // If the dock cannot read a graphic from the rows, nothing is pasted here and the
        // remaining formats get their turn.
        QByteArray xml;
        if (artBrowserDock->graphicDataFromMime(data, xml)) {
            pasteShapeList(xml, centre, inView, offset, scenePoint);
            return;
        }
    }
    const QString shapeListMime = QString::fromLatin1(kShapeListMime);
    if (data->hasFormat(shapeListMime)) {
        pasteShapeList(data->data(shapeListMime), centre, inView, offset, scenePoint);
        return;
    }

    // A declared SVG format wins over text that merely looks like SVG. Ordinary text leaves this
    // array empty, which is what lets the Illustrator and bitmap branches below run.
    QByteArray svg;
    if (data->hasFormat(kSvgMime))
        svg = data->data(kSvgMime);
    else if (data->hasText())
        svgTextBytes(data->text(), svg);

    // Set when the data was recognised but no translator could be created for it. The bitmap
    // branch is then passed over and the search goes on with files and text, so SVG source copied
    // as text ends up as a plain text shape.
    bool skipToFiles = false;
    if (!svg.isEmpty()) {
        bool missing = false;
        if (pasteTranslated(QStringLiteral("svg"), svg, QStringLiteral("Paste SVG"), scenePoint, inView,
                            centre, offset, missing))
            return;
        skipToFiles = missing;
    } else if (data->hasFormat(kIllustratorMime)) {
        bool missing = false;
        if (pasteTranslated(QStringLiteral("ai"), data->data(kIllustratorMime), QStringLiteral("Paste AI"),
                            scenePoint, inView, centre, offset, missing))
            return;
        skipToFiles = missing;
    }

    // hasImage: an image from another program arrives as one of the image types, which Qt
    // offers as its own image format.
    if (!skipToFiles && svg.isEmpty() && data->hasImage()) {
        const QImage image = qvariant_cast<QImage>(data->imageData());
        // Held by the unique_ptr until release() hands it to the undo step. If the image is null
        // or setImage refuses it, the shape is deleted with the pointer and the paste goes on to
        // files and text.
        auto bitmap = std::make_unique<BitmapShape>();
        bitmap->cutSetting = currentCutSetting(true);
        if (!image.isNull() && bitmap->setImage(image, true, false, false)) {
            if (centre)
                offset = pasteTarget(scenePoint, inView) - bitmap->bounds().center();
            bitmap->translate(offset);
            appGlobals.undoStack.push(new UndoImportShape(bitmap.release(), QStringLiteral("Paste Bitmap"), nullptr));
            return;
        }
    }

    // Has to stand before the text branch: QMimeData also answers hasText() for a list of URLs,
    // and dropped files would otherwise be pasted as their addresses.
    if (data->hasUrls()) {
        openDroppedFiles(data, QPointF(scenePoint.x, scenePoint.y));
        return;
    }

    if (data->hasText()) {
        // Empty text is turned away before a shape is created, so no invisible shape and no empty
        // undo step come of it.
        const QString text = data->text();
        if (text.isEmpty())
            return;
        TextShape *shape = createTextShape();
        if (!shape)
            return;
        shape->setText(text);
        shape->cutSetting = currentCutSetting(false);
        // Text has no position of its own to keep, so centre and offset play no part: even Paste
        // in place puts it at the cursor, or in the middle of the view when the cursor is
        // elsewhere.
        shape->setTransform(Matrix2x3::fromTranslation(pasteTarget(scenePoint, inView)));
        appGlobals.undoStack.push(new UndoImportShape(shape, QStringLiteral("Paste Text"), nullptr));
    }
}

void MainWindow::pasteShapeList(const QByteArray &bytes, bool centre, bool inView, Point2 &offset,
                                Point2 scenePoint)
{
    // QBuffer needs a byte array it may modify, and the parameter is const. The copy shares its
    // data with the original until one of them is written to.
    QByteArray copy = bytes;
    QBuffer buffer(&copy);
    if (!buffer.open(QIODevice::ReadOnly))
        return;
    // The shapes are read into a document of their own, so the open project is not touched until
    // the undo step is pushed.
    LaserDocument scratch;
    // Use counts are the pasted copies' to raise, not the scratch document's.
    scratch.ReadShapes(&buffer, false);

    QList<Shape *> shapes;
    for (Shape *s = scratch.firstShape(); s; s = s->nextShape())
        shapes.append(s);
    // Data that is empty or yields no shapes ends here, before an undo step is made.
    if (shapes.isEmpty())
        return;
    // Taken before any mirroring and still right afterwards, because flipAbout mirrors around this
    // very point and leaves it in place. The offset below can therefore use it in both cases.
    const Point2 boundsCentre = boundsOfShapes(shapes).center();
    if (scratch.fileHasMirror) {
        // An axis is flipped only where the source and this program's preference differ. If the
        // data was written with X mirrored and it is not mirrored here, sx is -1; if both agree,
        // it stays 1. Data that carries no mirror settings is pasted as it is.
        const bool flipX = scratch.fileMirrorX != DocumentPrefs::mirrorX();
        const bool flipY = scratch.fileMirrorY != DocumentPrefs::mirrorY();
        if (flipX || flipY)
            flipAbout(shapes, boundsCentre, flipX ? -1.0f : 1.0f, flipY ? -1.0f : 1.0f);
    }
    if (centre)
        offset = pasteTarget(scenePoint, inView) - boundsCentre;
    appGlobals.undoStack.push(new UndoPasteShapes(shapes, offset));
    // Comes after the push, so that the path data of the shapes just pasted is covered too.
    document->poolPathData();
}

void MainWindow::on_ewEdit_customContextMenuRequested(const QPoint &pos)
{
    // With any other tool the right button brings up no menu, and the request is dropped.
    if (currentToolId != kSelectToolId)
        return;
    // A tool in the middle of a drag gets its release now. The menu is about to take over the
    // mouse, so the real release might never reach the tool and it would stay busy.
    if (UITool *tool = ewEdit->tool.get(); tool && tool->isBusy())
        tool->mouseRelease(ewEdit->mapToScene(pos));

    bool anyUnlocked = false;
    bool anyLocked = false;
    bool anyBitmap = false;
    // A mixed selection sets both flags, so the menu then offers Lock and Unlock side by side.
    for (Shape *s : std::as_const(selection.shapes)) {
        (s->isLocked() ? anyLocked : anyUnlocked) = true;
        anyBitmap = anyBitmap || s->kind() == ShapeKind::Bitmap;
    }
    const QList<Shape *> &sel = selection.shapes;
    const int count = sel.size();

    // Lives on the stack and is gone when this function returns. The actions put into it belong to
    // the form and the docks, as adding an existing QAction to a menu does not hand over
    // ownership.
    QMenu menu(this);
    QMenu *windows = menu.addMenu(QStringLiteral("Windows"));
    for (const char *name : kWindowToggleNames) {
        const QString objectName = QString::fromLatin1(name);
        // The docks built outside the form keep their own classes' object names.
        if (objectName == QLatin1String("consoleDock") && consoleDock)
            windows->addAction(consoleDock->toggleViewAction());
        else if (objectName == QLatin1String("artBrowserDock") && artBrowserDock)
            windows->addAction(artBrowserDock->toggleViewAction());
        else if (objectName == QLatin1String("cameraDock") && cameraDock)
            windows->addAction(cameraDock->toggleViewAction());
        else if (objectName == QLatin1String("macroDock") && macroDock)
            windows->addAction(macroDock->toggleViewAction());
        else if (objectName == QLatin1String("laserFilesDock") && laserFilesDock)
            windows->addAction(laserFilesDock->toggleViewAction());
        else if (objectName == QLatin1String("moveDock") && moveDock)
            windows->addAction(moveDock->toggleViewAction());
        else if (objectName == QLatin1String("cutLibraryDock") && cutLibraryDock)
            windows->addAction(cutLibraryDock->toggleViewAction());
        else if (auto *dock = findChild<QDockWidget *>(objectName))
            windows->addAction(dock->toggleViewAction());
        else if (auto *bar = findChild<QToolBar *>(objectName))
            windows->addAction(bar->toggleViewAction());
    }

    menu.addActions({ui->actionCut, ui->actionCopy, ui->actionPaste, ui->actionDuplicate});
    menu.addSeparator();
    menu.addAction(ui->actionDelete);
    menu.addSeparator();
    menu.addActions({ui->actionSelect_All, ui->actionGroup, ui->actionUngroup});
    if (anyUnlocked)
        menu.addAction(ui->actionLock_Selected_Shapes);
    if (anyLocked)
        menu.addAction(ui->actionUnlock_Selected_Shapes);
    menu.addSeparator();
    menu.addActions({ui->actionConvert_to_Path, ui->actionConvert_to_Bitmap});

    if (count == 2) {
        // Finds the text in either order: for a path and a text the index is 1. Two texts give 0
        // and two paths give 1, and the test of both kinds below rejects these pairs.
        const int textIndex = sel[0]->kind() == ShapeKind::Text ? 0 : 1;
        Shape *text = sel[textIndex];
        Shape *other = sel[1 - textIndex];
        if (text->kind() == ShapeKind::Text && other->kind() != ShapeKind::Text && text->outlinePath() &&
            other->outlinePath()) {
            menu.addAction(ui->actionApply_Path_to_Text);
            if (static_cast<TextShape *>(text)->usesBackupPath)
                ui->actionApply_Path_to_Text->setEnabled(false);
        }
    }
    if (count == 1) {
        if (sel[0]->kind() == ShapeKind::BarCode)
            menu.addAction(ui->actionEdit_BarCode);
        if (sel[0]->kind() == ShapeKind::Text) {
            menu.addAction(ui->actionEdit_Text);
            enableServedAction(ui->actionEdit_Text, !static_cast<TextShape *>(sel[0])->usesBackupPath);
        }
    }
    // Looks at the whole selection, so one text drawn from its backup path is enough, however many
    // other shapes are selected with it.
    const bool anyBackupPath = std::any_of(sel.cbegin(), sel.cend(), [](Shape *s) {
        return s->kind() == ShapeKind::Text && static_cast<TextShape *>(s)->usesBackupPath;
    });
    if (anyBackupPath)
        menu.addAction(ui->actionRemove_Backup_Path);

    // The enabled state is set for yes and no alike, even when the entries are left out of this
    // menu. The actions outlive the menu, and would otherwise keep the answer given for an earlier
    // selection.
    const bool canCrop = selectionCanApplyCrop(selection);
    enableServedAction(ui->actionApply_Crop_Path_to_Image, canCrop);
    enableServedAction(ui->actionCrop_Image, canCrop);
    if (canCrop)
        menu.addActions({ui->actionApply_Crop_Path_to_Image, ui->actionCrop_Image});
    const bool hasCrop = selectionHasImageMask(selection);
    enableServedAction(ui->actionRemove_Crop_from_Image, hasCrop);
    enableServedAction(ui->actionFlatten_Image_Crop, hasCrop);
    if (hasCrop)
        menu.addActions({ui->actionRemove_Crop_from_Image, ui->actionFlatten_Image_Crop});

    // Array members and the rest; members of two arrays answer nothing.
    const ArraySelection arrayParts = arraySelection();
    // No array means that the three commands on the array itself are disabled and left out. Adding
    // and removing are asked separately, as they depend on the mix of members and other shapes.
    const bool isArray = arrayParts.array != nullptr;
    const bool canAdd = arrayParts.canAdd();
    const bool canRemove = arrayParts.canRemove();
    enableServedAction(ui->actionEdit_Array, isArray);
    enableServedAction(ui->actionDuplicate_Array, isArray);
    enableServedAction(ui->actionFlatten_Array, isArray);
    enableServedAction(ui->actionAdd_To_Array, canAdd);
    enableServedAction(ui->actionRemove_From_Array, canRemove);
    if (isArray)
        menu.addActions({ui->actionEdit_Array, ui->actionDuplicate_Array, ui->actionFlatten_Array});
    if (canAdd)
        menu.addAction(ui->actionAdd_To_Array);
    if (canRemove)
        menu.addAction(ui->actionRemove_From_Array);
    if (isArray)
        menu.addAction(ui->actionExit_Array);

    menu.addSeparator();
    menu.addAction(ui->actionPreview);
    // With exactly one shape selected, anyBitmap says that this shape is the bitmap the image
    // commands work on.
    if (anyBitmap && count == 1)
        menu.addActions({ui->actionTrace_Image, ui->actionAdjust_Image, ui->actionSave_Processed_Bitmap});
    menu.addSeparator();
    menu.addAction(ui->actionShow_Properties);

    // exec() blocks, and a chosen Paste runs before it returns, so the flag and the position must
    // be set first. The position is in screen coordinates, which pasteClipboard maps back into the
    // view. Clearing the flag afterwards matters as much: a later Paste from the keyboard would
    // otherwise land at the old menu position.
    contextMenuOpen = true;
    contextMenuPos = QCursor::pos();
    menu.exec(contextMenuPos);
    contextMenuOpen = false;
}
