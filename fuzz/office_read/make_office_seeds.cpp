// Writes the seeds of the Office file targets with the test writer: make_office_seeds <folder>
// writes <folder>/fuzz_ppt_read (the PowerPoint chain, split as the target reads it) and
// <folder>/fuzz_office_read (whole files of every compound kind).
#include <filesystem>
#include <iostream>
#include <string>

#include "tests/00_support/xls_writer.h"

namespace w = qm::test;

int main(int argc, char **argv) {
    if (argc != 2) {
        std::cerr << "usage: make_office_seeds FOLDER\n";
        return 2;
    }
    const std::filesystem::path root = argv[1];
    // Folders that already exist are no error, so the seeds can be written again over earlier
    // ones.
    std::filesystem::create_directories(root / "fuzz_ppt_read");
    std::filesystem::create_directories(root / "fuzz_office_read");
    w::Workbook wb;
    wb.modules = {w::Component(u"ThisDocument", w::ModuleKind::Document, u""),
                  w::StandardModule(u"Module1", u"Sub A()\r\nEnd Sub\r\n")};
    // Copied after the modules are set, so the two workbooks differ only in the lock.
    w::Workbook locked = wb;
    locked.lockedForViewing = true;
    w::Workbook none;
    none.vba = false;
    struct Deck {
        const char *name;
        // Held by reference: the workbooks must outlive the table, as they do in main.
        const w::Workbook &wb;
        w::PptVba how;
        int edits;
    };
    const Deck decks[] = {{"stored", wb, w::PptVba::Stored, 1},
                          {"zlib", wb, w::PptVba::Compressed, 1},
                          {"three-edits", wb, w::PptVba::Compressed, 3},
                          {"no-vba", none, w::PptVba::None, 1}};
    for (const Deck &d : decks) {
        const std::string document = w::PowerPointDocumentStream(d.wb, d.how, d.edits);
        // The document is built first because this stream is made from its length: 1000 bytes give
        // 964.
        const std::string user =
            w::PowerPointCurrentUser(static_cast<uint32_t>(document.size() - 36));
        std::string seed;
        // Lowest byte first, as the target reads it: a length of 300 becomes 2C 01 00 00. The
        // target takes the size from the first two bytes only, so the stream must stay below 65536
        // bytes.
        for (int i = 0; i < 4; ++i)
            seed += static_cast<char>(user.size() >> (8 * i));
        w::WriteBytes((root / "fuzz_ppt_read" / d.name).string(), seed + user + document);
        // The same deck again as a whole file, so both targets start from matching content.
        w::WriteBytes((root / "fuzz_office_read" / (std::string("ppt-") + d.name)).string(),
                      w::BuildPowerPoint(d.wb, d.how, d.edits));
    }
    w::WriteBytes((root / "fuzz_office_read" / "doc").string(), w::BuildWordDocument(wb));
    w::WriteBytes((root / "fuzz_office_read" / "doc-locked").string(),
                  w::BuildWordDocument(locked));
    w::WriteBytes((root / "fuzz_office_read" / "vbaproject-bin").string(),
                  w::BuildVbaProjectPart(wb));
    return 0;
}
