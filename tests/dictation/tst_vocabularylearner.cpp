/*
 * Checks how words the user corrects after a dictation become vocabulary entries. The static
 * helpers are tested first: they split text into words, judge them and pair each corrected word
 * with the dictated one. The remaining tests run watch() on a scripted field and a store opened
 * for that test, then look at the reads made and the terms stored. The learner is given its pause
 * as a function; with noPause the whole watch finishes inside the call, so results can be compared
 * on the next line.
 */
#include "StoreFixture.h"
#include "dictation/VocabularyLearner.h"

#include <QTest>

#include <qcoro/qcorotimer.h>

using namespace vimsel;
using namespace vimsel::test;
using Correction = VocabularyLearner::Correction;

// Needed for the table's column of expected corrections; it must come after the Correction alias
// it uses.
Q_DECLARE_METATYPE(QList<Correction>)

namespace {

// The field's texts, read one after another; the last one stays.
struct ScriptedField {
    // Needs at least one text, since an empty list would give index -1. A nullopt stands for a
    // read that fails.
    QList<std::optional<QString>> texts;
    int reads = 0;

    // The returned function points at this object, so the field must stay in place, neither moved
    // nor destroyed, for as long as a learner may read it.
    VocabularyLearner::ReadField reader()
    {
        return [this]() -> std::optional<QString> {
            // The count goes on past the end while the index stops at the last text: two texts are
            // read as 0, 1, 1, 1, and reads becomes 4.
            const int at = std::min<int>(reads++, int(texts.size()) - 1);
            return texts.at(at);
        };
    }
};

// Finishes without suspending, so a coroutine that awaits it carries straight on and needs no
// event loop.
QCoro::Task<> noPause(std::chrono::milliseconds)
{
    co_return;
}

// Gives each learned entry as "term=variant", in stored order. Entries not marked autoLearned are
// left out, so they can't disturb a comparison.
QStringList learnedTerms(const Store& store)
{
    QStringList out;
    for (const VocabEntry& entry : store.settings().vocabulary) {
        if (entry.autoLearned)
            out.append(entry.term + QLatin1Char('=') + entry.soundsLike);
    }
    return out;
}

} // namespace

class TestVocabularyLearner : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void corrections_data();
    void corrections();
    void words();
    void learnsTheCorrectedTerm();
    void nothingIsWatchedWithoutFieldOrSetting();
    void atMostThreeCorrectionsAreLearned();
    void unreadableFieldEndsTheReading();
    void aNewDictationEndsTheWatch();
};

void TestVocabularyLearner::corrections_data()
{
    QTest::addColumn<QString>("inserted");
    QTest::addColumn<QString>("later");
    QTest::addColumn<QList<Correction>>("expected");

    // In a correction the new word comes first and the dictated one second. The unchanged "deploy"
    // and "today" on either side show which word was replaced.
    QTest::newRow("middle word") << "deploy cubernetes today" << "deploy Kubernetes today"
                                 << QList<Correction>{{"Kubernetes", "cubernetes"}};
    // At either end of the dictation one unchanged neighbour is enough, here "is". The next row
    // also shows that the period after "Kubernetes" is not taken into the term.
    QTest::newRow("first word at the start") << "cubernetes is great" << "Kubernetes is great"
                                             << QList<Correction>{{"Kubernetes", "cubernetes"}};
    QTest::newRow("last word at the end") << "we love cubernetes" << "we love Kubernetes."
                                          << QList<Correction>{{"Kubernetes", "cubernetes"}};
    QTest::newRow("inside a longer field") << "deploy cubernetes today" << "Note: deploy Kubernetes today, then rest"
                                           << QList<Correction>{{"Kubernetes", "cubernetes"}};
    QTest::newRow("case only") << "call jon today" << "call Jon today" << QList<Correction>{};
    // The capital doesn't help: "Ax" is below the minimum of three characters.
    QTest::newRow("shorter than three") << "put ox here" << "put Ax here" << QList<Correction>{};
    // A capital or a digit makes a word of three letters count as a term. Without either, "flux"
    // with four is refused below and "grafana" with seven is accepted.
    QTest::newRow("three letters with a capital") << "use abc now" << "use ABD now"
                                                  << QList<Correction>{{"ABD", "abc"}};
    QTest::newRow("three letters with a digit") << "use abc now" << "use ab1 now" << QList<Correction>{{"ab1", "abc"}};
    QTest::newRow("plain four letters") << "ship flow now" << "ship flux now" << QList<Correction>{};
    QTest::newRow("plain five letters") << "the grafna board" << "the grafana board"
                                        << QList<Correction>{{"grafana", "grafna"}};
    // Both neighbours match, but the words are too unlike: this is a change of mind, not a
    // misheard word.
    QTest::newRow("too far from the dictation") << "deploy cubernetes today" << "deploy Terraform today"
                                                << QList<Correction>{};
    // With no word beside it, nothing ties the new word to the dictated one, however alike they
    // are.
    QTest::newRow("a single word has no neighbours") << "cubernetes" << "Kubernetes" << QList<Correction>{};
    QTest::newRow("neighbours changed too") << "deploy cubernetes today" << "ship Kubernetes tomorrow"
                                            << QList<Correction>{};
    QTest::newRow("field emptied") << "deploy cubernetes today" << "" << QList<Correction>{};
}

void TestVocabularyLearner::corrections()
{
    QFETCH(QString, inserted);
    QFETCH(QString, later);
    QFETCH(QList<Correction>, expected);
    QCOMPARE(VocabularyLearner::corrections(inserted, later), expected);
}

