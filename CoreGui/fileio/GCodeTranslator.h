#pragma once
// Reads a G-code program as the path its laser would burn: every G1 move made with the laser
// on becomes a line of one path in machine millimetres, every G2/G3 arc in the XY plane a run of
// cubics; rapid moves and moves with the laser off leave nothing. One instance per import, made through the registry; the caller owns
// the bytes and the path it returns.

#include "document/shapes/PathShape.h"
#include "document/translators/Translator.h"

#include <array>
#include <cstdint>
#include <memory>

class GCodeTranslator : public Translator
{
public:
    // Power values one line can give for its move (S with ':' separated values); further
    // values are read and dropped.
    static constexpr int kMaxPowerValues = 16;

    GCodeTranslator();
    ~GCodeTranslator() override;

    QString name() const override;
    // One path on the first cut layer, or null when no line was drawn.
    PathShape *importData(const char *data, qint64 size) override;
    qint64 maxImportBytes() const override;

    // The state of the program as read so far. Cleared by the constructor and at the start
    // of every import; left as the last line made it afterwards.
    uint64_t readPosition = 0;
    uint64_t dataSize = 0;
    const char *data = nullptr; // not owned; only valid during an import
    uint8_t motionMode = 0;     // 0-3: the last G0, G1, G2 or G3
    uint8_t relative = 0;       // 1 after G91
    uint8_t metric = 1;         // 0 after G20: coordinates are millimetres until then
    uint8_t laser = 0;          // 0 off, 3 (M3) or 4 (M4) on
    float power = 0.0f;         // the S value in effect
    double positionX = 0.0;     // machine millimetres
    double positionY = 0.0;
    double positionZ = 0.0;
    bool fanIsLaser = false;    // M106/M107 switch the laser
    bool headerDone = false;    // comments are no longer examined

private:
    // What one line gave.
    struct LineWords
    {
        double axis[3] = {0.0, 0.0, 0.0};
        uint8_t given = 0; // bit 0 X, 1 Y, 2 Z
        // An arc's centre offset (I, J) or its radius (R), in the line's units.
        double centre[2] = {0.0, 0.0};
        double radius = 0.0;
        uint8_t arcGiven = 0; // bit 0 I, 1 J, 2 R
        bool dwell = false;
        int sCount = 0; // stored values, at most kMaxPowerValues
        std::array<float, kMaxPowerValues> s{};
    };

    void clear();
    // The next non-empty line as [begin, end); false at the end of the data.
    bool nextLine(const char *&begin, const char *&end);
    void parseLine(const char *p, const char *end, LineWords &words);
    void examineComment(const char *p, const char *end);
    void actOnLine(const LineWords &words);
    void drawMove(double fromX, double fromY, double toX, double toY, const LineWords &words);
    void addLine(float x0, float y0, float x1, float y1);
    void drawArc(double fromX, double fromY, double toX, double toY, const LineWords &words, double scale);

    std::unique_ptr<PathShape> m_path;
};

// The registry's factory: a translator in its cleared state.
std::unique_ptr<Translator> newGCodeTranslator();
