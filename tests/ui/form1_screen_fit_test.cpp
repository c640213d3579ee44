// The window on screens of every size. Where the window with its frame fits the available area,
// nothing changes; where it does not, the same form scrolls inside a window that fits, the wheel
// scrolls it and the control that takes the focus comes into view; moving to another screen or
// a change of the screen applies the rule again. The offscreen platform runs with the screens of
// screens.json side by side: large (1920 × 1200), laptop (1366 × 768), narrow (600 × 1200) and
// tiny (480 × 360); it draws a frame of 2 pixels around each window.
#include <QtTest/qtestspontaneevent.h>
#include <QApplication>
#include <QGroupBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>
#include <QTest>
#include <QWheelEvent>
#include <QWindow>

#include "ui/field_text.h"
#include "ui/screen_fit.h"
#include "ui_test_support.h"

using namespace wendalux;
using namespace wendalux::test_support;

namespace {

const QSize kForm(Form1::kClientWidth, Form1::kClientHeight);

bool MoveTo(Form1& form, QScreen* screen) {
    form.move(screen->availableGeometry().topLeft() + QPoint(30, 30));
    return QTest::qWaitFor([&] { return form.screen() == screen; });
}

QWidget* Canvas(const Form1& form) {
    return form.FormScrollArea() != nullptr ? form.FormScrollArea()->widget() : nullptr;
}

// The control lies inside the part of the form that the scroll area shows.
bool InView(const Form1& form, QWidget* control) {
    const QWidget* viewport = form.FormScrollArea()->viewport();
    const QRect shown(control->mapTo(viewport, QPoint(0, 0)), control->size());
    return viewport->rect().contains(shown);
}

int ScrollBarExtent(const Form1& form) {
    return form.style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, &form);
}

}  // namespace

class Form1ScreenFitTest : public QObject {
    Q_OBJECT

  private Q_SLOTS:
    void initTestCase() {
        UseFusionStyle();
        QVERIFY2(QGuiApplication::screens().size() == 4, "run with screens.json");
    }

    // ---- the rule --------------------------------------------------------------------------

    void fitRule_data() {
        QTest::addColumn<QMargins>("frame");
        QTest::addColumn<QSize>("available");
        QTest::addColumn<bool>("scrolls");
        QTest::addColumn<bool>("vertical");
        QTest::addColumn<bool>("horizontal");
        QTest::addColumn<QSize>("client");
        const QMargins frame(4, 30, 4, 4);
        auto row = [](const char* name, const QMargins& frame, const QSize& available, bool scrolls,
                      bool vertical, bool horizontal, const QSize& client) {
            QTest::newRow(name) << frame << available << scrolls << vertical << horizontal
                                << client;
        };
        row("large screen", frame, {1920, 1200}, false, false, false, {653, 785});
        row("exactly enough", frame, {661, 819}, false, false, false, {653, 785});
        row("one pixel short in height", frame, {661, 818}, true, true, true, {653, 784});
        row("1366 × 768", frame, {1366, 768}, true, true, false, {667, 734});
        row("150 % of 1920 × 1080", frame, {1280, 720}, true, true, false, {667, 686});
        row("narrow", frame, {600, 1200}, true, false, true, {592, 799});
        row("the vertical bar takes the width", frame, {670, 700}, true, true, true, {662, 666});
        row("the horizontal bar takes the height", frame, {640, 824}, true, true, true, {632, 790});
        row("smaller than any use", frame, {100, 80}, true, true, true, {160, 120});
        row("no frame", QMargins(), {1024, 785}, false, false, false, {653, 785});
    }

    void fitRule() {
        QFETCH(QMargins, frame);
        QFETCH(QSize, available);
        QFETCH(bool, scrolls);
        QFETCH(bool, vertical);
        QFETCH(bool, horizontal);
        QFETCH(QSize, client);
        const ScreenFit fit = FitToArea(kForm, frame, available, 14);
        QCOMPARE(fit.Scrolls, scrolls);
        QCOMPARE(fit.Vertical, vertical);
        QCOMPARE(fit.Horizontal, horizontal);
        QCOMPARE(fit.Client, client);
    }

    // ---- the window -------------------------------------------------------------------------

