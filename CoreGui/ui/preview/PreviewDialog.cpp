/*
 * Plays a job plan back along a slider of simulated time and lets the operator pick the point to
 * run, send or save the job from. The progress slider holds the position: playback ticks, the play
 * button and setJob all set it, and its change handler passes the value on to the simulation view.
 * setJob comes before any playback, since it fills the view and sets maxPosition, the end that
 * playing, stopping and the resume button are measured against. Picking a resume point stores its
 * ids in the dialog and accepts it.
 */
#include "ui/preview/PreviewDialog.h"

#include "core/AppGlobals.h"
#include "core/MessageBoxes.h"
#include "document/CutSetting.h"
#include "laser/Protocol.h"
#include "planning/CutBuilder.h"
#include "ui/dialogs/FileDialog.h"
#include "ui/prefs/AppPrefs.h"
#include "ui/preview/PreviewColours.h"
#include "ui/preview/SimulationWidget.h"
#include "ui/preview/Ui_PreviewDialog.h"

#include <QAction>
#include <QCheckBox>
#include <QCursor>
#include <QDebug>
#include <QFileInfo>
#include <QGraphicsDropShadowEffect>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QPixmap>
#include <QPushButton>
#include <QScreen>
#include <QSlider>
#include <QTimerEvent>

#include <cmath>

namespace {

// Sets only how often playback moves. The step comes from the measured time between ticks, so a
// late tick makes a longer step instead of slowing the job down.
constexpr int kPlaybackTickMs = 50;
// The reciprocal of kKeyZoomOut (1.25 x 0.8 = 1), so one press in and one press out cancel.
constexpr float kKeyZoomIn = 1.25f;
constexpr float kKeyZoomOut = 0.8f;
// The slider value of the first entry in kPlaySpeeds. Change the two together: value 0 has to land
// on index 3, the speed 1.0 that the constructor starts with.
constexpr int kPlaySpeedLowest = -3;
constexpr float kPlaySpeeds[] = {0.1f, 0.2f, 0.5f, 1.0f, 2.0f, 5.0f, 10.0f, 20.0f, 40.0f};
constexpr int kPlaySpeedCount = int(std::size(kPlaySpeeds));
constexpr qreal kShadowOffset = 3.0;
constexpr qreal kShadowBlur = 20.0;
// Metric display unit kinds; the others show inches.
constexpr int kLastMetricUnitKind = 1;
constexpr int kSaveFileMode = 2;

// The format takes red, green and blue as three integers. Alpha is not passed, so a translucent
// colour is written as its solid one.
QString colourSheet(const char *format, const QColor &c)
{
    return QString::asprintf(format, c.red(), c.green(), c.blue());
}

} // namespace

// Drops fractions of a second and shows hours only from 60 minutes on: 125.9 gives 2:05, while
// 3725 gives m = 62, s = 5, h = 1 and so 1:02:05.
QString formatJobTime(float seconds)
{
    const int m = int(seconds / 60.0f);
    const int s = int(seconds - 60.0f * float(m));
    const int h = m / 60;
    if (h == 0)
        return QString::asprintf("%d:%02d", m, s);
    return QString::asprintf("%d:%02d:%02d", h, m % 60, s);
}

PreviewDialog::PreviewDialog(QWidget *parent)
    : QDialog(parent)
    , ui(std::make_unique<Ui_PreviewDialog>())
{
    ui->setupUi(this);
    ui->cbBacklash->setChecked(previewShowBacklash);
    ui->cbBacklash->hide();
    firstShow = true;
    // The speed of slider value 0. It is set here because setValue below runs the change handler
    // only if the value differs from the one the slider has.
    playSpeed = 1.0f;
    fromHere = false;
    fromHereMode = 0;
    resumeItem = resumePass = resumePoint = 0;

    AppPrefs *prefs = appGlobals.prefs;
    const bool traversals = prefs ? prefs->PreviewShowTraversals : true;
    const bool shade = prefs ? prefs->PreviewShadeByPower : false;
    const bool inverted = prefs ? prefs->PreviewInverted : false;
    ui->cbShowTraversals->setChecked(traversals);
    ui->cbShadeByPower->setChecked(shade);
    ui->cbInvert->setChecked(inverted);
    setViewInvert(inverted);
    SimulationWidget *v = view();
    v->showTraversals = ui->cbShowTraversals->isChecked();
    v->resetPlayback();
    v->update();
    v->shadeByPower = ui->cbShadeByPower->isChecked();
    v->resetPlayback();
    v->update();
    ui->hsPlaySpeed->setValue(prefs ? prefs->PreviewPlaySpeed : 0);
    ui->pbRunFromHere->setEnabled(false);
    updateLegend();
    // Runs for the whole life of the dialog; timerEvent ignores the ticks while nothing plays.
    m_timerId = startTimer(kPlaybackTickMs, Qt::CoarseTimer);
}

