// The job preview, as Preview and the job builder open it, and the continuous frame of the frame
// command.
#include "ui/mainwindow/MainWindow.h"

#include "core/AppGlobals.h"
#include "ui/mainwindow/JobBuild.h"
#include "ui/preview/FrameContinuous.h"
#include "ui/preview/PreviewDialog.h"

void MainWindow::on_actionPreview_triggered()
{
    // The document as Start would run it on the current device, shown instead of sent.
    startJob(JobKind::Preview, nullptr);
}

MainWindow::JobPreviewAnswer MainWindow::runJobPreview(CutBuilder *plan, Point2 jobOrigin, QWidget *parent)
{
    PreviewDialog dialog(parent ? parent : this);
    dialog.setWindowFlag(Qt::Window);
    dialog.setJob(plan, jobOrigin);
    JobPreviewAnswer answer;
    answer.accepted = dialog.exec() == QDialog::Accepted;
    if (!answer.accepted || !dialog.fromHere)
        return answer;
    switch (dialog.fromHereMode) {
    case PreviewDialog::FromHereStart:
        answer.action = JobKind::Start;
        break;
    case PreviewDialog::FromHereSend:
        answer.action = JobKind::Send;
        break;
    case PreviewDialog::FromHereSave:
        answer.action = JobKind::Save;
        break;
    default:
        return answer;
    }
    answer.hasStartPoint = true;
    answer.startPoint[0] = dialog.resumeItem;
    answer.startPoint[1] = dialog.resumePass;
    answer.startPoint[2] = dialog.resumePoint;
    return answer;
}

int MainWindow::runFrameContinuous(const QList<Point2> &outline, const JobSetup &setup, float speed, float power,
                                   bool fire)
{
    FrameContinuous dialog(this);
    dialog.protocol = appGlobals.protocol;
    dialog.outline = outline;
    dialog.jobSetup = setup;
    dialog.frameSpeed = speed;
    dialog.framePower = power;
    dialog.fire = fire;
    return dialog.exec();
}
