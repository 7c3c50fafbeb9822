// Renders the small SVG subset our hand-drawn images use (svg, g, path with
// absolute M L H V C Q A Z, rect; fill, stroke, stroke-width, stroke-linecap,
// stroke-linejoin) to a PNG with QPainter. This Qt has no SVG module, and
// ImageMagick's own SVG renderer draws curves and rectangles wrongly.
//
// usage: svg_to_png in.svg out.png pixels
#include <QtCore/QFile>
#include <QtCore/QXmlStreamReader>
#include <QtGui/QImage>
#include <QtGui/QPainter>
#include <QtGui/QPainterPath>

#include <cmath>
#include <cstdio>
#include <map>
#include <vector>

namespace {

using Style = std::map<QString, QString>;

// Reads path data front to back with one position, pos_, that the helpers move on, so an object is
// good for a single Parse.
class PathParser {
public:
    explicit PathParser(const QString &d) : s_(d) {}

    QPainterPath Parse() {
        QPainterPath path;
        QChar cmd;
        QPointF cur, start;
        while (SkipSpace(), pos_ < s_.size()) {
            // The last letter stays in force, so coordinates may follow without one: `M1 2 3 4Z`
            // moves to (1, 2), draws to (3, 4) and closes. Data that starts with a number has no
            // command yet and ends in the default case.
            if (s_[pos_].isLetter()) cmd = s_[pos_++];
            switch (cmd.toLatin1()) {
            case 'M':
                cur = start = Point();
                path.moveTo(cur);
                // SVG takes further pairs after M as line ends.
                cmd = 'L';
                break;
            case 'L':
                cur = Point();
                path.lineTo(cur);
                break;
            case 'H':
                cur.setX(Number());
                path.lineTo(cur);
                break;
            case 'V':
                cur.setY(Number());
                path.lineTo(cur);
                break;
            case 'C': {
                // Declarators are evaluated from left to right, so the points are read in file
                // order; the arguments of one call need not be.
                QPointF c1 = Point(), c2 = Point();
                cur = Point();
                path.cubicTo(c1, c2, cur);
                break;
            }
            case 'Q': {
                QPointF c = Point();
                cur = Point();
                path.quadTo(c, cur);
                break;
            }
            case 'A': {
                double rx = Number(), ry = Number();
                Number(); // rotation: our arcs have none
                bool large = Number() != 0, sweep = Number() != 0;
                QPointF end = Point();
                Arc(path, cur, end, rx, ry, large, sweep);
                cur = end;
                break;
            }
            case 'Z':
                path.closeSubpath();
                // A next command without M goes on from the subpath's start.
                cur = start;
                break;
            default:
                // Exits before main saves, so no image is written with a shape missing.
                std::fprintf(stderr, "unsupported path command\n");
                std::exit(1);
            }
        }
        return path;
    }

private:
    void SkipSpace() {
        while (pos_ < s_.size() && (s_[pos_].isSpace() || s_[pos_] == ','))
            ++pos_;
    }
    double Number() {
        SkipSpace();
        // A sign ends the number before it: `1.5-2` reads as 1.5 and -2. Exponents are not read,
        // and an empty run gives 0.
        int begin = pos_;
        if (pos_ < s_.size() && (s_[pos_] == '-' || s_[pos_] == '+')) ++pos_;
        while (pos_ < s_.size() && (s_[pos_].isDigit() || s_[pos_] == '.'))
            ++pos_;
        return s_.mid(begin, pos_ - begin).toDouble();
    }
    QPointF Point() {
        double x = Number();
        return {x, Number()};
    }
    // SVG's endpoint arc (no rotation) through its centre form, as short line steps.
    static void Arc(QPainterPath &path, QPointF p1, QPointF p2, double rx, double ry, bool large,
                    bool sweep) {
        const double x1 = (p1.x() - p2.x()) / 2, y1 = (p1.y() - p2.y()) / 2;
        // Above 1 the radii are too small to join the points and grow together until they just
        // fit: points 10 apart on a level with radius 3 give 25/9, and the radius becomes 5. The
        // radii must not be zero and the points must differ, as the formulas divide by both.
        const double lambda = x1 * x1 / (rx * rx) + y1 * y1 / (ry * ry);
        if (lambda > 1) rx *= std::sqrt(lambda), ry *= std::sqrt(lambda);
        const double num = rx * rx * ry * ry - rx * rx * y1 * y1 - ry * ry * x1 * x1;
        const double den = rx * rx * y1 * y1 + ry * ry * x1 * x1;
        // Two centres are possible and the flags pick one. From (0, 0) to (10, 10) with radius 10,
        // large 0 and sweep 1, coef is 1 and the centre (0, 10). The max keeps a value rounded
        // below zero out of the root.
        const double coef = (large != sweep ? 1 : -1) * std::sqrt(std::max(0.0, num / den));
        const double cx1 = coef * rx * y1 / ry, cy1 = -coef * ry * x1 / rx;
        const double cx = cx1 + (p1.x() + p2.x()) / 2, cy = cy1 + (p1.y() + p2.y()) / 2;
        const double t1 = std::atan2((y1 - cy1) / ry, (x1 - cx1) / rx);
        double dt = std::atan2((-y1 - cy1) / ry, (-x1 - cx1) / rx) - t1;
        // A full turn is added or taken off so that the sign follows the sweep: from 170 to -170
        // degrees dt is -340, and with sweep it becomes 20.
        if (sweep && dt < 0) dt += 2 * M_PI;
        if (!sweep && dt > 0) dt -= 2 * M_PI;
        const int steps = 32;
        // Starts at 1 because the path already stands at p1.
        for (int i = 1; i <= steps; ++i) {
            const double t = t1 + dt * i / steps;
            path.lineTo(cx + rx * std::cos(t), cy + ry * std::sin(t));
        }
    }

