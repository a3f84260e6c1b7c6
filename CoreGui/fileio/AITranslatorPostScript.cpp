// The PostScript side of the Illustrator import: the header comments of an Illustrator or EPS
// text, the sections only a PostScript interpreter needs, the compressed remainder of newer
// files, and every other line handed to the content reader.
#include "fileio/AITranslator.h"

#include "core/AppGlobals.h"
#include "core/LogHandler.h"
#include "core/MessageBoxes.h"
#include "document/DocumentPrefs.h"
#include "document/shapes/GroupShape.h"
#include "document/shapes/PathShape.h"
#include "fileio/PdfStreamFilters.h"

#include <QByteArrayView>
#include <QCoreApplication>
#include <QDebug>
#include <QGuiApplication>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <cstdlib>
#include <memory>

#include <zstd.h>

namespace {

// Reads the text in two steps: readHeaderComments takes version, canvas scale and bounding box
// from the leading comment lines, then importPostScript continues from the same cursor and passes
// every line that is neither a comment nor in a skipped section to interpretContentLine. A
// compressed-data marker changes the course: importCompressed unpacks the rest of the input,
// through decompressZstd or inflateData, and a second translator imports the result in place of
// what was read so far. The cursor, the raster and text flags and the current group are members
// shared by these steps, so the header has to be read first.
constexpr float kMmPerPoint = 0.35277778f;

// Both markers are 20 characters long. importPostScript uses the size of kZlibMarker to step over
// either one, so the two lengths have to stay equal.
constexpr char kZlibMarker[] = "%AI12_CompressedData";
constexpr char kZstdMarker[] = "%AI24_ZStandard_Data";

// The four numbers of a box line after its marker; false when fewer than four convert.
bool boxNumbers(QByteArray text, float v[4])
{
    trimLine(text);
    int found = 0;
    for (const QByteArray &part : text.split(' ')) {
        // Repeated spaces give empty parts, which do not count: "0  0 612 792" still yields four
        // numbers.
        if (part.isEmpty())
            continue;
        bool ok = false;
        const float value = part.toFloat(&ok);
        // One part that is no number rejects the whole line, so "(atend)" in place of the numbers
        // leaves the caller's box as it was. v may be partly filled by then and is only meaningful
        // after true.
        if (!ok || !std::isfinite(value))
            return false;
        v[found++] = value;
        if (found == 4)
            return true;
    }
    return false;
}

// Runs the decoder over all of input, handing each produced piece to sink; false on a decoder
// error or when sink refuses. *last is the decoder's last answer (0 once the frame ended).
template <typename Sink>
bool decodeZstd(ZSTD_DCtx *context, const QByteArray &input, void *inChunk, size_t inSize, void *outChunk,
                size_t outSize, size_t *last, Sink sink)
{
    size_t answer = 0;
    for (qsizetype fed = 0; fed < input.size();) {
        const size_t slice = std::min(inSize, size_t(input.size() - fed));
        std::memcpy(inChunk, input.constData() + fed, slice);
        fed += qsizetype(slice);
        ZSTD_inBuffer in {inChunk, slice, 0};
        // One slice of input can decode to many output chunks, so the decoder is called until it
        // has consumed the slice. outChunk is overwritten on each round, so sink has to use or
        // copy the piece before it returns.
        while (in.pos < in.size) {
            ZSTD_outBuffer out {outChunk, outSize, 0};
            answer = ZSTD_decompressStream(context, &out, &in);
            if (ZSTD_isError(answer)) {
                qDebug().noquote() << "Error decompressing ZStd stream: " << ZSTD_getErrorName(answer);
                return false;
            }
            if (!sink(static_cast<const char *>(outChunk), out.pos))
                return false;
        }
    }
    *last = answer;
    return true;
}

} // namespace

