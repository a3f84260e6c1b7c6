// Paths: the Windows grammar of decomposition and joining, equality and ordering, the narrow
// text crossing, and the file-system queries and operations with the log lines they write.
#include "utils/filesystem/path.h"

#include "support/CapturingLogService.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

// Takes UTF-16 text back through the path class, so the wide getters are compared by way of the
// class's own conversion. Text that has no UTF-8 form would come out empty here.
std::string narrow(const std::u16string &text)
{
    return utils::path(text).getPathA();
}

// Asks the system directly, without the class under test. lstat does not follow a final link, so a
// dangling link counts as present, and a backslash in the name stays an ordinary character.
bool onDisk(const std::string &name)
{
    struct stat st;
    return ::lstat(name.c_str(), &st) == 0;
}

// The texts of the captured lines that are errors.
std::vector<std::string> errorLines(const sdktest::CapturingLogService &service)
{
    // Each call scans the capture again from its start, so the counts in the tests are running
    // totals until a test clears the lines.
    std::vector<std::string> out;
    for (const auto &line : service.lines) {
        if (line.level == LogLevel::Error)
            out.push_back(line.text);
    }
    return out;
}

// The order in which a folder lists its entries is not fixed, so the names are sorted before they
// are compared. Duplicates stay in, because one filter case expects the same file twice.
std::vector<std::string> names(const std::vector<utils::path> &paths)
{
    std::vector<std::string> out;
    for (const auto &p : paths)
        out.push_back(p.getFileNameA());
    std::sort(out.begin(), out.end());
    return out;
}

} // namespace

TEST(Path, DecomposesWithTheWindowsGrammar)
{
    // The parent column is the text before the last component, and dirName is the last component
    // of that parent.
    struct Case { const char *text, *name, *extension, *parent, *dirName; };
    // A trailing separator leaves "." as the name. The parent of C:\data keeps its separator
    // because it is the root, so its folder name is the separator itself. The extension runs from
    // the last dot and is folded to lower case: ARCHIVE.TAR.GZ gives .gz, and .profile is all
    // extension.
    const Case cases[] = {
        {R"(C:\data\a.txt)", "a.txt", ".txt", R"(C:\data)", "data"},
        {R"(C:\data\)", ".", "", R"(C:\data)", "data"},
        {R"(C:\data)", "data", "", R"(C:\)", R"(\)"},
        {R"(C:\)", R"(\)", "", "C:", "C:"},
        {"C:", "C:", "", "", ""},
        {"a.txt", "a.txt", ".txt", "", ""},
        {"ARCHIVE.TAR.GZ", "ARCHIVE.TAR.GZ", ".gz", "", ""},
        {".profile", ".profile", ".profile", "", ""},
        {"name.", "name.", ".", "", ""},
        {"README", "README", "", "", ""},
        // the forward slash and a network prefix
        {"C:/data/b.CSV", "b.CSV", ".csv", "C:/data", "data"},
        {R"(\\server\share\x.txt)", "x.txt", ".txt", R"(\\server\share)", "share"},
        {R"(\\server)", R"(\\server)", "", "", ""},
    };
    for (const Case &c : cases) {
        // The expectations do not stop the loop, so the trace tells which row a failure belongs
        // to.
        SCOPED_TRACE(c.text);
        const utils::path p(c.text);
        EXPECT_EQ(p.getFileNameA(), c.name);
        EXPECT_EQ(p.getExtensionA(), c.extension);
        EXPECT_EQ(p.parentPathA(), c.parent);
        EXPECT_EQ(p.getDirNameA(), c.dirName);
        // parent() has to agree with parentPathA() even where there is no parent. The result is
        // then an empty path and not the executable folder that a default path stands for.
        EXPECT_EQ(p.parent().getPathA(), c.parent);
        EXPECT_EQ(narrow(p.getFileNameW()), c.name);
    }
}

