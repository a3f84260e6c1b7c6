#include "TarvoCal/CorrectionFile.h"
#include "TarvoCal/CalMath.h"

#include <algorithm>
#include <bit>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

namespace tarvocal {

namespace {

// Values are stored as their in-memory images, which are the file's little-endian ones.
static_assert(std::endian::native == std::endian::little, "the correction file is little-endian");
static_assert(sizeof(tagCalData) == 16, "a calibration point is stored as 16 bytes");

constexpr char kSignature[] = {'T', 'V', 'O', 'C', 'L', 'D', 'T'};
constexpr char kRefusedVersion = '3';
constexpr off_t kVersionAt = 7;
constexpr off_t kGalvoSizeAt = 10;
constexpr off_t kValSizeAt = 18;
constexpr off_t kLineCountAt = 34;
constexpr off_t kResolutionAt = 38;
constexpr off_t kXYFlipAt = 42;
constexpr off_t kXInvertAt = 46;
constexpr off_t kYInvertAt = 50;
constexpr off_t kBlockAt = 256;
constexpr off_t kEquiScaleAt = 4096;
constexpr off_t kEntriesAt = 4100;
constexpr off_t kGridCountAt = 60000;
constexpr off_t kGridSidesAt = 60004;
constexpr off_t kGridDataAt = 64000;
constexpr std::size_t kEntrySize = 4 * sizeof(double);
constexpr double kUnusedHeaderValue = 0.0;   // at 26
constexpr double kHeaderFour = 4.0;          // at 54
constexpr double kSmallestFieldSize = 1.0;   // sizes at or below it keep the record's value
constexpr std::int32_t kLowestResolution = 65535;
constexpr std::uint32_t kNinePointOptionShift = 256;
static_assert(kGridSidesAt + kMaxGrids * 4 <= kGridDataAt, "the grid count table ends before the grids");

class ReadFile
{
public:
    explicit ReadFile(const std::string &path) : m_fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC)) {}
    ~ReadFile()
    {
        if (m_fd >= 0) ::close(m_fd);
    }
    ReadFile(const ReadFile &) = delete;
    ReadFile &operator=(const ReadFile &) = delete;

    bool isOpen() const { return m_fd >= 0; }

    // All size bytes at offset, or false with to unchanged: a read past the end leaves the
    // field it would have filled as it was.
    bool readAt(off_t offset, void *to, std::size_t size) const
    {
        unsigned char buffer[sizeof(CalDataPt9)];
        if (size > sizeof buffer) return false;
        std::size_t got = 0;
        while (got < size) {
            const ssize_t n = ::pread(m_fd, buffer + got, size - got, offset + off_t(got));
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) return false;
            got += std::size_t(n);
        }
        std::memcpy(to, buffer, size);
        return true;
    }
    template<typename T>
    bool readAt(off_t offset, T &to) const
    {
        return readAt(offset, &to, sizeof to);
    }

private:
    int m_fd;
};

// Sequential writer of the new file; every byte skipped over is written as zero. The first
// failure sticks.
class WriteFile
{
public:
    explicit WriteFile(const std::string &path)
        : m_fd(::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0666))
    {
        m_ok = m_fd >= 0;
    }
    ~WriteFile()
    {
        if (m_fd >= 0) ::close(m_fd);
    }
    WriteFile(const WriteFile &) = delete;
    WriteFile &operator=(const WriteFile &) = delete;

    bool ok() const { return m_ok; }
    int fd() const { return m_fd; }

    void put(const void *data, std::size_t size)
    {
        const char *p = static_cast<const char *>(data);
        while (m_ok && size > 0) {
            const ssize_t n = ::write(m_fd, p, size);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) {
                m_ok = false;
                break;
            }
            p += n;
            size -= std::size_t(n);
            m_pos += off_t(n);
        }
    }
    template<typename T>
    void put(const T &v)
    {
        put(&v, sizeof v);
    }
    void zeroTo(off_t offset)
    {
        static const char zeros[4096] = {};
        while (m_ok && m_pos < offset) put(zeros, std::size_t(std::min<off_t>(offset - m_pos, sizeof zeros)));
    }

    // Flushes to the disk and closes; false when either fails.
    bool finish()
    {
        if (m_ok && ::fsync(m_fd) != 0) m_ok = false;
        const int fd = m_fd;
        m_fd = -1;
        if (::close(fd) != 0) m_ok = false;
        return m_ok;
    }

private:
    int m_fd = -1;
    bool m_ok = false;
    off_t m_pos = 0;
};

// The option word's low byte is the box method's, the next the nine-point method's; its upper
// half is not read.
void readAxisOption(const ReadFile &file, off_t at, std::int32_t &box, std::int32_t &ninePoint)
{
    unsigned char word[4];
    if (!file.readAt(at, word, sizeof word)) return;
    box = word[0];
    ninePoint = word[1];
}

std::int32_t axisOptionWord(std::int32_t ninePoint, std::int32_t box)
{
    return std::int32_t(std::uint32_t(ninePoint) * kNinePointOptionShift + std::uint32_t(box));
}

bool fitsTheForm(const tagLenPar &rec)
{
    if (rec.grids.size() > std::size_t(kMaxGrids)) return false;
    for (const CalGrid &g : rec.grids)
        if (g.n < kMinGridSide || g.n > kMaxGridSide) return false;
    return true;
}

} // namespace

