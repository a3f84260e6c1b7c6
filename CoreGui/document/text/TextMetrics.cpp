#include "document/text/TextMetrics.h"

#include <cmath>

namespace {
// An SHX line is the font's height (capital plus descent) and a tenth of it for the gap.
constexpr float kShxLineGap = 0.1f;

float shxTextWidth(const ShxRenderer &renderer, const QString &text, int length)
{
    ShxRenderer r = renderer; // measuring moves the pen; keep the entry's renderer untouched
    return r.textWidth(length <= 0 ? text : text.left(length));
}

float shxCharWidth(const ShxRenderer &renderer, QChar c)
{
    ShxRenderer r = renderer;
    return r.charWidth(c);
}

float shxCapHeight(const ShxRenderer &r)
{
    return r.scale() * r.capHeight();
}

// Half the capital height, or 1 for a font without one.
float shxStrikeOut(const ShxRenderer &r)
{
    const float v = shxCapHeight(r) / 2.0f;
    return v > 0 ? v : 1.0f;
}

int roundAwayFromZero(float v)
{
    return static_cast<int>(std::lround(v));
}
} // namespace

TextMetrics::TextMetrics(const KFFont &entry) : m_entry(entry), m_isShx(entry.isShx())
{
    if (!m_isShx)
        m_metrics.emplace(m_entry.font);
}

int TextMetrics::horizontalAdvance(const QString &text, int length) const
{
    if (!m_isShx)
        return m_metrics->horizontalAdvance(text, length);
    return roundAwayFromZero(shxTextWidth(m_entry.shx, text, length));
}

int TextMetrics::charAdvance(QChar c) const
{
    if (!m_isShx)
        return m_metrics->horizontalAdvance(c);
    return roundAwayFromZero(shxCharWidth(m_entry.shx, c));
}

int TextMetrics::capHeight() const
{
    if (!m_isShx)
        return m_metrics->capHeight();
    return roundAwayFromZero(shxCapHeight(m_entry.shx));
}

int TextMetrics::strikeOutPos() const
{
    if (!m_isShx)
        return m_metrics->strikeOutPos();
    return static_cast<int>(std::floor(shxStrikeOut(m_entry.shx) + 0.5f));
}

TextMetricsF::TextMetricsF(const KFFont &entry) : m_entry(entry), m_isShx(entry.isShx())
{
    if (!m_isShx)
        m_metrics.emplace(m_entry.font);
}

float TextMetricsF::shxWidth(const QString &text, int length) const
{
    return shxTextWidth(m_entry.shx, text, length);
}

double TextMetricsF::horizontalAdvance(const QString &text, int length) const
{
    if (!m_isShx)
        return m_metrics->horizontalAdvance(text, length);
    return shxWidth(text, length);
}

double TextMetricsF::charAdvance(QChar c) const
{
    if (!m_isShx)
        return m_metrics->horizontalAdvance(c);
    return shxCharWidth(m_entry.shx, c);
}

double TextMetricsF::capHeight() const
{
    if (!m_isShx)
        return m_metrics->capHeight();
    return shxCapHeight(m_entry.shx);
}

double TextMetricsF::strikeOutPos() const
{
    if (!m_isShx)
        return m_metrics->strikeOutPos();
    return shxStrikeOut(m_entry.shx);
}

double TextMetricsF::lineSpacing() const
{
    if (!m_isShx)
        return m_metrics->lineSpacing();
    const ShxRenderer &r = m_entry.shx;
    const double s = r.scale();
    const double a = r.capHeight();
    const double d = r.descent();
    const float gap = static_cast<float>(kShxLineGap * (a + d) * s);
    return s * d + s * a + gap;
}

double TextMetricsF::tightWidth(const QString &text, int length) const
{
    if (!m_isShx)
        return m_metrics->tightBoundingRect(length == -1 ? text : text.left(length)).width();
    return shxWidth(text, length);
}

double TextMetricsF::ascent() const
{
    if (!m_isShx)
        return m_metrics->ascent();
    return shxCapHeight(m_entry.shx);
}

double TextMetricsF::descent() const
{
    if (!m_isShx)
        return m_metrics->descent();
    const ShxRenderer &r = m_entry.shx;
    return r.scale() * r.descent();
}

double TextMetricsF::height() const
{
    if (!m_isShx)
        return m_metrics->height();
    return ascent() + descent();
}

double TextMetricsF::tightWidthAndLeft(const QString &text, double *left) const
{
    if (!m_isShx) {
        const QRectF r = m_metrics->tightBoundingRect(text);
        if (left)
            *left = r.left();
        return r.width();
    }
    if (left)
        *left = 0.0;
    return shxWidth(text, -1);
}
