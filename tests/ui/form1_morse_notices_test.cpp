// The notices of "Morsecode berechnen": the identification cut to 512 units, and the characters
// without a Morse sign that are sent as a pause; each in a modal box that the handler waits for,
// both one after the other. The bit string and the bytes stay as the encoder gives them.
#include <QApplication>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QTest>
#include <QTimer>

#include "core/text_codec.h"
#include "hexgen/morse.h"
#include "hexgen/template_layout.h"
#include "report/morse_notice.h"
#include "ui/field_text.h"
#include "ui/generator_state.h"
#include "ui_test_support.h"

using namespace wendalux;
using namespace wendalux::test_support;

class Form1MorseNoticesTest : public QObject {
    Q_OBJECT

  private Q_SLOTS:
    void initTestCase() { UseFusionStyle(); }

    void morseNoticeIsAModalBoxTheHandlerWaitsFor() {
        WorkingDirectory directory;
        directory.Write("init.txt", SettingsBytes(" 25 ", "144.3", "1.000", ""));
        MessageBoxPresenter realBoxes;
        auto form = StartForm1(directory.StdPath(), realBoxes);
        QVERIFY(form != nullptr);
        form->show();
        QVERIFY(QTest::qWaitForWindowExposed(form.get()));
        ReplaceFieldText(form->Text5, std::string(129, 'E'));

        QString title, text, statusWhileOpen, outputWhileOpen;
        QMessageBox::StandardButtons buttons;
        QMessageBox::Icon icon = QMessageBox::Critical;
        bool modal = false;
        QTimer closer;
        closer.setInterval(10);
        QObject::connect(&closer, &QTimer::timeout, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (box == nullptr) {
                return;
            }
            closer.stop();
            title = box->windowTitle();
            text = box->text();
            buttons = box->standardButtons();
            icon = box->icon();
            modal = box->isModal() && box->parentWidget() == form.get();
            statusWhileOpen = form->Text4->text();
            outputWhileOpen = form->Text1->toPlainText();
            QTest::mouseClick(box->button(QMessageBox::Ok), Qt::LeftButton);
        });
        closer.start();
        QTest::mouseClick(form->Command9, Qt::LeftButton);

        QCOMPARE(title, QStringLiteral("Wendalux"));
        QCOMPARE(text, QStringLiteral("Morsecode auf 512 Bit gekürzt"));
        QCOMPARE(buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
        QCOMPARE(icon, QMessageBox::NoIcon);
        QVERIFY(modal);
        // While the box is open the bits are shown but the handler has not gone on.
        QCOMPARE(outputWhileOpen, QString(128, QLatin1Char('1')).replace("1", "1000"));
        QCOMPARE(statusWhileOpen, QStringLiteral("aus"));
        // After it was closed the handler finished: cut bits packed, status "ein", green.
        QCOMPARE(form->Text4->text(), QStringLiteral("ein"));
        QVERIFY(form->Command9->FaceColor() == QColor(0, 255, 0));
        QCOMPARE(form->State.MorseBytes, std::vector<std::uint8_t>(kIdentSlotCount, 0x88));
    }

    void morseNoticeOnlyBeyond512Units_data() {
        QTest::addColumn<QString>("ident");
        QTest::addColumn<int>("notices");
        QTest::addColumn<int>("lastByte");
        QTest::newRow("128 E: 512 units") << QString(128, QLatin1Char('E')) << 0 << 0x88;
        QTest::newRow("129 E: cut") << QString(129, QLatin1Char('E')) << 1 << 0x88;
        QTest::newRow("23 zeros: 506 units") << QString(23, QLatin1Char('0')) << 0 << 0x00;
        QTest::newRow("24 zeros: cut") << QString(24, QLatin1Char('0')) << 1 << 0x3B;
    }

