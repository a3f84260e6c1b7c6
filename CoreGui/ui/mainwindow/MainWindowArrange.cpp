// The arrange and dock commands of the main window: each slot runs the operation of its name
// on the window's selection, and the grouping commands offer theirs in a pop-up menu.
#include "ui/mainwindow/MainWindow.h"

#include "document/shapeops/ArrangeSelection.h"
#include "ui/mainwindow/Ui_MainWindow.h"
#include "ui/shapeops/ArrangeCommands.h"
#include "ui/shapeops/DockShapes.h"

#include <QCursor>
#include <QMenu>

#include <numbers>

namespace {

// Angles here are in radians: pi / 2 is about 1.5708. The sign gives the direction, so one
// constant serves both 90 degree commands.
constexpr float kQuarterTurn = std::numbers::pi_v<float> / 2.0f;

} // namespace

// Shows the given actions as a menu at the mouse pointer and returns once it has closed. A null
// entry in the list stands for a separator, so callers can divide a long menu without a second
// parameter.
void MainWindow::popUpActions(const QList<QAction *> &actions)
{
    // The menu lives on the stack, which works because exec() below blocks until it closes. It
    // only lists the actions: addAction() with an existing QAction takes no ownership, so they
    // outlive the menu.
    QMenu menu(this);
    for (QAction *action : actions) {
        if (action)
            menu.addAction(action);
        else
            menu.addSeparator();
    }
    // The return value is not needed: picking an entry triggers that QAction itself, and whatever
    // is connected to its triggered signal runs. Dismissing the menu triggers nothing.
    menu.exec(QCursor::pos());
}

// The leading :: in the body is required. This member hides the free function of the same name, so
// an unqualified call with two arguments would find only the one-argument member and not compile.
void MainWindow::rotateSelection(float angle)
{
    ::rotateSelection(selection, angle);
}

void MainWindow::on_actionAlign_Vertically_triggered()
{
    popUpActions({ui->actionAlign_Left, ui->actionAlign_Vertical_Centers, ui->actionAlign_Right});
}

void MainWindow::on_actionAlign_Left_triggered()
{
    alignSelectionLeft(selection);
}

void MainWindow::on_actionAlign_Right_triggered()
{
    alignSelectionRight(selection);
}

void MainWindow::on_actionAlign_Vertical_Centers_triggered()
{
    alignSelectionX(selection, 1, QStringLiteral("vertical centers"));
}

void MainWindow::on_actionMove_to_Page_Center_triggered()
{
    // The two numbers pick the anchor, x first: -1 is left, 1 is right, 1 is upper and -1 is
    // lower, so 0, 0 is the center. The last argument chooses what moves: false the selection,
    // true the laser.
    moveSelectionToPageAnchor(selection, 0, 0, false);
}

void MainWindow::on_actionAlign_Horizontally_triggered()
{
    popUpActions({ui->actionAlign_Top, ui->actionAlign_Horizontal_Centers, ui->actionAlign_Bottom});
}

void MainWindow::on_actionAlign_Top_triggered()
{
    alignSelectionTop(selection);
}

void MainWindow::on_actionAlign_Bottom_triggered()
{
    alignSelectionBottom(selection);
}

void MainWindow::on_actionAlign_Horizontal_Centers_triggered()
{
    alignSelectionY(selection, 1, QStringLiteral("horizontal centers"));
}

void MainWindow::on_actionAlign_Centers_triggered()
{
    alignSelectionCenters(selection);
}

void MainWindow::on_actionBreak_apart_triggered()
{
    breakApart(selection);
}

void MainWindow::on_actionDistribute_Horizontally_triggered()
{
    popUpActions({ui->actionDistribute_Horizontal_Spaced, ui->actionDistribute_Horizontal_Centered});
}

void MainWindow::on_actionDistribute_Horizontal_Centered_triggered()
{
    // The first argument selects the spacing rule, 0 for centered and 1 for spaced; the last
    // selects the axis, 0 for horizontal and 1 for vertical. The four distribute slots are the
    // four combinations, and the text has to be kept in step with them.
    distributeSelection(0, selection, QStringLiteral("horizontal centers"), 0);
}

