/*
 * Has a Python script draw random polygons and work out which contains which, then parses its
 * output into a layout. The script prints polygons in the order it numbers them, so the holder and
 * parent indices are positions in the layout's polygon list.
 */
#include "support/ShapelyLayouts.h"

#include "support/Oracle.h"

namespace testsupport {

namespace {

// One line per polygon: its coordinates, "|", the indices of every polygon containing it,
// "|", and the index of the smallest of those (-1 for none).
const char *kLayoutScript = R"PY(
import math, random, sys
from shapely.geometry import Polygon
seed, count, max_sides, min_r, max_r = sys.stdin.read().split()
seed, count, max_sides = int(seed), int(count), int(max_sides)
min_r, max_r = float(min_r), float(max_r)
rnd = random.Random(seed)
polys = []
tries = 0
while len(polys) < count and tries < 20000:
    tries += 1
    sides = rnd.randint(3, max_sides)
    r = rnd.uniform(min_r, max_r)
    cx, cy = rnd.uniform(0, 100), rnd.uniform(0, 100)
    rot = rnd.uniform(0, 2 * math.pi)
    pts = [(cx + r * math.cos(rot + 2 * math.pi * i / sides) * rnd.uniform(0.7, 1.0),
            cy + r * math.sin(rot + 2 * math.pi * i / sides) * rnd.uniform(0.7, 1.0)) for i in range(sides)]
    if rnd.random() < 0.5:
        pts.reverse()
    p = Polygon(pts)
    if not p.is_valid:
        continue
    if any(p.boundary.distance(q.boundary) < 0.01 for q in polys):
        continue
    polys.append(p)
for p in polys:
    holders = [j for j, q in enumerate(polys) if q is not p and q.contains(p)]
    parent = min(holders, key=lambda j: polys[j].area) if holders else -1
    coords = list(p.exterior.coords)[:-1]
    print(" ".join("%.6f %.6f" % c for c in coords) + "|" + " ".join(map(str, holders)) + "|%d" % parent)
)PY";

} // namespace

ShapelyLayout shapelyNestedLayout(const ShapelyLayoutParams &params)
{
    ShapelyLayout layout;
    // The order must match the line of the script that unpacks its input. 17 significant digits
    // carry a double over unchanged.
    const QByteArray input = QByteArray::number(params.seed) + ' ' + QByteArray::number(params.count) + ' '
        + QByteArray::number(params.maxSides) + ' ' + QByteArray::number(params.minRadius, 'g', 17) + ' '
        + QByteArray::number(params.maxRadius, 'g', 17);
    const ToolResult r = runPython(kLayoutScript, input);
    if (!r.started) {
        layout.error = "python3 did not start";
        return layout;
    }
    if (r.exitCode != 0) {
        layout.error = r.err;
        return layout;
    }
    for (const QByteArray &line : r.out.split('\n')) {
        if (line.trimmed().isEmpty())
            continue;
        const QList<QByteArray> parts = line.split('|');
        // A line ending in "|0 2|2" has holders 0 and 2 and parent 2; a polygon inside no other
        // ends in "||-1", which still splits into three parts.
        if (parts.size() != 3) {
            layout.error = "unreadable layout line: " + line;
            return layout;
        }
        ShapelyPolygon poly;
        const QList<QByteArray> nums = parts[0].split(' ');
        // Coordinates come as x y pairs with six decimals. With the default radii, that rounding
        // and the narrowing to float are far smaller than the 0.01 the script keeps between
        // boundaries, so containment still holds.
        for (int i = 0; i + 1 < nums.size(); i += 2)
            poly.points.append(Point2(nums[i].toFloat(), nums[i + 1].toFloat()));
        // Splitting an empty list gives one empty item, which toInt() would turn into 0 and so
        // into a false holder, polygon 0.
        for (const QByteArray &n : parts[1].trimmed().split(' '))
            if (!n.isEmpty())
                poly.holders.append(n.toInt());
        poly.parent = parts[2].trimmed().toInt();
        layout.polygons.push_back(std::move(poly));
    }
    // Set only once every line has parsed; after an unreadable line the polygons read before it
    // remain, so check ok first.
    layout.ok = true;
    return layout;
}

} // namespace testsupport
