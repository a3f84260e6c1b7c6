/*
 * Walks the operator through three point pages and a result page, and turns three head positions
 * into a circle centre. Each button reads one point through readPoint(), which updates the valid
 * and separation flags; showPageForFlags() then picks the page from the valid flags. The third
 * point also starts ComputeCenter(). Jogging and the guide circle both use the stored centre,
 * while centreShown tells whether that centre still matches the three points.
 */
#include "ui/dialogs/CenterFinderDialog.h"

#include "core/AppGlobals.h"
#include "core/LaserEvent.h"
#include "core/LogHandler.h"
#include "core/MessageBoxes.h"
#include "core/geometry/LineIntersection.h"
#include "document/CutLayerLists.h"
#include "document/DeviceDefinition.h"
#include "document/undo/UndoCreateEllipse.h"
#include "laser/Core_MachineControl.h"
#include "laser/Protocol.h"

#include <QCheckBox>
#include <QDebug>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace {

// Smallest accepted distance between a point and the one read before it; exactly 4 mm passes.
constexpr float kMinSeparationMm = 4.0f;
constexpr int kToolLayerT1 = 30;
const char *const kOrdinals[3] = {"1st", "2nd", "3rd"};

// The page and the button arrive without a parent. The layout gives the button to the page, and
// the stacked widget takes the page when the caller adds it.
QWidget *pointPage(const char *name, const QString &instruction, const char *labelName, const char *picture,
                   QPushButton *button)
{
    auto *page = new QWidget;
    page->setObjectName(QLatin1String(name));
    auto *layout = new QVBoxLayout(page);
    auto *text = new QLabel(instruction, page);
    text->setWordWrap(true);
    auto *image = new QLabel(page);
    image->setObjectName(QLatin1String(labelName));
    image->setPixmap(QPixmap(QLatin1String(picture)));
    layout->addWidget(text);
    layout->addWidget(image);
    layout->addWidget(button);
    return page;
}

} // namespace

CenterFinderDialog::CenterFinderDialog(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("CenterFinderDialog"));
    setWindowTitle(tr("Center Finder"));
    resize(467, 272);
    const QString head = tr("laser head");
    pbSetFirst = new QPushButton(tr("Set First Circle Point"));
    pbSetFirst->setObjectName(QStringLiteral("pbSetFirst"));
    pbSetSecond = new QPushButton(tr("Set Second Circle Point"));
    pbSetSecond->setObjectName(QStringLiteral("pbSetSecond"));
    pbSetThird = new QPushButton(tr("Set Third Circle Point"));
    pbSetThird->setObjectName(QStringLiteral("pbSetThird"));

    stackedWidget = new QStackedWidget(this);
    stackedWidget->setObjectName(QStringLiteral("stackedWidget"));
    stackedWidget->addWidget(pointPage("page", tr("Move %1 to a point on the outside of the circle.").arg(head),
                                       "label", ":/res/graphics/point1.png", pbSetFirst));
    stackedWidget->addWidget(
        pointPage("page_2",
                  tr("Move %1 to a new point on the outside of the circle.  Separation helps accuracy.").arg(head),
                  "label_2", ":/res/graphics/point2.png", pbSetSecond));
    stackedWidget->addWidget(
        pointPage("page_3",
                  tr("Move %1 to a third point on the outside of the circle.  Separation helps accuracy.").arg(head),
                  "label_3", ":/res/graphics/point3.png", pbSetThird));

    auto *resultPage = new QWidget;
    resultPage->setObjectName(QStringLiteral("page_4"));
    auto *resultLayout = new QVBoxLayout(resultPage);
    QFont big = font();
    big.setPointSize(16);
    auto *caption = new QLabel(tr("Computed Position:"), resultPage);
    caption->setFont(big);
    result = new QLabel(resultPage);
    result->setObjectName(QStringLiteral("result"));
    result->setFont(big);
    pbJogToCenter = new QPushButton(tr("Jog to Circle Center"), resultPage);
    pbJogToCenter->setObjectName(QStringLiteral("pbJogToCenter"));
    pbJogToCenter->setMaximumHeight(80);
    checkBox = new QCheckBox(tr("Add Guide Circle to Project "), resultPage);
    checkBox->setObjectName(QStringLiteral("checkBox"));
    resultLayout->addWidget(caption);
    resultLayout->addWidget(result);
    resultLayout->addWidget(pbJogToCenter);
    resultLayout->addWidget(checkBox);
    stackedWidget->addWidget(resultPage);

    pbReset = new QPushButton(tr("Reset"), this);
    pbReset->setObjectName(QStringLiteral("pbReset"));
    buttonBox = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttonBox->setObjectName(QStringLiteral("buttonBox"));
    auto *side = new QVBoxLayout;
    side->addWidget(pbReset);
    side->addStretch();
    side->addWidget(buttonBox);
    auto *layout = new QHBoxLayout(this);
    layout->addWidget(stackedWidget, 1);
    layout->addLayout(side);

    // Finds the widgets by object name among the dialog's children, so it must run after every
    // page is in the stack. It also connects on_buttonBox_accepted() ahead of the accept
    // connection below, so the guide circle is added before the dialog closes.
    QMetaObject::connectSlotsByName(this);
    connect(buttonBox, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttonBox, &QDialogButtonBox::rejected, this, &QDialog::reject);
    Reset();
    stackedWidget->setCurrentIndex(0);
}