TEST(Path, JoinsAndReplacesTheFileName)
{
    struct Case { const char *base, *tail, *joined; };
    // A separator is added only when neither side brings one, and a bare drive gets none, so C:
    // and a.txt give C:a.txt. A tail with its own drive does not replace the base, and an empty
    // tail adds nothing.
    const Case cases[] = {
        {R"(C:\data)", "a.txt", R"(C:\data\a.txt)"},
        {R"(C:\data\)", "a.txt", R"(C:\data\a.txt)"},
        {"C:", "a.txt", "C:a.txt"},
        {"", "a.txt", "a.txt"},
        {R"(C:\data)", R"(\a.txt)", R"(C:\data\a.txt)"},
        {"data", R"(C:\x)", R"(data\C:\x)"},
        {R"(C:\data)", "", R"(C:\data)"},
        {"C:/data/", "a.txt", "C:/data/a.txt"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.base) + " + " + c.tail);
        const utils::path base(c.base);
        EXPECT_EQ(base.join(c.tail).getPathA(), c.joined);
        // join returns a new path and leaves its base as it was.
        EXPECT_EQ(base.getPathA(), c.base);
    }
    // Only the last component is exchanged. A bare name has no parent, so the new name stands
    // alone without a separator in front.
    utils::path p(R"(C:\data\a.txt)");
    EXPECT_EQ(p.replaceFilename("b.txt").getPathA(), R"(C:\data\b.txt)");
    utils::path bare("a.txt");
    EXPECT_EQ(bare.replaceFilename("b.txt").getPathA(), "b.txt");
}

TEST(Path, EqualityFoldsOnlyAsciiLettersAndOrderingComparesUnits)
{
    // Case is folded, but the two kinds of separator are not, and a trailing separator also makes
    // two paths differ.
    EXPECT_TRUE(utils::path(R"(C:\Data)") == utils::path(R"(c:\data)"));
    EXPECT_FALSE(utils::path(R"(C:\Data)") == utils::path("C:/Data"));
    EXPECT_TRUE(utils::path(R"(C:\Data)") != utils::path(R"(C:\Data\)"));
    // U+00C9 and U+00E9 are a case pair outside A-Z: they stay different.
    EXPECT_FALSE(utils::path(u"\u00C9") == utils::path(u"\u00E9"));

    // The first unit decides already: C is 0x43 and c is 0x63, so b comes first although its last
    // letter is the later one in the alphabet. Ordering therefore does not fold case as equality
    // does, and two paths that are equal can still order one before the other.
    const utils::path b(R"(C:\B)"), a(R"(c:\a)");
    EXPECT_TRUE(b < a);
    EXPECT_TRUE(b <= a);
    EXPECT_FALSE(b > a);
    EXPECT_TRUE(a >= b);
    // When one text is the start of the other, the shorter one comes first.
    EXPECT_TRUE(utils::path("ab") < utils::path("abc"));
    // Units compare unsigned: U+FFFF orders after ASCII.
    EXPECT_TRUE(utils::path(u"a") < utils::path(u"\uFFFF"));
}

TEST(Path, TextThatDoesNotConvertBecomesEmpty)
{
    sdktest::LogCaptureScope capture;
    const utils::path bad(std::string("C:\\\xC3(x"));
    EXPECT_TRUE(bad.empty());
    ASSERT_EQ(errorLines(*capture.service).size(), 1u);
    EXPECT_NE(errorLines(*capture.service)[0].find("not UTF-8"), std::string::npos);
    EXPECT_FALSE(bad.isExist());
    // 0xC0 0xAF is an overlong form of the slash, 0x2F. UTF-8 allows only the shortest form, so it
    // must not turn into a separator.
    const utils::path overlong(std::string("\xC0\xAF"));
    EXPECT_TRUE(overlong.empty());

    // A lone surrogate has no UTF-8 form.
    const utils::path lone(std::u16string(u"a") + char16_t(0xD800));
    // The UTF-16 text is kept and only its narrow form fails. An empty getPathA() therefore does
    // not prove that the path itself is empty.
    EXPECT_FALSE(lone.empty());
    EXPECT_EQ(lone.getPathA(), "");

    // Each accented letter is two bytes here and one unit in the wide text. The j is no hex digit,
    // so it ends the escape before it.
    const utils::path good(std::string("C:\\d\xC3\xA9j\xC3\xA0"));
    EXPECT_EQ(good.getPathW(), u"C:\\d\u00E9j\u00E0");
}

TEST(Path, DefaultIsTheExecutableFolder)
{
    // realpath needs room for PATH_MAX bytes when the caller supplies the buffer.
    char buffer[PATH_MAX] = {};
    // This link leads to the running program, which gives the expected folder without help from
    // the class.
    ASSERT_NE(::realpath("/proc/self/exe", buffer), nullptr);
    const std::string folder = std::filesystem::path(buffer).parent_path().string();
    // The folder comes without a trailing separator, and the default constructor yields the same
    // text as currentFolder().
    EXPECT_EQ(utils::path::currentFolder().getPathA(), folder);
    EXPECT_EQ(utils::path().getPathA(), folder);
}

