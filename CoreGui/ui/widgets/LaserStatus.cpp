#include "ui/widgets/LaserStatus.h"

#include "ui/theme/ColourContrast.h"

#include <QPainter>
#include <QRegion>
#include <QStringList>

#include <algorithm>
#include <cmath>
#include <iterator>

namespace {

constexpr int kSecondsPerMinute = 60;
constexpr int kSecondsPerHour = 3600;
constexpr int kTextMargin = 4;
constexpr int kHintWidth = 300;
constexpr int kHintHeight = 20;
// The rest of the line is the state colour lightened by this factor (percent).
constexpr int kBackgroundLighter = 170;
// The line is read at a glance, from a distance: its text aims well above the readable minimum,
// so a theme's text that does not read becomes nearly black or white, not a grey at the limit.
constexpr double kStatusTextRatio = 7.0;

// One colour per state: grey when there is no machine, green when it waits, the busy states
// in the colour of work in progress, red where the operator has to act before a job runs, a
// paused job in a yellow of its own, still a job under way, and a blue grey for a link that
// waits for its controller.
const QColor kStateColours[] = {
    QColor(0x9e, 0x9e, 0x9e),
    QColor(0x4c, 0xaf, 0x50),
    QColor(0xff, 0xa0, 0x00),
    QColor(0xff, 0x70, 0x43),
    QColor(0xe5, 0x39, 0x35),
    QColor(0xe5, 0x39, 0x35),
    QColor(0xfd, 0xd8, 0x35),
    QColor(0x78, 0x90, 0x9c),
};
static_assert(std::size(kStateColours) == LaserStatus::Waiting + 1, "one colour per state");

// The states of a job under way: they show its progress.
bool showsProgress(int state)
{
    return state == LaserStatus::Busy || state == LaserStatus::BusyUntimed || state == LaserStatus::Paused;
}

QString clockText(float seconds)
{
    // Whole seconds gone, as the preview gives its times: the same estimate reads the same.
    const int s = int(std::max(0.0f, seconds));
    return QStringLiteral("%1:%2:%3")
        .arg(s / kSecondsPerHour)
        .arg((s % kSecondsPerHour) / kSecondsPerMinute, 2, 10, QLatin1Char('0'))
        .arg(s % kSecondsPerMinute, 2, 10, QLatin1Char('0'));
}

} // namespace

LaserStatus::LaserStatus(QWidget *parent) : QFrame(parent)
{
    setFrameShape(QFrame::StyledPanel);
}

void LaserStatus::setState(int state)
{
    if (state < Disconnected || state > Waiting || state == currentState)
        return;
    currentState = state;
    update();
}

void LaserStatus::setAlarmCode(int alarmCode)
{
    const int code = std::max(alarmCode, 0);
    if (code == alarm)
        return;
    alarm = code;
    update();
}

LaserStatus::Tone LaserStatus::tone() const
{
    switch (currentState) {
    case Ready:
        return Tone::Good;
    case Busy:
    case BusyUntimed:
    case Paused:
        return Tone::Working;
    case Locked:
    case NotAnswering:
        return Tone::Warning;
    default:
        return Tone::Offline;
    }
}

QColor LaserStatus::stateColour() const
{
    return kStateColours[currentState];
}

QColor LaserStatus::backgroundColour() const
{
    return stateColour().lighter(kBackgroundLighter);
}

QColor LaserStatus::textColour() const
{
    return ColourContrast::readableOn(palette().color(QPalette::WindowText), backgroundColour(), kStatusTextRatio);
}

QColor LaserStatus::doneTextColour() const
{
    return ColourContrast::readableOn(palette().color(QPalette::WindowText), stateColour(), kStatusTextRatio);
}

void LaserStatus::setProgress(float progress)
{
    const float p = std::isnan(progress) || progress < 0.0f ? -1.0f : std::min(progress, 1.0f);
    if (p == jobProgress)
        return;
    jobProgress = p;
    update();
}

void LaserStatus::setTimes(float elapsed, float total)
{
    if (elapsed == elapsedSeconds && total == totalSeconds)
        return;
    elapsedSeconds = elapsed;
    totalSeconds = total;
    update();
}

void LaserStatus::setFeederEnabled(bool enabled)
{
    feeder = enabled;
    update();
}

void LaserStatus::setPrintAndCut(bool enabled, bool scaled)
{
    printAndCut = enabled;
    printAndCutScaled = enabled && scaled;
    update();
}

void LaserStatus::setAutoFeed(bool enabled)
{
    autoFeed = enabled;
    update();
}

void LaserStatus::setMirrored(bool on)
{
    mirrored = on;
    if (on) {
        printAndCut = false;
        printAndCutScaled = false;
    }
    update();
}

void LaserStatus::retranslate()
{
    update();
}

QString LaserStatus::stateText() const
{
    switch (currentState) {
    case Ready:
        return tr("Ready");
    case Busy:
        return tr("Busy");
    case BusyUntimed:
        return tr("Running");
    case Locked:
        return alarm > 0 ? tr("Locked (alarm %1)").arg(alarm) : tr("Locked");
    case NotAnswering:
        return tr("Not answering");
    case Paused:
        return tr("Paused");
    case Waiting:
        return tr("Waiting for controller");
    default:
        return tr("Disconnected");
    }
}

QString LaserStatus::timeText() const
{
    // Times only mean something while a job runs or has just run.
    if (currentState == Disconnected || currentState == Waiting || elapsedSeconds < 0.0f)
        return QString();
    if (totalSeconds > 0.0f)
        return tr("%1 / %2").arg(clockText(elapsedSeconds), clockText(totalSeconds));
    return clockText(elapsedSeconds);
}

QStringList LaserStatus::tags() const
{
    QStringList out;
    if (feeder)
        out << tr("Feeder");
    if (autoFeed)
        out << tr("Auto Feed");
    if (printAndCut)
        out << (printAndCutScaled ? tr("Print and Cut (scaled)") : tr("Print and Cut"));
    if (mirrored)
        out << tr("Mirrored");
    return out;
}

QString LaserStatus::text() const
{
    QStringList parts{stateText()};
    if (jobProgress >= 0.0f && showsProgress(currentState))
        parts << QStringLiteral("%1%").arg(int(std::floor(jobProgress * 100.0f)));
    const QString time = timeText();
    if (!time.isEmpty())
        parts << time;
    parts << tags();
    return parts.join(QStringLiteral("  "));
}

QSize LaserStatus::sizeHint() const
{
    return {kHintWidth, kHintHeight};
}

void LaserStatus::paintEvent(QPaintEvent *event)
{
    QFrame::paintEvent(event);
    QPainter p(this);
    const QRect area = contentsRect();
    p.fillRect(area, backgroundColour());
    // The done part of the job fills from the left in the state's own colour.
    QRect done;
    if (jobProgress > 0.0f && showsProgress(currentState)) {
        done = area;
        done.setWidth(int(std::lround(area.width() * double(jobProgress))));
        p.fillRect(done, stateColour());
    }
    // The text crosses both fills: each part is drawn in the colour that reads on its own fill.
    const QRect textArea = area.adjusted(kTextMargin, 0, -kTextMargin, 0);
    const QString shown = text();
    p.setClipRegion(QRegion(area).subtracted(QRegion(done)));
    p.setPen(textColour());
    p.drawText(textArea, Qt::AlignVCenter | Qt::AlignLeft, shown);
    if (!done.isEmpty()) {
        p.setClipRect(done);
        p.setPen(doneTextColour());
        p.drawText(textArea, Qt::AlignVCenter | Qt::AlignLeft, shown);
    }
}
