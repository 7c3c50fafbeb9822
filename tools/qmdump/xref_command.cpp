#include "tools/qmdump/xref_command.h"

#include <malloc.h>

#include <algorithm>
#include <array>
#include <charconv>
#include <cstring>
#include <functional>
#include <future>
#include <new>
#include <optional>

#include "client/cross_references.h"
#include "client/parallel.h"
#include "client/xref/call_graph_model.h"
#include "client/xref/metrics_table.h"
#include "client/xref/symbol_words.h"
#include "platform/system/native_path.h"
#include "tools/qmdump/json_text.h"
#include "tools/qmdump/terminal_text.h"

namespace qm::qmdump {
namespace {

using client::IndexSource;
using client::ProjectIndex;
using xref::SymbolId;

// The code's line in the file list, for its error, as the listing names it.
com::Text CodeName(const IndexSource &source, int32_t position) {
    for (const client::CodeInfo &c : source.codes)
        if (c.position == position)
            return source.type == com::ProjectType::Workbook ? c.name : c.fileTitle;
    return CodeLabel(position);
}

void ReportErrors(const IndexSource &source, const ProjectIndex &p, Output &out) {
    for (size_t k = 0; k < p.errors.size(); ++k)
        out.Error(CodeName(source, p.errorCodes[k]), ErrorLine(p.errors[k]));
}

// Every project the file holds, each with its index or its error, in order: a
// group's members, or the project alone.
struct Read {
    IndexSource source;
    std::optional<ProjectIndex> index;
};

// Below this much module source a full index is small, and quicker to build and read
// than a one-shot one, which packs and unpacks its tokens and parses them twice.
constexpr uint64_t kOneShotBytes = 4u << 20;

bool HasAtLeast(const IndexSource &source, uint64_t bytes) {
    uint64_t total = 0;
    for (size_t k = 0; k < source.codes.size(); ++k) {
        if (k < source.held.size() && source.held[k])
            total += source.held[k]->size();
        else if (const std::optional<sys::FileStamp> st = sys::StampOf(source.codes[k].fileName))
            total += st->size;
        if (total >= bytes) return true;
    }
    return false;
}

// `oneShot`: a project read once, in order (--xref), may take a one-shot index.
std::vector<Read> ReadAll(const OpenedProject &opened, bool oneShot) {
    std::vector<Read> out;
    for (IndexSource &s : client::IndexSources(opened.walk, opened.file)) {
        Read r{std::move(s), std::nullopt};
        xref::IndexOptions options;
        options.oneShot = oneShot && HasAtLeast(r.source, kOneShotBytes);
        if (!r.source.projectError) r.index = client::BuildIndex(r.source, nullptr, options);
        out.push_back(std::move(r));
    }
    return out;
}

bool IsGroup(const OpenedProject &opened) {
    return opened.walk.Type() == com::ProjectType::VbGroup;
}

// "[App.vbp]" before a member's lines, as the listing writes it.
com::Text MemberTitle(const com::Text &file) {
    const size_t slash = file.find_last_of(u'/');
    return slash == com::Text::npos ? file : file.substr(slash + 1);
}

// ---- --xref

// The JSON of --xref, made a few hundred modules at a time on every core and written
// out in the project's order: a large project's JSON is hundreds of megabytes. The
// index is a one-shot one: each part's references are resolved as its turn comes,
// counted for the unused procedures, written and let go.
class XrefJson {
public:
    XrefJson(xref::Index &index, Output &out) : index_(index), out_(out) {
        uint32_t next = 0;
        for (uint32_t m = 0; m < index.ModuleCount(); ++m) {
            first_.push_back(next);
            next += static_cast<uint32_t>(index.Symbols(m).size());
            std::string name;
            AppendJsonString(name, index.ModuleName(m));
            moduleJson_.push_back(std::move(name));
        }
    }

