#include <QApplication>
#include <QStyleFactory>
#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "ui/first_paint_quit.h"
#include "ui/form1.h"
#include "ui/message_presenter.h"

namespace {

// init.txt, Wendalux.txt and Wendalux.hex live in the directory the program is started in.
std::filesystem::path WorkingDirectory() {
    std::error_code error;
    std::filesystem::path directory = std::filesystem::current_path(error);
    return error ? std::filesystem::path(".") : directory;
}

}  // namespace

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    // The fixed layout is drawn for this style's metrics, whatever the desktop prefers.
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));

    wendalux::MessageBoxPresenter messages;
    const auto form = wendalux::StartForm1(WorkingDirectory(), messages);
    if (!form) {
        return EXIT_FAILURE;
    }
    wendalux::FirstPaintQuit::InstallIfRequested(form.get());
    form->show();
    return application.exec();
}
