#pragma once
// Small helpers for the viewer's tests: a temporary folder, files in it, and
// environment variables and the current folder put back afterwards.

#include <stdlib.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/com/message.h"
#include "platform/com/text.h"
#include "tests/00_support/temp_folder.h"

namespace qm::testing {

using qm::test::TempFolder;

inline com::Text U16(const std::filesystem::path &p) {
    return com::FromUtf8(p.string());
}

inline std::string ReadAll(const std::filesystem::path &p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Sets (or, with nullopt, removes) an environment variable for a scope.
class EnvGuard {
public:
    EnvGuard(const char *name, std::optional<std::string> value) : name_(name) {
        if (const char *old = std::getenv(name)) old_ = old;
        if (value)
            setenv(name, value->c_str(), 1);
        else
            unsetenv(name);
    }
    ~EnvGuard() {
        if (old_)
            setenv(name_, old_->c_str(), 1);
        else
            unsetenv(name_);
    }

private:
    const char *name_;
    std::optional<std::string> old_;
};

class CwdGuard {
public:
    CwdGuard() : old_(std::filesystem::current_path()) {}
    ~CwdGuard() {
        std::error_code ec;
        std::filesystem::current_path(old_, ec);
    }

private:
    std::filesystem::path old_;
};

// Records messages instead of showing them. Handed to what is tested, never
// installed process-wide, so a message sent past it is not recorded.
class RecordingMessages : public com::MessageService {
public:
    struct Shown {
        com::Text text, caption;
        int style;
    };
    int Show(com::TextView text, com::TextView caption, int style) override {
        shown.push_back({com::Text(text), com::Text(caption), style});
        return com::msg::kOk;
    }
    std::vector<Shown> shown;
};

} // namespace qm::testing