// Decodes input twice, first to count the bytes and then to fill a buffer of exactly that size. On
// success the caller owns *out and releases it with free(); on failure *out stays null and
// *outSize 0. overLimit may be null, and is set to true only when the limit was the reason for
// failing, not for damaged data.
bool decompressZstd(const QByteArray &input, char **out, int64_t *outSize, int64_t limit, bool *overLimit)
{
    *out = nullptr;
    *outSize = 0;
    if (overLimit)
        *overLimit = false;
    const size_t inSize = ZSTD_DStreamInSize();
    const size_t outChunkSize = ZSTD_DStreamOutSize();
    std::unique_ptr<void, decltype(&std::free)> inChunk(std::malloc(inSize), &std::free);
    if (!inChunk) {
        qDebug() << "Unable to allocate input memory for ZStd decompress!";
        return false;
    }
    std::unique_ptr<void, decltype(&std::free)> outChunk(std::malloc(outChunkSize), &std::free);
    if (!outChunk) {
        qDebug() << "Unable to allocate output memory for ZStd decompress!";
        return false;
    }
    std::unique_ptr<ZSTD_DCtx, decltype(&ZSTD_freeDCtx)> context(ZSTD_createDCtx(), &ZSTD_freeDCtx);
    if (!context) {
        qDebug() << "ZSTD_createDCtx() failed!";
        return false;
    }

    // The size first, so that the result is allocated once; a stream that would pass the limit
    // stops here, before anything of its size exists.
    int64_t total = 0;
    size_t last = 0;
    const bool counted = decodeZstd(context.get(), input, inChunk.get(), inSize, outChunk.get(), outChunkSize, &last,
                                    [&](const char *, size_t produced) {
                                        // The total is checked as each piece arrives, so decoding
                                        // stops at most one output chunk past the limit. A total
                                        // equal to the limit is still accepted.
                                        total += int64_t(produced);
                                        if (total <= limit)
                                            return true;
                                        qWarning() << "ZStd stream decodes to more than" << limit << "bytes; left out";
                                        if (overLimit)
                                            *overLimit = true;
                                        return false;
                                    });
    if (!counted)
        return false;

    // The second pass needs a decoder that stands at the start of a frame; after an input cut
    // short, the first one would still be in the middle of it.
    context.reset(ZSTD_createDCtx());
    if (!context) {
        qDebug() << "ZSTD_createDCtx() failed!";
        return false;
    }
    // Empty input and a stream that decodes to nothing both count as failure, so a successful call
    // returns at least one byte.
    if (total < 1)
        return false;
    std::unique_ptr<char, decltype(&std::free)> result(static_cast<char *>(std::malloc(size_t(total))), &std::free);
    if (!result)
        return false;
    int64_t written = 0;
    const bool decoded = decodeZstd(context.get(), input, inChunk.get(), inSize, outChunk.get(), outChunkSize, &last,
                                    [&](const char *piece, size_t produced) {
                                        // The same input decodes the same way; more would overrun.
                                        if (written + int64_t(produced) > total)
                                            return false;
                                        std::memcpy(result.get() + written, piece, produced);
                                        written += int64_t(produced);
                                        return true;
                                    });
    if (!decoded)
        return false;
    // A non-zero answer means the decoder still expected data: the input ended inside a frame. The
    // bytes decoded up to there are freed with result, not returned as a partial text.
    if (last != 0) {
        qDebug() << "ZStd EOF before end of stream: " << qulonglong(last);
        return false;
    }
    *out = result.release();
    *outSize = written;
    return true;
}

