// Times the system layer's bulk paths: building and using the 932 tables,
// reading a large file, splitting and decoding a large module.
#include <stdlib.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <string>

#include "platform/com/text.h"
#include "platform/system/codepage.h"
#include "platform/system/files.h"
#include "platform/system/lines.h"

using namespace qm;

namespace {

template <class F> double Millis(F &&f) {
    auto start = std::chrono::steady_clock::now();
    f();
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
        .count();
}

// A module-like text: code lines with Japanese comments, CR LF ends.
std::string ShiftJisModule(size_t size) {
    const std::string line1 =
        "    strName = \"\x93\xfa\x96\x7b\x8c\xea\"  ' \x83\x65\x83\x58\x83\x67\r\n";
    const std::string line2 = "Public Function lngGetValue(ByVal lngIdx As Long) As Long\r\n";
    std::string out;
    out.reserve(size + line2.size());
    while (out.size() < size)
        out += (out.size() / line1.size()) % 3 ? line1 : line2;
    return out;
}

} // namespace

int main() {
    const std::string module = ShiftJisModule(25u << 20);
    double build = Millis([] { sys::Decode("\x83\x65", 932); });
    com::Text text;
    double decode = Millis([&] { text = sys::Decode(module, 932); });
    std::string back;
    double encode = Millis([&] { back = sys::Encode(text, 932); });
    std::printf("932 tables built: %.1f ms\n", build);
    std::printf("decode 25 MB Shift-JIS: %.1f ms\n", decode);
    std::printf("encode it back: %.1f ms (%s)\n", encode,
                back == module ? "same bytes" : "DIFFERS");

    char dir[] = "/tmp/qm-bench-XXXXXX";
    if (!mkdtemp(dir)) return 1;
    const com::Text big = com::FromUtf8(std::string(dir) + "/big.bas");
    const std::string fifty = ShiftJisModule(50u << 20);
    double write = Millis([&] { sys::WriteFileBytes(big, fifty); });
    std::string read;
    double readMs = Millis([&] { read = sys::ReadFileBytes(big); });
    std::printf("write 50 MB: %.1f ms, read 50 MB: %.1f ms (%s)\n", write, readMs,
                read == fifty ? "same bytes" : "DIFFERS");
    size_t lines = 0;
    double split = Millis([&] { lines = sys::SplitLines(read).size(); });
    std::printf("split 50 MB into %zu lines: %.1f ms\n", lines, split);
    double readLines = Millis([&] { lines = sys::ReadTextLines(big).size(); });
    std::printf("ReadTextLines of 50 MB: %.1f ms\n", readLines);
    unlink((std::string(dir) + "/big.bas").c_str());
    rmdir(dir);
    return 0;
}
