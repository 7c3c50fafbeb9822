#pragma once
// Shared helpers of the VB engine tests: fixtures, temporary folders, by-name calls.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "platform/com/class_ids.h"
#include "platform/com/client.h"
#include "platform/com/error.h"
#include "platform/com/registry.h"
#include "platform/system/full_path.h"
#include "platform/system/lines.h"
#include "tests/00_support/temp_folder.h"

namespace vbtest {

namespace fs = std::filesystem;
using qm::com::Args;
using qm::com::Object;
using qm::com::Ref;
using qm::com::Text;
using qm::com::Variant;

inline fs::path DataDir() {
    return fs::path(QM_SOURCE_DIR) / "tests/data/engine_vb";
}
inline Text P(const fs::path &p) {
    return qm::com::FromUtf8(p.string());
}
inline Text U(std::string_view s) {
    return qm::com::FromUtf8(s);
}

using qm::test::TempFolder;

// Sets the current folder for the scope of a test.
class CurrentFolder {
public:
    explicit CurrentFolder(const fs::path &p) : old_(fs::current_path()) { fs::current_path(p); }
    ~CurrentFolder() { fs::current_path(old_); }

private:
    fs::path old_;
};

inline Ref<Object> NewProject() {
    return qm::com::CreateObject(qm::com::clsid::kVBProject);
}

// An analyzer made by the project for `path`: adder is "AddModule", "AddClass" or "AddForm".
inline Ref<Object> AnalyzerFor(const char *adder, const fs::path &path) {
    Ref<Object> project = NewProject();
    qm::com::Call(project, adder, {Variant(P(path))});
    // The project is released here; the analyzer stays alive through its own reference.
    return qm::com::Get(project, "Codes", {Variant(int32_t{1})}).object();
}

struct Record {
    Text name;
    int32_t type;
    Text text;
};

inline std::vector<Record> Records(const Ref<Object> &analyzer) {
    std::vector<Record> out;
    const int32_t n = qm::com::Call(analyzer, "ProceduresCount").lng();
    for (int32_t i = 1; i <= n; ++i) {
        Ref<Object> r = qm::com::Call(analyzer, "Procedures", {Variant(i)}).object();
        out.push_back({qm::com::Get(r, "Name").text(), qm::com::Get(r, "ProcType").lng(),
                       qm::com::Get(r, "ProcText").text()});
    }
    return out;
}

// Lines first..last (0-based, inclusive) of a fixture, each followed by CR LF.
inline Text FixtureLines(const fs::path &file, size_t first, size_t last) {
    const std::vector<Text> lines = qm::sys::ReadTextLines(P(file));
    Text out;
    for (size_t i = first; i <= last && i < lines.size(); ++i)
        out += lines[i] + u"\r\n";
    return out;
}

struct ExpectedError {
    int32_t number;
    Text source;      // empty: not checked
    Text description; // empty: the standard description of the number
};

inline void ExpectRaises(const std::function<void()> &fn, const ExpectedError &want) {
    try {
        fn();
        ADD_FAILURE() << "no error, expected " << want.number;
    } catch (const qm::com::Error &e) {
        EXPECT_EQ(e.number(), want.number) << e.what();
        if (!want.source.empty()) {
            EXPECT_EQ(qm::com::ToUtf8(e.source()), qm::com::ToUtf8(want.source));
        }
        const Text desc =
            want.description.empty() ? qm::com::StdDescription(want.number) : want.description;
        EXPECT_EQ(qm::com::ToUtf8(e.description()), qm::com::ToUtf8(desc));
    }
}

inline std::string Utf8(const Text &t) {
    return qm::com::ToUtf8(t);
}

} // namespace vbtest
