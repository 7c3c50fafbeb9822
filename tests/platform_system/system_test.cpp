#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <chrono>
#include <climits>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "platform/com/error.h"
#include "platform/system/byte_lines.h"
#include "platform/system/codepage.h"
#include "platform/system/file_errors.h"
#include "platform/system/file_read.h"
#include "platform/system/file_write.h"
#include "platform/system/folders.h"
#include "platform/system/full_path.h"
#include "platform/system/lines.h"
#include "platform/system/native_path.h"
#include "platform/system/path_title.h"
#include "platform/system/process.h"
#include "platform/system/run_folder.h"
#include "platform/system/source_text.h"
#include "tests/00_support/temp_folder.h"

namespace qm::sys {
namespace {

namespace fs = std::filesystem;
using com::FromUtf8;
using com::ToUtf8;
using test::TempFolder;

void Touch(const std::string &path, const std::string &content = "x") {
    std::ofstream(path, std::ios::binary) << content;
}

// Runs a block in another current folder and goes back.
class InFolder {
public:
    explicit InFolder(const std::string &folder) : old_(fs::current_path()) {
        fs::current_path(folder);
    }
    ~InFolder() { fs::current_path(old_); }

private:
    fs::path old_;
};

TEST(FullPathName, JoinsAndResolvesSteps) {
    TempFolder dir;
    const Text base = FromUtf8(fs::canonical(dir.path()).string());
    InFolder in(dir.path());
    EXPECT_EQ(FullPathName(u"a/b.txt"), base + u"/a/b.txt");
    EXPECT_EQ(FullPathName(u"x/./y/../z.bas"), base + u"/x/z.bas");
    EXPECT_EQ(FullPathName(u"sub\\..\\m.bas"), base + u"/m.bas");
    EXPECT_EQ(FullPathName(u"/../../etc"), u"/etc");
    EXPECT_EQ(FullPathName(u"/"), u"/");
    EXPECT_EQ(FullPathName(u""), u"");
    EXPECT_EQ(FullPathName(u"/" + Text(PATH_MAX, u'a')), u""); // too long for the platform
}

TEST(FullPathName, ResolvesCaseWhenOneEntryMatches) {
    TempFolder dir;
    fs::create_directory((dir / "Forms").string());
    Touch((dir / "Forms/Main.frm").string());
    Touch((dir / "\xc3\x84rger.bas").string()); // Ärger.bas
    Touch((dir / "Two.bas").string());
    Touch((dir / "TWO.bas").string());
    const Text base = dir.text();
    EXPECT_EQ(FullPathName(base + u"\\FORMS\\MAIN.FRM"), base + u"/Forms/Main.frm");
    EXPECT_EQ(FullPathName(base + u"/forms/Main.frm"), base + u"/Forms/Main.frm");
    EXPECT_EQ(FullPathName(base + u"/äRGER.BAS"), base + u"/Ärger.bas");
    // Two candidates: the spelling stays as given.
    EXPECT_EQ(FullPathName(base + u"/two.BAS"), base + u"/two.BAS");
    // Nothing matches: the rest stays as given.
    EXPECT_EQ(FullPathName(base + u"/FORMS/Gone/X.frm"), base + u"/Forms/Gone/X.frm");
}

// Sets a folder's change time, as a folder last changed long ago (or at the
// very moment of an earlier look) would have.
void SetMtime(const std::string &path, timespec when) {
    const timespec times[2] = {when, when};
    ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
}

timespec MtimeOf(const std::string &path) {
    struct stat st {};
    ::stat(path.c_str(), &st);
    return st.st_mtim;
}

// Folders already looked at are remembered; every change must still show.
TEST(FullPathName, SeesChangesToFoldersItHasRead) {
    TempFolder dir;
    const std::string forms = (dir / "Forms").string();
    fs::create_directory(forms);
    Touch(forms + "/Main.frm");
    const Text base = dir.text();
    const timespec longAgo{::time(nullptr) - 3600, 0};
    SetMtime(forms, longAgo);
    EXPECT_EQ(FullPathName(base + u"/Forms/MAIN.FRM"), base + u"/Forms/Main.frm");

    // A new entry in a settled folder.
    Touch(forms + "/New.bas");
    SetMtime(forms, {longAgo.tv_sec + 1, 0});
    EXPECT_EQ(FullPathName(base + u"/Forms/NEW.BAS"), base + u"/Forms/New.bas");
    // A second spelling makes the name ambiguous.
    Touch(forms + "/MAIN.frm");
    SetMtime(forms, {longAgo.tv_sec + 2, 0});
    EXPECT_EQ(FullPathName(base + u"/Forms/main.FRM"), base + u"/Forms/main.FRM");

    // Another folder moved into its place with the same time.
    const std::string other = (dir / "Other").string();
    fs::create_directory(other);
    Touch(other + "/Moved.bas");
    fs::remove_all(forms);
    fs::rename(other, forms);
    SetMtime(forms, {longAgo.tv_sec + 2, 0});
    EXPECT_EQ(FullPathName(base + u"/Forms/MOVED.BAS"), base + u"/Forms/Moved.bas");

    // A change within the file system clock's step after a look leaves the
    // folder's time as it was: a recently changed folder is read again.
    const std::string fresh = (dir / "Fresh").string();
    fs::create_directory(fresh);
    Touch(fresh + "/A.bas");
    const timespec now = MtimeOf(fresh);
    EXPECT_EQ(FullPathName(base + u"/Fresh/a.BAS"), base + u"/Fresh/A.bas");
    Touch(fresh + "/B.bas");
    SetMtime(fresh, now);
    EXPECT_EQ(FullPathName(base + u"/Fresh/b.BAS"), base + u"/Fresh/B.bas");
}

TEST(FullPathName, MatchesAnsiNamedEntries) {
    if (AnsiCodePage() != 932) GTEST_SKIP() << "needs code page 932";
    TempFolder dir;
    Touch((dir / "\x83\x65\x83\x58\x83\x67.bas").string(), "sjis"); // テスト.bas in Shift-JIS
    const Text full = FullPathName(dir.text() + u"/テスト.BAS");
    EXPECT_EQ(full, dir.text() + u"/テスト.bas");
    EXPECT_TRUE(FileExists(full));
    EXPECT_EQ(ReadFileBytes(full), "sjis");
}

// Names unpacked from old archives: bytes that are neither UTF-8 nor valid in the
// code page. Each is reached by its own bytes, from a listing, a command line
// (FromNativePath) or a project file's line, and found again without regard to case.
TEST(FullPathName, NamesInvalidInTheCodePageOpenByTheirOwnBytes) {
    if (AnsiCodePage() != 932) GTEST_SKIP() << "needs code page 932";
    TempFolder dir;
    fs::create_directory((dir / "d\x81.ir").string());
    const std::string names[] = {"x\x81 y.bas", "\xff\x81\xfe.cls", "d\x81.ir/M\x82.frm",
                                 "\x83\x65\x81.bas"};
    for (const std::string &name : names) {
        SCOPED_TRACE(name);
        Touch((dir / name).string(), name);
        const Text path = FromNativePath((dir / name).string());
        EXPECT_EQ(NativePath(path), (dir / name).string());
        EXPECT_TRUE(FileExists(path));
        EXPECT_EQ(FullPathName(path), path);
        EXPECT_EQ(ReadFileBytes(path), name);
        // As a project line decodes it, and spelled in other case.
        EXPECT_EQ(DecodeName(name, 932), path.substr(dir.text().size() + 1));
        Text upper = path;
        for (char16_t &c : upper)
            if (c >= u'a' && c <= u'z') c = static_cast<char16_t>(c - 32);
        EXPECT_EQ(FullPathName(dir.text() + upper.substr(dir.text().size())), path);
    }
    // Writing a new file of such a name writes those bytes.
    const Text fresh = FromNativePath((dir / "new\x81.txt").string());
    WriteFileBytes(fresh, "new");
    EXPECT_TRUE(fs::exists((dir / "new\x81.txt").string()));
}

// The full paths of a project file's entries: in a folder of many entries,
// whether each exists as spelled is looked up among the entries once read.
// Every kind of entry must come out as FullPathName makes it alone, and only a
// regular file is told as seen.
TEST(FullPaths, AgreeWithFullPathNameInAFolderOfManyEntries) {
    TempFolder dir;
    const std::string mods = (dir / "mods").string();
    fs::create_directory(mods);
    std::vector<Text> paths;
    for (int i = 0; i < 20; ++i) { // past the point where the folder is read
        Touch(mods + "/m" + std::to_string(i) + ".bas");
        paths.push_back(u"mods\\m" + FromUtf8(std::to_string(i)) + u".bas");
    }
    Touch(mods + "/Mixed.bas");
    fs::create_directory(mods + "/sub.bas");
    Touch(mods + "/sub.bas/in.bas");
    ASSERT_EQ(::mkfifo((mods + "/pipe.bas").c_str(), 0600), 0);
    fs::create_symlink("m1.bas", mods + "/link.bas");
    fs::create_symlink("gone.bas", mods + "/dangling.bas");
    fs::create_symlink("loop.bas", mods + "/loop.bas");
    fs::create_symlink("sub.bas", mods + "/folderlink");
    Touch(mods + "/\x83\x65.bas"); // a Shift-JIS name
    Touch(mods + "/Two.bas");
    Touch(mods + "/TWO.bas");
    for (const char16_t *p : {u"mods/MIXED.BAS",
                              u"MODS\\M11.BAS",
                              u"Mods/Mixed.bas",
                              u"MODS/NONE.BAS",
                              u"MODS/NONE/M12.BAS",
                              u"MODS/two.BAS",
                              u"MODS/Two.bas",
                              u"MODS/SUB.BAS/IN.BAS",
                              u"MODS/PIPE.BAS",
                              u"MODS/LINK.BAS",
                              u"mods\\mixed.bas",
                              u"mods/none.bas",
                              u"mods/sub.bas",
                              u"mods/sub.bas/",
                              u"mods/sub.bas/in.bas",
                              u"mods/pipe.bas",
                              u"mods/link.bas",
                              u"mods/dangling.bas",
                              u"mods/loop.bas",
                              u"mods/folderlink/in.bas",
                              u"MODS/m3.bas",
                              u"mods/../mods/./m4.bas",
                              u"mods//m5.bas",
                              u"mods/m6.bas/x",
                              u"C:\\m7.bas",
                              u"mods",
                              u"/",
                              u"\u30c6.bas",
                              u"mods/\u30c6.bas"})
        paths.push_back(p);
    paths.push_back(Text(u"mods/m8") + u'\0' + u".bas");
    paths.push_back(dir.text() + u"/mods/m9.bas");

    InFolder in(dir.path());
    FullPaths fullPaths(CurrentFolder(), paths.size());
    for (size_t i = 0; i < paths.size(); ++i) {
        SCOPED_TRACE(ToUtf8(paths[i]));
        SeenFile seen;
        const Text full = fullPaths.Make(paths[i], &seen);
        EXPECT_EQ(ToUtf8(full), ToUtf8(FullPathName(paths[i])));
        EXPECT_TRUE(i >= 20 || seen.regular);
        EXPECT_TRUE(!seen.regular || KindOfPath(full) == PathKind::File);
        // A name resolved by its case is seen as well, where the folder's listing tells.
        if (ToUtf8(paths[i]) == "MODS\\M11.BAS") {
            EXPECT_TRUE(seen.regular);
        }
    }
    SeenFile seen;
    EXPECT_EQ(fullPaths.Make(u"mods/m10.bas", &seen), dir.text() + u"/mods/m10.bas");
    EXPECT_TRUE(seen.regular);
    EXPECT_TRUE(seen.RegularJustNow());
    fullPaths.Make(u"mods/pipe.bas", &seen);
    EXPECT_FALSE(seen.regular);
    EXPECT_EQ(fullPaths.Make(u"", &seen), u"");
    EXPECT_FALSE(seen.regular);
}

// A batch reads a folder's entries once, also those of a folder changed a moment ago: a
// name made after that is not among them, and has them read again.
TEST(FullPaths, ANameMadeAfterItsFolderWasReadIsFoundByItsCase) {
    TempFolder dir;
    const std::string mods = (dir / "mods").string();
    fs::create_directory(mods);
    Touch(mods + "/A.bas");
    InFolder in(dir.path());
    FullPaths fullPaths(CurrentFolder(), 4);
    EXPECT_EQ(fullPaths.Make(u"MODS/a.bas"), dir.text() + u"/mods/A.bas");
    Touch(mods + "/B.bas");
    EXPECT_EQ(fullPaths.Make(u"MODS/b.bas"), dir.text() + u"/mods/B.bas");
    Touch(mods + "/b.BAS"); // now two fold alike: the spelling given, unless it is there
    EXPECT_EQ(fullPaths.Make(u"MODS/B.bas"), dir.text() + u"/mods/B.bas");
    EXPECT_EQ(fullPaths.Make(u"MODS/a.bas"), dir.text() + u"/mods/A.bas");
}

// A module found regular a moment ago may be gone, a folder or a pipe by the
// time it is read: the read tells each as it would have without the look.
TEST(Files, ReadExistingFileTellsWhatIsThereNow) {
    TempFolder dir;
    const std::string file = (dir / "m.bas").string();
    const Text path = FromUtf8(file);
    struct Case {
        const char *what;
        void (*make)(const std::string &);
        std::optional<std::string> bytes; // nothing: no such file
        int number;                       // or this error
    } cases[] = {
        {"the file", [](const std::string &f) { Touch(f, "Sub A()"); }, "Sub A()", 0},
        {"gone", [](const std::string &) {}, std::nullopt, 0},
        {"a folder", [](const std::string &f) { fs::create_directory(f); }, std::nullopt, 0},
        {"a pipe", [](const std::string &f) { ::mkfifo(f.c_str(), 0600); }, std::nullopt,
         com::err::kPathFileAccess},
        {"a link to nothing", [](const std::string &f) { fs::create_symlink("none.bas", f); },
         std::nullopt, 0},
    };
    const SeenFile before{true, std::chrono::steady_clock::now()};
    const SeenFile longAgo{true, before.when - 2 * SeenFile::kSeenFor};
    for (const Case &c : cases) {
        for (const SeenFile &seen : {before, longAgo, SeenFile()}) {
            SCOPED_TRACE(std::string(c.what) + (seen.regular ? " seen" : ""));
            fs::remove(file);
            c.make(file);
            try {
                EXPECT_EQ(ReadExistingFile(path, u"S!R", 1000, seen), c.bytes);
                EXPECT_EQ(c.number, 0);
            } catch (const com::Error &e) {
                EXPECT_EQ(e.number(), c.number);
                EXPECT_EQ(e.source(), u"S!R");
            }
        }
    }
}

TEST(FullPathName, KeepsDrivePrefix) {
    EXPECT_EQ(FullPathName(u"C:\\Projects\\..\\VB\\Main.frm"), u"C:/VB/Main.frm");
    EXPECT_FALSE(FileExists(FullPathName(u"C:\\VB\\Main.frm")));
}

TEST(Files, ExistenceTests) {
    TempFolder dir;
    Touch((dir / "f.txt").string());
    struct Case {
        Text path;
        bool file, folder;
    } cases[] = {
        {FromUtf8((dir / "f.txt").string()), true, false},
        {dir.text(), false, true},
        {FromUtf8((dir / "missing").string()), false, false},
        {FromUtf8((dir / "f.txt/below").string()), false, false},
        {u"", false, false},
        {u"C:\\Work\\App.vbp", false, false}, // a drive that does not exist here
    };
    for (const Case &c : cases) {
        EXPECT_EQ(FileExists(c.path), c.file) << com::ToUtf8(c.path);
        EXPECT_EQ(FolderExists(c.path), c.folder) << com::ToUtf8(c.path);
    }
}

TEST(Files, ReadWriteRoundTrip) {
    TempFolder dir;
    const Text path = FromUtf8((dir / "data.bin").string());
    const std::string bytes("a\0b\r\n\xff\x81", 7);
    WriteFileBytes(path, bytes);
    EXPECT_EQ(ReadFileBytes(path), bytes);
    WriteFileBytes(path, "");
    EXPECT_EQ(ReadFileBytes(path), "");
}

TEST(PathTitle, SplitsAtTheLastSeparatorElseTheLastColon) {
    struct Case {
        Text name;
        int32_t answer;
        Text path, title;
    } cases[] = {
        {u"/a/b/App.vbp", 0, u"/a/b", u"App.vbp"},
        {u"b/c:d", 0, u"b", u"c:d"},
        {u"C:App.vbp", 0, u"C", u"App.vbp"},
        {u"C:", 0, u"C", u""},
        {u":App.vbp", 0, u"", u"App.vbp"},
        {u"App.vbp", 1, u"", u"App.vbp"},
        {u"", -1, u"(kept)", u"(kept)"},
        // In the root folder, where ".." past "/" leads: the folder is "/".
        {u"/App.vbp", 0, u"/", u"App.vbp"},
        {u"//a.bas", 0, u"/", u"a.bas"},
        {u"/:x", 0, u"/", u":x"},
    };
    const EmptyTitleError onEmpty{42, u"Src!strRevString", u"empty"};
    for (const Case &c : cases) {
        Text path = u"(kept)", title = u"(kept)";
        EXPECT_EQ(lngGetPathAndTitle(c.name, path, title, onEmpty), c.answer) << ToUtf8(c.name);
        EXPECT_EQ(path, c.path) << ToUtf8(c.name);
        EXPECT_EQ(title, c.title) << ToUtf8(c.name);
    }
}

TEST(PathTitle, NoTitleRaisesTheCallersErrorAndWritesNothing) {
    // A name ending in "/" names a folder: the title before the separator is empty.
    const EmptyTitleError onEmpty{42, u"Src!strRevString", u"empty"};
    for (const Text name : {u"/src/", u"/", u"a:/"}) {
        Text path = u"(kept)", title = u"(kept)";
        try {
            lngGetPathAndTitle(name, path, title, onEmpty);
            ADD_FAILURE() << "no error for " << ToUtf8(name);
        } catch (const com::Error &e) {
            EXPECT_EQ(e.number(), 42);
            EXPECT_EQ(e.source(), u"Src!strRevString");
            EXPECT_EQ(e.description(), u"empty");
        }
        EXPECT_EQ(title, u"(kept)") << ToUtf8(name);
        EXPECT_EQ(path, u"(kept)") << ToUtf8(name);
    }
}

TEST(PathTitle, TitleWithoutEndingCutsAtTheLastDotButTheFirstCharacter) {
    const std::pair<TextView, TextView> cases[] = {
        {u"Main.frm", u"Main"},   {u"a.b.cls", u"a.b"}, {u".profile", u".profile"},
        {u"Module1", u"Module1"}, {u"x.", u"x"},        {u"", u""}};
    for (const auto &[title, want] : cases)
        EXPECT_EQ(TitleWithoutEnding(title), want) << ToUtf8(title);
}

TEST(PathTitle, TrimBlanksTakesOnlySpaces) {
    const std::pair<Text, Text> cases[] = {
        {u"  a b  ", u"a b"},     {u"   ", u""}, {u"", u""}, {u"\ta\t", u"\ta\t"},
        {u"\u3000a", u"\u3000a"},
    };
    for (const auto &[in, out] : cases)
        EXPECT_EQ(TrimBlanks(in), out) << ToUtf8(in);
}

TEST(Files, ErrorsCarryVbNumbersAndTheFile) {
    TempFolder dir;
    Touch((dir / "f.txt").string());
    // Not regular files: reading must refuse them rather than wait for a
    // writer or read on for ever.
    ASSERT_EQ(::mkfifo(((dir / "pipe.bas").string()).c_str(), 0600), 0);
    EXPECT_TRUE(FileExists(FromUtf8((dir / "pipe.bas").string()))); // exists, and is not a folder
    struct Case {
        std::string path;
        bool write;
        int number;
    } cases[] = {
        {(dir / "missing.bas").string(), false, com::err::kFileNotFound},
        {(dir / "f.txt/x.bas").string(), false, com::err::kPathNotFound},
        {dir.path(), false, com::err::kPathFileAccess},
        {(dir / "pipe.bas").string(), false, com::err::kPathFileAccess},
        {"/dev/zero", false, com::err::kPathFileAccess},
        {(dir / "nofolder/out.txt").string(), true, com::err::kFileNotFound},
        {dir.path(), true, com::err::kPathFileAccess},
    };
    for (const Case &c : cases) {
        const Text path = FromUtf8(c.path);
        try {
            if (c.write)
                WriteFileBytes(path, "x", u"Src!Routine");
            else
                ReadFileBytes(path, u"Src!Routine");
            ADD_FAILURE() << "no error for " << c.path;
        } catch (const com::Error &e) {
            EXPECT_EQ(e.number(), c.number) << c.path;
            EXPECT_EQ(e.source(), u"Src!Routine");
            EXPECT_EQ(e.description().rfind(com::StdDescription(c.number), 0), 0u);
            EXPECT_NE(e.description().find(path), Text::npos) << c.path;
        }
    }
}

// A refused read is error 70 as a refused write is, but in words about reading
// (the standard words of 70 speak of writing); the other numbers keep theirs.
TEST(Files, RefusedReadSaysItCouldNotRead) {
    const struct {
        int errnum;
        bool read;
        int number;
        const char16_t *starts;
    } cases[] = {
        {EACCES, true, com::err::kPermissionDenied, u"読み込みできません"},
        {EPERM, true, com::err::kPermissionDenied, u"読み込みできません"},
        {EACCES, false, com::err::kPermissionDenied, u"書き込みできません"},
        {ENOENT, true, com::err::kFileNotFound, u"ファイルが見つかりません"},
    };
    for (const auto &c : cases) {
        try {
            if (c.read)
                RaiseReadError(c.errnum, u"/p/a.vbp", u"S");
            else
                RaiseFileError(c.errnum, u"/p/a.vbp", u"S");
        } catch (const com::Error &e) {
            EXPECT_EQ(e.number(), c.number);
            EXPECT_EQ(e.description().rfind(c.starts, 0), 0u) << ToUtf8(e.description());
            EXPECT_NE(e.description().find(u"/p/a.vbp"), Text::npos);
        }
    }
}

// Every file error reads as its number's standard words and the path, and carries that
// as a fault a client shows in its own language.
TEST(Files, FileErrorIsItsStandardWordsAndThePath) {
    for (const int errnum : {ENOENT, ENOTDIR, EACCES, EIO, ENOSPC, EINVAL}) {
        try {
            RaiseFileError(errnum, u"/p/日本.vbp", u"S");
        } catch (const com::Error &e) {
            EXPECT_EQ(e.description(), com::StdDescription(e.number()) + u": /p/日本.vbp");
            ASSERT_TRUE(e.fault());
            const Text english = com::FaultText(*e.fault(), com::FaultLanguage::English);
            EXPECT_TRUE(english.ends_with(u": /p/日本.vbp")) << ToUtf8(english);
        }
    }
}

// A FIFO no one reads is refused at once by both writes, and stays a FIFO; one
// that is read gets the bytes. Each write runs in a child that an alarm ends, so
// a write that waits fails the case instead of holding the test.
TEST(Files, WriteIntoAFifoNeverWaitsForAReader) {
    TempFolder dir;
    const std::string fifo = (dir / "out.fifo").string();
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    for (auto write : {&WriteFileBytes, &WriteNewFileBytes}) {
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            ::alarm(5);
            int code = 1;
            try {
                write(FromUtf8(fifo), "data", u"Src!Write");
            } catch (const com::Error &e) {
                const bool named = e.description().find(FromUtf8(fifo)) != Text::npos;
                code = named && (e.number() == com::err::kPathFileAccess ||
                                 e.number() == com::err::kFileExists)
                           ? 0
                           : 2;
            }
            ::_exit(code);
        }
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFEXITED(status)) << "the write waited for a reader";
        EXPECT_EQ(WEXITSTATUS(status), 0);
        EXPECT_TRUE(fs::is_fifo(fifo));
    }
    // With a reader the bytes go through.
    const int reader = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(reader, 0);
    WriteFileBytes(FromUtf8(fifo), "data");
    char got[8] = {};
    EXPECT_EQ(::read(reader, got, sizeof got), 4);
    EXPECT_EQ(std::string(got, 4), "data");
    ::close(reader);
}

