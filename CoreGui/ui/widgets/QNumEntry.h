#pragma once
// A numeric entry that shows a length in millimetres or inches (or a plain number) and keeps
// a range of its own for each unit mode. The user types in the shown unit; Enter or leaving the
// field commits the text once, clamped to the range, and Escape puts the last committed value
// back. Owned by its parent widget; GUI thread only.

#include <QAbstractSpinBox>

class QNumEntry : public QAbstractSpinBox
{
    Q_OBJECT
public:
    // Unit modes: what the shown number means.
    enum UnitMode : int { Metric = 0, Imperial = 1, Unitless = 2 };

    explicit QNumEntry(QWidget *parent = nullptr);

    // Public so that the window's Cut, Copy and Paste can act on the text while the entry has
    // the focus.
    using QAbstractSpinBox::lineEdit;

    // The range, step and decimals used while the entry is in `unitMode`. Giving a range for
    // the unitless mode makes the entry unitless for good: it then ignores metric and imperial.
    // A mode whose range was never given takes the other length mode's range converted.
    void setRange(double min, double max, double step, int decimals, int unitMode);
    // Switches between millimetre and inch display; the value is kept, converted.
    void setUnitMode(int mode);
    int unitMode() const { return mode; }
    // The unit shown after the number (empty: none); typed text may carry it or leave it out.
    void setSuffix(const QString &text);
    QString suffix() const { return unitSuffix; }
    // The entry is at least wide enough to show `text` whole (with the suffix), whatever its
    // range; empty: only the texts of the range's ends count.
    void setWidestText(const QString &text);
    QString widestText() const { return widest; }

    // `value` is in the current unit mode; it is clamped to the range. Reports nothing.
    void setValue(double value);
    // `value` is in `unitMode`; it is converted by 25.4 when that differs from the current
    // length mode, then shown as setValue does.
    void setValueInUnits(double value, int unitMode);
    // The committed value in the current unit mode.
    double value() const;
    // The committed value converted to `unitMode` (0 millimetres). With `reformat` the text
    // being typed is committed first, so the answer is what the user sees.
    double valueInUnits(int unitMode, bool reformat = false);

    double minimum() const;
    double maximum() const;
    double singleStep() const;
    int decimals() const;

    // Shift+Tab in this entry moves the focus to `entry` (none: the usual focus chain).
    void setPreviousEntry(QNumEntry *entry);
    QNumEntry *previousEntry() const { return previous; }

    // As wide as the longest of the range's end texts and the widest text, in the entry's
    // font, plus the frame and the step buttons.
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

    QValidator::State validate(QString &input, int &pos) const override;
    void fixup(QString &input) const override;
    void stepBy(int steps) override;

signals:
    // A commit by the user changed the value; `value` is in the current unit mode.
    void valueCommitted(double value);
    // The shown text changed, typed or set.
    void textChanged(const QString &text);

protected:
    StepEnabled stepEnabled() const override;
    void keyPressEvent(QKeyEvent *event) override;
    bool focusNextPrevChild(bool next) override;

private:
    struct Range
    {
        double min = 0.0;
        double max = 99.99;
        double step = 1.0;
        int decimals = 2;
        bool given = false;
    };

    Range activeRange() const;
    Range rangeFor(int unitMode) const;
    double clampAndRound(double shownValue) const;
    double toMillimetres(double shownValue) const;
    double fromMillimetres(double mm) const;
    // Parses the text; false when it holds no number.
    bool parse(const QString &text, double *out) const;
    QString withoutSuffix(const QString &text) const;
    QString format(double shownValue) const;
    void commitText();
    void showCommitted();
    // The hint of the given text width, the line edit's height and the style's frame and buttons.
    QSize hintForTextWidth(int textWidth) const;
    int widestTextWidth() const;

    Range ranges[3];
    int mode = Metric;
    // The committed value in millimetres (or plain, when unitless), so that switching the unit
    // mode back and forth does not round the value away.
    double committedMm = 0.0;
    QNumEntry *previous = nullptr;
    QString unitSuffix;
    QString widest;
};
