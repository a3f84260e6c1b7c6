#include "fileio/RDTranslator.h"

#include "core/SafeFileRead.h"
#include "document/CutLayerLists.h"
#include "document/LayerColorMatch.h"
#include "laser/RuidaScramble.h"

#include <QColor>
#include <QDebug>

#include <algorithm>
#include <cstring>
#include <limits>
#include <memory>
#include <vector>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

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
constexpr uint8_t kOriginModeCommand = 0xD8;

constexpr int32_t kAbsoluteBytes = 5;
constexpr int32_t kRelativeBytes = 2;
// The longest record the walk reads whole, a move or cut to an absolute position. The window
// keeps at least this much of the file ahead of each command, so a record that fails its
// length check is one the file cuts short, never one the window does.
constexpr int32_t kLongestRecord = 1 + 2 * kAbsoluteBytes;
constexpr double kMicrometresPerMm = 1000.0;

const char kLogPrefix[] = "RD import:";

// Controller commands are 0x80-0x8F, 0xA0-0xAF and 0xC0-0xFF; a byte of 0x90-0x9F or
// 0xB0-0xBF with the command bit set is none, where a quarter of random bytes' would be. A
// job damaged here and there keeps a few; past this share of its command bytes (and this
// many) the file is not taken for a job.
constexpr int32_t kForeignCommandShareDivisor = 8;
constexpr int32_t kForeignCommandsTolerated = 3;

bool isForeignCommand(uint8_t b)
{
    const uint8_t family = b & 0xF0;
    return family == 0x90 || family == 0xB0;
}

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

// Each coordinate divided in double precision and rounded once to float. The two divisions
// go together where the processor can: one packed division costs what one single does, and
// gives the same correctly rounded quotients.
Point2 toMm(int32_t x, int32_t y)
{
#ifdef __SSE2__
    const __m128d micrometres = _mm_cvtepi32_pd(_mm_set_epi32(0, 0, y, x));
    const __m128 mm = _mm_cvtpd_ps(_mm_div_pd(micrometres, _mm_set1_pd(kMicrometresPerMm)));
    alignas(16) float out[4];
    _mm_store_ps(out, mm);
    return Point2(out[0], out[1]);
#else
    return Point2(float(double(x) / kMicrometresPerMm), float(double(y) / kMicrometresPerMm));
#endif
}

} // namespace

RDTranslator::RDTranslator() = default;

RDTranslator::~RDTranslator() = default;

QString RDTranslator::name() const
{
    return QStringLiteral("Ruida UFile");
}

qint64 RDTranslator::maxImportBytes() const
{
    return kMaxMachineJobFileBytes;
}

GroupShape *RDTranslator::importData(const char *data, qint64 size)
{
    clearImportError();
    layerColours.clear();
    m_group.reset();
    m_openVerts.clear();
    m_openSetting = nullptr;
    m_reader.reset();
    m_file = nullptr;
    m_fileSize = 0;
    m_fileNext = 0;
    m_x = 0;
    m_y = 0;
    m_layer = kNoLayer;
    m_matchedSettings.fill(nullptr);
    m_polylinePrims.clear();
    if (!data || size <= 0)
        return nullptr;
    if (size > std::numeric_limits<int32_t>::max()) {
        qWarning().noquote() << kLogPrefix << "file too large:" << size << "bytes";
        setImportError(reasonText("the Ruida file is larger than 2 GB"));
        return nullptr;
    }

    m_file = reinterpret_cast<const uint8_t *>(data);
    m_fileSize = int32_t(size);
    rdDescramblerInit(m_key);
    rdDescramblerSeed(m_key, m_file[0], size);
    if (!looksLikeJob()) {
        // A job written without scrambling descrambles to bytes of the same kind as random
        // ones: refused as well, rather than read as wrong shapes.
        qWarning().noquote() << kLogPrefix << "refused: the descrambled bytes are no Ruida job";
        m_file = nullptr;
        setImportError(reasonText("not a Ruida job file, or not scrambled"));
        return nullptr;
    }
    // Room for a window's bytes after the unread rest of the last one, which is shorter than
    // a record.
    m_window.resize(size_t(std::max(windowBytes, kLongestRecord)) + kLongestRecord);

    m_group = std::make_unique<GroupShape>();
    m_openSetting = cutSettingAt(0, false);
    for (;;) {
        if (m_reader.remaining() < kLongestRecord)
            fillWindow();
        if (m_reader.remaining() == 0)
            break;
        if (!command(m_reader.nextByte()))
            break;
        skipOperands();
    }
    keepOpenPath();
    m_reader.reset();
    m_file = nullptr;
    // The kept paths hold the lists now; a list no other path shares stays a path's own.
    m_polylinePrims.clear();

    std::unique_ptr<GroupShape> group = std::move(m_group);
    if (!group->firstChild()) {
        setImportError(reasonText("the file holds no Ruida cuts"));
        return nullptr;
    }
    // Once for all children: marking the group per child costs a walk over those before it.
    group->markChanged();
    return group.release();
}