    QString s_;
    int pos_ = 0;
};

QColor Color(const QString &v) {
    return v == "none" ? QColor(Qt::transparent) : QColor(v);
}

void Draw(QPainter &p, const QPainterPath &path, const Style &st) {
    auto get = [&](const char *k, const char *def) {
        auto it = st.find(k);
        return it == st.end() ? QString(def) : it->second;
    };
    // The fill goes first, so that the stroke lies over it; the defaults are SVG's own.
    p.fillPath(path, Color(get("fill", "#000000")));
    const QString stroke = get("stroke", "none");
    if (stroke == "none") return;
    QPen pen(Color(stroke), get("stroke-width", "1").toDouble());
    const QString cap = get("stroke-linecap", "butt"), join = get("stroke-linejoin", "miter");
    pen.setCapStyle(cap == "round" ? Qt::RoundCap : cap == "square" ? Qt::SquareCap : Qt::FlatCap);
    pen.setJoinStyle(join == "round"   ? Qt::RoundJoin
                     : join == "bevel" ? Qt::BevelJoin
                                       : Qt::MiterJoin);
    p.strokePath(path, pen);
}

} // namespace

int main(int argc, char **argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: svg_to_png in.svg out.png pixels\n");
        return 2;
    }
    QFile file(argv[1]);
    if (!file.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "cannot read %s\n", argv[1]);
        return 1;
    }
    const int px = std::atoi(argv[3]);
    QImage image(px, px, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);

    // Mirrors the nesting of svg and g: a start pushes its merged style, the end pops it, and the
    // empty entry at the bottom keeps back() valid.
    std::vector<Style> styles{{}};
    QXmlStreamReader xml(&file);
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isEndElement() && (xml.name() == u"g" || xml.name() == u"svg")) styles.pop_back();
        if (!xml.isStartElement()) continue;
        Style st = styles.back();
        for (const QXmlStreamAttribute &a : xml.attributes())
            st[a.name().toString()] = a.value().toString();
        const auto name = xml.name();
        if (name == u"svg") {
            // The width scales both directions, so the drawing should be square and must state its
            // width: 16 units onto 32 pixels scale by 2.
            const double w = st["width"].toDouble();
            painter.scale(px / w, px / w);
            // Children inherit the whole map, so a rect without a size of its own would take the
            // drawing's.
            st.erase("width");
            st.erase("height");
            styles.push_back(st);
        } else if (name == u"g") {
            styles.push_back(st);
        } else if (name == u"path") {
            Draw(painter, PathParser(st["d"]).Parse(), st);
        } else if (name == u"rect") {
            QPainterPath path;
            const QRectF r(st["x"].toDouble(), st["y"].toDouble(), st["width"].toDouble(),
                           st["height"].toDouble());
            const double rx = st.count("rx") ? st["rx"].toDouble() : 0;
            rx > 0 ? path.addRoundedRect(r, rx, rx) : path.addRect(r);
            Draw(painter, path, st);
        }
    }
    // Painting has to be finished before the image is saved.
    painter.end();
    // The loop also ends on malformed XML, and then no file is written.
    if (xml.hasError()) {
        std::fprintf(stderr, "%s: %s\n", argv[1], qPrintable(xml.errorString()));
        return 1;
    }
    return image.save(argv[2], "PNG") ? 0 : 1;
}
