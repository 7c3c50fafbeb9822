/*
 * Turns a call graph into coordinates: the graph is written as DOT text, read back into Graphviz
 * in memory, laid out by its dot engine and copied into a GraphLayout. LayOutGraph picks the
 * direction, and LayOutGraphOnce does one run under a lock. Nodes and clusters are matched by the
 * number in their DOT names, so the order in which Graphviz lists them does not matter. The result
 * holds a layout only when ok is set.
 */
#include "viewer/xref/graph_layout.h"

#include <graphviz/gvc.h>

#include <cstdlib>
#include <mutex>
#include <string_view>

namespace qm::viewer {
namespace {

// The node's index from its DOT name "nK".
size_t NodeIndex(Agnode_t *n) {
    const char *name = agnameof(n);
    return name && name[0] == 'n' ? std::strtoul(name + 1, nullptr, 10) : SIZE_MAX;
}

// "cluster_K" -> K.
size_t ClusterIndex(Agraph_t *c) {
    const std::string_view name = agnameof(c);
    const size_t under = name.rfind('_');
    return under == std::string_view::npos ? SIZE_MAX
                                           : std::strtoul(name.data() + under + 1, nullptr, 10);
}

} // namespace

GraphLayout LayOutGraph(const client::CallGraph &graph,
                        const std::function<std::pair<double, double>(size_t)> &size) {
    GraphLayout down = LayOutGraphOnce(graph, size, false);
    // Wider than three screens of a sensible shape: the other way round.
    if (down.ok && down.bounds.width > 3 * down.bounds.height && down.bounds.width > 2400) {
        // A picture 3000 by 900 comes here (3000 > 2700 and > 2400), one of 2000 by 300 does not.
        // If the second run fails, the first layout still stands.
        GraphLayout across = LayOutGraphOnce(graph, size, true);
        if (across.ok) return across;
    }
    return down;
}

GraphLayout LayOutGraphOnce(const client::CallGraph &graph,
                            const std::function<std::pair<double, double>(size_t)> &size,
                            bool leftToRight) {
    static std::mutex one;
    const std::lock_guard hold(one);
    GraphLayout out;
    // Sized beforehand, so a box that gets no position keeps a zero rectangle and the indexes stay
    // those of the graph.
    out.nodes.resize(graph.nodes.size());
    out.clusters.resize(graph.clusters.size());
    const std::string dot = client::CallGraphDotText(graph, size, leftToRight);
    GVC_t *gvc = gvContext();
    if (!gvc) return out;
    Agraph_t *g = agmemread(dot.c_str());
    if (!g) {
        gvFreeContext(gvc);
        return out;
    }
    if (gvLayout(gvc, g, "dot") == 0) {
        const boxf bb = GD_bb(g);
        const double top = bb.UR.y; // Graphviz's y grows upwards
        // Moves the origin to the picture's top left and flips y: in a picture 100 high starting
        // at 0,0, a box from (10,20) to (60,50) becomes x 10, y 50, width 50, height 30.
        auto rect = [&](const boxf &b) {
            return RectF{b.LL.x - bb.LL.x, top - b.UR.y, b.UR.x - b.LL.x, b.UR.y - b.LL.y};
        };
        auto point = [&](pointf p) { return PointF{p.x - bb.LL.x, top - p.y}; };
        out.bounds = rect(bb);
        for (Agnode_t *n = agfstnode(g); n; n = agnxtnode(g, n)) {
            const size_t k = NodeIndex(n);
            if (k >= out.nodes.size()) continue;
            // Graphviz gives node sizes in inches, 72 points each, and the position of the centre:
            // a width of 1.5 is 108 points, so the left side is 54 left of c.x.
            const double w = ND_width(n) * 72, h = ND_height(n) * 72;
            const PointF c = point(ND_coord(n));
            out.nodes[k] = RectF{c.x - w / 2, c.y - h / 2, w, h};
            // Only the edges going out of the node, so each is met once, at its caller.
            for (Agedge_t *e = agfstout(g, n); e; e = agnxtout(g, e)) {
                GraphLayout::Edge edge;
                edge.from = k;
                edge.to = NodeIndex(aghead(e));
                if (const splines *s = ED_spl(e); s && s->size > 0) {
                    const bezier &b = s->list[0];
                    for (int i = 0; i < b.size; ++i)
                        edge.points.push_back(point(b.list[i]));
                    edge.arrow = b.eflag != 0;
                    if (edge.arrow) edge.tip = point(b.ep);
                }
                out.edges.push_back(std::move(edge));
            }
        }
        // Graphviz numbers its clusters from 1, hence the bounds of this loop.
        for (int i = 1; i <= GD_n_cluster(g); ++i) {
            Agraph_t *c = GD_clust(g)[i];
            const size_t k = ClusterIndex(c);
            if (k < out.clusters.size()) out.clusters[k] = rect(GD_bb(c));
        }
        out.ok = true;
        // The layout is freed before its graph, and the graph before the context.
        gvFreeLayout(gvc, g);
    }
    agclose(g);
    gvFreeContext(gvc);
    return out;
}

} // namespace qm::viewer
