// The meeting page and the live view drawn offscreen: what each state
// shows, the colours of the cards in the light and the dark palette, and
// the notes' styled text.
#include "PageFixture.h"
#include "QuickItems.h"
#include "TabView.h"
#include "kit/Palette.h"

#include <QGuiApplication>
#include <QPalette>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickTextDocument>
#include <QQuickWindow>
#include <QTest>
#include <QTextDocument>
#include <QtQml/qqmlextensionplugin.h>

#include <cmath>

// Names the statically linked QML modules so that the linker keeps them; otherwise their imports
// could fail when the views load.
Q_IMPORT_QML_PLUGIN(Vimsel_KitPlugin)
Q_IMPORT_QML_PLUGIN(Vimsel_MeetingsUiPlugin)

using namespace vimsel;
using Name = Palette::Name;

// Each test drives the models through m_rig and reads the drawn items by object name through
// item(). Changes reach the items through the event loop, so most checks that follow one are
// retried for up to 20 seconds rather than made once.
class TestPageViews : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init()
    {
        m_rig = std::make_unique<test::PageFixture>();
        m_view = std::make_unique<test::TabView>();
    }

    void cleanup()
    {
        // The view goes first: it shows a model that belongs to the fixture, and its bindings must
        // not outlive it.
        m_view.reset();
        m_rig.reset();
        // The palette belongs to the whole application, so the dark row of cardColours() would
        // otherwise colour the tests after it.
        QGuiApplication::setPalette(QPalette());
    }

    // Selecting a meeting shows its page; the answer stays across tabs and
    // is gone once another meeting was shown.
    void pageOfTheSelection()
    {
        // One meeting with notes and one without, so the two pages differ in the card they show:
        // notesCard against writeNotesCard.
        const Meeting first = m_rig->addMeeting(QStringLiteral("Budget review"), QStringLiteral("**Ship** it"));
        const Meeting second = m_rig->addMeeting(QStringLiteral("Planning"));
        showTab();
        MeetingsTabModel& tab = *m_rig->tab.tab;
        tab.select(first.id.toString());
        QTRY_VERIFY_WITH_TIMEOUT(item("meetingPage")->isVisible(), 20000);
        QTRY_COMPARE_WITH_TIMEOUT(item("meetingTitle")->property("text").toString(), QStringLiteral("\u2068Budget review\u2069"), 20000);
        QVERIFY(item("notesCard")->isVisible());
        QCOMPARE(item("notesFooter")->property("text").toString(), QStringLiteral("Written by Vimsel AI"));
        // The notes' marks become styles over plain text.
        QTRY_COMPARE_WITH_TIMEOUT(item("notesText")->property("documentText").toString(), QStringLiteral("Ship it"), 20000);

        // The reply is set up before the question is asked, so it is ready when Return sends it.
        m_rig->answer(QStringLiteral("At 01:15 they agreed."));
        // Typed into the field, asked with Return.
        QQuickWindow* window = m_view->window.get();
        // Keys go to the focused item of the window, so the window has to be active and the
        // field's inner editor has to hold the focus before the first one is sent.
        window->requestActivate();
        QVERIFY(QTest::qWaitForWindowActive(window));
        item("askField")->property("editor").value<QQuickItem*>()->forceActiveFocus();
        for (const char key : {'W', 'h', 'e', 'n', '?'})
            QTest::keyClick(window, key);
        // Shows that the typed text reached the model before Return asks it.
        QCOMPARE(tab.page()->question(), QStringLiteral("When?"));
        QTest::keyClick(window, Qt::Key_Return);
        QTRY_VERIFY_WITH_TIMEOUT(item("askAnswer")->isVisible(), 20000);
        // One Return sends one question.
        QCOMPARE(m_rig->asked().size(), 1);
        tab.page()->setTab(QStringLiteral("transcript"));
        QTRY_VERIFY_WITH_TIMEOUT(item("transcriptTab")->isVisible(), 20000);
        // The answer belongs to the page and not to the notes tab, so switching to the transcript
        // keeps it.
        QVERIFY(item("askAnswer")->isVisible());
        QCOMPARE(item("speaker")->property("color").value<QColor>(), Palette::color(Name::accentText, false));

        tab.select(second.id.toString());
        QTRY_VERIFY_WITH_TIMEOUT(item("writeNotesCard")->isVisible(), 20000);
        QVERIFY(!item("askAnswer")->isVisible());
        // Going back to the first meeting must not bring its old answer back.
        tab.select(first.id.toString());
        QTRY_VERIFY_WITH_TIMEOUT(!item("askAnswer")->isVisible(), 20000);
    }

    void cardColours_data()
    {
        QTest::addColumn<bool>("dark");
        QTest::newRow("light") << false;
        QTest::newRow("dark") << true;
    }

    // Cards are `card` bordered by `line`, in the palette's current face.
    void cardColours()
    {
        QFETCH(bool, dark);
        // The dark face is chosen by giving the application a dark window colour, before the tab
        // is shown. The light row keeps the default palette.
        if (dark) {
            QPalette palette;
            palette.setColor(QPalette::Window, QColor(0x16161D));
            QGuiApplication::setPalette(palette);
        }
        const Meeting meeting = m_rig->addMeeting(QStringLiteral("Budget review"), QStringLiteral("Ship it"));
        showTab();
        m_rig->tab.tab->select(meeting.id.toString());
        QQuickItem* card = item("notesCard");
        // The sample points below are worked out from the card's size, so it has to be laid out
        // first.
        QTRY_VERIFY_WITH_TIMEOUT(card->isVisible() && card->width() > 100, 20000);
        // Grabs the window anew on each call, so every retry looks at a fresh frame. Scene points
        // serve directly as image pixels, which holds at a scale factor of 1, and the mask drops
        // alpha so that only the colour is compared.
        const auto pixel = [&](QPointF at) {
            const QPointF scene = card->mapToScene(at);
            const QPoint point(int(std::floor(scene.x())), int(std::floor(scene.y())));
            return QColor(m_view->window->grabWindow().pixel(point)).rgb() & 0xFFFFFF;
        };
        const QRgb fill = Palette::color(Name::card, dark).rgb() & 0xFFFFFF;
        const QRgb edge = Palette::color(Name::line, dark).rgb() & 0xFFFFFF;
        // Pins the palette's own values. Without these two checks a wrong palette entry would
        // match the card drawn from it and go unnoticed.
        QCOMPARE(fill, dark ? QRgb(0x26262F) : QRgb(0xFFFFFF));
        QCOMPARE(edge, dark ? QRgb(0x2E2E38) : QRgb(0xE7E7E1));
        // Sampled 8 in from the right edge at half height, inside the border.
        QTRY_COMPARE_WITH_TIMEOUT(pixel({card->width() - 8, card->height() / 2}), fill, 20000);
        // 0.2 below the top falls in the card's first row of pixels, where the border is.
        QTRY_COMPARE_WITH_TIMEOUT(pixel({card->width() / 2, 0.2}), edge, 20000);
    }

    // The writing-notes bar: 6 points at the start, half after 30 s.
    void writingBar()
    {
        const Meeting meeting = m_rig->addMeeting(QStringLiteral("Budget review"));
        // The reply must not arrive while the bar is being measured, as finished notes would
        // replace it.
        m_rig->answer(test::PageFixture::notesReply(1), 5000);
        showTab();
        MeetingsTabModel& tab = *m_rig->tab.tab;
        tab.select(meeting.id.toString());
        QTRY_VERIFY_WITH_TIMEOUT(tab.page(), 20000);
        tab.page()->writeNotes();
        QQuickItem* bar = item("writingBar");
        QTRY_VERIFY_WITH_TIMEOUT(item("writingNotes")->isVisible(), 20000);
        // No time has passed, so the progress is 0, yet the bar keeps a least width of 6 and can
        // be seen.
        QCOMPARE(bar->width(), 6.0);
        // Moves the fixture's clock instead of waiting: 30 of 60 seconds is a progress of 0.5, so
        // half the width of the bar's parent. The view has to notice the new time by itself, hence
        // the retry.
        m_rig->tab.now = m_rig->tab.now.addSecs(30);
        QTRY_COMPARE_WITH_TIMEOUT(bar->width(), bar->parentItem()->width() / 2, 20000);
        tab.page()->setTab(QStringLiteral("chapters"));
        QTRY_COMPARE_WITH_TIMEOUT(item("chaptersEmpty")->property("text").toString(), QStringLiteral("Chapters arrive with the notes."), 20000);
    }

    // Signed out: the sign-in card and the lock line in place of asking.
    void signedOut()
    {
        // Replaces the signed-in fixture from init(). This has to come before showTab(), while the
        // view holds nothing of the old one.
        m_rig = std::make_unique<test::PageFixture>(false);
        const Meeting meeting = m_rig->addMeeting(QStringLiteral("Budget review"));
        showTab();
        m_rig->tab.tab->select(meeting.id.toString());
        QTRY_VERIFY_WITH_TIMEOUT(item("notesLocked")->isVisible(), 20000);
        QVERIFY(item("askLocked")->isVisible());
        // Emits the button's signal directly, so the test does not depend on where the button is
        // drawn.
        QMetaObject::invokeMethod(item("signIn"), "clicked");
        QCOMPARE(m_rig->accountShown, 1);
    }

    // The live view: the level meter until lines come, then "Listening…"
    // after them unless paused.
    void liveView()
    {
        test::FakeMeetingRecorder& recorder = m_rig->tab.recorder;
        recorder.meetingID = QUuid::createUuid();
        // Nine levels for seven bars, with one above the usual range: the number of bars must not
        // follow the length of this list.
        recorder.levelValues = {0, 0.1f, 0.3f, 0, 0, 0, 0, 0, 5};
        // The id and the levels are in place before recording starts, so whoever hears of the
        // start finds them complete.
        recorder.setRecording(true);
        showTab();
        QTRY_VERIFY_WITH_TIMEOUT(item("liveMeeting")->isVisible(), 20000);
        QVERIFY(item("listeningEmpty")->isVisible());
        QVERIFY(!item("listening")->isVisible());
        QCOMPARE(item("liveBadge")->property("text").toString(), QStringLiteral("Live"));
        QCOMPARE(test::itemsNamed(item("listeningEmpty"), QStringLiteral("levelBar")).size(), 7);
        // There is nothing to catch up on until a first line has come.
        QCOMPARE(item("catchUpMenu")->isEnabled(), false);

        recorder.segments = {{QStringLiteral("You"), 0, 2, QStringLiteral("Hello there.")}};
        // Assigning the list tells nobody, so the signal is sent by hand to make the view read it.
        Q_EMIT recorder.liveSegmentsChanged();
        QTRY_VERIFY_WITH_TIMEOUT(item("listening")->isVisible(), 20000);
        QVERIFY(!item("listeningEmpty")->isVisible());
        QVERIFY(item("catchUpMenu")->isEnabled());
        // The second flag is the pause. The meeting stays live, so the badge changes while the
        // "Listening…" line goes.
        recorder.setRecording(true, true);
        QTRY_VERIFY_WITH_TIMEOUT(!item("listening")->isVisible(), 20000);
        QCOMPARE(item("liveBadge")->property("text").toString(), QStringLiteral("Paused"));
    }

    // "Export as Markdown…" closes the More menu before the save dialog
    // comes up.
    void menuClosesBeforeTheExportDialog()
    {
        const Meeting meeting = m_rig->addMeeting(QStringLiteral("Budget review"), QStringLiteral("Notes"));
        showTab();
        m_rig->tab.tab->select(meeting.id.toString());
        // The null check covers tries made before the button exists.
        QTRY_VERIFY_WITH_TIMEOUT(item("moreMenu") && item("moreMenu")->isVisible(), 20000);
        QQuickItem* more = item("moreMenu");
        QMetaObject::invokeMethod(more, "openMenu");
        // The menu is the item of the button's loader.
        QObject* menu = nullptr;
        // A popup is not an item and does not turn up among childItems(), so it is reached through
        // the "item" property of the loader that made it.
        const QList<QQuickItem*> parts = more->childItems();
        for (QQuickItem* part : parts) {
            if (QObject* made = part->property("item").value<QObject*>(); made && made->objectName() == "menu")
                menu = made;
        }
        QVERIFY(menu);
        QTRY_VERIFY_WITH_TIMEOUT(menu->property("opened").toBool(), 20000);
        // Stays empty until the dialog is asked for, so "never asked" and "asked with the menu
        // closed" remain apart.
        std::optional<bool> openWhileAsked;
        // Notes the menu's state at the moment of asking. Looking afterwards would prove nothing,
        // as the menu could have closed in between.
        m_rig->dialogs.onAsk = [&] { openWhileAsked = menu->property("visible").toBool(); };
        QObject* exportItem = menu->findChild<QObject*>(QStringLiteral("exportMarkdown"));
        QVERIFY(exportItem);
        QVERIFY(QMetaObject::invokeMethod(exportItem, "triggered"));
        QTRY_VERIFY_WITH_TIMEOUT(openWhileAsked.has_value(), 20000);
        QVERIFY(!*openWhileAsked);
    }

    // A transcript of 20,000 lines makes the rows on screen, not one per
    // line, and scrolls to its last line.
    void longTranscriptIsLazy()
    {
        Meeting meeting = m_rig->addMeeting(QStringLiteral("All hands"));
        // Drops whatever lines the fixture gave the meeting, so the transcript is exactly the
        // 20,000 below.
        meeting.segments.clear();
        for (int i = 0; i < 20'000; ++i)
            meeting.segments.append({i % 2 ? QStringLiteral("Others") : QStringLiteral("You"), double(i), i + 0.5,
                                     QStringLiteral("Line %1 of what was said.").arg(i)});
        m_rig->tab.store.updateMeeting(meeting);
        showTab();
        MeetingsTabModel& tab = *m_rig->tab.tab;
        tab.select(meeting.id.toString());
        QTRY_VERIFY_WITH_TIMEOUT(tab.page(), 20000);
        tab.page()->setTab(QStringLiteral("transcript"));
        QQuickItem* list = item("transcriptList");
        QTRY_VERIFY_WITH_TIMEOUT(list->isVisible() && countItems(m_view->root.get(), QStringLiteral("speaker")) > 0, 20000);
        // Counts the speaker labels in the whole tree as a measure of the rows made.
        const auto rows = [this] { return countItems(m_view->root.get(), QStringLiteral("speaker")); };
        // Far above what fits in a window 700 high and far below 20,000, so the test does not hang
        // on how many rows the list keeps in reserve.
        QVERIFY2(rows() < 200, qPrintable(QString::number(rows())));
        // The list has to scroll within the window. Were it as tall as its content, every row
        // would count as visible and all would be made.
        QVERIFY(list->height() < 700);
        QMetaObject::invokeMethod(list, "positionViewAtEnd");
        QTRY_VERIFY_WITH_TIMEOUT(list->property("atYEnd").toBool(), 20000);
        // Counted again at the end, since rows passed on the way must not pile up.
        QVERIFY2(rows() < 200, qPrintable(QString::number(rows())));
    }

    // Notes of three lines of 60,000 "[" show as pieces laid out as they
    // scroll in, never as rows laid out whole.
    void hostileNotesAreLazy()
    {
        const QString brackets(60'000, u'[');
        const Meeting meeting =
            m_rig->addMeeting(QStringLiteral("Brackets"), brackets + u'\n' + brackets + u'\n' + brackets);
        showTab();
        m_rig->tab.tab->select(meeting.id.toString());
        QTRY_VERIFY_WITH_TIMEOUT(item("notesPieces") && item("notesPieces")->isVisible(), 20000);
        // "notesText" belongs to the notes drawn as rows, so none may exist beside the pieces.
        QCOMPARE(countItems(m_view->root.get(), QStringLiteral("notesText")), 0);
        QQuickItem* list = test::findItem(item("notesPieces"), QStringLiteral("pieces"));
        QVERIFY(list);
        // The text is 180,002 characters with its two line breaks, so 90 pieces mean about 2,000
        // in each at most.
        QTRY_VERIFY_WITH_TIMEOUT(list->property("count").toInt() >= 90, 20000);
        // A list view puts the delegates it has made under its content item, so its children show
        // how many pieces were really laid out.
        const auto made = [list] { return list->property("contentItem").value<QQuickItem*>()->childItems().size(); };
        QTRY_VERIFY_WITH_TIMEOUT(made() > 0, 20000);
        QVERIFY2(made() < 10, qPrintable(QString::number(made())));
    }

private:
    // The items under `root` of that name.
    static int countItems(QQuickItem* root, const QString& name)
    {
        // The root counts too, and so do hidden items. The walk follows visual children, because
        // delegates hang there and need not be object children of the view.
        int count = root->objectName() == name ? 1 : 0;
        const QList<QQuickItem*> children = root->childItems();
        for (QQuickItem* child : children)
            count += countItems(child, name);
        return count;
    }

    void showTab()
    {
        // The window size matters: longTranscriptIsLazy() measures the list against these 700.
        const QString error = m_view->showTab(m_rig->tab.open(), QSize(900, 700));
        QVERIFY2(error.isEmpty(), qPrintable(error));
    }

    QQuickItem* item(const char* name) const { return m_view->item(name); }

    // Declared before the view and so destroyed after it, the same order that cleanup() keeps.
    std::unique_ptr<test::PageFixture> m_rig;
    std::unique_ptr<test::TabView> m_view;
};

int main(int argc, char** argv)
{
    // Fixed before any text is formatted, so dates and numbers do not follow the machine's
    // settings.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    QGuiApplication app(argc, argv);
    TestPageViews test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_pageviews.moc"