// Reads comment lines up to "%%EndComments" or the first line that does not start with '%', a
// blank one included. It sets bounds in mm with the view's mirroring applied, and origin from
// them. When several box lines convert, the last one counts. The result is true in every case, so
// missing comments are no error here.
bool AITranslator::readHeaderComments()
{
    const bool mirrorX = DocumentPrefs::mirrorX();
    const bool mirrorY = DocumentPrefs::mirrorY();
    const Point2 workArea = appGlobals.workspace.workAreaSize;
    const float sx = mirrorX ? -1.0f : 1.0f;
    const float sy = mirrorY ? -1.0f : 1.0f;
    const float offX = mirrorX ? workArea.x : 0.0f;
    const float offY = mirrorY ? workArea.y : 0.0f;
    origin = Point2(offX, offY);
    bounds = Rect2();

    static constexpr char kFileFormat[] = "%AI5_FileFormat ";
    static constexpr char kArtSize[] = "%AI5_ArtSize:";
    static constexpr char kCanvasScale[] = "%AI24_LargeCanvasScale:";
    static constexpr char kBox[] = "%%BoundingBox:";
    static constexpr char kHiResBox[] = "%%HiResBoundingBox:";
    QByteArray line;
    while (!atEnd()) {
        const qint64 start = cursorPos;
        readLine(line);
        trimLine(line);
        if (line == "%%EndComments")
            break;
        if (!line.startsWith('%')) {
            // The line that ended the header may already be content, so the cursor goes back for
            // importPostScript to read it again.
            cursorPos = start;
            break;
        }
        if (line.startsWith(kFileFormat)) {
            aiVersion = line.mid(sizeof kFileFormat - 1).toFloat();
        } else if (line.startsWith(kArtSize) && aiVersion == 0.0f) {
            // This is not a version from the file. It only makes aiVersion differ from 0, which is
            // what importPostScript tests before it refuses an EPS; a later file format line still
            // replaces it.
            aiVersion = 0.01f;
        } else if (line.startsWith(kCanvasScale)) {
            bool ok = false;
            const float scale = line.mid(sizeof kCanvasScale - 1).trimmed().toFloat(&ok);
            if (ok && std::isfinite(scale))
                canvasScale = scale;
        }
        const bool box = line.startsWith(kBox);
        if (box || line.startsWith(kHiResBox)) {
            float v[4];
            if (boxNumbers(line.mid(box ? sizeof kBox - 1 : sizeof kHiResBox - 1), v)) {
                // Points become mm, and a mirrored axis is negated and moved by the work area. For
                // example, x = 72 gives 25.4, or -25.4 + 400 = 374.6 when mirrored on a work area
                // 400 wide.
                const auto toMm = [&](float x, float y) {
                    return Point2(x * sx * kMmPerPoint + offX, y * sy * kMmPerPoint + offY);
                };
                bounds = Rect2(toMm(v[0], v[1]), toMm(v[2], v[3]));
            }
        } else if (line.startsWith("%AI3_BeginPattern")) {
            // Lines inside a pattern are passed over unexamined, so a box line among them cannot
            // replace the drawing's bounds.
            while (!atEnd()) {
                readLine(line);
                trimLine(line);
                if (line.startsWith("%AI3_EndPattern"))
                    break;
            }
        }
    }
    // bounds is already mirrored, and applying the same mapping again undoes that. With a mirrored
    // work area 400 wide, a bounds.x of 374.6 gives -374.6 + 400 = 25.4, the unmirrored position.
    origin = Point2(sx * bounds.x + offX, sy * bounds.y + offY);
    return true;
}

