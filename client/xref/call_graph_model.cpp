/*
 * Turns the calls an index records into boxes, module groups and arrows, and writes such a graph
 * as DOT text. Both ways of making a graph use one Builder in a fixed order: name the wanted
 * symbols, add the nodes, then add the edges, because an edge is kept only when both its ends have
 * a node. Nodes, clusters and edges refer to one another by position in the graph's vectors, so
 * reordering or removing nodes afterwards would break the links. The DOT writer relies on the same
 * positions for its node names.
 */
#include "client/xref/call_graph_model.h"

#include <algorithm>
#include <cstdio>
#include <map>

#include "engine_common/xref/call_graph.h"

namespace qm::client {
namespace {

using xref::Call;
using xref::SymbolId;
using xref::SymbolKind;

// Index 0 stands for the module's level and has a fixed label, so it returns before the symbol is
// looked up. The procedures of one property share a name; the keyword in brackets keeps their
// boxes apart.
com::Text LabelOf(const xref::Index &index, SymbolId id) {
    if (id.index == 0) return u"(General)";
    const xref::Symbol &s = index.At(id);
    com::Text label = index.Spelling(id);
    if (s.kind == SymbolKind::Procedure && s.procKind.IsProperty())
        label += u" (" + com::Text(s.procKind.Keyword()) + u")";
    return label;
}

GraphNode::Shape ShapeOf(const xref::Index &index, SymbolId id) {
    if (id.index == 0) return GraphNode::Shape::General;
    return index.At(id).kind == SymbolKind::Declare ? GraphNode::Shape::Declare
                                                    : GraphNode::Shape::Procedure;
}

// Builds nodes in symbol order within each module, modules in project order.
class Builder {
public:
    // The prefix is kept as a view, so its text must outlive the Builder.
    Builder(CallGraph &g, const xref::Index &index, uint32_t project, com::TextView prefix)
        : g_(g), index_(index), project_(project), prefix_(prefix) {}

    // The same symbol may be asked for many times; AddNodes drops the repeats.
    void Want(SymbolId id) { wanted_.push_back(id); }

    // Sorting brings a module's symbols together, so each run of equal module numbers becomes one
    // cluster and no cluster is empty. Call it once per Builder: the wanted list is not cleared,
    // so a second call would add the same nodes again.
    void AddNodes() {
        std::sort(wanted_.begin(), wanted_.end());
        wanted_.erase(std::unique(wanted_.begin(), wanted_.end()), wanted_.end());
        for (size_t i = 0; i < wanted_.size();) {
            const uint32_t m = wanted_[i].module;
            GraphCluster &c = g_.clusters.emplace_back();
            c.project = project_;
            c.module = m;
            c.label = com::Text(prefix_) + com::Text(index_.ModuleName(m));
            for (; i < wanted_.size() && wanted_[i].module == m; ++i) {
                // Positions count over the whole graph, not this project. If an earlier project
                // left 5 nodes, the first one here is number 5.
                nodeOf_[wanted_[i]] = g_.nodes.size();
                c.nodes.push_back(g_.nodes.size());
                g_.nodes.push_back(GraphNode{project_, wanted_[i], LabelOf(index_, wanted_[i]),
                                             ShapeOf(index_, wanted_[i])});
            }
        }
    }

