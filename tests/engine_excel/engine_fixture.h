#pragma once
// Drives libZel_Excel.so only through the component layer, as the viewer does.
// Each test program runs the engine from a private copy, so that its work
// folder ("<copy's folder>/tmp") is its own and other tests cannot empty it.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/com/class_ids.h"
#include "platform/com/client.h"
#include "platform/com/error.h"
#include "platform/com/message.h"
#include "platform/com/registry.h"
#include "platform/system/codepage.h"
#include "platform/system/native_path.h"

namespace qm::test {

namespace fs = std::filesystem;
using com::Args;
using com::Ref;
using com::Text;
using com::Variant;

inline Variant L(int32_t v) {
    return Variant(v);
}

inline std::string ReadAll(const fs::path &p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}
inline void WriteAll(const fs::path &p, std::string_view bytes) {
    std::ofstream(p, std::ios::binary | std::ios::trunc).write(bytes.data(), bytes.size());
}

// The error a call raises; a test failure when it raises none.
inline std::optional<com::Error> ErrorOf(const std::function<void()> &f) {
    try {
        f();
    } catch (const com::Error &e) {
        return e;
    }
    ADD_FAILURE() << "no error raised";
    return std::nullopt;
}

struct ShownMessage {
    Text text, caption;
    int style;
};
class CapturedMessages : public com::MessageService {
public:
    CapturedMessages() { com::SetMessageService(this); }
    ~CapturedMessages() override { com::SetMessageService(nullptr); }
    int Show(com::TextView text, com::TextView caption, int style) override {
        shown.push_back({Text(text), Text(caption), style});
        return com::msg::kOk;
    }
    std::vector<ShownMessage> shown;
};

class EngineTest : public ::testing::Test {
public:
    static fs::path Bin() { return fs::path(com::ProgramFolder()); }
    static fs::path Base() { return base_; }
    static fs::path Work() { return base_ / "tmp"; }
    static fs::path In() { return base_ / "in"; }

    static void SetUpTestSuite() {
        base_ = Bin() / ("engine_excel_test." + std::to_string(::getpid()));
        fs::remove_all(base_);
        fs::create_directories(base_ / "in");
        fs::create_directories(base_ / "tmp");
        fs::copy_file(Bin() / com::clsid::kExcelServerFile, base_ / com::clsid::kExcelServerFile);
        com::RegisterClass({std::string(com::clsid::kExcelProject), "Zel_Excel.CExcelProject",
                            (base_ / com::clsid::kExcelServerFile).string()});
    }
    static void TearDownTestSuite() { fs::remove_all(base_); }

    // Which "Excel.Application" the engine gets.
    static void UseFakeExcel() { UseExcel(Bin() / "libQmFakeExcel.so"); }
    static bool UseStandIn() {
        fs::path standIn = Bin() / com::clsid::kExcelStandInFile;
        if (!fs::exists(standIn)) return false;
        UseExcel(standIn);
        return true;
    }

    static Ref<com::Object> NewProject() { return com::CreateObject(com::clsid::kExcelProject); }

    // A project whose FileName is `file` and whose Analyze has run.
    static Ref<com::Object> AnalyzedInMemory(const fs::path &file) {
        Ref<com::Object> p = NewProject();
        com::Let(p, "FileName", Variant(sys::FromNativePath(file.string())));
        com::Call(p, "Analyze");
        return p;
    }
    // The same, with every module's export file made, as for a reader that opens the
    // files (the window's): a file that cannot be made is that module's fault.
    static Ref<com::Object> Analyzed(const fs::path &file) {
        Ref<com::Object> p = AnalyzedInMemory(file);
        for (int32_t i = 1; i <= com::Get(p, "CodesCount").ToLong(); ++i) {
            try {
                com::Call(Code(p, Variant(i)), "MakeFile");
            } catch (const com::Error &) {
            }
        }
        return p;
    }

    static Ref<com::Object> Code(const Ref<com::Object> &p, Variant index) {
        return com::Get(p, "Codes", {std::move(index)}).object();
    }
    static Text Str(const Ref<com::Object> &o, std::string_view member) {
        return com::Get(o, member).ToText();
    }
    // "name|text" of every record of an analysed module, in order.
    static std::vector<std::pair<Text, Text>> Records(const Ref<com::Object> &module) {
        com::Call(module, "Analyze");
        std::vector<std::pair<Text, Text>> out;
        int32_t n = com::Call(module, "ProceduresCount").ToLong();
        for (int32_t i = 1; i <= n; ++i) {
            Ref<com::Object> r = com::Call(module, "Procedures", {L(i)}).ToObject();
            out.emplace_back(Str(r, "Name"), Str(r, "ProcText"));
        }
        return out;
    }

    // The project's own folder inside the work folder, where its sheets went.
    static fs::path RunOf(const Ref<com::Object> &p) {
        return fs::path(sys::NativePath(Str(Code(p, L(1)), "FilePath")));
    }
    // The run folders now in the work folder.
    static std::vector<fs::path> RunFolders() {
        std::vector<fs::path> found;
        for (const fs::directory_entry &e : fs::directory_iterator(Work()))
            if (e.path().filename().string().starts_with("run-")) found.push_back(e.path());
        return found;
    }

    void SetUp() override { fs::create_directories(Work()); }

private:
    static void UseExcel(const fs::path &server) {
        com::RegisterClass({std::string(com::clsid::kExcelApplication),
                            std::string(com::clsid::kExcelProgId), server.string()});
    }
    static inline fs::path base_;
};

} // namespace qm::test
