// Where the program works: the folder argument, the current folder holding the files, or the
// per-user folder made from the installed samples on the first start and never overwritten.
#include <QTest>

#include "core/errors.h"
#include "ui/working_folder.h"
#include "ui_test_support.h"

using namespace wendalux;
using namespace wendalux::test_support;

class WorkingFolderTest : public QObject {
    Q_OBJECT

  private Q_SLOTS:
    void choosesTheFolder_data() {
        QTest::addColumn<bool>("argument");
        QTest::addColumn<bool>("currentHoldsTheFiles");
        QTest::addColumn<QString>("chosen");  // argument, current or home
        QTest::newRow("argument wins") << true << true << "argument";
        QTest::newRow("current folder with the files") << false << true << "current";
        QTest::newRow("empty current folder: the per-user folder") << false << false << "home";
    }

    void choosesTheFolder() {
        QFETCH(bool, argument);
        QFETCH(bool, currentHoldsTheFiles);
        QFETCH(QString, chosen);
        WorkingDirectory samples;
        WorkingDirectory current;
        if (!currentHoldsTheFiles) {
            current.Remove("init.txt");
        }
        QTemporaryDir home;
        const std::filesystem::path other = home.filePath("anderswo").toStdString();
        QVERIFY(QDir(home.path()).mkdir("anderswo"));
        const std::filesystem::path folder =
            ChooseWorkingFolder(argument ? std::optional(other) : std::nullopt, current.StdPath(),
                                home.path().toStdString(), samples.StdPath());
        const std::filesystem::path expected =
            chosen == "argument"  ? other
            : chosen == "current" ? current.StdPath()
                                  : std::filesystem::path(home.filePath("Wendalux").toStdString());
        QCOMPARE(QString::fromStdString(folder.string()),
                 QString::fromStdString(expected.string()));
        QCOMPARE(QFile::exists(home.filePath("Wendalux")), chosen == "home");
    }

    void firstStartCopiesTheSamplesAndLaterStartsKeepTheFolder() {
        WorkingDirectory samples;
        QTemporaryDir empty;
        QTemporaryDir home;
        const auto choose = [&] {
            return ChooseWorkingFolder(std::nullopt, empty.path().toStdString(),
                                       home.path().toStdString(), samples.StdPath());
        };
        const std::filesystem::path folder = choose();
        QCOMPARE(
            QDir(home.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
            QStringList{"Wendalux"});
        QFile settings(QString::fromStdString((folder / "init.txt").string()));
        QVERIFY(settings.open(QIODevice::ReadOnly));
        QCOMPARE(settings.readAll(), SampleSettings());
        settings.close();
        QFile templateFile(QString::fromStdString((folder / "Wendalux.txt").string()));
        QVERIFY(templateFile.open(QIODevice::ReadOnly));
        QCOMPARE(templateFile.readAll(), SampleTemplate());

        // The user's own files stay, even an incomplete folder.
        QVERIFY(settings.open(QIODevice::WriteOnly | QIODevice::Truncate));
        settings.write(" 10 \r\n7.0\r\n1\r\nEIGEN\r\n");
        settings.close();
        QVERIFY(templateFile.remove());
        QCOMPARE(choose(), folder);
        QVERIFY(settings.open(QIODevice::ReadOnly));
        QCOMPARE(settings.readAll(), QByteArray(" 10 \r\n7.0\r\n1\r\nEIGEN\r\n"));
        QVERIFY(!templateFile.exists());
    }

    // A folder argument that is not a folder is named itself, never as "FOLDER/init.txt".
    void aFolderArgumentMustBeAFolder_data() {
        QTest::addColumn<QString>("argument");  // relative to a temporary folder
        QTest::addColumn<QString>("reason");
        QTest::newRow("missing") << "fehlt"
                                 << "existiert nicht";
        QTest::newRow("missing below a missing folder") << "fehlt/auch"
                                                        << "existiert nicht";
        QTest::newRow("a file") << "init.txt"
                                << "ist kein Ordner";
    }

    void aFolderArgumentMustBeAFolder() {
        QFETCH(QString, argument);
        QFETCH(QString, reason);
        WorkingDirectory place;
        QTemporaryDir home;
        const std::filesystem::path given = place.FilePath(argument).toStdString();
        try {
            ChooseWorkingFolder(given, place.StdPath(), home.path().toStdString(), place.StdPath());
            QFAIL("no failure");
        } catch (const FileError& error) {
            const QString message = QString::fromUtf8(error.what());
            const QString expected = QString::fromUtf8("Der Arbeitsordner „") +
                                     QString::fromStdString(given.string()) +
                                     QString::fromUtf8("“ ") + reason + ".";
            QCOMPARE(message, expected);
            QCOMPARE(QString::fromStdString(error.path().string()),
                     QString::fromStdString(given.string()));
        }
        QVERIFY(!QFile::exists(home.filePath("Wendalux")));
    }

    void failuresNameTheFolderAndTheReason_data() {
        QTest::addColumn<QString>("breakage");
        QTest::addColumn<QString>("mentions");
        QTest::newRow("no HOME") << "no home"
                                 << "HOME";
        QTest::newRow("sample template missing") << "no sample"
                                                 << "Wendalux.txt";
        QTest::newRow("home is a file") << "home is a file"
                                        << "Wendalux";
    }

    void failuresNameTheFolderAndTheReason() {
        QFETCH(QString, breakage);
        QFETCH(QString, mentions);
        WorkingDirectory samples;
        QTemporaryDir empty;
        QTemporaryDir home;
        if (breakage == "no sample") {
            samples.Remove("Wendalux.txt");
        }
        const std::string homePath =
            breakage == "no home" ? std::string()
            // a plain file where the home folder should be: nothing can be created below it
            : breakage == "home is a file" ? samples.FilePath("init.txt").toStdString()
                                           : home.path().toStdString();
        try {
            ChooseWorkingFolder(std::nullopt, empty.path().toStdString(), homePath,
                                samples.StdPath());
            QFAIL("no failure");
        } catch (const FileError& error) {
            const QString message = QString::fromUtf8(error.what());
            QVERIFY2(message.contains(mentions), qPrintable(message));
            QVERIFY2(message.contains(QString::fromUtf8("Arbeitsordner")), qPrintable(message));
        }
        QVERIFY(!QFile::exists(home.filePath("Wendalux")));
        QCOMPARE(
            QDir(home.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
            QStringList());
    }
};

QTEST_MAIN(WorkingFolderTest)
#include "working_folder_test.moc"
