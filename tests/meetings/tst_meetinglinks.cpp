#include "StoreFixture.h"

#include "meetings/StoreMeetingLinks.h"
#include "server/api/LibraryServer.h"

#include <QSignalSpy>
#include <QTest>

using namespace vimsel;

namespace {

Meeting meeting()
{
    Meeting made;
    made.id = QUuid::createUuid();
    made.date = QDateTime::currentDateTimeUtc();
    made.title = QStringLiteral("Standup");
    return made;
}

Recording recording(const std::optional<QUuid>& meetingID)
{
    Recording made;
    made.id = QUuid::createUuid();
    made.kind = meetingID ? Recording::Kind::meeting : Recording::Kind::screen;
    made.date = QDateTime::currentDateTimeUtc();
    made.fileName = QStringLiteral("a.mp4");
    made.meetingID = meetingID;
    return made;
}

} // namespace

class TestMeetingLinks : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Which id is focused, whether the Meetings page opens, which page the
    // browser gets.
    void show()
    {
        test::StoreFixture fixture;
        auto store = fixture.open();
        const Meeting standup = meeting();
        const Recording ofStandup = recording(standup.id);
        const Recording screen = recording(std::nullopt);
        const Recording orphan = recording(QUuid::createUuid());
        store->setMeetings({standup});
        store->setRecordings({ofStandup, screen, orphan});

        int pages = 0;
        QList<QUrl> opened;
        const QUrl base(QStringLiteral("http://127.0.0.1:4747/"));
        StoreMeetingLinks links(*store, {[&] { ++pages; },
                                         [&](const QUuid& id) { return LibraryServer::watchPage(base, id); },
                                         [&](const QUrl& url) { opened.append(url); }});
        QSignalSpy focusChanged(&links, &MeetingLinks::focusChanged);

        links.show(standup.id);
        QCOMPARE(links.focus(), std::optional(standup.id));
        QCOMPARE(pages, 1);
        links.clearFocus();
        QVERIFY(!links.focus());

        links.show(ofStandup.id);
        QCOMPARE(links.focus(), std::optional(standup.id));
        QCOMPARE(pages, 2);
        QCOMPARE(focusChanged.count(), 3);

        links.show(screen.id);
        links.show(orphan.id);
        QCOMPARE(pages, 2);
        QCOMPARE(opened, (QList<QUrl>{QUrl("http://127.0.0.1:4747/watch/" + json::uuidText(screen.id)),
                                      QUrl("http://127.0.0.1:4747/watch/" + json::uuidText(orphan.id))}));

        // Nothing known: the page opens and the focus stays as it was.
        links.show(QUuid::createUuid());
        QCOMPARE(pages, 3);
        QCOMPARE(links.focus(), std::optional(standup.id));
        QCOMPARE(focusChanged.count(), 3);
    }
};

QTEST_GUILESS_MAIN(TestMeetingLinks)
#include "tst_meetinglinks.moc"