void MainWindow::on_actionDistribute_Horizontal_Spaced_triggered()
{
    distributeSelection(1, selection, QStringLiteral("horizontal spaced"), 0);
}

void MainWindow::on_actionDistribute_Vertically_triggered()
{
    popUpActions({ui->actionDistribute_Vertical_Spaced, ui->actionDistribute_Vertical_Centered});
}

void MainWindow::on_actionDistribute_Vertical_Centered_triggered()
{
    distributeSelection(0, selection, QStringLiteral("vertical centers"), 1);
}

void MainWindow::on_actionDistribute_Vertical_Spaced_triggered()
{
    distributeSelection(1, selection, QStringLiteral("vertical spaced"), 1);
}

void MainWindow::on_actionMove_H_Together_triggered()
{
    // The axis is passed as a character here, 'h' or 'v', not as the 0 or 1 that the distribute
    // calls take.
    moveSelectionTogether(selection, 'h');
}

void MainWindow::on_actionMove_V_Together_triggered()
{
    moveSelectionTogether(selection, 'v');
}

void MainWindow::on_actionFlip_Vertical_triggered()
{
    // One factor per axis: x keeps its sign and y is negated, so a vertical flip swaps top and
    // bottom. The horizontal flip negates x instead.
    flipSelection(selection, Point2(1.0f, -1.0f));
}

void MainWindow::on_actionFlip_Horizontal_triggered()
{
    flipSelection(selection, Point2(-1.0f, 1.0f));
}

void MainWindow::on_actionMirror_Across_Line_triggered()
{
    mirrorAcrossLine(selection);
}

void MainWindow::on_actionRotate_90_Clockwise_triggered()
{
    // A positive angle is clockwise for this call. The unqualified name resolves to the member
    // above, which adds the selection.
    rotateSelection(kQuarterTurn);
}

void MainWindow::on_actionRotate_90_Counter_Clockwise_triggered()
{
    rotateSelection(-kQuarterTurn);
}

void MainWindow::on_actionGroup_triggered()
{
    groupSelection(selection);
}

void MainWindow::on_actionMake_same_width_triggered()
{
    makeSameWidth(selection);
}

void MainWindow::on_actionMake_same_height_triggered()
{
    makeSameHeight(selection);
}

void MainWindow::on_actionMove_Selection_triggered()
{
    // The null entry becomes the separator: the ten commands before it move the selection, the
    // nine after it move the laser.
    popUpActions({ui->actionMove_to_Page_Center, ui->actionMove_to_Upper_Left, ui->actionMove_to_Upper_Right,
                  ui->actionMove_to_Lower_Left, ui->actionMove_to_Lower_Right, ui->actionMove_to_Laser_Position,
                  ui->actionMove_to_Left, ui->actionMove_to_Right, ui->actionMove_to_Top, ui->actionMove_to_Bottom,
                  nullptr, ui->actionMove_Laser_to_Selection_Center,
                  ui->actionMove_Laser_to_Upper_Left_of_Selection, ui->actionMove_Laser_to_Upper_Right_of_Selection,
                  ui->actionMove_Laser_to_Lower_Left_of_Selection, ui->actionMove_Laser_to_Lower_Right_of_Selection,
                  ui->actionMove_Laser_to_Top_of_Selection, ui->actionMove_Laser_to_Bottom_of_Selection,
                  ui->actionMove_Laser_to_Left_of_Selection, ui->actionMove_Laser_to_Right_of_Selection});
}

void MainWindow::on_actionMove_to_Upper_Left_triggered()
{
    moveSelectionToPageAnchor(selection, -1, 1, false);
}

void MainWindow::on_actionMove_to_Upper_Right_triggered()
{
    moveSelectionToPageAnchor(selection, 1, 1, false);
}

void MainWindow::on_actionMove_to_Lower_Left_triggered()
{
    moveSelectionToPageAnchor(selection, -1, -1, false);
}

void MainWindow::on_actionMove_to_Lower_Right_triggered()
{
    moveSelectionToPageAnchor(selection, 1, -1, false);
}

