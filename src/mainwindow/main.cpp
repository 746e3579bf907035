// Nimbrel: the remote control for a video recorder on the home network.
#include <QApplication>

#include "autoconnect/NimbrelUnit2.h"
#include "mainwindow/NimbrelUnit1.h"
#include "profiles/NimbrelUnit3.h"
#include "socket/WriteLog.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QCoreApplication::setOrganizationName(QStringLiteral("Kestrow"));
    QCoreApplication::setApplicationName(QStringLiteral("Nimbrel"));
    nimbrel::InitLog();

    // The three windows, in this order: the first is the main window, and the
    // sockets they create get their log numbers in this order.
    nimbrel::TForm1 Form1;
    auto* Form2 = new nimbrel::TForm2(&Form1);
    auto* Form3 = new nimbrel::TForm3(&Form1);
    Form1.setForms(Form2, Form3);

    // The first showing loads the settings; with no connection profile at all
    // it asks for the program to end before the event loop starts.
    Form1.show();
    if (const auto code = Form1.exitRequest()) return *code;
    return QApplication::exec();
}
