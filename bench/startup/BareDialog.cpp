// A bare Qt 6 dialog: the main window's size and font, one label of Chinese
// text, nothing else. The floor the program's start is measured against.
//
//   bare_dialog <width> <height> <font face>
#include <QApplication>
#include <QDialog>
#include <QFont>
#include <QLabel>

#include <cstdlib>

#include "platform/qt/StartupReport.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    const int width = argc > 2 ? std::atoi(argv[1]) : 874;
    const int height = argc > 2 ? std::atoi(argv[2]) : 698;
    if (argc > 3) {
        QFont font(QString::fromUtf8(argv[3]));
        font.setPointSize(9);
        QApplication::setFont(font);
    }
    QDialog dialog;
    dialog.setFixedSize(width, height);
    QLabel label(QString::fromUtf8("Zentra智能控制器管理系统"), &dialog);
    label.move(20, 20);
    dialog.show();
    ui::qt::WatchStartup(&dialog);
    return app.exec();
}
