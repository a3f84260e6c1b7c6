/*
 * Builds a tabbed help window whose pages are HTML made once, in the constructor, from translated
 * templates, version details and two static licence tables. Free functions each return the text of
 * one page, and addPage wraps that text in a browser and appends it as a tab. The tab numbers used
 * to switch pages follow from the order of those calls. Nothing is refreshed later, so a new
 * dialog is needed to show changed values.
 */
#include "ui/dialogs/HelpDialog.h"

#include "core/Core_Docs.h"
#include "core/Version.h"

#include <QDialogButtonBox>
#include <QTabWidget>
#include <QTextBrowser>
#include <QVBoxLayout>

#include <cstddef>

namespace {

// The starting size only; the user can still resize the window.
constexpr int kDialogWidth = 640;
constexpr int kDialogHeight = 480;

// What the program is built from and under which licence each reaches the user.
struct BuiltFrom
{
    // Both texts go into the page as HTML without escaping, and are read as Latin-1. An entry with
    // an ampersand or an angle bracket would have to be written with entities.
    const char *name;
    const char *licence;
};
// Rows appear in the order given here, and a new entry needs no other change. Libraries such as
// zlib stand in both tables on purpose of completeness, since each table covers its own component
// and duplicates are not merged.
constexpr BuiltFrom kBuiltFrom[] = {
    {"Qt 6 (base, SVG, serial port, multimedia)", "GNU LGPL 3"},
    {"Clipper (libpolyclipping)", "Boost Software License 1.0"},
    {"OpenCV", "Apache License 2.0"},
    {"libexif", "GNU LGPL 2.1 or later"},
    {"zint", "BSD 3-clause"},
    {"potrace", "GNU GPL 2 or later"},
    {"libusb", "GNU LGPL 2.1 or later"},
    {"libftdi", "GNU LGPL 2.1"},
    {"libzip", "BSD 3-clause"},
    {"zstd", "BSD 3-clause"},
    {"zlib", "zlib licence"},
    {"Boost.Stacktrace", "Boost Software License 1.0"},
    {"Breeze icons", "GNU LGPL 3 or later"},
};

// What the galvo SDK library shipped beside the program (libgvc2dll.so) loads with it: the
// libraries its own parts name, then those that these bring along.
constexpr BuiltFrom kSdkUses[] = {
    {"libmodbus", "GNU LGPL 2.1 or later"},
    {"SQLite", "public domain"},
    {"unixODBC", "GNU LGPL 2.1 or later"},
    {"Boost (Locale, Thread, Filesystem, IOStreams, JSON, Chrono, Atomic, Container)", "Boost Software License 1.0"},
    {"OpenSSL (libcrypto)", "Apache License 2.0"},
    {"XZ Utils (liblzma)", "public domain"},
    {"libudev (systemd)", "GNU LGPL 2.1 or later"},
    {"FreeXL", "MPL 1.1, GNU GPL 2 or later, or GNU LGPL 2.1 or later"},
    {"pugixml", "MIT licence"},
    {"libgsf", "GNU LGPL 2.1"},
    {"GLib (GLib, GObject, GIO, GModule)", "GNU LGPL 2.1 or later"},
    {"libxml2", "MIT licence"},
    {"libusb", "GNU LGPL 2.1 or later"},
    {"libzip", "BSD 3-clause"},
    {"ICU", "Unicode licence"},
    {"GNU libltdl", "GNU LGPL 2.1 or later"},
    {"zlib", "zlib licence"},
    {"bzip2", "bzip2 licence (BSD-style)"},
    {"zstd", "BSD 3-clause"},
    {"libffi", "MIT licence"},
    {"PCRE2", "BSD 3-clause"},
    {"util-linux (libmount, libblkid)", "GNU LGPL 2.1 or later"},
    {"libselinux", "public domain"},
};

// The array length is deduced from the argument, so a table can grow without a separate count.
// Passing a plain pointer would not compile.
template <std::size_t N>
QString tableRows(const BuiltFrom (&parts)[N])
{
    QString rows;
    for (const BuiltFrom &part : parts)
        rows += QStringLiteral("<tr><td>%1</td><td>%2</td></tr>")
                    .arg(QLatin1String(part.name), QLatin1String(part.licence));
    return rows;
}

// The tab widget becomes the owner of the page, so the returned pointer must not be deleted by the
// caller. Each call appends, which makes the first page index 0, the second 1 and the third 2.
QTextBrowser *addPage(QTabWidget *tabs, const QString &objectName, const QString &title, const QString &html)
{
    auto *page = new QTextBrowser(tabs);
    page->setObjectName(objectName);
    // Web links open in the user's browser; otherwise the text browser would try to load them
    // itself and replace the page.
    page->setOpenExternalLinks(true);
    page->setHtml(html);
    tabs->addTab(page, title);
    return page;
}

// The functions outside the class call HelpDialog::tr so that their texts share the dialog's
// translation context.
QString openingPage()
{
    const QString site = coreDocs.baseAddress();
    // The address is escaped because it lands inside a quoted attribute. All values go into one
    // arg call, which fills the placeholders in a single pass, so a "%20" in the address is not
    // mistaken for another placeholder.
    return HelpDialog::tr("<h2>%1</h2><p>Version %2</p>"
                          "<p>The documentation of every window and tool is on the "
                          "<a href=\"%3\">documentation site</a>. Press F1 over a tool or a "
                          "panel to open its own page.</p>")
        .arg(QLatin1String(kAppName), VersionInfo::current().text, site.toHtmlEscaped());
}

// Menu arrows and the file argument are written as entities, since a bare angle bracket would be
// read as a tag. Translations must keep the entities and the one placeholder.
QString notesPage()
{
    return HelpDialog::tr(
               "<h3>First start</h3>"
               "<ul><li>Add your laser in the Devices window: search for it, or add it by "
               "hand.</li>"
               "<li>Every shape belongs to a cut layer; set each layer's speed and power in the "
               "Cuts / Layers panel.</li>"
               "<li>Preview the job before you start it, and never leave a running laser "
               "alone.</li></ul>"
               "<h3>In this version (%1)</h3>"
               "<ul><li>Help &gt; Quick Help and Notes opens this window again; its About tab "
               "names the libraries the program is built from, with their licences.</li>"
               "<li>Help &gt; End User License Agreement shows the licence agreement at any "
               "time; a start asks you to accept it again only when its text has changed.</li>"
               "<li>A text can be edited in a window of its own: choose \"Edit Text Shape\" "
               "from the design view's right-click menu, or turn on \"Selection Double-Click "
               "Shows Text Edit Dialog\" in the settings and double-click the text.</li>"
               "<li>\"udpnotify &lt;file&gt;\", installed beside the program, opens a file in "
               "the Kerfora that is running, or starts Kerfora with it; the file-dialog helper "
               "\"filepicker\" is installed with it.</li></ul>")
        .arg(VersionInfo::current().text);
}

// An empty hash shows the translated word "local" in its place, so the line reads "Build: local"
// followed by the channel in brackets. The two finished tables are inserted as they are, because
// escaping them would show their tags as text.
QString aboutPage()
{
    const QString hash = buildHash();
    return HelpDialog::tr("<h2>%1</h2><p>Version %2<br>Build: %3 (%4)</p>"
                          "<p>Built from these libraries, under their own licences:</p>"
                          "<table cellspacing=\"4\">%5</table>"
                          "<p>The galvo SDK library shipped beside the program (libgvc2dll) "
                          "uses these libraries, under their own licences:</p>"
                          "<table cellspacing=\"4\">%6</table>")
        .arg(QLatin1String(kAppName), VersionInfo::current().text,
             hash.isEmpty() ? HelpDialog::tr("local") : hash, buildChannelName(), tableRows(kBuiltFrom),
             tableRows(kSdkUses));
}

} // namespace

