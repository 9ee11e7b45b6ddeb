// The Home page over a real store in a temp folder, in Berlin time with a
// fixed clock: greeting, figures, the week's bars over midnight and the
// March change, and the key lines.

#include "StoreFixture.h"

#include "kit/KeyNames.h"
#include "kit/WordCount.h"
#include "settingsui/HomePageModel.h"
#include "store/Preferences.h"
#include "store/Store.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTest>
#include <QTimeZone>

#include <ctime>

using namespace vimsel;
using Kind = ShortcutTrigger::Kind;

namespace {

// Built before main sets TZ. That does no harm, because the zone is looked up by name.
const QTimeZone berlin("Europe/Berlin");

// The store reference points into opened, and the model points to the store, so these members must
// keep their order. The model is given a clock but no zone; its local days come from the TZ that
// main sets.
struct Fixture {
    test::StoreFixture stores;
    std::unique_ptr<Store> opened = stores.open();
    Store& store = *opened;
    Preferences& preferences = stores.preferences;
    // Noon in Berlin on Monday 31 March 2025, the day after clocks went forward.
    QDateTime now = QDateTime(QDate(2025, 3, 31), QTime(12, 0), berlin);
    QList<SettingsNavigation::Tab> shown;
    std::unique_ptr<HomePageModel> model;

    // Fixes the trigger keys and removes the custom shortcuts before the model is built, so the
    // key lines start from a known state.
    Fixture()
    {
        Settings settings = store.settings();
        settings.customShortcuts.clear();
        settings.triggerKey = TriggerKey::rightControl;
        settings.alternateTriggerKey.reset();
        store.setSettings(settings);
        HomePageModel::Inputs in;
        in.store = &store;
        // Read on each call, which lets greeting move the clock after the model exists.
        in.now = [this] { return now; };
        in.show = [this](SettingsNavigation::Tab tab) { shown << tab; };
        model = std::make_unique<HomePageModel>(std::move(in));
    }

    // Makes a text of exactly that many words: 3 gives "word word word". With seconds left at 0
    // the entry has no audio time to work out a speed from.
    HistoryEntry entry(int words, const QDateTime& date, double seconds = 0,
                       DictationMode mode = DictationMode::dictation)
    {
        HistoryEntry e;
        e.text = QStringList(words, QStringLiteral("word")).join(u' ');
        e.date = date;
        e.audioSeconds = seconds;
        e.mode = mode;
        return e;
    }

    // One height for each day, oldest first, with today last.
    QList<double> heights() const
    {
        QList<double> out;
        for (const QVariant& bar : model->bars())
            out << bar.toMap().value("height").toDouble();
        return out;
    }

    QStringList tones() const
    {
        QStringList out;
        for (const QVariant& bar : model->bars())
            out << bar.toMap().value("tone").toString();
        return out;
    }

    // A part is either a key or a plain word. Keys get brackets, so a test can tell the key
    // "Space" from the same word in a sentence.
    QStringList lineText(int index) const
    {
        QStringList out;
        for (const QVariant& part : model->keyLines().at(index).toMap().value("parts").toList()) {
            const QVariantMap map = part.toMap();
            out << (map.contains("key") ? "[" + map.value("key").toString() + "]" : map.value("word").toString());
        }
        return out;
    }
};

} // namespace