PreviewDialog::~PreviewDialog()
{
    if (m_timerId)
        killTimer(m_timerId);
}

SimulationWidget *PreviewDialog::view() const
{
    return ui->widget;
}

// Returns early when the view already has this setting, so a repeated call does not restart the
// drawing. It leaves the check box alone; callers keep the two in step.
void PreviewDialog::setViewInvert(bool on)
{
    SimulationWidget *v = view();
    if (v->invert == on)
        return;
    v->invert = on;
    v->resetPlayback();
    v->update();
}

void PreviewDialog::setJob(CutBuilder *plan, Point2 startPoint)
{
    SimulationWidget *v = view();
    v->loadPlan(plan, startPoint, true);
    // Set before the slider moves, because the change handler compares the new value with
    // maxPosition to enable the resume button.
    maxPosition = v->maxPosition;
    // The range goes before the value: a slider clamps its value to the range it has at that
    // moment.
    ui->hsProgress->setMaximum(maxPosition);
    ui->hsProgress->setPageStep(maxPosition / 100);
    ui->hsProgress->setValue(maxPosition);
    // The change handler does not run if the slider already stood at this value, so the button is
    // switched off here as well. At the end of the job nothing is left to run.
    ui->pbRunFromHere->setEnabled(false);

    // Negative image layers are meant for dark material: a job of (nearly) only those opens
    // inverted, without touching the stored choice.
    if (plan) {
        int settings = 0;
        int negativeImages = 0;
        for (const CutSetting *s : std::as_const(plan->jobSettings)) {
            if (!s)
                continue;
            ++settings;
            // The first sublayer alone decides whether a setting counts as an image.
            if (!s->subLayers.isEmpty() && s->subLayers.first().type == CutType::Image && s->negative)
                ++negativeImages;
        }
        // One setting of another kind is tolerated: of 3 settings, 2 negative images pass (2 >= 2)
        // and 1 does not. The first test keeps out a job with a single ordinary setting, where 0
        // >= 0 would hold.
        if (negativeImages >= 1 && negativeImages >= settings - 1) {
            ui->cbInvert->setChecked(true);
            setViewInvert(true);
        }
    }
    updateStatistics();
}

// Reads the totals from the view, so it runs after loadPlan. Distances are rounded to whole units,
// and only they are scaled by lengthFactor; the times are the same in both branches.
void PreviewDialog::updateStatistics()
{
    const SimulationWidget *v = view();
    const DisplayUnits &units = appGlobals.displayUnits;
    if (units.kind <= kLastMetricUnitKind) {
        ui->lblCutStats->setText(
            tr("Cut distance: %1 mm (~%2)   Rapid moves: %3 mm (~%4)   Total time estimated: %5",
               "preview info in mm")
                .arg(std::lround(v->cutDistance))
                .arg(formatJobTime(v->cutTime))
                .arg(std::lround(v->rapidDistance))
                .arg(formatJobTime(v->rapidTime))
                .arg(formatJobTime(v->totalTime)));
    } else {
        ui->lblCutStats->setText(
            tr("Cut distance: %1 in (~%2)   Rapid moves: %3 in (~%4)   Total time estimated: %5",
               "preview info in inches")
                .arg(std::lround(v->cutDistance * units.lengthFactor))
                .arg(formatJobTime(v->cutTime))
                .arg(std::lround(v->rapidDistance * units.lengthFactor))
                .arg(formatJobTime(v->rapidTime))
                .arg(formatJobTime(v->totalTime)));
    }
    // Which limits the estimate used: lowered to the controller's where it reported them,
    // else the device's own (said in the tool tip).
    const QString controllerRates = tr("Estimated with the controller's rates ($110-$112, $120-$122, $11) where "
                                       "lower than the device's");
    if (v->controllerLimits)
        ui->lblCutStats->setText(ui->lblCutStats->text() + QStringLiteral("   ") + controllerRates);
    ui->lblCutStats->setToolTip(v->controllerLimits ? controllerRates
                                                    : tr("Estimated with the speeds and accelerations of Device Settings"));
}

