/*
 * Turns pasted support data into a JSON tree and can start another instance of the program on the
 * preferences inside it. The text field is the source for everything but the tree: export and
 * launch decode it afresh, while the copy actions read the tree as last loaded. The first show
 * fills the field from the clipboard and presses Load. Decoding problems are logged and give an
 * empty document, so the later steps find no keys and stop.
 */
#include "ui/dialogs/HelpData.h"

#include "core/MessageBoxes.h"
#include "core/QJsonModel.h"
#include "core/SafeFileWrite.h"
#include "core/SupportInfo.h"
#include "core/Version.h"
#include "ui/dialogs/Ui_HelpData.h"
#include "ui/prefs/PrefsLifecycle.h"

#include <QApplication>
#include <QClipboard>
#include <QCoreApplication>
#include <QDebug>
#include <QDir>
#include <QHeaderView>
#include <QJsonObject>
#include <QJsonParseError>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QSaveFile>
#include <QShortcut>
#include <QTemporaryDir>
#include <QTreeView>

namespace {

constexpr int kMinKeyColumnWidth = 200;
constexpr char kInstancePrefsFile[] = "prefs.ini";
constexpr char kLoadFailure[] = "Unable to load Support Data JSON!";

} // namespace

// Tries plain Base64 first and hands the untouched text to decodeSupportData when that does not
// fit. The JSON must begin with a brace directly followed by a quote, so an empty object or one
// with a space after the brace takes the second path.
QByteArray decodePastedSupportData(const QString &text)
{
    QByteArray encoded = text.toUtf8();
    encoded.removeIf([](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; });
    // Base64 uses 4 characters for 3 bytes, and the extra 4 leave room for the last padded group.
    // A limit of 3000 bytes would admit 4004 characters. Longer text is not decoded here, which
    // bounds the memory used.
    if (encoded.size() <= 4 * kMaxSupportDataBytes / 3 + 4) {
        const QByteArray::FromBase64Result decoded =
            QByteArray::fromBase64Encoding(encoded, QByteArray::AbortOnBase64DecodingErrors);
        // Support tools paste the document uncompressed as well; the program's own text is
        // always compressed, which decodeSupportData reads.
        if (decoded.decodingStatus == QByteArray::Base64DecodingStatus::Ok && decoded.decoded.size() > 2
            && decoded.decoded.startsWith("{\""))
            return decoded.decoded;
    }
    return decodeSupportData(text);
}

HelpData::HelpData(QWidget *parent) : QDialog(parent), ui(std::make_unique<Ui_HelpData>())
{
    ui->setupUi(this);
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
    copyShortcut = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_C), this);
    connect(copyShortcut, &QShortcut::activated, this, &HelpData::onCopy);
}

// Members are destroyed before the QDialog base deletes its child widgets, so the tree view
// outlives the model it shows.
HelpData::~HelpData()
{
    // The view lets go of the model before the model goes.
    ui->treeView->setModel(nullptr);
}

// Gives a null document on a parse error. Its object() is empty and its toJson() yields no bytes,
// so callers need no check of their own.
QJsonDocument HelpData::decodedDocument() const
{
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(decodePastedSupportData(ui->textInput->toPlainText()), &error);
    if (error.error != QJsonParseError::NoError) {
        qDebug().noquote() << "Support data:" << error.errorString();
        return QJsonDocument();
    }
    return doc;
}

// A dialog can be shown more than once. The flag keeps a later show from replacing text the user
// has typed or pasted.
void HelpData::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (!firstShow)
        return;
    firstShow = false;
    ApplyFromClipboard();
}

void HelpData::ApplyFromClipboard()
{
    const QMimeData *data = QApplication::clipboard()->mimeData();
    if (!data || !data->hasText())
        return;
    ui->textInput->setPlainText(QApplication::clipboard()->text().trimmed());
    ui->pbLoad->click();
}

