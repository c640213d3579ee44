#pragma once

// Helpers of the window's tests: messages recorded or shown in real boxes, a working directory
// per test, the window started on it, the buttons' states and faces, typing as a user types, and
// the file the core makes of the same inputs. They build on the helpers that every test shares
// (tests/support), in the same namespace.

#include <QByteArray>
#include <QImage>
#include <QList>
#include <QString>
#include <QStringList>
#include <QWidget>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "hexgen/hex_template.h"
#include "tests/support/test_support.h"
#include "ui/form1.h"
#include "ui/message_presenter.h"
#include "ui/step_button.h"

class QLineEdit;
class QPlainTextEdit;
class QScreen;

namespace wendalux::test_support {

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

    QString Path() const;
    QString FilePath(const QString& name) const;
    const std::filesystem::path& StdPath() const { return folder_.path(); }

    void Write(const QString& name, const QByteArray& bytes) const;
    // Empty when the file cannot be read.
    QByteArray Read(const QString& name) const;
    bool Exists(const QString& name) const;
    void Remove(const QString& name) const;
    // Name, size and checksum of every entry (Snapshot of tests/support), to show that a command
    // wrote nothing.
    QStringList Snapshot() const;

  private:
    TemporaryFolder folder_;
};

QByteArray SampleSettings();  // data/init.txt
QByteArray SampleTemplate();  // data/Wendalux.txt
// The sample template without its last record.
QByteArray ShortenedTemplate();
// The sample template with other data bytes in one record (and its checksum): a different,
// valid template.
QByteArray OtherTemplate();

// Settings file bytes from four lines, each ended with CR LF.
QByteArray SettingsBytes(const char* reference, const char* frequency, const char* correction,
                         const char* ident);

QByteArray Bytes(const std::string& text);

// The Fusion style the program sets, for the metrics the fixed layout is drawn for.
void UseFusionStyle();

// The window on a working directory, started up; null (and a recorded message) on failure.
std::unique_ptr<Form1> StartWindow(const WorkingDirectory& directory, RecordingPresenter& messages);

// Shows the window and makes it the active one, so that focus moves as for a user.
bool ShowActive(Form1& form);

// The screen of that name from screens.json (the offscreen platform's configuration); the test
// stops when there is none.
QScreen* ScreenNamed(const QString& name);
// Shows the window on screen, as the window system would place it there.
bool ShowOn(Form1& form, QScreen* screen);
// The frames and buttons of the fixed form, whose captions must show whole.
QList<QWidget*> FormControls(const Form1& form);

// Which buttons are enabled, by the buttons' names. "Ende" is enabled unless a test says
// otherwise: ButtonStates{.Command6 = true, .Command1 = true}.
struct ButtonStates {
    bool Command6 = false;  // "Frequenzdaten berechnen"
    bool Command9 = false;  // "Morsecode berechnen"
    bool Command2 = false;  // "externe Morsetaste"
    bool Command1 = false;  // "save HEX"
    bool Command3 = true;   // "Ende"

    friend bool operator==(const ButtonStates&, const ButtonStates&) = default;
};
ButtonStates EnabledButtons(const Form1& form);
// For QCOMPARE's message: the enabled buttons by name.
char* toString(const ButtonStates& states);

// Green faces of Command6, Command9 and Command2, in this order; the stored colour and the
// painted face must agree.
using GreenFaces = QList<bool>;
GreenFaces Greens(const Form1& form);

// Pixels of image that are exactly (0, 255, 0), as a fraction of all pixels.
double GreenShare(const QImage& image);

// Whether the button as painted shows the pure green face, not only the stored colour.
bool FacePaintedGreen(StepButton* button);

// The German words and letters that a text in another language must not hold: umlauts, ß, „
// and common German words (whole words, any case). Empty when there is none.
QStringList GermanIn(const QString& text);

// Clears a field and types text key by key, as a user would.
void Retype(QLineEdit* field, const QString& text);
void Retype(QPlainTextEdit* field, const QString& text);

// What the core alone makes of the same inputs and template records, with the reference
// frequency of the directory's init.txt.
std::string CoreHexFile(const std::filesystem::path& directory, const TemplateRecords& records,
                        const std::string& correctionText, double outputFrequency,
                        const std::string& ident, bool externalKeying);
// The same from the template file as it is now: the reference file for the usual course.
std::string CoreHexFile(const std::filesystem::path& directory, const std::string& correctionText,
                        double outputFrequency, const std::string& ident, bool externalKeying);

}  // namespace wendalux::test_support