int CenterFinderDialog::page() const
{
    return stackedWidget->currentIndex();
}

QString CenterFinderDialog::resultText() const
{
    return result->text();
}

void CenterFinderDialog::Reset()
{
    // Only flags are cleared; the old coordinates stay in points, and the caller has to change the
    // page itself.
    valids[0] = valids[1] = valids[2] = false;
    // True means "no objection", so a pair that has not been measured yet does not count as too
    // close.
    sepOk12 = sepOk23 = true;
    centreShown = false;
}

void CenterFinderDialog::readPoint(int i, Protocol *pLaserComm)
{
    OptionalFloat x, y;
    const bool ok = pLaserComm && pLaserComm->GetPositionXY(x, y);
    if (ok) {
        Point2 read(x.value, y.value);
        const DeviceDefinition *device = appGlobals.device;
        // The offset is taken off before the point is stored, so the centre, the jog target and
        // the guide circle all follow from the corrected position. The separation is not affected
        // as long as the offset stays the same between reads.
        if (device && device->EnableProcessOffset)
            read -= Point2(device->ProcessOffsetX, device->ProcessOffsetY);
        points[i] = read;
        // The second point is measured against the first and the third against the second; the
        // first has nothing to compare with.
        if (i > 0) {
            const float separation = (points[i] - points[i - 1]).length();
            const bool enough = separation >= kMinSeparationMm;
            (i == 1 ? separation12 : separation23) = separation;
            (i == 1 ? sepOk12 : sepOk23) = enough;
            if (!enough)
                qDebug().noquote() << "-- Not enough separation - aborted";
        }
    }
    // Records only whether the read worked. Separation is kept in its own flags, which the click
    // handlers test before they change the page.
    valids[i] = ok;
    // Any new read makes the shown centre stale until the next computation.
    centreShown = false;
    if (fileLoggingOn) {
        // After a failed read this logs the last point stored in this slot, not a new position.
        qDebug().noquote() << QStringLiteral("%1 Actual:").arg(QLatin1String(kOrdinals[i])) << points[i].x
                           << points[i].y;
        qDebug().noquote() << QStringLiteral("%1 Valid:").arg(QLatin1String(kOrdinals[i])) << ok;
    }
}

void CenterFinderDialog::SetTargetA(Protocol *pLaserComm)
{
    readPoint(0, pLaserComm);
}

void CenterFinderDialog::SetTargetB(Protocol *pLaserComm)
{
    readPoint(1, pLaserComm);
}

void CenterFinderDialog::SetTargetC(Protocol *pLaserComm)
{
    readPoint(2, pLaserComm);
}

void CenterFinderDialog::showPageForFlags()
{
    // With points read in order, the page index equals the number of valid points. Other
    // combinations, such as a valid second point without the first, match no branch and leave the
    // page as it is.
    const bool a = valids[0], b = valids[1], c = valids[2];
    if (!a && !b && !c)
        stackedWidget->setCurrentIndex(0);
    else if (a && !b && !c)
        stackedWidget->setCurrentIndex(1);
    else if (a && b && !c)
        stackedWidget->setCurrentIndex(2);
    else if (a && b && c)
        stackedWidget->setCurrentIndex(3);
}

void CenterFinderDialog::showReadFailure()
{
    MessageBoxes::installed().showCriticalMessage(tr("Communication failed"),
                                                  tr("Unable to query the current position of the machine"));
}

void CenterFinderDialog::on_pbSetFirst_clicked()
{
    SetTargetA(protocol);
    if (!valids[0])
        showReadFailure();
    showPageForFlags();
}

