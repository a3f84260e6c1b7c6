// The parts of the "Shape" element that belong to the kinds carrying more than geometry:
// texts, images, groups, arrays and models (barcodes: ShapeXmlBarCode.cpp).

#include "document/ShapeXml.h"

#include "document/DocumentPrefs.h"
#include "document/LaserDocument.h"
#include "document/image/DocumentImageCache.h"
#include "document/shapeops/ArrayParams.h"
#include "document/shapes/ArrayShape.h"
#include "document/shapes/BarCodeShape.h"
#include "document/shapes/BitmapShape.h"
#include "document/shapes/GroupShape.h"
#include "document/shapes/ModelShape.h"
#include "document/shapes/TextShape.h"
#include "document/text/FontRegistry.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QDebug>
#include <QFont>
#include <QGuiApplication>
#include <QScreen>
#include <QXmlStreamAttributes>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

namespace {

using shapexml::ReadState;

// The values of "XForm3d": the nine matrix cells m[0] to m[8], then tx, ty and tz. readTransform3d
// and writeModelChildren each list the same order, so a change to one must be made in the other.
constexpr int kTransform3dValues = 12;

// Floats are widened to double before they get here, and the digit limit hides the noise this
// adds: a float 0.1 arrives as 0.10000000149 and with 8 digits is written as "0.1".
QString number(double value, int digits)
{
    QByteArray text;
    appendGeneral(text, value, digits);
    return QString::fromLatin1(text);
}

// For switches written in either state. Those whose absence already reads as off go through the
// "on" helper of writeTextAttributes instead and are left out when false.
QString flag(bool on)
{
    return on ? QStringLiteral("1") : QStringLiteral("0");
}

// --- Texts. ---

// Versions before which a text option did not exist and the old behaviour applies.
constexpr char kBendDistortSince[] = "1.3.00";
// A text from a file before this version gets oldWidth set, whatever its attribute says.
constexpr char kNewWidthSince[] = "1.5.00";
// A text from a file before this version gets oldCentering and, through it, the old design size.
constexpr char kNewCentringSince[] = "2.0.00";
// A file before this version has its line spacing converted in finishText. A document without a
// version text is left as it is there.
constexpr char kNewLineSpacingSince[] = "0.9.00";
// Points per inch, against which old files measured line spacing on the screen.
constexpr double kPointsPerInch = 72.0;
// Family prefix of the single-line system fonts.
constexpr char kSingleLinePrefix[] = "SLF-";

// Compares the version of the file being read, so document->appVersion has to be filled in before
// the first text is read.
bool fileOlderThan(const LaserDocument *document, const char *version)
{
    return !isVersionAtLeast(document->appVersion, QLatin1String(version));
}

// The font descriptions files carry hold weights on the 0-99 scale of earlier toolkits.
int legacyWeight(int openTypeWeight)
{
    // The nearest step wins. The comparison is strict, so a tie stays with the lighter step: 450
    // is 50 away from both 400 and 500 and gives 50, not 57. Weights above 900 end at 87.
    struct Step { int openType; int legacy; };
    static constexpr Step steps[] = {{100, 0}, {200, 12}, {300, 25}, {400, 50}, {500, 57},
                                     {600, 63}, {700, 75}, {800, 81}, {900, 87}};
    const Step *best = &steps[0];
    for (const Step &s : steps) {
        if (std::abs(s.openType - openTypeWeight) < std::abs(best->openType - openTypeWeight))
            best = &s;
    }
    return best->legacy;
}

// Ten comma-separated fields in the older QFont description form. readTextFont hands them to
// QFont::fromString and keeps only the family, since bold and italic travel as attributes of their
// own. QFont reports -1 for the point size of a font set in pixels, and for the pixel size of one
// set in points.
QString fontDescription(const QFont &f)
{
    return QStringLiteral("%1,%2,%3,%4,%5,%6,%7,%8,%9,0")
        .arg(f.family())
        .arg(f.pointSize())
        .arg(f.pixelSize())
        .arg(int(f.styleHint()))
        .arg(legacyWeight(f.weight()))
        .arg(int(f.style()))
        .arg(f.underline() ? 1 : 0)
        .arg(f.strikeOut() ? 1 : 0)
        .arg(f.fixedPitch() ? 1 : 0);
}

// The font a text falls back to when its own is not installed: the preferred default if the
// registry has it, otherwise an entry built by hand from the application font. The second way
// needs no registry, so it also serves when there is none.
KFFont substituteFont(FontRegistry *registry)
{
    const QString preferred = DocumentPrefs::defaultFontName();
    if (registry && !preferred.isEmpty() && registry->hasFont(preferred))
        return registry->findFont(preferred);
    KFFont entry;
    const QFont appFont = QGuiApplication::font();
    entry.font = appFont;
    entry.name = appFont.family();
    entry.displayName = entry.name;
    // No registry entry supplies the flags here, so the single-line property is derived from the
    // family name's prefix.
    entry.flags = entry.name.startsWith(QLatin1String(kSingleLinePrefix)) ? quint32(FontIsSingleLine) : 0u;
    return entry;
}

// Resolves the "Font" attribute to an installed font or, failing that, to a substitute plus a load
// warning. A text that also brings a backup path remembers the font it asked for, so that the name
// survives the next save.
void readTextFont(LaserDocument *document, const QXmlStreamAttributes &a, TextShape *t)
{
    const int32_t flags = attributeInt(a, u"FontFlags", 0);
    const QString fontText = attrValue(a, u"Font").toString();
    // This flag decides how "Font" is to be read: as the bare font name for an SHX font, as a
    // QFont description for the others.
    const bool shx = (flags & FontIsShx) != 0;
    QString name = fontText;
    if (!shx) {
        QFont f;
        f.fromString(fontText);
        name = f.family();
    }
    FontRegistry *registry = globalFontRegistry;
    if (registry && !name.isEmpty() && registry->hasFont(name)) {
        KFFont entry = shx ? registry->findShxFont(name) : registry->findSystemFont(name);
        // hasFont knows the name but the lookup by kind may still come back empty; the general
        // lookup then supplies the entry.
        t->font = entry.name.isEmpty() ? registry->findFont(name) : entry;
        return;
    }
    const QString warning = QCoreApplication::translate("Project_Loading",
                                                        "Could not find font '%1' installed on this system.")
                                .arg(name);
    // One warning per font name, however many texts use it.
    if (!document->loadWarnings.contains(warning))
        document->loadWarnings.append(warning);
    // Set while the attributes are read, because readTextBackupPath and finishText look at
    // usesBackupPath later, when the child element arrives and after it. The raw attribute text is
    // kept rather than the family, so writeTextAttributes can put it back unchanged.
    if (attributeInt(a, u"HasBackupPath", 0) != 0) {
        t->usesBackupPath = true;
        t->missingFontName = fontText;
        t->missingFontFlags = flags;
    }
    t->font = substituteFont(registry);
}

void readTextAttributes(LaserDocument *document, const QXmlStreamAttributes &a, TextShape *t)
{
    // The partner path may not have been read yet, so only its id is noted. finishText also takes
    // the entry as the sign of a text linked to a path.
    if (hasAttr(a, u"PathID"))
        document->setUsedShapeId(t, attributeInt(a, u"PathID", 0));
    readTextFont(document, a, t);
    t->setText(attrValue(a, u"Str").toString());
    t->rightToLeft = attributeInt(a, u"RTL", 0) != 0;
    t->height = attributeReal(a, u"H", 0.0f);
    t->letterSpacing = attributeReal(a, u"LS", 0.0f);
    t->lineSpacing = attributeReal(a, u"LnS", 0.0f);
    t->alignH = attributeInt(a, u"Ah", 0);
    t->alignV = attributeInt(a, u"Av", 0);
    t->bold = attributeInt(a, u"Bold", 0) != 0;
    t->italic = attributeInt(a, u"Italic", 0) != 0;
    // The attribute alone is not enough: a file from before the option existed cannot carry it,
    // yet its texts need the old behaviour. The same holds for OldCentering and BendDistort below.
    t->oldWidth = attributeInt(a, u"OldWidth", 0) != 0 || fileOlderThan(document, kNewWidthSince);
    t->oldCentering = attributeInt(a, u"OldCentering", 0) != 0;
    if (fileOlderThan(document, kNewCentringSince))
        t->oldCentering = true;
    // Derived from oldCentering, so it must come after both places that can set it.
    t->designSize = t->oldCentering ? TextShape::kOldDesignSize : TextShape::kDesignSize;
    t->weld = attributeInt(a, u"Weld", 0) != 0;
    t->bendDistort = attributeInt(a, u"BendDistort", 0) != 0 || fileOlderThan(document, kBendDistortSince);
    t->upperCase = attributeInt(a, u"ForceCase", 0) != 0;
    t->evalMode = attributeInt(a, u"Eval", 0);
    t->variableOffset = attributeInt(a, u"VariableOffset", 0);
    // The handle is read only along with "Bend", as the writer puts it there; a missing coordinate
    // keeps the value the new text started with.
    if (hasAttr(a, u"Bend")) {
        t->bend = attributeInt(a, u"Bend", 0) != 0;
        t->bendHandle.x = attributeReal(a, u"BendPX", t->bendHandle.x);
        t->bendHandle.y = attributeReal(a, u"BendPY", t->bendHandle.y);
    }
    t->maxWidth = attributeReal(a, u"MaxWidth", 0.0f);
    // The one switch here whose absence means on. The writer matches this by writing it only as
    // "0".
    t->squeeze = attributeInt(a, u"SqueezeText", 1) != 0;
    t->ignoreEmptyVars = attributeInt(a, u"IgnoreEmptyVars", 0) != 0;
}

// Writes what readTextAttributes reads, and leaves out many values that equal the reader's default
// for a missing attribute. Changing a default on one side therefore changes the meaning of files
// written by the other.
void writeTextAttributes(LaserDocument *document, TextShape *t, QXmlStreamWriter &w)
{
    // Writes a switch only when it is on; the reader takes a missing one as 0. Names must be
    // Latin-1 literals.
    const auto on = [&w](const char *name, bool value) {
        if (value)
            w.writeAttribute(QLatin1String(name), QStringLiteral("1"));
    };
    // The link is written by the id the path holds in shapeIds. Without one there is nothing a
    // reader could resolve, so the attribute is left out.
    if (t->hasState(ShapeState::hasPartner) && t->pathShape) {
        if (const int32_t id = document->shapeIds.value(t->pathShape, -1); id >= 0)
            w.writeAttribute(QStringLiteral("PathID"), QString::number(id));
    }
    // The font the file asked for takes precedence over the substitute in t->font. Saving on a
    // system without the font thus does not replace it for one that has it.
    if (!t->missingFontName.isEmpty()) {
        w.writeAttribute(QStringLiteral("Font"), t->missingFontName);
        if (t->missingFontFlags & FontIsShx)
            w.writeAttribute(QStringLiteral("FontFlags"), QString::number(t->missingFontFlags));
    } else if (t->font.isShx()) {
        w.writeAttribute(QStringLiteral("FontFlags"), QString::number(t->font.flags));
        w.writeAttribute(QStringLiteral("Font"), t->font.name);
    } else {
        w.writeAttribute(QStringLiteral("Font"), fontDescription(t->font.font));
    }
    w.writeAttribute(QStringLiteral("Str"), t->text);
    on("RTL", t->rightToLeft);
    w.writeAttribute(QStringLiteral("H"), number(t->height, kGeometryDigits));
    w.writeAttribute(QStringLiteral("LS"), number(t->letterSpacing, kGeometryDigits));
    w.writeAttribute(QStringLiteral("LnS"), number(t->lineSpacing, kGeometryDigits));
    w.writeAttribute(QStringLiteral("Ah"), QString::number(t->alignH));
    w.writeAttribute(QStringLiteral("Av"), QString::number(t->alignV));
    on("Bold", t->bold);
    on("Italic", t->italic);
    on("OldWidth", t->oldWidth);
    on("OldCentering", t->oldCentering);
    w.writeAttribute(QStringLiteral("Weld"), flag(t->weld));
    on("BendDistort", t->bendDistort);
    on("ForceCase", t->upperCase);
    if (t->evalMode != 0)
        w.writeAttribute(QStringLiteral("Eval"), QString::number(t->evalMode));
    if (t->variableOffset != 0)
        w.writeAttribute(QStringLiteral("VariableOffset"), QString::number(t->variableOffset));
    if (t->bend) {
        w.writeAttribute(QStringLiteral("Bend"), QStringLiteral("1"));
        w.writeAttribute(QStringLiteral("BendPX"), number(t->bendHandle.x, kShortDigits));
        w.writeAttribute(QStringLiteral("BendPY"), number(t->bendHandle.y, kShortDigits));
    }
    if (t->maxWidth > 0.0f)
        w.writeAttribute(QStringLiteral("MaxWidth"), number(t->maxWidth, kShortDigits));
    if (!t->squeeze)
        w.writeAttribute(QStringLiteral("SqueezeText"), QStringLiteral("0"));
    on("IgnoreEmptyVars", t->ignoreEmptyVars);
    // Without this a reader that lacks the font would not note its name or make use of the
    // "BackupPath" child.
    w.writeAttribute(QStringLiteral("HasBackupPath"), QStringLiteral("1"));
}

// The outline goes out as an ordinary path element under another name, with sharing of its
// geometry switched off. It opens a child element, so every attribute of the text must have been
// written before.
void writeTextBackupPath(LaserDocument *document, TextShape *t, int32_t formatVersion, QXmlStreamWriter &w)
{
    if (PathShape *outline = t->outlinePath())
        writeShapeElement(document, outline, formatVersion, w, QStringLiteral("BackupPath"), false);
}

// Takes over the path read from the child element. The text owns it from then on, and an element
// that gives any other kind of shape is discarded.
void readTextBackupPath(LaserDocument *document, QXmlStreamReader &reader, TextShape *t, const ReadState &state)
{
    Shape *read = shapexml::readNestedShape(document, reader, nullptr, state.depth + 1);
    if (!read)
        return;
    // The document's tables hold plain pointers to shapes, so the shape has to be taken out of
    // them before it is deleted.
    if (read->kind() != ShapeKind::Path) {
        // Only a path can stand in for the outline.
        shapexml::forgetShape(document, read);
        delete read;
        return;
    }
    // A repeated "BackupPath" replaces the earlier one. The old pointer leaves the mirror list
    // first, or the list would keep the address of a deleted path.
    if (t->backupPath) {
        document->backupPathsToMirror.removeAll(t->backupPath);
        delete t->backupPath;
    }
    t->backupPath = static_cast<PathShape *>(read);
    // Only a path that stands in for a missing font is queued for mirroring; the other texts draw
    // from their installed font.
    if (t->usesBackupPath)
        document->backupPathsToMirror.append(t->backupPath);
}

// Runs after the children, since it needs the backup path, and after the attributes, since the
// mirror and spacing corrections change what those gave.
void finishText(LaserDocument *document, TextShape *t)
{
    if (document->shareGeometry && t->usesBackupPath && t->backupPath)
        document->sharePathGeometry(t->backupPath);

    // The whole document is mirrored for a file made with other mirror settings; a text's
    // glyphs must not come out mirrored, so its own transform is pre-mirrored here.
    if (document->fileHasMirror && !t->hasState(ShapeState::hasPartner) && !document->usedShapeIds.contains(t)) {
        const bool xDiffers = document->fileMirrorX != DocumentPrefs::mirrorX();
        const bool yDiffers = document->fileMirrorY != DocumentPrefs::mirrorY();
        if (xDiffers || yDiffers) {
            // Only an axis on which file and preferences differ is flipped. With X mirrored in the
            // file but not in the preferences and Y equal in both, sx is -1 and sy is 1, and a
            // bend handle at (5, 3) moves to (-5, 3).
            const float sx = xDiffers ? -1.0f : 1.0f;
            const float sy = yDiffers ? -1.0f : 1.0f;
            Matrix2x3 m;
            Matrix2x3::multiply(Matrix2x3(sx, 0.0f, 0.0f, sy, 0.0f, 0.0f), &m, t->transform);
            t->setTransform(m);
            if (t->bend) {
                t->bendHandle.x *= sx;
                t->bendHandle.y *= sy;
            }
        }
    }

    // Line spacing counts as a percentage added to 100, and the whole line height is scaled by
    // 72/dpi. At 96 dpi k is 0.75, so a spacing of 20 means 120, scaled to 90, and is stored as
    // -10. Without a screen, or at 72 dpi, the value stays as it was.
    if (!document->appVersion.isEmpty() && fileOlderThan(document, kNewLineSpacingSince)) {
        const QScreen *screen = QGuiApplication::primaryScreen();
        const double dpi = screen ? screen->logicalDotsPerInch() : 0.0;
        if (dpi > 0.0) {
            const double k = kPointsPerInch / dpi;
            if (k != 1.0)
                t->lineSpacing = float((k - 1.0) * 100.0 + k * t->lineSpacing);
        }
    }
}

// --- Bitmaps. ---

// The user's own choice while a read holds the preference on.
bool userSharesImages(const LaserDocument *document)
{
    // imageCacheOn() alone would answer yes during a read that switched it on for its own use;
    // imageSharingWasOff tells what it was before.
    return DocumentPrefs::imageCacheOn() && !document->imageSharingWasOff;
}

// Gets the pixels from "Data", from the file path, or from an image an earlier element put into
// the cache. "SourceHash" is a key of this file, not the hash itself: an element that loads its
// image records key and hash, and later elements with the same key find the image through that
// record. Elements must therefore be read in file order.
void readBitmapAttributes(LaserDocument *document, const QXmlStreamAttributes &a, BitmapShape *b,
                          ReadState &state)
{
    if (hasAttr(a, u"MaskID"))
        document->setUsedShapeId(b, attributeInt(a, u"MaskID", 0));
    // The file holds full sizes and the shape half ones: a "W" of 20 gives a halfWidth of 10.
    b->halfWidth = attributeReal(a, u"W", 0.0f) * 0.5f;
    b->halfHeight = attributeReal(a, u"H", 0.0f) * 0.5f;
    b->gamma = attributeReal(a, u"Gamma", b->gamma);
    b->contrast = attributeReal(a, u"Contrast", b->contrast);
    b->brightness = attributeReal(a, u"Brightness", b->brightness);
    b->enhanceAmount = attributeReal(a, u"EnhanceAmount", b->enhanceAmount);
    b->enhanceRadius = attributeInt(a, u"EnhanceRadius", b->enhanceRadius);
    b->enhanceDenoise = attributeInt(a, u"EnhanceDenoise", b->enhanceDenoise);
    b->filePath = attrValue(a, u"File").toString();

    // Images are shared within the document being read, which need not be the current one
    // (a project opened beside it, a paste, no document shown yet): loading interns into its
    // cache, and the numbers recorded here are looked up there.
    DocumentImageCache *cache = &document->imageCache;
    bool loaded = false;
    if (hasAttr(a, u"Data")) {
        const QStringView data = attrValue(a, u"Data");
        // An empty "Data" is not the same as a missing one: empty falls back to the file path,
        // missing leaves the image to "SourceHash".
        if (!data.isEmpty())
            loaded = b->loadFromData(QByteArray::fromBase64(data.toLatin1()), false, cache, document->readDecoder);
        else
            loaded = b->loadFromFile(b->filePath, document, nullptr, document->readDecoder);
    }

    if (hasAttr(a, u"SourceHash")) {
        const QString key = attrValue(a, u"SourceHash").toString();
        if (loaded) {
            // Links the file's key to the hash for the elements that follow and carry the key
            // without data.
            if (!b->imageHash.isEmpty())
                cache->hashesByNumber.insert(key, b->imageHash);
            return;
        }
        const QString hash = cache->hashesByNumber.value(key);
        // A key that no earlier element registered: the bitmap stays in the document without an
        // image and is not dropped.
        if (hash.isEmpty())
            return;
        b->imageHash = hash;
        if (!userSharesImages(document)) {
            QImage *held = cache->acquire(hash);
            if (!held) {
                // The hash is known but its image is no longer held, so the frame is asked to
                // discard the shape.
                state.drop = true;
                return;
            }
            // QImage shares its pixels by reference count, so this copy keeps them alive after the
            // cache entry is released. Each successful acquire needs its release.
            const QImage copy = *held;
            cache->release(held);
            // The user keeps images apart: this bitmap holds its own copy.
            b->setUncached(true, true);
            b->setImage(copy, false, false, false);
        } else if (!b->useCachedImage(hash, cache)) {
            qDebug().noquote() << "Failed to load image from cache: " + hash;
            state.drop = true;
        }
        return;
    }
    if (!loaded)
        qDebug("Failed to load image from data or image cache!");
}

// The counterpart of readBitmapAttributes. An image's bytes are written with the first bitmap that
// uses it, and later ones carry only the key. "Data" has to stay the last attribute, because the
// function returns early when it is not needed.
void writeBitmapAttributes(LaserDocument *document, BitmapShape *b, int32_t formatVersion, QXmlStreamWriter &w)
{
    if (b->hasState(ShapeState::hasPartner) && b->cropShape) {
        if (const int32_t id = document->shapeIds.value(b->cropShape, -1); id >= 0)
            w.writeAttribute(QStringLiteral("MaskID"), QString::number(id));
    }
    w.writeAttribute(QStringLiteral("W"), number(b->halfWidth * 2.0f, kGeometryDigits));
    w.writeAttribute(QStringLiteral("H"), number(b->halfHeight * 2.0f, kGeometryDigits));
    w.writeAttribute(QStringLiteral("Gamma"), number(b->gamma, kGeometryDigits));
    w.writeAttribute(QStringLiteral("Contrast"), number(b->contrast, kGeometryDigits));
    w.writeAttribute(QStringLiteral("Brightness"), number(b->brightness, kGeometryDigits));
    w.writeAttribute(QStringLiteral("EnhanceAmount"), number(b->enhanceAmount, kGeometryDigits));
    w.writeAttribute(QStringLiteral("EnhanceRadius"), QString::number(b->enhanceRadius));
    w.writeAttribute(QStringLiteral("EnhanceDenoise"), QString::number(b->enhanceDenoise));
    w.writeAttribute(QStringLiteral("File"), b->filePath);

    DocumentImageCache &cache = document->imageCache;
    const bool sharing = DocumentPrefs::imageCacheOn();
    bool hashWritten = false;
    // Keys are written in format version 1 only, and only for a hash that has been given a number.
    // Any other bitmap carries its own data.
    if (formatVersion == 1 && sharing && !b->imageHash.isEmpty()) {
        if (const auto it = cache.numbers.constFind(b->imageHash); it != cache.numbers.constEnd()) {
            w.writeAttribute(QStringLiteral("SourceHash"), it.value());
            hashWritten = true;
        }
    }
    // Data may be left out only if this element has its key; without the key a reader could not
    // find the image again.
    if (hashWritten && cache.writtenHashes.contains(b->imageHash))
        return;
    if (sharing && !b->imageHash.isEmpty())
        cache.writtenHashes.insert(b->imageHash);
    // Encoded at the first save and kept in the shape for the next. After a failed encoding the
    // buffer is emptied, so no partial PNG is written, and the flag stays off so that the next
    // save tries again.
    if (!b->hasEncodedData && b->image) {
        QBuffer buffer(&b->encodedData);
        buffer.open(QIODevice::WriteOnly);
        if (b->image->save(&buffer, "PNG"))
            b->hasEncodedData = true;
        else
            b->encodedData.clear();
    }
    w.writeAttribute(QStringLiteral("Data"), QString::fromLatin1(b->encodedData.toBase64()));
}

// --- Arrays. ---

void readArrayShape(LaserDocument *document, const QXmlStreamAttributes &a, ArrayShape *array,
                    const ReadState &state)
{
    // The layout is read only from an element with an array id; otherwise the parameters keep
    // their defaults.
    if (hasAttr(a, u"VArrayID")) {
        readArrayAttributes(a, array->params);
        document->arrayIds.insert(array, state.arrayId);
    }
    // Records the mirror setting the array's geometry was made under: the file's own if it states
    // one, otherwise the current preference.
    const bool x = document->fileHasMirror ? document->fileMirrorX : DocumentPrefs::mirrorX();
    const bool y = document->fileHasMirror ? document->fileMirrorY : DocumentPrefs::mirrorY();
    array->mirrorXSeen = x ? 1 : 0;
    array->mirrorYSeen = y ? 1 : 0;
}

// --- Models. ---

void readTransform3d(QXmlStreamReader &reader, ModelShape *model)
{
    // Missing values keep what a new Matrix3x4 holds, values beyond the twelfth are ignored, and
    // one that does not parse or is not finite becomes 0.
    const QStringList parts = reader.readElementText().split(u' ', Qt::SkipEmptyParts);
    Matrix3x4 m;
    float *targets[kTransform3dValues] = {&m.m[0], &m.m[1], &m.m[2], &m.m[3], &m.m[4], &m.m[5],
                                        &m.m[6], &m.m[7], &m.m[8], &m.tx,   &m.ty,   &m.tz};
    for (int i = 0; i < kTransform3dValues && i < parts.size(); ++i) {
        bool ok = false;
        const float f = parts.at(i).toFloat(&ok);
        *targets[i] = ok && std::isfinite(f) ? f : 0.0f;
    }
    model->setTransform3d(m);
}

// Ends a number of a face normal. "P" is included because the next face may follow without a
// space, as in "N0 0 1P4 5 6 7N...". An "e" is no end, so exponents stay part of the number.
bool isModelNumberEnd(char c)
{
    return c == ' ' || c == 'S' || c == 'T' || c == 'V' || c == 'c' || c == 'P';
}

// Ends a vertex index. parseFaceList leaves its index loop when it meets one of these letters
// where an index should start.
bool isIndexEnd(char c)
{
    return c == ' ' || c == 'B' || c == 'L' || c == 'N' || c == 'V';
}

// One token, a single leading space skipped; false when longer than a list token may be.
template <typename IsEnd>
bool token(const char *&pos, const char *end, const char *&b, const char *&e, IsEnd isEnd)
{
    // Only one space is skipped, so a second one yields an empty token, which reads as 0. The
    // character that ends the token is not consumed; the caller sees it next.
    if (pos < end && *pos == ' ')
        ++pos;
    b = pos;
    while (pos < end && !isEnd(*pos))
        ++pos;
    e = pos;
    return e - b <= kMaxListTokenLength;
}

// Reads the next number and clears "good" when its token is too long. It never sets "good" back,
// so a caller can read a whole vertex or normal and test once at the end. The position moves past
// a bad token too, which keeps the following numbers in step.
float modelNumber(const char *&pos, const char *end, bool &good, bool faceNormal)
{
    const char *b = nullptr;
    const char *e = nullptr;
    const bool ok = faceNormal ? token(pos, end, b, e, isModelNumberEnd)
                               : token(pos, end, b, e, [](char c) {
                                     return c == ' ' || c == 'S' || c == 'T' || c == 'V' || c == 'c';
                                 });
    good = good && ok;
    return ok ? parseListNumber(b, e) : 0.0f;
}

// A face is a "P" or "T", its indices, then "N" and the normal, and is appended when the normal
// has been read. "T0 1 2N0 0 1" gives indices 0, 1, 2 and normal (0, 0, 1). Both letters are read
// alike. An overlong token drops its face, and reading goes on with the next.
void parseFaceList(const QByteArray &text, ModelShape *model)
{
    const char *pos = text.constData();
    const char *end = pos + text.size();
    ModelFace face;
    bool good = true;
    while (pos < end) {
        const char c = *pos;
        // A letter directly followed by "N" has no indices; it is skipped below and the "N" is
        // handled in the next round.
        if ((c == 'P' || c == 'T') && !(pos + 1 < end && pos[1] == 'N')) {
            ++pos;
            while (pos < end && *pos != 'N') {
                const char *before = pos;
                const char *b = nullptr;
                const char *e = nullptr;
                const bool ok = token(pos, end, b, e, isIndexEnd);
                // Nothing was consumed, so another round would stand at the same character
                // forever.
                if (b == e && pos == before) {
                    // A letter that ends no index and is no "N": the face has no more indices.
                    break;
                }
                good = good && ok;
                face.indices.append(ok ? parseListInteger(b, e) : 0);
            }
        } else if (c == 'N') {
            ++pos;
            face.normal.x = modelNumber(pos, end, good, true);
            face.normal.y = modelNumber(pos, end, good, true);
            face.normal.z = modelNumber(pos, end, good, true);
            if (good)
                model->faces.append(face);
            // Indices and the error mark belong to one face; both start afresh whether or not the
            // last one was kept.
            face = ModelFace{};
            good = true;
        } else {
            ++pos;
        }
    }
}

// Faces must name vertices of this model: a damaged file must not send the outline builder
// past the vertex list.
void checkModelFaces(LaserDocument *document, ModelShape *model, int64_t line)
{
    // Called after all children, so it does not matter whether the vertex or the face list comes
    // first in the element. With 8 vertices the valid indices are 0 to 7, and one bad index
    // removes the whole face. There is one warning for the model, not one per face.
    const qsizetype n = model->vertices.size();
    const qsizetype before = model->faces.size();
    model->faces.removeIf([n](const ModelFace &f) {
        for (int32_t i : f.indices) {
            if (i < 0 || i >= n)
                return true;
        }
        return false;
    });
    if (model->faces.size() != before)
        addLoadWarning(document, QStringLiteral("Error: model face uses bad vertex index (line %1)").arg(line));
}

// Writes the three children in the forms readKindChild reads back. A letter opens each vertex,
// face and normal and thereby also ends the number before it, so no separator is needed there.
void writeModelChildren(ModelShape *model, QXmlStreamWriter &w)
{
    const Matrix3x4 &m = model->transform3d;
    const float values[kTransform3dValues] = {m.m[0], m.m[1], m.m[2], m.m[3], m.m[4], m.m[5],
                                              m.m[6], m.m[7], m.m[8], m.tx,   m.ty,   m.tz};
    QByteArray x;
    for (int i = 0; i < kTransform3dValues; ++i) {
        if (i)
            x.append(' ');
        appendGeneral(x, values[i], kShortDigits);
    }
    w.writeTextElement(QStringLiteral("XForm3d"), QString::fromLatin1(x));

    QByteArray v;
    // Two vertices come out as "V1 2 3V4 5 6".
    for (const Point3 &p : std::as_const(model->vertices)) {
        v.append('V');
        appendGeneral(v, p.x, kGeometryDigits);
        v.append(' ');
        appendGeneral(v, p.y, kGeometryDigits);
        v.append(' ');
        appendGeneral(v, p.z, kGeometryDigits);
    }
    w.writeTextElement(QStringLiteral("Vert3List"), QString::fromLatin1(v));

    QByteArray f;
    for (const ModelFace &face : std::as_const(model->faces)) {
        // The letter tells other readers the face's form; parseFaceList goes by the number of
        // indices.
        f.append(face.isTriangle() ? 'T' : 'P');
        for (qsizetype i = 0; i < face.indices.size(); ++i) {
            if (i)
                f.append(' ');
            f.append(QByteArray::number(face.indices.at(i)));
        }
        f.append('N');
        appendGeneral(f, face.normal.x, kGeometryDigits);
        f.append(' ');
        appendGeneral(f, face.normal.y, kGeometryDigits);
        f.append(' ');
        appendGeneral(f, face.normal.z, kGeometryDigits);
    }
    w.writeTextElement(QStringLiteral("FaceList"), QString::fromLatin1(f));
}

} // namespace

