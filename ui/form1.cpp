#include "ui/form1.h"

#include <QApplication>
#include <QFocusEvent>
#include <QGroupBox>
#include <QIcon>
#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QStyle>
#include <QTextOption>
#include <QWindow>
#include <algorithm>
#include <exception>
#include <limits>
#include <string>
#include <utility>

#include "core/errors.h"
#include "core/field_rules.h"
#include "core/number_parser.h"
#include "core/settings_file.h"
#include "hexgen/generation.h"
#include "hexgen/hex_template.h"
#include "hexgen/morse.h"
#include "hexgen/patcher.h"
#include "hexgen/synthesizer.h"
#include "ui/caption_frame.h"
#include "ui/field_text.h"
#include "ui/frequency_summary.h"
#include "ui/morse_notice.h"
#include "ui/screen_fit.h"
#include "ui/step_button.h"
#include "ui/window_look.h"

namespace wendalux {

namespace {

constexpr double kStartFrequency = 144.3;

// A title bar and thin borders, as most window managers draw them; assumed until the window
// system tells the real frame.
constexpr QMargins kTypicalFrame(4, 32, 4, 4);

// The orange where the picture does not reach, and the picture from the top-left corner.
void PaintFormBackground(QPainter& painter, const QRect& area, const QPixmap& background) {
    painter.fillRect(area, WindowBackgroundColor());
    painter.drawPixmap(0, 0, background);
}

// The form's client area when it scrolls: the window's background behind the same controls.
class FormCanvas : public QWidget {
  public:
    FormCanvas(const QPixmap& background, const QSize& size) : background_(background) {
        setObjectName(QStringLiteral("Form1Canvas"));
        setFixedSize(size);
        setAttribute(Qt::WA_OpaquePaintEvent);
    }

  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        PaintFormBackground(painter, rect(), background_);
    }

  private:
    const QPixmap background_;  // shares the window's picture
};

QGroupBox* CreateFrame(QWidget* window, const char* name, const char* caption,
                       const QRect& geometry) {
    auto* frame = new CaptionFrame(QString::fromUtf8(caption), window);
    frame->setObjectName(QString::fromLatin1(name));
    frame->setGeometry(geometry);
    frame->setFont(FieldFont());  // the fields inside inherit it
    return frame;
}

QLineEdit* CreateLineField(QGroupBox* frame, const char* name, const QRect& geometry,
                           const char* text, const char* toolTip) {
    auto* field = new QLineEdit(QString::fromUtf8(text), frame);
    field->setObjectName(QString::fromLatin1(name));
    field->setGeometry(geometry);
    field->setAlignment(Qt::AlignCenter);
    field->setMaxLength(std::numeric_limits<int>::max());
    field->setToolTip(QString::fromUtf8(toolTip));
    return field;
}

QPlainTextEdit* CreateMultiLineField(QGroupBox* frame, const char* name, const QRect& geometry,
                                     const char* text, const char* toolTip) {
    auto* field = new QPlainTextEdit(frame);
    field->setObjectName(QString::fromLatin1(name));
    field->setGeometry(geometry);
    field->setPlainText(FieldTextFromCrLf(text));
    field->setToolTip(QString::fromUtf8(toolTip));
    field->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    field->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    field->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    // Long runs of 0 and 1 have no blanks to break at.
    field->setWordWrapMode(QTextOption::WrapAnywhere);
    field->setTabChangesFocus(true);
    return field;
}

StepButton* CreateStepButton(QWidget* window, const char* name, const char* caption,
                             const QRect& geometry, const char* toolTip) {
    auto* button = new StepButton(QString::fromUtf8(caption), window);
    button->setObjectName(QString::fromLatin1(name));
    button->setGeometry(geometry);
    button->setFont(FieldFont());
    button->setToolTip(QString::fromUtf8(toolTip));
    button->setEnabled(false);
    button->setAutoDefault(false);
    return button;
}

// "save HEX" and "Ende" use the window's own, larger font.
QPushButton* CreateFootButton(QWidget* window, const char* name, const char* caption,
                              const QRect& geometry, const char* toolTip, bool enabled) {
    auto* button = new QPushButton(QString::fromUtf8(caption), window);
    button->setObjectName(QString::fromLatin1(name));
    button->setGeometry(geometry);
    button->setToolTip(QString::fromUtf8(toolTip));
    button->setEnabled(enabled);
    button->setAutoDefault(false);
    return button;
}

// A typed text for a message: in German quotes, line breaks shown as " / ", long texts cut.
std::string QuoteTyped(std::string text) {
    constexpr std::size_t kShown = 40;
    for (std::size_t at = text.find("\r\n"); at != std::string::npos; at = text.find("\r\n", at)) {
        text.replace(at, 2, " / ");
    }
    const QString shown = QString::fromStdString(text);
    if (shown.size() > static_cast<qsizetype>(kShown)) {
        text = shown.left(static_cast<qsizetype>(kShown)).toStdString() + "…";
    }
    return QuoteText(text);
}

}  // namespace