    void Write() {
        // The rules of the unused procedures that need no references are worked out
        // meanwhile (for a project of one batch, when they are needed: a thread's start
        // can take longer on a busy machine); the references are counted as they are written.
        std::future<std::vector<xref::ProcedureUsage>> usages =
            std::async(index_.ModuleCount() > kBatch ? std::launch::async : std::launch::deferred,
                       [this] { return xref::ClassifyEntryPoints(index_); });
        xref::ReferenceCounts counts(index_);
        std::string &s = out_.buf();
        s += ", \"symbols\": [";
        Pieces([&](uint32_t first, uint32_t count, std::vector<std::string> &batch) {
            client::ParallelFor(count, client::WorkerCount(0, count, 4), [&](size_t k, unsigned) {
                Symbols(first + static_cast<uint32_t>(k), batch[k]);
            });
        });
        out_.buf() += "], \"references\": [";
        // Each module's piece is made as soon as it is resolved, on the same thread.
        Pieces([&](uint32_t first, uint32_t count, std::vector<std::string> &batch) {
            index_.ResolveReferences(first, count, [&](uint32_t m) {
                References(m, batch[m - first]);
                counts.Add(index_.References(m));
            });
        });
        std::vector<xref::ProcedureUsage> unused = usages.get();
        xref::ClassifyByCounts(index_, counts, unused);
        out_.buf() += "], \"unused\": [";
        bool first = true;
        std::string &tail = out_.buf();
        for (const xref::ProcedureUsage &u : unused) {
            if (!xref::IsUnused(u.rule)) continue;
            if (!first) tail += ", ";
            first = false;
            AppendNumber(tail, Id(u.procedure));
        }
        tail += ']';
    }

private:
    static constexpr uint32_t kBatch = 128;

    // Each module's piece (its items parted by ", "), made in batches by `make` (the
    // pieces of modules [first, first + count), cleared) and put out in order, parted in
    // their turn. A batch is put out while the next is made: two batches' pieces are
    // held at a time.
    void Pieces(const std::function<void(uint32_t first, uint32_t count,
                                         std::vector<std::string> &batch)> &make) {
        const uint32_t n = index_.ModuleCount();
        std::array<std::vector<std::string>, 2> pieces;
        bool any = false;
        auto write = [&](const std::vector<std::string> &batch) {
            for (const std::string &piece : batch) {
                if (piece.empty()) continue;
                if (any) out_.Put(", ");
                out_.Put(piece);
                any = true;
            }
        };
        std::future<void> writing; // gone (waited for) before what it writes
        for (uint32_t b = 0, turn = 0; b < n; b += kBatch, turn ^= 1) {
            const uint32_t count = std::min(kBatch, n - b);
            std::vector<std::string> &batch = pieces[turn];
            batch.resize(count);
            for (std::string &piece : batch)
                piece.clear();
            make(b, count, batch);
            if (writing.valid()) writing.get();
            if (b + count < n)
                writing = std::async(std::launch::async, [&write, &batch] { write(batch); });
            else // the last: nothing left to make meanwhile
                write(batch);
        }
        if (writing.valid()) writing.get();
    }

    uint32_t Id(SymbolId id) const { return first_[id.module] + id.index; }

    void Symbols(uint32_t m, std::string &s) const {
        const std::span<const xref::Symbol> syms = index_.Symbols(m);
        for (uint32_t i = 0; i < syms.size(); ++i) {
            const xref::Symbol &sym = syms[i];
            if (i > 0) s += ", ";
            s += "{\"id\": ";
            AppendNumber(s, first_[m] + i);
            s += ", \"name\": ";
            AppendJsonString(s, index_.Spelling(SymbolId{m, i}));
            s += ", \"kind\": \"";
            s += client::KindWord(sym);
            s += "\", \"module\": ";
            s += moduleJson_[m];
            s += ", \"scope\": \"";
            s += client::ScopeWord(sym);
            s += "\", \"line\": ";
            AppendNumber(s, sym.line);
            if (sym.parent != xref::kNoIndex) {
                s += ", \"parent\": ";
                AppendNumber(s, first_[m] + sym.parent);
            }
            s += '}';
        }
    }

