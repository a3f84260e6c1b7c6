#pragma once
// What the help menu's commands do, one function each, so that every slot of the main window
// is a single call. Each returns whether the browser (or the PDF viewer) took the address.
// The two vendor-support commands fall back to a box with the vendor's contact text, owned by
// the main window while it exists. GUI thread only.

#include <QString>

class Core_Docs;

// The help keys of the menu's documentation entries.
inline constexpr char kHelpKeyHome[] = "Home";
inline constexpr char kHelpKeyOfflineDocs[] = "OfflineDocs";
inline constexpr char kHelpKeyTutorials[] = "Tutorials";
inline constexpr char kHelpKeyForum[] = "Forum";
inline constexpr char kHelpKeyKelvo[] = "Vendor_Kelvo";
inline constexpr char kHelpKeyQuarn[] = "Vendor_Quarn";
inline constexpr char kHelpKeyFennora[] = "Vendor_Fennora";

// The guide to the CorelDraw macro, looked for beside the program; openCorelDrawMacroHelp
// tells the user when it is not there.
inline constexpr char kCorelDrawMacroGuide[] = "Installing the Kerfora macro for CorelDraw.pdf";
inline constexpr char kFennoraLogo[] = ":/res/icons/FennoraLaser-Logo.png";

bool openOnlineDocumentation(const Core_Docs &docs);
bool openPdfDocumentationLink(const Core_Docs &docs);
bool openOnlineVideoTutorials(const Core_Docs &docs);
bool openSupportForum(const Core_Docs &docs);
bool openKelvoHelpCenter(const Core_Docs &docs);
// The Veskan pages are fixed addresses of the build, not keys of the index.
bool openVeskanCommunity();
bool openVeskanHelpCenter();
// The Glowmark maker's web site and its maintenance-guide page, fixed addresses too.
bool openVeskanLabs();
bool openGlowmarkMaintenanceGuides();
// The vendor's page from the index; when the browser does not open, an information box
// "Contact QuarnLaser Support" with the vendor's contact text and an OK button.
bool contactQuarnLaserSupport(const Core_Docs &docs);
// The same for Fennora, the box showing the vendor's logo and titled "Contact Fennora Laser
// Support (<company>)".
bool contactFennoraLaserSupport(const Core_Docs &docs);
// Opens the macro guide in programFolder (the folder of the program file) with the desktop's
// viewer.
bool openCorelDrawMacroHelp(const QString &programFolder);

// The vendors' texts of this build (empty in the project's own).
QString quarnSupportContact();
QString fennoraSupportContact();
QString fennoraCompanyName();
