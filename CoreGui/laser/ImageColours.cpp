/*
 * Turns a picture into a colour table and one byte per pixel. An empty table is filled first: the
 * distinct colours are counted, then taken as they are or grouped into boxes that are split until
 * there are enough, each box giving its mean. A table that arrives filled skips that stage, so
 * several pictures can share one. Both paths end in the same mapping pass.
 */
#include "laser/ImageColours.h"

#include <QHash>
#include <QImage>

#include <algorithm>
#include <array>
#include <cstdint>

namespace {

struct ColourCount
{
    QRgb colour;
    int64_t count;
};

// Axis 0 is red and 1 is green; any other value reads blue.
int channel(QRgb c, int axis)
{
    return axis == 0 ? qRed(c) : axis == 1 ? qGreen(c) : qBlue(c);
}

// A box of the colour space over entries [begin, end) of the list.
struct Box
{
    int begin, end;
    int axis = 0;
    int range = 0;
};

// Finds the channel with the widest spread, which later decides both which box is split next and
// along which axis.
void measure(Box &box, const std::vector<ColourCount> &colours)
{
    std::array<int, 3> lo{255, 255, 255}, hi{0, 0, 0};
    for (int i = box.begin; i < box.end; ++i)
        for (int a = 0; a < 3; ++a) {
            lo[a] = std::min(lo[a], channel(colours[size_t(i)].colour, a));
            hi[a] = std::max(hi[a], channel(colours[size_t(i)].colour, a));
        }
    // Starting below zero lets even a one-colour box, with range 0, take an axis. The strict
    // comparison keeps the first axis on a tie: spans 40, 40 and 10 choose red.
    box.range = -1;
    for (int a = 0; a < 3; ++a)
        if (hi[a] - lo[a] > box.range) {
            box.range = hi[a] - lo[a];
            box.axis = a;
        }
}

// Weights each colour by its pixels. The box must hold at least one entry, or the division by n
// fails.
QRgb meanColour(const Box &box, const std::vector<ColourCount> &colours)
{
    std::array<int64_t, 3> sum{0, 0, 0};
    int64_t n = 0;
    for (int i = box.begin; i < box.end; ++i) {
        const ColourCount &c = colours[size_t(i)];
        for (int a = 0; a < 3; ++a)
            sum[a] += channel(c.colour, a) * c.count;
        n += c.count;
    }
    // Adding half of n rounds to the nearest integer: a sum of 5 over 2 pixels gives (5 + 1) / 2 =
    // 3.
    auto mean = [n](int64_t s) { return int((s + n / 2) / n); };
    return qRgb(mean(sum[0]), mean(sum[1]), mean(sum[2]));
}

// Compares squared RGB distances in a linear search; on a tie the lower index stays.
int nearest(QRgb c, const QList<QRgb> &table)
{
    int best = 0;
    int64_t bestDistance = INT64_MAX;
    for (int i = 0; i < table.size(); ++i) {
        const int64_t dr = qRed(c) - qRed(table.at(i));
        const int64_t dg = qGreen(c) - qGreen(table.at(i));
        const int64_t db = qBlue(c) - qBlue(table.at(i));
        const int64_t d = dr * dr + dg * dg + db * db;
        if (d < bestDistance) {
            bestDistance = d;
            best = i;
            if (d == 0)
                break;
        }
    }
    return best;
}

} // namespace

int reduceImageColours(const QImage &source, int maxColours, QList<QRgb> &table, QByteArray &indices)
{
    indices.clear();
    maxColours = std::max(1, maxColours);
    const QImage image = source.convertToFormat(QImage::Format_RGB32);
    // The table is left as it came, so a null image with an empty table returns 0.
    if (image.isNull())
        return int(table.size());

    if (table.isEmpty()) {
        QHash<QRgb, int64_t> counts;
        for (int y = 0; y < image.height(); ++y) {
            const auto *line = reinterpret_cast<const QRgb *>(image.constScanLine(y));
            for (int x = 0; x < image.width(); ++x)
                ++counts[line[x] | 0xFF000000u];
        }
        std::vector<ColourCount> colours;
        colours.reserve(size_t(counts.size()));
        for (auto it = counts.cbegin(); it != counts.cend(); ++it)
            colours.push_back({it.key(), it.value()});
        // A fixed order, so the same picture always gives the same table.
        std::sort(colours.begin(), colours.end(),
                  [](const ColourCount &a, const ColourCount &b) { return a.colour < b.colour; });
        if (int(colours.size()) <= maxColours) {
            for (const ColourCount &c : colours)
                table.append(c.colour);
        } else {
            std::vector<Box> boxes{Box{0, int(colours.size())}};
            measure(boxes.front(), colours);
            while (int(boxes.size()) < maxColours) {
                auto widest = std::max_element(boxes.begin(), boxes.end(),
                                               [](const Box &a, const Box &b) {
                                                   return a.range < b.range;
                                               });
                // The entries are distinct colours, so a range of 0 means a single entry, which
                // cannot be split.
                if (widest->range <= 0 || widest->end - widest->begin < 2)
                    break;
                Box box = *widest;
                auto first = colours.begin() + box.begin;
                auto last = colours.begin() + box.end;
                const int axis = box.axis;
                // Reorders entries inside this box's range alone, so the index ranges of the other
                // boxes stay valid.
                std::sort(first, last, [axis](const ColourCount &a, const ColourCount &b) {
                    return channel(a.colour, axis) < channel(b.colour, axis);
                });
                // Split at the weighted median, leaving at least one entry on each side.
                int64_t total = 0;
                for (auto it = first; it != last; ++it)
                    total += it->count;
                int64_t running = 0;
                int split = box.begin + 1;
                // Counts 5, 1, 1, 3 total 10: the first entry already reaches half, so the split
                // falls after it. The loop stops short of the last entry, which therefore always
                // lands in the high half.
                for (int i = box.begin; i < box.end - 1; ++i) {
                    running += colours[size_t(i)].count;
                    split = i + 1;
                    if (running * 2 >= total)
                        break;
                }
                Box low{box.begin, split};
                Box high{split, box.end};
                measure(low, colours);
                measure(high, colours);
                *widest = low;
                // Growing the vector can invalidate widest, so the low half has to be stored
                // through it before this.
                boxes.push_back(high);
            }
            for (const Box &box : boxes)
                table.append(meanColour(box, colours));
        }
    }

    // Doubles as a cache: nearest runs once per distinct colour missing from the table, not once
    // per pixel.
    QHash<QRgb, int> indexOf;
    for (int i = 0; i < table.size(); ++i)
        indexOf.insert(table.at(i) | 0xFF000000u, i);
    indices.resize(qsizetype(image.width()) * image.height());
    char *out = indices.data();
    for (int y = 0; y < image.height(); ++y) {
        const auto *line = reinterpret_cast<const QRgb *>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            const QRgb c = line[x] | 0xFF000000u;
            auto it = indexOf.constFind(c);
            if (it == indexOf.constEnd())
                it = indexOf.insert(c, nearest(c, table));
            *out++ = char(it.value());
        }
    }
    return int(table.size());
}
