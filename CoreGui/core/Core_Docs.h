#pragma once
// The documentation index: help keys (a dialog, a tool, a menu entry) mapped to web pages,
// kept as "docs.json" in the settings folder, refreshed from the web with the update check,
// and the opener of a key's page in the browser. One process-wide instance, coreDocs, built
// before main and destroyed after it; it owns its downloader. GUI thread only.

#include <QMap>
#include <QObject>
#include <QString>

class Core_Downloader;

class Core_Docs : public QObject
{
    Q_OBJECT

public:
    // The project's documentation site and the index published for this program version.
    Core_Docs();
    // The same service on other addresses; baseAddress should end with "/".
    Core_Docs(const QString &indexAddress, const QString &baseAddress);
    ~Core_Docs() override;

    // (Re)reads "docs.json". A missing or empty file leaves the index not loaded; one that does
    // not parse is logged ("Docs file parse error:") and leaves it not loaded too, and it is set
    // aside as "docs.json.unreadable" (the next refresh would write over it) and reported in the
    // SettingsFileReport.
    void load();
    // Downloads the published index; download_complete stores it. Repeated refreshes connect
    // once, and a refresh while one runs replaces it.
    void refresh();
    // Opens the page of key in the browser: the index's address when it is a web address, the
    // documentation site's root otherwise. Whether the browser took it.
    bool openLink(const QString &key) const;

    const QMap<QString, QString> &links() const { return m_links; }
    bool loaded() const { return m_loaded; }
    const QString &baseAddress() const { return m_baseAddress; }
    const QString &indexAddress() const { return m_indexAddress; }
    // Where later refreshes download the index from (a test's own server).
    void setIndexAddress(const QString &address) { m_indexAddress = address; }
    Core_Downloader &downloader() const { return *m_downloader; }

    // Where the index is kept: "docs.json" in the settings folder.
    static QString indexFilePath();

public slots:
    // Keeps a downloaded index: only a JSON object replaces "docs.json", written whole through
    // a temporary file, and then reloaded. A failed download, or a body that is no index, is
    // logged ("Docs download error: ...") and the previous index stays.
    void download_complete();

private:
    QMap<QString, QString> m_links;
    bool m_loaded = false;
    QString m_baseAddress;
    QString m_indexAddress;
    Core_Downloader *m_downloader; // a child, created with the service
};

extern Core_Docs coreDocs;
