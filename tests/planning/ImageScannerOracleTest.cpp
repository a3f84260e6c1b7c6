// The scan of stacked axis-aligned bitmaps against a numpy reference: on every line, the burned
// pixels are the black pixels of the topmost bitmap whose mask covers the pixel.

#include "planning/ImageScanner.h"

#include "core/geometry/Matrix2x3.h"
#include "document/CutSetting.h"
#include "document/shapes/BitmapShape.h"
#include "document/shapes/PathShape.h"
#include "support/Oracle.h"

#include <gtest/gtest.h>

#include <QImage>

#include <cmath>
#include <memory>
#include <random>
#include <set>
#include <string>
#include <vector>

namespace {

// The script prints, for each case, a row with the line count and then one row of burned columns
// per line. It walks the maps from last to first, and a white inside pixel claims its column too,
// which hides black below it. Lines sit 1/1024 under whole numbers: maps from y 0 to 2 give four
// lines at about -0.001, 0.999, 1.999 and 2.999, and only the middle two hit rows.
const char kReference[] = R"PY(
import sys
import numpy as np
lines = sys.stdin.read().split('\n')
cases = int(lines[0]); at = 1
result = []
for _case in range(cases):
  count = int(lines[at]); at += 1
  maps = []
  for _ in range(count):
      x, y, w, h = map(int, lines[at].split()); at += 1
      rows = lines[at:at + h]; at += h
      inside = np.array([[c != '-' for c in r] for r in rows], dtype=bool)
      black = np.array([[c == '#' for c in r] for r in rows], dtype=bool)
      maps.append((x, y, w, h, inside, black))
  uy = min(m[1] for m in maps); ub = max(m[1] + m[3] for m in maps)
  xmin = min(m[0] for m in maps); xmax = max(m[0] + m[2] for m in maps)
  n_lines = (ub + 1) - uy + 1
  result.append(str(n_lines))
  below = np.float32(0.0009765625)
  for n in range(n_lines):
      yl = np.float32(n + uy) - below
      claimed = np.zeros(xmax - xmin, dtype=bool)
      burned = np.zeros(xmax - xmin, dtype=bool)
      for (x, y, w, h, inside, black) in reversed(maps):
          if not (y <= yl < y + h):
              continue
          row = int(yl - np.float32(y))
          sl = slice(x - xmin, x - xmin + w)
          free = inside[row] & ~claimed[sl]
          burned[sl] |= free & black[row]
          claimed[sl] |= inside[row]
      result.append(' '.join(str(int(i) + xmin) for i in np.nonzero(burned)[0]))
print('\n'.join(result))
)PY";

} // namespace

// All cases go to Python in one run, so the stacks and their text form are built first and then
// scanned in the same order.
TEST(ImageScannerOracle, StackedBitmapsMatchTheTopmostCover)
{
    std::mt19937 rng(530054);
    auto pick = [&](int a, int b) { return std::uniform_int_distribution<int>(a, b)(rng); };
    CutSetting layer;
    layer.mainSubLayer().type = CutType::Image;
    layer.ditherMode = DitherMode::Threshold;
    layer.passThrough = true;
    // 31, 32 and 33 straddle the 32-bit boundary to which QImage pads its rows.
    const int widths[] = {1, 5, 13, 31, 32, 33, 40};
    constexpr int kCases = 80;

    // The stacks hold bare pointers, so owned must keep the shapes alive until the scans are done.
    std::vector<std::vector<std::unique_ptr<BitmapShape>>> owned(kCases);
    std::vector<QList<Shape *>> stacks(kCases);
    std::string input = std::to_string(kCases) + "\n";
    for (int run = 0; run < kCases; ++run) {
        const int count = pick(1, 4);
        input += std::to_string(count) + "\n";
        for (int i = 0; i < count; ++i) {
            const int w = widths[pick(0, 6)];
            const int h = pick(1, 6);
            const int x = pick(-10, 10);
            const int y = pick(-5, 5);
            const int density = pick(0, 3); // 0: every pixel inside
            input += std::to_string(x) + " " + std::to_string(y) + " " + std::to_string(w) + " " +
                     std::to_string(h) + "\n";
            QImage pixels(w, h, QImage::Format_ARGB32);
            for (int r = 0; r < h; ++r) {
                for (int c = 0; c < w; ++c) {
                    // Densities 0 and 1 both leave every pixel inside, 2 keeps about three in four
                    // and 3 about half.
                    const bool inside = density == 0 || pick(0, 3) >= density - 1;
                    const bool black = pick(0, 1) == 1;
                    input += !inside ? '-' : black ? '#' : '.';
                    pixels.setPixel(c, r, !inside ? qRgba(255, 255, 255, 0)
                                          : black ? qRgba(0, 0, 0, 255)
                                                  : qRgba(255, 255, 255, 255));
                }
                input += "\n";
            }
            auto shape = std::make_unique<BitmapShape>();
            // The shape is centred on its own origin, so the translation adds half the size: width
            // 5 at x -3 has its centre at -0.5 and spans -3 to 2.
            shape->halfWidth = w / 2.0f;
            shape->halfHeight = h / 2.0f;
            ASSERT_TRUE(shape->setImage(pixels, false, true, true));
            shape->transform = Matrix2x3::fromTranslation({x + w / 2.0f, y + h / 2.0f});
            shape->cutSetting = &layer;
            // Append order is stacking order, bottom first, which the reference relies on when it
            // reverses its maps.
            stacks[size_t(run)].append(shape.get());
            owned[size_t(run)].push_back(std::move(shape));
        }
    }
    const testsupport::ToolResult r = testsupport::runPython(kReference, QByteArray::fromStdString(input));
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    const QList<QByteArray> rows = r.out.split('\n');

    qsizetype at = 0;
    int burned = 0;
    int stacked = 0; // runs with more than one bitmap
    for (int run = 0; run < kCases; ++run) {
        SCOPED_TRACE(run);
        ImageScanner sc;
        sc.Scan(stacks[size_t(run)], 0, false, 1.0f, 0, false);
        ASSERT_NE(sc.output, nullptr);
        // The counts must agree before going on, because the cursor moves by one row per line and
        // would drift into the next case. Past the end, value() gives an empty array, which reads
        // as 0.
        ASSERT_EQ(sc.lines.size(), rows.value(at++).trimmed().toInt());
        for (qsizetype n = 0; n < sc.lines.size(); ++n) {
            SCOPED_TRACE(n);
            std::set<int> want;
            // A line without burns splits into one empty string, which is skipped.
            for (const QByteArray &v : rows.value(at++).trimmed().split(' '))
                if (!v.isEmpty())
                    want.insert(v.toInt());
            std::set<int> got;
            // Pixels are one unit wide at whole positions, so a segment from 3 to 7 stands for
            // columns 3 to 6.
            for (const ScanSegment &s : sc.lines.at(n))
                for (long c = std::lround(s.x0); c < std::lround(s.x1); ++c)
                    EXPECT_TRUE(got.insert(int(c)).second) << "column " << c << " burned twice";
            EXPECT_EQ(got, want);
            burned += int(got.size());
        }
        stacked += stacks[size_t(run)].size() > 1 ? 1 : 0;
    }
    // These totals keep the test from passing on blank lines or single bitmaps alone.
    EXPECT_GT(burned, 1000);
    EXPECT_GT(stacked, 20);
}