// Call it after each change of the legend, invert or backlash choice. The cut colour depends on
// the global backlash flag, so that flag has to be set first.
void PreviewDialog::updateLegend()
{
    const bool show = ui->cbShowLegend->isChecked();
    const bool showBacklash = ui->cbBacklash->isChecked() && show;
    // The swatch shows the colour the cuts are drawn in.
    QColor cut = previewColour(previewCutRole());
    QColor ground = previewColour(kPreviewBackground);
    // Text and borders use the cut colour and the shadow uses the ground, so swapping both keeps
    // the contrast between them.
    if (ui->cbInvert->isChecked())
        std::swap(cut, ground);

    struct Row
    {
        QLabel *swatch;
        QLabel *text;
        QColor fill;
        bool visible;
    };
    const Row rows[] = {
        {ui->lblLegendCutImg, ui->lblLegendCutText, cut, show},
        {ui->lblLegendMoveImg, ui->lblLegendMoveText, previewColour(kPreviewMove), show},
        {ui->lblLegendBacklashLowImg, ui->lblLegendBacklashLowText, previewColour(kPreviewBacklashLow), showBacklash},
        {ui->lblLegendBacklashHighImg, ui->lblLegendBacklashHighText, previewColour(kPreviewBacklashHigh), showBacklash},
    };
    const QString marker = appGlobals.themeStyles.styleSheet(QStringLiteral("LabelLegendMarker"));
    for (const Row &row : rows) {
        row.text->setVisible(row.visible);
        row.swatch->setVisible(row.visible);
        if (!row.visible)
            continue;
        row.text->setStyleSheet(colourSheet("QLabel {color: #%02x%02x%02x; }", cut));
        // The label owns its effect once it is set. Later calls find it here and only recolour it,
        // so no new effect is made at each update.
        auto *shadow = qobject_cast<QGraphicsDropShadowEffect *>(row.text->graphicsEffect());
        if (!shadow) {
            shadow = new QGraphicsDropShadowEffect(view());
            row.text->setGraphicsEffect(shadow);
        }
        shadow->setOffset(kShadowOffset);
        shadow->setBlurRadius(kShadowBlur);
        shadow->setColor(ground);
        shadow->setEnabled(true);
        shadow->update();

        row.swatch->setText(QString());
        QPixmap pixmap(row.swatch->size());
        pixmap.fill(row.fill);
        row.swatch->setPixmap(pixmap);
        row.swatch->setStyleSheet(marker + colourSheet("QLabel {border-color: #%02x%02x%02x; }", cut));
    }
}

// Maps a slider value to a table entry: -3 gives index 0 and speed 0.1, 0 gives index 3 and 1.0, 5
// gives index 8 and 40. Values outside that range take the nearest end.
float PreviewDialog::playSpeedFor(int value)
{
    const int index = std::clamp(value - kPlaySpeedLowest, 0, kPlaySpeedCount - 1);
    return kPlaySpeeds[index];
}

QString PreviewDialog::playSpeedText(float speed)
{
    // Slow speeds are shown as a divisor. The added 0.4 keeps truncation from losing one when the
    // division comes out just below a whole number: 0.2 gives about 5.4 and so "/ 5".
    if (speed < 1.0f)
        return QString::asprintf("/ %d", int(1.0f / speed + 0.4f));
    return QString::asprintf("x %d", int(speed));
}

// Converts elapsed real time to slider units, rounded to the nearest: at speed 2 a 50 ms step
// covers a tenth of a second of the job.
int PreviewDialog::playbackAdvance(float speed, qint64 stepMs)
{
    return int(speed * float(SimulationWidget::kUnitsPerSecond) * float(stepMs) / 1000.0f + 0.5f);
}

void PreviewDialog::on_pbOk_clicked()
{
    accept();
}