void MainWindow::on_actionMove_Laser_to_Selection_Center_triggered()
{
    // The slots that move the laser ask laserReadyToMove() first, at each trigger; when it returns
    // false the command ends without doing anything. The slots that move shapes have no such
    // condition.
    if (laserReadyToMove())
        moveSelectionToPageAnchor(selection, 0, 0, true);
}

void MainWindow::on_actionMove_Laser_to_Upper_Left_of_Selection_triggered()
{
    if (laserReadyToMove())
        moveSelectionToPageAnchor(selection, -1, 1, true);
}

void MainWindow::on_actionMove_Laser_to_Upper_Right_of_Selection_triggered()
{
    if (laserReadyToMove())
        moveSelectionToPageAnchor(selection, 1, 1, true);
}

void MainWindow::on_actionMove_Laser_to_Lower_Left_of_Selection_triggered()
{
    if (laserReadyToMove())
        moveSelectionToPageAnchor(selection, -1, -1, true);
}

void MainWindow::on_actionMove_Laser_to_Lower_Right_of_Selection_triggered()
{
    if (laserReadyToMove())
        moveSelectionToPageAnchor(selection, 1, -1, true);
}

void MainWindow::on_actionMove_to_Left_triggered()
{
    // For an edge exactly one of the two numbers is nonzero: x -1 or 1 for left or right, y 1 or
    // -1 for top or bottom.
    moveSelectionToPageEdge(selection, -1, 0, false);
}

void MainWindow::on_actionMove_to_Right_triggered()
{
    moveSelectionToPageEdge(selection, 1, 0, false);
}

void MainWindow::on_actionMove_to_Top_triggered()
{
    moveSelectionToPageEdge(selection, 0, 1, false);
}

void MainWindow::on_actionMove_to_Bottom_triggered()
{
    moveSelectionToPageEdge(selection, 0, -1, false);
}

void MainWindow::on_actionMove_Laser_to_Top_of_Selection_triggered()
{
    // Same edge numbers as the page commands; the final true makes the laser the thing that moves,
    // hence the check.
    if (laserReadyToMove())
        moveSelectionToPageEdge(selection, 0, 1, true);
}

void MainWindow::on_actionMove_Laser_to_Bottom_of_Selection_triggered()
{
    if (laserReadyToMove())
        moveSelectionToPageEdge(selection, 0, -1, true);
}

void MainWindow::on_actionMove_Laser_to_Left_of_Selection_triggered()
{
    if (laserReadyToMove())
        moveSelectionToPageEdge(selection, -1, 0, true);
}

void MainWindow::on_actionMove_Laser_to_Right_of_Selection_triggered()
{
    if (laserReadyToMove())
        moveSelectionToPageEdge(selection, 1, 0, true);
}

void MainWindow::on_actionMove_to_Laser_Position_triggered()
{
    // Here the shapes go to the laser, so laserReadyToMove() is not consulted.
    moveSelectionToLaserPosition(selection);
}

void MainWindow::on_actionPush_forward_in_draw_order_triggered()
{
    // The first flag is the direction, true for forward; the second is true to go all the way to
    // the front or back, and false for a push forward or backward.
    changeSelectionDrawOrder(selection, true, false);
}

void MainWindow::on_actionPush_backward_in_draw_order_triggered()
{
    changeSelectionDrawOrder(selection, false, false);
}

void MainWindow::on_actionPush_to_front_triggered()
{
    changeSelectionDrawOrder(selection, true, true);
}

void MainWindow::on_actionPush_to_back_triggered()
{
    changeSelectionDrawOrder(selection, false, true);
}

void MainWindow::on_actionDock_Left_triggered()
{
    // Unlike the arrange calls above, the dock calls pass only a direction and not the selection.
    dockSelection(Dock::Command::Left);
}

void MainWindow::on_actionDock_Right_triggered()
{
    dockSelection(Dock::Command::Right);
}

void MainWindow::on_actionDock_Up_triggered()
{
    dockSelection(Dock::Command::Up);
}

void MainWindow::on_actionDock_Down_triggered()
{
    dockSelection(Dock::Command::Down);
}