void readVert3List(QXmlStreamReader &reader, ModelShape &shape)
{
    // "V1 2 3V4 5 6" gives two vertices. Anything between the vertices that is not a "V" is passed
    // over. In "V1 2V4 5 6" the first z finds the next "V" at once, reads as 0 and leaves that
    // letter for the loop.
    const QByteArray text = reader.readElementText().toUtf8();
    const char *pos = text.constData();
    const char *end = pos + text.size();
    while (pos < end) {
        if (*pos++ != 'V')
            continue;
        // A number longer than a list token drops its vertex; missing numbers read as 0.
        bool good = true;
        Point3 p;
        p.x = modelNumber(pos, end, good, false);
        p.y = modelNumber(pos, end, good, false);
        p.z = modelNumber(pos, end, good, false);
        if (good)
            shape.vertices.append(p);
    }
}

// A missing attribute leaves the field as the caller had it, while one that is present but
// unreadable sets it to 0 or false.
void readArrayAttributes(const QXmlStreamAttributes &a, ArrayParams &p)
{
    const auto integer = [&a](const char16_t *name, int32_t &out) {
        if (hasAttr(a, name))
            out = attributeInt(a, name, 0);
    };
    const auto boolean = [&a](const char16_t *name, bool &out) {
        if (hasAttr(a, name))
            out = attributeInt(a, name, 0) != 0;
    };
    const auto real = [&a](const char16_t *name, float &out) {
        if (hasAttr(a, name))
            out = attributeReal(a, name, 0.0f);
    };
    integer(u"numCols", p.numCols);
    integer(u"numRows", p.numRows);
    real(u"colSpace", p.colSpace);
    real(u"rowSpace", p.rowSpace);
    real(u"colShift", p.colShift);
    real(u"rowShift", p.rowShift);
    boolean(u"colSpaceFromCenter", p.colSpaceFromCenter);
    boolean(u"rowSpaceFromCenter", p.rowSpaceFromCenter);
    boolean(u"colReverseDir", p.colReverseDir);
    boolean(u"rowReverseDir", p.rowReverseDir);
    boolean(u"colXMirror", p.colXMirror);
    boolean(u"rowXMirror", p.rowXMirror);
    boolean(u"colYMirror", p.colYMirror);
    boolean(u"rowYMirror", p.rowYMirror);
    boolean(u"incVariableText", p.incVariableText);
    integer(u"incAmount", p.incAmount);
    boolean(u"colShiftByHalf", p.colShiftByHalf);
    boolean(u"rowShiftByHalf", p.rowShiftByHalf);
    boolean(u"randomRotation", p.randomRotation);
    integer(u"randomSeed", p.randomSeed);
}

