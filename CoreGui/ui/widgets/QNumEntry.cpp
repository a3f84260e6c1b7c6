#include "ui/widgets/QNumEntry.h"

#include <QFontMetrics>
#include <QKeyEvent>
#include <QLineEdit>
#include <QLocale>
#include <QStyle>
#include <QStyleOptionSpinBox>

#include <algorithm>
#include <cmath>

namespace {

// The entries compute in double: the float 25.4 widened is off by 4e-7 mm per inch, which
// turns 1 in typed into 25.3999996 mm.
constexpr double kMmPerInch = 25.4;

// The imperial range derived from a metric one shows one decimal more, and the other way
// round, so that a converted step still shows.
constexpr int kDerivedDecimalsShift = 1;
constexpr int kMaxDecimals = 10;
// Room for the text cursor behind the last character, as the toolkit's spin boxes keep it.
constexpr int kCursorRoom = 2;
// The horizontal margin a line edit keeps on each side of its text inside its contents.
constexpr int kLineEditTextMargin = 2;

bool isLengthMode(int mode)
{
    return mode == QNumEntry::Metric || mode == QNumEntry::Imperial;
}

} // namespace

QNumEntry::QNumEntry(QWidget *parent) : QAbstractSpinBox(parent)
{
    // Commits happen on Enter and on leaving the field only; the spin box's own tracking of
    // every keystroke is not wanted.
    setKeyboardTracking(false);
    connect(lineEdit(), &QLineEdit::textChanged, this, &QNumEntry::textChanged);
    connect(this, &QAbstractSpinBox::editingFinished, this, &QNumEntry::commitText);
    showCommitted();
}

QNumEntry::Range QNumEntry::rangeFor(int unitMode) const
{
    const Range &own = ranges[unitMode];
    if (own.given || !isLengthMode(unitMode))
        return own;
    const int other = unitMode == Metric ? Imperial : Metric;
    const Range &src = ranges[other];
    if (!src.given)
        return own;
    const double f = unitMode == Imperial ? 1.0 / kMmPerInch : kMmPerInch;
    Range r;
    r.min = src.min * f;
    r.max = src.max * f;
    r.step = src.step * f;
    r.decimals = std::clamp(src.decimals + (unitMode == Imperial ? kDerivedDecimalsShift
                                                                 : -kDerivedDecimalsShift),
                            0, kMaxDecimals);
    return r;
}

QNumEntry::Range QNumEntry::activeRange() const
{
    return rangeFor(mode);
}

void QNumEntry::setRange(double min, double max, double step, int decimals, int unitMode)
{
    if (unitMode < Metric || unitMode > Unitless)
        return;
    if (max < min)
        std::swap(min, max);
    Range &r = ranges[unitMode];
    r.min = min;
    r.max = max;
    r.step = step;
    r.decimals = std::clamp(decimals, 0, kMaxDecimals);
    r.given = true;
    if (unitMode == Unitless)
        mode = Unitless;
    // The committed value stays inside whatever range is now active.
    committedMm = toMillimetres(clampAndRound(fromMillimetres(committedMm)));
    showCommitted();
    updateGeometry();
}

void QNumEntry::setUnitMode(int newMode)
{
    if (mode == Unitless || !isLengthMode(newMode) || newMode == mode)
        return;
    mode = newMode;
    const Range r = activeRange();
    const double shown = std::clamp(fromMillimetres(committedMm), r.min, r.max);
    if (shown != fromMillimetres(committedMm))
        committedMm = toMillimetres(shown);
    showCommitted();
    updateGeometry();
}

double QNumEntry::toMillimetres(double shownValue) const
{
    return mode == Imperial ? shownValue * kMmPerInch : shownValue;
}

double QNumEntry::fromMillimetres(double mm) const
{
    return mode == Imperial ? mm / kMmPerInch : mm;
}

double QNumEntry::clampAndRound(double shownValue) const
{
    const Range r = activeRange();
    const double scale = std::pow(10.0, r.decimals);
    const double rounded = std::round(shownValue * scale) / scale;
    return std::clamp(rounded, r.min, r.max);
}

void QNumEntry::setValue(double value)
{
    if (!std::isfinite(value))
        return;
    committedMm = toMillimetres(clampAndRound(value));
    showCommitted();
}

void QNumEntry::setValueInUnits(double value, int unitMode)
{
    if (mode != Unitless && isLengthMode(unitMode) && unitMode != mode)
        value = unitMode == Imperial ? value * kMmPerInch
                                     : value / kMmPerInch;
    setValue(value);
}

double QNumEntry::value() const
{
    return fromMillimetres(committedMm);
}

double QNumEntry::valueInUnits(int unitMode, bool reformat)
{
    if (reformat)
        commitText();
    if (mode == Unitless)
        return committedMm;
    return unitMode == Imperial ? committedMm / kMmPerInch : committedMm;
}

double QNumEntry::minimum() const
{
    return activeRange().min;
}

double QNumEntry::maximum() const
{
    return activeRange().max;
}

double QNumEntry::singleStep() const
{
    return activeRange().step;
}

int QNumEntry::decimals() const
{
    return activeRange().decimals;
}

void QNumEntry::setPreviousEntry(QNumEntry *entry)
{
    previous = entry;
}

QString QNumEntry::format(double shownValue) const
{
    // Without group separators: the shown text must read back as typed text does.
    QLocale l = locale();
    l.setNumberOptions(l.numberOptions() | QLocale::OmitGroupSeparator);
    const QString number = l.toString(shownValue, 'f', activeRange().decimals);
    return unitSuffix.isEmpty() ? number : number + QLatin1Char(' ') + unitSuffix;
}

