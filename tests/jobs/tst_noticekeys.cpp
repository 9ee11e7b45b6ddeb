#include "jobs/JobNotice.h"
#include "kit/surface/NotchCardPanel.h"
#include "notch/CardStack.h"
#include "notch/NotchCardPresenter.h"

#include "FakeResultDeck.h"
#include "Prerequisite.h"
#include "PrivateDesktop.h"
#include "XServer.h"

#include <QGuiApplication>
#include <QMouseEvent>
#include <QQmlEngine>
#include <QRasterWindow>
#include <QTemporaryDir>
#include <QTest>
#include <QtQml/qqmlextensionplugin.h>

Q_IMPORT_QML_PLUGIN(Vimsel_JobsPlugin)
Q_IMPORT_QML_PLUGIN(Vimsel_KitPlugin)

using namespace vimsel;

namespace {

test::XServer* g_server = nullptr;

class SilentVoice : public NoticeVoice {
public:
    void speak(const QString&) override {}
};

// The window the user works in, under the cards.
class Elsewhere : public QRasterWindow {
public:
    int presses = 0;

protected:
    void mousePressEvent(QMouseEvent*) override { ++presses; }
};

void xdotool(const QStringList& arguments)
{
    g_server->run(QStringLiteral("xdotool"), arguments);
}

void clickAt(const QPoint& point)
{
    xdotool({QStringLiteral("mousemove"), QString::number(point.x()), QString::number(point.y()),
             QStringLiteral("click"), QStringLiteral("1")});
}

// The panel's place once the stack stopped moving it (it slides in).
QRect settledGeometry(QWindow& panel)
{
    QRect last = panel.geometry();
    for (int waited = 0; waited < 30000; waited += 250) {
        QTest::qWait(250);
        if (panel.geometry() == last && panel.isExposed())
            return last;
        last = panel.geometry();
    }
    return last;
}

} // namespace

// The notice on a real X server with a window manager: it takes the
// keyboard only once clicked, and only its own keys drive it.
class TstNoticeKeys : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { m_engine.addImportPath(QStringLiteral("qrc:/qt/qml")); }
    void keysAfterAClick();

private:
    QQmlEngine m_engine;
};

void TstNoticeKeys::keysAfterAClick()
{
    Elsewhere elsewhere;
    elsewhere.setGeometry(0, 0, 1440, 900);
    elsewhere.show();
    QVERIFY(QTest::qWaitForWindowExposed(&elsewhere, 30000));
    elsewhere.requestActivate();
    QTRY_VERIFY_WITH_TIMEOUT(elsewhere.isActive(), 30000);

    CardStack::Dependencies stackDependencies;
    stackDependencies.pointer = [] { return QPointF(720, 450); };
    CardStack stack(stackDependencies);
    NotchCardPresenter presenter(stack, m_engine);
    // The deck's view: a plain card of the notice's size.
    QTemporaryDir views;
    QFile view(views.filePath(QStringLiteral("Deck.qml")));
    QVERIFY(view.open(QIODevice::WriteOnly));
    view.write("import QtQuick\nRectangle { property var look; implicitWidth: 400; implicitHeight: 120; color: \"grey\" }\n");
    view.close();
    test::FakeResultDeck deck;
    JobNotice::Hooks hooks;
    hooks.notch = &presenter;
    hooks.deck = &deck;
    hooks.deckView = QUrl::fromLocalFile(view.fileName());
    const QList<QUuid>& opened = deck.opened;
    SilentVoice voice;
    JobNotice notice(voice, hooks);
    Job job;
    job.title = QStringLiteral("Morning paper");
    job.status = Job::Status::done;

    notice.show(job, false);
    NotchCardPanel* panel = presenter.panelOf(&notice);
    QVERIFY(panel && panel->takesKeys());
    QVERIFY(QTest::qWaitForWindowExposed(panel, 30000));
    QTest::qWait(300);
    QVERIFY(!panel->isActive());
    QVERIFY(elsewhere.isActive());

    // Keys typed elsewhere never reach the notice.
    xdotool({QStringLiteral("key"), QStringLiteral("Escape")});
    QTest::qWait(300);
    QVERIFY(notice.isUp());

    // A click beside the card goes to the window under it.
    const QRect card = settledGeometry(*panel);
    clickAt(QPoint(card.left() - 40, card.center().y()));
    QTRY_COMPARE_WITH_TIMEOUT(elsewhere.presses, 1, 30000);

    // Clicked, the notice takes its keys: Return runs the card's action.
    clickAt(card.center());
    QTRY_VERIFY_WITH_TIMEOUT(panel->isActive(), 30000);
    xdotool({QStringLiteral("key"), QStringLiteral("Return")});
    QTRY_COMPARE_WITH_TIMEOUT(opened, QList<QUuid>{job.id}, 30000);
    QVERIFY(!notice.isUp());

    // Escape on the clicked notice closes it.
    notice.show(job, false);
    QTRY_VERIFY_WITH_TIMEOUT(panel->isExposed(), 30000);
    clickAt(settledGeometry(*panel).center());
    QTRY_VERIFY_WITH_TIMEOUT(panel->isActive(), 30000);
    xdotool({QStringLiteral("key"), QStringLiteral("Escape")});
    QTRY_VERIFY_WITH_TIMEOUT(!notice.isUp(), 30000);
    QCOMPARE(opened.size(), 1);
}

int main(int argc, char** argv)
{
    return test::runOnPrivateDesktop<TstNoticeKeys, QGuiApplication>(argc, argv, {}, &g_server);
}

#include "tst_noticekeys.moc"