// A write that runs out of room (here the file size limit, as a full disk
// would) leaves no truncated file behind: a new file is not there, a file it
// was to replace keeps its old content, and no temporary file stays; a device
// written to is never removed.
TEST(Files, FailedWriteRemovesWhatItWrote) {
    TempFolder dir;
    struct Case {
        std::string path;
        std::string before; // content already there; empty for none
        size_t size;
        bool fails;
    } cases[] = {
        {(dir / "new.txt").string(), "", 4096, true},
        {(dir / "old.txt").string(), "old content", 4096, true},
        {(dir / "small.txt").string(), "", 100, false},
        {"/dev/full", "", 100, true},
    };
    constexpr rlim_t kLimit = 1000;
    struct rlimit saved;
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
    void (*oldHandler)(int) = std::signal(SIGXFSZ, SIG_IGN);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.path);
        if (!c.before.empty()) Touch(c.path, c.before);
        struct rlimit limited = saved;
        limited.rlim_cur = kLimit;
        ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &limited), 0);
        bool failed = false;
        try {
            WriteFileBytes(FromUtf8(c.path), std::string(c.size, 'x'));
        } catch (const com::Error &e) {
            failed = true;
            EXPECT_NE(e.description().find(FromUtf8(c.path)), Text::npos);
        }
        ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &saved), 0);
        EXPECT_EQ(failed, c.fails);
        if (c.path == "/dev/full")
            EXPECT_TRUE(fs::is_character_file(c.path));
        else if (c.fails && c.before.empty())
            EXPECT_FALSE(fs::exists(c.path));
        else if (c.fails)
            EXPECT_EQ(ReadFileBytes(FromUtf8(c.path)), c.before);
        else
            EXPECT_EQ(ReadFileBytes(FromUtf8(c.path)), std::string(c.size, 'x'));
    }
    std::signal(SIGXFSZ, oldHandler);
    std::vector<std::string> left;
    for (const auto &e : fs::directory_iterator(dir.path()))
        left.push_back(e.path().filename().string());
    std::sort(left.begin(), left.end());
    EXPECT_EQ(left, (std::vector<std::string>{"old.txt", "small.txt"}));
}

