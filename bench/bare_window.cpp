// The yardstick for Qarvex's start-up: a Qt window with one button and nothing else.

#include <QApplication>
#include <QPushButton>

int main(int argc, char* argv[]) {
    QApplication application(argc, argv);
    QPushButton button(QStringLiteral("Bare window"));
    button.show();
    return application.exec();
}
