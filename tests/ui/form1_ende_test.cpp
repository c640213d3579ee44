// "Ende" writes init.txt byte for byte and ends, through a link too; a failure to write it keeps
// the window open; the close box ends without saving.
#include <QApplication>
#include <QDir>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>
#include <cerrno>
#include <filesystem>

#include "core/errors.h"
#include "core/file_io.h"
#include "core/settings_file.h"
#include "core/write_faults.h"
#include "ui_test_support.h"

using namespace wendalux;
using namespace wendalux::test_support;

class Form1EndeTest : public QObject {
    Q_OBJECT

  private Q_SLOTS:
    void initTestCase() { UseFusionStyle(); }

    void init() { SetWriteFaultInjection({}); }
    void cleanup() { SetWriteFaultInjection({}); }

    void endeWritesSettingsByteForByte_data() {
        QTest::addColumn<QByteArray>("settings");
        QTest::addColumn<QString>("frequency");  // null: left as start-up left it
        QTest::addColumn<QString>("correction");
        QTest::addColumn<QString>("ident");
        QTest::addColumn<QByteArray>("written");
        const auto typed = [](const char* text) {
            return text != nullptr ? QString::fromUtf8(text) : QString();
        };
        auto row = [&](const char* name, const QByteArray& settings, const char* frequency,
                       const char* correction, const char* ident, const QByteArray& written) {
            QTest::newRow(name) << settings << typed(frequency) << typed(correction) << typed(ident)
                                << written;
        };
        row("start-up then Ende", SampleSettings(), nullptr, nullptr, nullptr, SampleSettings());
        row("hand-edited file comes back corrected, four lines",
            " 27.50\n300\n0,5\nDL0ABC, JO62\nmehr\n", nullptr, nullptr, nullptr,
            " 27.5 \r\n200.0\r\n0.\r\nDL0ABC, JO62\r\n");
        row("no number in line 1", "abc\r\n1\r\n1\r\nE\r\n", nullptr, nullptr, nullptr,
            " 0 \r\n1\r\n1\r\nE\r\n");
        row("typed texts, empty correction", SampleSettings(), "10,1", "", "DL0XYZ",
            " 25 \r\n10.1\r\n\r\nDL0XYZ\r\n");
        row("identification of two lines, umlaut", SampleSettings(), nullptr, nullptr,
            "Zeile 1\nGrüße",
            " 25 \r\n144.3\r\n1.000\r\nZeile 1\r\nGr\xFC\xDF"
            "e\r\n");
    }

    void endeWritesSettingsByteForByte() {
        QFETCH(QByteArray, settings);
        QFETCH(QString, frequency);
        QFETCH(QString, correction);
        QFETCH(QString, ident);
        QFETCH(QByteArray, written);
        WorkingDirectory directory;
        directory.Write("init.txt", settings);
        RecordingPresenter messages;
        const auto form = StartWindow(directory, messages);
        form->show();
        QVERIFY(QTest::qWaitForWindowExposed(form.get()));
        if (!frequency.isNull()) {
            Retype(form->Text2, frequency);
        }
        if (!correction.isNull()) {
            Retype(form->Text3, correction);
        }
        if (!ident.isNull()) {
            form->Text5->setPlainText(ident);
        }
        QTest::mouseClick(form->Command3, Qt::LeftButton);
        QVERIFY(messages.Messages.isEmpty());
        QCOMPARE(directory.Read("init.txt"), written);
        QVERIFY(!form->isVisible());
    }

    void spaceOnTheInitialFocusActivatesEnde() {
        WorkingDirectory directory;
        directory.Write("init.txt", QByteArray(" 25\n144,3\n1\nE"));
        RecordingPresenter messages;
        const auto form = StartWindow(directory, messages);
        form->show();
        QVERIFY(QTest::qWaitForWindowActive(form.get()));
        QCOMPARE(QApplication::focusWidget(), form->Command3);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
        QCOMPARE(directory.Read("init.txt"), QByteArray(" 25 \r\n144.\r\n1\r\nE\r\n"));
        QVERIFY(!form->isVisible());
    }

    void endeFailureKeepsTheWindowOpen_data() {
        QTest::addColumn<int>("failAtStep");  // 0: init.txt is replaced by a directory
        QTest::addColumn<int>("errorNumber");
        QTest::newRow("init.txt is a directory") << 0 << 0;
        QTest::newRow("cannot create the new file") << 1 << EACCES;
        QTest::newRow("disk full") << 2 << ENOSPC;
        QTest::newRow("rename refused") << -1 << EROFS;
    }

