#pragma once
// qmdump's forms over the cross-reference index: every symbol and reference
// (--xref, JSON), who calls a procedure and what it calls (--callers, --callees),
// the figures of every procedure (--metrics, as a table, JSON or CSV) and the
// call graph in Graphviz DOT (--dot).

#include "platform/com/text.h"
#include "tools/qmdump/opened_project.h"
#include "tools/qmdump/output.h"

namespace qm::qmdump {

enum class XrefForm { Xref, Callers, Callees, Metrics, Dot };
enum class TableForm { Text, Json, Csv };

struct XrefRequest {
    XrefForm form = XrefForm::Xref;
    com::Text name;                    // --callers and --callees: Module.Procedure or a bare name
    TableForm table = TableForm::Text; // --metrics
};

int WriteXrefForm(const OpenedProject &opened, const XrefRequest &request, Output &out);

} // namespace qm::qmdump
