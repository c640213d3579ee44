// The notices of "Morsecode berechnen": the identification cut to 512 units, in a modal box that
// the handler waits for.
#include <QApplication>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QTest>
#include <QTimer>

#include "hexgen/morse.h"
#include "hexgen/template_layout.h"
#include "ui/field_text.h"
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
        for (std::size_t k = 1; k <= kIdentSlotCount; ++k) {
            QCOMPARE(form->State.MorseHex[k], std::string("88"));
        }
    }

    void morseNoticeOnlyBeyond512Units_data() {
        QTest::addColumn<QString>("ident");
        QTest::addColumn<int>("notices");
        QTest::addColumn<QString>("lastByte");
        QTest::newRow("128 E: 512 units") << QString(128, QLatin1Char('E')) << 0 << "88";
        QTest::newRow("129 E: cut") << QString(129, QLatin1Char('E')) << 1 << "88";
        QTest::newRow("23 zeros: 506 units") << QString(23, QLatin1Char('0')) << 0 << "00";
        QTest::newRow("24 zeros: cut") << QString(24, QLatin1Char('0')) << 1 << "3B";
    }

    void morseNoticeOnlyBeyond512Units() {
        QFETCH(QString, ident);
        QFETCH(int, notices);
        QFETCH(QString, lastByte);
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
        QCOMPARE(QString::fromStdString(form->State.MorseHex[kIdentSlotCount]), lastByte);
    }
};

QTEST_MAIN(Form1MorseNoticesTest)
#include "form1_morse_notices_test.moc"
