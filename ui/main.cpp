#include <QApplication>
#include <QStyleFactory>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <optional>
#include <system_error>

#include "ui/first_paint_quit.h"
#include "ui/form1.h"
#include "ui/message_presenter.h"
#include "ui/working_folder.h"

namespace {

std::filesystem::path CurrentFolder() {
    std::error_code error;
    std::filesystem::path directory = std::filesystem::current_path(error);
    return error ? std::filesystem::path(".") : directory;
}

// The installed samples: beside the program as the installation lays them out (so that an
// installation under another prefix finds its own), else where the build put them.
std::filesystem::path SampleFolder() {
    const std::filesystem::path beside =
        std::filesystem::path(QCoreApplication::applicationDirPath().toStdString()) /
        WENDALUX_SAMPLES_FROM_BINDIR;
    std::error_code error;
    if (std::filesystem::is_directory(beside, error)) {
        return beside.lexically_normal();
    }
    return WENDALUX_SAMPLES_DIR;
}

}  // namespace

// wendalux [FOLDER]: works in FOLDER; without it in the current folder when that holds
// init.txt and Wendalux.txt, else in ~/Wendalux (see ChooseWorkingFolder).
int main(int argc, char** argv) {
    QApplication application(argc, argv);  // takes its own options out of argv
    // The fixed layout is drawn for this style's metrics, whatever the desktop prefers.
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));

    wendalux::MessageBoxPresenter messages;
    if (argc > 2) {
        messages.ShowMessage(nullptr, QStringLiteral("Aufruf: wendalux [ORDNER] – es ist "
                                                     "höchstens ein Arbeitsordner anzugeben."));
        return EXIT_FAILURE;
    }
    std::optional<std::filesystem::path> argument;
    if (argc == 2) {
        argument = std::filesystem::path(argv[1]);
    }
    std::filesystem::path folder;
    try {
        const char* home = std::getenv("HOME");
        folder = wendalux::ChooseWorkingFolder(argument, CurrentFolder(),
                                               home != nullptr ? home : "", SampleFolder());
    } catch (const std::exception& failure) {
        messages.ShowMessage(nullptr, QString::fromUtf8(failure.what()));
        return EXIT_FAILURE;
    }
    const auto form = wendalux::StartForm1(folder, messages);
    if (!form) {
        return EXIT_FAILURE;
    }
    wendalux::FirstPaintQuit::InstallIfRequested(form.get());
    form->show();
    return application.exec();
}
