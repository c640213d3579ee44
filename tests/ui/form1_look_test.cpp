// The window as it is created: geometry, captions, tooltips, fonts, colours, enabled states,
// tab order and focus.
#include <QApplication>
#include <QFontInfo>
#include <QFontMetrics>
#include <QGroupBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QStyleFactory>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>

#include "ui/caption_frame.h"
#include "ui/field_text.h"
#include "ui/form1.h"
#include "ui/step_button.h"
#include "ui/window_look.h"
#include "ui_test_support.h"

using namespace wendalux;
using namespace wendalux::test_support;

namespace {

QWidget* ControlByName(Form1& form, const QString& name) {
    auto* control = form.findChild<QWidget*>(name);
    if (control == nullptr) {
        qFatal("no control %s", qPrintable(name));
    }
    return control;
}

QString TextOf(QWidget* control) {
    if (auto* frame = qobject_cast<QGroupBox*>(control)) {
        return frame->title();
    }
    if (auto* button = qobject_cast<QPushButton*>(control)) {
        return button->text();
    }
    if (auto* line = qobject_cast<QLineEdit*>(control)) {
        return line->text();
    }
    return QString::fromStdString(ReadFieldText(qobject_cast<QPlainTextEdit*>(control)));
}

QList<QWidget*> AllControls(Form1& form) {
    return {form.Frame1,   form.Frame2,   form.Frame3,   form.Frame4,   form.Frame5,
            form.Text1,    form.Text2,    form.Text3,    form.Text4,    form.Text5,
            form.Command1, form.Command2, form.Command3, form.Command6, form.Command9};
}

}  // namespace

class Form1LookTest : public QObject {
    Q_OBJECT

  private Q_SLOTS:
    void initTestCase() { QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion"))); }

    void windowFrameTitleAndSize() {
        Form1 form(".");
        QCOMPARE(form.windowTitle(), QStringLiteral("               QZ7XA Lumivaktor"));
        QCOMPARE(form.minimumSize(), QSize(653, 785));
        QCOMPARE(form.maximumSize(), QSize(653, 785));
        const Qt::WindowFlags flags = form.windowFlags();
        QVERIFY(flags.testFlag(Qt::Window));
        QVERIFY(flags.testFlag(Qt::CustomizeWindowHint));
        QVERIFY(flags.testFlag(Qt::WindowTitleHint));
        QVERIFY(flags.testFlag(Qt::WindowCloseButtonHint));
        QVERIFY(!flags.testFlag(Qt::WindowMaximizeButtonHint));
        QVERIFY(!flags.testFlag(Qt::WindowMinimizeButtonHint));
        QVERIFY(!form.windowIcon().isNull());
        QCOMPARE(form.windowIcon().availableSizes().value(0), QSize(32, 32));
    }

    void backgroundPictureOverOrange() {
        Form1 form(".");
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        const QImage image = form.grab().toImage();
        QCOMPARE(image.size(), QSize(653, 785));
        // The picture covers the whole client area: the strips left of and between the controls
        // show it, not the orange colour, and it is drawn unscaled from the top-left corner.
        const QImage picture(QString::fromLatin1(kBackgroundResource));
        QVERIFY(picture.width() >= 653 && picture.height() >= 785);
        for (const QPoint& point : {QPoint(0, 0), QPoint(40, 400), QPoint(600, 700),
                                    QPoint(652, 784), QPoint(300, 774)}) {
            QCOMPARE(QColor(image.pixel(point)), QColor(picture.pixel(point)));
        }
        QCOMPARE(WindowBackgroundColor(), QColor(255, 128, 0));
        // The fields keep the system colours; only the window is orange.
        QVERIFY(form.Text2->palette().color(QPalette::Window) != QColor(255, 128, 0));
    }

    void controlsStandWhereTheLayoutPutsThem_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("parentName");
        QTest::addColumn<QRect>("geometry");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("toolTip");
        QTest::addColumn<bool>("enabled");
        QTest::addColumn<int>("fontPixels");
        auto row = [](const char* name, const char* parent, QRect geometry, const char* text,
                      const char* toolTip, bool enabled, int fontPixels) {
            QTest::newRow(name) << QString::fromLatin1(name) << QString::fromLatin1(parent)
                                << geometry << QString::fromUtf8(text) << QString::fromUtf8(toolTip)
                                << enabled << fontPixels;
        };
        row("Frame3", "", QRect(152, 16, 137, 49), "Frequenz in MHz", "", true, 11);
        row("Frame2", "", QRect(152, 72, 137, 49), "Korrekturfaktor", "", true, 11);
        row("Frame1", "", QRect(152, 128, 137, 49), "Kennungsstatus", "", true, 11);
        row("Frame4", "", QRect(136, 192, 321, 113), "Kennungstexteingabe", "", true, 11);
        row("Frame5", "", QRect(88, 320, 417, 353), "Ausgabe von Frequenzdaten und Morsecode", "",
            true, 11);
        row("Text2", "Frame3", QRect(8, 16, 121, 23), "144.3", "313kHz bis 200MHz", true, 11);
        row("Text3", "Frame2", QRect(8, 16, 121, 23), "1.000",
            "Frequenzkorrekturfaktor von 0.99 bis 1.11", true, 11);
        row("Text4", "Frame1", QRect(8, 16, 121, 28), "aus", "aus oder ein", true, 11);
        row("Text5", "Frame4", QRect(8, 24, 305, 81), "",
            "hier bitte den Kennungstext eingeben oder editieren", true, 11);
        row("Text1", "Frame5", QRect(8, 24, 401, 321), "Text1\r\n",
            "1 ist eine Zeiteinheit Ton, 0 ist eine Zeiteinheit Pause", true, 11);
        row("Command6", "", QRect(336, 24, 113, 41), "Frequenzdaten berechnen",
            "muss vor <save HEX> betätigt werden", false, 11);
        row("Command2", "", QRect(336, 80, 113, 41), "externe Morsetaste",
            "externe Tastung über MCLR", false, 11);
        row("Command9", "", QRect(336, 136, 113, 41), "Morsecode berechnen",
            "Morsecode für Text im Kennungseingabefenster berechnen", false, 11);
        row("Command1", "", QRect(128, 712, 113, 33), "save HEX",
            "speichert Objektcode für PIC10F206 im Datensender", false, 16);
        row("Command3", "", QRect(352, 712, 113, 33), "Ende",
            "Eingaben speichern und Proramm beenden", true, 16);
    }

