// The floors of start-up: a Qt Widgets program that shows one empty window of the main window's
// size or, with the argument "text", the same window with one line of text, which needs the font
// database that every window showing text loads first; with "tree", the line of text above an
// empty tree view, the least a window showing a configuration file builds.
#include <QApplication>
#include <QLabel>
#include <QTreeView>
#include <QVBoxLayout>
#include <QWidget>
#include <cstring>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QWidget window;
    window.resize(907, 660);
    if (argc > 1 && std::strcmp(argv[1], "text") == 0) {
        new QLabel(QStringLiteral("Plik"), &window);
    } else if (argc > 1 && std::strcmp(argv[1], "tree") == 0) {
        auto *layout = new QVBoxLayout(&window);
        layout->addWidget(new QLabel(QStringLiteral("Plik"), &window));
        layout->addWidget(new QTreeView(&window), 1);
    }
    window.show();
    return app.exec();
}
