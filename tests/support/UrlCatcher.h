#pragma once
// Catches the addresses the program opens in the browser (QDesktopServices::openUrl) for the
// schemes given, while it lives, and keeps them in order; the handlers go when it does.

#include <QList>
#include <QObject>
#include <QStringList>
#include <QUrl>

namespace testsupport {

class UrlCatcher : public QObject
{
    Q_OBJECT

public:
    explicit UrlCatcher(const QStringList &schemes = {QStringLiteral("http"), QStringLiteral("https")});
    ~UrlCatcher() override;

    QList<QUrl> opened;

public slots:
    void open(const QUrl &url);

private:
    QStringList schemes;
};

} // namespace testsupport