// Writes every field, whatever its value, so the file does not depend on a reader's defaults. Real
// numbers keep six significant digits: 12.345678 is written as "12.3457".
void writeArrayAttributes(QXmlStreamWriter &w, const ArrayParams &p)
{
    const auto integer = [&w](const char *name, int32_t v) { w.writeAttribute(QLatin1String(name), QString::number(v)); };
    const auto boolean = [&w](const char *name, bool v) { w.writeAttribute(QLatin1String(name), flag(v)); };
    const auto real = [&w](const char *name, float v) { w.writeAttribute(QLatin1String(name), number(v, kShortDigits)); };
    integer("numCols", p.numCols);
    integer("numRows", p.numRows);
    real("colSpace", p.colSpace);
    real("rowSpace", p.rowSpace);
    real("colShift", p.colShift);
    real("rowShift", p.rowShift);
    boolean("colSpaceFromCenter", p.colSpaceFromCenter);
    boolean("rowSpaceFromCenter", p.rowSpaceFromCenter);
    boolean("colReverseDir", p.colReverseDir);
    boolean("rowReverseDir", p.rowReverseDir);
    boolean("colXMirror", p.colXMirror);
    boolean("rowXMirror", p.rowXMirror);
    boolean("colYMirror", p.colYMirror);
    boolean("rowYMirror", p.rowYMirror);
    boolean("incVariableText", p.incVariableText);
    integer("incAmount", p.incAmount);
    boolean("colShiftByHalf", p.colShiftByHalf);
    boolean("rowShiftByHalf", p.rowShiftByHalf);
    boolean("randomRotation", p.randomRotation);
    integer("randomSeed", p.randomSeed);
}