void HelpData::on_pbLoad_clicked()
{
    const QString text = ui->textInput->toPlainText();
    std::unique_ptr<QJsonModel> loaded(new QJsonModel(nullptr));
    // A failed load is only logged; the new model still replaces the old one, so the tree does not
    // go on showing earlier data.
    if (!loaded->loadJson(decodePastedSupportData(text)))
        qDebug().noquote() << kLoadFailure;
    // The view switches to the new model before the assignment below deletes the previous one.
    ui->treeView->setModel(loaded.get());
    model = std::move(loaded);
    // Widens a narrow key column and leaves a wider one alone: 100 becomes 200, 260 stays.
    if (ui->treeView->header()->sectionSize(0) < kMinKeyColumnWidth)
        ui->treeView->header()->resizeSection(0, kMinKeyColumnWidth);
}

void HelpData::on_pbExportJson_clicked()
{
    QApplication::clipboard()->setText(QString::fromUtf8(decodedDocument().toJson(QJsonDocument::Indented)));
}

void HelpData::onCopy()
{
    // The view has no selection model until a model has been set, so null counts as nothing
    // selected.
    const QModelIndexList picked = ui->treeView->selectionModel() ? ui->treeView->selectionModel()->selectedIndexes()
                                                                  : QModelIndexList();
    if (picked.isEmpty())
        return;
    QString text = picked.at(0).data(Qt::DisplayRole).toString();
    // Selecting a row picks its key and value cells, so "power" and "20" are copied as "power:
    // 20". Cells after the second are ignored.
    if (picked.size() > 1)
        text += QStringLiteral(": ") + picked.at(1).data(Qt::DisplayRole).toString();
    QApplication::clipboard()->setText(text);
    qDebug().noquote() << text;
}

void HelpData::on_treeView_doubleClicked(QModelIndex index)
{
    const QString text = index.data(Qt::DisplayRole).toString();
    QApplication::clipboard()->setText(text);
    qDebug().noquote() << text;
}

// A version mismatch only warns and goes on, and data without a build entry gives no warning. The
// preferences must be written and committed before the instance starts, so each failure on the way
// returns early.
void HelpData::on_pbLaunchWithPrefs_clicked()
{
    const QJsonObject root = decodedDocument().object();
    if (root.contains(QStringLiteral("build"))) {
        const QString version = root.value(QStringLiteral("build")).toObject().value(QStringLiteral("version")).toString();
        if (version != versionText()) {
            MessageBoxes::installed().showWarningMessage(
                tr("Support Data Instance"),
                tr("Support data is from v%1 which does not match the version of this install.\nThis may not work as intended!")
                    .arg(version),
                false, true);
        }
    }
    if (!root.contains(QStringLiteral("prefs")))
        return;
    // The second instance keeps its settings there after this one is gone.
    QTemporaryDir folder(QDir::tempPath() + QLatin1Char('/') + QLatin1String(kFolderTemplate));
    folder.setAutoRemove(false);
    if (!folder.isValid() || !QDir(folder.path()).exists()) {
        qDebug().noquote() << "Support data: no folder for the instance:" << folder.errorString();
        return;
    }
    const QString path = folder.filePath(QLatin1String(kInstancePrefsFile));
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        qDebug().noquote() << "Support data: cannot write" << path << file.errorString();
        return;
    }
    const QByteArray bytes = QJsonDocument(root.value(QStringLiteral("prefs")).toObject()).toJson(QJsonDocument::Indented);
    // A short write, say 900 of 1000 bytes, passes false here, and the instance is started only if
    // the commit reports success.
    if (!commitSaveFile(file, file.write(bytes) == bytes.size())) {
        qDebug().noquote() << "Support data: cannot write" << path << file.errorString();
        return;
    }
    qDebug().noquote() << "Support data instance folder:" << folder.path();
    startInstance(QCoreApplication::applicationFilePath(),
                  newInstanceArguments(QCoreApplication::arguments(), folder.path(), false, QString()));
}

// Detached, the new process keeps running after this program ends. The result tells only whether
// it could be started.
bool HelpData::startInstance(const QString &program, const QStringList &arguments)
{
    return QProcess::startDetached(program, arguments);
}
