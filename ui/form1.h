#pragma once

#include <QColor>
#include <QList>
#include <QPixmap>
#include <QTextOption>
#include <QWidget>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "hexgen/save_refusal.h"
#include "ui/generator_state.h"
#include "ui/message_presenter.h"

class QGroupBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QScrollArea;

namespace wendalux {

class FixedFormFit;
class StepButton;

// The program's one window: three small frames with the frequency, correction factor and
// identification status, the identification text, the output box and five buttons that lead
// the user from the frequency data to Wendalux.hex.
//
// The form is 653 × 785; where the window does not fit its screen, FixedFormFit puts the form
// into a scroll area.
class Form1 : public QWidget {
    Q_OBJECT

  public:
    static constexpr int kClientWidth = 653;
    static constexpr int kClientHeight = 785;

    // workingDirectory holds init.txt, Wendalux.txt and Wendalux.hex. messages shows the
    // window's message boxes; when null, real QMessageBoxes are used.
    explicit Form1(std::filesystem::path workingDirectory, MessagePresenter* messages = nullptr,
                   QWidget* parent = nullptr);
    ~Form1() override;

    // Start-up: fills the fields from init.txt, reads the template and the Morse table, sets the
    // defaults. Throws FileError when init.txt or the template is missing or too short; the
    // window must then not be shown.
    void Form_Load();

    void Text2_Change();
    void Text3_Change();
    void Text4_Change();
    void Text5_Change();

    void Command6_Click();
    void Command9_Click();
    void Command2_Click();
    void Command1_Click();
    void Command3_Click();

    const std::filesystem::path& WorkingDirectory() const { return workingDirectory_; }

    // Fits the window to the available area of its screen (FixedFormFit). Runs before the
    // window is first shown and on every change of its screen.
    void FitToScreen();
    // The scroll area that holds the form while the window does not fit its screen; null or
    // hidden while it fits.
    QScrollArea* FormScrollArea() const;
    bool Scrolls() const;
    void setVisible(bool visible) override;

    // The one record of working state; every handler reads and changes it directly.
    GeneratorState State;

    // Frames, fields and buttons by the names the handlers use.
    QGroupBox* Frame1 = nullptr;      // "Kennungsstatus"
    QGroupBox* Frame2 = nullptr;      // "Korrekturfaktor"
    QGroupBox* Frame3 = nullptr;      // "Frequenz in MHz"
    QGroupBox* Frame4 = nullptr;      // "Kennungstexteingabe"
    QGroupBox* Frame5 = nullptr;      // "Ausgabe von Frequenzdaten und Morsecode"
    QLineEdit* Text2 = nullptr;       // frequency in MHz
    QLineEdit* Text3 = nullptr;       // correction factor
    QLineEdit* Text4 = nullptr;       // identification status
    QPlainTextEdit* Text5 = nullptr;  // identification text
    QPlainTextEdit* Text1 = nullptr;  // output box
    StepButton* Command6 = nullptr;   // "Frequenzdaten berechnen"
    StepButton* Command2 = nullptr;   // "externe Morsetaste"
    StepButton* Command9 = nullptr;   // "Morsecode berechnen"
    QPushButton* Command1 = nullptr;  // "save HEX"
    QPushButton* Command3 = nullptr;  // "Ende"

  protected:
    void paintEvent(QPaintEvent* event) override;
    // Leaving the frequency or correction field applies its lower bound.
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void CreateControls();
    void SetTabOrder();
    void ConnectHandlers();

    std::filesystem::path SettingsPath() const;
    std::filesystem::path TemplatePath() const;
    std::filesystem::path HexPath() const;

    // Runs a step that may fail; a failure is shown in a message box and nothing after it runs.
    bool Attempt(const std::function<void()>& step);
    void ShowMessage(const QString& text);

    // The lower bounds of the typed numbers, applied when their field is left: focus moves
    // away, Return is pressed, or a button is clicked.
    void LeaveFrequencyField();
    void LeaveCorrectionField();
    void LeaveNumberFields();

    // Replaces the output box's text, wrapped as its content needs.
    void ShowOutput(std::string_view text, QTextOption::WrapMode wrap);

    // Disables a step's button; when it has the focus, the focus goes to "Ende" first, so that
    // the next key pressed never lands in a field.
    void DisableStep(QPushButton* button);

    // The frames and buttons that stand in the client area, in creation order.
    QList<QWidget*> FormControls() const;

    std::filesystem::path workingDirectory_;
    MessageBoxPresenter messageBoxes_;
    MessagePresenter* messages_;
    QPixmap background_;

    // The frequency and correction factor as the last "Frequenzdaten berechnen" read them, and
    // the identification text (CR LF breaks) the last "Morsecode berechnen" encoded.
    ComputedInputs computed_;

    // Taken down before the window stops being a Form1, with every watch it holds.
    std::unique_ptr<FixedFormFit> fit_;
};

// Turns a button pure green: its step has been carried out.
void MarkStepDone(StepButton* button);
QColor StepDoneColor();

// Creates the window and runs its start-up. On a start-up failure the message is shown through
// messages and the result is null: the program ends without showing a window.
std::unique_ptr<Form1> StartForm1(const std::filesystem::path& workingDirectory,
                                  MessagePresenter& messages);

}  // namespace wendalux
