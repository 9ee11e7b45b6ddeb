#include "talk/LinePace.h"
#include "talk/PageSnapshot.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QTest>
#include <QTimer>

#include <QCoro/QCoroTimer>

using namespace vimsel;
using OptionalText = std::optional<QString>;
Q_DECLARE_METATYPE(OptionalText)

class TalkRoutinesTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void snapshot_data()
    {
        QTest::addColumn<QJsonValue>("snapshot");
        QTest::addColumn<QString>("text");
        QTest::newRow("string") << QJsonValue("page text") << "page text";
        QTest::newRow("title, url and lines")
            << QJsonValue(QJsonObject{{"title", "Docs"}, {"url", "U"}, {"lines", QJsonArray{"A", "B"}}})
            << QStringLiteral("Docs \u00B7 U\nA\nB");
        QTest::newRow("snapshot only") << QJsonValue(QJsonObject{{"snapshot", "S"}}) << "S";
        QTest::newRow("title without body") << QJsonValue(QJsonObject{{"title", "Docs"}}) << "Docs\n";
        QTest::newRow("url only, text body") << QJsonValue(QJsonObject{{"url", "U"}, {"text", "T"}, {"snapshot", "S"}})
                                             << "U\nT";
        QTest::newRow("lines not all strings fall to text")
            << QJsonValue(QJsonObject{{"lines", QJsonArray{"A", 1}}, {"text", "T"}}) << "T";
        QTest::newRow("non-string title left out") << QJsonValue(QJsonObject{{"title", 3}, {"text", "T"}}) << "T";
        QTest::newRow("number") << QJsonValue(42) << "42";
        QTest::newRow("fraction") << QJsonValue(2.5) << "2.5";
        QTest::newRow("bool") << QJsonValue(true) << "true";
        QTest::newRow("array") << QJsonValue(QJsonArray{1, "a"}) << "[1,\"a\"]";
        QTest::newRow("long string") << QJsonValue(QString(30000, QLatin1Char('x'))) << QString(20000, QLatin1Char('x'));
    }

    void snapshot()
    {
        QFETCH(QJsonValue, snapshot);
        QFETCH(QString, text);
        QCOMPARE(snapshotText(snapshot), text);
    }

    void tagLine_data()
    {
        QTest::addColumn<QString>("tag");
        QTest::addColumn<QString>("text");
        QTest::addColumn<OptionalText>("line");
        const QString page = "button \"Go\" [e4]\n\nlink \"Home\" [e5]\nlink \"Again\" [e5]";
        QTest::newRow("found") << "e5" << page << std::optional<QString>("link \"Home\" [e5]");
        QTest::newRow("case-sensitive") << "E5" << page << std::optional<QString>();
        QTest::newRow("needs brackets") << "e5" << "link e5 here" << std::optional<QString>();
        QTest::newRow("blank lines change nothing") << "e4" << "\n\n" + page + "\n\n"
                                                    << std::optional<QString>("button \"Go\" [e4]");
        QTest::newRow("empty text") << "e1" << "" << std::optional<QString>();
    }

    void tagLine()
    {
        QFETCH(QString, tag);
        QFETCH(QString, text);
        QFETCH(OptionalText, line);
        QCOMPARE(firstLineContainingTag(tag, text), line);
    }

    // The pace hears each start and finish before the caller.
    void paceWrappers()
    {
        QStringList events;
        LinePace pace;
        pace.lineQueued = [&] {
            events.append("queued");
            return 7;
        };
        pace.lineStarted = [&](int generation) { events.append(QStringLiteral("pace start %1").arg(generation)); };
        pace.lineFinished = [&](int generation, bool started) {
            events.append(QStringLiteral("pace finish %1 %2").arg(generation).arg(started));
        };
        auto [start, finish] = pace.wrap([&] { events.append("caller start"); }, [&] { events.append("caller finish"); });
        QCOMPARE(events, QStringList{"queued"});
        start();
        finish();
        QCOMPARE(events, (QStringList{"queued", "pace start 7", "caller start", "pace finish 7 1", "caller finish"}));

        events.clear();
        auto [neverStarted, ended] = pace.wrap({}, {});
        Q_UNUSED(neverStarted);
        ended();
        QCOMPARE(events, (QStringList{"queued", "pace finish 7 0"}));
    }
};

QTEST_GUILESS_MAIN(TalkRoutinesTest)
#include "tst_talkroutines.moc"
