// Form1 on Wayland, in a compositor without input devices: the toolkit
// picks its Wayland platform for a Wayland session, the window takes its
// designed outer size, the buttons work, the error box appears over the
// window, and "Ende" ends the event loop with status 0. One window serves
// all the cases, in this order, as it serves the program. With
// UEBERHOLEN_GRAB set, the window's client area at start is written there
// as a PNG, for the check of a screenshot of the real program.
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QWindow>
#include <QtTest>

#include "Application.h"
#include "ErrorBox.h"
#include "Unit1.h"
#include "form_fixture.h"

// The longest a case waits for the compositor or the event loop. Each wait
// ends within a second on an idle machine; the soak runs this test many
// times at once beside busy processors, where it can take far longer.
constexpr int kCeilingMs = 120000;

class WaylandTest : public QObject, protected FormFixture {
    Q_OBJECT

private slots:
    void initTestCase();

    void platformIsWayland();
    void designedSize();
    void buttons();
    void errorBoxOverTheWindow();
    void endeEndsWithStatus0();

private:
    QString results() const {
        return child<QLineEdit>("E_w")->text() + u'|' + child<QLineEdit>("E_t")->text();
    }
};

// Not the fixture's openForm: its wait is the toolkit's default of 5 s, which
// the offscreen platform never needs and a loaded compositor can exceed.
void WaylandTest::initTestCase() {
    form_ = std::make_unique<TForm1>();
    form_->show();
    QVERIFY(QTest::qWaitForWindowExposed(form_.get(), kCeilingMs));
}

void WaylandTest::platformIsWayland() {
    QCOMPARE(QGuiApplication::platformName(), QStringLiteral("wayland"));
}

// The frame is the toolkit's own decoration here; the window fits its client
// area to it as it does to a window manager's frame. The position is the
// compositor's choice.
void WaylandTest::designedSize() {
    QTRY_COMPARE_WITH_TIMEOUT(form_->frameGeometry().size(), QSize(721, 482), kCeilingMs);
    const QRect client(QPoint(0, 0), form_->size());
    for (const QWidget* widget : form_->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
        QVERIFY2(client.contains(widget->geometry()), qPrintable(widget->objectName()));
    }
    const QByteArray grab = qgetenv("UEBERHOLEN_GRAB");
    if (!grab.isEmpty()) {
        QTest::qWait(200);  // the first frame drawn and the icon set
        QVERIFY(form_->grab().save(QString::fromLocal8Bit(grab)));
    }
}

void WaylandTest::buttons() {
    QTest::mouseClick(child<QPushButton>("Rechnen"), Qt::LeftButton);
    QCOMPARE(results(), QStringLiteral("2782,50|95,40"));
    QVERIFY(child("Clear")->isVisible());
    QTest::mouseClick(child<QPushButton>("Clear"), Qt::LeftButton);
    QCOMPARE(results(), QStringLiteral(" | "));
    QVERIFY(child("Rechnen")->isVisible());
}

void WaylandTest::errorBoxOverTheWindow() {
    child<QLineEdit>("E_v1")->setText(QStringLiteral("abc"));
    QString text;
    bool overTheWindow = false;
    bool exposed = false;
    QTimer poll;
    poll.setInterval(10);
    connect(&poll, &QTimer::timeout, this, [&] {
        auto* box = qobject_cast<ErrorBox*>(QApplication::activeModalWidget());
        if (!box || !box->windowHandle() || !box->windowHandle()->isExposed()) return;
        poll.stop();
        exposed = true;
        text = box->text();
        overTheWindow = box->windowHandle()->transientParent() == form_->windowHandle();
        QTest::mouseClick(box->okButton(), Qt::LeftButton);
    });
    poll.start();
    QTest::mouseClick(child<QPushButton>("Rechnen"), Qt::LeftButton);  // returns once it closed
    poll.stop();
    QVERIFY(exposed);
    QVERIFY(overTheWindow);
    QCOMPARE(text, QStringLiteral("'\u2068abc\u2069' ist kein gültiger Gleitkommawert."));
    QVERIFY(!QApplication::activeModalWidget());
    QVERIFY(child("Clear")->isVisible());
    QTest::mouseClick(child<QPushButton>("Clear"), Qt::LeftButton);
}

void WaylandTest::endeEndsWithStatus0() {
    QTimer::singleShot(0, form_.get(),
                       [this] { QTest::mouseClick(child<QPushButton>("Ende"), Qt::LeftButton); });
    QTimer::singleShot(kCeilingMs, qApp, [] { QCoreApplication::exit(99); });
    QCOMPARE(QApplication::exec(), 0);
    QVERIFY(!form_->isVisible());
}

// The window's life is the program's: it closes by "Ende", the last case,
// and is destroyed after the event loop, right before the application
// object. A window made and destroyed for each case while the loop ran now
// and then met the toolkit's frame-event thread dispatching for it, and
// libwayland aborted (wl_proxy_unref, 2 runs of 400).
int main(int argc, char* argv[]) {
    qputenv("LC_ALL", "de_DE.UTF-8");
    Application application(argc, argv);
    WaylandTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "wayland_test.moc"
