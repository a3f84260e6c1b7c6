// The program's file-dialog helper: started with the path of a request file, it reads what
// the dialog should offer (one "K:value" line per setting), shows Qt's file dialog, writes the
// chosen paths back into the same file and ends with the chosen filter as its exit code.
//
//   E: default extension   F: filter text|patterns|... pairs   H: owner window (decimal)
//   I: filter to preselect (0-based)   M: S save, anything else open   N: initial file name
//   O: M several files, anything else one   P: initial folder ("\" for "/")   T: title
//
// Exit codes: the chosen filter's 0-based index; -1 cancelled; -2 the request file cannot be
// read or rewritten; -3 a multiple selection gave no path.

#include <QApplication>
#include <QByteArray>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QStringList>

namespace {

constexpr int kCancelled = -1;
constexpr int kRequestFileFailed = -2;
constexpr int kNothingChosen = -3;

// What a request line holds before its end, the rest read as another line; and the buffers
// each value fills.
constexpr int kMaxLineLength = 4094;
constexpr int kMaxExtension = 30;
constexpr int kMaxPath = 259;
constexpr int kMaxTitle = 253;

struct Request
{
    QString extension;
    QStringList filters; // "text" and patterns, alternating
    qint64 owner = 0;
    int filterIndex = 0;
    bool save = false;
    QString fileName;
    bool multiple = false;
    QString folder;
    QString title;
};

// A number that is not one reads as 0.
qint64 number(const QString &value)
{
    bool ok = false;
    const qint64 n = value.toLongLong(&ok);
    return ok ? n : 0;
}

QString trimmedEnd(QString line)
{
    qsizetype end = line.size();
    while (end > 0 && line.at(end - 1).isSpace())
        --end;
    line.truncate(end);
    return line;
}

bool readRequest(const QString &path, Request *request)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QString text = QString::fromUtf8(file.readAll());
    QStringList lines;
    for (const QString &whole : text.split(QLatin1Char('\n'))) {
        // A longer line goes on as the next one.
        for (qsizetype at = 0; at < whole.size() || at == 0; at += kMaxLineLength) {
            lines << whole.mid(at, kMaxLineLength);
            if (whole.size() <= at + kMaxLineLength)
                break;
        }
    }
    for (const QString &raw : std::as_const(lines)) {
        const QString line = trimmedEnd(raw);
        if (line.size() < 2 || line.at(1) != QLatin1Char(':'))
            continue;
        const QString value = line.mid(2);
        switch (line.at(0).unicode()) {
        case 'E': request->extension = value.left(kMaxExtension); break;
        case 'F': request->filters = value.split(QLatin1Char('|')); break;
        case 'H': request->owner = number(value); break;
        case 'I': request->filterIndex = int(number(value)); break;
        case 'M': request->save = value == QLatin1String("S"); break;
        case 'N': request->fileName = value.left(kMaxPath); break;
        case 'O': request->multiple = value == QLatin1String("M"); break;
        case 'P': request->folder = value.left(kMaxPath); break;
        case 'T': request->title = value.left(kMaxTitle); break;
        default: break;
        }
    }
    return true;
}

// Qt's name filters from the pairs: the text when it names its patterns itself, else the text
// with the patterns in parentheses.
QStringList nameFilters(const QStringList &pairs)
{
    QStringList out;
    for (qsizetype i = 0; i + 1 < pairs.size(); i += 2) {
        const QString &text = pairs.at(i);
        QString patterns = pairs.at(i + 1);
        patterns.replace(QLatin1Char(';'), QLatin1Char(' '));
        out << (text.contains(QLatin1Char('(')) ? text : text + QStringLiteral(" (") + patterns + QLatin1Char(')'));
    }
    return out;
}

QString nativeToSlashes(QString path)
{
    path.replace(QLatin1Char('\\'), QLatin1Char('/'));
    return path;
}

// UTF-8 with a byte-order mark, one path a line, CR LF line ends.
bool writeAnswer(const QString &path, const QStringList &lines)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    QByteArray bytes("\xEF\xBB\xBF");
    for (const QString &line : lines)
        bytes += line.toUtf8() + "\r\n";
    return file.write(bytes) == bytes.size() && file.flush();
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    if (argc < 2)
        return kRequestFileFailed;
    const QString requestPath = QString::fromLocal8Bit(argv[1]);
    Request request;
    if (!readRequest(requestPath, &request))
        return kRequestFileFailed;

    const QStringList filters = nameFilters(request.filters);
    QFileDialog dialog(nullptr, request.title);
    if (!filters.isEmpty())
        dialog.setNameFilters(filters);
    const QString folder = nativeToSlashes(request.folder);
    if (!folder.isEmpty())
        dialog.setDirectory(folder);
    if (request.save) {
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        dialog.setFileMode(QFileDialog::AnyFile);
        if (!request.extension.isEmpty())
            dialog.setDefaultSuffix(request.extension);
    } else {
        dialog.setAcceptMode(QFileDialog::AcceptOpen);
        dialog.setFileMode(request.multiple ? QFileDialog::ExistingFiles : QFileDialog::ExistingFile);
        dialog.setOption(QFileDialog::ReadOnly, false);
    }
    if (!request.fileName.isEmpty())
        dialog.selectFile(request.fileName);
    if (request.filterIndex >= 0 && request.filterIndex < filters.size())
        dialog.selectNameFilter(filters.at(request.filterIndex));
    if (dialog.exec() != QDialog::Accepted)
        return kCancelled;

    const QStringList chosen = dialog.selectedFiles();
    if (chosen.isEmpty())
        return request.multiple ? kNothingChosen : kCancelled;
    QStringList lines;
    if (request.multiple && chosen.size() > 1) {
        for (const QString &file : chosen) {
            const QFileInfo info(file);
            lines << info.absolutePath() + QLatin1Char('\\') + info.fileName();
        }
    } else {
        lines << chosen.first();
    }
    if (!writeAnswer(requestPath, lines))
        return kRequestFileFailed;
    const int index = int(filters.indexOf(dialog.selectedNameFilter()));
    return index < 0 ? 0 : index;
}
