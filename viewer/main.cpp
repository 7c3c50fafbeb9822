// Quillmap: the viewer's entry.
#include <QApplication>
#include <QMainWindow>

int main(int argc, char **argv) {
    QApplication app(argc, argv);
    QMainWindow window;
    window.setWindowTitle(QStringLiteral("Quill Map Ver 0.40"));
    window.resize(640, 400);
    window.show();
    return app.exec();
}