    // A reference's record in three appends: its head with the symbol's number, the
    // middle its module and procedure give (made once per procedure), its tail with the
    // line and column. Millions of them make a large project's JSON.
    void References(uint32_t m, std::string &s) const {
        std::vector<std::string> middles(index_.Symbols(m).size());
        const std::span<const com::Text> lines = index_.Lines(m);
        // Columns are counted in characters; only a pair of surrogates makes them differ.
        const bool pairs = std::any_of(lines.begin(), lines.end(), [](const com::Text &l) {
            return std::any_of(l.begin(), l.end(),
                               [](char16_t c) { return c >= 0xD800 && c <= 0xDFFF; });
        });
        const std::span<const xref::Reference> refs = index_.References(m);
        s.reserve(s.size() + refs.size() * 96);
        char buf[80];
        for (size_t k = 0; k < refs.size(); ++k) {
            const xref::Reference &r = refs[k];
            std::string &middle = middles[r.place];
            if (middle.empty()) {
                middle = ", \"module\": " + moduleJson_[m] + ", \"procedure\": ";
                AppendJsonString(middle, client::PlaceText(index_, m, r.place));
                middle += ", \"line\": ";
            }
            char *p = buf;
            if (k > 0) p = Put(p, ", ");
            p = Put(p, "{\"symbol\": ");
            p = std::to_chars(p, buf + sizeof buf, Id(r.target)).ptr;
            s.append(buf, p);
            s += middle;
            p = std::to_chars(buf, buf + sizeof buf, r.line).ptr;
            p = Put(p, ", \"column\": ");
            uint32_t col = r.col;
            if (pairs && r.line >= 1 && r.line <= lines.size())
                col = client::CharacterColumn(lines[r.line - 1], r.col);
            p = std::to_chars(p, buf + sizeof buf, col).ptr;
            *p++ = '}';
            s.append(buf, p);
        }
    }

    template <size_t N> static char *Put(char *p, const char (&text)[N]) {
        std::memcpy(p, text, N - 1);
        return p + N - 1;
    }

