#include "ui_test_support.h"

#include <QApplication>
#include <QCryptographicHash>
#include <QDirIterator>
#include <QFileInfo>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>

namespace wendalux::test {

namespace {

QByteArray ReadSample(const char* name) {
    QFile file(QDir(QStringLiteral(WENDALUX_DATA_DIR)).filePath(QString::fromLatin1(name)));
    if (!file.open(QIODevice::ReadOnly)) {
        qFatal("sample file %s is missing", name);
    }
    return file.readAll();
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

std::filesystem::path WorkingDirectory::StdPath() const {
    return std::filesystem::path(directory_.path().toStdString());
}

void WorkingDirectory::Write(const QString& name, const QByteArray& bytes) const {
    QFile file(FilePath(name));
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
        file.write(bytes) != bytes.size()) {
        qFatal("cannot write %s", qPrintable(FilePath(name)));
    }
}

QByteArray WorkingDirectory::Read(const QString& name) const {
    QFile file(FilePath(name));
    if (!file.open(QIODevice::ReadOnly)) {
        return QByteArray();
    }
    return file.readAll();
}

QStringList WorkingDirectory::Snapshot() const {
    QStringList entries;
    QDirIterator it(Path(), QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QFileInfo info(it.next());
        QString entry = QDir(Path()).relativeFilePath(info.filePath());
        if (info.isFile()) {
            entry += QLatin1Char(' ') + QString::number(info.size()) + QLatin1Char(' ') +
                     QString::fromLatin1(
                         QCryptographicHash::hash(Read(entry), QCryptographicHash::Sha256).toHex());
        }
        entries.append(entry);
    }
    entries.sort();
    return entries;
}

QByteArray SampleSettings() {
    return ReadSample("init.txt");
}
QByteArray SampleTemplate() {
    return ReadSample("Wendalux.txt");
}

QByteArray SettingsBytes(const char* reference, const char* frequency, const char* correction,
                         const char* ident) {
    return QByteArray(reference) + "\r\n" + frequency + "\r\n" + correction + "\r\n" + ident +
           "\r\n";
}

std::unique_ptr<Form1> StartWindow(const WorkingDirectory& directory,
                                   RecordingPresenter& messages) {
    return StartForm1(directory.StdPath(), messages);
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

}  // namespace wendalux::test
