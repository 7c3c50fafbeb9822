// The entry of libQmExcelPackage.so: the package reader behind a C symbol, its
// errors handed back as values (an exception does not cross the library's edge).

#include <new>

#include "platform/excel/package.h"
#include "platform/excel/package_library.h"
#include "platform/excel/read_error.h"

namespace qm::xls {

extern "C" void QmReadVbaProjectPart(const char *bytes, size_t size, PackagePartResult *out) {
    try {
        PackageVba read = ReadVbaProjectPart({bytes, size}, out->locateOnly);
        out->host = read.host;
        out->status =
            read.found ? PackagePartResult::Status::Found : PackagePartResult::Status::NoVbaProject;
        if (read.part) out->part = std::move(*read.part);
    } catch (const ReadError &e) {
        out->status = PackagePartResult::Status::Failed;
        out->fault = static_cast<int>(e.fault());
        out->detail = e.detail();
    } catch (const std::bad_alloc &) {
        out->status = PackagePartResult::Status::OutOfMemory;
    } catch (const std::exception &e) {
        out->status = PackagePartResult::Status::Failed;
        out->fault = static_cast<int>(ReadFault::Corrupt);
        out->detail = com::Fault(com::FaultKind::Given, {e.what()});
    }
}

} // namespace qm::xls