bool RDTranslator::looksLikeJob() const
{
    const int32_t checked = std::min(m_fileSize, kCheckedBytes);
    std::vector<uint8_t> plain(static_cast<size_t>(checked));
    rdDescrambleBytes(m_key, m_file, plain.data(), plain.size());
    // Every job opens with its origin-mode record, whatever wrote it; the key was taken from
    // that byte, so a first byte no known key turns into it is no scrambled job.
    if (plain.empty() || plain[0] != kOriginModeCommand)
        return false;
    int32_t commands = 0;
    int32_t foreign = 0;
    for (const uint8_t b : plain) {
        if (!(b & kCommandBit))
            continue;
        ++commands;
        if (isForeignCommand(b))
            ++foreign;
    }
    return foreign <= kForeignCommandsTolerated || foreign * kForeignCommandShareDivisor <= commands;
}

void RDTranslator::fillWindow()
{
    if (m_fileNext >= m_fileSize)
        return;
    const int32_t kept = m_reader.remaining();
    uint8_t *window = m_window.data();
    if (kept > 0)
        std::memmove(window, window + m_reader.position, size_t(kept));
    const int32_t take = std::min(int32_t(m_window.size()) - kept, m_fileSize - m_fileNext);
    rdDescrambleBytes(m_key, m_file + m_fileNext, window + kept, size_t(take));
    m_fileNext += take;
    m_reader.init(window, kept + take);
}

[[gnu::always_inline]] inline void RDTranslator::skipOperands()
{
    // Up to the window's end only: the walk refills the window and reads on, and a byte
    // without the command bit read as a command is passed over as unknown commands are.
    const uint8_t *bytes = m_reader.data;
    const int32_t end = m_reader.length;
    int32_t at = m_reader.position;
    while (at < end && !(bytes[at] & kCommandBit))
        ++at;
    m_reader.position = at;
}

// This, skipOperands and headMoved are part of the walk's loop: per record a call, with the
// registers it saves and the reader's state it reloads, costs about as much as the reading.
[[gnu::always_inline]] inline bool RDTranslator::command(uint8_t c)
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
            m_matchedSettings[layer] = nullptr;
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

[[gnu::always_inline]] inline void RDTranslator::headMoved(bool cut)
{
    if (!cut)
        startPath(m_layer);
    else if (m_openVerts.empty())
        m_openVerts.emplace_back(); // a cut before any travel starts at the origin
    // Written in place: a vertex built elsewhere and copied in costs a stall per vertex.
    PathVertex &to = m_openVerts.emplace_back();
    to.setPos(toMm(m_x, m_y));
}

void RDTranslator::keepOpenPath()
{
    const auto count = int32_t(m_openVerts.size());
    if (count >= 2) {
        auto path = std::make_unique<PathShape>();
        path->cutSetting = m_openSetting;
        path->verts.items = QList<PathVertex>(m_openVerts.cbegin(), m_openVerts.cend());
        path->prims.items = polylinePrims(count);
        m_group->addChild(path.release(), false); // bounds follow on first use
    }
    m_openVerts.clear();
}

const QList<PathPrimitive> &RDTranslator::polylinePrims(int32_t count)
{
    // A job is mostly short runs of a few lengths (rectangles, traced outlines of similar
    // size): one list per length instead of one per path.
    QList<PathPrimitive> &prims = m_polylinePrims[count];
    if (prims.isEmpty()) {
        prims.reserve(count - 1);
        for (int32_t i = 1; i < count; ++i)
            prims.append(PathPrimitive{PathPrimitive::Line, i - 1, i});
    }
    return prims;
}

void RDTranslator::startPath(uint8_t layer)
{
    keepOpenPath();
    CutSetting *&matched = m_matchedSettings[layer];
    if (!matched) {
        int32_t index = 0;
        const auto found = layerColours.find(layer);
        if (found != layerColours.end())
            index = nearestLayerColor(QColor::fromRgb(QRgb(found->second)), true);
        matched = cutSettingAt(index, false);
    }
    m_openSetting = matched;
}

std::unique_ptr<Translator> newRDTranslator()
{
    return std::make_unique<RDTranslator>();
}
