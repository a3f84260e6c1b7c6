#include "fileio/RDTranslator.h"

#include "document/CutLayerLists.h"
#include "document/LayerColorMatch.h"
#include "laser/RuidaScramble.h"

#include <QColor>
#include <QDebug>

#include <algorithm>
#include <limits>
#include <vector>

namespace {

constexpr uint8_t kCommandBit = 0x80;
constexpr uint8_t kTravelTo = 0x88;
constexpr uint8_t kTravelBy = 0x89;
constexpr uint8_t kTravelX = 0x8A;
constexpr uint8_t kTravelY = 0x8B;
constexpr uint8_t kCutTo = 0xA8;
constexpr uint8_t kCutBy = 0xA9;
constexpr uint8_t kCutX = 0xAA;
constexpr uint8_t kCutY = 0xAB;
constexpr uint8_t kLayerCommand = 0xCA;
constexpr uint8_t kLayerColour = 0x06;
constexpr uint8_t kCurrentLayer = 0x02;

constexpr int32_t kAbsoluteBytes = 5;
constexpr int32_t kRelativeBytes = 2;
constexpr double kMicrometresPerMm = 1000.0;

const char kLogPrefix[] = "RD import:";
// A guess, not a promise: one huge run must not make every later path reserve as much.
constexpr int kMaxReservedVertices = 4096;

// Coordinates wrap as the controller's 32-bit registers do, never as undefined overflow.
int32_t wrappingAdd(int32_t a, int32_t b)
{
    return int32_t(uint32_t(a) + uint32_t(b));
}

// The file stores the colour as 0x00BBGGRR.
uint32_t fileColourToRgb(int32_t value)
{
    const uint32_t v = uint32_t(value);
    return ((v & 0xFF) << 16) | (v & 0xFF00) | ((v >> 16) & 0xFF);
}

float toMm(int32_t micrometres)
{
    return float(double(micrometres) / kMicrometresPerMm);
}

} // namespace

RDTranslator::RDTranslator() = default;

RDTranslator::~RDTranslator() = default;

QString RDTranslator::name() const
{
    return QStringLiteral("Ruida UFile");
}

GroupShape *RDTranslator::importData(const char *data, qint64 size)
{
    layerColours.clear();
    m_group.reset();
    m_path.reset();
    m_reader.reset();
    m_x = 0;
    m_y = 0;
    m_layer = kNoLayer;
    m_matchedSetting = nullptr;
    m_lastRunVertices = 0;
    if (!data || size <= 0)
        return nullptr;
    if (size > std::numeric_limits<int32_t>::max()) {
        qWarning().noquote() << kLogPrefix << "file too large:" << size << "bytes";
        return nullptr;
    }

    const auto *scrambled = reinterpret_cast<const uint8_t *>(data);
    RuidaKeyState key;
    rdDescramblerInit(key);
    rdDescramblerSeed(key, scrambled[0], size);
    std::vector<uint8_t> plain(static_cast<size_t>(size));
    for (qint64 i = 0; i < size; ++i)
        plain[size_t(i)] = rdDescrambleByte(key, scrambled[i]);
    m_reader.init(plain.data(), int32_t(size));

    m_group = std::make_unique<GroupShape>();
    m_path = std::make_unique<PathShape>();
    m_path->cutSetting = cutSettingAt(0, false);
    while (m_reader.position < m_reader.length) {
        if (!command(m_reader.nextByte()))
            break;
        while (m_reader.position < m_reader.length && !(m_reader.peekByte(0) & kCommandBit))
            m_reader.nextByte();
    }
    keepOpenPath();
    m_reader.reset();

    std::unique_ptr<GroupShape> group = std::move(m_group);
    if (group->countShapes() == 0)
        return nullptr;
    // Once for all children: marking the group per child costs a walk over those before it.
    group->markChanged();
    return group.release();
}

bool RDTranslator::command(uint8_t c)
{
    switch (c) {
    case kTravelTo:
    case kCutTo:
        if (m_reader.remaining() < 2 * kAbsoluteBytes)
            return false;
        m_x = m_reader.readInt35();
        m_y = m_reader.readInt35();
        headMoved(c == kCutTo);
        return true;
    case kTravelBy:
    case kCutBy: {
        if (m_reader.remaining() < 2 * kRelativeBytes)
            return false;
        const int32_t dx = m_reader.readInt14();
        const int32_t dy = m_reader.readInt14();
        m_x = wrappingAdd(m_x, dx);
        m_y = wrappingAdd(m_y, dy);
        headMoved(c == kCutBy);
        return true;
    }
    case kTravelX:
    case kCutX:
        if (m_reader.remaining() < kRelativeBytes)
            return false;
        m_x = wrappingAdd(m_x, m_reader.readInt14());
        headMoved(c == kCutX);
        return true;
    case kTravelY:
    case kCutY:
        if (m_reader.remaining() < kRelativeBytes)
            return false;
        m_y = wrappingAdd(m_y, m_reader.readInt14());
        headMoved(c == kCutY);
        return true;
    case kLayerCommand: {
        const uint8_t sub = m_reader.peekByte(0);
        if (sub == kLayerColour) {
            if (m_reader.remaining() < 2 + kAbsoluteBytes)
                return false;
            m_reader.nextByte();
            const uint8_t layer = m_reader.nextByte();
            layerColours[layer] = fileColourToRgb(m_reader.readInt35());
            m_matchedSetting = nullptr;
        } else if (sub == kCurrentLayer) {
            if (m_reader.remaining() < 2)
                return false;
            m_reader.nextByte();
            m_layer = m_reader.nextByte();
        }
        return true;
    }
    default:
        return true;
    }
}

void RDTranslator::headMoved(bool cut)
{
    if (!cut)
        startPath(m_layer);
    const PathVertex to = PathVertex::at(Point2(toMm(m_x), toMm(m_y)));
    if (!cut) {
        m_path->verts.append(to);
        return;
    }
    if (m_path->vertCount() == 0)
        m_path->verts.append(PathVertex::at(Point2()));
    m_path->verts.append(to);
    const int32_t end = m_path->vertCount() - 1;
    m_path->prims.append(PathPrimitive{PathPrimitive::Line, end - 1, end});
}

void RDTranslator::keepOpenPath()
{
    std::unique_ptr<PathShape> path = std::move(m_path);
    if (!path || path->primCount() == 0)
        return;
    m_lastRunVertices = std::min(path->vertCount(), kMaxReservedVertices);
    m_group->addChild(path.release(), false); // bounds follow on first use
}

void RDTranslator::startPath(uint8_t layer)
{
    keepOpenPath();
    // A job switches between a few layers thousands of times; match each colour once.
    if (layer != m_matchedLayer || !m_matchedSetting) {
        int32_t index = 0;
        const auto found = layerColours.find(layer);
        if (found != layerColours.end())
            index = nearestLayerColor(QColor::fromRgb(QRgb(found->second)), true);
        m_matchedLayer = layer;
        m_matchedSetting = cutSettingAt(index, false);
    }
    m_path = std::make_unique<PathShape>();
    m_path->cutSetting = m_matchedSetting;
    // Runs of one job tend to be alike: room for as many vertices as the last one had saves
    // growing the lists step by step.
    if (m_lastRunVertices > 0) {
        m_path->verts.items.reserve(m_lastRunVertices);
        m_path->prims.items.reserve(m_lastRunVertices);
    }
}

std::unique_ptr<Translator> newRDTranslator()
{
    return std::make_unique<RDTranslator>();
}
