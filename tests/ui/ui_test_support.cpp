#include "ui_test_support.h"

#include <QApplication>
#include <QCryptographicHash>
#include <QGroupBox>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QScreen>
#include <QStyleFactory>
#include <QTest>
#include <QTimer>
#include <map>

#include "core/number_parser.h"
#include "core/settings_file.h"
#include "hexgen/generation.h"
#include "hexgen/template_layout.h"

namespace wendalux::test_support {

namespace {

const std::filesystem::path kDataFolder = WENDALUX_DATA_DIR;

QByteArray ReadSample(const char* name) {
    const std::filesystem::path path = kDataFolder / name;
    if (!std::filesystem::is_regular_file(path)) {
        qFatal("sample file %s is missing", name);
    }
    return Bytes(ReadBytes(path));
}

std::filesystem::path InFolder(const std::filesystem::path& folder, const QString& name) {
    return folder / name.toStdString();
}

}  // namespace

void ClosingMessageBoxes::ShowMessage(QWidget* owner, const QString& text) {
    Messages.append(text);
    Owners.append(owner);
    // The box is open once exec() runs its loop; the user reacts from inside that loop.
    QTimer::singleShot(0, [this] { CloseActiveBox(0); });
    boxes_.ShowMessage(owner, text);
}

void ClosingMessageBoxes::CloseActiveBox(int attempt) {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (box == nullptr) {
        if (attempt < 100) {
            QTimer::singleShot(1, [this, attempt] { CloseActiveBox(attempt + 1); });
        } else {
            Problems.append(QStringLiteral("no modal message box appeared"));
        }
        return;
    }
    if (attempt == 0) {
        Titles.append(box->windowTitle());
        if (!box->isModal()) {
            Problems.append(QStringLiteral("message box is not modal: ") + box->text());
        }
        QAbstractButton* ok = box->button(QMessageBox::Ok);
        switch (closings_++ % 4) {
            case 0:
                QTest::mouseClick(ok, Qt::LeftButton);
                break;
            case 1:
                QTest::keyClick(box, Qt::Key_Return);
                break;
            case 2:
                QTest::keyClick(box, Qt::Key_Escape);
                break;
            default:
                QTest::keyClick(ok, Qt::Key_Space);
                break;
        }
        if (box->isVisible()) {
            QTimer::singleShot(0, [this] { CloseActiveBox(1); });
        }
        return;
    }
    // Still open after the user's reaction: report it and close it, so the run goes on.
    Problems.append(QStringLiteral("message box stayed open: ") + box->text());
    box->done(QMessageBox::Ok);
}

WorkingDirectory::WorkingDirectory() {
    Write(QStringLiteral("init.txt"), SampleSettings());
    Write(QStringLiteral("Wendalux.txt"), SampleTemplate());
}

QString WorkingDirectory::Path() const {
    return QString::fromStdString(folder_.path().string());
}

QString WorkingDirectory::FilePath(const QString& name) const {
    return QString::fromStdString(InFolder(folder_.path(), name).string());
}

void WorkingDirectory::Write(const QString& name, const QByteArray& bytes) const {
    WriteBytes(InFolder(folder_.path(), name),
               std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())));
}

QByteArray WorkingDirectory::Read(const QString& name) const {
    return Bytes(ReadBytes(InFolder(folder_.path(), name)));
}

bool WorkingDirectory::Exists(const QString& name) const {
    std::error_code error;
    return std::filesystem::exists(InFolder(folder_.path(), name), error);
}

void WorkingDirectory::Remove(const QString& name) const {
    std::error_code error;
    std::filesystem::remove(InFolder(folder_.path(), name), error);
}

QStringList WorkingDirectory::Snapshot() const {
    QStringList entries;
    for (const auto& [name, content] : test_support::Snapshot(folder_.path())) {
        QString entry = QString::fromStdString(name);
        if (content != "<dir>") {
            const QByteArray bytes = Bytes(content);
            entry += QLatin1Char(' ') + QString::number(bytes.size()) + QLatin1Char(' ') +
                     QString::fromLatin1(
                         QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex());
        }
        entries.append(entry);
    }
    return entries;
}

QByteArray SampleSettings() {
    return ReadSample("init.txt");
}
QByteArray SampleTemplate() {
    return ReadSample("Wendalux.txt");
}

QByteArray ShortenedTemplate() {
    const QByteArray sample = SampleTemplate();
    return sample.left(sample.lastIndexOf(":0000"));
}

QByteArray OtherTemplate() {
    constexpr int kChangedRecord = 20;  // a record of plain instructions
    QList<QByteArray> lines = SampleTemplate().split('\n');
    std::string record = lines[kChangedRecord - 1].trimmed().toStdString();
    record.replace(kRecordDataStart, kWordChars, "ABCD");
    UpdateRecordChecksum(record);
    lines[kChangedRecord - 1] = QByteArray::fromStdString(record) + "\r";
    return lines.join('\n');
}

QByteArray SettingsBytes(const char* reference, const char* frequency, const char* correction,
                         const char* ident) {
    return QByteArray(reference) + "\r\n" + frequency + "\r\n" + correction + "\r\n" + ident +
           "\r\n";
}

QByteArray Bytes(const std::string& text) {
    return QByteArray(text.data(), static_cast<qsizetype>(text.size()));
}

void UseFusionStyle() {
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
}