namespace shapexml {

Shape *createKindShape(QStringView type)
{
    if (type == u"Text")
        return new TextShape;
    // Both names give the same class. readBarCodeAttributes starts from the QR code type, so an
    // element without "BarCodeType" is a QR code under either name.
    if (type == u"BarCode" || type == u"QrCode")
        return new BarCodeShape;
    if (type == u"Bitmap") {
        // Images of a file being read go through the cache as the preference says (the
        // project reader holds it on while it reads).
        auto *b = new BitmapShape;
        // Must be settled before readBitmapAttributes loads the image.
        b->setUncached(!DocumentPrefs::imageCacheOn(), true);
        return b;
    }
    return nullptr;
}

// Must be called while the shape and its members are still alive, as it walks them and compares
// pointers. It deletes nothing; that stays with the caller.
void forgetShape(LaserDocument *document, Shape *shape)
{
    // Members come first: group children, backup paths and logos can each have entries of their
    // own in the tables.
    if (shape->kind() == ShapeKind::Group) {
        for (Shape *c = static_cast<GroupShape *>(shape)->firstChild(); c; c = c->nextShape())
            forgetShape(document, c);
    }
    if (shape->kind() == ShapeKind::Text) {
        if (PathShape *backup = static_cast<TextShape *>(shape)->backupPath)
            forgetShape(document, backup);
    }
    if (shape->kind() == ShapeKind::BarCode) {
        if (PathShape *logo = static_cast<BarCodeShape *>(shape)->logoShape.get())
            forgetShape(document, logo);
    }
    if (const auto it = document->shapeIds.constFind(shape); it != document->shapeIds.constEnd()) {
        // If two elements carry the same id, shapesById may point to the other shape by now, and
        // that entry must stay.
        if (document->shapesById.value(it.value()) == shape)
            document->shapesById.remove(it.value());
        document->shapeIds.remove(shape);
    }
    document->usedShapeIds.remove(shape);
    document->arrayIds.remove(shape);
    // The shape may be a source of several arrays, so every list is searched.
    for (auto it = document->arraySources.begin(); it != document->arraySources.end(); ++it)
        it->removeAll(shape);
    // Links are held in both directions. The partner's entry goes only if it points back to this
    // shape; it may have been linked elsewhere.
    if (Shape *partner = document->links.value(shape, nullptr)) {
        if (document->links.value(partner) == shape)
            document->links.remove(partner);
    }
    document->links.remove(shape);
    document->backupPathsToMirror.removeIf([shape](PathShape *p) { return static_cast<Shape *>(p) == shape; });
    forgetPendingLinksOf(shape);
}

// Looks only at direct children, so a group that holds nothing but empty groups does not count as
// empty.
bool skipsWriting(Shape *shape)
{
    if (shape->kind() == ShapeKind::Group)
        return static_cast<GroupShape *>(shape)->firstChild() == nullptr;
    if (shape->kind() == ShapeKind::Text)
        return static_cast<TextShape *>(shape)->text.isEmpty();
    return false;
}

void readKindAttributes(LaserDocument *document, const QXmlStreamAttributes &attrs, Shape *shape,
                        ReadState &state)
{
    // The kind decides the static cast, so a class must report exactly the kind its case expects.
    // Of these readers only the bitmap's changes the state, to ask for the shape to be dropped.
    switch (shape->kind()) {
    case ShapeKind::Text:
        readTextAttributes(document, attrs, static_cast<TextShape *>(shape));
        break;
    case ShapeKind::Bitmap:
        readBitmapAttributes(document, attrs, static_cast<BitmapShape *>(shape), state);
        break;
    case ShapeKind::Array:
        readArrayShape(document, attrs, static_cast<ArrayShape *>(shape), state);
        break;
    case ShapeKind::BarCode:
        readBarCodeAttributes(attrs, static_cast<BarCodeShape *>(shape));
        break;
    default:
        // A model's "AsWireframe" and "Ppmm" are written for other readers only.
        break;
    }
}

bool readKindChild(LaserDocument *document, QXmlStreamReader &reader, Shape *shape, ReadState &state)
{
    // The name is a view into the reader and may go stale once it moves on. Each branch therefore
    // returns right after its read, and false means the reader has not moved and the caller still
    // has the element to deal with.
    const QStringView name = reader.name();
    const int kind = shape->kind();
    if (kind == ShapeKind::Group && name == u"Children") {
        // The depth grows with each nested element, and the limit on nesting is measured against
        // it.
        readChildrenInto(document, reader, static_cast<GroupShape *>(shape), state.depth + 1);
        return true;
    }
    if (kind == ShapeKind::Text && name == u"BackupPath") {
        readTextBackupPath(document, reader, static_cast<TextShape *>(shape), state);
        return true;
    }
    // Logos are written in both versions and read in both, as models are.
    if (kind == ShapeKind::BarCode && name == u"LogoPath") {
        readBarCodeLogo(document, reader, static_cast<BarCodeShape *>(shape), state);
        return true;
    }
    // Models are written in both versions, and read in both: the legacy version still carries
    // clipboard and art-library entries.
    if (kind == ShapeKind::Model) {
        auto *model = static_cast<ModelShape *>(shape);
        if (name == u"XForm3d") {
            readTransform3d(reader, model);
            return true;
        }
        if (name == u"Vert3List") {
            readVert3List(reader, *model);
            return true;
        }
        if (name == u"FaceList") {
            parseFaceList(reader.readElementText().toUtf8(), model);
            return true;
        }
    }
    return false;
}

void finishKindRead(LaserDocument *document, Shape *shape, int64_t line, ReadState &state)
{
    Q_UNUSED(state)
    if (shape->kind() == ShapeKind::Text)
        finishText(document, static_cast<TextShape *>(shape));
    if (shape->kind() == ShapeKind::Model) {
        // The faces can be checked only now, with both lists complete.
        auto *model = static_cast<ModelShape *>(shape);
        checkModelFaces(document, model, line);
    }
}

void writeKindAttributes(LaserDocument *document, Shape *shape, int32_t formatVersion, QXmlStreamWriter &w)
{
    switch (shape->kind()) {
    case ShapeKind::Text:
        writeTextAttributes(document, static_cast<TextShape *>(shape), w);
        // The backup path is a child element, and QXmlStreamWriter accepts no attribute once a
        // child has begun. It therefore follows the text's last attribute.
        writeTextBackupPath(document, static_cast<TextShape *>(shape), formatVersion, w);
        break;
    case ShapeKind::Bitmap:
        writeBitmapAttributes(document, static_cast<BitmapShape *>(shape), formatVersion, w);
        break;
    case ShapeKind::BarCode:
        writeBarCodeAttributes(document, static_cast<BarCodeShape *>(shape), formatVersion, w);
        break;
    case ShapeKind::Array: {
        auto *array = static_cast<ArrayShape *>(shape);
        // readArrayShape takes the layout only from an element with this attribute, so an array
        // has to be in arrayIds before it is written for its layout to be read back.
        if (const auto it = document->arrayIds.constFind(array); it != document->arrayIds.constEnd())
            w.writeAttribute(QStringLiteral("VArrayID"), QString::number(it.value()));
        writeArrayAttributes(w, array->params);
        break;
    }
    case ShapeKind::Model: {
        auto *model = static_cast<ModelShape *>(shape);
        w.writeAttribute(QStringLiteral("AsWireframe"), flag(model->asWireframe));
        w.writeAttribute(QStringLiteral("Ppmm"), number(model->ppmm, kShortDigits));
        break;
    }
    default:
        break;
    }
}

void writeKindChildren(LaserDocument *document, Shape *shape, int32_t formatVersion, QXmlStreamWriter &w)
{
    switch (shape->kind()) {
    case ShapeKind::Model:
        writeModelChildren(static_cast<ModelShape *>(shape), w);
        break;
    case ShapeKind::Group:
        w.writeStartElement(QStringLiteral("Children"));
        // Goes back through the shape list writer, so groups within groups are written by
        // recursion.
        writeShapeList(document, static_cast<GroupShape *>(shape)->children, formatVersion, w);
        w.writeEndElement();
        break;
    default:
        break;
    }
}

} // namespace shapexml
