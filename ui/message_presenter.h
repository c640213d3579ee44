#pragma once

#include <QString>

class QWidget;

namespace wendalux {

constexpr const char* kMessageTitle = "Wendalux";

// Shows a modal message with a single OK button and returns when the user has closed it.
// The window takes one of these so that tests can record messages instead of blocking.
class MessagePresenter {
  public:
    virtual ~MessagePresenter() = default;
    virtual void ShowMessage(QWidget* owner, const QString& text) = 0;
};

// The real thing: a QMessageBox titled "Wendalux", OK only, no icon.
class MessageBoxPresenter : public MessagePresenter {
  public:
    void ShowMessage(QWidget* owner, const QString& text) override;
};

}  // namespace wendalux