// Returns a group the caller owns, or null when the file was refused, nothing was drawn or a
// compressed section's import failed. A content line that cannot be interpreted sets failed and
// ends the reading, but the shapes read before it are still returned.
GroupShape *AITranslator::importPostScript()
{
    readHeaderComments();
    if (epsCandidate && aiVersion == 0.0f) {
        const QString text = reasonText("This file is an Embedded PostScript file, and is not supported by %1")
                                 .arg(QGuiApplication::applicationDisplayName());
        MessageBoxes::installed().showCriticalMessage(reasonText("Unsupported file type"), text);
        setImportErrorShown(text);
        return nullptr;
    }

    auto group = std::make_unique<GroupShape>();
    // These members are plain pointers into the group that the local unique_ptr owns; they are
    // valid only until finish() runs.
    root = currentGroup = groupFloor = group.get();
    qDeleteAll(pendingPaths);
    pendingPaths.clear();
    operands.clear();
    inRasterData = false;
    skipTextBlock = false;
    failed = false;
    PathShape *currentPath = nullptr;
    Point2 currentPoint(0.0f, 0.0f);
    int currentVertex = -1;
    bool prologPassed = false;
    bool setupPassed = false;
    // Has to run before each return from here on: otherwise root, currentGroup and groupFloor
    // could point to a deleted group, and pending paths would be left over.
    const auto finish = [&]() {
        qDeleteAll(pendingPaths);
        pendingPaths.clear();
        root = currentGroup = groupFloor = nullptr;
    };
    // Lines are read until one passes `ends`, or the input does.
    QByteArray line;
    // The closing line is consumed too and stays in line, so the code after a skip sees that line
    // and not the one that opened the section. Without a closing line the skip runs to the end of
    // the input.
    const auto skipUntil = [&](const auto &ends) {
        while (!atEnd()) {
            readLine(line);
            trimLine(line);
            if (ends(line))
                break;
        }
    };
    const auto startsWith = [](const char *marker) {
        return [marker](const QByteArray &l) { return l.startsWith(marker); };
    };

    while (!atEnd()) {
        readLine(line);
        trimLine(line);
        // Within raster data the "%_" prefix is taken off, because the line would otherwise be
        // passed over as a comment below instead of reaching interpretContentLine.
        if (inRasterData && line.startsWith("%_"))
            line.remove(0, 2);
        if (skipTextBlock) {
            // The line that opened the block may close it too.
            if (!line.endsWith("TO"))
                skipUntil([](const QByteArray &l) { return l.endsWith("TO"); });
            skipTextBlock = false;
            continue;
        }
        // Only the first prolog is skipped, and likewise the first setup section. A later
        // "%%BeginProlog" is passed by as a comment, and the lines after it are read as content.
        if (!prologPassed && line == "%%BeginProlog") {
            prologPassed = true;
            skipUntil([](const QByteArray &l) { return l == "%%EndProlog"; });
            continue;
        }
        if (!setupPassed && line == "%%BeginSetup") {
            setupPassed = true;
            skipUntil([](const QByteArray &l) { return l == "%%EndSetup"; });
            continue;
        }
        if (line.startsWith('%')) {
            if (line == "%%EOF") {
                sawEndOfFile = true;
                cursorPos = cursorLength; // a DOS EPS preview may follow
                break;
            }
            if (line.startsWith("%AI5_BeginRaster") || line.startsWith("%_%AI5_BeginRaster")) {
                rasterEndMarker = line;
                // The end marker is derived from the opening line, so "%AI5_BeginRaster" gives
                // "%AI5_EndRaster". Raster mode starts only if that marker occurs further on in
                // the input.
                rasterEndMarker.replace("Begin", "End");
                const QByteArrayView rest(cursorData + cursorPos, cursorLength - cursorPos);
                if (rest.indexOf(QByteArrayView(rasterEndMarker)) >= 0)
                    inRasterData = true;
            } else if (line.startsWith("%AI5_BeginPlace")) {
                skipUntil(startsWith("%AI5_EndPlace"));
            } else if (line.startsWith("%AI3_BeginPattern")) {
                skipUntil(startsWith("%AI3_EndPattern"));
            } else if (line.startsWith("%AI14_BeginSymbol")) {
                // The name is read on its own, so that no text in it can be taken for the end
                // marker.
                if (!atEnd())
                    readLine(line); // the symbol's name
                skipUntil(startsWith("%AI14_EndSymbol"));
            } else if (line.startsWith(kZlibMarker) || line.startsWith(kZstdMarker)) {
                const bool zstd = line.startsWith(kZstdMarker);
                const char *marker = zstd ? kZstdMarker : kZlibMarker;
                // The marker is searched for in the raw bytes, since line has been trimmed and may
                // have lost its "%_", so positions in it do not match the input. The compressed
                // data starts directly after the marker, even on the same line.
                const QByteArrayView read(cursorData + lastLineStart, cursorPos - lastLineStart);
                const qint64 dataStart = lastLineStart + qint64(read.indexOf(marker)) + qint64(sizeof kZlibMarker - 1);
                bool nested = false;
                GroupShape *art = importCompressed(dataStart, zstd, &nested);
                // Once the section was unpacked, its import is the answer, even when it is null,
                // and the shapes gathered so far are dropped with group. If it could not be
                // unpacked, they are kept and reading goes on just after the marker.
                if (nested) {
                    finish();
                    return art;
                }
                cursorPos = dataStart;
                continue;
            }
            // Raster mode ends at "%%EndData"; rasterEndMarker serves here only for the search
            // above.
            if (line.startsWith("%%EndData"))
                inRasterData = false;
            continue;
        }
        if (line.isEmpty())
            continue;
        if (!interpretContentLine(line, currentPath, currentPoint, currentVertex, nullptr)) {
            failed = true;
            break;
        }
    }

    finish();
    if (!group->firstChild())
        return nullptr;
    assignImportLayers(colorMap());
    group->markChanged();
    return group.release();
}

