#include "ui/mainwindow/ProgressPictureDecoder.h"

#include "document/shapes/BitmapShape.h"

#include <QBuffer>
#include <QDebug>
#include <QEventLoop>
#include <QImageReader>
#include <QProgressDialog>
#include <QThread>

#include <memory>

namespace {
constexpr int kProgressMinWidth = 320;
} // namespace

QSize ProgressPictureDecoder::pictureSize(const QByteArray &data)
{
    QBuffer buffer;
    buffer.setData(data);
    if (!buffer.open(QIODevice::ReadOnly))
        return {};
    QImageReader reader(&buffer);
    return reader.size();
}

bool ProgressPictureDecoder::decode(const QByteArray &data, QImage &decoded)
{
    const QSize size = pictureSize(data);
    if (!window || !BitmapShape::isLargePicture(size))
        return PictureDecoder::decode(data, decoded);

    qDebug().noquote() << "Bitmap: decoding a" << size.width() << "x" << size.height() << "picture in the background";
    // No cancel button: the toolkit's reader cannot be stopped part way.
    QProgressDialog progress(tr("Loading image..."), QString(), 0, 0, window);
    progress.setObjectName(QString::fromLatin1(kDialogName));
    progress.setWindowModality(Qt::WindowModal);
    progress.setMinimumWidth(kProgressMinWidth);
    progress.setMinimumDuration(0);
    progress.setAutoClose(false);
    progress.setAutoReset(false);
    progress.show();

    // The worker touches only data (read only) and its own result until it ends; the finished
    // signal reaches the loop queued, and wait() orders the result before it is read here.
    bool ok = false;
    QImage result;
    QEventLoop loop;
    std::unique_ptr<QThread> worker(QThread::create([&data, &result, &ok] {
        ok = BitmapShape::decodeImageData(data, result);
    }));
    QObject::connect(worker.get(), &QThread::finished, &loop, &QEventLoop::quit);
    worker->start();
    loop.exec();
    worker->wait();
    progress.hide();
    decoded = std::move(result);
    return ok;
}
