#pragma once
// Picks shapes in a shown design view the way the operator does: a click on a shape's outline,
// Shift-clicks for the others, and commands run from their menu entries. The selection tool
// reads the modifiers of the click in progress from here: the keyboard state X reports is not
// the one QTest's click carries. One ViewClicks at a time.

#include "core/geometry/Point2.h"
#include "document/shapes/GroupShape.h"
#include "document/shapes/PathShape.h"
#include "document/shapes/Shape.h"
#include "ui/tools/UIToolSnapping.h"
#include "ui/view/EditWindow.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QCoreApplication>
#include <QList>
#include <QMenu>
#include <QMenuBar>
#include <QTest>

#include <algorithm>

namespace testsupport {

inline Qt::KeyboardModifiers viewClickModifiers = Qt::NoModifier;

class ViewClicks
{
public:
    static constexpr int kShownMs = 5000;

    explicit ViewClicks(EditWindow *view) : view(view) { ToolKeyboard::setQuery(&modifiers); }
    ~ViewClicks()
    {
        ToolKeyboard::setQuery(nullptr);
        viewClickModifiers = Qt::NoModifier;
    }
    ViewClicks(const ViewClicks &) = delete;
    ViewClicks &operator=(const ViewClicks &) = delete;

    // A square of `mm` about `centre` fills the view. Set by hand: without a machine the
    // workspace has no size to zoom to.
    void showScene(Point2 centre, float mm)
    {
        view->viewCenter = centre;
        view->zoom = float(std::min(view->width(), view->height())) / mm;
        view->updateTransform();
        view->update();
        QCoreApplication::processEvents();
    }

    // A point where a click picks the shape: inside a bitmap, on the first straight edge of a
    // path, on the first node of anything else (a curve, a text's first glyph); a group by its
    // first member.
    static Point2 pickPoint(Shape *s)
    {
        if (s->kind() == ShapeKind::Group) {
            const QList<Shape *> leaves = static_cast<GroupShape *>(s)->leafShapes();
            return leaves.isEmpty() ? s->bounds().center() : pickPoint(leaves.first());
        }
        if (s->kind() == ShapeKind::Bitmap)
            return s->bounds().center();
        PathShape *outline = s->outlinePath();
        const Matrix2x3 w = s->worldTransform();
        if (s->kind() == ShapeKind::Path && outline->primCount() > 0 && outline->prims[0].isLine()) {
            const PathPrimitive &first = outline->prims[0];
            return w.map((outline->vertexPos(first.p0) + outline->vertexPos(first.p1)) * 0.5f);
        }
        return w.map(outline->vertexPos(0));
    }
    QPoint viewPoint(Point2 p) const { return view->mapToView(p).toPoint(); }

    void click(Point2 p, Qt::KeyboardModifiers mods)
    {
        viewClickModifiers = mods;
        QTest::mouseClick(view, Qt::LeftButton, mods, viewPoint(p));
        viewClickModifiers = Qt::NoModifier;
        QCoreApplication::processEvents();
    }
    // A click on empty space (away from the view's edges, where a press starts a guide line),
    // then the shapes in order: the first plain, the others with Shift.
    void select(const QList<Shape *> &shapes, Point2 emptySpot)
    {
        click(emptySpot, Qt::NoModifier);
        for (int i = 0; i < shapes.size(); ++i)
            click(pickPoint(shapes[i]), i == 0 ? Qt::NoModifier : Qt::ShiftModifier);
    }

    // Opens the menu from its title in the bar and clicks the entry.
    static void runFromMenu(QMenuBar *bar, QMenu *menu, QAction *entry)
    {
        const QRect title = bar->actionGeometry(menu->menuAction());
        ASSERT_TRUE(title.isValid());
        QTest::mouseClick(bar, Qt::LeftButton, Qt::NoModifier, title.center());
        ASSERT_TRUE(QTest::qWaitFor([&] { return menu->isVisible(); }, kShownMs));
        ASSERT_TRUE(QTest::qWaitForWindowExposed(menu, kShownMs));
        const QRect place = menu->actionGeometry(entry);
        ASSERT_FALSE(place.isEmpty()) << entry->objectName().toStdString() << " is not in the menu";
        ASSERT_TRUE(entry->isEnabled()) << entry->objectName().toStdString() << " is disabled";
        QTest::mouseClick(menu, Qt::LeftButton, Qt::NoModifier, place.center());
        // The callers check what the entry did; the menu closing is only waited for.
        static_cast<void>(QTest::qWaitFor([&] { return !menu->isVisible(); }, kShownMs));
        QCoreApplication::processEvents();
    }

    // Opens the menu from its title in the bar, then its sub-menu from its entry, and clicks
    // the entry of the sub-menu.
    static void runFromSubmenu(QMenuBar *bar, QMenu *menu, QMenu *submenu, QAction *entry)
    {
        const QRect title = bar->actionGeometry(menu->menuAction());
        ASSERT_TRUE(title.isValid());
        QTest::mouseClick(bar, Qt::LeftButton, Qt::NoModifier, title.center());
        ASSERT_TRUE(QTest::qWaitFor([&] { return menu->isVisible(); }, kShownMs));
        ASSERT_TRUE(QTest::qWaitForWindowExposed(menu, kShownMs));
        const QRect opener = menu->actionGeometry(submenu->menuAction());
        ASSERT_FALSE(opener.isEmpty()) << submenu->objectName().toStdString() << " is not in the menu";
        QTest::mouseMove(menu, opener.center());
        QTest::mouseClick(menu, Qt::LeftButton, Qt::NoModifier, opener.center());
        ASSERT_TRUE(QTest::qWaitFor([&] { return submenu->isVisible(); }, kShownMs));
        ASSERT_TRUE(QTest::qWaitForWindowExposed(submenu, kShownMs));
        const QRect place = submenu->actionGeometry(entry);
        ASSERT_FALSE(place.isEmpty()) << entry->objectName().toStdString() << " is not in the sub-menu";
        ASSERT_TRUE(entry->isEnabled()) << entry->objectName().toStdString() << " is disabled";
        QTest::mouseMove(submenu, place.center());
        QTest::mouseClick(submenu, Qt::LeftButton, Qt::NoModifier, place.center());
        static_cast<void>(QTest::qWaitFor([&] { return !menu->isVisible(); }, kShownMs));
        QCoreApplication::processEvents();
    }

    // The same from whichever menu of the bar lists the entry directly.
    static void runFromMenu(QMenuBar *bar, QAction *entry)
    {
        for (QAction *title : bar->actions()) {
            QMenu *menu = title->menu();
            if (menu && menu->actions().contains(entry)) {
                runFromMenu(bar, menu, entry);
                return;
            }
        }
        ADD_FAILURE() << entry->objectName().toStdString() << " is in no menu of the bar";
    }

private:
    static Qt::KeyboardModifiers modifiers() { return viewClickModifiers; }

    EditWindow *view;
};

} // namespace testsupport