QString QNumEntry::withoutSuffix(const QString &text) const
{
    QString t = text.trimmed();
    if (!unitSuffix.isEmpty() && t.endsWith(unitSuffix))
        t = t.chopped(unitSuffix.size()).trimmed();
    return t;
}

void QNumEntry::setSuffix(const QString &text)
{
    unitSuffix = text.trimmed();
    showCommitted();
    updateGeometry();
}

void QNumEntry::setWidestText(const QString &text)
{
    widest = text;
    updateGeometry();
}

int QNumEntry::widestTextWidth() const
{
    const QFontMetrics metrics(fontMetrics());
    const Range r = activeRange();
    int width = 0;
    for (const QString &text : {format(r.min), format(r.max)})
        width = std::max(width, metrics.horizontalAdvance(text));
    if (!widest.isEmpty()) {
        const QString withSuffix = unitSuffix.isEmpty() ? widest : widest + QLatin1Char(' ') + unitSuffix;
        width = std::max(width, metrics.horizontalAdvance(withSuffix));
    }
    return width + kCursorRoom;
}

QSize QNumEntry::hintForTextWidth(int textWidth) const
{
    ensurePolished();
    // The line edit draws its text inside margins of its own; the style adds frame and buttons.
    const QMargins margins = lineEdit()->textMargins();
    const int editWidth = textWidth + margins.left() + margins.right() + 2 * kLineEditTextMargin;
    QStyleOptionSpinBox option;
    initStyleOption(&option);
    const QSize contents(editWidth, lineEdit()->sizeHint().height());
    return style()->sizeFromContents(QStyle::CT_SpinBox, &option, contents, this);
}

QSize QNumEntry::sizeHint() const
{
    return hintForTextWidth(widestTextWidth());
}

QSize QNumEntry::minimumSizeHint() const
{
    return hintForTextWidth(widestTextWidth());
}

bool QNumEntry::parse(const QString &text, double *out) const
{
    QString t = withoutSuffix(text);
    const QString point = locale().decimalPoint();
    if (point != QLatin1String("."))
        t.replace(point, QLatin1String("."));
    bool ok = false;
    const double v = QLocale::c().toDouble(t, &ok);
    if (!ok || !std::isfinite(v))
        return false;
    *out = v;
    return true;
}

QValidator::State QNumEntry::validate(QString &input, int &) const
{
    const Range r = activeRange();
    const QString t = withoutSuffix(input);
    const QString point = locale().decimalPoint();
    // Digits with at most one decimal point and the range's decimals after it; a sign only
    // where the range reaches below zero.
    int i = 0;
    if (i < t.size() && (t[i] == u'-' || t[i] == u'+')) {
        if (t[i] == u'-' && r.min >= 0.0)
            return QValidator::Invalid;
        ++i;
    }
    int digitsBefore = 0;
    int digitsAfter = 0;
    bool sawPoint = false;
    for (; i < t.size(); ++i) {
        const QChar c = t[i];
        if (c.isDigit() && c.unicode() < 128) {
            (sawPoint ? digitsAfter : digitsBefore)++;
        } else if (!sawPoint && (c == u'.' || QString(c) == point)) {
            sawPoint = true;
        } else {
            return QValidator::Invalid;
        }
    }
    if (digitsAfter > r.decimals || (sawPoint && r.decimals == 0))
        return QValidator::Invalid;
    if (digitsBefore + digitsAfter == 0)
        return QValidator::Intermediate;
    double v = 0.0;
    if (!parse(t, &v))
        return QValidator::Intermediate;
    // Out of range while typing is allowed: the commit clamps it.
    return v >= r.min && v <= r.max ? QValidator::Acceptable : QValidator::Intermediate;
}

void QNumEntry::fixup(QString &input) const
{
    double v = 0.0;
    input = format(parse(input, &v) ? clampAndRound(v) : fromMillimetres(committedMm));
}

void QNumEntry::commitText()
{
    double typed = 0.0;
    const double before = value();
    if (parse(lineEdit()->text(), &typed)) {
        const double shown = clampAndRound(typed);
        // Text that still reads as the committed value is no change: the stored value keeps
        // the precision the display rounds away.
        if (format(shown) != format(before)) {
            committedMm = toMillimetres(shown);
            showCommitted();
            emit valueCommitted(value());
            return;
        }
    }
    showCommitted();
}

void QNumEntry::showCommitted()
{
    const QString text = format(value());
    if (lineEdit()->text() != text)
        lineEdit()->setText(text);
}

void QNumEntry::stepBy(int steps)
{
    commitText();
    const double before = value();
    const double next = clampAndRound(before + steps * activeRange().step);
    if (format(next) == format(before))
        return;
    committedMm = toMillimetres(next);
    showCommitted();
    lineEdit()->selectAll();
    emit valueCommitted(value());
}

QAbstractSpinBox::StepEnabled QNumEntry::stepEnabled() const
{
    const Range r = activeRange();
    StepEnabled e = StepNone;
    if (value() > r.min)
        e |= StepDownEnabled;
    if (value() < r.max)
        e |= StepUpEnabled;
    return e;
}

void QNumEntry::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        // Only an edited text takes the key; otherwise it goes on, so that Escape still
        // closes a dialog holding the entry.
        if (lineEdit()->text() != format(value())) {
            showCommitted();
            lineEdit()->selectAll();
            event->accept();
            return;
        }
        event->ignore();
        return;
    }
    QAbstractSpinBox::keyPressEvent(event);
}

bool QNumEntry::focusNextPrevChild(bool next)
{
    if (!next && previous && previous->isEnabled() && previous->isVisible()) {
        previous->setFocus(Qt::BacktabFocusReason);
        return true;
    }
    return QAbstractSpinBox::focusNextPrevChild(next);
}
