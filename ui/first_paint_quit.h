#pragma once

#include <QCoreApplication>
#include <QEvent>
#include <QObject>
#include <QTimer>
#include <QWidget>

namespace wendalux {

// Start-up measurement only: ends the program as soon as the window has been painted once.
// The start-up benchmark sets WENDALUX_QUIT_AFTER_FIRST_PAINT=1; the program reads nothing
// else from its environment. It stays in the installed program because what the benchmark
// measures is that program's own start-up, from exec to the first painted frame; a separate test
// build would measure something else. Set, it only ends the program early: it writes nothing and
// changes no behaviour before the first paint.
class FirstPaintQuit : public QObject {
  public:
    static constexpr const char* kSwitch = "WENDALUX_QUIT_AFTER_FIRST_PAINT";

    static void InstallIfRequested(QWidget* window) {
        if (qEnvironmentVariableIntValue(kSwitch) == 1) {
            window->installEventFilter(new FirstPaintQuit(window));
        }
    }

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint && !seen_) {
            seen_ = true;
            // Queued, so that the painted frame is flushed to the screen first.
            QTimer::singleShot(0, QCoreApplication::instance(), &QCoreApplication::quit);
        }
        return QObject::eventFilter(watched, event);
    }

  private:
    using QObject::QObject;
    bool seen_ = false;
};

}  // namespace wendalux
