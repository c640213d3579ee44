#include "ui_test_support.h"

#include <QCryptographicHash>
#include <QDirIterator>
#include <QFileInfo>
#include <QTest>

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

}  // namespace wendalux::test