std::unique_ptr<Form1> StartWindow(const WorkingDirectory& directory,
                                   RecordingPresenter& messages) {
    return StartForm1(directory.StdPath(), messages);
}

QStringList GermanIn(const QString& text) {
    static const QRegularExpression german(
        QStringLiteral("[äöüÄÖÜß„]|\\b(und|oder|nicht|keine|kein|ist|der|die|das|mit|von|für|"
                       "Datei|Zeile|Wert|Fehler|Warnung|Hinweis|gültig|Bereich|ein|aus|Ende|"
                       "Kennung\\w*|Frequenz\\w*|\\w*berechnen|Morsetaste|Ausgabe|Sendet|"
                       "Ordner|Arbeitsordner|Aufruf|Optionen|bitte|wird|werden)\\b"),
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::UseUnicodePropertiesOption);
    QStringList found;
    for (auto match = german.globalMatch(text); match.hasNext();) {
        found.append(match.next().captured(0));
    }
    return found;
}

bool ShowActive(Form1& form) {
    form.show();
    form.activateWindow();
    return QTest::qWaitForWindowActive(&form);
}

QScreen* ScreenNamed(const QString& name) {
    for (QScreen* screen : QGuiApplication::screens()) {
        if (screen->name() == name) {
            return screen;
        }
    }
    qFatal("no screen %s: the test needs QT_QPA_PLATFORM=offscreen:configfile=screens.json",
           qPrintable(name));
}

bool ShowOn(Form1& form, QScreen* screen) {
    form.setScreen(screen);
    form.move(screen->availableGeometry().topLeft() + QPoint(20, 20));
    form.show();
    return QTest::qWaitForWindowExposed(&form);
}

QList<QWidget*> FormControls(const Form1& form) {
    return {form.Frame1,   form.Frame2,   form.Frame3,   form.Frame4,   form.Frame5,
            form.Command1, form.Command2, form.Command3, form.Command6, form.Command9};
}

ButtonStates EnabledButtons(const Form1& form) {
    return {.Command6 = form.Command6->isEnabled(),
            .Command9 = form.Command9->isEnabled(),
            .Command2 = form.Command2->isEnabled(),
            .Command1 = form.Command1->isEnabled(),
            .Command3 = form.Command3->isEnabled()};
}

char* toString(const ButtonStates& states) {
    QStringList enabled;
    const std::pair<bool, const char*> buttons[] = {{states.Command6, "Command6"},
                                                    {states.Command9, "Command9"},
                                                    {states.Command2, "Command2"},
                                                    {states.Command1, "Command1"},
                                                    {states.Command3, "Command3"}};
    for (const auto& [on, name] : buttons) {
        if (on) {
            enabled.append(QString::fromLatin1(name));
        }
    }
    return qstrdup(qPrintable(QStringLiteral("enabled: {%1}").arg(enabled.join(QLatin1Char(' ')))));
}

GreenFaces Greens(const Form1& form) {
    GreenFaces faces;
    for (StepButton* button : {form.Command6, form.Command9, form.Command2}) {
        const bool marked = button->FaceColor() == QColor(0, 255, 0);
        if (marked != FacePaintedGreen(button)) {
            qFatal("%s: face colour and painted face disagree", qPrintable(button->text()));
        }
        faces.append(marked);
    }
    return faces;
}

double GreenShare(const QImage& image) {
    const QImage rgb = image.convertToFormat(QImage::Format_RGB32);
    qint64 green = 0;
    for (int y = 0; y < rgb.height(); ++y) {
        for (int x = 0; x < rgb.width(); ++x) {
            green += rgb.pixel(x, y) == qRgb(0, 255, 0) ? 1 : 0;
        }
    }
    return static_cast<double>(green) / (static_cast<double>(rgb.width()) * rgb.height());
}

bool FacePaintedGreen(StepButton* button) {
    const QImage face = button->grab().toImage();
    return face.pixel(face.width() / 2, face.height() / 2) == qRgb(0, 255, 0) &&
           GreenShare(face) > 0.7;
}

void Retype(QLineEdit* field, const QString& text) {
    field->setFocus();
    field->selectAll();
    QTest::keyClick(field, Qt::Key_Delete);
    QTest::keyClicks(field, text);
}

void Retype(QPlainTextEdit* field, const QString& text) {
    field->setFocus();
    field->selectAll();
    QTest::keyClick(field, Qt::Key_Delete);
    QTest::keyClicks(field, text);
}

std::string CoreHexFile(const std::filesystem::path& directory, const TemplateRecords& records,
                        const std::string& correctionText, double outputFrequency,
                        const std::string& ident, bool externalKeying) {
    ImageInputs inputs;
    inputs.ReferenceFrequency = LoadSettings(directory / kSettingsFileName).ReferenceFrequency;
    inputs.CorrectionFactor = ParseNumber(correctionText);
    inputs.OutputFrequency = outputFrequency;
    inputs.IdentText = externalKeying ? std::string() : ident;
    inputs.IdentEnabled = !externalKeying;
    inputs.ExternalKeying = externalKeying;
    return HexFileBytes(GenerateImage(inputs, records, directory / kTemplateFileName).Records);
}

std::string CoreHexFile(const std::filesystem::path& directory, const std::string& correctionText,
                        double outputFrequency, const std::string& ident, bool externalKeying) {
    return CoreHexFile(directory, ReadTemplate(directory / kTemplateFileName), correctionText,
                       outputFrequency, ident, externalKeying);
}

}  // namespace wendalux::test_support
