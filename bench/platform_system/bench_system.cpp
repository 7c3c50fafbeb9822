// Times the system layer's bulk paths: building and using the 932 tables,
// reading a large file, splitting and decoding a large module, and resolving
// the letter case of many paths in one large folder.
#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <ctime>
#include <string>

#include "platform/com/text.h"
#include "platform/system/codepage.h"
#include "platform/system/file_read.h"
#include "platform/system/file_write.h"
#include "platform/system/full_path.h"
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

// A project folder of `count` modules named in lower case; FullPathName of each
// in capitals (MODS/M1.BAS for mods/m1.bas), as VB projects copied from
// Windows name them. The folders' times are set back a minute, as for a
// project unpacked earlier; `fresh` leaves them as just written.
void CaseResolution(const char *dir, int count, bool fresh) {
    const std::string root = std::string(dir) + (fresh ? "/fresh" : "/aged");
    const std::string mods = root + "/mods";
    mkdir(root.c_str(), 0777);
    mkdir(mods.c_str(), 0777);
    for (int i = 0; i < count; ++i)
        sys::WriteFileBytes(com::FromUtf8(mods + "/m" + std::to_string(i) + ".bas"),
                            "Sub A()\r\nEnd Sub\r\n");
    if (!fresh) {
        timespec old[2] = {{time(nullptr) - 60, 0}, {time(nullptr) - 60, 0}};
        utimensat(AT_FDCWD, mods.c_str(), old, 0);
        utimensat(AT_FDCWD, root.c_str(), old, 0);
    }
    const com::Text base = com::FromUtf8(root);
    int resolved = 0;
    double ms = Millis([&] {
        for (int i = 0; i < count; ++i) {
            const com::Text want = base + u"/mods/m" + com::FromUtf8(std::to_string(i)) + u".bas";
            if (sys::FullPathName(base + u"\\MODS\\M" + com::FromUtf8(std::to_string(i)) +
                                  u".BAS") == want)
                ++resolved;
        }
    });
    std::printf("FullPathName, %d names in capitals in a %s folder of %d: %.1f ms (%d resolved)\n",
                count, fresh ? "just written" : "settled", count, ms, resolved);
    for (int i = 0; i < count; ++i)
        unlink((mods + "/m" + std::to_string(i) + ".bas").c_str());
    rmdir(mods.c_str());
    rmdir(root.c_str());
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
    CaseResolution(dir, 5000, false);
    CaseResolution(dir, 5000, true);
    rmdir(dir);
    return 0;
}