TEST(Path, CopiesAndMovesOwnTheirText)
{
    utils::path a("one");
    utils::path b(a);
    // Changing the copy must not reach the source, so the two cannot share one text.
    b.setPath("two");
    EXPECT_EQ(a.getPathA(), "one");
    utils::path c(std::move(b));
    EXPECT_EQ(c.getPathA(), "two");
    // A moved-from path has no record left. The test then uses it only as the source and the
    // target of an assignment.
    EXPECT_EQ(b.getImpl(), nullptr);
    a = b;  // a source without a record changes nothing
    EXPECT_EQ(a.getPathA(), "one");
    // Assigning to a path without a record gives it one again, so a moved-from object can be
    // reused.
    b = std::move(c);
    EXPECT_EQ(b.getPathA(), "two");
}

TEST(Path, BackslashNamesReachTheFileSystemAsFolders)
{
    sdktest::TempFolder tmp;
    // join puts a backslash after the temporary folder's path. The text keeps it, and it counts as
    // a folder separator only when the file system is asked.
    const utils::path file = utils::path(tmp.path()).join("a.txt");
    EXPECT_EQ(file.getPathA(), tmp.path() + "\\a.txt");
    EXPECT_TRUE(file.touch());
    EXPECT_TRUE(onDisk(tmp.file("a.txt")));
    // Passed on unchanged, the backslash would have made a single entry beside the temporary
    // folder, with the folder's name as the start of its own.
    EXPECT_FALSE(onDisk(tmp.path() + "\\a.txt"));
    EXPECT_TRUE(file.isFile());
    EXPECT_EQ(file.type(), utils::FilePathType::File);
}

TEST(Path, FileSystemOperationsAndTheirLines)
{
    sdktest::TempFolder tmp;
    sdktest::LogCaptureScope capture;
    const utils::path root(tmp.path());

    // False here means that nothing was created, not that the folder is missing. A caller who only
    // needs the folder to exist has to check that separately.
    EXPECT_FALSE(root.mkdir());  // exists already: no line
    // The missing folders on the way, a and a\b, are created along with the last one.
    EXPECT_TRUE(root.join(R"(a\b\c)").mkdir());
    EXPECT_TRUE(utils::path::isFolder(tmp.file("a/b/c")));
    // A trailing separator does not count as one more, nameless folder.
    EXPECT_TRUE(root.join("t/u/").mkdir());
    EXPECT_TRUE(errorLines(*capture.service).empty());

    // f is a regular file, so no folder can be made below it. Unlike the folder that exists
    // already, this is logged as an error.
    tmp.write("f", "x");
    EXPECT_FALSE(root.join(R"(f\g)").mkdir());
    ASSERT_EQ(errorLines(*capture.service).size(), 1u);
    EXPECT_NE(errorLines(*capture.service)[0].find("utils::path::mkdir failed: "), std::string::npos);

    // rm does not remove a folder's content: a still holds b, so the call fails and adds the
    // second error line.
    EXPECT_FALSE(root.join("a").rm());  // not empty
    ASSERT_EQ(errorLines(*capture.service).size(), 2u);
    EXPECT_NE(errorLines(*capture.service)[1].find("utils::path::rm failed: "), std::string::npos);
    EXPECT_FALSE(root.join("missing").rm());  // nothing there: no line
    // Only the empty folder c goes. The folder a has to stay, because the rename and move checks
    // further down use it.
    EXPECT_TRUE(root.join(R"(a\b\c)").rm());
    EXPECT_EQ(errorLines(*capture.service).size(), 2u);

    // touch keeps content; inside a missing folder it fails silently
    tmp.write("keep", "content");
    EXPECT_TRUE(root.join("keep").touch());
    EXPECT_EQ(sdktest::TempFolder::read(tmp.file("keep")), "content");
    EXPECT_FALSE(root.join(R"(nowhere\x)").touch());

    // rename replaces its target and leaves the object's text alone
    tmp.write("old.txt", "old");
    tmp.write("new.txt", "to be replaced");
    utils::path old = root.join("old.txt");
    // The argument is a name within the same folder, not a path relative to the working directory.
    EXPECT_TRUE(old.rename("new.txt"));
    EXPECT_EQ(old.getFileNameA(), "old.txt");
    EXPECT_FALSE(old.isExist());
    EXPECT_EQ(sdktest::TempFolder::read(tmp.file("new.txt")), "old");
    // The object still names old.txt, which has just moved away, so a second rename finds no
    // source.
    EXPECT_FALSE(old.rename("other.txt"));

    // a name that would leave the folder is refused and moves nothing
    tmp.write("stay.txt", "stay");
    utils::path stay = root.join("stay.txt");
    // The names cover both kinds of separator, the two dot entries and the empty name. The folder
    // a exists, so a/x.txt would be a possible target and is refused for its separator alone.
    for (const char *name : {R"(..\out.txt)", "../out.txt", "a/x.txt", R"(\x.txt)", "..", ".", ""}) {
        SCOPED_TRACE(name);
        EXPECT_FALSE(stay.rename(name));
        EXPECT_TRUE(onDisk(tmp.file("stay.txt")));
    }
    // This is where ..\out.txt and ../out.txt would have ended up.
    EXPECT_FALSE(onDisk(tmp.path() + "/../out.txt"));
    EXPECT_FALSE(onDisk(tmp.file("a/x.txt")));
    // move takes two full paths and, unlike rename, may carry a file into another folder.
    EXPECT_TRUE(utils::path::move(root.join("new.txt"), root.join(R"(a\moved.txt)")));
    EXPECT_TRUE(onDisk(tmp.file("a/moved.txt")));

    // a link to nothing is removed itself
    ASSERT_EQ(::symlink(tmp.file("nothing").c_str(), tmp.file("dangling").c_str()), 0);
    EXPECT_TRUE(root.join("dangling").isLink());
    // Following the link would find nothing to remove, so rm has to act on the link itself.
    EXPECT_TRUE(root.join("dangling").rm());
    EXPECT_FALSE(onDisk(tmp.file("dangling")));
    // The total is still two, so the failed touch, the failed and refused renames and the removals
    // above wrote no error line.
    EXPECT_EQ(errorLines(*capture.service).size(), 2u);
}