QColor StepDoneColor() {
    return QColor(0, 255, 0);
}

void MarkStepDone(StepButton* button) {
    button->SetFaceColor(StepDoneColor());
}

Form1::Form1(std::filesystem::path workingDirectory, MessagePresenter* messages, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowCloseButtonHint),
      workingDirectory_(std::move(workingDirectory)),
      messages_(messages != nullptr ? messages : &messageBoxes_),
      background_(LoadBackgroundPicture(QSize(kClientWidth, kClientHeight))) {
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(QString::fromUtf8(kWindowTitle));
    setWindowIcon(QIcon(QString::fromLatin1(kIconResource)));
    setFixedSize(kClientWidth, kClientHeight);
    setFont(WindowFont());
    // The orange is painted, not put into the palette: children would inherit it.
    setAttribute(Qt::WA_OpaquePaintEvent);

    CreateControls();
    SetTabOrder();
    ConnectHandlers();
    Command3->setFocus();
}

Form1::~Form1() {
    // No field-leaving rule while the children are taken down.
    Text2->removeEventFilter(this);
    Text3->removeEventFilter(this);
    for (const QMetaObject::Connection& connection : screenWatch_) {
        disconnect(connection);
    }
    // Taking the window down moves the focus and may change its screen: by then this is no
    // longer a Form1, so nothing may reach its handlers.
    for (const QMetaObject::Connection& connection : windowWatch_) {
        disconnect(connection);
    }
    if (windowWatched_ && windowHandle() != nullptr) {
        windowHandle()->removeEventFilter(this);
    }
}

