#pragma once
// The one process-wide variable-text record: the counter that numbers serial texts and
// selects the merge row, and the rows of the loaded CSV file. GUI thread only.

#include <QList>
#include <QString>
#include <QStringList>

#include <cstdint>

class QXmlStreamReader;
class QXmlStreamWriter;

class VariableText
{
public:
    enum LoadResult { LoadOk = 0, LoadFileNotFound = 1, LoadInconsistentRecord = 2 };

    // Reads `fileName` into `rows`; with resetRange the counter covers every row afterwards.
    int loadCsv(bool resetRange);
    int setFileAndLoad(const QString &path);
    void advance();
    void stepBack();
    void resetCurrent() { current = start; }
    void clearCsv();
    // Empty text for a row or column outside the data.
    const QString &field(int row, int column) const;
    // Back to the state of a new project; `recordCount` is kept.
    void reset();

    bool readXml(QXmlStreamReader &reader);
    bool writeXml(QXmlStreamWriter &writer) const;

    static QStringList splitRecords(const QString &text);
    // The step that advance and stepBack take: a stored increment below 1 steps as 1.
    int32_t effectiveIncrement() const { return increment < 1 ? 1 : increment; }

    QString fileName;
    // Why the last load found no file it could read (a pipe, a device, a file over
    // kMaxVariableTextFileBytes, the system's refusal); empty after a read or a missing file.
    QString loadError;
    QList<QStringList> rows;
    int32_t recordCount = 0;
    int32_t current = 0;
    int32_t start = 0;
    int32_t end = 999;
    int32_t increment = 1;
    bool autoAdvance = false;
};

void parseCsvLine(const QString &line, QStringList &fields);

extern VariableText variableText;
