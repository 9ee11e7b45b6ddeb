// The meeting page and the live view in a managed window on a real X
// server, with and without a compositor and across one starting: cards and
// their borders as the screen's own pixels show them, and a copy read back
// from the X clipboard.
#include "PageFixture.h"
#include "Prerequisite.h"
#include "QuickItems.h"
#include "PrivateDesktop.h"
#include "XClip.h"
#include "XServer.h"
#include "kit/Palette.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QProcess>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QScreen>
#include <QTest>
#include <QtQml/qqmlextensionplugin.h>

#include <cmath>
#include <functional>

// Q_IMPORT_QML_PLUGIN references a statically linked QML module by name, so the linker keeps it
// and the engine can resolve its types when MeetingsTab.qml loads.
Q_IMPORT_QML_PLUGIN(Vimsel_KitPlugin)
Q_IMPORT_QML_PLUGIN(Vimsel_MeetingsUiPlugin)

using namespace vimsel;
using Name = Palette::Name;

namespace {

// Null until main hands its address to runOnPrivateDesktop. The test slots use it without a check,
// so they depend on being started through that main.
test::XServer* g_server = nullptr;

// Window id 0 makes grabWindow read the whole screen, so this sees what the X server displays
// rather than the window's own buffer. The mask drops the alpha byte; rgb() below does the same so
// that the two compare equal.
QRgb pixelAt(QPoint at)
{
    return QGuiApplication::primaryScreen()->grabWindow(0, at.x(), at.y(), 1, 1).toImage().pixel(0, 0) & 0xFFFFFF;
}

// The pixel once it shows `colour`, read once: a compositor taking over
// the screen may blank it for a frame between two reads. The place is
// asked again each read, as the layout may still be moving.
QRgb pixelOnceItShows(const std::function<QPoint()>& at, QRgb colour, int timeoutMs)
{
    // The result of the wait is dropped on purpose: after a timeout `seen` still holds the last
    // pixel read, so the caller's QCOMPARE prints the actual colour.
    QRgb seen = pixelAt(at());
    (void)QTest::qWaitFor([&] { return (seen = pixelAt(at())) == colour; }, timeoutMs);
    return seen;
}

QRgb rgb(Name name)
{
    return Palette::color(name, false).rgb() & 0xFFFFFF;
}

} // namespace

