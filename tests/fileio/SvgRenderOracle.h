#pragma once
// rsvg-convert as the judge of the SVG import's geometry: it renders the same text, and the ink
// box of its picture, mapped back into document millimetres, is what the imported bounds must
// match. Shared by the table test and the corpus check.

#include "SvgTestSupport.h"

#include <QImage>
#include <QProcess>
#include <QRectF>
#include <QRegularExpression>
#include <QStandardPaths>

#include <algorithm>
#include <cmath>
#include <deque>
#include <memory>

namespace svgrender {

// rsvg-convert renders at 96 pixels per inch; the import reads a pixel (and a unitless user
// unit of the root) as this many millimetres.
constexpr double kMmPerPixel = 25.4 / 96.0;
// A picture that takes longer than this to render is reported as not rendered.
constexpr int kRenderTimeoutMs = 30000;

inline QString program()
{
    return QStandardPaths::findExecutable(QStringLiteral("rsvg-convert"));
}

// What the renderer drew: the picture's size and the pixels with any coverage, in pixels of
// the picture (y down).
struct Ink
{
    bool rendered = false; // the renderer gave a picture
    bool empty = true;     // nothing is drawn in it
    QSize size;
    QRectF box;
};

inline Ink inkOf(const QByteArray &png)
{
    Ink ink;
    QImage image;
    if (!image.loadFromData(png, "PNG"))
        return ink;
    image = image.convertToFormat(QImage::Format_ARGB32);
    ink.rendered = true;
    ink.size = image.size();
    int left = image.width();
    int top = image.height();
    int right = -1;
    int bottom = -1;
    for (int y = 0; y < image.height(); ++y) {
        const QRgb *row = reinterpret_cast<const QRgb *>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            if (qAlpha(row[x]) == 0)
                continue;
            left = std::min(left, x);
            right = std::max(right, x);
            top = std::min(top, y);
            bottom = std::max(bottom, y);
        }
    }
    if (right >= 0) {
        ink.empty = false;
        ink.box = QRectF(left, top, right - left + 1, bottom - top + 1);
    }
    return ink;
}

// The ink box in document millimetres (y up), as the import places the picture: the viewport's
// top-left corner at the origin.
inline Rect2 inkInMillimetres(const Ink &ink)
{
    const QRectF &b = ink.box;
    return Rect2::fromCoords(float(b.left() * kMmPerPixel), float(-b.bottom() * kMmPerPixel),
                             float(b.right() * kMmPerPixel), float(-b.top() * kMmPerPixel));
}

// Runs the renderer on a few inputs at once, in the order they were queued.
class RenderPool
{
public:
    explicit RenderPool(int parallel) : m_parallel(std::max(1, parallel)) {}

    // A file (its own folder resolves relative references) or, when path is empty, text on
    // standard input.
    void add(const QString &path, const QByteArray &text = {}) { m_queue.push_back({path, text}); }

    // The ink of every queued input, in queue order.
    QList<Ink> run()
    {
        QList<Ink> out;
        std::deque<std::unique_ptr<QProcess>> running;
        std::size_t next = 0;
        const auto startNext = [&] {
            const Job &job = m_queue.at(next++);
            auto p = std::make_unique<QProcess>();
            p->start(program(), job.path.isEmpty() ? QStringList() : QStringList{job.path});
            if (job.path.isEmpty())
                p->write(job.text);
            p->closeWriteChannel();
            running.push_back(std::move(p));
        };
        while (next < m_queue.size() || !running.empty()) {
            while (next < m_queue.size() && running.size() < std::size_t(m_parallel))
                startNext();
            std::unique_ptr<QProcess> p = std::move(running.front());
            running.pop_front();
            Ink ink;
            if (p->waitForFinished(kRenderTimeoutMs) && p->exitStatus() == QProcess::NormalExit
                && p->exitCode() == 0)
                ink = inkOf(p->readAllStandardOutput());
            else
                p->kill(), p->waitForFinished();
            out.append(ink);
        }
        m_queue.clear();
        return out;
    }

private:
    struct Job
    {
        QString path;
        QByteArray text;
    };
    int m_parallel;
    std::vector<Job> m_queue;
};

// Half the widest stroke the text names, in user units: 1 when something is stroked without a
// width, 0 when nothing is stroked.
inline double halfWidestStroke(const QString &text)
{
    static const QRegularExpression width(QStringLiteral("stroke-width\\s*[:=]\\s*[\"']?\\s*([0-9.eE+-]+)"));
    static const QRegularExpression stroked(QStringLiteral("stroke\\s*[:=]\\s*[\"']?\\s*(?!none)[#a-zA-Z]"));
    double widest = text.contains(stroked) ? 1.0 : 0.0;
    for (auto it = width.globalMatch(text); it.hasNext();) {
        bool ok = false;
        const double w = it.next().captured(1).toDouble(&ok);
        if (ok && std::isfinite(w))
            widest = std::max(widest, w);
    }
    return widest / 2.0;
}

// Pixels of the picture per user unit of the root: the picture's width over the viewBox width,
// 1 without a viewBox.
inline double pixelsPerUserUnit(const QString &text, const QSize &picture)
{
    static const QRegularExpression viewBox(
        QStringLiteral("<svg[^>]*viewBox\\s*=\\s*[\"']\\s*[-0-9.eE+]+[\\s,]+[-0-9.eE+]+[\\s,]+([0-9.eE+]+)"));
    const QRegularExpressionMatch m = viewBox.match(text);
    bool ok = false;
    const double w = m.hasMatch() ? m.captured(1).toDouble(&ok) : 0.0;
    return ok && w > 0.0 ? picture.width() / w : 1.0;
}

} // namespace svgrender