// A bound on what is read: a file above it is refused by its size, before it is
// read, with error 7 naming the file; a file at the bound is read whole.
TEST(Files, ReadRefusesFilesAboveTheBound) {
    TempFolder dir;
    constexpr size_t kBound = 5000;
    struct Case {
        std::string name;
        off_t size;
        bool refused;
    } cases[] = {
        {"at.bas", kBound, false},
        {"above.bas", kBound + 1, true},
        {"huge.bas", off_t{1} << 40, true}, // sparse: reading it would take a terabyte
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = (dir / c.name).string();
        Touch(path, "");
        ASSERT_EQ(::truncate(path.c_str(), c.size), 0);
        try {
            const std::string bytes = ReadFileBytes(FromUtf8(path), u"Src!Read", kBound);
            EXPECT_FALSE(c.refused);
            EXPECT_EQ(bytes.size(), static_cast<size_t>(c.size));
        } catch (const com::Error &e) {
            EXPECT_TRUE(c.refused);
            EXPECT_EQ(e.number(), com::err::kOutOfMemory);
            EXPECT_EQ(e.source(), u"Src!Read");
            EXPECT_NE(e.description().find(FromUtf8(path)), Text::npos);
        }
    }
}

// Whether a file of this name is mapped into this process now.
bool IsMapped(const std::string &path) {
    std::ifstream maps("/proc/self/maps");
    for (std::string line; std::getline(maps, line);)
        if (line.ends_with(" " + path)) return true;
    return false;
}

