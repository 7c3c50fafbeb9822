#include "platform/excel/package_library.h"

#include <dlfcn.h>
#include <unistd.h>

#include <mutex>
#include <new>
#include <optional>
#include <vector>

#include "platform/com/registry.h"
#include "platform/excel/package.h"
#include "platform/excel/read_error.h"

namespace qm::xls {
namespace {

struct Loader {
    std::mutex lock;
    QmReadVbaProjectPartFn reader = nullptr;
};

Loader &TheLoader() {
    static Loader l;
    return l;
}

std::string Parent(const std::string &folder) {
    const size_t slash = folder.rfind('/');
    return slash == std::string::npos || slash == 0 ? std::string("/") : folder.substr(0, slash);
}

// Loads the library once; it stays loaded, as the component servers do.
QmReadVbaProjectPartFn Reader() {
    Loader &l = TheLoader();
    std::lock_guard<std::mutex> guard(l.lock);
    if (l.reader) return l.reader;
    const std::string program = com::ProgramFolder();
    const std::vector<std::string> candidates{
        com::ModuleFolder(reinterpret_cast<const void *>(&ReadPackageVbaPart)) + "/" +
            kPackageLibraryFile,
        program + "/" + kPackageLibraryFile,
        Parent(program) + "/lib/quillmap/" + kPackageLibraryFile,
    };
    std::optional<com::Fault> why;
    for (const std::string &path : candidates) {
        if (access(path.c_str(), F_OK) != 0) {
            if (!why) why = com::Fault(com::FaultKind::NotFound, {path});
            continue;
        }
        void *handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (!handle) {
            const char *e = dlerror();
            why = com::Fault(com::FaultKind::Given, {e ? e : path.c_str()}); // the loader's words
            continue;
        }
        l.reader = reinterpret_cast<QmReadVbaProjectPartFn>(dlsym(handle, QM_PACKAGE_ENTRY_SYMBOL));
        if (l.reader) return l.reader;
        why = com::Fault(com::FaultKind::LacksSymbol, {path, QM_PACKAGE_ENTRY_SYMBOL});
    }
    Fail(ReadFault::UnsupportedFormat,
         {com::FaultKind::PackageLibraryNotLoaded,
          {kPackageLibraryFile, why ? *why : com::Fault(com::FaultKind::Given, {""})}});
}

} // namespace

void UsePackageReader(QmReadVbaProjectPartFn reader) {
    Loader &l = TheLoader();
    std::lock_guard<std::mutex> guard(l.lock);
    l.reader = reader;
}

PackageVba ReadPackageVbaPart(std::string_view packageBytes, bool locateOnly) {
    PackagePartResult result;
    result.locateOnly = locateOnly;
    Reader()(packageBytes.data(), packageBytes.size(), &result);
    switch (result.status) {
    case PackagePartResult::Status::NoVbaProject:
        return {result.host, false, std::nullopt};
    case PackagePartResult::Status::Found:
        if (locateOnly) return {result.host, true, std::nullopt};
        return {result.host, true, std::move(result.part)};
    case PackagePartResult::Status::OutOfMemory:
        throw std::bad_alloc();
    case PackagePartResult::Status::Failed:
        break;
    }
    Fail(static_cast<ReadFault>(result.fault),
         result.detail ? std::move(*result.detail) : com::Fault(com::FaultKind::ZipDamaged));
}

} // namespace qm::xls