void CenterFinderDialog::on_pbSetSecond_clicked()
{
    SetTargetB(protocol);
    if (!sepOk12) {
        MessageBoxes::installed().showCriticalMessage(tr("Unable to Calculate"),
                                                      tr("Not enough separation between points"));
        // Returning before the page change keeps the operator on this page, where the same button
        // reads the point again.
        return;
    }
    if (!valids[1])
        showReadFailure();
    showPageForFlags();
}

void CenterFinderDialog::on_pbSetThird_clicked()
{
    SetTargetC(protocol);
    if (!sepOk23) {
        MessageBoxes::installed().showCriticalMessage(tr("Unable to Calculate"),
                                                      tr("Not enough separation between points"));
        return;
    }
    if (!valids[2]) {
        showReadFailure();
        showPageForFlags();
        return;
    }
    showPageForFlags();
    // Runs with the result page already chosen; if no centre is found, ComputeCenter() resets the
    // flags and goes back to the first page.
    ComputeCenter();
}

void CenterFinderDialog::ComputeCenter()
{
    const Point2 p1 = points[0], p2 = points[1], p3 = points[2];
    // The centre lies where the perpendicular bisectors of p1-p2 and p2-p3 cross. Each direction
    // is its chord turned by 90 degrees. For (0,0), (10,0) and (10,10) the bisectors pass through
    // (5,0) running along y and through (10,5) running along x, and meet at (5,5).
    const Point2 direction1(p2.y - p1.y, p1.x - p2.x);
    const Point2 direction2(p2.y - p3.y, p3.x - p2.x);
    mid12 = (p1 + p2) / 2.0f;
    mid23 = (p2 + p3) / 2.0f;
    Point2 found;
    // Three points on one line have parallel bisectors and therefore no centre, so the operator
    // starts over.
    if (!lineIntersection(mid12, mid12 + direction1, mid23, mid23 + direction2, &found)) {
        MessageBoxes::installed().showCriticalMessage(tr("Center Finder Failed"), tr("Unable to calculate center"));
        Reset();
        showPageForFlags();
        return;
    }
    centre = found;
    // This slot can also be called directly, without three good reads; the centre then does not
    // count for the guide circle.
    centreShown = valids[0] && valids[1] && valids[2];
    result->setText(QString::asprintf("X: %0.1f, Y: %0.1f", double(centre.x), double(centre.y)));
    if (fileLoggingOn) {
        qDebug() << "test1:" << direction1;
        qDebug() << "test2:" << direction2;
        qDebug() << "mid1:" << mid12;
        qDebug() << "mid2:" << mid23;
        qDebug() << "center:" << centre;
    }
}

void CenterFinderDialog::on_pbReset_clicked()
{
    Reset();
    sendLaserEvent(1001);
    showPageForFlags();
}

void CenterFinderDialog::on_pbJogToCenter_clicked()
{
    const Point2 area = appGlobals.workspace.workAreaSize;
    // The borders are excluded: on a 400 x 300 bed a centre at x = 0 or x = 400 is refused.
    const bool inside = centre.x > 0.0f && centre.x < area.x && centre.y > 0.0f && centre.y < area.y;
    if (inside) {
        // Without a machine control object nothing moves and no message appears; the result page
        // stays.
        if (Core_MachineControl *control = Core_MachineControl::instance())
            control->SetLaserPosition(centre);
        return;
    }
    // An unreachable centre discards all three points. This also clears centreShown, so a later OK
    // adds no guide circle until a new centre is computed.
    Reset();
    sendLaserEvent(1001);
    stackedWidget->setCurrentIndex(0);
    MessageBoxes::installed().showCriticalMessage(tr("Definition Error"), tr("Cannot move to calculated center"));
}

void CenterFinderDialog::on_buttonBox_accepted()
{
    // Only a centre the result page shows, from the three points it was computed from.
    if (!checkBox->isChecked() || !centreShown)
        return;
    // On an exact circle the three distances are equal; averaging evens out float rounding. In the
    // example of ComputeCenter() each is about 7.07.
    const float radius =
        ((points[0] - centre).length() + (points[1] - centre).length() + (points[2] - centre).length()) / 3.0f;
    LayerPaletteEntry *layer = layerSlot(kToolLayerT1);
    if (!layer)
        return;
    // The size is the full width and height, so a radius of 7.07 is passed as 14.14 twice. Going
    // through the undo stack lets the user take the circle back.
    appGlobals.undoStack.push(new UndoCreateEllipse(centre, Point2(2.0f * radius, 2.0f * radius), *layer));
}
