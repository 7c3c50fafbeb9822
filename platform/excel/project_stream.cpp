#include "platform/excel/project_stream.h"

#include "platform/com/fold.h"
#include "platform/system/codepage.h"
#include "platform/system/lines.h"

namespace qm::xls {
namespace {

int HexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

std::optional<std::string> FromHex(std::string_view hex) {
    if (hex.size() % 2 != 0) return std::nullopt;
    std::string out;
    out.reserve(hex.size() / 2);
    for (size_t i = 0; i < hex.size(); i += 2) {
        const int hi = HexValue(hex[i]), lo = HexValue(hex[i + 1]);
        if (hi < 0 || lo < 0) return std::nullopt;
        out.push_back(static_cast<char>(hi * 16 + lo));
    }
    return out;
}

std::string_view Unquoted(std::string_view value) {
    if (value.size() >= 2 && value.front() == '"' && value.back() == '"')
        return value.substr(1, value.size() - 2);
    return value;
}

} // namespace

std::optional<std::string> DecryptProjectValue(std::string_view hex) {
    const std::optional<std::string> bytes = FromHex(Unquoted(hex));
    if (!bytes || bytes->size() < 3) return std::nullopt;
    const auto at = [&](size_t i) { return static_cast<uint8_t>((*bytes)[i]); };
    const uint8_t seed = at(0), versionEnc = at(1), projKeyEnc = at(2);
    if ((seed ^ versionEnc) != 2) return std::nullopt;
    uint8_t unencrypted1 = seed ^ projKeyEnc, encrypted1 = projKeyEnc, encrypted2 = versionEnc;
    size_t i = 3;
    const auto next = [&]() -> std::optional<uint8_t> {
        if (i >= bytes->size()) return std::nullopt;
        const uint8_t enc = at(i++);
        const uint8_t plain = enc ^ static_cast<uint8_t>(encrypted2 + unencrypted1);
        encrypted2 = encrypted1;
        encrypted1 = enc;
        unencrypted1 = plain;
        return plain;
    };
    const size_t ignored = (seed & 6) / 2;
    for (size_t k = 0; k < ignored; ++k)
        if (!next()) return std::nullopt;
    uint32_t length = 0;
    for (int k = 0; k < 4; ++k) {
        const std::optional<uint8_t> b = next();
        if (!b) return std::nullopt;
        length |= uint32_t{*b} << (8 * k);
    }
    if (length > bytes->size()) return std::nullopt;
    std::string data;
    for (uint32_t k = 0; k < length; ++k) {
        const std::optional<uint8_t> b = next();
        if (!b) return std::nullopt;
        data.push_back(static_cast<char>(*b));
    }
    return data;
}

ProjectStreamInfo ReadProjectStream(std::string_view stream, int codePage) {
    ProjectStreamInfo info;
    for (std::string_view line : sys::SplitLines(stream)) {
        if (line.starts_with('[')) break; // the host's sections follow the project's own lines
        const size_t eq = line.find('=');
        if (eq == std::string_view::npos) continue;
        const std::string_view key = line.substr(0, eq);
        std::string_view value = line.substr(eq + 1);
        if (key == "GC") {
            // ProjectVisibilityState: 0 when the project is locked for viewing, 0xFF otherwise.
            const std::optional<std::string> state = DecryptProjectValue(value);
            info.lockedForViewing = state && state->size() == 1 && (*state)[0] == '\0';
            continue;
        }
        if (key == "DPB") {
            // The empty password is one zero byte; any other value is a password's hash.
            const std::optional<std::string> password = DecryptProjectValue(value);
            info.hasPassword = password && !(password->size() == 1 && (*password)[0] == '\0');
            continue;
        }
        ComponentKind kind;
        if (key == "Module") {
            kind = ComponentKind::Standard;
        } else if (key == "Class") {
            kind = ComponentKind::Class;
        } else if (key == "BaseClass") {
            kind = ComponentKind::Form;
        } else if (key == "Document") {
            kind = ComponentKind::Document;
            value = value.substr(0, value.find('/'));
        } else {
            continue;
        }
        info.modules.emplace_back(sys::Decode(value, codePage), kind);
    }
    return info;
}

} // namespace qm::xls
