#pragma once
// The call graph as a picture: a module's procedures (or the whole project's) as
// boxes in their modules' groups and the calls as arrows, laid out by Graphviz and
// drawn here; zoomable (Ctrl+wheel, the buttons), a click on a box goes to its
// procedure, and the picture can be saved as SVG or PNG.

#include <QDialog>
#include <QFont>
#include <QPoint>
#include <functional>
#include <vector>

#include "client/xref/call_graph_model.h"
#include "viewer/xref/graph_layout.h"

class QComboBox;
class QGraphicsItem;
class QGraphicsScene;
class QGraphicsView;
class QLabel;
class QPushButton;

namespace qm::viewer {

// What the items of a built scene are, in data(0); data(1) the node or cluster, data(2)
// an edge's end.
enum class GraphItem { Cluster = 1, Node, Edge };

// The widths and heights Graphviz is to give the boxes, measured in `font`.
std::vector<std::pair<double, double>> MeasureNodes(const client::CallGraph &graph,
                                                    const QFont &font);
// Fills the scene from the layout: a frame with its name per group, a box with its
// words per procedure ("(General)" dashed, a Declare round), an arrow per edge.
void BuildGraphScene(QGraphicsScene &scene, const client::CallGraph &graph,
                     const GraphLayout &layout, const QFont &font);

class CallGraphWindow : public QDialog {
    Q_OBJECT
public:
    explicit CallGraphWindow(QWidget *parent);

    void Show(const QString &title, client::CallGraph graph, const GraphLayout &layout);
    // The scope box: this module, or the whole project (disabled with its reason).
    void OfferProject(bool allowed, const QString &why);
    bool WholeProject() const;

    QGraphicsScene *Scene() const { return scene_; }
    QGraphicsView *View() const { return view_; }
    const client::CallGraph &Graph() const { return graph_; }
    // The picture as an SVG document, or as PNG bytes.
    QByteArray Svg() const;
    QByteArray Png() const;
    void ZoomBy(double factor);
    void Fit();
    double Zoom() const;
    // A box was clicked (for tests, as a click would).
    void ChooseNode(size_t node) { emit nodeChosen(node); }

signals:
    void nodeChosen(size_t node);
    void scopeChanged(bool wholeProject);
    void saveRequested(bool svg);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    // Whole when it fits at a readable size, else at its own size from its top left.
    void Place();

    QGraphicsScene *scene_;
    QGraphicsView *view_;
    QComboBox *scope_;
    QLabel *status_;
    client::CallGraph graph_;
    QFont font_;
    QPoint pressedAt_;    // a release far from it ends a drag, not a click
    bool placed_ = false; // placed by Place, not zoomed by the user: resizing places it again
};

} // namespace qm::viewer
