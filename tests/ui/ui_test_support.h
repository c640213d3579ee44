#pragma once

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QWidget>
#include <functional>
#include <memory>

#include "ui/form1.h"
#include "ui/message_presenter.h"
#include "ui/step_button.h"

namespace wendalux::test {

// Records the messages the window would show; an optional reaction runs while the "box" is open.
class RecordingPresenter : public MessagePresenter {
  public:
    void ShowMessage(QWidget* owner, const QString& text) override {
        Messages.append(text);
        Owners.append(owner);
        if (WhileOpen) {
            WhileOpen(text);
        }
    }

    QStringList Messages;
    QList<QWidget*> Owners;
    std::function<void(const QString&)> WhileOpen;
};

// Shows every message in a real modal QMessageBox and closes it as a user would: by the OK
// button, Return, Escape or Space, in turn. Records what each box showed.
class ClosingMessageBoxes : public MessagePresenter {
  public:
    void ShowMessage(QWidget* owner, const QString& text) override;

    QStringList Messages;
    QStringList Titles;
    QList<QWidget*> Owners;
    // Boxes that were not modal, or that the user's key or click did not close.
    QStringList Problems;

  private:
    void CloseActiveBox(int attempt);

    int closings_ = 0;
    MessageBoxPresenter boxes_;
};

// A fresh working directory per test, holding a copy of the sample data.
class WorkingDirectory {
  public:
    WorkingDirectory();

    bool IsValid() const { return directory_.isValid(); }
    QString Path() const { return directory_.path(); }
    QString FilePath(const QString& name) const { return directory_.filePath(name); }
    std::filesystem::path StdPath() const;

    void Write(const QString& name, const QByteArray& bytes) const;
    QByteArray Read(const QString& name) const;
    bool Exists(const QString& name) const { return QFile::exists(FilePath(name)); }
    void Remove(const QString& name) const { QFile::remove(FilePath(name)); }
    // Name, size and content of every entry, to show that a command wrote nothing.
    QStringList Snapshot() const;

  private:
    QTemporaryDir directory_;
};

QByteArray SampleSettings();  // data/init.txt
QByteArray SampleTemplate();  // data/Wendalux.txt

// Settings file bytes from four lines, each ended with CR LF.
QByteArray SettingsBytes(const char* reference, const char* frequency, const char* correction,
                         const char* ident);

// The window on a working directory, started up; null (and a recorded message) on failure.
std::unique_ptr<Form1> StartWindow(const WorkingDirectory& directory, RecordingPresenter& messages);

// Pixels of image that are exactly (0, 255, 0), as a fraction of all pixels.
double GreenShare(const QImage& image);

// Whether the button as painted shows the pure green face, not only the stored colour.
bool FacePaintedGreen(StepButton* button);

}  // namespace wendalux::test