    void morseNoticeOnlyBeyond512Units() {
        QFETCH(QString, ident);
        QFETCH(int, notices);
        QFETCH(int, lastByte);
        WorkingDirectory directory;
        RecordingPresenter messages;
        const auto form = StartWindow(directory, messages);
        ReplaceFieldText(form->Text5, ident.toStdString());
        form->Command9_Click();
        QCOMPARE(messages.Messages.size(), notices);
        if (notices > 0) {
            QCOMPARE(messages.Messages.front(), QStringLiteral("Morsecode auf 512 Bit gekürzt"));
            QCOMPARE(messages.Owners.front(), form.get());
            QCOMPARE(form->Text1->toPlainText().size(), qsizetype{kMorseUnitLimit});
        }
        QCOMPARE(form->State.MorseBytes.size(), kIdentSlotCount);
        QCOMPARE(int{form->State.MorseBytes.back()}, lastByte);
    }

    void charactersWithoutASignAreNamed_data() {
        QTest::addColumn<QString>("ident");
        QTest::addColumn<QStringList>("notices");
        const QString cut = QStringLiteral("Morsecode auf 512 Bit gekürzt");
        const QString one =
            QStringLiteral("Dieses Zeichen hat kein Morsezeichen und wird als Pause gesendet: ");
        const QString several =
            QStringLiteral("Diese Zeichen haben kein Morsezeichen und werden als Pause gesendet: ");
        auto row = [](const char* name, const QString& ident, const QStringList& notices) {
            QTest::newRow(name) << ident << notices;
        };
        row("every character has a sign", QStringLiteral("VVV TEST DE DL0ABC 73?"), {});
        row("a line break is a gap, not a character", QStringLiteral("E\nE"), {});
        row("a slash", QStringLiteral("DL1ABC/B"), {one + QStringLiteral("„/“.")});
        row("each named once, in order", QStringLiteral("A/B/C"), {one + QStringLiteral("„/“.")});
        row("umlauts, the euro sign, a slash", QStringLiteral("Grüße €/ü"),
            {several + QStringLiteral("„ü“, „ß“, „€“, „/“.")});
        row("a tabulator by its code", QStringLiteral("A\tB"), {one + QStringLiteral("U+0009.")});
        row("cut and a slash: both, the cut first",
            QStringLiteral("/") + QString(128, QLatin1Char('E')),
            {cut, one + QStringLiteral("„/“.")});
        row("a slash in the 512 units: named",
            QString(127, QLatin1Char('E')) + QStringLiteral("/E"),
            {cut, one + QStringLiteral("„/“.")});
        row("a slash beyond the 512 units is not sent",
            QString(128, QLatin1Char('E')) + QStringLiteral("/"), {cut});
    }

    void charactersWithoutASignAreNamed() {
        QFETCH(QString, ident);
        QFETCH(QStringList, notices);
        WorkingDirectory directory;
        RecordingPresenter messages;
        const auto form = StartWindow(directory, messages);
        const std::string identText = CrLfFromFieldText(ident);
        ReplaceFieldText(form->Text5, identText);
        QTest::mouseClick(form->Command9, Qt::LeftButton);
        QCOMPARE(messages.Messages, notices);
        for (QWidget* owner : messages.Owners) {
            QCOMPARE(owner, form.get());
        }
        // The bits and bytes are the encoder's, whatever was named.
        const MorseBitString bits = BuildMorseBitString(form->State.MorseTable, identText);
        QCOMPARE(form->Text1->toPlainText(), QString::fromStdString(bits.Bits));
        QCOMPARE(form->State.MorseUnits.Bits, bits.Bits);
        QCOMPARE(form->State.MorseBytes, PackMorseUnits(bits.Bits));
        QCOMPARE(form->Text4->text(), QStringLiteral("ein"));
    }

    // What is named is what the encoder leaves unencoded, as far as the units are sent: each
    // character adds its units on its own, so its position is the sum of those before it.
    void namedCharactersAreTheEncodersUnencodedOnes_data() {
        QTest::addColumn<QString>("ident");
        QTest::newRow("mixed") << QStringLiteral("Grüße aus DL/B, 73 € ~\r\nende");
        QTest::newRow("long") << QString(40, QLatin1Char('/')) + QString(200, QLatin1Char('0'));
        QTest::newRow("outside Windows-1252") << QStringLiteral("Ω A ✓ \U0001F600");
    }