void PreviewDialog::on_hsProgress_valueChanged(int value)
{
    SimulationWidget *v = view();
    // Going backwards, or leaving position 0, starts the playback afresh; a forward move continues
    // from what the view has already reached.
    if (value < v->position || v->position == 0)
        v->resetPlayback();
    v->position = value;
    v->drawingComplete = false;
    v->update();
    ui->lblTime->setText(formatJobTime(float(value) / SimulationWidget::kUnitsPerSecond));
    ui->pbRunFromHere->setEnabled(value < maxPosition);
}

// The clicked signal comes from the operator and not from setChecked, so the constructor's set-up
// does not pass through here. The choice is stored at once and survives a rejected dialog.
void PreviewDialog::on_cbShowTraversals_clicked(bool checked)
{
    SimulationWidget *v = view();
    v->showTraversals = checked;
    v->resetPlayback();
    v->update();
    if (appGlobals.prefs)
        appGlobals.prefs->PreviewShowTraversals = checked;
}

void PreviewDialog::on_cbShadeByPower_clicked(bool checked)
{
    SimulationWidget *v = view();
    v->shadeByPower = checked;
    v->resetPlayback();
    v->update();
    if (appGlobals.prefs)
        appGlobals.prefs->PreviewShadeByPower = checked;
}

void PreviewDialog::on_PreviewDialog_finished(int result)
{
    AppPrefs *prefs = appGlobals.prefs;
    if (!prefs)
        return;
    // The play speed is stored only here, so rejecting the dialog leaves the old one. The window's
    // place and size below are stored however the dialog ends.
    if (result == QDialog::Accepted) {
        prefs->PreviewShowTraversals = ui->cbShowTraversals->isChecked();
        prefs->PreviewShadeByPower = ui->cbShadeByPower->isChecked();
        prefs->PreviewInverted = ui->cbInvert->isChecked();
        prefs->PreviewPlaySpeed = ui->hsPlaySpeed->value();
    }
    qDebug().noquote() << "storing preview window";
    prefs->PreviewPosX = float(pos().x());
    prefs->PreviewPosY = float(pos().y());
    prefs->PreviewSizeX = float(width());
    prefs->PreviewSizeY = float(height());
}

Qt::KeyboardModifiers PreviewDialog::currentModifiers() const
{
    return QGuiApplication::keyboardModifiers();
}

void PreviewDialog::on_pbSaveImage_clicked()
{
    // Shift has to be the only modifier held; together with Ctrl it does not count.
    const bool transparent = currentModifiers() == Qt::ShiftModifier;
    AppPrefs *prefs = appGlobals.prefs;
    const QString folder = prefs ? prefs->LastExportPath : QString();
    const QStringList paths = runFileDialog(this, tr("Save Image"), {tr("Image files (*.png *.jpg)")}, nullptr,
                                            folder, kSaveFileMode, QString(), QStringLiteral("png"));
    if (paths.isEmpty() || paths.first().isEmpty())
        return;
    const QString path = paths.first();
    if (!view()->saveImage(path, transparent)) {
        // The folder is remembered only for a picture that exists.
        MessageBoxes::installed().showWarningMessage(tr("Save Image"),
                                                     tr("The image could not be saved to %1.").arg(path), false, false);
        return;
    }
    if (prefs)
        prefs->LastExportPath = QFileInfo(path).absolutePath();
}

void PreviewDialog::on_pbPlay_clicked(bool checked)
{
    if (checked) {
        // Play pressed at the end starts over from the beginning; anywhere else it continues from
        // the slider.
        if (ui->hsProgress->value() == maxPosition)
            ui->hsProgress->setValue(0);
        ui->pbPlay->setText(tr("Pause", "Pause playback of the preview"));
        playing = true;
        // Restarting the clock keeps the time spent paused out of the first step.
        playClock.restart();
        lastTickMs = playClock.elapsed();
    } else {
        playing = false;
        ui->pbPlay->setText(tr("Play", "Begin playing the preview"));
    }
}

// setChecked does not emit clicked, so on_pbPlay_clicked is not run and the button text and
// playing flag are set here.
void PreviewDialog::stopPlaying()
{
    ui->hsProgress->setValue(maxPosition);
    ui->pbPlay->setChecked(false);
    ui->pbPlay->setText(tr("Play", "Begin playing the preview"));
    playing = false;
    updateLegend();
}

