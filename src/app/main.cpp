/*
 * Answers help, version and refused arguments on the standard streams, and otherwise opens the
 * main window. The arguments are parsed first, then the process enters the output folder if one
 * was given, and only then come the application object, the message boxes and the form. The form
 * is handed the boxes, so they are created before it and, as locals, destroyed after it.
 */
#include "app_icon.h"
#include "app_title.h"
#include "command_line.h"
#include "message_boxes.h"
#include "output_folder.h"
#include "tform1.h"

#include <QApplication>

#include <iostream>

namespace {

constexpr int kExitCannotStart = 2;

} // namespace

int main(int argc, char* argv[])
{
    // Help, version and a bad FOLDER are answered before Qt needs a display.
    const std::vector<std::string_view> args(argv + (argc > 0 ? 1 : 0), argv + argc);
    const gatecalc::StartRequest request = gatecalc::ParseStartArguments(args);
    switch (request.action) {
    case gatecalc::StartRequest::Action::PrintHelp:
        std::cout << gatecalc::StartHelpText();
        return 0;
    case gatecalc::StartRequest::Action::PrintVersion:
        std::cout << gatecalc::StartVersionText();
        return 0;
    case gatecalc::StartRequest::Action::Refuse:
        std::cerr << "gatecalc: " << request.problem << "\nTry 'gatecalc --help'.\n";
        return kExitCannotStart;
    case gatecalc::StartRequest::Action::OpenWindow:
        break;
    }
    if (request.folder) {
        const std::string reason = gatecalc::EnterOutputFolder(*request.folder);
        if (!reason.empty()) {
            std::cerr << "gatecalc: " << reason << '\n';
            return kExitCannotStart;
        }
    }

    // Qt sees only the program name: the arguments are ours.
    int qtArgc = argc > 0 ? 1 : 0;
    // QApplication keeps a reference to the count, so qtArgc has to live as long as the
    // application object.
    QApplication application(qtArgc, argv);
    gatecalc::SetUpApplicationIdentity();
    gatecalc::QtMessageBoxes boxes(gatecalc::ApplicationTitle(QCoreApplication::applicationFilePath()));
    gatecalc::Tform1 form1(boxes);
    form1.show();
    return QApplication::exec();
}
