/*
 * Draws the Meetings tab, or one of its parts, in a TabView and checks which items show, what they
 * say and where they lie. Before each test init() builds a fresh trash, fixture and view; the test
 * fills the fixture, shows the tab through showTab() and finds the drawn items by name. State is
 * changed through the model or the fixture's recorder, and the items are expected to follow. Since
 * layout settles in the event loop, checks of position wait first and then compare.
 */
#include "FakeFileTrash.h"
#include "QuickItems.h"
#include "TabFixture.h"
#include "TabView.h"
#include "meetingsui/MeetingRecorderModel.h"

#include <QGuiApplication>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>

#include <cmath>
#include <QtQml/qqmlextensionplugin.h>

// The QML modules are linked in statically. Without these imports the linker may drop them, and
// the engine could not resolve "import Vimsel.MeetingsUi".
Q_IMPORT_QML_PLUGIN(Vimsel_KitPlugin)
Q_IMPORT_QML_PLUGIN(Vimsel_MeetingsUiPlugin)

using namespace vimsel;

namespace {

const QDateTime today(QDate(2026, 12, 17), QTime(9, 0));

} // namespace

// The Meetings tab drawn offscreen: what shows in each state.
class TestViews : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Called by Qt Test before each test and each data row. The order matters: the trash needs its
    // folder's path, and the fixture is given the trash itself.
    void init()
    {
        m_trashFolder = std::make_unique<QTemporaryDir>();
        m_trash = std::make_unique<test::FakeFileTrash>(m_trashFolder->path());
        m_rig = std::make_unique<test::TabFixture>(*m_trash);
        m_view = std::make_unique<test::TabView>();
    }

    // The view goes first because its items are bound to the fixture's tab model. The trash and
    // its folder stay until the next init(), so they outlive the fixture that uses them.
    void cleanup()
    {
        m_view.reset();
        m_rig.reset();
    }

    void emptyState()
    {
        showTab();
        QVERIFY(item("emptyState")->isVisible());
        QVERIFY(!item("search")->isVisible());
        QVERIFY(!item("storageLine")->isVisible());
        QVERIFY(!item("recordingCard")->isVisible());
        QVERIFY(item("takeNotes")->isVisible());
        // Recording shows the list with the card at once.
        m_rig->recorder.setRecording(true);
        // Checked without waiting: the change must have reached the items by the time
        // setRecording() returns.
        QVERIFY(!item("emptyState")->isVisible());
        QVERIFY(item("recordingCard")->isVisible());
    }

    void noMatchLine()
    {
        m_rig->addMeeting(QStringLiteral("Budget review"), today);
        showTab();
        // The blanks around the query do not count as a match, yet the line shows them just as
        // they were typed.
        m_rig->tab->setSearch(QStringLiteral(" zzz "));
        QTRY_COMPARE_WITH_TIMEOUT(item("noMatch")->property("text").toString(), QStringLiteral("No meetings match “ zzz ”."), 20000);
        QVERIFY(item("noMatch")->isVisible());
    }

    void undoBar_data()
    {
        QTest::addColumn<bool>("video");
        QTest::addColumn<QString>("text");
        QTest::newRow("without a video") << false << QStringLiteral("Deleted “\u2068Budget review\u2069”.");
        QTest::newRow("with a video") << true << QStringLiteral("Deleted “\u2068Budget review\u2069”. Its video is in the Trash.");
    }

    void undoBar()
    {
        // The bar must promise a video in the Trash only when the meeting had one, so both texts
        // are checked through the same steps.
        QFETCH(bool, video);
        QFETCH(QString, text);
        const Meeting meeting = m_rig->addMeeting(QStringLiteral("Budget review"), today);
        if (video)
            m_rig->addRecording(meeting, "video");
        showTab();
        QVERIFY(!item("undoBar")->isVisible());
        m_rig->tab->deleteMeeting(meeting.id.toString());
        QTRY_VERIFY_WITH_TIMEOUT(item("undoBar")->isVisible(), 20000);
        QCOMPARE(item("undoText")->property("text").toString(), text);
        QCOMPARE(item("closeButton")->property("help").toString(), QStringLiteral("Close"));
        // Emits the button's signal directly instead of sending a mouse event. The call returns
        // after its handlers have run, so the store can be checked at once.
        QMetaObject::invokeMethod(item("undoButton"), "clicked");
        QVERIFY(m_rig->store.meeting(meeting.id));
        QTRY_VERIFY_WITH_TIMEOUT(!item("undoBar")->isVisible(), 20000);
    }

    // The card's buttons side by side when they fit, else "Stop and save" on top.
    void cardButtons_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<bool>("stacked");
        QTest::newRow("wide") << 400 << false;
        QTest::newRow("narrow") << 150 << true;
    }

    void cardButtons()
    {
        QFETCH(int, width);
        QFETCH(bool, stacked);
        // The second argument starts the recording paused, which is why the button reads "Resume"
        // and the detail speaks of paused time.
        m_rig->recorder.setRecording(true, true);
        MeetingsTabModel& tab = m_rig->open();
        QQmlComponent component(&m_view->engine);
        // The card is drawn alone, so its width is exactly the window's: 400 has room for both
        // buttons in a row, 150 does not.
        component.setData("import QtQuick\nimport Vimsel.MeetingsUi\nRecordingCard {}", QUrl());
        const QString error =
            m_view->show(component, {{QStringLiteral("recorder"), QVariant::fromValue(tab.recorder())}}, QSize(width, 300));
        QVERIFY2(error.isEmpty(), qPrintable(error));
        QQuickItem* pause = item("pauseButton");
        QQuickItem* stop = item("stopButton");
        QTRY_COMPARE_WITH_TIMEOUT(pause->property("text").toString(), QStringLiteral("Resume"), 20000);
        QCOMPARE(item("detail")->property("text").toString(), QStringLiteral("Nothing is heard. Paused time is not counted."));
        if (stacked) {
            // Waits until the layout has put one button above the other; the equal left edges then
            // tell a stack from a wrapped or shifted row.
            QTRY_VERIFY_WITH_TIMEOUT(stop->y() < pause->y(), 20000);
            QCOMPARE(stop->x(), pause->x());
        } else {
            QTRY_VERIFY_WITH_TIMEOUT(stop->x() > pause->x(), 20000);
            QCOMPARE(stop->y(), pause->y());
        }
    }

    // One line while it fits the 244-point column.
    void storageLine()
    {
        m_rig->addMeeting(QStringLiteral("Budget review"), today);
        showTab();
        QQuickItem* count = item("countText");
        QQuickItem* link = item("openLibrary");
        // The link right of the count and at the same height means one line; if it wrapped, it
        // would lie below.
        QTRY_VERIFY_WITH_TIMEOUT(link->x() > count->x(), 20000);
        QCOMPARE(link->y(), count->y());
    }

    // However long the title, the row's video symbol and "No notes" badge
    // stay whole inside the row, after the title.
    void longTitleKeepsTheBadge()
    {
        // Three hundred wide letters exceed any row, and the missing notes and the video bring out
        // both the badge and the symbol that compete with the title for room.
        const Meeting meeting = m_rig->addMeeting(QString(300, QLatin1Char('W')), today, std::nullopt);
        m_rig->addRecording(meeting, "video");
        showTab();
        QQuickItem* title = item("rowTitle");
        QQuickItem* video = item("rowVideo");
        QQuickItem* badge = item("rowNoNotes");
        // The row is found by going up three parents from the title, so this line depends on how
        // the row's layout is nested and must change with it.
        QQuickItem* row = title->parentItem()->parentItem()->parentItem();
        QTRY_VERIFY_WITH_TIMEOUT(badge->isVisible() && video->isVisible() && title->width() > 0, 20000);
        // Whole pixels: the layout may round a width up, never cut it.
        QTRY_VERIFY2_WITH_TIMEOUT(badge->width() >= std::floor(badge->implicitWidth()),
                     qPrintable(QStringLiteral("%1 of %2").arg(badge->width()).arg(badge->implicitWidth())), 20000);
        QVERIFY(video->width() >= std::floor(video->implicitWidth()));
        // Each item's position is relative to its own parent. Mapped into the row they can be
        // compared: title, then video symbol, then badge, then the row's right edge, with no
        // overlap.
        const QRectF badgeBox = badge->mapRectToItem(row, QRectF(0, 0, badge->width(), badge->height()));
        const QRectF videoBox = video->mapRectToItem(row, QRectF(0, 0, video->width(), video->height()));
        const QRectF titleBox = title->mapRectToItem(row, QRectF(0, 0, title->width(), title->height()));
        QVERIFY2(badgeBox.right() <= row->width(), qPrintable(QStringLiteral("badge ends at %1 of %2").arg(badgeBox.right()).arg(row->width())));
        QVERIFY(titleBox.right() <= videoBox.left());
        QVERIFY(videoBox.right() <= badgeBox.left());
    }

    void settingsFace()
    {
        showTab();
        m_rig->tab->setView(QStringLiteral("settings"));
        // Looks the item up again on each try, because the settings page may not exist until the
        // view has switched.
        QTRY_VERIFY_WITH_TIMEOUT(test::findItem(m_view->root.get(), QStringLiteral("meetingSettings")), 20000);
        QVERIFY(item("meetingSettings")->isVisible());
        QVERIFY(!item("listColumn")->isVisible());
    }

private:
    // Opens the fixture's model and draws it at a fixed size. Tests add their meetings before this
    // call and use m_rig->tab only after it.
    void showTab()
    {
        const QString error = m_view->showTab(m_rig->open(), QSize(820, 600));
        QVERIFY2(error.isEmpty(), qPrintable(error));
    }

    QQuickItem* item(const char* name) const { return m_view->item(name); }

    // Declared in the order they depend on one another, so destruction runs backwards from the
    // view to the folder, as cleanup() does.
    std::unique_ptr<QTemporaryDir> m_trashFolder;
    std::unique_ptr<test::FakeFileTrash> m_trash;
    std::unique_ptr<test::TabFixture> m_rig;
    std::unique_ptr<test::TabView> m_view;
};

int main(int argc, char** argv)
{
    // Keeps dates and numbers in the drawn texts the same on every machine.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    QGuiApplication app(argc, argv);
    TestViews test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_views.moc"