    void namedCharactersAreTheEncodersUnencodedOnes() {
        QFETCH(QString, ident);
        const MorseTableEntries& table = SharedMorseTable();
        const std::string text = ident.toStdString();
        std::size_t sum = 0;
        for (const char32_t character : ident.toUcs4()) {
            sum += BuildMorseBitString(table, QString::fromUcs4(&character, 1).toStdString())
                       .FullLength;
        }
        const MorseBitString whole = BuildMorseBitString(table, text);
        QCOMPARE(sum, whole.FullLength);
        const std::vector<std::string> named = CharactersSentAsPause(table, text);
        // In the same order as the encoder lists them, and all of them when nothing is cut.
        auto next = whole.Unencoded.begin();
        for (const std::string& character : named) {
            next = std::find(next, whole.Unencoded.end(), character);
            QVERIFY2(next != whole.Unencoded.end(), character.c_str());
        }
        if (!whole.Truncated) {
            QVERIFY(named == whole.Unencoded);
        } else {
            QVERIFY(named.size() <= whole.Unencoded.size());
        }
    }

    // Both notices in real boxes, one after the other, each titled "Wendalux" with one OK
    // button; the handler goes on after the second.
    // The notice is built without Qt (the browser page shows it too); a character it names by
    // its code is one that Qt finds not printable or a blank, for every character an
    // identification can hold and for the invisible ones beyond.
    void invisibleCharactersAreNamedByCodeAsQtSeesThem() {
        std::vector<char32_t> codes;
        for (unsigned byte = 0; byte < 256; ++byte) {
            codes.push_back(CodePointFromCp1252(static_cast<unsigned char>(byte)));
        }
        for (char32_t code = 0x80; code < 0xA0; ++code) {
            codes.push_back(code);
        }
        for (const char32_t code : {0x1680, 0x180E, 0x2000, 0x200B, 0x200F, 0x2028, 0x202F,
                                    0x205F, 0x2060, 0x2066, 0x3000, 0xE000, 0xFEFF, 0xFFFB,
                                    0xFFFE, 0x1F600, 0xE0001, 0x10FFFD}) {
            codes.push_back(code);
        }
        for (const char32_t code : codes) {
            const std::string notice = PauseNotice({EncodeUtf8(code)});
            const bool byCode = notice.find(": U+") != std::string::npos;
            QCOMPARE(byCode, !QChar::isPrint(code) || QChar::isSpace(code));
        }
    }

    void bothNoticesAreModalBoxesOneAfterTheOther() {
        WorkingDirectory directory;
        directory.Write("init.txt", SettingsBytes(" 25 ", "144.3", "1.000", ""));
        MessageBoxPresenter realBoxes;
        auto form = StartForm1(directory.StdPath(), realBoxes);
        QVERIFY(form != nullptr);
        form->show();
        QVERIFY(QTest::qWaitForWindowExposed(form.get()));
        ReplaceFieldText(form->Text5, "/" + std::string(128, 'E'));

        QStringList titles, texts, statusWhileOpen;
        QList<QMessageBox::StandardButtons> buttons;
        QTimer closer;
        closer.setInterval(10);
        QObject::connect(&closer, &QTimer::timeout, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (box == nullptr || (!texts.isEmpty() && box->text() == texts.back())) {
                return;
            }
            titles.append(box->windowTitle());
            texts.append(box->text());
            buttons.append(box->standardButtons());
            statusWhileOpen.append(form->Text4->text());
            QTest::mouseClick(box->button(QMessageBox::Ok), Qt::LeftButton);
        });
        closer.start();
        QTest::mouseClick(form->Command9, Qt::LeftButton);
        closer.stop();

        QCOMPARE(titles, (QStringList{"Wendalux", "Wendalux"}));
        QCOMPARE(texts, (QStringList{QStringLiteral("Morsecode auf 512 Bit gekürzt"),
                                     QStringLiteral("Dieses Zeichen hat kein Morsezeichen und "
                                                    "wird als Pause gesendet: „/“.")}));
        QCOMPARE(buttons, (QList<QMessageBox::StandardButtons>{QMessageBox::Ok, QMessageBox::Ok}));
        QCOMPARE(statusWhileOpen, (QStringList{"aus", "aus"}));
        QCOMPARE(form->Text4->text(), QStringLiteral("ein"));
        QVERIFY(form->Command9->FaceColor() == QColor(0, 255, 0));
    }
};

QTEST_MAIN(Form1MorseNoticesTest)
#include "form1_morse_notices_test.moc"