TEST(Path, QueriesOfMissingEntriesFoldersAndLinks)
{
    sdktest::TempFolder tmp;
    const utils::path root(tmp.path());
    tmp.write("five", "12345");
    // One link leads nowhere and the other to a real file, which separates the queries that follow
    // a link from the one that looks at the link itself.
    ASSERT_EQ(::symlink(tmp.file("nothing").c_str(), tmp.file("dangling").c_str()), 0);
    ASSERT_EQ(::symlink(tmp.file("five").c_str(), tmp.file("tofile").c_str()), 0);

    sdktest::LogCaptureScope capture;
    const utils::path missing = root.join("missing");
    // These two queries answer false for a missing entry without logging, unlike the kind queries
    // behind type().
    EXPECT_FALSE(missing.isExist());
    EXPECT_FALSE(missing.isReadable());
    EXPECT_TRUE(errorLines(*capture.service).empty());
    // type() asks isFile, isFolder and isLink in turn. Each fails on the missing entry and writes
    // its own line, and Other is what remains.
    EXPECT_EQ(missing.type(), utils::FilePathType::Other);
    const std::vector<std::string> lines = errorLines(*capture.service);
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_NE(lines[0].find("utils::path::isFile failed: "), std::string::npos);
    EXPECT_NE(lines[1].find("utils::path::isFolder failed: "), std::string::npos);
    EXPECT_NE(lines[2].find("utils::path::isLink failed: "), std::string::npos);
    // The line also names the source file that logged it.
    EXPECT_NE(lines[0].find("path.cpp"), std::string::npos);

    // Clearing the capture restarts the count, so the next expectation covers fileSize alone.
    capture.service->lines.clear();
    // Zero is also the answer for a folder, so a size of 0 does not prove an empty file. The
    // member call logs the failure, while the overload that takes a name returns the same 0 and
    // stays silent.
    EXPECT_EQ(root.fileSize(), 0u);
    ASSERT_EQ(errorLines(*capture.service).size(), 1u);
    EXPECT_NE(errorLines(*capture.service)[0].find("utils::path::fileSize failed: "), std::string::npos);
    EXPECT_EQ(root.fileSize(tmp.path()), 0u);
    EXPECT_EQ(root.fileSize(tmp.file("five")), 5u);
    EXPECT_EQ(errorLines(*capture.service).size(), 1u);

    EXPECT_EQ(root.join("five").fileSize(), 5u);
    // The file query follows the link and is asked first, so a link to a file has type File while
    // isLink() is true as well.
    EXPECT_EQ(root.join("tofile").type(), utils::FilePathType::File);
    EXPECT_TRUE(root.join("tofile").isLink());
    EXPECT_TRUE(utils::path::isExist(tmp.file("five")));
    EXPECT_TRUE(utils::path::isReadable(tmp.file("five")));
    EXPECT_TRUE(utils::path::isWritable(tmp.path()));
    // isExist follows links, so a dangling link does not exist for it although the entry is in the
    // folder.
    EXPECT_FALSE(utils::path::isExist(tmp.file("dangling")));
    capture.service->lines.clear();
    // Link is the answer only once the followed queries have found neither a file nor a folder.
    EXPECT_EQ(root.join("dangling").type(), utils::FilePathType::Link);
    EXPECT_EQ(errorLines(*capture.service).size(), 2u);  // the two followed queries fail
}

