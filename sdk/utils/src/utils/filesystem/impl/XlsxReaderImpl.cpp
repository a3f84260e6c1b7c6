#include "utils/filesystem/impl/XlsxReaderImpl.h"

#include "utils/filesystem/impl/AgileDecryption.h"
#include "utils/filesystem/path.h"
#include "utils/log/UtilsLog.h"

#include <pugixml.hpp>
#include <zip.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <stdexcept>

namespace utils {

namespace {

// A part larger than this is refused rather than inflated: a workbook of ours never comes
// near it, a crafted one may claim anything.
constexpr zip_uint64_t kMaxPartBytes = 512ull << 20;
constexpr std::uint64_t kMaxColumn = 16384;     // XFD
constexpr std::uint64_t kMaxRow = 1048576;
constexpr const char *kOutOfRange = "index out of range.";

struct ZipCloser
{
    void operator()(zip_t *z) const { zip_discard(z); }
};
using Zip = std::unique_ptr<zip_t, ZipCloser>;

// The package from the file, or from the decrypted bytes when there are any.
Zip openPackage(const std::string &file, const std::string &package)
{
    int error = 0;
    zip_t *z = nullptr;
    if (package.empty()) {
        z = zip_open(file.c_str(), ZIP_RDONLY, &error);
    } else {
        zip_error_t e;
        zip_error_init(&e);
        zip_source_t *source = zip_source_buffer_create(package.data(), package.size(), 0, &e);
        if (source != nullptr) {
            z = zip_open_from_source(source, ZIP_RDONLY, &e);
            if (z == nullptr)
                zip_source_free(source);
        }
        error = zip_error_code_zip(&e);
        zip_error_fini(&e);
    }
    if (z == nullptr) {
        zip_error_t e;
        zip_error_init_with_code(&e, error);
        const std::string text = zip_error_strerror(&e);
        zip_error_fini(&e);
        throw std::runtime_error("not an .xlsx package: " + text);
    }
    return Zip(z);
}

// The part's bytes; false when the package has no such part.
bool readPart(zip_t *z, const std::string &name, std::string &bytes)
{
    zip_stat_t st;
    zip_stat_init(&st);
    if (zip_stat(z, name.c_str(), 0, &st) != 0)
        return false;
    if ((st.valid & ZIP_STAT_SIZE) == 0 || st.size > kMaxPartBytes)
        throw std::runtime_error("part too large: " + name);
    zip_file_t *f = zip_fopen(z, name.c_str(), 0);
    if (f == nullptr)
        throw std::runtime_error("cannot read part " + name + ": " + zip_strerror(z));
    bytes.assign(static_cast<std::size_t>(st.size), '\0');
    zip_int64_t got = 0;
    zip_uint64_t total = 0;
    while (total < st.size && (got = zip_fread(f, bytes.data() + total, st.size - total)) > 0)
        total += static_cast<zip_uint64_t>(got);
    zip_fclose(f);
    if (got < 0 || total != st.size)
        throw std::runtime_error("cannot read part " + name);
    return true;
}

pugi::xml_document parsePart(zip_t *z, const std::string &name, bool required)
{
    pugi::xml_document doc;
    std::string bytes;
    if (!readPart(z, name, bytes)) {
        if (required)
            throw std::runtime_error("missing part " + name);
        return doc;
    }
    const pugi::xml_parse_result parsed = doc.load_buffer(bytes.data(), bytes.size());
    if (!parsed)
        throw std::runtime_error(name + ": " + parsed.description());
    return doc;
}

// Element names without their namespace prefix.
const char *localName(const pugi::xml_node &node)
{
    const char *name = node.name();
    const char *colon = std::strrchr(name, ':');
    return colon != nullptr ? colon + 1 : name;
}

pugi::xml_node child(const pugi::xml_node &node, const char *name)
{
    for (pugi::xml_node c = node.first_child(); c; c = c.next_sibling()) {
        if (std::strcmp(localName(c), name) == 0)
            return c;
    }
    return {};
}

template<typename Visit>
void children(const pugi::xml_node &node, const char *name, Visit visit)
{
    for (pugi::xml_node c = node.first_child(); c; c = c.next_sibling()) {
        if (std::strcmp(localName(c), name) == 0)
            visit(c);
    }
}

pugi::xml_attribute attribute(const pugi::xml_node &node, const char *name)
{
    for (pugi::xml_attribute a = node.first_attribute(); a; a = a.next_attribute()) {
        const char *n = a.name();
        const char *colon = std::strrchr(n, ':');
        if (std::strcmp(colon != nullptr ? colon + 1 : n, name) == 0)
            return a;
    }
    return {};
}

// The text of a string item: its <t>, or the <t> of each run.
std::string itemText(const pugi::xml_node &item)
{
    std::string text;
    for (pugi::xml_node c = item.first_child(); c; c = c.next_sibling()) {
        if (std::strcmp(localName(c), "t") == 0)
            text += c.text().get();
        else if (std::strcmp(localName(c), "r") == 0)
            text += child(c, "t").text().get();
    }
    return text;
}

// "xl/worksheets/sheet1.xml" from a relationship target seen from xl/workbook.xml.
std::string partName(const std::string &target)
{
    if (!target.empty() && target.front() == '/')
        return target.substr(1);
    std::string name = "xl/" + target;
    // Resolve "../" against the folder.
    std::size_t up;
    while ((up = name.find("/../")) != std::string::npos) {
        const std::size_t start = name.rfind('/', up == 0 ? 0 : up - 1);
        name.erase(start == std::string::npos ? 0 : start + 1, up + 4 - (start == std::string::npos ? 0 : start + 1));
    }
    return name;
}

// "C10" to column 2, row 9; false for anything else.
bool parseReference(const char *ref, std::uint64_t &col, std::uint64_t &row)
{
    std::uint64_t c = 0;
    const char *p = ref;
    for (; *p >= 'A' && *p <= 'Z'; ++p) {
        c = c * 26 + static_cast<std::uint64_t>(*p - 'A' + 1);
        if (c > kMaxColumn)
            return false;
    }
    if (p == ref || *p < '1' || *p > '9')
        return false;
    std::uint64_t r = 0;
    for (; *p >= '0' && *p <= '9'; ++p) {
        r = r * 10 + static_cast<std::uint64_t>(*p - '0');
        if (r > kMaxRow)
            return false;
    }
    if (*p != '\0')
        return false;
    col = c - 1;
    row = r - 1;
    return true;
}

std::string format(const char *pattern, double v)
{
    char text[64];
    std::snprintf(text, sizeof text, pattern, v);
    return text;
}

std::string general(double v)
{
    return format("%.15g", v);
}

// Digits of an integer text grouped by thousands, sign kept.
std::string grouped(const std::string &digits)
{
    const std::size_t sign = !digits.empty() && digits[0] == '-' ? 1 : 0;
    const std::size_t point = digits.find('.');
    const std::size_t end = point == std::string::npos ? digits.size() : point;
    std::string out = digits.substr(0, sign);
    for (std::size_t i = sign; i < end; ++i) {
        out += digits[i];
        const std::size_t left = end - i - 1;
        if (left > 0 && left % 3 == 0)
            out += ',';
    }
    return out + digits.substr(end);
}

// A serial date of the workbook's date system as its civil parts.
bool civil(double serial, bool date1904, int &y, int &m, int &d, int &hh, int &mm, int &ss)
{
    if (!(serial >= 0) || serial > 2958465.0)
        return false;
    double whole = std::floor(serial);
    long long seconds = std::llround((serial - whole) * 86400.0);
    if (seconds >= 86400) {
        seconds -= 86400;
        whole += 1;
    }
    // Days since 1970-01-01: 1900 serials count the fictitious 1900-02-29 (serial 60).
    long long days = static_cast<long long>(whole);
    if (date1904)
        days += 1462;
    else if (days < 61)
        days += days == 0 ? 0 : 1;
    days -= 25569;
    // Civil from days (proleptic Gregorian).
    days += 719468;
    const long long era = (days >= 0 ? days : days - 146096) / 146097;
    const long long doe = days - era * 146097;
    const long long yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const long long doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const long long mp = (5 * doy + 2) / 153;
    d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    y = static_cast<int>(yoe + era * 400 + (m <= 2 ? 1 : 0));
    hh = static_cast<int>(seconds / 3600);
    mm = static_cast<int>(seconds / 60 % 60);
    ss = static_cast<int>(seconds % 60);
    return true;
}

std::string twelveHour(int hh, int mm, int ss, bool withSeconds)
{
    char text[32];
    const int h = hh % 12 == 0 ? 12 : hh % 12;
    if (withSeconds)
        std::snprintf(text, sizeof text, "%d:%02d:%02d %s", h, mm, ss, hh < 12 ? "AM" : "PM");
    else
        std::snprintf(text, sizeof text, "%d:%02d %s", h, mm, hh < 12 ? "AM" : "PM");
    return text;
}

} // namespace

// A number through one of the built-in number formats; any other id renders as General.
std::string xlsxNumberText(double v, std::uint32_t formatId, bool date1904)
{
    static const char *const kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                          "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    char text[64];
    int y = 0, m = 0, d = 0, hh = 0, mm = 0, ss = 0;
    switch (formatId) {
    case 1: return format("%.0f", v);
    case 2: return format("%.2f", v);
    case 3: return grouped(format("%.0f", v));
    case 4: return grouped(format("%.2f", v));
    case 9: return format("%.0f", v * 100) + "%";
    case 10: return format("%.2f", v * 100) + "%";
    case 11: return format("%.2E", v);
    case 14:
    case 15:
    case 16:
    case 17:
    case 18:
    case 19:
    case 20:
    case 21:
    case 22:
        if (!civil(v, date1904, y, m, d, hh, mm, ss))
            return general(v);
        switch (formatId) {
        case 14: std::snprintf(text, sizeof text, "%02d-%02d-%02d", m, d, y % 100); break;
        case 15: std::snprintf(text, sizeof text, "%d-%s-%02d", d, kMonths[m - 1], y % 100); break;
        case 16: std::snprintf(text, sizeof text, "%d-%s", d, kMonths[m - 1]); break;
        case 17: std::snprintf(text, sizeof text, "%s-%02d", kMonths[m - 1], y % 100); break;
        case 18: return twelveHour(hh, mm, ss, false);
        case 19: return twelveHour(hh, mm, ss, true);
        case 20: std::snprintf(text, sizeof text, "%d:%02d", hh, mm); break;
        case 21: std::snprintf(text, sizeof text, "%d:%02d:%02d", hh, mm, ss); break;
        default: std::snprintf(text, sizeof text, "%d/%d/%02d %d:%02d", m, d, y % 100, hh, mm); break;
        }
        return text;
    default: return general(v);
    }
}

XlsxReaderImpl::~XlsxReaderImpl()
{
    close();
}

SdkError XlsxReaderImpl::open(const path &file, const std::string &password)
{
    close();
    try {
        const std::string name = file.getPathA();
        std::string package;
        if (!password.empty()) {
            package = decryptAgilePackage(name, password);
            if (package.empty())
                throw std::runtime_error("the decrypted package is empty");
        }
        const Zip z = openPackage(name, package);
        const pugi::xml_document workbook = parsePart(z.get(), "xl/workbook.xml", true);
        const pugi::xml_document rels = parsePart(z.get(), "xl/_rels/workbook.xml.rels", true);
        std::map<std::string, std::string> targets;
        children(child(rels, "Relationships"), "Relationship", [&](const pugi::xml_node &r) {
            targets[r.attribute("Id").value()] = r.attribute("Target").value();
        });
        const pugi::xml_node root = child(workbook, "workbook");
        m_date1904 = child(root, "workbookPr").attribute("date1904").as_bool();
        std::vector<Sheet> sheets;
        children(child(root, "sheets"), "sheet", [&](const pugi::xml_node &s) {
            const auto target = targets.find(attribute(s, "id").value());
            if (target == targets.end())
                throw std::runtime_error(std::string("sheet without a part: ") + s.attribute("name").value());
            sheets.push_back({s.attribute("name").value(), partName(target->second)});
        });
        std::vector<std::string> strings;
        const pugi::xml_document shared = parsePart(z.get(), "xl/sharedStrings.xml", false);
        children(child(shared, "sst"), "si", [&](const pugi::xml_node &si) { strings.push_back(itemText(si)); });
        std::vector<std::uint32_t> formats;
        const pugi::xml_document styles = parsePart(z.get(), "xl/styles.xml", false);
        children(child(child(styles, "styleSheet"), "cellXfs"), "xf",
                 [&](const pugi::xml_node &xf) { formats.push_back(xf.attribute("numFmtId").as_uint()); });

        m_file = name;
        m_package = std::move(package);
        m_sheets = std::move(sheets);
        m_sharedStrings = std::move(strings);
        m_cellFormats = std::move(formats);
        m_open = true;
        return SdkError::Success;
    } catch (const std::exception &e) {
        UTILS_LOG(LogLevel::Error, "ExcelReader::open failed: %s", e.what());
        return SdkError::NotOpen;
    } catch (...) {
        UTILS_LOG(LogLevel::Error, "ExcelReader::open failed: unknown reason.");
        return SdkError::Failed;
    }
}

bool XlsxReaderImpl::hasActiveWorksheet() const
{
    return m_selected;
}

std::vector<std::string> XlsxReaderImpl::worksheets() const
{
    std::vector<std::string> titles;
    for (const Sheet &s : m_sheets)
        titles.push_back(s.title);
    return titles;
}

SdkError XlsxReaderImpl::setActiveWorksheet(std::uint64_t index)
{
    try {
        if (index >= m_sheets.size())
            throw std::runtime_error("no sheet " + std::to_string(index) + " in a workbook of " +
                                     std::to_string(m_sheets.size()));
        const Zip z = openPackage(m_file, m_package);
        const pugi::xml_document doc = parsePart(z.get(), m_sheets[index].part, true);
        Cells cells;
        bool any = false;
        std::uint64_t firstRow = 0, lastRow = 0, firstCol = 0, lastCol = 0;
        auto use = [&](std::uint64_t r, std::uint64_t c, bool hasCol) {
            if (!any) {
                firstRow = lastRow = r;
                firstCol = lastCol = hasCol ? c : 0;
                any = true;
                if (hasCol)
                    return;
                // A row without cells widens no column range of its own.
                firstCol = lastCol = ~std::uint64_t{0};
                return;
            }
            firstRow = std::min(firstRow, r);
            lastRow = std::max(lastRow, r);
            if (hasCol) {
                if (firstCol == ~std::uint64_t{0}) {
                    firstCol = lastCol = c;
                } else {
                    firstCol = std::min(firstCol, c);
                    lastCol = std::max(lastCol, c);
                }
            }
        };
        std::uint64_t nextRow = 0;
        children(child(child(doc, "worksheet"), "sheetData"), "row", [&](const pugi::xml_node &row) {
            std::uint64_t r = nextRow;
            if (const pugi::xml_attribute a = row.attribute("r")) {
                const unsigned long long v = a.as_ullong();
                if (v == 0 || v > kMaxRow)
                    throw std::runtime_error(std::string("bad row number ") + a.value());
                r = v - 1;
            }
            nextRow = r + 1;
            std::uint64_t nextCol = 0;
            bool hasCells = false;
            children(row, "c", [&](const pugi::xml_node &c) {
                std::uint64_t col = nextCol;
                std::uint64_t cellRow = r;
                if (const pugi::xml_attribute ref = c.attribute("r")) {
                    if (!parseReference(ref.value(), col, cellRow))
                        throw std::runtime_error(std::string("bad cell reference ") + ref.value());
                }
                nextCol = col + 1;
                hasCells = true;
                const std::string type = c.attribute("t").value();
                const pugi::xml_node v = child(c, "v");
                std::string text;
                if (type == "s") {
                    const unsigned long long k = std::strtoull(v.text().get(), nullptr, 10);
                    if (v && k < m_sharedStrings.size())
                        text = m_sharedStrings[k];
                } else if (type == "inlineStr") {
                    text = itemText(child(c, "is"));
                } else if (type == "str" || type == "e") {
                    text = v.text().get();
                } else if (type == "b") {
                    if (v)
                        text = std::strcmp(v.text().get(), "0") == 0 ? "FALSE" : "TRUE";
                } else if (v) {
                    const std::uint32_t style = c.attribute("s").as_uint();
                    const std::uint32_t id = style < m_cellFormats.size() ? m_cellFormats[style] : 0;
                    text = xlsxNumberText(std::strtod(v.text().get(), nullptr), id, m_date1904);
                }
                cells[cellRow][col] = std::move(text);
                use(cellRow, col, true);
            });
            // A row with properties of its own counts as used.
            if (!hasCells && (row.attribute("ht") || row.attribute("customFormat") || row.attribute("hidden") ||
                              row.attribute("s")))
                use(r, 0, false);
        });
        if (!any || firstCol == ~std::uint64_t{0}) {
            if (!any)
                firstRow = lastRow = 0;
            firstCol = lastCol = 0;
        }
        m_cells = std::move(cells);
        m_firstRow = firstRow;
        m_lastRow = lastRow;
        m_firstCol = firstCol;
        m_lastCol = lastCol;
        m_selected = true;
        return SdkError::Success;
    } catch (const std::exception &e) {
        UTILS_LOG(LogLevel::Error, "ExcelReader::setActiveWorksheet failed: %s", e.what());
        return SdkError::NotOpen;
    } catch (...) {
        UTILS_LOG(LogLevel::Error, "ExcelReader::setActiveWorksheet failed: unknown reason.");
        return SdkError::Failed;
    }
}

std::uint64_t XlsxReaderImpl::maxRows() const
{
    return m_lastRow + 2;
}

std::uint64_t XlsxReaderImpl::maxCols() const
{
    return m_lastCol + 2;
}

std::uint64_t XlsxReaderImpl::colRowCount(std::uint64_t col) const
{
    return col < m_lastCol - m_firstCol + 1 ? m_lastRow - m_firstRow + 1 : 0;
}

std::uint64_t XlsxReaderImpl::rowColCount(std::uint64_t row) const
{
    return row < m_lastRow - m_firstRow + 1 ? m_lastCol - m_firstCol + 1 : 0;
}

std::vector<std::string> XlsxReaderImpl::colContent(std::uint64_t col) const
{
    std::vector<std::string> texts;
    if (col > m_lastCol - m_firstCol)
        return texts;
    const std::uint64_t c = m_firstCol + col;
    for (const auto &[r, row] : m_cells) {
        const auto cell = row.find(c);
        if (cell != row.end())
            texts.push_back(cell->second);
    }
    return texts;
}

std::vector<std::string> XlsxReaderImpl::rowContent(std::uint64_t row) const
{
    std::vector<std::string> texts;
    if (row > m_lastRow - m_firstRow)
        return texts;
    const auto found = m_cells.find(m_firstRow + row);
    if (found == m_cells.end())
        return texts;
    for (const auto &[c, text] : found->second)
        texts.push_back(text);
    return texts;
}

std::string XlsxReaderImpl::cellContent(std::uint64_t col, std::uint64_t row) const
{
    if (col > m_lastCol - m_firstCol || row > m_lastRow - m_firstRow) {
        UTILS_LOG(LogLevel::Error, "ExcelReader::cellContent failed: %s", kOutOfRange);
        return {};
    }
    const auto r = m_cells.find(m_firstRow + row);
    const auto c = r != m_cells.end() ? r->second.find(m_firstCol + col) : std::map<std::uint64_t, std::string>::const_iterator();
    if (r == m_cells.end() || c == r->second.end()) {
        UTILS_LOG(LogLevel::Error, "ExcelReader::cellContent failed: no cell at column %llu, row %llu of the used range",
                  static_cast<unsigned long long>(col), static_cast<unsigned long long>(row));
        return {};
    }
    return c->second;
}

void XlsxReaderImpl::close()
{
    m_file.clear();
    m_package.clear();
    m_sheets.clear();
    m_sharedStrings.clear();
    m_cellFormats.clear();
    m_cells.clear();
    m_selected = false;
    m_firstRow = m_lastRow = m_firstCol = m_lastCol = 0;
    m_open = false;
}

} // namespace utils
