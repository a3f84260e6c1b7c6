#include "TarvoCal/CorrectionFile.h"
#include "TarvoCal/IniFile.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

namespace tarvocal {

namespace {

const std::string kCoefSection = "CalCoefs";
const std::string kNinePointSection = "Cal3";
constexpr float kDefaultValSize = 100.0f;
constexpr std::int32_t kDefaultResolution = 65535;
constexpr float kDefaultOrder = 3.0f;
constexpr float kDefaultSlope = 1.0f;
constexpr float kDefaultScale = 1.0f;
constexpr float kDefaultAngle = 1.5707964f;
constexpr float kDefaultCrossTerm = 1.0f;
constexpr float kUnmeasured = -100000.0f;
constexpr float kNeutralRatio = 1.0f;
constexpr int kNinePoints = 9;
constexpr int kPiecesPerPoint = 4;
constexpr int kCrossTerms = 20;
constexpr int kCarriedTerms = 8;
// The grid sections in the order they are read; the order of the grid list follows it.
constexpr int kGridSides[] = {5, 9, 17, 33, 65, 25};

std::string numbered(const char *prefix, int i)
{
    return prefix + std::to_string(i);
}

// "x y realX realY", single spaces, one trailing space allowed: the text is split at every
// space, an empty piece between two spaces counts and an empty last piece does not.
bool parsePoint(const std::string &value, tagCalData &out)
{
    if (value.empty()) return false;
    std::vector<std::string> pieces;
    std::istringstream in(value);
    std::string piece;
    while (std::getline(in, piece, ' ')) {
        pieces.push_back(piece);
        if (pieces.size() > kPiecesPerPoint) return false;
    }
    if (pieces.size() != kPiecesPerPoint) return false;
    out.x = float(parseDoubleOrZero(pieces[0]));
    out.y = float(parseDoubleOrZero(pieces[1]));
    out.realX = float(parseDoubleOrZero(pieces[2]));
    out.realY = float(parseDoubleOrZero(pieces[3]));
    return true;
}

// Reads keys one by one into the record; the first value that is not a number stops the
// caller, the fields already taken keeping their new values.
class KeyReader
{
public:
    explicit KeyReader(const IniFile &ini) : m_ini(ini) {}

