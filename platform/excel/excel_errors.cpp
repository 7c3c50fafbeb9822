/*
 * Builds each error as a fault with its arguments and raises it through RaiseExcel, which gives
 * them all one number and source. A reason is nested as a fault inside the outer one: SentenceOf
 * makes it from a ReadError, com::ReasonOf from a com::Error.
 */
#include "platform/excel/excel_errors.h"

#include "platform/com/class_ids.h"

#include <string>

namespace qm::xls {
namespace {

using com::Fault;
using com::FaultKind;
using com::TextView;

[[noreturn]] void RaiseExcel(Fault fault) {
    com::Raise(kExcelErrorNumber, kExcelErrorSource, std::move(fault));
}

// A reader's reason, a sentence of its own after the file's name.
Fault SentenceOf(const ReadError &reason) {
    return Fault(FaultKind::Sentence, {reason.detail()});
}

} // namespace

void RaiseFileNotFound(TextView path) {
    RaiseExcel({FaultKind::WorkbookNotFound, {path}});
}

void RaiseCannotOpen(TextView path, const ReadError &reason) {
    RaiseExcel({FaultKind::CannotOpen, {path, SentenceOf(reason)}});
}

void RaiseCannotOpen(TextView path, const com::Error &reason) {
    RaiseExcel({FaultKind::CannotOpen, {path, com::ReasonOf(reason)}});
}

void RaiseCannotSave(TextView path, const com::Error &reason) {
    RaiseExcel({FaultKind::CannotSave, {path, com::ReasonOf(reason)}});
}

void RaiseCannotSave(TextView path, const ReadError &reason) {
    RaiseExcel({FaultKind::CannotSave, {path, SentenceOf(reason)}});
}

void RaiseCannotReadCode(const com::Fault &fault) {
    // Takes no path, unlike the open and save errors: the fault passed in is the whole sentence.
    RaiseExcel({FaultKind::Sentence, {fault}});
}

void RaiseBadFileFormat(int32_t fileFormat) {
    // The accepted format goes first, the one given second.
    RaiseExcel({FaultKind::TextFormatOnly,
                {Fault::Arg::Number(com::kXlText), Fault::Arg::Number(fileFormat)}});
}

} // namespace qm::xls