// The module reading's buffer, never zero-filled, holds what the string
// reading does: empty, small and large files (the large one in huge pages),
// and the same refusal above the bound. Where the process allows it, a module
// of a megabyte or more is mapped instead, with the same bytes and refusal.
TEST(Files, ReadFileWholeReadsAsReadFileBytes) {
    TempFolder dir;
    constexpr size_t kBound = size_t{12} << 20;
    struct Case {
        size_t size;
        bool mapping;
    };
    const Case cases[] = {{0, false},
                          {7, false},
                          {size_t{9} << 20, false},
                          {kBound, false},
                          {kBound + 1, false},
                          {0, true},
                          {(size_t{1} << 20) - 1, true},
                          {size_t{1} << 20, true},
                          {kBound, true},
                          {kBound + 1, true}};
    for (const auto [size, mapping] : cases) {
        SCOPED_TRACE(testing::Message() << size << (mapping ? " mapping" : ""));
        MapLargeModules(mapping);
        std::string bytes(size, '\0');
        for (size_t i = 0; i < size; ++i)
            bytes[i] = static_cast<char>((i * 7919) >> 3);
        const Text path = FromUtf8((dir / "m.bas").string());
        WriteFileBytes(path, bytes);
        try {
            const std::optional<FileBytes> whole =
                ReadExistingModule(path, u"Src!Read", kBound, SeenFile());
            EXPECT_LE(size, kBound);
            ASSERT_TRUE(whole);
            EXPECT_TRUE(whole->view() == bytes);
            EXPECT_EQ(IsMapped((dir / "m.bas").string()), mapping && size >= (size_t{1} << 20));
            EXPECT_EQ(ReadFileBytes(path, u"Src!Read", kBound), bytes);
        } catch (const com::Error &e) {
            EXPECT_GT(size, kBound);
            EXPECT_EQ(e.number(), com::err::kOutOfMemory);
        }
        EXPECT_FALSE(IsMapped((dir / "m.bas").string())); // let go with the bytes
    }
    MapLargeModules(false);
}