// Controls are created in tab order, so that the focus chain needs no repair.
void Form1::CreateControls() {
    Command3 = CreateFootButton(this, "Command3", "Ende", TwipsRect(5280, 10680, 1695, 495),
                                "Eingaben speichern und Proramm beenden", true);
    Command6 =
        CreateStepButton(this, "Command6", "Frequenzdaten berechnen",
                         TwipsRect(5040, 360, 1695, 615), "muss vor <save HEX> betätigt werden");
    Command9 =
        CreateStepButton(this, "Command9", "Morsecode berechnen", TwipsRect(5040, 2040, 1695, 615),
                         "Morsecode für Text im Kennungseingabefenster berechnen");
    Command1 = CreateFootButton(this, "Command1", "save HEX", TwipsRect(1920, 10680, 1695, 495),
                                "speichert Objektcode für PIC10F206 im Datensender", false);

    Frame1 = CreateFrame(this, "Frame1", "Kennungsstatus", TwipsRect(2280, 1920, 2055, 735));
    Text4 = CreateLineField(Frame1, "Text4", TwipsRect(120, 240, 1815, 420), "aus", "aus oder ein");
    Frame2 = CreateFrame(this, "Frame2", "Korrekturfaktor", TwipsRect(2280, 1080, 2055, 735));
    Text3 = CreateLineField(Frame2, "Text3", TwipsRect(120, 240, 1815, 345), "1.000",
                            "Frequenzkorrekturfaktor von 0.99 bis 1.11");
    Frame3 = CreateFrame(this, "Frame3", "Frequenz in MHz", TwipsRect(2280, 240, 2055, 735));
    Text2 = CreateLineField(Frame3, "Text2", TwipsRect(120, 240, 1815, 345), "144.3",
                            "313kHz bis 200MHz");
    Frame4 = CreateFrame(this, "Frame4", "Kennungstexteingabe", TwipsRect(2040, 2880, 4815, 1695));
    Text5 = CreateMultiLineField(Frame4, "Text5", TwipsRect(120, 360, 4575, 1215), "",
                                 "hier bitte den Kennungstext eingeben oder editieren");
    Frame5 = CreateFrame(this, "Frame5", "Ausgabe von Frequenzdaten und Morsecode",
                         TwipsRect(1320, 4800, 6255, 5295));
    Text1 = CreateMultiLineField(Frame5, "Text1", TwipsRect(120, 360, 6015, 4815), "Text1\r\n",
                                 "1 ist eine Zeiteinheit Ton, 0 ist eine Zeiteinheit Pause");

    Command2 = CreateStepButton(this, "Command2", "externe Morsetaste",
                                TwipsRect(5040, 1200, 1695, 615), "externe Tastung über MCLR");
}

void Form1::SetTabOrder() {
    QWidget* const order[] = {Command3, Command6, Command9, Command1, Text4,
                              Text3,    Text2,    Text5,    Text1,    Command2};
    for (std::size_t i = 1; i < std::size(order); ++i) {
        setTabOrder(order[i - 1], order[i]);
    }
}

// Connected after the initial texts are in place: creating the window runs no handler.
void Form1::ConnectHandlers() {
    connect(Text2, &QLineEdit::textChanged, this, &Form1::Text2_Change);
    connect(Text3, &QLineEdit::textChanged, this, &Form1::Text3_Change);
    connect(Text4, &QLineEdit::textChanged, this, &Form1::Text4_Change);
    connect(Text5, &QPlainTextEdit::textChanged, this, &Form1::Text5_Change);
    connect(Text2, &QLineEdit::returnPressed, this, &Form1::LeaveFrequencyField);
    connect(Text3, &QLineEdit::returnPressed, this, &Form1::LeaveCorrectionField);
    Text2->installEventFilter(this);
    Text3->installEventFilter(this);
    connect(Command6, &QPushButton::clicked, this, &Form1::Command6_Click);
    connect(Command9, &QPushButton::clicked, this, &Form1::Command9_Click);
    connect(Command2, &QPushButton::clicked, this, &Form1::Command2_Click);
    connect(Command1, &QPushButton::clicked, this, &Form1::Command1_Click);
    connect(Command3, &QPushButton::clicked, this, &Form1::Command3_Click);
}

std::filesystem::path Form1::SettingsPath() const {
    return workingDirectory_ / kSettingsFileName;
}
std::filesystem::path Form1::TemplatePath() const {
    return workingDirectory_ / kTemplateFileName;
}
std::filesystem::path Form1::HexPath() const {
    return workingDirectory_ / kHexFileName;
}

void Form1::ShowMessage(const QString& text) {
    messages_->ShowMessage(this, text);
}

bool Form1::Attempt(const std::function<void()>& step) {
    try {
        step();
        return true;
    } catch (const std::exception& failure) {
        ShowMessage(QString::fromUtf8(failure.what()));
        return false;
    }
}

bool Form1::eventFilter(QObject* watched, QEvent* event) {
    // Exposed, the window knows its real frame.
    if (watched == windowHandle() && event->type() == QEvent::Expose) {
        if (FrameMargins() != fittedFrame_) {
            FitToScreen();
        }
        return QWidget::eventFilter(watched, event);
    }
    // A context menu opened on the field does not leave it, nor does the field moving into or
    // out of the scroll area.
    if (event->type() == QEvent::FocusOut && !movingControls_ &&
        static_cast<QFocusEvent*>(event)->reason() != Qt::PopupFocusReason) {
        if (watched == Text2) {
            LeaveFrequencyField();
        } else if (watched == Text3) {
            LeaveCorrectionField();
        }
    }
    return QWidget::eventFilter(watched, event);
}

