// Writes the seeds of the fuzz target's parser inputs (bytes that are not a
// compound file go to the decompressor, the dir parser and the globals reader
// directly), each made by the test writer:
//   make_parser_seeds fuzz/xls_read/corpus_parsers
#include <cstdio>
#include <fstream>
#include <string>

#include "tests/00_support/ovba_compress.h"
#include "tests/00_support/xls_writer.h"

using namespace qm::test;

int main(int argc, char **argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s FOLDER\n", argv[0]);
        return 2;
    }
    const std::string folder = argv[1];
    auto write = [&](const char *name, const std::string &bytes) {
        std::ofstream(folder + "/" + name, std::ios::binary) << bytes;
    };
    Workbook wb;
    wb.modules = {
        StandardModule(u"Module1", u"Sub A()\r\nEnd Sub\r\n"),
        StandardModule(u"Zwei",
                       u"Function F()\r\nAttribute F.VB_Description = \"x\"\r\nEnd Function\r\n")};
    const std::string dir = DirStream(wb);
    write("dir-plain.bin", dir);
    write("dir-compressed.bin", CompressOvba(dir, ChunkMode::Compressed));
    write("source-raw-chunks.bin",
          CompressOvba(std::string(5000, 'a') + "Sub X()\r\n", ChunkMode::Raw));
    write("globals-biff8.bin", GlobalsStream(wb));
    wb.biff = Biff::Biff5;
    wb.sheets = {{u"Shown", SheetType::Module},
                 {u"Gone", SheetType::Module, SheetState::VeryHidden}};
    write("globals-biff5.bin", GlobalsStream(wb));
    return 0;
}