class TestX11Page : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Qt Test runs this after every data row, failed ones included, so a compositor started by one
    // row is gone before the next. It also runs when none was started.
    void cleanup() { g_server->stopCompositor(); }

    void drawsOnTheScreen_data()
    {
        // "before" starts the compositor ahead of the window, "after" once the window is exposed;
        // "none" matches neither branch of the test.
        QTest::addColumn<QString>("compositor");
        QTest::newRow("without a compositor") << "none";
        QTest::newRow("with a compositor") << "before";
        QTest::newRow("a compositor starting") << "after";
    }

    void drawsOnTheScreen()
    {
        QFETCH(QString, compositor);
        if (compositor == QStringLiteral("before") && !g_server->startCompositor())
            VIMSEL_MISSING_PREREQUISITE("needs xcompmgr: " + g_server->errorString().toUtf8());
        // Declared ahead of the engine, window and item, so it is destroyed after them and the
        // model outlives the QML that is bound to it.
        test::PageFixture rig;
        rig.tab.now = QDateTime::currentDateTime();
        const Meeting meeting = rig.addMeeting(QStringLiteral("Budget review"), QStringLiteral("- Ship it"));
        MeetingsTabModel& tab = rig.tab.open();
        tab.select(meeting.id.toString());
        QQmlEngine engine;
        engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
        QQuickWindow window;
        window.setGeometry(60, 60, 900, 640);
        QQmlComponent component(&engine, QUrl(QStringLiteral("qrc:/qt/qml/Vimsel/MeetingsUi/qml/MeetingsTab.qml")));
        QVERIFY2(component.isReady(), qPrintable(component.errorString()));
        // setParentItem sets the visual parent only, so this pointer stays the owner. As the last
        // of these locals it goes first, before the window and the engine.
        std::unique_ptr<QQuickItem> root(qobject_cast<QQuickItem*>(
            component.createWithInitialProperties({{QStringLiteral("model"), QVariant::fromValue(&tab)}})));
        QVERIFY2(root, qPrintable(component.errorString()));
        root->setParentItem(window.contentItem());
        root->setSize(window.size());
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window, 30000));
        if (compositor == QStringLiteral("after") && !g_server->startCompositor())
            VIMSEL_MISSING_PREREQUISITE("needs xcompmgr: " + g_server->errorString().toUtf8());

        QQuickItem* card = nullptr;
        // The lookup is repeated with the visibility check because the card may not exist yet on
        // the first try; `card` is non-null from here on.
        QTRY_VERIFY_WITH_TIMEOUT((card = test::findItem(root.get(), QStringLiteral("notesCard"))) && card->isVisible(), 20000);
        const auto at = [&](QQuickItem* item, QPointF point) {
            const QPointF global = item->mapToGlobal(point);
            return QPoint(int(std::floor(global.x())), int(std::floor(global.y())));
        };
        QCOMPARE(pixelOnceItShows([&] { return at(card, {card->width() - 8, card->height() / 2}); }, rgb(Name::card), 20000),
                 rgb(Name::card));
        // A fifth of a pixel below the top edge floors to the card's first row: with the top at y
        // 100, 100.2 becomes 100. That row must show the border, not the fill.
        QCOMPARE(pixelOnceItShows([&] { return at(card, {card->width() / 2, 0.2}); }, rgb(Name::line), 20000),
                 rgb(Name::line));

        // The live meeting's catch-up box, once recording starts.
        rig.tab.recorder.meetingID = QUuid::createUuid();
        rig.tab.recorder.segments = {{QStringLiteral("Others"), 0, 4, QStringLiteral("Can you send the deck?")}};
        rig.tab.recorder.setRecording(true);
        rig.answer(QStringLiteral("Nothing much."));
        // live() is null until the model has taken up the recording, and the next line
        // dereferences it.
        QTRY_VERIFY_WITH_TIMEOUT(tab.live(), 20000);
        tab.live()->startCatchUp(5, QStringLiteral("Last 5 minutes"));
        QQuickItem* box = nullptr;
        QTRY_VERIFY_WITH_TIMEOUT((box = test::findItem(root.get(), QStringLiteral("catchUpBox"))) && box->isVisible(), 20000);
        QCOMPARE(pixelOnceItShows([&] { return at(box, {box->width() - 6, box->height() / 2}); }, rgb(Name::accentWash),
                                  20000),
                 rgb(Name::accentWash));
    }

    // "Copy transcript" puts plain text on the X clipboard.
    void copiesToTheClipboard()
    {
        test::PageFixture rig;
        const Meeting meeting = rig.addMeeting(QStringLiteral("Budget review"));
        MeetingPageModel::Services services = rig.services();
        // Puts the copied text on this process's real clipboard, so that the check can read it
        // from outside.
        services.copy = [](const QString& text) {
            QClipboard* clipboard = QGuiApplication::clipboard();
            clipboard->clear();
            clipboard->setText(text);
        };
        MeetingPageModel page(services, meeting.id);
        page.copyTranscript();
        // X selections are served by the client that owns them. Reading through xclip shows that
        // another client gets the text, with a blank line between the two speakers.
        QTRY_COMPARE_WITH_TIMEOUT(QString::fromUtf8(vimsel::test::xclip({QStringLiteral("-o")})),
                     QStringLiteral("**01:15 You:** Shall we ship?\n\n**02:10 Others:** Yes, on Friday."), 20000);
    }
};

int main(int argc, char** argv)
{
    // Set before the application object exists, so texts with dates and numbers do not depend on
    // the machine's locale.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    return test::runOnPrivateDesktop<TestX11Page, QGuiApplication>(argc, argv, {}, &g_server);
}

#include "tst_x11page.moc"