// A corrected text runs the field's change handler, which sets the frequency and the button.
void Form1::LeaveFrequencyField() {
    ReplaceFieldText(Text2, ApplyFrequencyLowerBound(ReadFieldText(Text2)).Text);
}

void Form1::LeaveCorrectionField() {
    ReplaceFieldText(Text3, ApplyCorrectionLowerBound(ReadFieldText(Text3)));
}

void Form1::LeaveNumberFields() {
    LeaveFrequencyField();
    LeaveCorrectionField();
}

Form1::SaveRefusal Form1::ChangesSinceComputation() const {
    SaveRefusal refusal;
    QStringList changes;
    if (computedFrequency_ && State.OutputFrequency != *computedFrequency_) {
        changes.append(
            QString::fromUtf8("Die Frequenz wurde seit „Frequenzdaten berechnen“ geändert (" +
                              ShortestDecimal(*computedFrequency_) + " → " +
                              ShortestDecimal(State.OutputFrequency) + " MHz)."));
        refusal.NamesFrequencyData = true;
    }
    const double factor = ParseNumber(ReadFieldText(Text3));
    if (computedFactor_ && factor != *computedFactor_) {
        changes.append(QString::fromUtf8(
            "Der Korrekturfaktor wurde seit „Frequenzdaten berechnen“ geändert (" +
            ShortestDecimal(*computedFactor_) + " → " + ShortestDecimal(factor) + ")."));
        refusal.NamesFrequencyData = true;
    }
    if (refusal.NamesFrequencyData) {
        changes.append(QString::fromUtf8("Bitte „Frequenzdaten berechnen“ erneut drücken."));
    }
    if (State.IdentStatus == "ein") {
        // Compared as the encoder reads them: texts that give the same Morse code are equal.
        const std::string ident = ReadFieldText(Text5);
        const std::string encoded = encodedIdent_.value_or("");
        if (EncodeIdentification(State, ident).Bits != EncodeIdentification(State, encoded).Bits) {
            changes.append(QString::fromUtf8(
                encodedIdent_ ? "Der Kennungstext wurde seit „Morsecode berechnen“ geändert (" +
                                    QuoteTyped(encoded) + " → " + QuoteTyped(ident) +
                                    "). Bitte „Morsecode berechnen“ erneut drücken."
                              : "Der Kennungstext " + QuoteTyped(ident) +
                                    " ist noch nicht kodiert, die Kennung ist aber eingeschaltet. "
                                    "Bitte „Morsecode berechnen“ drücken."));
            refusal.NamesMorseCode = true;
        }
    }
    if (changes.isEmpty()) {
        return refusal;
    }
    changes.append(QString::fromUtf8("„save HEX“ hat ") +
                   QString::fromStdString(QuotePath(HexPath())) +
                   QString::fromUtf8(" nicht geschrieben."));
    refusal.Text = changes.join(QLatin1Char('\n'));
    return refusal;
}

void Form1::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    PaintFormBackground(painter, rect(), background_);
}

// ---- the window on its screen

QList<QWidget*> Form1::FormControls() const {
    return {Command3, Command6, Command9, Command1, Frame1,
            Frame2,   Frame3,   Frame4,   Frame5,   Command2};
}

void Form1::setVisible(bool visible) {
    if (visible && !isVisible()) {
        FitToScreen();
    }
    QWidget::setVisible(visible);
}

void Form1::showEvent(QShowEvent* event) {
    WatchScreen();
    if (FrameMargins() != fittedFrame_) {
        FitToScreen();
    }
    QWidget::showEvent(event);
}

