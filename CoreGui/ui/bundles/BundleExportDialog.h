#pragma once
// The device bundle export dialog: check boxes for what the bundle holds (each device profile,
// the keyboard shortcuts, the preferences, the material libraries and the art libraries) and
// the target file; the bundle is a zip archive, with a manifest of its entries, that the bundle
// import dialog reads back, written to ".new" and then renamed into place. In vendor mode it writes a vendor bundle. Made and
// run modally by the main window; GUI thread only.

#include <QByteArray>
#include <QDialog>
#include <QList>
#include <QString>
#include <QVariantMap>

class QDialogButtonBox;
class QLineEdit;
class QPushButton;
class QTreeWidget;

class BundleExportDialog : public QDialog
{
    Q_OBJECT

public:
    // One entry the bundle can hold: its name in the archive, its bytes, and what the
    // bundle's manifest says of it besides its name and size ("action", "name", "source"...).
    struct Entry
    {
        QString name;
        QByteArray bytes;
        QVariantMap fields = {};
    };

    BundleExportDialog(QWidget *parent, bool vendorMode);
    ~BundleExportDialog() override;

    bool isVendorMode() const { return vendor; }
    // The checked rows' entries, in list order.
    QList<Entry> checkedEntries() const;
    // The "manifest.json" entry that describes the entries: each one's fields with its
    // "filename" and "size"; a device's "link-filename" only when that entry is among them.
    static Entry manifestEntry(const QList<Entry> &entries);
    // Writes the entries as a zip archive to path (through path + ".new"); false with the
    // reason in *why.
    static bool writeBundle(const QString &path, const QList<Entry> &entries, QString *why);
    // The archive name of a device's profile: its display name with every character that is
    // no letter, digit, space, '-' or '_' replaced, and ".kfdev".
    static QString deviceEntryName(const QString &displayName);

    QTreeWidget *entryList = nullptr;
    QLineEdit *leTarget = nullptr;
    QPushButton *pbBrowse = nullptr;
    QDialogButtonBox *buttonBox = nullptr;

public slots:
    void accept() override;

private:
    void fillList();
    void addRow(const QString &what, const QString &entryName, const QByteArray &bytes,
                const QVariantMap &fields);
    void browse();
    QString extension() const;

    bool vendor = false;
    QList<Entry> rows; // by row index
};
