#pragma once
// The call graph as boxes in module groups and arrows between them: of a whole
// project (qmdump's --dot), or of one module's procedures with those they call
// and those that call them (the viewer's picture). Plain data; DOT for Graphviz.

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <vector>

#include "engine_common/xref/call_graph.h"
#include "engine_common/xref/index.h"

namespace qm::client {

struct GraphNode {
    enum class Shape : uint8_t { Procedure, General, Declare };
    uint32_t project = 0;  // which of the indexes given
    xref::SymbolId symbol; // a procedure, a Declare, or a module (index 0) for its level
    com::Text label;       // "Log", "Name (Property Get)", "(General)"
    Shape shape = Shape::Procedure;
};

struct GraphCluster {
    uint32_t project = 0, module = 0;
    com::Text label; // the module's name (after "[Member.vbp] " in a group)
    std::vector<size_t> nodes;
};

struct GraphEdge {
    size_t from = 0, to = 0; // nodes
    uint32_t calls = 0;      // how many calls it stands for
};

struct CallGraph {
    std::vector<GraphNode> nodes;
    std::vector<GraphCluster> clusters; // in project order, none empty
    std::vector<GraphEdge> edges;       // each pair once, in the callers' order
    size_t focus = SIZE_MAX;            // the cluster a module's picture is of
    // The node of a symbol, or SIZE_MAX.
    size_t NodeOf(uint32_t project, xref::SymbolId symbol) const;
};

// Every procedure of the project (a module's level and a Declare only where they
// call or are called), added after what `graph` holds already; `prefix` goes
// before each module's name.
void AddProjectGraph(CallGraph &graph, const xref::Index &index, uint32_t project,
                     com::TextView prefix = {});

// The procedures of one module and, in their own modules' groups, those they
// call and those that call them; the arrows that touch the module.
CallGraph ModuleCallGraph(const xref::Index &index, uint32_t module);

// digraph with a cluster per module, a box per procedure; "(General)" dashed,
// a Declare an ellipse. With `size`, each node is given that width and height
// (in points), as a picture that draws its own words needs.
using NodeSize = std::function<std::pair<double, double>(size_t node)>;
// `leftToRight` ranks the calls from left to right instead of from top to bottom.
std::string CallGraphDotText(const CallGraph &graph, const NodeSize &size = nullptr,
                             bool leftToRight = false);

} // namespace qm::client
