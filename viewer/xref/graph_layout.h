#pragma once
// The call graph laid out by Graphviz's dot (libgvc): where each box, group and
// arrow goes, in points with y growing downwards, for the picture to draw.
// Qt-free; the boxes' sizes come from the caller, who measures their words.

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "client/xref/call_graph_model.h"

namespace qm::viewer {

struct PointF {
    double x = 0, y = 0;
};
struct RectF {
    double x = 0, y = 0, width = 0, height = 0; // top left, size
};

struct GraphLayout {
    RectF bounds;
    std::vector<RectF> nodes;    // by the graph's node index
    std::vector<RectF> clusters; // by the graph's cluster index
    struct Edge {
        size_t from = 0, to = 0;
        std::vector<PointF> points; // a cubic Bezier spline: start, then three points a piece
        bool arrow = false;
        PointF tip; // where the arrow's head points, when it has one
    };
    std::vector<Edge> edges;
    bool ok = false;
};

// Lays the graph out, each node `size(node)` points wide and high, the calls from
// top to bottom; where that makes a picture much wider than high (many callers of
// one procedure side by side), from left to right instead, which reads as a list.
// One layout runs at a time (Graphviz keeps state of its own); any thread may call it.
GraphLayout LayOutGraph(const client::CallGraph &graph,
                        const std::function<std::pair<double, double>(size_t)> &size);
// One layout in the direction given.
GraphLayout LayOutGraphOnce(const client::CallGraph &graph,
                            const std::function<std::pair<double, double>(size_t)> &size,
                            bool leftToRight);

} // namespace qm::viewer