    // Merges repeated calls: three calls from one procedure to another give one edge with a count
    // of 3. A call with an end that has no node is passed over.
    void AddEdges(const std::vector<Call> &calls) {
        std::map<std::pair<size_t, size_t>, size_t> at;
        for (const Call &c : calls) {
            const auto from = nodeOf_.find(c.caller), to = nodeOf_.find(c.callee);
            if (from == nodeOf_.end() || to == nodeOf_.end()) continue;
            // The size is read before the push, so it is the position the new edge will get.
            const auto [it, added] = at.try_emplace({from->second, to->second}, g_.edges.size());
            if (added) g_.edges.push_back(GraphEdge{from->second, to->second, 0});
            ++g_.edges[it->second].calls;
        }
    }

private:
    CallGraph &g_;
    const xref::Index &index_;
    uint32_t project_;
    com::TextView prefix_;
    std::vector<SymbolId> wanted_;
    std::map<SymbolId, size_t> nodeOf_;
};

} // namespace

// The project is compared too, since symbol ids are numbered within their own index and can be
// equal in two projects.
size_t CallGraph::NodeOf(uint32_t project, SymbolId symbol) const {
    for (size_t i = 0; i < nodes.size(); ++i)
        if (nodes[i].project == project && nodes[i].symbol == symbol) return i;
    return SIZE_MAX;
}

void AddProjectGraph(CallGraph &graph, const xref::Index &index, uint32_t project,
                     com::TextView prefix) {
    Builder b(graph, index, project, prefix);
    const std::vector<Call> calls = xref::AllCalls(index);
    for (uint32_t m = 0; m < index.ModuleCount(); ++m) {
        const std::span<const xref::Symbol> syms = index.Symbols(m);
        const uint32_t level = index.ModuleLevelCount(m);
        // Starts at 1 because entry 0 is the module's level, which gets a box only if it makes a
        // call.
        for (uint32_t i = 1; i < level && i < syms.size(); ++i)
            if (syms[i].kind == SymbolKind::Procedure) b.Want(SymbolId{m, i});
    }
    for (const Call &c : calls) {
        if (c.caller.index == 0) b.Want(c.caller);
        if (index.At(c.callee).kind == SymbolKind::Declare) b.Want(c.callee);
    }
    b.AddNodes();
    b.AddEdges(calls);
}

// An arrow between two other modules is left out even when both its ends have a box here.
CallGraph ModuleCallGraph(const xref::Index &index, uint32_t module) {
    CallGraph g;
    Builder b(g, index, 0, {});
    const std::span<const xref::Symbol> syms = index.Symbols(module);
    const uint32_t level = index.ModuleLevelCount(module);
    // The module's own procedures are wanted whether or not a call touches them, so an uncalled
    // one still gets a box.
    for (uint32_t i = 1; i < level && i < syms.size(); ++i)
        if (syms[i].kind == SymbolKind::Procedure) b.Want(SymbolId{module, i});
    std::vector<Call> touching;
    for (const Call &c : xref::AllCalls(index))
        if (c.caller.module == module || c.callee.module == module) touching.push_back(c);
    for (const Call &c : touching) {
        b.Want(c.caller);
        b.Want(c.callee);
    }
    b.AddNodes();
    b.AddEdges(touching);
    // Focus stays SIZE_MAX when the module got no cluster, having neither procedures nor calls
    // that touch it.
    for (size_t c = 0; c < g.clusters.size(); ++c)
        if (g.clusters[c].module == module) g.focus = c;
    return g;
}

std::string CallGraphDotText(const CallGraph &g, const NodeSize &size, bool leftToRight) {
    std::string out = "digraph calls {\n  node [shape=box];\n";
    // A picture that draws its own words puts a group's name at its left, in its size.
    if (size) out += "  graph [labeljust=l, fontsize=11];\n";
    if (leftToRight) out += "  rankdir=LR;\n";
    auto id = [](size_t n) { return "n" + std::to_string(n); };
    for (size_t c = 0; c < g.clusters.size(); ++c) {
        const GraphCluster &cl = g.clusters[c];
        // Graphviz draws a frame around a subgraph only if its name starts with "cluster".
        out += "  subgraph cluster_" + std::to_string(c) + " {\n    label=";
        out += xref::DotQuoted(com::ToUtf8(cl.label));
        out += ";\n";
        for (size_t n : cl.nodes) {
            const GraphNode &node = g.nodes[n];
            out += "    " + id(n) + " [label=" + xref::DotQuoted(com::ToUtf8(node.label));
            if (node.shape == GraphNode::Shape::General) out += ", style=dashed";
            if (node.shape == GraphNode::Shape::Declare) out += ", shape=ellipse";
            if (size) {
                // Graphviz takes inches.
                const auto [w, h] = size(n);
                char dims[96];
                // A point is 1/72 inch, so 144 by 36 points becomes width=2.000, height=0.500.
                // With fixedsize, Graphviz does not enlarge the box to fit its label.
                std::snprintf(dims, sizeof dims, ", width=%.3f, height=%.3f, fixedsize=true",
                              w / 72.0, h / 72.0);
                out += dims;
            }
            out += "];\n";
        }
        out += "  }\n";
    }
    // Arrows are written outside the clusters, because naming a node within a subgraph also makes
    // it a member of that subgraph.
    for (const GraphEdge &e : g.edges)
        out += "  " + id(e.from) + " -> " + id(e.to) + ";\n";
    out += "}\n";
    return out;
}

} // namespace qm::client
