/*
 * Flattens a project's metrics into one row per procedure and writes rows as CSV. The header and
 * the rows are made by separate functions that must agree: the header takes its names from
 * kMetricsColumns, while a row writes its kind and then the values of MetricsFigures in that same
 * order.
 */
#include "client/xref/metrics_table.h"

#include "client/xref/symbol_words.h"

namespace qm::client {

// Each row keeps a pointer to its symbol in the index, so the index must outlive the rows.
std::vector<MetricsRow> MetricsRows(const xref::Index &index) {
    std::vector<MetricsRow> out;
    const xref::ProjectMetrics metrics = xref::ComputeMetrics(index);
    for (const xref::ModuleMetrics &m : metrics.modules) {
        const com::Text module(index.ModuleName(m.module));
        for (const xref::ProcedureMetrics &p : m.procedures) {
            MetricsRow &r = out.emplace_back();
            r.procedure = p.procedure;
            r.module = module;
            r.name = index.Spelling(p.procedure);
            r.symbol = &index.At(p.procedure);
            r.lines = p.lines;
            r.shape = p.shape;
            r.fanIn = p.fanIn;
            r.fanOut = p.fanOut;
        }
    }
    return out;
}

std::vector<uint32_t> MetricsFigures(const MetricsRow &r) {
    return {r.symbol ? r.symbol->line : 0,
            r.lines.total,
            r.lines.code,
            r.lines.comment,
            r.lines.blank,
            r.shape.complexity,
            r.shape.nesting,
            r.fanIn,
            r.fanOut};
}

// Quotes a field only if it holds a comma, a quote or a line break, and doubles inner quotes:
// a"b,c becomes "a""b,c".
std::string CsvField(std::string_view s) {
    if (s.find_first_of(",\"\r\n") == std::string_view::npos) return std::string(s);
    std::string out = "\"";
    for (char c : s) {
        if (c == '"') out += '"';
        out += c;
    }
    out += '"';
    return out;
}

std::string MetricsCsvHeader(bool withProject, std::string_view lineEnd) {
    std::string out = withProject ? "project,module,procedure" : "module,procedure";
    for (std::string_view c : kMetricsColumns) {
        out += ',';
        out += c;
    }
    out += lineEnd;
    return out;
}

void AppendMetricsCsv(std::string &out, std::span<const MetricsRow> rows, const com::Text &project,
                      std::string_view lineEnd) {
    // An empty project writes no field at all, not an empty one, so the header must then be made
    // without the project column.
    const std::string projectField =
        project.empty() ? std::string() : CsvField(com::ToUtf8(project)) + ",";
    for (const MetricsRow &r : rows) {
        out += projectField;
        out += CsvField(com::ToUtf8(r.module));
        out += ',';
        out += CsvField(com::ToUtf8(r.name));
        out += ',';
        out += r.symbol ? KindWord(*r.symbol) : std::string_view("sub");
        for (uint32_t f : MetricsFigures(r)) {
            out += ',';
            out += std::to_string(f);
        }
        out += lineEnd;
    }
}

} // namespace qm::client