    xref::Index &index_;
    Output &out_;
    std::vector<uint32_t> first_;
    std::vector<std::string> moduleJson_;
};

void ProjectHead(const com::Text &file, com::ProjectType type, Output &out) {
    out.Put("{\"file\": " + JsonString(file) +
            ", \"prjType\": " + std::to_string(static_cast<int32_t>(type)));
}

// One project's object, or the member's {"file", "error"}; `type` what it is.
void WriteProjectJson(Read &r, com::ProjectType type, Output &out,
                      const std::function<void(ProjectIndex &)> &body) {
    if (r.source.projectError) {
        out.Put("{\"file\": " + JsonString(r.source.file) +
                ", \"error\": " + ErrorJson(*r.source.projectError) + "}");
        return;
    }
    ProjectHead(r.source.file, type, out);
    body(*r.index);
    out.Put("}");
}

// The file's JSON: one object, or a group's object with its members'.
void WriteJson(const OpenedProject &opened, std::vector<Read> &reads, Output &out,
               const std::function<void(ProjectIndex &)> &body) {
    if (!IsGroup(opened)) {
        WriteProjectJson(reads.front(), opened.walk.Type(), out, body);
    } else {
        out.Put("{\"file\": " + JsonString(opened.file) + ", \"prjType\": 3, \"projects\": [");
        for (size_t k = 0; k < reads.size(); ++k) {
            if (k > 0) out.Put(", ");
            WriteProjectJson(reads[k], com::ProjectType::VbProject, out, body);
        }
        out.Put("]");
        out.Put("}");
    }
    out.Put("\n");
    // Errors after the object, which is whole on standard output.
    for (const Read &r : reads)
        if (r.index) ReportErrors(r.source, *r.index, out);
}

// ---- --callers, --callees

int WriteCalls(const OpenedProject &opened, std::vector<Read> &reads, const XrefRequest &req,
               Output &out) {
    bool found = false;
    for (const Read &r : reads) {
        if (IsGroup(opened)) out.Put("[" + TerminalText(MemberTitle(r.source.file)) + "]\n");
        if (r.source.projectError) {
            out.Error(r.source.file, ErrorLine(*r.source.projectError));
            continue;
        }
        const xref::Index &index = r.index->index;
        if (!index.FindProcedures(req.name).empty()) found = true;
        const bool callers = req.form == XrefForm::Callers;
        std::string &s = out.buf();
        for (const xref::Call &c :
             callers ? xref::CallersOf(index, req.name) : xref::CalleesOf(index, req.name)) {
            const SymbolId other = callers ? c.caller : c.callee;
            AppendTerminalText(s, client::PlaceLabel(index, other.module, other.index));
            s += ':';
            AppendNumber(s, c.line);
            s += '\n';
            out.Spill();
        }
        ReportErrors(r.source, *r.index, out);
    }
    if (found) return kExitOk;
    out.Error(opened.file, "no procedure " + TerminalText(req.name));
    return kExitProjectError;
}

// ---- --metrics

// Columns on a terminal: East Asian wide characters take two.
size_t ShownWidth(std::string_view utf8) {
    size_t w = 0;
    for (size_t i = 0; i < utf8.size();) {
        const auto b = static_cast<unsigned char>(utf8[i]);
        const size_t n = b < 0x80 ? 1 : b < 0xE0 ? 2 : b < 0xF0 ? 3 : 4;
        char32_t c = n == 1 ? b : (b & (0x3F >> (n - 1)));
        for (size_t k = 1; k < n && i + k < utf8.size(); ++k)
            c = (c << 6) | (static_cast<unsigned char>(utf8[i + k]) & 0x3F);
        const bool wide = (c >= 0x1100 && c <= 0x115F) || (c >= 0x2E80 && c <= 0xA4CF) ||
                          (c >= 0xAC00 && c <= 0xD7A3) || (c >= 0xF900 && c <= 0xFAFF) ||
                          (c >= 0xFE30 && c <= 0xFE4F) || (c >= 0xFF00 && c <= 0xFF60) ||
                          (c >= 0xFFE0 && c <= 0xFFE6) || (c >= 0x20000 && c <= 0x3FFFD);
        w += wide ? 2 : 1;
        i += n;
    }
    return w;
}

void Pad(std::string &s, std::string_view text, size_t width, bool right) {
    const size_t w = ShownWidth(text);
    if (right) s.append(width > w ? width - w : 0, ' ');
    s += text;
    if (!right) s.append(width > w ? width - w : 0, ' ');
}

void WriteMetricsTable(const std::vector<client::MetricsRow> &rows, Output &out) {
    std::vector<std::array<std::string, 2>> names;
    size_t moduleWidth = 6, procWidth = 9;
    for (const client::MetricsRow &r : rows) {
        names.push_back({TerminalText(r.module), TerminalText(r.name)});
        moduleWidth = std::max(moduleWidth, ShownWidth(names.back()[0]));
        procWidth = std::max(procWidth, ShownWidth(names.back()[1]));
    }
    std::string &s = out.buf();
    Pad(s, "module", moduleWidth, false);
    s += "  ";
    Pad(s, "procedure", procWidth, false);
    s += "  ";
    Pad(s, "kind", 12, false);
    for (size_t c = 1; c < std::size(client::kMetricsColumns); ++c) {
        s += ' ';
        Pad(s, client::kMetricsColumns[c], std::max<size_t>(5, client::kMetricsColumns[c].size()),
            true);
    }
    s += '\n';
    for (size_t k = 0; k < rows.size(); ++k) {
        Pad(s, names[k][0], moduleWidth, false);
        s += "  ";
        Pad(s, names[k][1], procWidth, false);
        s += "  ";
        Pad(s, client::KindWord(*rows[k].symbol), 12, false);
        const std::vector<uint32_t> figures = client::MetricsFigures(rows[k]);
        for (size_t c = 1; c < std::size(client::kMetricsColumns); ++c) {
            s += ' ';
            Pad(s, std::to_string(figures[c - 1]),
                std::max<size_t>(5, client::kMetricsColumns[c].size()), true);
        }
        s += '\n';
        out.Spill();
    }
}

void WriteMetricsJson(const std::vector<client::MetricsRow> &rows, Output &out) {
    static constexpr const char *kKeys[] = {"line",       "lines",   "code",  "comment", "blank",
                                            "complexity", "nesting", "fanIn", "fanOut"};
    std::string &s = out.buf();
    s += ", \"procedures\": [";
    for (size_t k = 0; k < rows.size(); ++k) {
        if (k > 0) s += ", ";
        s += "{\"module\": ";
        AppendJsonString(s, rows[k].module);
        s += ", \"procedure\": ";
        AppendJsonString(s, rows[k].name);
        s += ", \"kind\": \"";
        s += client::KindWord(*rows[k].symbol);
        s += '"';
        const std::vector<uint32_t> figures = client::MetricsFigures(rows[k]);
        for (size_t c = 0; c < figures.size(); ++c) {
            s += ", \"";
            s += kKeys[c];
            s += "\": ";
            AppendNumber(s, figures[c]);
        }
        s += '}';
        out.Spill();
    }
    s += ']';
}

int WriteMetrics(const OpenedProject &opened, std::vector<Read> &reads, TableForm table,
                 Output &out) {
    if (table == TableForm::Json) {
        WriteJson(opened, reads, out,
                  [&](ProjectIndex &p) { WriteMetricsJson(client::MetricsRows(p.index), out); });
        return kExitOk;
    }
    const bool group = IsGroup(opened);
    if (table == TableForm::Csv) out.Put(client::MetricsCsvHeader(group, "\n"));
    for (const Read &r : reads) {
        if (group && table == TableForm::Text)
            out.Put("[" + TerminalText(MemberTitle(r.source.file)) + "]\n");
        if (r.source.projectError) {
            out.Error(r.source.file, ErrorLine(*r.source.projectError));
            continue;
        }
        const std::vector<client::MetricsRow> rows = client::MetricsRows(r.index->index);
        if (table == TableForm::Csv)
            client::AppendMetricsCsv(out.buf(), rows, group ? MemberTitle(r.source.file) : u"",
                                     "\n");
        else
            WriteMetricsTable(rows, out);
        ReportErrors(r.source, *r.index, out);
    }
    return kExitOk;
}

// ---- --dot

int WriteDot(const OpenedProject &opened, std::vector<Read> &reads, Output &out) {
    client::CallGraph graph;
    const bool group = IsGroup(opened);
    for (uint32_t k = 0; k < reads.size(); ++k) {
        if (!reads[k].index) continue;
        const com::Text prefix =
            group ? u"[" + MemberTitle(reads[k].source.file) + u"] " : com::Text();
        client::AddProjectGraph(graph, reads[k].index->index, k, prefix);
    }
    out.Put(client::CallGraphDotText(graph));
    for (const Read &r : reads) {
        if (r.source.projectError)
            out.Error(r.source.file, ErrorLine(*r.source.projectError));
        else
            ReportErrors(r.source, *r.index, out);
    }
    return kExitOk;
}

} // namespace

int WriteXrefForm(const OpenedProject &opened, const XrefRequest &request, Output &out) {
    // The index is read on every core, each thread's heap growing by hundreds of
    // megabytes: grown in large steps, the threads do not wait on one another's
    // page-table changes at every few pages (glibc's default step is 128 KiB).
    mallopt(M_TOP_PAD, 64 << 20);
    // The indexes live to the process's end, which takes their memory back at once:
    // freeing millions of small pieces one by one would take as long as writing them.
    static std::vector<Read> *kept = nullptr;
    if (!kept) kept = new std::vector<Read>();
    std::vector<Read> &reads = *kept;
    try {
        // --xref reads every module once, in order: the index keeps no more than that needs.
        reads = ReadAll(opened, request.form == XrefForm::Xref);
    } catch (const com::Error &e) {
        out.Error(opened.file, ErrorLine(e));
        return kExitProjectError;
    } catch (const std::bad_alloc &) {
        out.Error(opened.file, ErrorLine(OutOfMemory()));
        return kExitProjectError;
    }
    switch (request.form) {
    case XrefForm::Xref:
        WriteJson(opened, reads, out, [&](ProjectIndex &p) { XrefJson(p.index, out).Write(); });
        return kExitOk;
    case XrefForm::Callers:
    case XrefForm::Callees:
        return WriteCalls(opened, reads, request, out);
    case XrefForm::Metrics:
        return WriteMetrics(opened, reads, request.table, out);
    case XrefForm::Dot:
        return WriteDot(opened, reads, out);
    }
    return kExitOk;
}

} // namespace qm::qmdump
