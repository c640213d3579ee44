// Random sessions on the window. A small model of the controller, written from the rules of the
// fields and buttons alone, plays thousands of short sessions against the real Form1: typing
// digits, points, commas, minus signs, letters, umlauts and line breaks, deleting, pasting,
// clicking every button, enabled or not, and closing the message boxes. After every keystroke
// and click the window must agree with the model; every Wendalux.hex written must be the core's
// file for the same inputs, and srec_cat must read it as valid Intel HEX.
//
// A failing session prints its seed and its steps. WENDALUX_SESSION_SEED=n replays one session
// and lists its steps; WENDALUX_SESSIONS=n and WENDALUX_FIRST_SEED=n play other sessions than
// the fixed ones of the test run.
#include <QApplication>
#include <QElapsedTimer>
#include <QStandardPaths>
#include <QTest>
#include <cstdint>
#include <random>

#include "core/field_rules.h"
#include "hexgen/hex_template.h"
#include "session.h"

using namespace wendalux;
using namespace wendalux::test_support;

namespace {

constexpr int kDefaultSessionCount = 2000;
constexpr std::uint32_t kFirstSeed = 1;

// The offscreen platform warns once per shown window that it cannot propagate size hints.
QtMessageHandler previousMessageHandler = nullptr;

void DropSizeHintWarning(QtMsgType type, const QMessageLogContext& context,
                         const QString& message) {
    if (type == QtWarningMsg && message.contains(QLatin1String("propagateSizeHints"))) {
        return;
    }
    previousMessageHandler(type, context, message);
}

std::uint32_t FirstSeed() {
    bool ok = false;
    const int seed = qEnvironmentVariableIntValue("WENDALUX_FIRST_SEED", &ok);
    return ok && seed > 0 ? static_cast<std::uint32_t>(seed) : kFirstSeed;
}

int SessionCount() {
    bool ok = false;
    const int count = qEnvironmentVariableIntValue("WENDALUX_SESSIONS", &ok);
    return ok && count > 0 ? count : kDefaultSessionCount;
}

}  // namespace

class RandomSessionsTest : public QObject {
    Q_OBJECT

  private Q_SLOTS:
    void initTestCase() {
        UseFusionStyle();
        // "Ende" closes the window; the run goes on with the next one.
        QApplication::setQuitOnLastWindowClosed(false);
        previousMessageHandler = qInstallMessageHandler(DropSizeHintWarning);
        srecCat_ = QStandardPaths::findExecutable(QStringLiteral("srec_cat"));
        if (srecCat_.isEmpty()) {
            qWarning(
                "srec_cat not found (Debian package srecord): written files are compared "
                "with the core's, but not read by srec_cat");
        }
    }

    // The model's field rules, taken literally with their nested runs, against the core's.
    void modelFieldRulesAgreeWithTheCore() {
        static const QString alphabet = QStringLiteral("0123456789.,-+eE &Hxä");
        std::mt19937 rng(kFirstSeed);
        const WorkingDirectory directory;
        ControllerModel model(25, directory.StdPath() / "Wendalux.txt");
        model.StartUp(QStringLiteral("1"), QStringLiteral("1"), QString());
        for (int i = 0; i < 100000; ++i) {
            QString text;
            const int length = static_cast<int>(rng() % 9);
            for (int k = 0; k < length; ++k) {
                text += alphabet.at(static_cast<int>(rng() % alphabet.size()));
            }
            // While typing: the keystroke rules; once left: the start-up rules.
            model.UserEdit(kText2, QStringLiteral("x"));
            model.UserEdit(kText2, text);
            const FrequencyField typed = ApplyFrequencyTypingRules(text.toStdString());
            QCOMPARE(model.Text[kText2], QString::fromStdString(typed.Text));
            QCOMPARE(model.OutputFrequency, typed.Value);
            model.LeaveField(kText2);
            const FrequencyField frequency = ApplyFrequencyFieldRules(text.toStdString());
            QCOMPARE(model.Text[kText2], QString::fromStdString(frequency.Text));
            QCOMPARE(model.OutputFrequency, frequency.Value);
            model.UserEdit(kText3, QStringLiteral("x"));
            model.UserEdit(kText3, text);
            QCOMPARE(model.Text[kText3],
                     QString::fromStdString(ApplyCorrectionTypingRules(text.toStdString())));
            model.LeaveField(kText3);
            QCOMPARE(model.Text[kText3],
                     QString::fromStdString(ApplyCorrectionFieldRules(text.toStdString())));
        }
    }

    // The independent reader must be able to say no: a checksum off by one is refused.
    void srecCatRefusesABrokenChecksum() {
        if (srecCat_.isEmpty()) {
            QSKIP("srec_cat not found (Debian package srecord)");
        }
        WorkingDirectory directory;
        TemplateRecords records = ReadTemplate(directory.StdPath() / "Wendalux.txt");
        QString output;
        directory.Write(QStringLiteral("good.hex"),
                        QByteArray::fromStdString(HexFileBytes(records)));
        QVERIFY2(SrecCatAccepts(srecCat_, directory.FilePath(QStringLiteral("good.hex")), output),
                 qPrintable(output));
        std::string& record = records[5];
        record.back() = record.back() == '0' ? '1' : '0';
        directory.Write(QStringLiteral("broken.hex"),
                        QByteArray::fromStdString(HexFileBytes(records)));
        QVERIFY(
            !SrecCatAccepts(srecCat_, directory.FilePath(QStringLiteral("broken.hex")), output));
    }

    void randomSessionsAgreeWithTheModel() {
        bool single = false;
        const auto onlySeed = static_cast<std::uint32_t>(
            qEnvironmentVariableIntValue("WENDALUX_SESSION_SEED", &single));
        const int count = single ? 1 : SessionCount();
        RunFigures figures;
        QElapsedTimer clock;
        clock.start();
        QStringList failures;
        for (int i = 0; i < count && failures.size() < 3; ++i) {
            const std::uint32_t seed =
                single ? onlySeed : FirstSeed() + static_cast<std::uint32_t>(i);
            Session session(seed, figures, srecCat_);
            const QString failure = session.Play();
            if (single) {
                qInfo("%s", qPrintable(session.Steps().join(QLatin1Char('\n'))));
            }
            if (!failure.isEmpty()) {
                failures.append(failure);
            }
        }
        qInfo(
            "%d sessions in %lld ms: %d steps, %d keys, %d clicks (%d on disabled buttons), "
            "%d refusals, %d notices, %d ended by \"Ende\"; %d sessions with real message "
            "boxes, %d boxes closed",
            figures.Sessions, static_cast<long long>(clock.elapsed()), figures.Steps, figures.Keys,
            figures.Clicks, figures.DisabledClicks, figures.Refusals, figures.Notices,
            figures.Endings, figures.RealBoxes, figures.BoxesClosed);
        qInfo(
            "%d Wendalux.hex checked (%d read by srec_cat): %d with identification on, %d "
            "with external keying, %d never encoded, %d later files of a session",
            figures.HexFiles, figures.SrecCatReads, figures.IdentificationOn,
            figures.ExternalKeyingOn, figures.NeverEncoded, figures.LaterFilesOfASession);
        if (!failures.isEmpty()) {
            QFAIL(qPrintable(failures.join(QStringLiteral("\n\n"))));
        }
    }

    void cleanupTestCase() { qInstallMessageHandler(previousMessageHandler); }

  private:
    QString srecCat_;
};

QTEST_MAIN(RandomSessionsTest)
#include "random_sessions_test.moc"
