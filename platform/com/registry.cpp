#include "platform/com/registry.h"

#include <dlfcn.h>
#include <limits.h>
#include <unistd.h>

#include <map>
#include <mutex>
#include <optional>
#include <vector>

#include "platform/com/class_ids.h"
#include "platform/com/error.h"
#include "platform/com/fold.h"
#include "platform/com/server.h"

namespace qm::com {
namespace {

struct Registry {
    std::mutex lock;
    std::vector<ClassEntry> classes{
        {std::string(clsid::kVBProject), "Zel_VB.CVBProject", std::string(clsid::kVBServerFile)},
        {std::string(clsid::kVBGroup), "Zel_VB.CVBGroup", std::string(clsid::kVBServerFile)},
        {std::string(clsid::kExcelProject), "Zel_Excel.CExcelProject",
         std::string(clsid::kExcelServerFile)},
        {std::string(clsid::kExcelApplication), std::string(clsid::kExcelProgId),
         std::string(clsid::kExcelStandInFile)},
    };
    // Servers stay loaded: objects they made may outlive any holder we know of.
    std::map<std::string, void *> loaded;
};

// Built on first use, so registering also works while other static objects are still being
// initialized.
Registry &TheRegistry() {
    static Registry r;
    return r;
}

// "/a/b.so" gives "/a", "/b.so" gives "/", and a name without a slash gives an empty text.
std::string FolderPart(const std::string &path) {
    size_t slash = path.rfind('/');
    if (slash == std::string::npos) return {};
    return slash == 0 ? std::string("/") : path.substr(0, slash);
}

[[noreturn]] void CannotCreate(std::string_view what, Fault why) {
    Raise(err::kCannotCreate, FromUtf8(what),
          Fault(FaultKind::CannotCreateObject, {std::move(why)}));
}

} // namespace

std::string ProgramFolder() {
    char buf[PATH_MAX];
    // readlink writes no terminator, so the string is built from the returned length.
    ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
    if (n <= 0) return ".";
    return FolderPart(std::string(buf, static_cast<size_t>(n)));
}

std::string ModuleFolder(const void *address) {
    Dl_info info{};
    if (!dladdr(address, &info) || !info.dli_fname) return ProgramFolder();
    std::string file = info.dli_fname;
    if (file.find('/') == std::string::npos) return ProgramFolder(); // the executable itself
    char real[PATH_MAX];
    // Links are resolved so that the folder is the one holding the real file; if that fails, the
    // loader's name is used.
    if (realpath(file.c_str(), real)) file = real;
    return FolderPart(file);
}

void RegisterClass(ClassEntry entry) {
    Registry &r = TheRegistry();
    std::lock_guard<std::mutex> guard(r.lock);
    for (ClassEntry &c : r.classes) {
        // An entry with the same id is replaced in place, built-in ones included.
        if (c.clsid == entry.clsid) {
            c = std::move(entry);
            return;
        }
    }
    r.classes.push_back(std::move(entry));
}

Ref<Object> CreateObject(std::string_view id, std::string_view nearFolder) {
    Registry &r = TheRegistry();
    ClassEntry entry;
    {
        std::lock_guard<std::mutex> guard(r.lock);
        const ClassEntry *found = nullptr;
        for (const ClassEntry &c : r.classes)
            if (EqualsNoCase(c.clsid, id) || (!c.progId.empty() && EqualsNoCase(c.progId, id)))
                found = &c;
        if (!found) CannotCreate(id, {FaultKind::ClassNotRegistered, {std::string(id)}});
        entry = *found;
    }

    std::vector<std::string> candidates;
    if (!entry.serverFile.empty() && entry.serverFile[0] == '/') {
        candidates.push_back(entry.serverFile);
    } else {
        if (!nearFolder.empty())
            candidates.push_back(std::string(nearFolder) + "/" + entry.serverFile);
        candidates.push_back(ProgramFolder() + "/" + entry.serverFile);
        // An installed program in P/bin finds the components in P/lib/quillmap.
        candidates.push_back(FolderPart(ProgramFolder()) + "/lib/quillmap/" + entry.serverFile);
    }

    void *handle = nullptr;
    std::optional<Fault> lastError;
    {
        std::lock_guard<std::mutex> guard(r.lock);
        for (const std::string &path : candidates) {
            auto it = r.loaded.find(path);
            if (it != r.loaded.end()) {
                handle = it->second;
                break;
            }
            if (access(path.c_str(), F_OK) != 0) {
                lastError = Fault(FaultKind::NotFound, {path});
                continue;
            }
            handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
            if (handle) {
                r.loaded[path] = handle;
                break;
            }
            const char *e = dlerror();
            lastError = Fault(FaultKind::Given, {e ? e : path.c_str()}); // the loader's own words
        }
    }
    if (!handle) CannotCreate(id, lastError ? *lastError : Fault(FaultKind::Given, {""}));

    auto create = reinterpret_cast<QmCreateInstanceFn>(dlsym(handle, QM_COM_ENTRY_SYMBOL));
    if (!create)
        CannotCreate(id, {FaultKind::LacksSymbol, {entry.serverFile, QM_COM_ENTRY_SYMBOL}});
    Object *raw = create(entry.clsid.c_str());
    if (!raw) CannotCreate(id, {FaultKind::CannotCreateClass, {entry.serverFile, entry.clsid}});
    Ref<Object> obj(raw);
    raw->Release(); // the entry handed us one reference; the holder now has its own
    return obj;
}

} // namespace qm::com
