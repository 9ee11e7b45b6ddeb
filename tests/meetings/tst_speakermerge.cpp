#include "meetings/SpeakerMerge.h"

#include <QTest>

using namespace vimsel;

namespace {

using Segments = QList<MeetingSegment>;
using Captions = QList<MeetingRecorder::CaptionLine>;

const QDateTime startedAt(QDate(2025, 3, 14), QTime(9, 0), Qt::UTC);

MeetingRecorder::CaptionLine caption(double offset, const QString& speaker, const QString& text)
{
    return {startedAt.addMSecs(qint64(offset * 1000)), speaker, text};
}

} // namespace

class TestSpeakerMerge : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void wordSet_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("words");
        QTest::newRow("apostrophe splits") << "Let's ship it Friday" << QStringList{"let", "s", "ship", "it", "friday"};
        QTest::newRow("digits stay in words") << "Q3 plan, v2.1" << QStringList{"q3", "plan", "v2", "1"};
        QTest::newRow("repeats count once") << "no no NO" << QStringList{"no"};
        QTest::newRow("only punctuation") << "?! …" << QStringList{};
        QTest::newRow("letters of other scripts") << "Grüße, 東京" << QStringList{"grüße", "東京"};
    }

    void wordSet()
    {
        QFETCH(QString, text);
        QFETCH(QStringList, words);
        QCOMPARE(SpeakerMerge::wordSet(text), QSet<QString>(words.begin(), words.end()));
    }

    void merge_data()
    {
        QTest::addColumn<Segments>("mine");
        QTest::addColumn<Segments>("others");
        QTest::addColumn<Segments>("merged");
        const MeetingSegment call{"Others", 11.0, 13.5, "let's ship it on Friday"};
        QTest::newRow("an echo of the call is dropped")
            << Segments{{"You", 10.0, 12.0, "Let's ship it Friday"}} << Segments{call} << Segments{call};
        QTest::newRow("exactly 60% shared is kept")
            << Segments{{"You", 10.0, 12.0, "one two three four five"}}
            << Segments{{"Others", 10.0, 12.0, "one two three six"}}
            << Segments{{"You", 10.0, 12.0, "one two three four five"}, {"Others", 10.0, 12.0, "one two three six"}};
        QTest::newRow("a call starting 1.5 s after the end does not overlap")
            << Segments{{"You", 8.0, 10.0, "ship it"}} << Segments{{"Others", 11.5, 12.0, "ship it"}}
            << Segments{{"You", 8.0, 10.0, "ship it"}, {"Others", 11.5, 12.0, "ship it"}};
        QTest::newRow("11.49 s overlaps")
            << Segments{{"You", 8.0, 10.0, "ship it"}} << Segments{{"Others", 11.49, 12.0, "ship it"}}
            << Segments{{"Others", 11.49, 12.0, "ship it"}};
        QTest::newRow("no words, always kept")
            << Segments{{"You", 1.0, 2.0, "?!"}} << Segments{{"Others", 1.0, 2.0, "?!"}}
            << Segments{{"You", 1.0, 2.0, "?!"}, {"Others", 1.0, 2.0, "?!"}};
        QTest::newRow("without call segments, sorted")
            << Segments{{"You", 5.0, 6.0, "b"}, {"You", 1.0, 2.0, "a"}} << Segments{}
            << Segments{{"You", 1.0, 2.0, "a"}, {"You", 5.0, 6.0, "b"}};
        QTest::newRow("equal starts keep You first")
            << Segments{{"You", 3.0, 4.0, "mine"}} << Segments{{"Others", 3.0, 4.0, "theirs"}}
            << Segments{{"You", 3.0, 4.0, "mine"}, {"Others", 3.0, 4.0, "theirs"}};
    }

    void merge()
    {
        QFETCH(Segments, mine);
        QFETCH(Segments, others);
        QFETCH(Segments, merged);
        QCOMPARE(SpeakerMerge::merge(mine, others), merged);
    }

    void naming_data()
    {
        QTest::addColumn<Segments>("segments");
        QTest::addColumn<Captions>("captions");
        QTest::addColumn<QStringList>("speakers");
        const Segments said{{"Others", 20.0, 24.0, "the budget is approved for March"}};
        QTest::newRow("no captions") << said << Captions{} << QStringList{"Others"};
        QTest::newRow("the best caption names it")
            << said << Captions{caption(19, "Ann", "budget approved"), caption(21, "Bo", "the budget is approved")}
            << QStringList{"Bo"};
        QTest::newRow("a tie goes to the earlier line")
            << said << Captions{caption(19, "Ann", "budget approved march"), caption(21, "Bo", "march budget approved")}
            << QStringList{"Ann"};
        QTest::newRow("one shared word is not enough")
            << said << Captions{caption(21, "Ann", "budget")} << QStringList{"Others"};
        QTest::newRow("exactly 8 s before the start is too early")
            << said << Captions{caption(12, "Ann", "the budget is approved")} << QStringList{"Others"};
        QTest::newRow("just within 8 s after the end")
            << said << Captions{caption(31.9, "Ann", "the budget is approved")} << QStringList{"Ann"};
        QTest::newRow("You is never renamed")
            << Segments{{"You", 20.0, 24.0, "the budget is approved"}}
            << Captions{caption(21, "Ann", "the budget is approved")} << QStringList{"You"};
    }

    void naming()
    {
        QFETCH(Segments, segments);
        QFETCH(Captions, captions);
        QFETCH(QStringList, speakers);
        const Segments named = SpeakerMerge::nameOthers(segments, captions, startedAt);
        QStringList got;
        for (qsizetype i = 0; i < named.size(); ++i) {
            got.append(named[i].speaker);
            QCOMPARE(named[i].text, segments[i].text);
            QCOMPARE(named[i].start, segments[i].start);
        }
        QCOMPARE(got, speakers);
    }
};

QTEST_GUILESS_MAIN(TestSpeakerMerge)
#include "tst_speakermerge.moc"