void PreviewDialog::timerEvent(QTimerEvent *)
{
    if (!playing)
        return;
    const qint64 now = playClock.elapsed();
    const qint64 step = now - lastTickMs;
    lastTickMs = now;
    const int target = ui->hsProgress->value() + playbackAdvance(playSpeed, step);
    // Landing exactly on the end still counts as playing; a later tick that would go past it stops
    // the playback and leaves the slider at the end.
    if (target <= maxPosition) {
        ui->hsProgress->setValue(target);
        return;
    }
    stopPlaying();
}

void PreviewDialog::on_hsPlaySpeed_valueChanged(int value)
{
    playSpeed = playSpeedFor(value);
    ui->lblPlaySpeed->setText(playSpeedText(playSpeed));
}

void PreviewDialog::on_cbInvert_clicked(bool checked)
{
    setViewInvert(checked);
    updateLegend();
}

void PreviewDialog::on_cbBacklash_clicked(bool checked)
{
    // Set before updateLegend, which picks the cut colour by this flag.
    previewShowBacklash = checked;
    view()->resetPlayback();
    updateLegend();
}

void PreviewDialog::runFromHereMenu(QMenu &menu)
{
    menu.exec(QCursor::pos());
}

// Starting from here is offered even with no protocol; sending and saving are added only where the
// protocol supports them.
void PreviewDialog::on_pbRunFromHere_clicked()
{
    QMenu menu(this);
    menu.addAction(ui->actionStartFromHere);
    if (Protocol *protocol = appGlobals.protocol) {
        if (protocol->SupportsSendToMemory())
            menu.addAction(ui->actionSendFromHere);
        if (protocol->SupportsJobFile())
            menu.addAction(ui->actionSaveFromHere);
    }
    runFromHereMenu(menu);
}

// Shared end of the three resume actions: mode tells which was chosen. The ids are copied before
// accept, so they are in place when the dialog's run returns.
void PreviewDialog::takeFromHere(int mode)
{
    // The simulator stands where the last paint left it; bring it to the slider first.
    view()->drawPending();
    int32_t item = 0, pass = 0, primitive = 0;
    // With no current ids the dialog stays open and fromHere is left unchanged.
    if (!view()->simulator.currentIds(item, pass, primitive))
        return;
    resumeItem = item;
    resumePass = pass;
    resumePoint = primitive;
    fromHere = true;
    fromHereMode = mode;
    accept();
}

void PreviewDialog::on_actionStartFromHere_triggered()
{
    takeFromHere(FromHereStart);
}

void PreviewDialog::on_actionSendFromHere_triggered()
{
    takeFromHere(FromHereSend);
}

void PreviewDialog::on_actionSaveFromHere_triggered()
{
    takeFromHere(FromHereSave);
}

void PreviewDialog::on_cbShowLegend_clicked(bool)
{
    updateLegend();
}

// Equal counts as plus, since on many keyboards the two share a key and plus needs Shift. Escape
// accepts instead of rejecting, so on_PreviewDialog_finished stores the options too.
void PreviewDialog::keyPressEvent(QKeyEvent *event)
{
    const int key = event->key();
    if (key == Qt::Key_Plus || key == Qt::Key_Equal)
        view()->zoomBy(kKeyZoomIn);
    else if (key == Qt::Key_Minus)
        view()->zoomBy(kKeyZoomOut);
    else if (event->key() == Qt::Key_Escape)
        accept();
    // Every other key stops here, so Enter presses no button.
    event->accept();
}

void PreviewDialog::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (!firstShow)
        return;
    // Cleared before the checks, so a later show never moves a window the operator has placed,
    // even if nothing was restored the first time.
    firstShow = false;
    AppPrefs *prefs = appGlobals.prefs;
    // Holding Shift while the preview opens skips the stored place and size, and so does a stored
    // width of 0 or less.
    if (!prefs || (currentModifiers() & Qt::ShiftModifier) || !(prefs->PreviewSizeX > 0.0f))
        return;
    qDebug().noquote() << "restoring preview window";
    const QPoint at(int(prefs->PreviewPosX), int(prefs->PreviewPosY));
    // The stored corner must lie in the usable area of a present screen; otherwise, as after a
    // monitor was unplugged, the window keeps its default place and size.
    const QScreen *screen = QGuiApplication::screenAt(at);
    if (!screen || !screen->availableGeometry().contains(at))
        return;
    move(at);
    resize(int(prefs->PreviewSizeX), int(prefs->PreviewSizeY));
}