void Form1::moveEvent(QMoveEvent* event) {
    // A window manager puts its frame around the window after it is shown.
    if (isVisible() && FrameMargins() != fittedFrame_) {
        FitToScreen();
    }
    QWidget::moveEvent(event);
}

QMargins Form1::FrameMargins() const {
    const QWindow* window = windowHandle();
    if (window == nullptr) {
        return kTypicalFrame;
    }
    const QMargins frame = window->frameMargins();
    // Until the window is on the screen, a window manager has not yet framed it.
    return frame.isNull() && !window->isExposed() ? kTypicalFrame : frame;
}

void Form1::FitToScreen() {
    QScreen* const onScreen = screen();
    if (fitting_ || onScreen == nullptr) {
        return;
    }
    fitting_ = true;
    const QRect area = onScreen->availableGeometry();
    fittedFrame_ = FrameMargins();
    const ScreenFit fit =
        FitToArea(QSize(kClientWidth, kClientHeight), fittedFrame_, area.size(),
                  style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this));
    if (fit.Scrolls) {
        EnterScrollArea();
    } else {
        LeaveScrollArea();
    }
    if (minimumSize() != fit.Client || maximumSize() != fit.Client) {
        setFixedSize(fit.Client);
    }
    if (scrolling_) {
        scrollArea_->setGeometry(rect());
        KeepOnArea(area);
    }
    fitting_ = false;
}

void Form1::EnterScrollArea() {
    if (scrolling_) {
        return;
    }
    if (scrollArea_ == nullptr) {
        scrollArea_ = new QScrollArea(this);
        scrollArea_->setObjectName(QStringLiteral("Form1ScrollArea"));
        scrollArea_->setFrameShape(QFrame::NoFrame);
        scrollArea_->setFocusPolicy(Qt::NoFocus);
        canvas_ = new FormCanvas(background_, QSize(kClientWidth, kClientHeight));
        scrollArea_->setWidget(canvas_);
    }
    MoveFormControlsTo(canvas_);
    scrollArea_->setGeometry(rect());
    scrollArea_->show();
    scrolling_ = true;
}

void Form1::LeaveScrollArea() {
    if (!scrolling_) {
        return;
    }
    scrolling_ = false;
    MoveFormControlsTo(this);
    scrollArea_->hide();
}

// The focus chain stays as it is: the controls remain in the same window. A control that
// changes its parent is hidden on the way, which would send the focus on; it comes back.
void Form1::MoveFormControlsTo(QWidget* parent) {
    QWidget* const focused = QApplication::focusWidget();
    const bool focusInForm = focused != nullptr && isAncestorOf(focused);
    movingControls_ = true;
    for (QWidget* control : FormControls()) {
        const QRect geometry = control->geometry();
        control->setParent(parent);
        control->setGeometry(geometry);
        control->show();
    }
    movingControls_ = false;
    if (focusInForm) {
        focused->setFocus(Qt::OtherFocusReason);
    }
}

void Form1::KeepOnArea(const QRect& area) {
    const QMargins frame = FrameMargins();
    const QSize outer = size().grownBy(frame);
    if (!isVisible()) {
        // Not yet placed: at the top of the area, in the middle across.
        move(area.left() + std::max(0, (area.width() - outer.width()) / 2), area.top());
        return;
    }
    // Worked out from the client area and the frame as the window system reports it now:
    // the position of the frame that Qt keeps may still be the one from before the frame.
    const QPoint at = geometry().topLeft() - QPoint(frame.left(), frame.top());
    const QPoint kept(
        std::clamp(at.x(), area.left(), std::max(area.left(), area.right() + 1 - outer.width())),
        std::clamp(at.y(), area.top(), std::max(area.top(), area.bottom() + 1 - outer.height())));
    if (kept != at) {
        setGeometry(QRect(kept + QPoint(frame.left(), frame.top()), size()));
    }
}