    bool real(const std::string &section, const std::string &key, float def, double &to) const
    {
        const std::optional<float> v = m_ini.getFloat(section, key, def);
        if (!v) return false;
        to = double(*v);
        return true;
    }
    bool integer(const std::string &section, const std::string &key, std::int32_t def, std::int32_t &to) const
    {
        const std::optional<std::int32_t> v = m_ini.getInt(section, key, def);
        if (!v) return false;
        to = *v;
        return true;
    }

private:
    const IniFile &m_ini;
};

} // namespace

bool readCorrectionText(const std::string &path, tagLenPar &rec)
{
    IniFile ini;
    ini.setPath(path);
    ini.load(path);
    const KeyReader keys(ini);

    if (!keys.real(kCoefSection, "ValSize", kDefaultValSize, rec.valSize)) return false;
    if (!keys.integer(kCoefSection, "Resolution", kDefaultResolution, rec.nResolution)) return false;
    const struct {
        const char *key;
        std::int32_t *box;
        std::int32_t *ninePoint;
    } axisOptions[] = {
        {"LEN_XYFLIP", &rec.bXYFlip, &rec.calXYFlip},
        {"LEN_XINVERT", &rec.bXInvert, &rec.calXInvert},
        {"LEN_YINVERT", &rec.bYInvert, &rec.calYInvert},
    };
    for (const auto &o : axisOptions) {
        std::int32_t v = 0;
        if (!keys.integer(kCoefSection, o.key, 0, v)) return false;
        *o.box = v;
        *o.ninePoint = v;
    }
    // The text form sets no lower bound on the resolution; the sum is kept out of int32 overflow.
    rec.nCenter = std::int32_t((std::int64_t(rec.nResolution) + 1) / 2);
    rec.resolutionSq = double(rec.nResolution) * double(rec.nResolution);
    double order = kDefaultOrder;
    if (!keys.real(kCoefSection, "order", kDefaultOrder, order)) return false;
    // Truncated toward zero; kept as a double so a huge or NaN order cannot overflow an int.
    order = std::trunc(order);

    for (int i = 0; i < kNinePoints; ++i)
        if (!parsePoint(ini.getString(kNinePointSection, numbered("PNT", i), ""), rec.cal.PNT[i])) return false;

    CalDataPt9 &cal = rec.cal;
    const float halfField = float(rec.valSize * 0.5);
    const struct {
        const char *key;
        float def;
        double *to;
    } blockKeys[] = {
        {"AxisXL", halfField, &cal.AxisXL}, {"AxisXR", halfField, &cal.AxisXR},
        {"AxisYT", halfField, &cal.AxisYT}, {"AxisYB", halfField, &cal.AxisYB},
        {"TXL", kDefaultSlope, &cal.TXL},   {"TXR", kDefaultSlope, &cal.TXR},
        {"TYT", kDefaultSlope, &cal.TYT},   {"TYB", kDefaultSlope, &cal.TYB},
        {"SXL", kDefaultScale, &cal.SXL},   {"SXR", kDefaultScale, &cal.SXR},
        {"SYT", kDefaultScale, &cal.SYT},   {"SYB", kDefaultScale, &cal.SYB},
        {"OX", 0.0f, &cal.OX},              {"OY", 0.0f, &cal.OY},
        {"PLX", 0.0f, &cal.PLX},            {"PLY", 0.0f, &cal.PLY},
        {"Y2XAngle", kDefaultAngle, &cal.Y2XAngle},
    };
    if (!keys.integer(kNinePointSection, "grid", 0, rec.calEquiScale)) return false;
    for (const auto &k : blockKeys)
        if (!keys.real(kNinePointSection, k.key, k.def, *k.to)) return false;
    for (int i = 0; i < kCrossTerms; ++i)
        if (!keys.real(kNinePointSection, numbered("k", i), kDefaultCrossTerm, cal.k[i])) return false;
    for (int i = 0; i < kCarriedTerms; ++i)
        if (!keys.real(kNinePointSection, numbered("s", i), 0.0f, cal.s[i])) return false;
    if (!keys.integer(kNinePointSection, "LineCount", 0, rec.lineCount)) return false;

    if (rec.lineCount >= 2) {
        const int entries = std::min(rec.lineCount, kEqualStepTableSize);
        const double step = rec.galvoSize / (rec.lineCount - 1);
        for (int i = 0; i < entries; ++i) {
            // The targets default to an even spread over the galvo field.
            const float spread = float(i * step - rec.galvoSize * 0.5);
            const struct {
                const char *prefix;
                float def;
                double *to;
            } tableKeys[] = {
                {"XT", spread, &rec.XT[i]},      {"YT", spread, &rec.YT[i]},
                {"XA", kUnmeasured, &rec.XA[i]}, {"YA", kUnmeasured, &rec.YA[i]},
                {"XR", kNeutralRatio, &rec.XR[i]}, {"YR", kNeutralRatio, &rec.YR[i]},
            };
            for (const auto &k : tableKeys)
                if (!keys.real(kNinePointSection, numbered(k.prefix, i), k.def, *k.to)) return false;
        }
    }

    for (const int n : kGridSides) {
        const std::string section = numbered("Cal", n);
        if (!ini.section(section)) continue;
        CalGrid g;
        g.n = n;
        g.points.reserve(std::size_t(n) * std::size_t(n));
        for (int i = 0; i < n * n; ++i) {
            tagCalData p;
            if (!parsePoint(ini.getString(section, numbered("PNT", i), ""), p)) break;
            g.points.push_back(p);
        }
        // An incomplete grid is dropped without error.
        if (g.points.size() != std::size_t(n) * std::size_t(n)) continue;
        g.enabled = double(n) <= order ? 1 : 0;
        rec.grids.push_back(std::move(g));
    }
    return true;
}

} // namespace tarvocal