class TestHomePage : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void greeting_data()
    {
        QTest::addColumn<int>("hour");
        QTest::addColumn<QString>("title");
        // The rows take the hours on both sides of each change: 4 and 5, 11 and 12, 17 and 18.
        QTest::newRow("4") << 4 << "Good evening.";
        QTest::newRow("5") << 5 << "Good morning.";
        QTest::newRow("11") << 11 << "Good morning.";
        QTest::newRow("12") << 12 << "Good afternoon.";
        QTest::newRow("17") << 17 << "Good afternoon.";
        QTest::newRow("18") << 18 << "Good evening.";
    }

    void greeting()
    {
        QFETCH(int, hour);
        QFETCH(QString, title);
        Fixture f;
        // The local hour, not the UTC one.
        f.now = QDateTime(QDate(2025, 7, 1), QTime(hour, 30), berlin);
        // In July Berlin is two hours ahead of UTC. Read in UTC, 5:30 would be 3:30 and still
        // evening, so the rows for 5, 12 and 18 would fail.
        QCOMPARE(f.model->title(), title);
    }

    void wordCounts()
    {
        QCOMPARE(wordCount(QStringLiteral("  \n\t ")), 0);
        // Runs of spaces and those at the ends add no words, and the no-break space separates
        // "three" from "four".
        QCOMPARE(wordCount(QStringLiteral(" one  two\nthree\u00a0four ")), 4);
        QCOMPARE(wordCount(QString()), 0);
    }

    void figures()
    {
        Fixture f;
        QCOMPARE(f.model->weekWords(), "0");
        // With nothing to measure the speed is a dash, not 0.
        QCOMPARE(f.model->wordsPerMinute(), "–");
        QVERIFY(f.model->empty());
        QCOMPARE(f.model->keyCaps(), QStringList{"Right Ctrl"});

        f.store.setHistory({
            f.entry(250, f.now.addSecs(-60), 120),
            f.entry(7, f.now.addSecs(-604800), 0.5),                   // not this week; audio too short
            f.entry(1000, f.now.addSecs(-100), 30, DictationMode::command), // never in WPM
        });
        // Command entries count as words even though they are left out of the speed: 250 + 1000.
        // The 7 words from a week ago are only in the total.
        QCOMPARE(f.model->weekWordCount(), 1250);
        QCOMPARE(f.model->allWordCount(), 1257);
        // 250 words in 120 seconds. With the command entry it would be 1,250 words in 150 seconds,
        // or 500 a minute.
        QCOMPARE(f.model->wordsPerMinute(), "125");
        QVERIFY(!f.model->empty());

        f.store.setHistory({f.entry(100, f.now, 90)});
        // 100 words in 90 seconds is 66.67 a minute, and the fraction is cut off, not rounded.
        QCOMPARE(f.model->wordsPerMinute(), "66");
        f.store.setHistory({f.entry(100, f.now, 1)});
        // One second of audio is too short to count, so there is no speed of 6,000 here.
        QCOMPARE(f.model->wordsPerMinute(), "–");
    }

    void barsFollowLocalDays()
    {
        Fixture f;
        // Round brackets make seven values of 3, the height of a day without words. Braces would
        // make a list of 7 and 3.
        QCOMPARE(f.heights(), QList<double>(7, 3));
        QCOMPARE(f.tones(), (QStringList{"none", "none", "none", "none", "none", "none", "today"}));

        // Sunday 30 March began at 23:00 UTC on the 29th; the clocks went
        // forward that night. 00:30 and 23:30 Berlin are both on the 30th.
        f.store.setHistory({
            f.entry(1, QDateTime(QDate(2025, 3, 29), QTime(23, 30), Qt::UTC)),
            f.entry(1, QDateTime(QDate(2025, 3, 30), QTime(23, 30), berlin)),
            f.entry(1, QDateTime(QDate(2025, 3, 29), QTime(22, 30), Qt::UTC)), // 23:30 on the 29th
            f.entry(4, QDateTime(QDate(2025, 3, 24), QTime(0, 10), berlin)),           // outside: 7 days back
        });
        // The bars run from 25 to 31 March. The 30th has the most words, two, and gets the full
        // 30; the one word on the 29th gets half. If the four words of the 24th counted, the 30th
        // would drop to 15.
        QCOMPARE(f.heights(), (QList<double>{3, 3, 3, 3, 15, 30, 3}));
        QCOMPARE(f.tones(), (QStringList{"none", "none", "none", "none", "words", "words", "today"}));

        // An entry with no date is on no day, not today.
        f.store.setHistory({f.entry(5, QDateTime()), f.entry(2, f.now.addDays(-1)), f.entry(1, f.now)});
        // The five undated words would be the largest count if they fell on a day. They do not, so
        // yesterday's two words set the scale.
        QCOMPARE(f.heights(), (QList<double>{3, 3, 3, 3, 3, 30, 15}));
        // Undated words are left out of the week but stay in the total: 2 + 1 here, 5 + 2 + 1
        // below.
        QCOMPARE(f.model->weekWordCount(), 3);
        QCOMPARE(f.model->allWordCount(), 8);

        // One word is a full bar when it is the most.
        f.store.setHistory({f.entry(1, f.now)});
        QCOMPARE(f.heights().last(), 30);
    }

    void keyLines()
    {
        Fixture f;
        QCOMPARE(f.model->keyLines().size(), 7);
        QCOMPARE(f.lineText(0), (QStringList{"Hold", "[Right Ctrl]"}));
        QCOMPARE(f.lineText(1), (QStringList{"Double-tap", "[Right Ctrl]"}));
        QCOMPARE(f.lineText(2), (QStringList{"[Right Ctrl]", "+", "[Space]"}));
        // Alt joins Right Ctrl here, and Ctrl joins Right Alt at the end of this test, so the two
        // keys differ in both cases.
        QCOMPARE(f.lineText(3), (QStringList{"Hold", "[Right Ctrl]", "[Alt]"}));
        QCOMPARE(f.lineText(4), (QStringList{"[Ctrl]", "[Super]", "[V]"}));
        QCOMPARE(f.lineText(6), (QStringList{"Tray"}));

        Settings settings = f.store.settings();
        settings.triggerKey = TriggerKey::rightOption;
        settings.alternateTriggerKey = TriggerKey::rightCommand;
        settings.customShortcuts = {
            {QUuid::createUuid(), ShortcutAction::talk, {Kind::doubleTap, modifierKey::rightCommand, 0}},
            {QUuid::createUuid(), ShortcutAction::talk, {Kind::key, 49, modifierFlag::control}},
        };
        f.store.setSettings(settings);
        // One line more than before, which moves the Command Mode line from index 3 to 4.
        QCOMPARE(f.model->keyLines().size(), 8);
        QCOMPARE(f.lineText(0), (QStringList{"Hold", "[Right Alt]", "or", "[Right Super]"}));
        QCOMPARE(f.lineText(1), (QStringList{"Hold", "Double-tap", "[Right Super]"}));
        // Command Mode's modifier follows the first key only.
        QCOMPARE(f.lineText(4), (QStringList{"Hold", "[Right Alt]", "[Ctrl]"}));
    }

    void tipsOpenTheirPages()
    {
        Fixture f;
        const QVariantList tips = f.model->tips();
        QCOMPARE(tips.size(), 5);
        QCOMPARE(tips[2].toMap().value("link"), "Dictionary");
        QVERIFY(tips[0].toMap().value("link").toString().isEmpty());
        // open takes the tab's name as text, as the tip carries it, and the show callback receives
        // the matching Tab value.
        f.model->open(tips[3].toMap().value("tab").toString());
        f.model->open("shortcuts");
        QCOMPARE(f.shown, (QList<SettingsNavigation::Tab>{SettingsNavigation::Tab::style, SettingsNavigation::Tab::shortcuts}));
    }
};

// Written out instead of using a Qt Test main macro, because TZ has to be set before the first
// local time is worked out. No application object is made, so these tests cannot rely on an event
// loop.
int main(int argc, char** argv)
{
    // Days and hours are the local ones.
    qputenv("TZ", "Europe/Berlin");
    // Makes the C library read the TZ just set.
    tzset();
    TestHomePage test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_homepage.moc"