    void endeFailureKeepsTheWindowOpen() {
        QFETCH(int, failAtStep);
        QFETCH(int, errorNumber);
        WorkingDirectory directory;
        RecordingPresenter messages;
        const auto form = StartWindow(directory, messages);
        form->show();
        QVERIFY(QTest::qWaitForWindowExposed(form.get()));
        Retype(form->Text2, QStringLiteral("10.1"));
        Retype(form->Text5, QStringLiteral("NEU"));
        if (failAtStep == 0) {
            directory.Remove("init.txt");
            QVERIFY(QDir(directory.Path()).mkpath("init.txt/inhalt"));
        } else {
            const Settings settings{25, "10.1", "1.000", "NEU"};
            const int step =
                failAtStep > 0 ? failAtStep : CountAtomicWriteSteps(SettingsFileBytes(settings));
            SetWriteFaultInjection({step, errorNumber});
        }
        const QStringList files = directory.Snapshot();

        QTest::mouseClick(form->Command3, Qt::LeftButton);

        QCOMPARE(messages.Messages.size(), 1);
        QVERIFY2(messages.Messages.front().contains(directory.FilePath("init.txt")),
                 qPrintable(messages.Messages.front()));
        if (errorNumber != 0) {
            QVERIFY2(messages.Messages.front().contains(
                         QString::fromStdString(DescribeSystemError(errorNumber))),
                     qPrintable(messages.Messages.front()));
        }
        QVERIFY(form->isVisible());
        QCOMPARE(directory.Snapshot(), files);
        QCOMPARE(form->Text2->text(), QStringLiteral("10.1"));
        QCOMPARE(form->Text5->toPlainText(), QStringLiteral("NEU"));
        QVERIFY(form->Command3->isEnabled());

        // Once the cause is gone, "Ende" saves and ends.
        SetWriteFaultInjection({});
        QDir(directory.FilePath("init.txt")).removeRecursively();
        form->Command3_Click();
        QCOMPARE(directory.Read("init.txt"), QByteArray(" 25 \r\n10.1\r\n1.000\r\nNEU\r\n"));
        QVERIFY(!form->isVisible());
    }

    // init.txt as a link to a private file elsewhere: "Ende" replaces that file, which keeps its
    // mode 0600, and the link stays; once the link leads nowhere, the window names it and stays.
    void endeWritesThroughALinkAndKeepsTheMode() {
        namespace fs = std::filesystem;
        WorkingDirectory directory;
        const fs::path& folder = directory.StdPath();
        fs::create_directory(folder / "privat");
        fs::rename(folder / "init.txt", folder / "privat" / "init.txt");
        fs::permissions(folder / "privat" / "init.txt",
                        fs::perms::owner_read | fs::perms::owner_write);
        fs::create_symlink("privat/init.txt", folder / "init.txt");
        RecordingPresenter messages;
        const auto form = StartWindow(directory, messages);
        form->show();
        QVERIFY(QTest::qWaitForWindowExposed(form.get()));
        Retype(form->Text2, QStringLiteral("10.1"));

        fs::rename(folder / "privat", folder / "weg");
        form->Command3_Click();
        QCOMPARE(messages.Messages.size(), 1);
        QVERIFY2(messages.Messages.front().contains(directory.FilePath("init.txt")),
                 qPrintable(messages.Messages.front()));
        QVERIFY(form->isVisible());

        fs::rename(folder / "weg", folder / "privat");
        form->Command3_Click();
        QVERIFY(fs::is_symlink(folder / "init.txt"));
        QCOMPARE(directory.Read(QStringLiteral("privat/init.txt")),
                 QByteArray(" 25 \r\n10.1\r\n1.000\r\nVVV TEST\r\n"));
        QCOMPARE(fs::status(folder / "privat" / "init.txt").permissions() & fs::perms::mask,
                 fs::perms::owner_read | fs::perms::owner_write);
        QVERIFY(!form->isVisible());
    }

    void closeBoxEndsWithoutSaving() {
        WorkingDirectory directory;
        RecordingPresenter messages;
        const auto form = StartWindow(directory, messages);
        form->show();
        QVERIFY(QTest::qWaitForWindowExposed(form.get()));
        Retype(form->Text2, QStringLiteral("10.1"));
        Retype(form->Text5, QStringLiteral("NEU"));
        const QStringList files = directory.Snapshot();
        QVERIFY(form->close());
        QVERIFY(!form->isVisible());
        QCOMPARE(directory.Snapshot(), files);
        QCOMPARE(directory.Read("init.txt"), SampleSettings());
        QVERIFY(messages.Messages.isEmpty());
    }
};

QTEST_MAIN(Form1EndeTest)
#include "form1_ende_test.moc"
