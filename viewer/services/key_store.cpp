#include "viewer/services/key_store.h"

#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <vector>

#include "platform/com/text.h"
#include "platform/system/folders.h"

namespace qm::viewer {
namespace {

constexpr std::string_view kRoot = "SOFTWARE\\";

std::string FolderOfFile(const std::string &file) {
    return file.substr(0, file.rfind('/'));
}

bool HasLineBreak(std::string_view s) {
    return s.find_first_of("\r\n") != std::string_view::npos;
}

bool ReadLines(const std::string &file, std::vector<std::string> &lines) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return false;
    std::string line;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lines.push_back(std::move(line));
    }
    return !in.bad();
}

// The value of `key` among the lines, when present.
const std::string *FindValue(const std::vector<std::string> &lines, std::string_view key,
                             std::string &value) {
    for (const std::string &line : lines) {
        if (line.empty() || line[0] == ';' || line[0] == '#') continue;
        size_t eq = line.find('=');
        if (eq == std::string::npos) continue;
        if (com::EqualsNoCase(std::string_view(line).substr(0, eq), key)) {
            value = line.substr(eq + 1);
            return &line;
        }
    }
    return nullptr;
}

} // namespace

std::string KeyStore::FilePath() {
    std::string home = sys::XdgBaseFolder("XDG_CONFIG_HOME", ".config");
    if (home.empty()) return {};
    return home + "/quillmap/registry.ini";
}

std::optional<KeyStore> KeyStore::OpenOrCreate() {
    std::string file = FilePath();
    if (file.empty() || !sys::MakeNativeFolders(FolderOfFile(file), 0700)) return std::nullopt;
    return KeyStore(file);
}

std::optional<KeyStore> KeyStore::Open() {
    std::string file = FilePath();
    if (file.empty() || access(file.c_str(), R_OK) != 0) return std::nullopt;
    return KeyStore(file);
}

std::optional<com::Text> KeyStore::QueryValue(com::TextView subKey, size_t bufferChars) const {
    std::vector<std::string> lines;
    if (!ReadLines(file_, lines)) return std::nullopt;
    std::string value;
    if (!FindValue(lines, std::string(kRoot) + com::ToUtf8(subKey), value)) return std::nullopt;
    com::Text text = com::FromUtf8(value);
    if (text.size() + 1 > bufferChars) return std::nullopt; // does not fit with its zero
    return text;
}

bool KeyStore::SetValue(com::TextView subKey, com::TextView value) {
    const std::string key = std::string(kRoot) + com::ToUtf8(subKey);
    const std::string text = com::ToUtf8(value);
    if (key.find('=') != std::string::npos || HasLineBreak(key) || HasLineBreak(text)) return false;

    std::vector<std::string> lines;
    if (access(file_.c_str(), F_OK) == 0 && !ReadLines(file_, lines)) return false;
    std::string entry = key + "=" + text;
    bool replaced = false;
    for (std::string &line : lines) {
        if (line.empty() || line[0] == ';' || line[0] == '#') continue;
        size_t eq = line.find('=');
        if (eq != std::string::npos &&
            com::EqualsNoCase(std::string_view(line).substr(0, eq), key)) {
            line = entry;
            replaced = true;
            break;
        }
    }
    if (!replaced) {
        if (lines.empty())
            lines.push_back("; Quill Map settings (in place of the Windows registry)");
        lines.push_back(entry);
    }

    // Write beside and rename, so a failed write never leaves half a file.
    const std::string temp = file_ + ".new";
    {
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        if (!out) return false;
        for (const std::string &line : lines)
            out << line << '\n';
        out.flush();
        if (!out) {
            out.close();
            std::remove(temp.c_str());
            return false;
        }
    }
    if (std::rename(temp.c_str(), file_.c_str()) != 0) {
        std::remove(temp.c_str());
        return false;
    }
    return true;
}

} // namespace qm::viewer