    void controlsStandWhereTheLayoutPutsThem() {
        QFETCH(QString, name);
        QFETCH(QString, parentName);
        QFETCH(QRect, geometry);
        QFETCH(QString, text);
        QFETCH(QString, toolTip);
        QFETCH(bool, enabled);
        QFETCH(int, fontPixels);
        Form1 form(".");
        QWidget* control = ControlByName(form, name);
        QWidget* expectedParent = parentName.isEmpty() ? &form : ControlByName(form, parentName);
        QCOMPARE(control->parentWidget(), expectedParent);
        QCOMPARE(control->geometry(), geometry);
        QCOMPARE(TextOf(control), text);
        QCOMPARE(control->toolTip(), toolTip);
        // Shown as plain text, angle brackets included.
        QVERIFY(!Qt::mightBeRichText(toolTip));
        QCOMPARE(control->isEnabled(), enabled);
        const QFont font = control->font();
        QCOMPARE(font.pixelSize(), fontPixels);
        QVERIFY(font.bold());
        QCOMPARE(QFontInfo(font).family(), QStringLiteral("Liberation Sans"));
    }

    void nothingOverlapsAndEverythingIsInside() {
        Form1 form(".");
        const QList<QWidget*> topLevel = {
            form.Frame1,   form.Frame2,   form.Frame3,   form.Frame4,   form.Frame5,
            form.Command1, form.Command2, form.Command3, form.Command6, form.Command9};
        for (QWidget* a : topLevel) {
            QVERIFY(form.rect().contains(a->geometry()));
            QVERIFY(a->geometry().left() >= 88 && a->geometry().right() < 505);
            for (QWidget* b : topLevel) {
                QVERIFY2(a == b || !a->geometry().intersects(b->geometry()),
                         qPrintable(a->objectName()));
            }
        }
        for (QGroupBox* frame : {form.Frame1, form.Frame2, form.Frame3, form.Frame4, form.Frame5}) {
            const QList<QWidget*> children =
                frame->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly);
            QCOMPARE(children.size(), 1);
            QVERIFY(frame->rect().contains(children.front()->geometry()));
        }
        // Each upper button's lower edge lines up with its frame's.
        QCOMPARE(form.Command6->geometry().bottom(), form.Frame3->geometry().bottom());
        QCOMPARE(form.Command2->geometry().bottom(), form.Frame2->geometry().bottom());
        QCOMPARE(form.Command9->geometry().bottom(), form.Frame1->geometry().bottom());
    }

    void framesAreOpaqueInTheButtonFaceColour() {
        Form1 form(".");
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        for (QGroupBox* frame : {form.Frame1, form.Frame2, form.Frame3, form.Frame4, form.Frame5}) {
            QCOMPARE(frame->focusPolicy(), Qt::NoFocus);
            QVERIFY(!frame->isCheckable());
            const QColor face = form.palette().color(QPalette::Button);
            const QImage image = frame->grab().toImage();
            // Inside the border, below the caption and right of the field.
            QCOMPARE(QColor(image.pixel(frame->width() - 4, frame->height() - 4)), face);
            QCOMPARE(QColor(image.pixel(3, frame->height() / 2)), face);
            // Above the border line, right of the caption: opaque as well.
            QCOMPARE(QColor(image.pixel(frame->width() - 3, 1)), face);
            // The caption interrupts the border at the left of the top edge.
            const QRect caption = static_cast<CaptionFrame*>(frame)->CaptionRect();
            QCOMPARE(caption.left(), 8);
            QVERIFY(caption.right() < frame->width() - 8);
        }
    }

    void upperButtonCaptionsWrapOntoTwoLines_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("painted");
        QTest::newRow("Command6") << "Command6"
                                  << "Frequenzdaten\nberechnen";
        QTest::newRow("Command2") << "Command2"
                                  << "externe\nMorsetaste";
        QTest::newRow("Command9") << "Command9"
                                  << "Morsecode\nberechnen";
    }

    void upperButtonCaptionsWrapOntoTwoLines() {
        QFETCH(QString, name);
        QFETCH(QString, painted);
        Form1 form(".");
        auto* button = qobject_cast<StepButton*>(ControlByName(form, name));
        QVERIFY(button != nullptr);
        QCOMPARE(button->PaintedCaption(), painted);
        QCOMPARE(button->text(), QString(painted).replace(QLatin1Char('\n'), QLatin1Char(' ')));
        const QFontMetrics metrics(button->font());
        for (const QString& line : painted.split(QLatin1Char('\n'))) {
            QVERIFY(metrics.horizontalAdvance(line) <=
                    button->width() - 2 * StepButton::kCaptionMargin);
        }
        QVERIFY(2 * metrics.lineSpacing() + 8 <= button->height());
    }

    void everyCaptionAndTextFits() {
        Form1 form(".");
        for (QPushButton* button : {form.Command1, form.Command3}) {
            const QFontMetrics metrics(button->font());
            QVERIFY(metrics.horizontalAdvance(button->text()) <= button->width() - 16);
            QVERIFY(metrics.height() + 8 <= button->height());
        }
        for (QGroupBox* frame : {form.Frame1, form.Frame2, form.Frame3, form.Frame4, form.Frame5}) {
            const QFontMetrics metrics(frame->font());
            QVERIFY(metrics.horizontalAdvance(frame->title()) <= frame->width() - 16);
            // The caption sits above the field inside the frame.
            const QWidget* field = frame->findChild<QWidget*>();
            QVERIFY(metrics.height() <= field->y());
        }
        for (QLineEdit* field : {form.Text2, form.Text3, form.Text4}) {
            QVERIFY(field->sizeHint().height() <= field->height() + 2);
            const QFontMetrics metrics(field->font());
            for (const char* text : {"144.3", "0.313", "200.0", "1.000", "0.99", "aus", "ein"}) {
                QVERIFY(metrics.horizontalAdvance(QString::fromLatin1(text)) < field->width() - 8);
            }
        }
    }

    void multiLineFieldsWrapWithoutScrollBars() {
        Form1 form(".");
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        for (QPlainTextEdit* field : {form.Text5, form.Text1}) {
            QCOMPARE(field->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
            QCOMPARE(field->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
            QCOMPARE(field->lineWrapMode(), QPlainTextEdit::WidgetWidth);
            // Typed text and the summary break between words; the output box's units and
            // records anywhere (form1_steps_test checks which content gets which).
            QCOMPARE(field->wordWrapMode(), field == form.Text5
                                                ? QTextOption::WrapAtWordBoundaryOrAnywhere
                                                : QTextOption::WrapAnywhere);
            QVERIFY(!field->isReadOnly());
            QVERIFY(field->tabChangesFocus());
            // A run of 512 units without a blank wraps at the right edge, many lines deep.
            field->setPlainText(QString(512, QLatin1Char('1')));
            QCoreApplication::processEvents();
            const QTextLayout* layout = field->document()->firstBlock().layout();
            QVERIFY(layout->lineCount() > 5);
            QVERIFY(!field->verticalScrollBar()->isVisible());
            QVERIFY(!field->horizontalScrollBar()->isVisible());
        }
        for (QLineEdit* field : {form.Text2, form.Text3, form.Text4}) {
            QCOMPARE(field->alignment(), Qt::AlignCenter);
            QVERIFY(!field->isReadOnly());
            QCOMPARE(field->echoMode(), QLineEdit::Normal);
            field->setText(QString(40000, QLatin1Char('x')));
            QCOMPARE(field->text().size(), 40000);  // no length limit
        }
    }

    void stepButtonFaceTurnsPureGreenInEveryState() {
        Form1 form(".");
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        for (StepButton* button : {form.Command6, form.Command2, form.Command9}) {
            QVERIFY(!button->FaceColor().isValid());
            QVERIFY(GreenShare(button->grab().toImage()) < 0.01);
            MarkStepDone(button);
            QCOMPARE(button->FaceColor(), QColor(0, 255, 0));
            for (bool enabled : {false, true}) {
                button->setEnabled(enabled);
                const QImage face = button->grab().toImage();
                QCOMPARE(QColor(face.pixel(face.width() / 2, face.height() / 2)),
                         QColor(0, 255, 0));
                QVERIFY2(GreenShare(face) > 0.7, qPrintable(button->text()));
            }
            button->setDown(true);
            QVERIFY(GreenShare(button->grab().toImage()) > 0.7);
            button->setDown(false);
        }
    }

    void tabOrderVisitsTheControlsInTheirPlaces_data() {
        QTest::addColumn<bool>("allEnabled");
        QTest::addColumn<QStringList>("visits");
        QTest::newRow("all buttons enabled")
            << true << QStringList{"Command6", "Command9", "Command1", "Text4",    "Text3",
                                   "Text2",    "Text5",    "Text1",    "Command2", "Command3"};
        QTest::newRow("after start-up, disabled buttons skipped")
            << false << QStringList{"Text4", "Text3", "Text2", "Text5", "Text1", "Command3"};
    }

    void tabOrderVisitsTheControlsInTheirPlaces() {
        QFETCH(bool, allEnabled);
        QFETCH(QStringList, visits);
        Form1 form(".");
        for (QPushButton* button :
             QList<QPushButton*>{form.Command6, form.Command9, form.Command1, form.Command2}) {
            button->setEnabled(allEnabled);
        }
        form.show();
        QVERIFY(QTest::qWaitForWindowActive(&form));
        QCOMPARE(QApplication::focusWidget(), form.Command3);
        QStringList visited;
        for (int i = 0; i < visits.size(); ++i) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            visited.append(QApplication::focusWidget()->objectName());
        }
        QCOMPARE(visited, visits);
    }

    void noShortcutsNoDefaultButton() {
        Form1 form(".");
        for (QWidget* control : AllControls(form)) {
            QVERIFY(!TextOf(control).contains(QLatin1Char('&')));
            if (auto* button = qobject_cast<QPushButton*>(control)) {
                QVERIFY(!button->isDefault());
                QVERIFY(!button->autoDefault());
            }
        }
    }
};

QTEST_MAIN(Form1LookTest)
#include "form1_look_test.moc"
