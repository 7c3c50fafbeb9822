#pragma once
// The figures of every procedure of a project as rows (qmdump's --metrics, the
// viewer's procedure list columns and its report), and their CSV form.

#include <span>
#include <string>
#include <vector>

#include "client/cross_references.h"
#include "engine_common/xref/metrics.h"

namespace qm::client {

struct MetricsRow {
    xref::SymbolId procedure;
    com::Text module, name;
    const xref::Symbol *symbol = nullptr; // in the index the rows were made from
    xref::LineCounts lines;
    xref::ProcedureShape shape;
    uint32_t fanIn = 0, fanOut = 0;
};

// In project order, the procedures of each module in their order.
std::vector<MetricsRow> MetricsRows(const xref::Index &index);

// The columns after module and procedure, as the CSV header and the table name them.
inline constexpr std::string_view kMetricsColumns[] = {"kind",    "line",   "lines",      "code",
                                                       "comment", "blank",  "complexity", "nesting",
                                                       "fan-in",  "fan-out"};

// A row's figures in the order of kMetricsColumns after kind (line .. fan-out).
std::vector<uint32_t> MetricsFigures(const MetricsRow &row);

// RFC 4180: a header, then a row each; `project` (a group's member) adds a first
// column when not empty. UTF-8; `lineEnd` "\n" or "\r\n".
std::string MetricsCsvHeader(bool withProject, std::string_view lineEnd);
void AppendMetricsCsv(std::string &out, std::span<const MetricsRow> rows, const com::Text &project,
                      std::string_view lineEnd);
std::string CsvField(std::string_view utf8);

} // namespace qm::client
