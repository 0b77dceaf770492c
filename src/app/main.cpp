#include "app_title.h"
#include "message_boxes.h"
#include "tform1.h"

#include <QApplication>

int main(int argc, char* argv[])
{
    QApplication application(argc, argv);
    gatecalc::QtMessageBoxes boxes(gatecalc::ApplicationTitle(QCoreApplication::applicationFilePath()));
    gatecalc::Tform1 form1(boxes);
    form1.show();
    return QApplication::exec();
}
