// Writing files through a temporary file renamed into place: what a writer finds at
// a name (a link, a folder, a pipe, a file it must not touch) and what it leaves.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "platform/com/error.h"
#include "platform/system/file_read.h"
#include "platform/system/file_write.h"
#include "tests/00_support/temp_folder.h"

namespace qm::sys {
namespace {

namespace fs = std::filesystem;
using test::TempFolder;
using Existing = FolderWriter::Existing;

Text U(const fs::path &p) {
    return com::FromUtf8(p.string());
}

std::string Read(const fs::path &p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::vector<std::string> Entries(const fs::path &folder) {
    std::vector<std::string> names;
    for (const auto &e : fs::directory_iterator(folder))
        names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// The error a write raised, or nothing.
std::optional<com::Error> WriteError(FolderWriter &w, TextView name, Existing existing) {
    try {
        w.Write(name, "new", existing, u"Test!Write");
    } catch (const com::Error &e) {
        return e;
    }
    return std::nullopt;
}

std::optional<com::FaultKind> KindOf(const std::optional<com::Error> &e) {
    if (!e || !e->fault()) return std::nullopt;
    return e->fault()->kind();
}

TEST(SafeFileStem, NamesEverySystemHolds) {
    const std::pair<std::u16string, std::u16string> cases[] = {
        {u"Module1", u"Module1"},
        {u"50%/a", u"50%25%2Fa"},
        {u"Esc\x1b[2J", u"Esc%1B[2J"},
        {u"cr\rlf\ntab\t", u"cr%0Dlf%0Atab%09"},
        {u"star*q?\"<>|", u"star%2Aq%3F%22%3C%3E%7C"},
        {u"name:stream", u"name%3Astream"},
        {u"a\\b", u"a%5Cb"},
        {u"rlo\u202Etxt", u"rlo\u202Etxt"}, // held by every system; listings escape it
        {u"CON", u"CON_"},
        {u"nul", u"nul_"},
        {u"Aux.old", u"Aux_.old"},
        {u"com1", u"com1_"},
        {u"LPT9", u"LPT9_"},
        {u"COM\u00B9", u"COM\u00B9_"},
        {u"COM0", u"COM0"},
        {u"CONSOLE", u"CONSOLE"},
        {u"ACON", u"ACON"},
        {u".bas", u".bas"},
        {u"\u5408\u8a08", u"\u5408\u8a08"},
    };
    for (const auto &[name, stem] : cases)
        EXPECT_EQ(SafeFileStem(name), stem) << com::ToUtf8(stem);
    // A long name is cut to whole characters, within the bound.
    const Text stem = SafeFileStem(Text(150, u'\u5408'));
    EXPECT_LE(com::ToUtf8(stem).size(), kMaxStemBytes);
    EXPECT_EQ(stem, Text(66, u'\u5408'));
}

// Whatever has the name, a link is never followed: kept, the name is taken (58);
// replaced, the link is refused (75) and what it leads to keeps its bytes, also
// where it leads nowhere.
TEST(FolderWriter, NeverWritesThroughALink) {
    TempFolder dir;
    const fs::path out = dir / "out";
    fs::create_directory(out);
    dir.Write("mine.txt", "mine");
    fs::create_symlink(dir / "mine.txt", out / "live.bas");
    fs::create_symlink(dir / "gone.txt", out / "dangling.bas");
    FolderWriter w(U(out));
    for (const char16_t *name : {u"live.bas", u"dangling.bas"}) {
        SCOPED_TRACE(com::ToUtf8(name));
        const std::optional<com::Error> kept = WriteError(w, name, Existing::Kept);
        ASSERT_TRUE(kept);
        EXPECT_EQ(kept->number(), com::err::kFileExists);
        const std::optional<com::Error> replaced = WriteError(w, name, Existing::Replaced);
        ASSERT_TRUE(replaced);
        EXPECT_EQ(replaced->number(), com::err::kPathFileAccess);
        EXPECT_EQ(KindOf(replaced), com::FaultKind::LinkNotFollowed);
        EXPECT_NE(replaced->description().find(U(out / com::ToUtf8(name))), Text::npos);
    }
    EXPECT_EQ(Read(dir / "mine.txt"), "mine");
    EXPECT_FALSE(fs::exists(fs::symlink_status(dir / "gone.txt")));
    EXPECT_TRUE(fs::is_symlink(out / "live.bas"));
    EXPECT_EQ(Entries(out), (std::vector<std::string>{"dangling.bas", "live.bas"}));
}

// The folder is the one opened: moved away and its name given to another folder, the
// files still go into it; the folder named may be a link.
TEST(FolderWriter, WritesIntoTheFolderItOpened) {
    TempFolder dir;
    fs::create_directory(dir / "real");
    fs::create_directory_symlink(dir / "real", dir / "named");
    FolderWriter w(U(dir / "named"));
    w.Write(u"a.bas", "a", Existing::Kept);
    fs::rename(dir / "real", dir / "moved");
    fs::create_directory(dir / "real");
    w.Write(u"b.bas", "b", Existing::Kept);
    w.Flush();
    EXPECT_EQ(Entries(dir / "moved"), (std::vector<std::string>{"a.bas", "b.bas"}));
    EXPECT_TRUE(Entries(dir / "real").empty());
    EXPECT_EQ(w.PathOf(u"b.bas"), U(dir / "named" / "b.bas"));
}

// A replaced file is a new file renamed over the old one: whoever has the old one
// open reads it whole, the new one keeps the old one's permissions, and only the
// written names are left. A scratch file of the work folder, not waited for on the
// disk, is replaced the same way.
TEST(FolderWriter, ReplacesAFileWhole) {
    for (const bool scratch : {false, true}) {
        SCOPED_TRACE(scratch ? "scratch" : "lasting");
        TempFolder dir;
        const fs::path file = dir.Write("m.bas", "old content");
        ::chmod(file.c_str(), 0640);
        std::ifstream reader(file, std::ios::binary);
        struct stat before;
        ASSERT_EQ(::stat(file.c_str(), &before), 0);
        if (scratch) {
            WriteWorkFileBytes(U(file), "new content");
        } else {
            FolderWriter w(dir.text());
            w.Write(u"m.bas", "new content", Existing::Replaced);
        }
        struct stat after;
        ASSERT_EQ(::stat(file.c_str(), &after), 0);
        EXPECT_NE(after.st_ino, before.st_ino);
        EXPECT_EQ(after.st_mode & 07777, 0640u);
        EXPECT_EQ(std::string(std::istreambuf_iterator<char>(reader), {}), "old content");
        EXPECT_EQ(Read(file), "new content");
        EXPECT_EQ(Entries(dir.path()), (std::vector<std::string>{"m.bas"}));
    }
}

// Neither mode writes over a protected file (found by what it is, under any name: a
// hard link too), nor replaces a folder or a pipe; a name that is no name is refused.
TEST(FolderWriter, RefusesWhatItMustNotReplace) {
    TempFolder dir;
    const fs::path input = dir.Write("Input.bas", "input");
    fs::create_hard_link(input, dir / "Alias.bas");
    fs::create_directory(dir / "Folder.bas");
    ASSERT_EQ(::mkfifo((dir / "Pipe.bas").c_str(), 0600), 0);
    FolderWriter w(dir.text());
    w.Protect({*IdentityOf(U(input))});
    struct Case {
        const char16_t *name;
        Existing existing;
        int number;
        std::optional<com::FaultKind> kind;
    } cases[] = {
        {u"Input.bas", Existing::Kept, com::err::kPathFileAccess, com::FaultKind::ReadByTheProject},
        {u"Input.bas", Existing::Replaced, com::err::kPathFileAccess,
         com::FaultKind::ReadByTheProject},
        {u"Alias.bas", Existing::Replaced, com::err::kPathFileAccess,
         com::FaultKind::ReadByTheProject},
        {u"Folder.bas", Existing::Replaced, com::err::kPathFileAccess,
         com::FaultKind::PathFileAccessAt},
        {u"Pipe.bas", Existing::Replaced, com::err::kPathFileAccess,
         com::FaultKind::NotARegularFile},
        {u"Pipe.bas", Existing::Kept, com::err::kFileExists, com::FaultKind::FileExistsAt},
        {u"..", Existing::Replaced, com::err::kPathFileAccess, com::FaultKind::PathFileAccessAt},
        {u"a/b", Existing::Replaced, com::err::kPathFileAccess, com::FaultKind::PathFileAccessAt},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(com::ToUtf8(c.name));
        const std::optional<com::Error> e = WriteError(w, c.name, c.existing);
        ASSERT_TRUE(e);
        EXPECT_EQ(e->number(), c.number);
        EXPECT_EQ(KindOf(e), c.kind);
    }
    EXPECT_EQ(Read(input), "input");
    EXPECT_EQ(Entries(dir.path()),
              (std::vector<std::string>{"Alias.bas", "Folder.bas", "Input.bas", "Pipe.bas"}));
}

// WriteFileBytes writes where the caller's own link leads (the link stays), and into a
// device it is named; WriteNewFileBytes takes a link for a file that is there.
TEST(FolderWriter, NamedPathsFollowTheCallersLinks) {
    TempFolder dir;
    dir.Write("target.txt", "old");
    fs::create_symlink("target.txt", dir / "link.txt");
    WriteFileBytes(U(dir / "link.txt"), "new");
    EXPECT_TRUE(fs::is_symlink(dir / "link.txt"));
    EXPECT_EQ(Read(dir / "target.txt"), "new");
    fs::create_symlink(dir / "later.txt", dir / "ahead.txt");
    WriteFileBytes(U(dir / "ahead.txt"), "made");
    EXPECT_EQ(Read(dir / "later.txt"), "made");
    WriteFileBytes(u"/dev/null", "nothing");
    try {
        WriteNewFileBytes(U(dir / "link.txt"), "x");
        ADD_FAILURE() << "no error";
    } catch (const com::Error &e) {
        EXPECT_EQ(e.number(), com::err::kFileExists);
    }
    EXPECT_EQ(Read(dir / "target.txt"), "new");
}

} // namespace
} // namespace qm::sys
