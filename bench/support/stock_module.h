/*
 * Builds a synthetic Visual Basic class in memory as code page 932 bytes, and can put the same
 * bytes on disk. A fixed opening comes first, then whole procedures are appended while a running
 * line count decides how long the last one is and when to stop. The line count asked for is the
 * one input, so two runs with the same number work on identical text.
 */
#pragma once
// The benchmarks' large module: a class module of `lines` lines (1,000,000 make
// about 25 MB) in Shift-JIS with CR LF, every head kind in turn, two comment
// lines above each head and about 50 lines a procedure.

#include <filesystem>
#include <fstream>
#include <string>

#include "platform/system/codepage.h"

namespace qm::bench {

// The result has exactly `lines` lines when the last procedure has room for at least 5: two
// comments, head, end and blank. With 1,000,000, the opening's 9 and 20,407 procedures of 49 lines
// make 999,952, and a last one with 43 body lines fills the remaining 48. With 1 to 4 lines left,
// a procedure still comes out whole and runs over by 4 to 1.
inline std::string StockModule(int lines) {
    static const char *const heads[] = {"Sub ",
                                        "Public Sub ",
                                        "Static Sub ",
                                        "Public Static Sub ",
                                        "Private Sub ",
                                        "Private Static Sub ",
                                        "Function ",
                                        "Public Function ",
                                        "Static Function ",
                                        "Public Static Function ",
                                        "Private Function ",
                                        "Private Static Function ",
                                        "Property Get ",
                                        "Public Property Get ",
                                        "Static Property Get ",
                                        "Public Static Property Get ",
                                        "Private Property Get ",
                                        "Private Static Property Get ",
                                        "Property Let ",
                                        "Public Property Let ",
                                        "Static Property Let ",
                                        "Public Static Property Let ",
                                        "Private Property Let ",
                                        "Private Static Property Let ",
                                        "Property Set ",
                                        "Public Property Set ",
                                        "Static Property Set ",
                                        "Public Static Property Set ",
                                        "Private Property Set ",
                                        "Private Static Property Set "};
    auto sjis = [](const char16_t *text) { return sys::Encode(text, 932); };
    const std::string comment1 = sjis(u"' 在庫データを更新する処理 No.");
    const std::string comment2 = sjis(u"' 引数: 商品コード、数量");
    const std::string jpStatement = sjis(u"    strMsg = \"在庫が不足しています\"");
    const std::string jpComment = sjis(u"    ' 数量を確認する");
    const char *const body[] = {"    Dim lngIdx As Long",
                                "    lngTotal = lngTotal + 1",
                                "    If lngIdx > 0 Then",
                                "        Call Save(lngIdx)",
                                "    End If",
                                "    strKey = Trim$(strKey)"};
    std::string out;
    // Widening before the multiplication keeps the product out of int, which would overflow above
    // about 71 million lines.
    out.reserve(static_cast<size_t>(lines) * 30);
    out += "VERSION 1.0 CLASS\r\nBEGIN\r\n  MultiUse = -1\r\nEND\r\nAttribute VB_Name = "
           "\"CStock\"\r\n";
    out +=
        "Option Explicit\r\n" + sjis(u"' 在庫管理クラス") + "\r\nPrivate mlngTotal As Long\r\n\r\n";
    // Counts the lines already in `out`: five of the class header and four of declarations. It
    // must change with the text above, or the total drifts.
    int line = 9, proc = 0;
    while (line < lines) {
        // The 30 is the length of `heads`; both must change together.
        const std::string h(heads[proc % 30]);
        const char *end = h.find("Sub ") != std::string::npos        ? "End Sub"
                          : h.find("Function ") != std::string::npos ? "End Function"
                                                                     : "End Property";
        out += comment1 + std::to_string(proc) + "\r\n" + comment2 + "\r\n";
        out += h + "Proc" + std::to_string(proc) + "(ByVal lngCode As Long)\r\n";
        line += 3;
        // The bound holds back two lines for the end statement and the blank one after it.
        for (int k = 0; k < 44 && line < lines - 2; ++k, ++line) {
            // Of 44 body lines, k = 5, 16, 27 and 38 hold the Japanese statement and k = 9, 20, 31
            // and 42 the Japanese comment, so double-byte text is spread through each full
            // procedure.
            if (k % 11 == 5)
                out += jpStatement;
            else if (k % 11 == 9)
                out += jpComment;
            else
                out += body[k % 6];
            out += "\r\n";
        }
        out += std::string(end) + "\r\n\r\n";
        line += 2;
        ++proc;
    }
    return out;
}

// The folder must exist, as the stream creates only the file; an existing file is replaced.
inline void WriteStockModule(const std::filesystem::path &file, int lines) {
    const std::string out = StockModule(lines);
    std::ofstream(file, std::ios::binary)
        .write(out.data(), static_cast<std::streamsize>(out.size()));
}

} // namespace qm::bench