// A reader that holds none of a module maps one past the bound, of any size, where
// mapping is on (error 7 where not, and for a reader that would hold it); pages let
// go of read back the same bytes, and bytes held in memory are never let go of.
TEST(Files, ModulePastTheBoundIsMappedForAReaderThatHoldsNone) {
    TempFolder dir;
    constexpr size_t kBound = size_t{2} << 20;
    std::string bytes((size_t{9} << 20) + 123, '\0');
    for (size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = static_cast<char>((i * 7919) >> 3);
    const Text path = FromUtf8((dir / "m.bas").string());
    WriteFileBytes(path, bytes);
    for (const bool mapping : {false, true}) {
        SCOPED_TRACE(mapping ? "mapping" : "reading");
        MapLargeModules(mapping);
        EXPECT_THROW(ReadExistingModule(path, u"Src!Read", kBound, SeenFile()), com::Error);
        try {
            const std::optional<FileBytes> mapped =
                ReadOrMapExistingModule(path, u"Src!Read", kBound, SeenFile());
            ASSERT_TRUE(mapping);
            ASSERT_TRUE(mapped);
            EXPECT_TRUE(mapped->view() == bytes);
            mapped->LetGo(1000, (size_t{7} << 20) + 5);
            mapped->LetGo(0, bytes.size() + 4096);
            EXPECT_TRUE(mapped->view() == bytes);
        } catch (const com::Error &e) {
            EXPECT_FALSE(mapping);
            EXPECT_EQ(e.number(), com::err::kOutOfMemory);
        }
        // Within the bound: read (below a megabyte) or mapped whole, as ReadExistingModule does.
        const std::optional<FileBytes> small =
            ReadOrMapExistingModule(path, u"Src!Read", bytes.size(), SeenFile());
        ASSERT_TRUE(small);
        small->LetGo(0, bytes.size());
        EXPECT_TRUE(small->view() == bytes);
    }
    MapLargeModules(false);
    FileBytes held(std::string(8192, 'x'));
    held.LetGo(0, 8192);
    EXPECT_EQ(held.view(), std::string(8192, 'x'));
}

TEST(Files, FolderOf) {
    EXPECT_EQ(FolderOf(u"/a/b/c.txt"), u"/a/b");
    EXPECT_EQ(FolderOf(u"/c.txt"), u"/");
    EXPECT_EQ(FolderOf(u"c.txt"), u"");
}

// A child process makes a run folder, reports its path and waits; `kill` ends it
// with SIGKILL (no clean-up runs), else it stays alive until Stop.
class RunInChild {
public:
    explicit RunInChild(const std::string &work) {
        int fds[2];
        if (::pipe(fds) != 0) return;
        pid_ = ::fork();
        if (pid_ == 0) {
            ::close(fds[0]);
            auto f = RunFolder::Create(FromUtf8(work));
            const std::string path = com::ToUtf8(f->Path()) + "\n";
            Touch(com::ToUtf8(f->UniqueFile(u"Module1", u".txt")));
            (void)!::write(fds[1], path.data(), path.size());
            ::pause();
            ::_exit(0);
        }
        ::close(fds[1]);
        char buf[4096];
        ssize_t n = ::read(fds[0], buf, sizeof buf);
        ::close(fds[0]);
        if (n > 1) path_.assign(buf, static_cast<size_t>(n) - 1);
    }
    ~RunInChild() { Kill(); }
    void Kill() {
        if (pid_ <= 0) return;
        ::kill(pid_, SIGKILL);
        ::waitpid(pid_, nullptr, 0);
        pid_ = -1;
    }
    const std::string &path() const { return path_; }

private:
    pid_t pid_ = -1;
    std::string path_;
};

// Run folders: each its own, names unique within it, removed with their
// holder; a killed run's folder is cleaned by the next run or the viewer's
// start, a live run's never.
TEST(RunFolders, PrivateUniqueAndCleanedOnlyWhenTheirRunHasEnded) {
    TempFolder base;
    const std::string work = (base / "tmp").string();
    fs::create_directories(work);
    RunInChild killed(work), alive(work);
    ASSERT_FALSE(killed.path().empty());
    ASSERT_FALSE(alive.path().empty());
    killed.Kill();
    EXPECT_TRUE(fs::exists(killed.path())); // nothing ran at its end

    auto mine = RunFolder::Create(FromUtf8(work), u"Src!Run");
    EXPECT_FALSE(fs::exists(killed.path()));
    EXPECT_TRUE(fs::exists(alive.path() + "/Module1.txt"));
    const std::string path = com::ToUtf8(mine->Path());
    EXPECT_EQ(fs::path(path).parent_path(), fs::path(work));
    EXPECT_NE(path, alive.path());

    EXPECT_EQ(mine->UniqueFile(u"Module1", u".txt"), FromUtf8(path + "/Module1.txt"));
    EXPECT_EQ(mine->UniqueFile(u"Module1", u".txt"), FromUtf8(path + "/Module1 (2).txt"));
    EXPECT_EQ(mine->UniqueFile(u"MODULE1", u".txt"), FromUtf8(path + "/MODULE1 (3).txt"));
    EXPECT_EQ(mine->UniqueFile(u"Module1 (2)", u".txt"), FromUtf8(path + "/Module1 (2) (2).txt"));
    Touch(path + "/Module1.txt");

    // The viewer's start empties the work folder but keeps the folders of live runs.
    PrepareWorkFolder(base.text());
    EXPECT_TRUE(fs::exists(path + "/Module1.txt"));
    EXPECT_TRUE(fs::exists(alive.path() + "/Module1.txt"));
    alive.Kill();
    PrepareWorkFolder(base.text());
    EXPECT_FALSE(fs::exists(alive.path()));

    mine.reset();
    EXPECT_FALSE(fs::exists(path));
    try {
        RunFolder::Create(FromUtf8((base / "missing").string()), u"Src!Run");
        ADD_FAILURE() << "made a folder in a missing work folder";
    } catch (const com::Error &e) {
        EXPECT_EQ(e.number(), com::err::kFileNotFound);
        EXPECT_NE(e.description().find(FromUtf8((base / "missing").string())), Text::npos);
    }
}

TEST(CodePage, ShiftJisBothWays) {
    const std::string sjis = "\x93\xfa\x96\x7b\x8c\xea\x83\x65\x83\x58\x83\x67 \xb1";
    const Text text = u"日本語テスト ｱ";
    EXPECT_EQ(Decode(sjis, 932), text);
    EXPECT_EQ(Encode(text, 932), sjis);
    // Duplicated characters encode as Windows writes them.
    EXPECT_EQ(Encode(u"≒ⅰ", 932), "\x81\xe0\xfa\x40");
}

TEST(CodePage, WindowsOnlyBytesOf932) {
    const std::string bytes = "\x80\xa0\xfd\xfe\xff";
    const Text text = u"\u0080\uf8f0\uf8f1\uf8f2\uf8f3";
    EXPECT_EQ(Decode(bytes, 932), text);
    EXPECT_EQ(Encode(text, 932), bytes);
}

TEST(CodePage, InvalidBytesBecomeOneReplacementEach) {
    struct Case {
        std::string bytes;
        Text text;
    } cases[] = {
        {"\x81\x20"
         "A",
         u"\ufffd A"},                      // lead byte with a bad trail
        {"A\x81", u"A\ufffd"},              // lead byte at the end
        {"\x85\x40\x83\x65", u"\ufffd@テ"}, // unassigned lead
    };
    for (const Case &c : cases)
        EXPECT_EQ(Decode(c.bytes, 932), c.text);
}

TEST(CodePage, NamesKeepBytesThatStartNoCharacter) {
    struct Case {
        int codePage;
        std::string bytes;
        Text text;
    } cases[] = {
        {932, "x\x81 y.bas", u"x\xdc81 y.bas"},       // lead byte with a bad trail
        {932, "A\x81", u"A\xdc81"},                   // lead byte at the end
        {932, "\x85\x40\x83\x65", u"\xdc85@テ"},      // unassigned lead
        {932, "\x83\x65\x83\x58\x83\x67", u"テスト"}, // valid: as Decode
        {932, "\xa0\xfd", u"\xf8f0\xf8f1"},           // Windows' own single bytes
        {1252, "se\xf1or", u"señor"},
        {65001, "caf\xc3\xa9", u"café"},
        {65001, "bad\xc3(\xff", u"bad\xdcc3(\xdcff"},
        {65001, "\xed\xa0\x80", u"\xdced\xdca0\xdc80"}, // an encoded surrogate is no character
        {65001, "\xf0\x9f\x98\x80", u"\U0001F600"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.bytes);
        EXPECT_EQ(DecodeName(c.bytes, c.codePage), c.text);
        EXPECT_EQ(EncodeName(c.text, c.codePage), c.bytes);
    }
    // A character outside the BMP whose low half looks like a kept byte stays a character.
    EXPECT_EQ(EncodeName(u"\xd800\xdc81", 65001), "\xf0\x90\x82\x81");
    EXPECT_EQ(EncodeName(u"\xd800\xdc81", 932), "?");
}

TEST(CodePage, MissingCharactersEncodeAsQuestionMark) {
    EXPECT_EQ(Encode(u"aéb", 932), "a?b");
    EXPECT_EQ(Encode(u"x\U0001F600y", 932), "x?y"); // a surrogate pair is one character
    EXPECT_EQ(Encode(u"\xd800z", 932), "?z");
}

TEST(CodePage, OtherCodePages) {
    EXPECT_EQ(Decode("\x80\x9f", 1252), u"€Ÿ");
    EXPECT_EQ(Encode(u"€Ÿ", 1252), "\x80\x9f");
    EXPECT_EQ(Decode("\x80\xa5", 10000), u"Ä•");
    EXPECT_EQ(Encode(u"Ä•", 10000), "\x80\xa5");
    EXPECT_EQ(Decode("\xc3\xa9\xff", 65001), u"é\ufffd");
    EXPECT_EQ(Encode(u"é", 65001), "\xc3\xa9");
    EXPECT_TRUE(CodePageKnown(936));
    EXPECT_FALSE(CodePageKnown(12345));
}

TEST(CodePage, AsciiTransparency) {
    // EBCDIC code pages move the ASCII letters; every ANSI code page keeps them, and
    // only those can be the ANSI code page.
    const std::pair<int, bool> cases[] = {
        {932, true},  {1252, true}, {936, true},   {65001, true}, {0, true},
        {500, false}, {875, false}, {1026, false}, {1047, false}, {20127, true},
    };
    const int before = AnsiCodePage();
    for (const auto &[codePage, transparent] : cases) {
        if (!CodePageKnown(codePage)) continue;
        EXPECT_EQ(AsciiTransparent(codePage), transparent) << codePage;
        if (codePage == 0) continue;
        EXPECT_EQ(CodePageUsable(codePage), transparent) << codePage;
        EXPECT_EQ(SetAnsiCodePage(codePage), transparent) << codePage;
        EXPECT_EQ(AnsiCodePage(), transparent ? codePage : before) << codePage;
        SetAnsiCodePage(before);
    }
    EXPECT_FALSE(CodePageUsable(12345));
}

TEST(SourceText, EachFileReadInItsEncoding) {
    struct Case {
        const char *what;
        std::string file;
        int codePage;
        std::string bytes; // what is decoded with codePage
    } cases[] = {
        {"ASCII", "Sub A()\r\n", 932, "Sub A()\r\n"},
        {"UTF-8", "' caf\xC3\xA9 \xE6\x97\xA5", 65001, "' caf\xC3\xA9 \xE6\x97\xA5"},
        {"UTF-8 mark", "\xEF\xBB\xBFSub A()", 65001, "Sub A()"},
        {"UTF-8 mark, nothing after", "\xEF\xBB\xBF", 65001, ""},
        {"UTF-16 LE",
         std::string("\xFF\xFE"
                     "A\0\xE9\0\xE5\x65",
                     8),
         65001, "A\xC3\xA9\xE6\x97\xA5"},
        {"UTF-16 BE", std::string("\xFE\xFF\0A\0\xE9", 6), 65001, "A\xC3\xA9"},
        {"UTF-16 odd byte left",
         std::string("\xFF\xFE"
                     "A\0B",
                     5),
         65001, "A"},
        {"Shift-JIS", "' \x8D\x87\x8C\x76", 932, "' \x8D\x87\x8C\x76"},
        {"Windows-1252",
         "' se\xF1"
         "al",
         932,
         "' se\xF1"
         "al"},
        {"cut sequence at the end", "' caf\xC3", 932, "' caf\xC3"},
        {"overlong slash", "\xC0\xAF", 932, "\xC0\xAF"},
        {"surrogate", "\xED\xA0\x80", 932, "\xED\xA0\x80"},
        {"past U+10FFFF", "\xF4\x90\x80\x80", 932, "\xF4\x90\x80\x80"},
        // Past long runs of ASCII, which are passed over many bytes at a time.
        {"UTF-8 after 1,000 ASCII bytes", std::string(1000, 'a') + "\xC3\xA9", 65001,
         std::string(1000, 'a') + "\xC3\xA9"},
        {"Windows-1252 after 70 ASCII bytes", std::string(70, 'a') + "\xE9" + std::string(70, 'b'),
         932, std::string(70, 'a') + "\xE9" + std::string(70, 'b')},
        {"UTF-8, ASCII, then a broken sequence",
         "\xC3\xA9" + std::string(130, 'a') + "\xC3" + std::string(64, 'a'), 932,
         "\xC3\xA9" + std::string(130, 'a') + "\xC3" + std::string(64, 'a')},
        {"ASCII of every length up to the vector's", std::string(63, 'x'), 932,
         std::string(63, 'x')},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const SourceText s = DetectSource(c.file, 932);
        EXPECT_EQ(s.codePage, c.codePage);
        EXPECT_EQ(s.Bytes(c.file), c.bytes);
    }
    // The ANSI code page given is the one used for the rest.
    EXPECT_EQ(DetectSource("' se\xF1"
                           "al",
                           1252)
                  .codePage,
              1252);
}

TEST(CodePage, ChosenAnsiCodePageAndWhatItCanWrite) {
    const int before = AnsiCodePage();
    EXPECT_TRUE(SetAnsiCodePage(1252));
    EXPECT_EQ(AnsiCodePage(), 1252);
    EXPECT_EQ(DecodeAnsi("se\xF1"
                         "al"),
              u"señal");
    EXPECT_FALSE(SetAnsiCodePage(12345)); // unknown: the choice stays
    EXPECT_EQ(AnsiCodePage(), 1252);
    EXPECT_TRUE(Encodable(u"señal ?", 1252));
    EXPECT_FALSE(Encodable(u"señal 日本", 1252));
    EXPECT_TRUE(Encodable(u"日本 ｱ", 932));
    EXPECT_FALSE(Encodable(u"señal", 932));
    EXPECT_TRUE(Encodable(u"señal 日本 😀", 65001));
    SetAnsiCodePage(before);
}

TEST(Lines, Split) {
    struct Case {
        std::string bytes;
        std::vector<std::string> lines;
    } cases[] = {
        {"", {""}},
        {"a", {"a"}},
        {"a\r\n", {"a"}},
        {"a\r\nb", {"a", "b"}},
        {"a\rb\nc\r\nd", {"a", "b", "c", "d"}},
        {"\r\n\r\n", {"", ""}},
        {"\n\r", {"", ""}},
        {"a\n\nb\n", {"a", "", "b"}},
        {"\x83\x65\r\n\x81\x40", {"\x83\x65", "\x81\x40"}},
    };
    for (const Case &c : cases) {
        std::vector<std::string_view> got = SplitLines(c.bytes);
        EXPECT_EQ(std::vector<std::string>(got.begin(), got.end()), c.lines) << c.bytes;
        for (std::string_view v : got) // views into the input, not copies
            EXPECT_TRUE(v.data() >= c.bytes.data() && v.data() <= c.bytes.data() + c.bytes.size());
    }
}

// The byte index keeps the line rules of SplitLines, also across its
// eight-bytes-at-a-time scan, and decodes only what is asked for.
// A run of lines decoded at once reads as its lines decoded one by one, each
// followed by CR LF (SplitLines is the oracle; a run that ends with an end
// mark ends with an empty line).
TEST(Lines, DecodeLinesReadsAsItsLinesOneByOne) {
    const std::string cases[] = {
        "",
        "a",
        "a\r\nb",
        "a\nb\rc\r\n",
        "\r\n\r\n",
        "\n",
        "\r",
        "x\r\r\ny\n\r",
        "' \x8d\x87\x8c\x76\r\n\x93\xfa\x96\x7b\n",
        "lead at the end \x81\r\n\x81",
        std::string("nul\0inside\r\n", 13),
    };
    for (const std::string &bytes : cases) {
        SCOPED_TRACE(bytes);
        Text want;
        for (std::string_view line : SplitLines(bytes))
            want += Decode(line, 932) + u"\r\n";
        if (!bytes.empty() && (bytes.back() == '\r' || bytes.back() == '\n')) want += u"\r\n";
        EXPECT_EQ(DecodeLines(bytes, 932), want);
    }
}

// The cursor finds end marks 64 bytes at a time: a CR LF split between two
// such pieces is one end, a CR at the end of one before a line in the next is
// a lone CR, and every line agrees with SplitLines wherever the marks fall.
TEST(Lines, ByteLineCursorAgreesWithSplitLinesAcrossItsPieces) {
    const std::string marks[] = {"\r\n", "\r", "\n", "\n\r", "\r\r\n"};
    for (size_t at = 58; at <= 70; ++at) {
        for (const std::string &mark : marks) {
            for (const std::string &tail :
                 {std::string(), std::string("x"), std::string("y\r\n")}) {
                // A first line that puts the mark at `at`, a long second line
                // that reaches into the third piece, then the tail.
                const std::string bytes =
                    std::string(at, 'a') + mark + std::string(70, 'b') + "\r\n" + tail;
                SCOPED_TRACE(testing::Message() << at << " " << mark.size() << " " << tail);
                const std::vector<std::string_view> want = SplitLines(bytes);
                ByteLineCursor cursor(bytes);
                ByteLineCursor::Line line;
                std::vector<std::string_view> got;
                while (cursor.Next(line))
                    got.push_back(
                        std::string_view(bytes).substr(line.begin, line.end - line.begin));
                EXPECT_EQ(got, want);
                const bool crLfOnly = mark == "\r\n"; // a last line may have no mark
                EXPECT_EQ(cursor.EndedCrLfOnly(), crLfOnly);
            }
        }
    }
}

// A text of at least `length` bytes, of pieces drawn one after another by a
// generator that `seed` carries from one text to the next.
std::string TextOfPieces(std::span<const std::string> pieces, size_t length, uint32_t &seed) {
    std::string bytes;
    while (bytes.size() < length) {
        seed = seed * 1103515245u + 12345u;
        bytes += pieces[(seed >> 16) % pieces.size()];
    }
    return bytes;
}

// Passing over lines 64 bytes at a time never passes a line that begins with
// the keyword after its blanks, and counts every line it passes: texts of
// blanks, tabs, every end mark, near misses and the keyword in any case, whose
// lines and blank runs cross the 64-byte pieces everywhere.
TEST(Lines, ByteLineCursorPassesOnlyLinesWithoutTheKeyword) {
    const std::string_view keyword = "end sub";
    const std::string pieces[] = {" ",  "\t",      "    ",    "\r\n",      "\r",
                                  "\n", "End Sub", "end sub", "END SUB x", "End If",
                                  "e",  "x = 1",   "End Su",  "\x83\x65"};
    auto begins = [&](std::string_view line) {
        size_t k = 0;
        while (k < line.size() && (line[k] == ' ' || line[k] == '\t'))
            ++k;
        if (line.size() - k < keyword.size()) return false;
        for (size_t i = 0; i < keyword.size(); ++i)
            if (std::tolower(static_cast<unsigned char>(line[k + i])) != keyword[i]) return false;
        return true;
    };
    uint32_t seed = 7;
    for (int round = 0; round < 3000; ++round) {
        const std::string bytes = TextOfPieces(pieces, 1 + round % 400, seed);
        SCOPED_TRACE(bytes);
        const std::vector<std::string_view> want = SplitLines(bytes);
        ByteLineCursor cursor(bytes);
        ByteLineCursor::Line line;
        size_t index = 0;
        for (;;) {
            const size_t passed = cursor.PassLinesNotBeginning(keyword);
            for (size_t i = index; i < index + passed && i < want.size(); ++i)
                EXPECT_FALSE(begins(want[i])) << "passed line " << i;
            index += passed;
            if (!cursor.Next(line)) break;
            ASSERT_LT(index, want.size());
            EXPECT_EQ(std::string_view(bytes).substr(line.begin, line.end - line.begin),
                      want[index]);
            ++index;
        }
        EXPECT_EQ(index, want.size());
        ByteLineCursor lineByLine(bytes);
        while (lineByLine.Next(line)) {
        }
        EXPECT_EQ(cursor.EndedCrLfOnly(), lineByLine.EndedCrLfOnly());
    }
}

// Every form of the pass this processor runs stops at the same line with the
// same count and the same lone mark, from every line start of texts whose
// lines, blanks and near misses cross the 64-byte pieces everywhere.
TEST(Lines, EveryFormOfThePassAgrees) {
    const std::span<const PassFn> forms = PassForms();
    if (forms.size() < 2) GTEST_SKIP() << "one form runs here";
    const std::string pieces[] = {" ",     "\t",      "    ",     "\r\n",   "\r",
                                  "\n",    "End Sub", "end sub",  "End If", "e",
                                  "x = 1", "End Su",  "\x83\x65", "E",      "eEnd Sub"};
    uint32_t seed = 11;
    for (int round = 0; round < 600; ++round) {
        const std::string bytes = TextOfPieces(pieces, 1 + round % 700, seed);
        SCOPED_TRACE(bytes);
        std::vector<size_t> starts;
        ByteLineCursor::Line line;
        for (ByteLineCursor c(bytes); c.Next(line);)
            starts.push_back(line.begin);
        for (const size_t pos : starts) {
            if (pos >= bytes.size()) continue;
            bool lone0 = false;
            const PassStop want = forms[0](bytes.data(), bytes.size(), pos, "end sub", lone0);
            for (size_t f = 1; f < forms.size(); ++f) {
                bool lone = false;
                const PassStop got = forms[f](bytes.data(), bytes.size(), pos, "end sub", lone);
                EXPECT_EQ(got.at, want.at) << "form " << f << " from " << pos;
                EXPECT_EQ(got.ends, want.ends) << "form " << f << " from " << pos;
                EXPECT_EQ(lone, lone0) << "form " << f << " from " << pos;
            }
        }
    }
}

// The length of the ASCII run at the start, in every form, against byte by byte: a
// byte of 0x80 or above at every place of texts of many lengths, from every offset.
TEST(Lines, EveryFormOfTheAsciiRunAgrees) {
    std::string bytes(300, 'a');
    for (const AsciiFn form : AsciiForms())
        for (size_t high = 0; high <= bytes.size(); ++high) {
            std::string b = bytes;
            if (high < b.size()) b[high] = static_cast<char>(0x80 + high % 128);
            for (size_t from : {size_t{0}, size_t{1}, size_t{7}, size_t{33}})
                for (size_t n : {b.size() - from, (b.size() - from) / 2, size_t{15}, size_t{64}}) {
                    if (from + n > b.size()) continue;
                    const size_t want = high >= from && high < from + n ? high - from : n;
                    EXPECT_EQ(form(b.data() + from, n), want)
                        << "high at " << high << " from " << from << " n " << n;
                }
        }
    EXPECT_EQ(AsciiPrefix(bytes.data(), 0), 0u);
}

TEST(Lines, ReadTextLinesDecodes) {
    if (AnsiCodePage() != 932) GTEST_SKIP() << "needs code page 932";
    TempFolder dir;
    Touch((dir / "m.bas").string(), "Sub A()\n' \x83\x65\x83\x58\x83\x67\r\nEnd Sub\r\n");
    EXPECT_EQ(ReadTextLines(FromUtf8((dir / "m.bas").string())),
              (std::vector<Text>{u"Sub A()", u"' テスト", u"End Sub"}));
    // The lines name files: a byte that starts no character is kept.
    Touch((dir / "p.vbp").string(), "Module=M; x\x81 y.bas\r\n");
    EXPECT_EQ(ReadTextLines(FromUtf8((dir / "p.vbp").string())),
              (std::vector<Text>{u"Module=M; x\xdc81 y.bas"}));
}

class WorkFolder : public ::testing::Test {
protected:
    void SetUp() override {
        const char *old = std::getenv("XDG_CACHE_HOME");
        hadOld_ = old != nullptr;
        if (old) old_ = old;
        ::setenv("XDG_CACHE_HOME", ((cache_ / "c").string()).c_str(), 1);
    }
    void TearDown() override {
        if (hadOld_)
            ::setenv("XDG_CACHE_HOME", old_.c_str(), 1);
        else
            ::unsetenv("XDG_CACHE_HOME");
    }
    Text Fallback() const { return FromUtf8((cache_ / "c/quillmap/tmp").string()); }

    TempFolder base_, cache_;
    bool hadOld_ = false;
    std::string old_;
};

TEST_F(WorkFolder, EmptiesExistingFolder) {
    fs::create_directory((base_ / "tmp").string());
    Touch((base_ / "tmp/old.txt").string());
    const Text expected = FromUtf8((base_ / "tmp").string());
    EXPECT_EQ(WorkFolderFor(base_.text()), expected);
    EXPECT_EQ(PrepareWorkFolder(base_.text()), expected);
    EXPECT_FALSE(fs::exists((base_ / "tmp/old.txt").string()));
}

TEST_F(WorkFolder, CreatesMissingFolder) {
    const Text expected = FromUtf8((base_ / "tmp").string());
    EXPECT_EQ(WorkFolderFor(base_.text()), expected);
    EXPECT_EQ(PrepareWorkFolder(base_.text()), expected);
    EXPECT_TRUE(fs::is_directory((base_ / "tmp").string()));
}

TEST_F(WorkFolder, NeverTheSystemTmp) {
    EXPECT_EQ(WorkFolderFor(u""), Fallback());
    EXPECT_EQ(WorkFolderFor(u"/"), Fallback());
}

TEST_F(WorkFolder, FileInTheWayUsesCacheFolder) {
    Touch((base_ / "tmp").string());
    EXPECT_EQ(WorkFolderFor(base_.text()), Fallback());
    EXPECT_EQ(PrepareWorkFolder(base_.text()), Fallback());
    EXPECT_TRUE(FolderExists(Fallback()));
    Touch(com::ToUtf8(Fallback()) + "/left.txt");
    PrepareWorkFolder(base_.text());
    EXPECT_FALSE(FileExists(Fallback() + u"/left.txt"));
}

// Writable as root too: the installed tree's own bin and lib folders are never used.
TEST_F(WorkFolder, InstalledTreeUsesCacheFolder) {
    fs::create_directories((base_ / "usr/bin").string());
    fs::create_directories((base_ / "usr/lib/quillmap").string());
    for (const char *folder : {"usr/bin", "usr/lib/quillmap", "usr/lib/quillmap/"}) {
        SCOPED_TRACE(folder);
        const Text base = FromUtf8((base_ / folder).string());
        EXPECT_TRUE(IsInstalledFolder(base));
        EXPECT_EQ(WorkFolderFor(base), Fallback());
        EXPECT_EQ(PrepareWorkFolder(base), Fallback());
    }
    EXPECT_FALSE(fs::exists((base_ / "usr/bin/tmp").string()));
    EXPECT_FALSE(fs::exists((base_ / "usr/lib/quillmap/tmp").string()));
    // A build folder's bin has no lib/quillmap beside it.
    fs::create_directories((base_ / "build/bin").string());
    EXPECT_FALSE(IsInstalledFolder(FromUtf8((base_ / "build/bin").string())));
    EXPECT_EQ(WorkFolderFor(FromUtf8((base_ / "build/bin").string())),
              FromUtf8((base_ / "build/bin/tmp").string()));
}

TEST(DataFile, BesideTheProgramElseTheInstalledShareFolder) {
    TempFolder dir;
    fs::create_directories((dir / "build/bin").string());
    fs::create_directories((dir / "usr/bin").string());
    fs::create_directories((dir / "usr/share/quillmap").string());
    fs::create_directories((dir / "other").string());
    Touch((dir / "build/bin/Quillmap.hlp").string());
    Touch((dir / "usr/share/quillmap/Quillmap.hlp").string());
    struct Case {
        const char *programFolder, *expected;
    } cases[] = {
        {"build/bin", "build/bin/Quillmap.hlp"},
        {"usr/bin", "usr/share/quillmap/Quillmap.hlp"},
        {"usr/bin/", "usr/share/quillmap/Quillmap.hlp"},
        {"other", "other/Quillmap.hlp"}, // missing everywhere: the place beside the program
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.programFolder);
        EXPECT_EQ(DataFile(FromUtf8((dir / c.programFolder).string()), u"Quillmap.hlp"),
                  FromUtf8((dir / c.expected).string()));
    }
}

TEST(Process, RunAndWait) {
    RunResult ok = RunAndWait({"/bin/true"});
    EXPECT_TRUE(ok.started);
    EXPECT_EQ(ok.exitCode, 0);
    RunResult fails = RunAndWait({"false"}); // looked up on PATH
    EXPECT_TRUE(fails.started);
    EXPECT_EQ(fails.exitCode, 1);
    RunResult missing = RunAndWait({"quillmap-no-such-program", "arg"});
    EXPECT_FALSE(missing.started);
    EXPECT_EQ(missing.spawnErrno, ENOENT);
    // Standard input is closed: cat ends at once instead of waiting.
    EXPECT_EQ(RunAndWait({"cat"}).exitCode, 0);
}

} // namespace
} // namespace qm::sys