void Form1::WatchScreen() {
    if (!windowWatched_ && windowHandle() != nullptr) {
        windowWatched_ = true;
        windowHandle()->installEventFilter(this);
        windowWatch_ = {connect(windowHandle(), &QWindow::screenChanged, this,
                                [this] {
                                    WatchScreen();
                                    FitToScreen();
                                }),
                        connect(qApp, &QApplication::focusChanged, this,
                                [this](QWidget*, QWidget* now) { ShowFocusedControl(now); })};
    }
    QScreen* const onScreen = screen();
    if (onScreen == watchedScreen_) {
        return;
    }
    for (const QMetaObject::Connection& connection : screenWatch_) {
        disconnect(connection);
    }
    screenWatch_.clear();
    watchedScreen_ = onScreen;
    if (onScreen == nullptr) {
        return;
    }
    const auto refit = [this] { FitToScreen(); };
    screenWatch_ = {connect(onScreen, &QScreen::geometryChanged, this, refit),
                    connect(onScreen, &QScreen::availableGeometryChanged, this, refit),
                    connect(onScreen, &QScreen::logicalDotsPerInchChanged, this, refit),
                    connect(onScreen, &QScreen::physicalDotsPerInchChanged, this, refit)};
}

void Form1::ShowFocusedControl(QWidget* now) {
    if (scrolling_ && now != nullptr && canvas_->isAncestorOf(now)) {
        scrollArea_->ensureWidgetVisible(now);
    }
}

void Form1::Form_Load() {
    // The correction field is emptied first, so that every stored correction text passes
    // through its rules, even one equal to the field's initial text.
    ReplaceFieldText(Text3, "");
    const Settings settings = LoadSettings(SettingsPath());
    State.ReferenceFrequency = settings.ReferenceFrequency;
    ReplaceFieldText(Text2, settings.FrequencyText);
    ReplaceFieldText(Text3, settings.CorrectionText);
    ReplaceFieldText(Text5, settings.IdentText);
    // Texts set by the program get the lower bounds at once.
    LeaveNumberFields();
    // The stored texts enabled these; nothing has been edited yet.
    Command6->setEnabled(false);
    Command9->setEnabled(false);

    LoadTemplate(State, TemplatePath());
    ReplaceFieldText(Text1, "");
    BuildMorseTable(State.MorseTable);
    State.OutputFrequency = kStartFrequency;
    State.IdentStatus = "aus";
    State.ExternalKeying = false;
}

// While typing: the comma rule and the upper bound; the lower bound waits for the field to be
// left, so that values whose beginnings lie below it can be typed.
void Form1::Text2_Change() {
    const FrequencyField corrected = ApplyFrequencyTypingRules(ReadFieldText(Text2));
    if (ReplaceFieldText(Text2, corrected.Text)) {
        return;  // the nested run on the corrected text has set the frequency and the button
    }
    State.OutputFrequency = corrected.Value;
    Command6->setEnabled(true);
}

// A new correction factor can be computed on its own, as in the calibration of a beacon: its
// change enables "Frequenzdaten berechnen" as a change of the frequency does. At start-up the
// stored text changes the field too; Form_Load disables the button again afterwards.
void Form1::Text3_Change() {
    // The nested run on a corrected text finds nothing more to correct.
    ReplaceFieldText(Text3, ApplyCorrectionTypingRules(ReadFieldText(Text3)));
    Command6->setEnabled(true);
}

void Form1::Text4_Change() {
    State.IdentStatus = ReadFieldText(Text4);
    if (State.IdentStatus == "ein") {
        Command2->setEnabled(false);
    }
}

void Form1::Text5_Change() {
    Command9->setEnabled(true);
}