TEST(Path, ListsAFolderByKindAndByFilter)
{
    sdktest::TempFolder tmp;
    tmp.write("a.txt", "a");
    tmp.write("b.TXT", "b");
    ASSERT_TRUE(utils::path(tmp.file("sub")).mkdir());
    const utils::path root(tmp.path());
    using T = utils::FilePathType;
    using List = std::vector<std::string>;

    EXPECT_EQ(names(root.getChildrenPaths(EnumFlags<T>{T::File})), (List{"a.txt", "b.TXT"}));
    EXPECT_EQ(names(root.getChildrenPaths(EnumFlags<T>{T::Folder})), (List{"sub"}));
    EXPECT_EQ(names(root.getChildrenPaths(EnumFlags<T>{T::File, T::Folder})), (List{"a.txt", "b.TXT", "sub"}));
    // A set made from a raw byte may name neither files nor folders, and then nothing is listed.
    EXPECT_TRUE(root.getChildrenPaths(EnumFlags<T>::fromByte(0xF0)).empty());

    struct Case { const char *filter; List listed; };
    // Semicolons separate patterns, and an entry is listed once for each pattern it matches.
    // Matching ignores case, so .txt;.TXT lists both files twice. The pattern need not be the
    // whole name, as ub finds sub. An empty filter lists nothing, a lone semicolon lists
    // everything once, and *.* is not a match for all names.
    const Case cases[] = {
        {"*.txt", {"a.txt", "b.TXT"}},
        {".txt;.TXT", {"a.txt", "a.txt", "b.TXT", "b.TXT"}},
        {"", {}},
        {"*", {"a.txt", "b.TXT", "sub"}},
        {"*.txt;", {"a.txt", "b.TXT"}},
        {";", {"a.txt", "b.TXT", "sub"}},
        {"*.*", {}},
        {"ub", {"sub"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.filter);
        EXPECT_EQ(names(root.getChildrenPaths(std::string(c.filter))), c.listed);
    }
    const auto children = root.getChildrenPaths(std::string("a.txt"));
    ASSERT_EQ(children.size(), 1u);
    // A listed child is the folder's text joined with a backslash, whatever separators the folder
    // itself was given with.
    EXPECT_EQ(children[0].getPathA(), tmp.path() + "\\a.txt");

    sdktest::LogCaptureScope capture;
    // A file in place of the folder gives an empty list silently. A missing folder gives an empty
    // list too, but the failed isFolder query behind it leaves an error line.
    EXPECT_TRUE(root.join("a.txt").getChildrenPaths(std::string("*")).empty());
    EXPECT_TRUE(errorLines(*capture.service).empty());
    EXPECT_TRUE(root.join("missing").getChildrenPaths(EnumFlags<T>{T::File}).empty());
    ASSERT_EQ(errorLines(*capture.service).size(), 1u);
    EXPECT_NE(errorLines(*capture.service)[0].find("utils::path::isFolder failed: "), std::string::npos);
}

TEST(Path, LoggerAppendsTheWholeText)
{
    sdktest::LogCaptureScope capture;
    // The logger is a temporary, so its line has to be delivered by the end of this statement. The
    // path arrives as UTF-8, with the accented letter as the bytes C3 A9.
    Logger(LogLevel::Info, "Test").write(utils::path(u"C:\\d\u00E9"));
    ASSERT_EQ(capture.service->lines.size(), 1u);
    EXPECT_EQ(capture.service->lines[0].text, "C:\\d\xC3\xA9");
}
