#pragma once
// Text measurement in a KFFont with the same calls for both kinds of font: QFontMetrics(F)
// for a system font, the SHX renderer for an SHX font. Each takes a copy of the entry, so later
// changes to the caller's entry do not reach it. Short-lived: built for one measurement.

#include "document/text/KFFont.h"

#include <QFontMetrics>
#include <QFontMetricsF>
#include <QString>

#include <optional>

class QChar;

// Lengths in whole units of the font's current size (SHX: rounded half away from zero).
class TextMetrics
{
public:
    explicit TextMetrics(const KFFont &entry);

    // The first `length` characters (SHX: all of them when length <= 0).
    int horizontalAdvance(const QString &text, int length = -1) const;
    int charAdvance(QChar c) const;
    int capHeight() const;
    int strikeOutPos() const;

private:
    KFFont m_entry;
    bool m_isShx = false;
    std::optional<QFontMetrics> m_metrics; // system fonts only
};

class TextMetricsF
{
public:
    explicit TextMetricsF(const KFFont &entry);

    // System: the whole text when length is -1. SHX: all of it when length <= 0.
    double horizontalAdvance(const QString &text, int length = -1) const;
    double charAdvance(QChar c) const;
    double capHeight() const;
    double strikeOutPos() const;
    // SHX: the font's height plus a tenth of it.
    double lineSpacing() const;
    // System: width of the tight bounding rectangle. SHX: the advance.
    double tightWidth(const QString &text, int length = -1) const;
    // As tightWidth of the whole text, with the rectangle's left edge (SHX: 0) in *left.
    double tightWidthAndLeft(const QString &text, double *left) const;
    // Height above the baseline. SHX: the cap height, the glyphs' own top.
    double ascent() const;
    // Depth below the baseline. SHX: the font's descent.
    double descent() const;
    // Ascent plus descent.
    double height() const;

private:
    float shxWidth(const QString &text, int length) const;

    KFFont m_entry;
    bool m_isShx = false;
    std::optional<QFontMetricsF> m_metrics; // system fonts only
};
