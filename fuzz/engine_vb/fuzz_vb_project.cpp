// libFuzzer target: reading a project file through CVBProject.
#include <fcntl.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "engine_common/path_helpers.h"
#include "engine_vb/project.h"
#include "platform/com/error.h"

namespace {

namespace fs = std::filesystem;

void Check(bool ok) {
    if (!ok) std::abort();
}

fs::path gFolder;
int gStartFolder = -1;

void RemoveFolder() {
    std::error_code ec;
    fs::remove_all(gFolder, ec);
}

// One folder for the whole run, removed at exit. Relative entries resolve inside it, so each
// input runs there; the process's own folder is restored after it, since libFuzzer reads and
// writes its corpus folders by the paths it was given.
const fs::path &Folder() {
    static const bool made = [] {
        std::string tmpl = (fs::temp_directory_path() / "qm_fuzz_vbp_XXXXXX").string();
        Check(::mkdtemp(tmpl.data()) != nullptr);
        gFolder = tmpl;
        gStartFolder = ::open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        Check(gStartFolder >= 0);
        std::atexit(RemoveFolder);
        return true;
    }();
    (void)made;
    return gFolder;
}

struct InFolder {
    InFolder() { Check(::chdir(Folder().c_str()) == 0); }
    ~InFolder() { Check(::fchdir(gStartFolder) == 0); }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    const InFolder inFolder;
    const fs::path file = Folder() / "p.vbp";
    std::ofstream(file, std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char *>(data), static_cast<std::streamsize>(size));
    using namespace qm;
    auto project = com::MakeRef<vb::CVBProject>();
    project->SetFileName(com::FromUtf8(file.string()));
    for (int pass = 0; pass < 2; ++pass) {
        try {
            project->Analyze();
        } catch (const com::Error &e) {
            // Only a refused module file name can stop the read of a readable file.
            Check(e.number() == com::err::kInvalidProperty || e.number() == engine::kErrEmptyTitle);
        }
    }
    // Every add grows its kind's list and the codes list together.
    Check(project->CodesCount() == project->FormsCount() + project->ModulesCount() +
                                       project->ClassesCount() + project->UserControlsCount() +
                                       project->PropertyPagesCount() +
                                       project->UserDocumentsCount() + project->DesignersCount());
    for (int32_t i = 1; i <= project->CodesCount(); ++i) {
        auto code = project->Codes(com::Variant(i));
        if (code) Check(!code->FileName().empty());
    }
    return 0;
}
