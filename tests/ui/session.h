#pragma once

// One random session on the window: the driver types, pastes, clicks and closes message boxes
// at random (session.cpp), and after every keystroke and click the checks compare the window
// with the model (session_checks.cpp).

#include <QByteArray>
#include <QMetaObject>
#include <QString>
#include <QStringList>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <random>

#include "session_model.h"
#include "ui/form1.h"
#include "ui_test_support.h"

class QPushButton;
class QWidget;

namespace wendalux::test_support {

// What a run of sessions did, reported at its end.
struct RunFigures {
    int Sessions = 0;
    int Steps = 0;
    int Keys = 0;
    int Clicks = 0;
    int DisabledClicks = 0;
    int Refusals = 0;
    int Notices = 0;
    int HexFiles = 0;
    int SrecCatReads = 0;
    int Endings = 0;
    int RealBoxes = 0;
    int BoxesClosed = 0;
    // What the written files covered.
    int IdentificationOn = 0;
    int ExternalKeyingOn = 0;
    int NeverEncoded = 0;
    int LaterFilesOfASession = 0;
};

// A text for a failure report: in double quotes, line breaks shown as \n, long texts cut.
QString Shown(const QString& text);

// srec_cat, an Intel HEX reader from outside the project, reads file without complaint.
bool SrecCatAccepts(const QString& program, const QString& file, QString& output);

class Disagreement;

struct Choice {
    const char* Text;
    int Weight;
};

class Session {
  public:
    Session(std::uint32_t seed, RunFigures& figures, const QString& srecCat);
    ~Session();
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

    // Empty when window and model agreed throughout; else the seed, the steps and the first
    // disagreement.
    QString Play();

    const QStringList& Steps() const { return steps_; }

  private:
    std::uint32_t Pick(std::uint32_t count) { return rng_() % count; }
    bool Chance(std::uint32_t percent) { return Pick(100) < percent; }
    template <std::size_t N>
    const char* PickWeighted(const Choice (&choices)[N]) {
        int total = 0;
        for (const Choice& choice : choices) {
            total += choice.Weight;
        }
        int roll = static_cast<int>(Pick(static_cast<std::uint32_t>(total)));
        for (const Choice& choice : choices) {
            if (roll < choice.Weight) {
                return choice.Text;
            }
            roll -= choice.Weight;
        }
        return choices[0].Text;
    }

    void Fail(const QString& what);
    bool Failed() const { return !failure_.isEmpty(); }

    // ---- steps (session.cpp)
    void PlaySteps();
    // A reference, three stored texts; mostly the usual ones, sometimes awkward ones.
    void WriteRandomSettings();
    bool PlayOneStep();
    void TypeToken(Field field);
    QString ExpandToken(const QString& token);
    void EditingKeys(Field field);
    // Ctrl+V with a whole text on the clipboard: one change of the field. (What an empty
    // clipboard does to a selection differs between the toolkit's two kinds of field.)
    void Paste(Field field);
    QWidget* FieldWidget(Field field) const;
    Caret CurrentCaret(Field field) const;
    void SendKey(Field field, const Key& key);
    void PressKey(Field field, const Key& key);
    bool ClickAButton();
    void CountCoverage();
    QPushButton* ButtonWidget(Button button) const;
    void CloseThroughTheCloseBox();

    // ---- checks (session_checks.cpp)
    // The window's fields, output box, buttons, faces, state and messages against the model's.
    void Check();
    void CheckMessages(Disagreement& d);
    // After a click: Wendalux.hex changes only by "save HEX", init.txt only by "Ende".
    void CheckFiles(bool saved);
    void CheckHexFileForm(const QByteArray& hex);
    void CheckPaintedFaces();
    void CheckEnde();

    std::uint32_t seed_;
    std::mt19937 rng_;
    RunFigures& figures_;
    QString srecCat_;
    bool realBoxes_ = false;
    WorkingDirectory directory_;
    RecordingPresenter recorder_;
    ClosingMessageBoxes boxes_;
    std::optional<ControllerModel> model_;
    std::unique_ptr<Form1> form_;
    QWidget* text2_ = nullptr;
    QWidget* text3_ = nullptr;
    QMetaObject::Connection focusWatch_;
    QString storedFrequency_;
    QString storedCorrection_;
    QString storedIdent_;
    QByteArray settingsBefore_;
    int filesWritten_ = 0;
    qsizetype messagesChecked_ = 0;
    QStringList steps_;
    QString failure_;
};

}  // namespace wendalux::test_support
