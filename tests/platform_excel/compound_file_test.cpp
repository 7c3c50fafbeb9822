// The compound file reader: what it reads against libgsf's reader (the files of
// libgsf's writer and the corpus), and damaged files, each refused with its error.

#include <gsf/gsf-infile-msole.h>
#include <gsf/gsf-infile.h>
#include <gsf/gsf-input-memory.h>
#include <gsf/gsf-outfile-msole.h>
#include <gsf/gsf-outfile.h>
#include <gsf/gsf-output-memory.h>
#include <gsf/gsf-utils.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <map>

#include "platform/excel/byte_reader.h"
#include "platform/excel/compound_file.h"
#include "platform/excel/package.h"
#include "platform/excel/read_error.h"
#include "tests/platform_excel/excel_test_util.h"

namespace qm::xls::test {
namespace {

// Stream contents by path ("VBA/dir"); a storage is a path ending in "/".
using Tree = std::map<std::string, std::string>;

// Repeatable test bytes: with seed 1 the first two are 7 and 138. The i / 251 term matters,
// because i * 131 alone repeats after 256 bytes; 512-byte sectors would then all be equal, and a
// reader that mixed up their order would still pass.
std::string Pattern(size_t n, int seed) {
    std::string s(n, '\0');
    for (size_t i = 0; i < n; ++i)
        s[i] = static_cast<char>((i * 131 + static_cast<size_t>(seed) * 7 + i / 251) & 0xFF);
    return s;
}

// libgsf's writer, with the sector size given: 512 (version 3) or 4096 (version 4).
std::string WriteCompoundFile(const Tree &tree, guint sectorSize = 512) {
    gsf_init();
    GsfOutput *memory = gsf_output_memory_new();
    GsfOutfile *root = gsf_outfile_msole_new_full(memory, sectorSize, 64);
    // Open storages by path with the trailing "/"; the root has the empty path.
    std::map<std::string, GsfOutfile *> storages{{"", root}};
    // The map is sorted, so "VBA/" comes before "VBA/dir" and the parent is open when its child
    // needs it. A tree that names a child without listing its storage makes at() throw.
    for (const auto &[path, content] : tree) {
        const bool storage = path.ends_with('/');
        const std::string name = storage ? path.substr(0, path.size() - 1) : path;
        const size_t slash = name.rfind('/');
        // For "A/B/x" the parent key is "A/B/", slash included, and the leaf is "x". For the
        // storage "A/B/" the last slash was cut off first, which gives "A/" and "B".
        GsfOutfile *parent =
            storages.at(slash == std::string::npos ? "" : name.substr(0, slash + 1));
        const std::string leaf = slash == std::string::npos ? name : name.substr(slash + 1);
        GsfOutput *child = gsf_outfile_new_child(parent, leaf.c_str(), storage);
        // A storage stays open for the children still to come; a stream is written, closed and
        // released at once.
        if (storage) {
            storages[path] = GSF_OUTFILE(child);
            continue;
        }
        gsf_output_write(child, content.size(), reinterpret_cast<const guint8 *>(content.data()));
        gsf_output_close(child);
        g_object_unref(child);
    }
    // Storages close after their children, the deepest first.
    for (auto it = storages.rbegin(); it != storages.rend(); ++it) {
        gsf_output_close(GSF_OUTPUT(it->second));
        g_object_unref(it->second);
    }
    // The bytes belong to the memory output, so they are copied before it is released.
    const auto *bytes = gsf_output_memory_get_bytes(GSF_OUTPUT_MEMORY(memory));
    std::string out(reinterpret_cast<const char *>(bytes),
                    static_cast<size_t>(gsf_output_size(memory)));
    g_object_unref(memory);
    return out;
}

// Every stream libgsf's reader finds, by path.
void GsfRead(GsfInfile *storage, const std::string &prefix, Tree &out) {
    for (int i = 0; i < gsf_infile_num_children(storage); ++i) {
        GsfInput *child = gsf_infile_child_by_index(storage, i);
        // An ASSERT needs a function that returns void, which is why the tree comes back through
        // `out`. It leaves the current level alone; the callers above go on.
        ASSERT_TRUE(child);
        const std::string path = prefix + gsf_infile_name_by_index(storage, i);
        // The type alone does not settle it, since a stream can come back as an infile too; a
        // negative child count marks it as a stream. An empty storage has a count of 0 and is
        // still a storage.
        if (GSF_IS_INFILE(child) && gsf_infile_num_children(GSF_INFILE(child)) >= 0) {
            out[path + "/"];
            GsfRead(GSF_INFILE(child), path + "/", out);
        } else {
            std::string bytes(static_cast<size_t>(gsf_input_size(child)), '\0');
            // An empty stream is recorded without a read, because the assertion takes a null
            // result for a failure.
            if (!bytes.empty()) {
                ASSERT_TRUE(
                    gsf_input_read(child, bytes.size(), reinterpret_cast<guint8 *>(bytes.data())));
            }
            out[path] = std::move(bytes);
        }
        g_object_unref(child);
    }
}

// Reads the file with libgsf. The input uses the string's memory without taking it over, so `file`
// must stay alive during the call. If libgsf cannot open it, the test is marked as failed and the
// tree is empty.
Tree GsfTree(const std::string &file) {
    gsf_init();
    GsfInput *input = gsf_input_memory_new(reinterpret_cast<const guint8 *>(file.data()),
                                           static_cast<gsf_off_t>(file.size()), FALSE);
    GsfInfile *root = gsf_infile_msole_new(input, nullptr);
    // The infile holds its own reference to the input, so this one can go.
    g_object_unref(input);
    Tree tree;
    EXPECT_TRUE(root);
    if (!root) return tree;
    GsfRead(root, "", tree);
    g_object_unref(root);
    return tree;
}

// The same paths read through our reader.
Tree OurTree(const std::string &file, const Tree &paths) {
    const Storage root = OpenCompoundFile(file);
    Tree tree;
    for (const auto &[path, content] : paths) {
        const bool storage = path.ends_with('/');
        const std::string name = storage ? path.substr(0, path.size() - 1) : path;
        std::optional<Storage> at = root;
        size_t from = 0;
        // Opens one storage for each part before the last slash: "VBA/dir" opens "VBA" and leaves
        // "dir" as the leaf.
        for (size_t slash; (slash = name.find('/', from)) != std::string::npos; from = slash + 1)
            at = at->ChildStorage(name.substr(from, slash - from));
        const std::string leaf = name.substr(from);
        EXPECT_TRUE(at->Has(leaf)) << path;
        if (storage) {
            // A path our reader cannot open is left out of the tree, so the comparison with
            // libgsf's tree fails on it.
            if (at->ChildStorage(leaf)) tree[path];
        } else if (std::optional<std::string> bytes = at->ReadStream(leaf)) {
            tree[path] = std::move(*bytes);
        }
    }
    return tree;
}

void ExpectSameAsGsf(const std::string &file, const std::string &what) {
    SCOPED_TRACE(what);
    const Tree expected = GsfTree(file);
    // Without this check two empty trees would count as a match.
    EXPECT_FALSE(expected.empty());
    EXPECT_EQ(OurTree(file, expected), expected);
}

// The sizes choose how a stream is stored: those under 4096 bytes (300 and 700) go into the mini
// stream, 5000 and 9000 into sectors of their own. An empty stream and a storage inside a storage
// are covered too.
Tree SmallTree() {
    return {{"Workbook", Pattern(5000, 1)},
            {"_VBA_PROJECT_CUR/", ""},
            {"_VBA_PROJECT_CUR/PROJECT", Pattern(300, 2)},
            {"_VBA_PROJECT_CUR/VBA/", ""},
            {"_VBA_PROJECT_CUR/VBA/dir", Pattern(700, 3)},
            {"_VBA_PROJECT_CUR/VBA/Module1", Pattern(9000, 4)},
            {"_VBA_PROJECT_CUR/VBA/empty", ""}};
}

TEST(CompoundFile, ReadsWhatLibgsfWrote) {
    ExpectSameAsGsf(WriteCompoundFile(SmallTree()), "512-byte sectors");
    ExpectSameAsGsf(WriteCompoundFile(SmallTree(), 4096), "4096-byte sectors");
    // More than 109 FAT sectors: the rest are listed in DIFAT sectors.
    Tree big = SmallTree();
    // 9 MiB is 18432 sectors of 512 bytes; at 128 entries to a FAT sector, that takes 144 FAT
    // sectors for this stream alone.
    big["Big"] = Pattern(9u << 20, 5);
    ExpectSameAsGsf(WriteCompoundFile(big), "DIFAT sectors");
}

TEST(CompoundFile, NamesMatchWithoutRegardToCase) {
    const std::string file = WriteCompoundFile(SmallTree()); // outlives the storage
    const Storage root = OpenCompoundFile(file);
    EXPECT_EQ(root.ReadStream("WORKBOOK"), Pattern(5000, 1));
    const std::optional<Storage> vba = root.ChildStorage("_vba_project_cur")->ChildStorage("vba");
    ASSERT_TRUE(vba);
    EXPECT_EQ(vba->ReadStream("DIR"), Pattern(700, 3));
    // A missing stream is an empty result and not an error.
    EXPECT_FALSE(vba->ReadStream("Module2"));
    EXPECT_FALSE(root.ChildStorage("Workbook")) << "a stream is no storage";
    EXPECT_FALSE(root.ReadStream("_VBA_PROJECT_CUR")) << "a storage is no stream";
}

TEST(CompoundFile, EveryCorpusFileReadsAsLibgsfReadsIt) {
    const std::string corpus = CorpusFolder();
    if (corpus.empty()) GTEST_SKIP() << "no shared corpus at " << QM_SHARED_DIR;
    for (const auto &entry : std::filesystem::directory_iterator(corpus))
        if (entry.path().extension() == ".xls")
            ExpectSameAsGsf(ReadBytes(entry.path().string()), entry.path().filename().string());
    // A package's VBA project part is a compound file too.
    const std::filesystem::path packages = std::filesystem::path(corpus).parent_path() / "xlsm";
    // The folder of packages is optional: without it the test ends here with what the .xls files
    // showed.
    if (!std::filesystem::is_directory(packages)) return;
    for (const auto &entry : std::filesystem::directory_iterator(packages)) {
        if (entry.path().extension() != ".xlsm") continue;
        // Packages without a VBA project part are passed over.
        if (const auto part = ReadVbaProjectPart(ReadBytes(entry.path().string())).part)
            ExpectSameAsGsf(*part, entry.path().filename().string());
    }
}

// Where the structures of a file of libgsf's writer lie (512-byte sectors), to damage them.
class Layout {
public:
    // Keeps a reference, so the edits land in the caller's string, which has to outlive the
    // Layout.
    explicit Layout(std::string &file) : f_(file) {}
    // The header takes the first 512 bytes, so sector 0 starts at 512 and sector 3 at 2048.
    size_t Sector(uint32_t s) const { return (size_t{s} + 1) * 512; }
    uint32_t U32(size_t at) const { return LoadU32(Bytes() + at); }
    // Writes the lowest byte first, the order the file format uses.
    void Set(size_t at, uint32_t v) {
        for (int i = 0; i < 4; ++i)
            f_[at + i] = static_cast<char>(v >> (8 * i));
    }
    // The header lists the FAT sectors from offset 76, and each holds 128 entries of four bytes.
    // The entry of sector 130 is thus in the second FAT sector, 8 bytes in. The header has room
    // for 109 of them, so this works for sectors below 109 * 128 = 13952.
    size_t FatEntry(uint32_t s) const { return Sector(U32(76 + 4 * (s / 128))) + 4 * (s % 128); }
    // The mini FAT is itself a chain of sectors starting at the number in offset 60, so its later
    // sectors are found through the FAT.
    size_t MiniFatEntry(uint32_t m) const {
        uint32_t s = U32(60);
        for (uint32_t i = 0; i < m / 128; ++i)
            s = U32(FatEntry(s));
        return Sector(s) + 4 * (m % 128);
    }
    // The directory entry named `name` (the directory's first sector holds four).
    size_t Entry(const std::u16string &name) const {
        // Follows the directory's chain to its end; numbers from 0xFFFFFFFA up are markers and not
        // sectors. The match is exact, case included.
        for (uint32_t s = U32(48); s < 0xFFFFFFFA; s = U32(FatEntry(s)))
            for (size_t e = Sector(s); e < Sector(s) + 512; e += 128) {
                std::u16string n;
                for (size_t i = 0; i < 32 && LoadU16(Bytes() + e + 2 * i); ++i)
                    n.push_back(LoadU16(Bytes() + e + 2 * i));
                if (n == name) return e;
            }
        // The test is marked as failed, but the caller gets offset 0 and goes on.
        ADD_FAILURE() << "no entry";
        return 0;
    }
    // An entry's id is its position along the directory chain, four to a sector: the third entry
    // of the second sector is 4 + 2 = 6. The walk stops at the first sector that ends past the
    // entry, so the directory's sectors must lie in ascending order.
    uint32_t EntryId(const std::u16string &name) const {
        const size_t at = Entry(name);
        uint32_t id = 0;
        for (uint32_t s = U32(48); Sector(s) + 512 <= at; s = U32(FatEntry(s)))
            id += 4;
        return id + static_cast<uint32_t>((at % 512) / 128);
    }

private:
    const unsigned char *Bytes() const {
        return reinterpret_cast<const unsigned char *>(f_.data());
    }
    std::string &f_;
};

TEST(CompoundFile, DamagedFilesAreRefusedWithTheirFault) {
    // "Big" is over 4096 bytes and lies in ordinary sectors, "Small" in the mini stream, so both
    // kinds of chain can be damaged.
    const Tree tree{{"Big", Pattern(6000, 1)}, {"Small", Pattern(1000, 2)}};
    const std::string good = WriteCompoundFile(tree);
    Tree large = tree;
    // 8 MiB needs 128 FAT sectors, more than the 109 the header can list, so this file has a DIFAT
    // sector.
    large["Huge"] = Pattern(8u << 20, 3);
    const std::string withDifat = WriteCompoundFile(large);
    // An ordinary sector number, below the special markers, but 8 GiB into a file of a few KiB.
    constexpr uint32_t kFar = 0x00FFFFFF;
    using Edit = std::function<void(std::string &, Layout &)>;
    struct Case {
        const char *what;
        Edit edit;
        const char *stream; // read after opening; null: the open fails
        const char *detail;
        // The file to damage; null stands for `good`.
        const std::string *file = nullptr;
    };
    const Case cases[] = {
        {"truncated header", [](std::string &f, Layout &) { f.resize(300); }, nullptr,
         "ヘッダーが途中で切れています"},
        {"cut after the header", [](std::string &f, Layout &) { f.resize(1024); }, nullptr,
         "途中で切れています"},
        {"odd sector size", [](std::string &f, Layout &) { f[30] = 10; }, nullptr,
         "セクタの大きさ"},
        {"loop in a FAT chain",
         [](std::string &, Layout &l) {
             // Offset 116 of a directory entry is the stream's first sector. Pointing the second
             // sector back at the first gives a loop of two, while 6000 bytes need twelve.
             const uint32_t start = l.U32(l.Entry(u"Big") + 116);
             l.Set(l.FatEntry(l.U32(l.FatEntry(start))), start);
         },
         "Big", "循環"},
        {"FAT leads out of the file",
         [](std::string &, Layout &l) { l.Set(l.FatEntry(l.U32(l.Entry(u"Big") + 116)), kFar); },
         "Big", "途中で切れています"},
        {"chain ends early",
         [](std::string &, Layout &l) {
             // The end marker after the first sector leaves 512 of the 6000 bytes reachable.
             l.Set(l.FatEntry(l.U32(l.Entry(u"Big") + 116)), 0xFFFFFFFE);
         },
         "Big", "途中で切れています"},
        {"start sector out of range",
         [](std::string &, Layout &l) { l.Set(l.Entry(u"Big") + 116, kFar); }, "Big",
         "途中で切れています"},
        {"size past the file",
         [](std::string &, Layout &l) { l.Set(l.Entry(u"Big") + 120, 1u << 30); }, "Big",
         "ファイルより大きく"},
        {"mini stream past its end",
         [](std::string &, Layout &l) { l.Set(l.Entry(u"Small") + 116, 5000); }, "Small",
         "ミニストリームの外"},
        {"loop in a mini FAT chain",
         [](std::string &, Layout &l) {
             // The fourth mini sector leads back to the first, so the loop holds 256 bytes of the
             // 1000. This counts on the writer placing the stream's mini sectors one after
             // another.
             const uint32_t start = l.U32(l.Entry(u"Small") + 116);
             l.Set(l.MiniFatEntry(start + 3), start);
         },
         "Small", "循環"},
        {"directory cycle",
         [](std::string &, Layout &l) {
             // The root's tree: one child, both of whose siblings are itself.
             const uint32_t big = l.EntryId(u"Big");
             // Offset 76 is the root's child, 68 and 72 an entry's left and right siblings. "Big"
             // keeps pointing at itself, so a search for "Small" would go round for ever unless
             // the reader notices.
             l.Set(l.Entry(u"Root Entry") + 76, big);
             l.Set(l.Entry(u"Big") + 68, big);
             l.Set(l.Entry(u"Big") + 72, big);
         },
         "Small", "ディレクトリが循環"},
        {"directory entry out of range",
         [](std::string &, Layout &l) { l.Set(l.Entry(u"Root Entry") + 76, 5000); }, "Small",
         "範囲外の項目"},
        {"no root entry", [](std::string &f, Layout &l) { f[l.Entry(u"Root Entry") + 66] = 1; },
         nullptr, "ルート"},
        {"directory chain loops",
         [](std::string &, Layout &l) { l.Set(l.FatEntry(l.U32(48)), l.U32(48)); }, nullptr,
         "循環"},
        {"DIFAT loop",
         [](std::string &, Layout &l) {
             // More FAT sectors claimed than the first DIFAT sector lists, and that
             // sector leads back to itself.
             const uint32_t difat = l.U32(68);
             // The header's count of FAT sectors is raised well past the 109 + 127 that the header
             // and one DIFAT sector can list, so the reader must follow the link in that sector's
             // last four bytes.
             l.Set(44, l.U32(44) + 200);
             l.Set(l.Sector(difat) + 508, difat);
         },
         nullptr, "DIFAT が循環", &withDifat},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh copy for each case, so the damage does not add up; the Layout must refer to this
        // copy.
        std::string file = c.file ? *c.file : good;
        Layout layout(file);
        c.edit(file, layout);
        try {
            const Storage root = OpenCompoundFile(file);
            // A case without a stream expects the open itself to throw, so getting here is a
            // failure, and the assertion ends the whole test.
            ASSERT_TRUE(c.stream) << "opened";
            root.ReadStream(c.stream);
            ADD_FAILURE() << "read";
        } catch (const ReadError &e) {
            EXPECT_EQ(e.fault(), ReadFault::Corrupt);
            // The damaged files share one fault code, so the message has to show that the intended
            // check refused the file and not another one.
            EXPECT_NE(std::string(e.what()).find(c.detail), std::string::npos) << e.what();
        }
    }
}

TEST(CompoundFile, NotACompoundFile) {
    try {
        // The text starts like a ZIP package and is far shorter than a header, yet the fault is
        // NotCompoundFile and not Corrupt. The file cut to 300 bytes above kept its signature and
        // was reported as Corrupt.
        OpenCompoundFile("PK\x03\x04 not a compound file");
        ADD_FAILURE() << "opened";
    } catch (const ReadError &e) {
        EXPECT_EQ(e.fault(), ReadFault::NotCompoundFile);
    }
}

} // namespace
} // namespace qm::xls::test