    void nothingChangesWhereTheWindowFits() {
        WorkingDirectory directory;
        RecordingPresenter messages;
        const auto form = StartWindow(directory, messages);
        QVERIFY(ShowOn(*form, ScreenNamed("large")));
        QVERIFY(!form->Scrolls());
        QCOMPARE(form->FormScrollArea(), nullptr);
        QCOMPARE(form->size(), kForm);
        QCOMPARE(form->minimumSize(), kForm);
        QCOMPARE(form->maximumSize(), kForm);
        for (QWidget* control : FormControls(*form)) {
            QCOMPARE(control->parentWidget(), form.get());
        }
        QVERIFY(form->screen()->availableGeometry().contains(form->frameGeometry()));
    }

    void theFormScrollsWhereTheWindowDoesNotFit_data() {
        QTest::addColumn<QString>("screen");
        QTest::addColumn<bool>("vertical");
        QTest::addColumn<bool>("horizontal");
        QTest::newRow("1366 × 768: too low") << "laptop" << true << false;
        QTest::newRow("600 × 1200: too narrow") << "narrow" << false << true;
        QTest::newRow("480 × 360: both") << "tiny" << true << true;
    }

    void theFormScrollsWhereTheWindowDoesNotFit() {
        QFETCH(QString, screen);
        QFETCH(bool, vertical);
        QFETCH(bool, horizontal);
        WorkingDirectory directory;
        RecordingPresenter messages;
        const auto form = StartWindow(directory, messages);
        const auto reference = StartWindow(directory, messages);
        QVERIFY(ShowOn(*reference, ScreenNamed("large")));
        QVERIFY(ShowOn(*form, ScreenNamed(screen)));
        QCOMPARE(form->screen(), ScreenNamed(screen));
        QVERIFY(form->Scrolls());

        // The window with its frame lies on the available area and is as large as the rule says.
        const QRect area = form->screen()->availableGeometry();
        QVERIFY2(area.contains(form->frameGeometry()),
                 qPrintable(QStringLiteral("%1,%2 %3×%4")
                                .arg(form->frameGeometry().x())
                                .arg(form->frameGeometry().y())
                                .arg(form->frameGeometry().width())
                                .arg(form->frameGeometry().height())));
        const ScreenFit fit = FitToArea(kForm, form->windowHandle()->frameMargins(), area.size(),
                                        ScrollBarExtent(*form));
        QCOMPARE(form->size(), fit.Client);
        QCOMPARE(form->minimumSize(), fit.Client);
        QCOMPARE(form->maximumSize(), fit.Client);
        QCOMPARE(fit.Vertical, vertical);
        QCOMPARE(fit.Horizontal, horizontal);

        // The scroll area fills the window and shows the scroll bars that are needed.
        QScrollArea* scrollArea = form->FormScrollArea();
        QVERIFY(scrollArea->isVisible());
        QCOMPARE(scrollArea->geometry(), form->rect());
        QCOMPARE(scrollArea->verticalScrollBar()->isVisible(), vertical);
        QCOMPARE(scrollArea->horizontalScrollBar()->isVisible(), horizontal);
        if (!horizontal) {
            QCOMPARE(scrollArea->viewport()->width(), kForm.width());
        }
        if (!vertical) {
            QCOMPARE(scrollArea->viewport()->height(), kForm.height());
        }

        // Inside it the form keeps its exact layout: every control where it stands in a window
        // that fits, and the same pixels.
        QWidget* canvas = Canvas(*form);
        QCOMPARE(canvas->size(), kForm);
        const QList<QWidget*> controls = FormControls(*form);
        const QList<QWidget*> referenceControls = FormControls(*reference);
        for (qsizetype i = 0; i < controls.size(); ++i) {
            QCOMPARE(controls[i]->parentWidget(), canvas);
            QCOMPARE(controls[i]->geometry(), referenceControls[i]->geometry());
            QVERIFY(controls[i]->isVisible());
        }
        if (QWidget* focused = QApplication::focusWidget()) {
            focused->clearFocus();
        }
        QCOMPARE(canvas->grab().toImage(), reference->grab().toImage());
    }