HelpDialog::HelpDialog(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("HelpDialog"));
    setWindowTitle(tr("Help and Notes"));
    resize(kDialogWidth, kDialogHeight);
    auto *layout = new QVBoxLayout(this);
    tabWidget = new QTabWidget(this);
    tabWidget->setObjectName(QStringLiteral("tabWidget"));
    layout->addWidget(tabWidget);
    // The order of these three calls must agree with kOpeningTab, kNotesTab and kAboutTab, which
    // select pages by index.
    openingText = addPage(tabWidget, QStringLiteral("openingText"), tr("Help"), openingPage());
    notesText = addPage(tabWidget, QStringLiteral("notesText"), tr("Notes"), notesPage());
    aboutText = addPage(tabWidget, QStringLiteral("aboutText"), tr("About"), aboutPage());
    buttonBox = new QDialogButtonBox(QDialogButtonBox::Close, this);
    buttonBox->setObjectName(QStringLiteral("buttonBox"));
    layout->addWidget(buttonBox);
    // The Close button has the reject role, so the box emits rejected and not accepted when it is
    // pressed.
    connect(buttonBox, &QDialogButtonBox::rejected, this, &QDialog::reject);
    tabWidget->setCurrentIndex(kOpeningTab);
}

// Only changes the page. Showing the window and bringing it to the front is left to the caller,
// which can pick the tab before or after.
void HelpDialog::showNotesTab()
{
    tabWidget->setCurrentIndex(kNotesTab);
}

// Works like showNotesTab. QTabWidget ignores an index it has no page for, so a wrong constant
// would leave the current tab in place without any error.
void HelpDialog::showAboutTab()
{
    tabWidget->setCurrentIndex(kAboutTab);
}