void TestVocabularyLearner::words()
{
    // Marks are stripped from the edges of each word, and pieces made only of marks, such as "..."
    // and "--", disappear.
    QCOMPARE(VocabularyLearner::correctionWords(QStringLiteral("  Hello, world!\n(ok) ... -- \"x\"")),
             (QStringList{"Hello", "world", "ok", "x"}));
    QVERIFY(VocabularyLearner::looksLikeTerm(QStringLiteral("K8s")));
    QVERIFY(!VocabularyLearner::looksLikeTerm(QStringLiteral("Ab")));
    QVERIFY(!VocabularyLearner::looksLikeTerm(QStringLiteral("cafe")));
    // Characters are what the user sees: "é" with a combining accent is one.
    QVERIFY(!VocabularyLearner::looksLikeTerm(QStringLiteral("cafe\u0301")));
    // One letter of ten differs here, apart from capitals; "Terraform" shares too little with the
    // dictated word.
    QVERIFY(VocabularyLearner::isCloseMatch(QStringLiteral("Kubernetes"), QStringLiteral("cubernetes")));
    QVERIFY(!VocabularyLearner::isCloseMatch(QStringLiteral("Terraform"), QStringLiteral("cubernetes")));
}

void TestVocabularyLearner::learnsTheCorrectedTerm()
{
    StoreFixture fixture;
    auto store = fixture.open();
    VocabularyLearner learner(noPause);
    QStringList told;
    learner.onLearned = [&](const QString& term) { told.append(term); };
    ScriptedField field{{QStringLiteral("deploy cubernetes today"), QStringLiteral("deploy Kubernetes today")}};
    learner.watch(field.reader(), QStringLiteral("deploy cubernetes today"), *store);
    QVERIFY(!learner.isWatching());
    // One read comes first and then the full number of later ones, even though the second text
    // already holds the correction. Those repeated sightings must still give one entry and one
    // call of onLearned.
    QCOMPARE(field.reads, 1 + VocabularyLearner::laterReads);
    QCOMPARE(learnedTerms(*store), QStringList{"Kubernetes=cubernetes"});
    QCOMPARE(told, QStringList{"Kubernetes"});
}

void TestVocabularyLearner::nothingIsWatchedWithoutFieldOrSetting()
{
    StoreFixture fixture;
    auto store = fixture.open();
    VocabularyLearner learner(noPause);
    // An empty reader means there is no field to read, so no watch begins.
    learner.watch({}, QStringLiteral("deploy cubernetes today"), *store);
    QVERIFY(!learner.isWatching());

    // With the setting off, the field must not be read even once, which the count of 0 below
    // checks.
    Settings settings = store->settings();
    settings.autoLearnVocabulary = false;
    store->setSettings(settings);
    ScriptedField field{{QStringLiteral("deploy cubernetes today"), QStringLiteral("deploy Kubernetes today")}};
    learner.watch(field.reader(), QStringLiteral("deploy cubernetes today"), *store);
    QCOMPARE(field.reads, 0);
    QVERIFY(learnedTerms(*store).isEmpty());
}

void TestVocabularyLearner::atMostThreeCorrectionsAreLearned()
{
    StoreFixture fixture;
    auto store = fixture.open();
    VocabularyLearner learner(noPause);
    // The untouched words a1 to e1 separate four corrections, giving each its own neighbours. The
    // first three in text order are learned and "Elasticsearch" is dropped.
    const QString inserted = QStringLiteral("a1 kubernets b1 grafna c1 promethus d1 elasticsarch e1");
    ScriptedField field{{inserted, QStringLiteral("a1 Kubernetes b1 Grafana c1 Prometheus d1 Elasticsearch e1")}};
    learner.watch(field.reader(), inserted, *store);
    QCOMPARE(learnedTerms(*store),
             (QStringList{"Kubernetes=kubernets", "Grafana=grafna", "Prometheus=promethus"}));
}

void TestVocabularyLearner::unreadableFieldEndsTheReading()
{
    StoreFixture fixture;
    auto store = fixture.open();
    VocabularyLearner learner(noPause);
    // The third read fails and ends the watch, so the fourth text is never reached. What the
    // second read showed is still learned.
    ScriptedField field{{QStringLiteral("deploy cubernetes today"), QStringLiteral("deploy Kubernetes today"),
                         std::nullopt, QStringLiteral("deploy Kubernetes tomorrow")}};
    learner.watch(field.reader(), QStringLiteral("deploy cubernetes today"), *store);
    QCOMPARE(field.reads, 3);
    QCOMPARE(learnedTerms(*store), QStringList{"Kubernetes=cubernetes"});
}

void TestVocabularyLearner::aNewDictationEndsTheWatch()
{
    StoreFixture fixture;
    auto store = fixture.open();
    // A real pause, however short, suspends the watch, so the first one is still waiting when the
    // second starts. With noPause it would have finished inside its own call and there would be
    // nothing to end.
    VocabularyLearner learner([](std::chrono::milliseconds) { return QCoro::sleepFor(std::chrono::milliseconds(1)); });
    ScriptedField first{{QStringLiteral("deploy cubernetes today"), QStringLiteral("deploy Kubernetes today")}};
    ScriptedField second{{QStringLiteral("ship the grafna board"), QStringLiteral("ship the grafana board")}};
    learner.watch(first.reader(), QStringLiteral("deploy cubernetes today"), *store);
    learner.watch(second.reader(), QStringLiteral("ship the grafna board"), *store);
    // Runs the event loop that the timers need, and keeps both fields alive until the watch is
    // over.
    QTRY_VERIFY_WITH_TIMEOUT(!learner.isWatching(), 20000);
    // The pause comes before the first read, so a watch replaced during it has not touched its
    // field.
    QCOMPARE(first.reads, 0);
    QCOMPARE(learnedTerms(*store), QStringList{"grafana=grafna"});
}

QTEST_GUILESS_MAIN(TestVocabularyLearner)
#include "tst_vocabularylearner.moc"