    void theWheelScrollsTheForm() {
        WorkingDirectory directory;
        RecordingPresenter messages;
        const auto form = StartWindow(directory, messages);
        QVERIFY(ShowOn(*form, ScreenNamed("tiny")));
        QScrollBar* bar = form->FormScrollArea()->verticalScrollBar();
        bar->setValue(0);
        // Over the background beside the frames, over a frame and over the output box while it
        // has nothing to scroll: each leaves the wheel to the form.
        for (QWidget* under :
             {Canvas(*form), static_cast<QWidget*>(form->Frame3), form->Text1->viewport()}) {
            const int before = bar->value();
            const QPointF at(10, 10);
            QWheelEvent wheel(at, under->mapToGlobal(at), QPoint(), QPoint(0, -120), Qt::NoButton,
                              Qt::NoModifier, Qt::NoScrollPhase, false);
            // As from the mouse (and as QTest delivers mouse events): only such a wheel event
            // goes on to the parents that want it.
            QSpontaneKeyEvent::setSpontaneous(&wheel);
            qApp->notify(under, &wheel);
            QVERIFY2(bar->value() > before, qPrintable(under->objectName()));
        }
    }

    // Where the form scrolls, the window opens at the form's top with the frequency field, the
    // first thing to type, in view; the focus rests on "Ende" all the same, out of view.
    void theWindowOpensAtTheFormsTop_data() {
        QTest::addColumn<QString>("screen");
        QTest::newRow("1366 × 768") << "laptop";
        QTest::newRow("480 × 360") << "tiny";
    }

    void theWindowOpensAtTheFormsTop() {
        QFETCH(QString, screen);
        WorkingDirectory directory;
        RecordingPresenter messages;
        const auto form = StartWindow(directory, messages);
        form->setScreen(ScreenNamed(screen));
        form->move(ScreenNamed(screen)->availableGeometry().topLeft() + QPoint(20, 20));
        QVERIFY(ShowActive(*form));
        QVERIFY(form->Scrolls());
        QCOMPARE(QApplication::focusWidget(), form->Command3);
        QCOMPARE(form->FormScrollArea()->verticalScrollBar()->value(), 0);
        QCOMPARE(form->FormScrollArea()->horizontalScrollBar()->value(), 0);
        QVERIFY(InView(*form, form->Text2));
        // Activated again, as after a message box or another window, it stays where it is.
        form->FormScrollArea()->verticalScrollBar()->setValue(10);
        QApplication::setActiveWindow(nullptr);
        QVERIFY(ShowActive(*form));
        QCOMPARE(form->FormScrollArea()->verticalScrollBar()->value(), 10);
    }