bool readCorrectionFile(const std::string &path, tagLenPar &rec)
{
    rec.grids.clear();
    ReadFile file(path);
    if (!file.isOpen()) return false;
    char signature[sizeof kSignature];
    if (!file.readAt(0, signature, sizeof signature) || std::memcmp(signature, kSignature, sizeof signature) != 0) {
        if (!readCorrectionText(path, rec)) return false;
        recomputeCoefficients(rec);
        return true;
    }
    char version = 0;
    if (file.readAt(kVersionAt, version) && version == kRefusedVersion) return false;

    double size = 0.0;
    if (file.readAt(kGalvoSizeAt, size) && size > kSmallestFieldSize) rec.galvoSize = size;
    if (file.readAt(kValSizeAt, size) && size > kSmallestFieldSize) rec.valSize = size;
    file.readAt(kLineCountAt, rec.lineCount);
    file.readAt(kResolutionAt, rec.nResolution);
    readAxisOption(file, kXYFlipAt, rec.bXYFlip, rec.calXYFlip);
    readAxisOption(file, kXInvertAt, rec.bXInvert, rec.calXInvert);
    readAxisOption(file, kYInvertAt, rec.bYInvert, rec.calYInvert);
    rec.nResolution = std::max(rec.nResolution, kLowestResolution);
    rec.nCenter = std::int32_t((std::int64_t(rec.nResolution) + 1) / 2);
    rec.resolutionSq = double(rec.nResolution) * double(rec.nResolution);

    file.readAt(kBlockAt, rec.cal);
    file.readAt(kEquiScaleAt, rec.calEquiScale);
    const int entries = std::min(rec.lineCount, kEqualStepTableSize);
    for (int i = 0; i < entries; ++i) {
        double e[4];
        if (!file.readAt(kEntriesAt + off_t(i) * off_t(kEntrySize), e, sizeof e)) continue;
        rec.XT[i] = e[0];
        rec.YT[i] = e[1];
        rec.XA[i] = e[2];
        rec.YA[i] = e[3];
    }

    std::int32_t gridCount = -1;
    file.readAt(kGridCountAt, gridCount);
    if (gridCount < 1) return true;
    // A damaged count or side must not size the grids: such a file fails, with no grids.
    if (gridCount > kMaxGrids) return false;
    // The sides at 60004 are repeated at the start of each grid's data, which is what counts.
    off_t at = kGridDataAt;
    for (int i = 0; i < gridCount; ++i) {
        CalGrid g;
        // A grid whose side lies past the end of a truncated file is not kept: it would have
        // no side and no points.
        if (!file.readAt(at, g.n)) break;
        if (g.n < kMinGridSide || g.n > kMaxGridSide) {
            rec.grids.clear();
            return false;
        }
        file.readAt(at + 4, g.enabled);
        at += 8;
        g.points.resize(std::size_t(g.n) * std::size_t(g.n));
        for (tagCalData &p : g.points) {
            file.readAt(at, p);
            at += off_t(sizeof p);
        }
        rec.grids.push_back(std::move(g));
    }
    return true;
}

void readBaseParameters(const std::string &path, double &galvoSize, double &valSize, std::int32_t &lineCount)
{
    ReadFile file(path);
    if (!file.isOpen()) return;
    file.readAt(kGalvoSizeAt, galvoSize);
    file.readAt(kValSizeAt, valSize);
    file.readAt(kLineCountAt, lineCount);
}

bool writeCorrectionFile(const std::string &path, const tagLenPar &rec)
{
    if (!fitsTheForm(rec)) return false;
    const std::string fresh = path + ".new";
    // The new file takes the mode of the one it replaces.
    struct stat old = {};
    const bool replacing = ::stat(path.c_str(), &old) == 0;
    // A file the caller may not write stays as it is, though the folder would allow the rename.
    if (replacing && ::access(path.c_str(), W_OK) != 0) return false;

    WriteFile file(fresh);
    if (!file.ok()) return false;
    if (replacing) ::fchmod(file.fd(), old.st_mode & 07777);
    file.put(kSignature, sizeof kSignature);
    file.zeroTo(kGalvoSizeAt);
    file.put(rec.galvoSize);
    file.put(rec.valSize);
    file.put(kUnusedHeaderValue);
    file.put(rec.lineCount);
    file.put(rec.nResolution);
    file.put(axisOptionWord(rec.calXYFlip, rec.bXYFlip));
    file.put(axisOptionWord(rec.calXInvert, rec.bXInvert));
    file.put(axisOptionWord(rec.calYInvert, rec.bYInvert));
    file.put(kHeaderFour);
    file.zeroTo(kBlockAt);
    file.put(rec.cal);
    file.zeroTo(kEquiScaleAt);
    file.put(rec.calEquiScale);
    const int entries = std::min(rec.lineCount, kEqualStepTableSize);
    for (int i = 0; i < entries; ++i) {
        const double e[4] = {rec.XT[i], rec.YT[i], rec.XA[i], rec.YA[i]};
        file.put(e);
    }
    if (!rec.grids.empty()) {
        file.zeroTo(kGridCountAt);
        file.put(std::int32_t(rec.grids.size()));
        for (const CalGrid &g : rec.grids) file.put(g.n);
        file.zeroTo(kGridDataAt);
        for (const CalGrid &g : rec.grids) {
            file.put(g.n);
            file.put(g.enabled);
            // A grid the caller left short of n x n points is filled up with zero points.
            const std::size_t wanted = std::size_t(g.n) * std::size_t(g.n);
            const std::size_t have = std::min(wanted, g.points.size());
            file.put(g.points.data(), have * sizeof(tagCalData));
            const tagCalData none;
            for (std::size_t i = have; i < wanted; ++i) file.put(none);
        }
    }
    if (!file.finish() || ::rename(fresh.c_str(), path.c_str()) != 0) {
        ::unlink(fresh.c_str());
        return false;
    }
    return true;
}

} // namespace tarvocal
