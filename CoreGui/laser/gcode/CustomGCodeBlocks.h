#pragma once
// The custom G-code block texts of a device, compiled into token programs the custom driver
// runs against its template variables. Owned by its user (the custom driver, the block editor,
// the new-device set-up); used from one thread.

#include <QChar>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringView>

#include <cstdint>
#include <optional>

// One element of a compiled block: a run of output text, optionally with one variable or a
// distance-mode marker in it.
struct CustomGCodeToken
{
    // The index a token without a variable carries: one past the template variables.
    static constexpr int32_t kNoVariable = 16;

    static constexpr int32_t kModeRelative = 0;
    static constexpr int32_t kModeAbsolute = 1;
    static constexpr int32_t kModeRestore = 2;

    bool optional = false;
    bool hasVariable = false;
    bool isMode = false;
    bool changeOnly = false;
    bool isNewline = false;
    bool isComment = false;
    // 0-based; a line-break token ends its line; -1 for the appended restore marker.
    int32_t line = 0;
    int32_t mode = 0;
    int32_t modalWord = 0;
    QString variableName;
    int32_t variableIndex = kNoVariable;
    // "%1" stands where the variable's value or the marker's word goes.
    QString text;

    bool operator==(const CustomGCodeToken &) const = default;
};

struct CustomGCodeProgram
{
    QList<CustomGCodeToken> tokens;
    QString source;
    // The source, once a compile-all has accepted it; empty otherwise.
    QString acceptedText;
    bool ok = true;
    // The first error's message; empty when ok.
    QString error;
};

class CustomGCodeBlocks
{
public:
    // Modal words a plain token can be, by its trimmed, upper-cased text.
    enum ModalWord : int32_t {
        kNotModal = 0,
        kAbsoluteWord = 1, // G90
        kRelativeWord = 2, // G91
        kMetricWord = 3,   // G21
        kImperialWord = 4, // G20
        kRapidWord = 5,    // G0
        kCutWord = 6,      // G1
    };

    CustomGCodeBlocks();

    // A null closing character means none: the opening one then comments to the end of the line.
    // The compiled blocks stay as they are until the next compileAll.
    void setCommentChars(QChar opening, QChar closing, bool suppress);
    QChar commentOpening() const { return m_commentOpening; }
    QChar commentClosing() const { return m_commentClosing; }
    bool suppressComments() const { return m_suppressComments; }

    void buildVocabulary();

    CustomGCodeProgram compileBlock(const QString &text) const;

    // Replaces the compiled blocks with every key of the defaults, each compiled from its
    // override text when the overrides hold the key (even an empty one). Keys only in the
    // overrides are not compiled.
    void compileAll(const QMap<QString, QString> &defaults,
                    const QMap<QString, QString> &overrides = {});

    std::optional<CustomGCodeProgram> getProgram(const QString &key) const;
    // Compiled, and its source is not empty.
    bool blockExists(const QString &key) const;

    // Failing block key -> its message, from the last compileAll.
    const QMap<QString, QString> &errors() const { return m_errors; }
    bool allCompiled() const { return m_allCompiled; }

    // Piece of a block text, with the position of its first character in the text.
    struct Piece
    {
        QString text;
        qsizetype start = 0;
    };

    // The pieces compileBlock reads, in text order; together they hold every character of the
    // text once.
    QList<Piece> splitPieces(const QString &text) const;

private:
    void splitLines(QList<Piece> &pieces, const Piece &piece, bool merge) const;
    // The token of a piece, or the error message (with its position resolved against text).
    bool readToken(const Piece &piece, const QString &text, CustomGCodeToken &token,
                   QString &error) const;
    int32_t modalWordOf(QStringView text) const;

    // Seams for the rest of the vocabulary builder: the offered block keys with their titles,
    // and the execution settings the runner starts from.
    void buildBlockTables();
    void resetExecutionSettings();

    QChar m_commentOpening;
    QChar m_commentClosing;
    bool m_suppressComments = false;

    QMap<QString, int32_t> m_modalWords;
    // Opening -> closing character; the map keeps the openings in ascending code order.
    QMap<QChar, QChar> m_groupPairs;
    QList<QChar> m_openingChars;

    QMap<QString, CustomGCodeProgram> m_compiled;
    QMap<QString, QString> m_errors;
    bool m_allCompiled = false;
};