    // Tab visits the controls in the same order as in a window that fits, and each one that
    // takes the focus is scrolled into view; so is a control focused from the program.
    void theFocusedControlComesIntoView() {
        WorkingDirectory directory;
        RecordingPresenter messages;
        const auto form = StartWindow(directory, messages);
        for (QPushButton* button :
             {static_cast<QPushButton*>(form->Command6), static_cast<QPushButton*>(form->Command9),
              form->Command1, static_cast<QPushButton*>(form->Command2)}) {
            button->setEnabled(true);
        }
        form->setScreen(ScreenNamed("tiny"));
        form->move(ScreenNamed("tiny")->availableGeometry().topLeft() + QPoint(20, 20));
        QVERIFY(ShowActive(*form));
        QVERIFY(form->Scrolls());
        QCOMPARE(QApplication::focusWidget(), form->Command3);
        QStringList visited;
        for (int i = 0; i < 10; ++i) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            QWidget* focused = QApplication::focusWidget();
            visited.append(focused->objectName());
            // Text1 is larger than the tiny window: its top-left part is shown.
            if (focused != form->Text1) {
                QVERIFY2(InView(*form, focused), qPrintable(focused->objectName()));
            }
        }
        QCOMPARE(visited, (QStringList{"Command6", "Command9", "Command1", "Text4", "Text3",
                                       "Text2", "Text5", "Text1", "Command2", "Command3"}));
        form->Text2->setFocus();
        QVERIFY(InView(*form, form->Text2));
        form->Command1->setFocus();
        QVERIFY(InView(*form, form->Command1));
    }

    // Moving to another screen applies the rule again, both ways; the text being typed and its
    // focus stay, and leaving the field is not simulated on the way.
    void movingToAnotherScreenFitsAgain() {
        WorkingDirectory directory;
        RecordingPresenter messages;
        const auto form = StartWindow(directory, messages);
        form->move(ScreenNamed("large")->availableGeometry().topLeft() + QPoint(20, 20));
        QVERIFY(ShowActive(*form));
        Retype(form->Text2, QStringLiteral("0.2"));
        QVERIFY(!form->Scrolls());

        QVERIFY(MoveTo(*form, ScreenNamed("laptop")));
        QVERIFY(form->Scrolls());
        QVERIFY(form->FormScrollArea()->isVisible());
        QCOMPARE(form->Frame3->parentWidget(), Canvas(*form));
        QVERIFY(form->size().height() < kForm.height());
        QVERIFY(form->screen()->availableGeometry().contains(form->frameGeometry()));
        QCOMPARE(QApplication::focusWidget(), form->Text2);
        QCOMPARE(form->Text2->text(), QStringLiteral("0.2"));

        QVERIFY(MoveTo(*form, ScreenNamed("large")));
        QVERIFY(!form->Scrolls());
        QVERIFY(!form->FormScrollArea()->isVisible());
        QCOMPARE(form->size(), kForm);
        for (QWidget* control : FormControls(*form)) {
            QCOMPARE(control->parentWidget(), form.get());
            QVERIFY(control->isVisible());
        }
        QCOMPARE(QApplication::focusWidget(), form->Text2);
        QCOMPARE(form->Text2->text(), QStringLiteral("0.2"));
        // Leaving the field now applies its lower bound as ever.
        form->Text3->setFocus();
        QCOMPARE(form->Text2->text(), QStringLiteral("0.313"));
    }

    // A change of the screen's geometry or scale applies the rule again.
    void aChangeOfTheScreenFitsAgain_data() {
        QTest::addColumn<QString>("change");
        QTest::newRow("geometry") << "geometry";
        QTest::newRow("available geometry") << "available";
        QTest::newRow("logical dots per inch") << "logical dpi";
        QTest::newRow("physical dots per inch") << "physical dpi";
    }

    void aChangeOfTheScreenFitsAgain() {
        QFETCH(QString, change);
        WorkingDirectory directory;
        RecordingPresenter messages;
        const auto form = StartWindow(directory, messages);
        QScreen* screen = ScreenNamed("laptop");
        QVERIFY(ShowOn(*form, screen));
        const QSize fitted = form->size();
        // As the window stood before the change: the whole form, partly off the area.
        form->setFixedSize(kForm);
        form->move(screen->availableGeometry().topLeft() + QPoint(900, 300));
        if (change == "geometry") {
            emit screen->geometryChanged(screen->geometry());
        } else if (change == "available") {
            emit screen->availableGeometryChanged(screen->availableGeometry());
        } else if (change == "logical dpi") {
            emit screen->logicalDotsPerInchChanged(screen->logicalDotsPerInch());
        } else {
            emit screen->physicalDotsPerInchChanged(screen->physicalDotsPerInch());
        }
        QCOMPARE(form->size(), fitted);
        QCOMPARE(form->FormScrollArea()->geometry(), form->rect());
        QVERIFY(QTest::qWaitFor(
            [&] { return screen->availableGeometry().contains(form->frameGeometry()); }));
    }

    // The whole course in a window that scrolls writes the core's file.
    void theUsualCourseInAScrollingWindow() {
        WorkingDirectory directory;
        RecordingPresenter messages;
        const auto form = StartWindow(directory, messages);
        form->move(ScreenNamed("laptop")->availableGeometry().topLeft() + QPoint(20, 20));
        QVERIFY(ShowActive(*form));
        QVERIFY(form->Scrolls());
        Retype(form->Text2, QStringLiteral("10,1"));
        QTest::mouseClick(form->Command6, Qt::LeftButton);
        Retype(form->Text5, QStringLiteral("VVV DE TEST"));
        QTest::mouseClick(form->Command9, Qt::LeftButton);
        QTest::mouseClick(form->Command1, Qt::LeftButton);
        QVERIFY2(messages.Messages.isEmpty(), qPrintable(messages.Messages.join('\n')));
        QCOMPARE(directory.Read("Wendalux.hex"),
                 Bytes(CoreHexFile(directory.StdPath(), "1.000", 10.1, "VVV DE TEST", false)));
    }
};

QTEST_MAIN(Form1ScreenFitTest)
#include "form1_screen_fit_test.moc"
