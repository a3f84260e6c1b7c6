#pragma once
// The text rules of the discovery scan's G-code handshakes: how a banner, an identity line, a
// settings line or a configuration line is read. Free functions on one received line, so that
// a garbled or short reply can be judged without a port. Every reader answers "nothing" for
// text that is not what it looks for, never reads past the line's end, and keeps only finite
// numbers.

#include <QByteArray>
#include <QString>

#include <optional>

namespace gcodeprobe {

// The version digit at `index` of `line`: the character minus '0', or 0 when the line is too
// short there or the character is not a decimal digit.
int versionDigit(const QByteArray &line, qsizetype index);

// Whether every byte is printable ASCII (CR and LF allowed).
bool isPrintable(const QByteArray &line);

// The line for the log: every byte outside printable ASCII as "\xNN".
QString escapedForLog(const QByteArray &line);

// The planner blocks and receive-buffer size of an "[OPT:...]" line; nothing when the line
// has two fields or fewer. A field that is not a number gives 0.
struct OptionReport
{
    int plannerBlocks = 0;
    int rxBufferSize = 0;
};
std::optional<OptionReport> readOptionReport(const QByteArray &line);

// The short model name an "[MODEL:...]" line names; empty when no known model matches.
QString modelFromModelLine(const QByteArray &line);
// Whether a "[BUILD:...]" line names an Ortur build.
bool buildLineNamesOrtur(const QByteArray &line);
// Whether a "[MSG:Using machine:...]" line names the MKS DLC32 board.
bool machineLineNamesMksBoard(const QByteArray &line);

// One "$key=value" line of a settings dump; nothing when the line is not one, the key is not
// a whole number or the value is not a finite number. A " (" comment after the value is cut.
struct SettingLine
{
    int key = 0;
    float value = 0.0f;
};
std::optional<SettingLine> readSettingLine(const QByteArray &line);

// The machine type of a Smoothieware status reply ("<...|MTYP:GPRO|...>"); nothing when the
// reply has none.
std::optional<QByteArray> machineTypeOfStatus(const QByteArray &line);

// A configuration line read for `key` ("alpha_max"): after the comment is cut and tabs become
// blanks, the line is the key and exactly one number. Nothing otherwise, and nothing for a
// number that is not finite or not above 0.
std::optional<float> readConfigSize(const QByteArray &line, const QByteArray &key);

} // namespace gcodeprobe
