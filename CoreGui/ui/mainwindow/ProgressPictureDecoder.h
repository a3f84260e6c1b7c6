#pragma once
// The window's picture decoder: a large picture (BitmapShape::isLargePicture) is decoded in a
// worker thread while a progress dialog owned by the window shows and the window keeps
// repainting; smaller ones are decoded on the spot, as the base does. Made on the stack by the
// import for one load.

#include "document/image/PictureDecoder.h"

#include <QCoreApplication>
#include <QSize>

class QWidget;

class ProgressPictureDecoder final : public PictureDecoder
{
    Q_DECLARE_TR_FUNCTIONS(ProgressPictureDecoder)

public:
    explicit ProgressPictureDecoder(QWidget *window) : window(window) {}
    bool decode(const QByteArray &data, QImage &decoded) override;

    // The size the picture's header gives; invalid when the reader cannot tell without
    // decoding.
    static QSize pictureSize(const QByteArray &data);
    // The progress dialog's object name, for finding it among the window's children.
    static constexpr const char *kDialogName = "pictureDecodeProgress";

private:
    QWidget *window;
};
