// What the three DSP drivers share around their file operations: the modal progress window,
// the name a file gets on the controller, and the texts of a transfer.

#include "laser/dsp/Protocol_DSP.h"

#include "core/AppGlobals.h"
#include "document/LaserDocument.h"
#include "laser/ProtocolPrompts.h"

#include <QApplication>
#include <QCoreApplication>
#include <QFileInfo>
#include <QProgressDialog>

namespace {
constexpr int64_t kMsPerHour = 3600000;
constexpr int64_t kMsPerMinute = 60000;
constexpr int64_t kMsPerSecond = 1000;
constexpr double kBytesPerKb = 1024.0;
} // namespace

void Protocol_DSP::openProgress(int maximum, const QString &label, bool cancellable, int showAfterMs)
{
    closeProgressDialog();
    auto *dialog = new QProgressDialog(QApplication::activeWindow());
    dialog->setWindowFlags(dialog->windowFlags() & ~Qt::WindowContextHelpButtonHint);
    dialog->setMinimumWidth(kProgressWidth);
    dialog->setMinimum(0);
    dialog->setMaximum(maximum);
    dialog->setMinimumDuration(showAfterMs);
    dialog->setWindowModality(Qt::WindowModal);
    dialog->setAutoClose(false);
    dialog->setAutoReset(false);
    dialog->setLabelText(label);
    if (!cancellable)
        dialog->setCancelButton(nullptr);
    dialog->setValue(0);
    progressDialog = dialog;
    progressMaximum = maximum;
    m_progressCancellable = cancellable;
}

void Protocol_DSP::setProgressValue(int value)
{
    if (!progressDialog)
        return;
    // setValue runs the events a modal window needs once it is shown.
    progressDialog->setValue(value);
    QCoreApplication::processEvents();
}

void Protocol_DSP::setProgressLabel(const QString &label)
{
    if (!progressDialog)
        return;
    progressDialog->setLabelText(label);
    QCoreApplication::processEvents();
}

bool Protocol_DSP::progressCancelled() const
{
    return !progressDialog || (m_progressCancellable && progressDialog->wasCanceled());
}

void Protocol_DSP::closeProgressDialog()
{
    if (!progressDialog)
        return;
    progressDialog->setValue(progressMaximum);
    progressDialog->hide();
    progressDialog->deleteLater();
    progressDialog = nullptr;
}

bool Protocol_DSP::askTargetName(QByteArray &name, int maxLength, bool upperBase,
                                 const QByteArray &untitled, const QByteArray &defaultName,
                                 bool &overwrite)
{
    LaserDocument *document = appGlobals.document;
    name.clear();
    if (document) {
        name = document->controllerFileName;
        if (name.isEmpty() && !document->filePath.isEmpty()) {
            QString base = QFileInfo(document->filePath).completeBaseName();
            if (upperBase)
                base = base.toUpper();
            name = base.toLocal8Bit();
        }
    }
    if (name.isEmpty() || name == untitled)
        name = defaultName;
    name.truncate(maxLength);
    const int accepted = getTargetFilename(
        QCoreApplication::translate("RuidaProtocol", "Enter a name for the target file"),
        QCoreApplication::translate("RuidaProtocol", "Filename: ", "enter filename prompt"),
        maxLength, name, overwrite, true);
    if (accepted == 0)
        return false;
    name = name.toUpper().left(maxLength);
    if (document)
        document->controllerFileName = name;
    return true;
}

QByteArray Protocol_DSP::runTimeText(int64_t ms)
{
    const int64_t hours = ms / kMsPerHour;
    const int64_t minutes = ms / kMsPerMinute - hours * 60;
    const int64_t seconds = ms / kMsPerSecond - (ms / kMsPerMinute) * 60;
    const int64_t millis = ms % kMsPerSecond;
    QString text;
    if (ms < kMsPerHour)
        text = QString::asprintf("%d:%02d.%03d", int(minutes), int(seconds), int(millis));
    else
        text = QString::asprintf("%d:%02d:%02d.%03d", int(hours), int(minutes), int(seconds),
                                 int(millis));
    return text.toLatin1();
}

QString Protocol_DSP::sendingLabel(qsizetype bytes)
{
    return QCoreApplication::translate("RuidaProtocol", "Sending %1 Kb")
        .arg(double(bytes) / kBytesPerKb, 0, 'f', 2);
}
