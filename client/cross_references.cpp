#include "client/cross_references.h"

#include <algorithm>
#include <mutex>
#include <new>
#include <numeric>

#include "engine_common/xref/parallel.h"
#include "engine_common/xref/tokens.h"
#include "platform/system/codepage.h"
#include "platform/system/file_read.h"
#include "platform/system/native_path.h"
#include "platform/system/source_text.h"

namespace qm::client {
namespace {

constexpr char16_t kSource[] = u"Quillmap!CrossReferences";

// One code's module as the index reads it, or why it could not be read.
struct ReadModule {
    std::optional<xref::ModuleSource> module;
    std::optional<com::Error> error;
};

ReadModule ReadOne(const CodeInfo &code, const std::string *held, com::ProjectType type) {
    ReadModule out;
    try {
        xref::ModuleSource m;
        m.lines = held ? ModuleLines(*held) : ModuleLines(code);
        // A workbook's module is named by its sheet; a VB module by its VB_Name.
        m.name = type == com::ProjectType::Workbook ? code.name
                                                    : xref::ModuleNameOf(m.lines, code.fileTitle);
        m.type = code.component.value_or(com::ComponentType::Standard);
        out.module = std::move(m);
    } catch (const com::Error &e) {
        out.error = e;
    } catch (const std::bad_alloc &) {
        out.error = com::StdError(com::err::kOutOfMemory, kSource);
    }
    return out;
}

ProjectIndex Build(const IndexSource &source, IndexProgress *progress,
                   const std::function<bool()> &cancel, xref::IndexOptions options) {
    ProjectIndex out{source.file, xref::Index(xref::HostOf(source.type), options), {}, {}, {}, {}};
    const size_t n = source.codes.size();
    if (progress) progress->total.store(static_cast<uint32_t>(n));
    std::vector<char> indexed(n, 0);
    std::vector<std::optional<com::Error>> failed(n);
    std::mutex cancelLock;
    // Module files are read and decoded on the index's threads, each as its turn
    // comes, so that only the modules being read are held as text.
    out.index.Build(n, [&](size_t i) -> std::optional<xref::ModuleSource> {
        if (progress && progress->cancel.load(std::memory_order_relaxed)) return std::nullopt;
        if (cancel) {
            std::lock_guard hold(cancelLock);
            if (cancel()) return std::nullopt;
        }
        // A code the walk found unreadable already is not read again.
        if (std::binary_search(source.errorCodes.begin(), source.errorCodes.end(),
                               source.codes[i].position))
            return std::nullopt;
        ReadModule read = ReadOne(
            source.codes[i], i < source.held.size() ? source.held[i].get() : nullptr, source.type);
        if (progress) progress->read.fetch_add(1, std::memory_order_relaxed);
        failed[i] = std::move(read.error);
        indexed[i] = read.module.has_value();
        return std::move(read.module);
    });
    // Errors in the walk's order, those the walk met and those of the reading.
    std::vector<std::pair<int32_t, com::Error>> errors;
    for (size_t k = 0; k < source.errors.size(); ++k)
        errors.emplace_back(source.errorCodes[k], source.errors[k]);
    for (size_t i = 0; i < n; ++i) {
        if (indexed[i]) {
            out.codes.push_back(source.codes[i].position);
            out.files.push_back(source.codes[i].fileName);
        } else if (failed[i]) {
            errors.emplace_back(source.codes[i].position, std::move(*failed[i]));
        }
    }
    std::stable_sort(errors.begin(), errors.end(),
                     [](const auto &a, const auto &b) { return a.first < b.first; });
    for (auto &[position, e] : errors) {
        out.errorCodes.push_back(position);
        out.errors.push_back(std::move(e));
    }
    return out;
}

IndexSource SourceOf(const CodeWalk &walk, const com::Text &file) {
    IndexSource s;
    s.file = file;
    s.type = walk.Type();
    const int32_t n = walk.CodesCount();
    s.codes.reserve(static_cast<size_t>(std::max(n, 0)));
    // A workbook's modules are read from the text its engine holds, without their files.
    CodeWalk names = walk;
    names.SetReadsFiles(false);
    for (int32_t i = 1; i <= n; ++i) {
        try {
            CodeInfo code = names.Code(i);
            std::shared_ptr<const std::string> held;
            if (s.type == com::ProjectType::Workbook || code.inWorkbook) {
                held = walk.HeldText(i);
                if (!held) walk.MakeFile(i);
            }
            // A module whose file is missing is said as the engine says it, as the
            // listing and the file list say it.
            if (!held && !sys::FileExists(code.fileName))
                if (CodeRecords r = walk.Records(i, RecordParts::Names); r.error) {
                    s.errors.push_back(*r.error);
                    s.errorCodes.push_back(i);
                }
            s.codes.push_back(std::move(code));
            s.held.push_back(std::move(held));
        } catch (const com::Error &e) {
            s.errors.push_back(e);
            s.errorCodes.push_back(i);
        } catch (const std::bad_alloc &) {
            s.errors.push_back(com::StdError(com::err::kOutOfMemory, kSource));
            s.errorCodes.push_back(i);
        }
    }
    return s;
}

} // namespace

std::vector<com::Text> ModuleLines(const CodeInfo &code) {
    return ModuleLines(sys::ReadFileBytes(code.fileName, kSource));
}

std::vector<com::Text> ModuleLines(std::string_view bytes) {
    std::vector<com::Text> lines = sys::DecodeSourceLines(bytes, sys::AnsiCodePage());
    if (lines.size() == 1 && lines[0].empty()) lines.clear(); // an empty file has no line
    return lines;
}

std::vector<IndexSource> IndexSources(const CodeWalk &walk, const com::Text &file) {
    std::vector<IndexSource> out;
    if (walk.Type() != com::ProjectType::VbGroup) {
        out.push_back(SourceOf(walk, file));
        return out;
    }
    int32_t base = 0; // the group lists its members' codes one member after the other
    for (const CodeWalk::Member &m : walk.Members()) {
        if (m.error) {
            out.push_back(IndexSource{
                m.fileName, com::ProjectType::VbProject, {}, {}, {}, m.error, base, {}});
            continue;
        }
        const CodeWalk member = m.Walk();
        out.push_back(SourceOf(member, m.fileName));
        out.back().positionBase = base;
        base += member.CodesCount();
    }
    return out;
}

ProjectIndex BuildIndex(const IndexSource &source, IndexProgress *progress,
                        xref::IndexOptions options) {
    return Build(source, progress, nullptr, options);
}

ProjectIndex BuildIndex(const CodeWalk &walk, const com::Text &projectFile,
                        const std::function<bool()> &cancel) {
    return Build(SourceOf(walk, projectFile), nullptr, cancel, {});
}

std::vector<ProjectIndex> BuildIndexes(const CodeWalk &walk, const com::Text &file,
                                       const std::function<bool()> &cancel) {
    std::vector<ProjectIndex> out;
    for (const IndexSource &s : IndexSources(walk, file))
        if (!s.projectError) out.push_back(Build(s, nullptr, cancel, {}));
    return out;
}

} // namespace qm::client