void Form1::Command6_Click() {
    LeaveNumberFields();
    // The template and the computation must both succeed before anything changes: a refused
    // computation leaves the records that the next "save HEX" patches as they were.
    const TemplateRecords earlierLines = State.TemplateLines;
    const TemplateRecords earlierAsRead = State.TemplateAsRead;
    std::string summary;
    const bool computed = Attempt([&] {
        LoadTemplate(State, TemplatePath());
        const SynthesizerData data = ComputeSynthesizerData(State, ReadFieldText(Text3));
        summary =
            FrequencySummary(data, State.OutputFrequency,
                             TemplateChecksumWarnings(State.TemplateLines, TemplatePath(), false));
    });
    if (!computed) {
        State.TemplateLines = earlierLines;
        State.TemplateAsRead = earlierAsRead;
        return;
    }
    computedFrequency_ = State.OutputFrequency;
    computedFactor_ = ParseNumber(ReadFieldText(Text3));
    ReplaceFieldText(Text1, summary);
    MarkStepDone(Command6);
    Command1->setEnabled(true);
    Command6->setEnabled(true);
    Command2->setEnabled(true);
}

void Form1::Command9_Click() {
    LeaveNumberFields();
    const std::string ident = ReadFieldText(Text5);
    const MorseBitString morse = EncodeIdentification(State, ident);
    ReplaceFieldText(Text1, morse.Bits);
    if (morse.Truncated) {
        ShowMessage(QString::fromUtf8(kMorseTruncatedMessage));
    }
    const std::vector<std::string> paused = CharactersSentAsPause(State.MorseTable, ident);
    if (!paused.empty()) {
        ShowMessage(PauseNotice(paused));
    }
    // The bit string lives in the output box until it is packed.
    PackMorseBits(State, ReadFieldText(Text1));
    encodedIdent_ = ident;
    ReplaceFieldText(Text4, "ein");
    State.IdentStatus = "ein";
    State.ExternalKeying = false;
    MarkStepDone(Command9);
}

void Form1::Command2_Click() {
    LeaveNumberFields();
    State.ExternalKeying = true;
    ReplaceFieldText(Text4, "aus");
    MarkStepDone(Command2);
    Command1->setEnabled(true);
}

void Form1::Command1_Click() {
    LeaveNumberFields();
    // The file must be the one the screen shows: nothing is written after a change of the
    // frequency, the factor or the switched-on identification since it was computed.
    const SaveRefusal refusal = ChangesSinceComputation();
    if (!refusal.Text.isEmpty()) {
        // A message never sends the user to a disabled button.
        if (refusal.NamesFrequencyData) {
            Command6->setEnabled(true);
        }
        if (refusal.NamesMorseCode) {
            Command9->setEnabled(true);
        }
        ShowMessage(refusal.Text);
        return;
    }
    // Patches a fresh copy of the records as read, so a second "save HEX" writes a correct file
    // too, whatever happened to the template file since. When nothing was written, the records
    // stay as they were.
    const TemplateRecords earlierLines = State.TemplateLines;
    if (!Attempt([&] {
            PatchTemplate(State, TemplatePath());
            WriteHexFile(State, HexPath());
        })) {
        State.TemplateLines = earlierLines;
        return;
    }
    ReplaceFieldText(Text1, SynthesizerRecordsText(State.TemplateLines));
    Command6->setEnabled(false);
    Command9->setEnabled(false);
    Command1->setEnabled(false);
}

void Form1::Command3_Click() {
    LeaveNumberFields();
    const Settings settings{.ReferenceFrequency = State.ReferenceFrequency,
                            .FrequencyText = ReadFieldText(Text2),
                            .CorrectionText = ReadFieldText(Text3),
                            .IdentText = ReadFieldText(Text5)};
    // When init.txt cannot be written the window stays open, so that nothing typed is lost.
    if (!Attempt([&] { SaveSettings(SettingsPath(), settings); })) {
        return;
    }
    close();  // the last window closed ends the program
}

std::unique_ptr<Form1> StartForm1(const std::filesystem::path& workingDirectory,
                                  MessagePresenter& messages) {
    auto form = std::make_unique<Form1>(workingDirectory, &messages);
    try {
        form->Form_Load();
    } catch (const std::exception& failure) {
        messages.ShowMessage(nullptr, QString::fromUtf8(failure.what()));
        return nullptr;
    }
    return form;
}

}  // namespace wendalux
