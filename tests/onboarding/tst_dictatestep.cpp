// The dictation practice on a real store: what completes it (our own
// window, a new history entry for another app) and what never does (older
// entries, command mode, our own id, history keeping off), and the cuts.

#include "StoreFixture.h"
#include "WelcomeFlowAt.h"

#include "onboarding/DictateStep.h"

#include <QSignalSpy>
#include <QTest>

using namespace vimsel;

// Puts dictations in front of the practice page by its two routes, text typed into our own window
// and entries added to the store's history, and checks which of them complete it. One store serves
// all the tests, so its history grows from one to the next and a new page usually finds older
// entries it must not count. Each test creates its page first and then adds what should be
// noticed.
class TestDictateStep : public QObject {
    Q_OBJECT

private:
    test::StoreFixture m_fixture;
    // Built from m_fixture, so it has to be declared after it; members are destroyed in reverse,
    // which closes the store before its fixture goes.
    std::unique_ptr<Store> m_store = m_fixture.open();
    test::WelcomeFlowAt m_flows;

    std::unique_ptr<WelcomeFlow> makeFlow() { return m_flows.open(WelcomeStep::dictate); }

    DictateStep::Services services()
    {
        DictateStep::Services made;
        made.store = m_store.get();
        return made;
    }

    void dictate(const QString& app, const QString& bundleID, const QString& text,
                 DictationMode mode = DictationMode::dictation)
    {
        HistoryEntry entry;
        entry.appName = app;
        entry.bundleID = bundleID;
        entry.text = text;
        entry.mode = mode;
        // Heard of once history.json holds it.
        QSignalSpy written(m_store.get(), &Store::historyChanged);
        m_store->addHistory(entry);
        if (m_store->settings().keepHistory)
            QVERIFY(written.wait(10000));
    }

    void setKeepHistory(bool keep)
    {
        Settings settings = m_store->settings();
        settings.keepHistory = keep;
        m_store->setSettings(settings);
    }

private Q_SLOTS:
    // Runs before each test function and each data row. The store is shared, so without this the
    // setting switched off in historyOffAddsNothing() would carry over.
    void init() { setKeepHistory(true); }

    void ownWindowNotesJoin()
    {
        auto flow = makeFlow();
        DictateStep page(*flow, services());
        page.ownWindowText(QStringLiteral("\they vimsel, "));
        page.ownWindowText(QStringLiteral(" this is my first dictation  "));
        // Each piece is trimmed and the pieces are joined with a single space, so the space on
        // both sides of the seam does not double.
        QCOMPARE(page.note(), QStringLiteral("hey vimsel, this is my first dictation"));
        QVERIFY(page.done());
    }

    void whatCountsFromTheHistory_data()
    {
        QTest::addColumn<QString>("bundleID");
        QTest::addColumn<bool>("command");
        QTest::addColumn<bool>("counts");
        QTest::newRow("another app") << "org.gnome.TextEditor" << false << true;
        // An empty id still counts: entries are excluded for carrying our id, not for lacking one.
        QTest::newRow("an app without an id") << "" << false << true;
        QTest::newRow("our own window") << "vimsel" << false << false;
        QTest::newRow("command mode") << "org.gnome.TextEditor" << true << false;
    }
    void whatCountsFromTheHistory()
    {
        QFETCH(QString, bundleID);
        QFETCH(bool, command);
        QFETCH(bool, counts);
        dictate(QStringLiteral("Earlier"), QStringLiteral("org.earlier"), QStringLiteral("before the page"));
        auto flow = makeFlow();
        DictateStep page(*flow, services());
        setKeepHistory(true); // a history change that adds nothing: the older entry stays uncounted
        QVERIFY(!page.done());
        dictate(QStringLiteral("Text Editor"), bundleID, QStringLiteral("hello"),
                command ? DictationMode::command : DictationMode::dictation);
        // dictate() came back after historyChanged, so the page has had its chance to react and no
        // further wait is needed.
        QCOMPARE(page.done(), counts);
        QCOMPARE(page.landedElsewhere(), counts);
        if (counts)
            QCOMPARE(page.elsewhereApp(), QStringLiteral("Text Editor"));
    }

    void historyOffAddsNothing()
    {
        auto flow = makeFlow();
        DictateStep page(*flow, services());
        setKeepHistory(false);
        dictate(QStringLiteral("Text Editor"), QStringLiteral("org.gnome.TextEditor"), QStringLiteral("hello"));
        QVERIFY(!page.done());
        // Text in our own window reaches the page directly, not through the store, so the setting
        // does not affect it.
        page.ownWindowText(QStringLiteral("still counts"));
        QVERIFY(page.done());
    }

    void longNamesAndTextsAreCut()
    {
        auto flow = makeFlow();
        DictateStep page(*flow, services());
        // Both texts are longer than their limits, 60 against 40 and 300 against 240, and the
        // sizes are exact, so any mark for the cut would have to fit inside them.
        dictate(QString(60, u'A'), QStringLiteral("org.long"), QString(300, u'w'));
        QCOMPARE(page.elsewhereApp().size(), 40);
        QCOMPARE(page.elsewhereText().size(), 240);
    }
};

QTEST_MAIN(TestDictateStep)
#include "tst_dictatestep.moc"
