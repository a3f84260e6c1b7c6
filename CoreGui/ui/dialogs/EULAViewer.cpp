/*
 * Shows the licence text and remembers its acceptance as a digest in a settings file. The
 * constructor hashes the text it is given once. acceptedBefore compares the stored line with that
 * hash, and storeAcceptance writes the same hash, so both sides always speak of the text this
 * viewer shows.
 */
#include "ui/dialogs/EULAViewer.h"

#include "core/SafeFileRead.h"
#include "core/SafeFileWrite.h"
#include "core/SettingsFileReport.h"
#include "core/SettingsFolder.h"

#include <QCryptographicHash>
#include <QFile>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTextBrowser>
#include <QVBoxLayout>
#include <QtDebug>

namespace {

constexpr char kAgreementResource[] = ":/res/misc/EULA.txt";
constexpr char kAcceptedDigestFile[] = "/AcceptedEULA.txt";
constexpr int kDialogWidth = 620;
constexpr int kDialogHeight = 520;
// The file holds one digest line; anything much longer is not the program's.
constexpr qint64 kMaxAcceptedDigestBytes = 4096;

} // namespace

// The digest comes from the string passed in, not from the text view, so nothing the widget does
// to line ends or characters can change it.
EULAViewer::EULAViewer(QWidget *parent, const QString &text) : QDialog(parent), m_digest(digestOf(text))
{
    setObjectName(QStringLiteral("EULAViewer"));
    setWindowTitle(tr("End User License Agreement"));
    resize(kDialogWidth, kDialogHeight);
    auto *layout = new QVBoxLayout(this);
    auto *intro = new QLabel(tr("Please read the license agreement. You must accept it to use the program."), this);
    intro->setWordWrap(true);
    layout->addWidget(intro);
    textView = new QTextBrowser(this);
    textView->setObjectName(QStringLiteral("textView"));
    textView->setPlainText(text);
    // Tab skips the text, and only a click moves the focus there for selecting or scrolling by
    // key.
    textView->setFocusPolicy(Qt::ClickFocus);
    layout->addWidget(textView);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    declineButton = new QPushButton(tr("&Decline"), this);
    declineButton->setObjectName(QStringLiteral("declineButton"));
    acceptButton = new QPushButton(tr("&Accept"), this);
    acceptButton->setObjectName(QStringLiteral("acceptButton"));
    acceptButton->setDefault(true);
    buttons->addWidget(declineButton);
    buttons->addWidget(acceptButton);
    layout->addLayout(buttons);
    connect(declineButton, &QPushButton::clicked, this, &QDialog::reject);
    // The digest is written before the dialog closes, so code that runs after exec() already finds
    // it on disk if the write succeeded.
    connect(acceptButton, &QPushButton::clicked, this, [this] {
        storeAcceptance();
        accept();
    });
}

bool EULAViewer::acceptedBefore() const
{
    // Only a regular file within the bound: a FIFO or a device in its place must not stop the
    // window from answering. The next acceptance replaces it.
    const QString path = acceptedDigestPath();
    QByteArray bytes;
    const FileReadResult read = readRegularFile(path, kMaxAcceptedDigestBytes, bytes);
    if (!read.ok()) {
        // A missing file is the normal state before the first acceptance and stays silent; every
        // other refusal is logged and added to the settings report. Both lead to the agreement
        // being shown.
        if (read.refusal != FileReadRefusal::Missing) {
            qWarning().noquote() << "The accepted agreement" << path << "was not read:" << read.reason;
            SettingsFileReport::instance().add({path, false, tr("the agreement, shown again"), path, read.reason});
        }
        return false;
    }
    // Trimming drops the line feed that storeAcceptance appends. The comparison is case-sensitive,
    // so it relies on toHex() giving lower-case digits on both sides.
    return QString::fromLatin1(bytes).trimmed() == m_digest;
}

QString EULAViewer::agreementText()
{
    QFile file(QString::fromLatin1(kAgreementResource));
    if (!file.open(QIODevice::ReadOnly))
        return QString();
    return QString::fromUtf8(file.readAll());
}

QString EULAViewer::digestOf(const QString &text)
{
    return QString::fromLatin1(QCryptographicHash::hash(text.toUtf8(), QCryptographicHash::Sha256).toHex());
}

QString EULAViewer::acceptedDigestPath()
{
    return settingsFolder() + QLatin1String(kAcceptedDigestFile);
}

void EULAViewer::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // The keyboard answers on the buttons, not in the text.
    acceptButton->setFocus();
}

void EULAViewer::storeAcceptance()
{
    WholeFileWriter writer(acceptedDigestPath());
    const QByteArray line = m_digest.toLatin1() + '\n';
    // The chain stops at the first failure, so commit() is reached only after the full line of 65
    // bytes (64 hex digits and the line feed) was taken; a short write counts as a failure.
    if (!writer.open() || writer.device()->write(line) != line.size() || !writer.commit())
        qWarning().noquote() << "The accepted agreement could not be recorded in" << acceptedDigestPath() << "-"
                             << writer.errorString();
}
