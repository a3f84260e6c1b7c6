#pragma once
// Reads a Ruida controller job file as the head's cut moves: every run of cuts between two
// travel moves becomes one path of lines, on the cut layer nearest to the colour the file
// gives its job layer. Speeds, powers and scan data are passed over. One instance per import,
// made through the registry; the caller owns the bytes and the group it returns.

#include "document/shapes/GroupShape.h"
#include "document/shapes/PathShape.h"
#include "document/translators/Translator.h"
#include "fileio/RDReader.h"
#include "laser/RuidaScramble.h"

#include <QList>

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <unordered_map>
#include <vector>

class CutSetting;

class RDTranslator : public Translator
{
public:
    // The job layer before the file names one.
    static constexpr uint8_t kNoLayer = 255;
    // File bytes descrambled at a time: a window that stays in the nearest cache while the
    // walk reads it, where a plain copy of the whole file would be fresh memory as large as
    // the file.
    static constexpr int32_t kWindowBytes = 16 * 1024;
    // The opening bytes judged by looksLikeJob: enough for thousands of records.
    static constexpr int32_t kCheckedBytes = 16 * 1024;

    RDTranslator();
    ~RDTranslator() override;

    QString name() const override;
    // The cut moves in millimetres, or null when the file holds none.
    GroupShape *importData(const char *data, qint64 size) override;
    qint64 maxImportBytes() const override;
    // Keeps the open path when it has primitives (else drops it) and opens the next one on
    // the layer matching the job layer's colour (the first layer when it has none).
    void startPath(uint8_t layer);

    // Job layer -> colour as 0xRRGGBB, as the file gave them.
    std::map<uint8_t, uint32_t> layerColours;
    // Bytes descrambled per refill of the window; at least one whole record. The tests make
    // it small so that records lie across refills.
    int32_t windowBytes = kWindowBytes;

    // Whether the file descrambles to a job: it opens with the origin-mode record every job
    // opens with, and its opening command bytes are of the controller's command families
    // rather than anything a byte can be. A job written unscrambled fails both.
    bool looksLikeJob() const;

private:
    // Moves the unread rest of the window to its front and descrambles the next file bytes
    // after it; nothing once the whole file is descrambled.
    void fillWindow();
    // Passes over the window's bytes up to the next command byte (one with the top bit set).
    void skipOperands();
    // One command at the reader's position; false once a record ran past the end.
    bool command(uint8_t c);
    // The head moved to (m_x, m_y): a travel opens a new path, a cut draws a line to there.
    void headMoved(bool cut);
    void keepOpenPath();
    // The lines 0-1, 1-2, ... of a path of count vertices: one list per count, which every
    // path of that many vertices shares until it writes to it.
    const QList<PathPrimitive> &polylinePrims(int32_t count);

    std::unique_ptr<GroupShape> m_group;
    // The open path: its vertices and the layer it was opened on. Its primitives are implied,
    // a line from each vertex to the next, so they are only written once the path is kept;
    // the vertices gather here and are copied once, at their final size, into the kept path.
    std::vector<PathVertex> m_openVerts;
    CutSetting *m_openSetting = nullptr; // not owned
    // The reader walks the window: the descrambled file bytes just before m_fileNext, as many
    // as the reader's length.
    RDReader m_reader;
    std::vector<uint8_t> m_window;
    const uint8_t *m_file = nullptr; // scrambled, not owned
    int32_t m_fileSize = 0;
    int32_t m_fileNext = 0; // the first file byte not yet descrambled
    RuidaKeyState m_key;
    int32_t m_x = 0; // micrometres
    int32_t m_y = 0;
    uint8_t m_layer = kNoLayer;
    // The cut layer each job layer's colour matched, null until asked; a colour record clears
    // its layer's entry. A job switches between a few layers thousands of times.
    std::array<CutSetting *, 256> m_matchedSettings{};
    // Vertex count -> polylinePrims list, for one import.
    std::unordered_map<int32_t, QList<PathPrimitive>> m_polylinePrims;
};

// The registry's factory.
std::unique_ptr<Translator> newRDTranslator();