// Unpacks everything from dataStart to the end of the input and imports it with a translator of
// its own. *nested tells the caller whether unpacking succeeded, not whether the import did: true
// with a null result means that the inner text gave no drawing. The caller owns the returned
// group.
GroupShape *AITranslator::importCompressed(qint64 dataStart, bool zstd, bool *nested)
{
    *nested = false;
    // A section that holds another would nest without end; past the depth it is not unpacked.
    if (nestedImportLevel >= kMaxNestedImports || dataStart >= cursorLength)
        return nullptr;
    const qint64 limit = std::min<qint64>(decodeBudget, pdf::kMaxDecodedBytes);
    const char *data = cursorData + dataStart;
    const qint64 length = cursorLength - dataStart;

    QByteArray inflated;
    // text points into either inflated or decoded, so both have to live until inner.importData has
    // returned.
    std::unique_ptr<char, decltype(&std::free)> decoded(nullptr, &std::free);
    const char *text = nullptr;
    qint64 textLength = 0;
    if (zstd) {
        char *out = nullptr;
        int64_t outSize = 0;
        bool overLimit = false;
        // fromRawData wraps the input without copying it, so the array is valid only as long as
        // the cursor's data.
        if (!decompressZstd(QByteArray::fromRawData(data, qsizetype(length)), &out, &outSize, limit,
                            &overLimit)) {
            // Only a passed limit is recorded, and an earlier hit is kept; damaged data leaves the
            // flag alone.
            decodeLimitHit = decodeLimitHit || overLimit;
            return nullptr;
        }
        decoded.reset(out);
        text = out;
        textLength = outSize;
    } else {
        bool overLimit = false;
        if (!inflateData(data, qsizetype(length), inflated, qsizetype(limit), &overLimit) || inflated.isEmpty()) {
            decodeLimitHit = decodeLimitHit || overLimit;
            return nullptr;
        }
        text = inflated.constData();
        textLength = inflated.size();
    }
    if (fileLoggingOn)
        qDebug() << (zstd ? "ZStd" : "zlib") << "compressed AI section of" << textLength << "bytes";

    *nested = true;
    AITranslator inner;
    inner.nestedImportLevel = nestedImportLevel + 1;
    // What this section used is taken off the budget for those inside it, so the whole chain of
    // nested sections stays within the first limit. With a limit of 100 MB and 30 MB decoded here,
    // 70 MB remain.
    inner.decodeBudget = limit - textLength;
    inner.setQuiet(quiet);
    inner.pageQuestion = pageQuestion;
    lendDrawBudget(inner);
    GroupShape *art = inner.importData(text, textLength);
    // The draw budget is taken back before the result is looked at, so a failed inner import
    // returns it as well.
    takeDrawBudget(inner);
    if (!art)
        takeImportError(inner);
    return art;
}
