/*
 * Shows SuggestionStripCard on a fake notch stack and checks how long it stays, what its buttons
 * do and which parts of its view are visible. The card reaches the outside through callbacks,
 * which the fixture replaces with lists that record each call. Time does not pass by itself: a
 * test ticks the life of the panel in quarter seconds, so countdowns are exact and need no
 * waiting. A test calls show() first, since there is no panel before it.
 */
#include "cards/SuggestionStripCard.h"
#include "kit/surface/NotchCardPanel.h"
#include "kit/surface/NotchLife.h"
#include "NotchCardFit.h"

#include "FakeNotchStack.h"

#include <QQmlEngine>
#include <QQuickItem>
#include <QTest>
#include <QtQml/qqmlextensionplugin.h>

// A statically linked QML plugin has to be named in the program, or its module may not be found
// when the card's QML is loaded.
Q_IMPORT_QML_PLUGIN(Vimsel_CardsPlugin)
Q_IMPORT_QML_PLUGIN(Vimsel_KitPlugin)

using namespace vimsel;

namespace {

using Action = SuggestionStrip::Action;
using Source = SuggestionStrip::Source;

Action action(Action::Kind kind, const QString& label, const QString& value)
{
    Action made;
    made.kind = kind;
    made.label = label;
    made.value = value;
    return made;
}

// Holds one strip with its surroundings. The callbacks capture this, so a fixture must stay where
// it was built. The strip is declared last and is therefore destroyed first, while the stack and
// the lists it refers to still exist.
struct Fixture {
    test::FakeNotchStack stack;
    // Read through the callback each time the card asks, so a test can change it between two calls
    // of show().
    bool boardOpen = false;
    QStringList asked;
    QList<QUrl> opened;
    QStringList copied;
    QStringList bubbles;
    std::unique_ptr<SuggestionStripCard> strip;

    explicit Fixture(QQmlEngine& engine)
    {
        SuggestionStripCard::Services s;
        s.stack = &stack;
        s.engine = &engine;
        s.boardOrSketchOpen = [this] { return boardOpen; };
        s.askTyped = [this](const QString& text) { asked.append(text); };
        s.openUrl = [this](const QUrl& url) { opened.append(url); };
        s.setClipboardText = [this](const QString& text) { copied.append(text); };
        s.showBubble = [this](const QString& text, bool) { bubbles.append(text); };
        strip = std::make_unique<SuggestionStripCard>(s);
    }

    NotchLife* life() const { return stack.lifeOf(strip->panel()); }
    bool stacked() const { return strip->panel() && stack.holds(strip->panel()); }
    // Searches depth first and returns the first match, which for a name used by several items is
    // the earliest in the tree. A null item gives null.
    static QQuickItem* find(QQuickItem* item, const QString& name)
    {
        if (!item || item->objectName() == name)
            return item;
        for (QQuickItem* child : item->childItems())
            if (QQuickItem* found = find(child, name))
                return found;
        return nullptr;
    }
    // Ends the program when the part is missing, so callers can use the result without a null
    // check. The cast below is unchecked and relies on the strip's panel being a NotchCardPanel.
    QQuickItem* part(const char* name) const
    {
        auto* panel = static_cast<NotchCardPanel*>(strip->panel());
        QQuickItem* found = panel ? find(panel->card(), QLatin1String(name)) : nullptr;
        if (!found)
            qFatal("no part %s", name);
        return found;
    }
    // Runs the stack's 0.25 s ticker `quarters` times.
    void tick(int quarters)
    {
        // The life is looked up again on each round, because a tick can end it and take the panel
        // off the stack.
        for (int i = 0; i < quarters && life(); ++i)
            life()->tick(0.25);
    }
};

} // namespace

class TstSuggestionStrip : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Must come before the first card is created, since its QML modules are looked up under this
    // resource path.
    void initTestCase() { m_engine.addImportPath(QStringLiteral("qrc:/qt/qml")); }
    void emptyListsChangeNothing();
    void lives_data();
    void lives();
    void heldWhenShownUnderThePointer();
    void labels_data();
    void labels();
    void buttonsHideThenAct_data();
    void buttonsHideThenAct();
    void viewParts();

private:
    QQmlEngine m_engine;
};

// Empty lists create no panel when nothing is shown, and leave a strip that is already up
// untouched: same suggestion, same life and no second presentation.
void TstSuggestionStrip::emptyListsChangeNothing()
{
    Fixture f(m_engine);
    f.strip->show({}, {}, {});
    QVERIFY(!f.strip->panel());
    f.strip->show({QStringLiteral("Why?")}, {}, {});
    NotchLife* life = f.life();
    // Lets three seconds pass, so the second call meets a strip whose life is already running.
    f.tick(12);
    f.strip->show({}, {}, {});
    QCOMPARE(f.strip->suggestions(), QStringList{"Why?"});
    QCOMPARE(f.life(), life);
    QCOMPARE(f.stack.presented.size(), 1);
    QCOMPARE(f.stack.presented.first().slot, NotchStack::Slot::Chips);
    QCOMPARE(f.stack.presented.first().label, QStringLiteral("Follow up"));
}

void TstSuggestionStrip::lives_data()
{
    // The long life of 90 seconds needs both an open board and an ask action. A copy action with
    // the board open gets the same 16 seconds as an ask without one.
    QTest::addColumn<bool>("boardOpen");
    QTest::addColumn<int>("kind");
    QTest::addColumn<double>("total");
    QTest::addColumn<double>("afterHover");
    QTest::addColumn<QString>("timeText");
    QTest::newRow("ask with a board") << true << int(Action::Kind::ask) << 90.0 << 30.0 << "Kept with the board";
    QTest::newRow("ask without a board") << false << int(Action::Kind::ask) << 16.0 << 6.0 << "Goes in 16 s";
    QTest::newRow("copy with a board") << true << int(Action::Kind::copy) << 16.0 << 6.0 << "Goes in 16 s";
}

void TstSuggestionStrip::lives()
{
    QFETCH(bool, boardOpen);
    QFETCH(int, kind);
    QFETCH(double, total);
    QFETCH(double, afterHover);
    QFETCH(QString, timeText);
    Fixture f(m_engine);
    f.boardOpen = boardOpen;
    f.strip->show({}, {action(Action::Kind(kind), QStringLiteral("Go"), QStringLiteral("x"))}, {});
    QCOMPARE(f.life()->total(), total);
    QCOMPARE(f.life()->afterHover(), std::optional<double>(afterHover));
    QCOMPARE(f.strip->timeText(), timeText);
    // Runs the life down to 8.75 seconds: for a total of 16 that is 7.25 * 4 = 29 ticks. The
    // countdown then reads 9, so it does not cut off the fraction. A persistent strip is left out
    // of that check, as its text is not a countdown.
    f.tick(int((total - 8.75) * 4));
    if (!f.strip->persistent())
        QCOMPARE(f.strip->timeText(), QStringLiteral("Goes in 9 s"));
    // 34 ticks take 8.5 of the 8.75 seconds, so the strip is still there with a quarter second
    // left, and the next tick removes it.
    f.tick(34);
    QVERIFY(f.stacked());
    f.tick(1);
    QVERIFY(!f.stacked());
    // The strip itself must also let go of its life and its persistent state when the stack drops
    // the panel.
    QVERIFY(!f.strip->life());
    QVERIFY(!f.strip->persistent());
}

void TstSuggestionStrip::heldWhenShownUnderThePointer()
{
    Fixture f(m_engine);
    // The pointer is set before show(), so the strip has to find out for itself that it is
    // hovered; no later move of the pointer tells it.
    f.stack.isHovered = true;
    f.strip->show({}, {}, {Source{QStringLiteral("Docs"), QUrl(QStringLiteral("https://www.example.com/a"))}});
    QVERIFY(f.life()->held());
    QCOMPARE(f.strip->timeText(), QStringLiteral("Held while your pointer is here"));
    // 120 ticks are 30 seconds, well over the 16 the strip would otherwise get, so only the hold
    // keeps it up.
    f.tick(120);
    QVERIFY(f.stacked());
}

void TstSuggestionStrip::labels_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("detail");
    QTest::newRow("ask") << int(Action::Kind::ask) << "What next?" << "";
    QTest::newRow("copy of 24") << int(Action::Kind::copy) << QString(24, QLatin1Char('a'))
                                << QStringLiteral(" “") + QString(24, QLatin1Char('a')) + QStringLiteral("”");
    // A copied text is quoted whole up to 24 characters; beyond that the first 24 are followed by
    // an ellipsis.
    QTest::newRow("copy of 30") << int(Action::Kind::copy) << QString(30, QLatin1Char('b'))
                                << QStringLiteral(" “") + QString(24, QLatin1Char('b')) + QStringLiteral("…”");
    QTest::newRow("open with www") << int(Action::Kind::open) << "https://www.news.www.example.org/x"
                                   << " · news.example.org";
    // A mail link has no host to show, so the whole address is used.
    QTest::newRow("open a mail link") << int(Action::Kind::open) << "mailto:a@b.c" << " · mailto:a@b.c";
}

void TstSuggestionStrip::labels()
{
    QFETCH(int, kind);
    QFETCH(QString, value);
    QFETCH(QString, detail);
    QCOMPARE(SuggestionStripCard::actionDetail(action(Action::Kind(kind), QStringLiteral("L"), value)), detail);
}

void TstSuggestionStrip::buttonsHideThenAct_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QList<QUrl>>("opened");
    QTest::addColumn<QStringList>("copied");
    QTest::addColumn<QStringList>("asked");
    QTest::newRow("open a web address") << int(Action::Kind::open) << "https://example.com/a"
                                        << QList<QUrl>{QUrl(QStringLiteral("https://example.com/a"))}
                                        << QStringList() << QStringList();
    // Mail and ftp links are not opened, but pressing them still takes the strip away.
    QTest::newRow("open a mail link") << int(Action::Kind::open) << "mailto:a@b.c" << QList<QUrl>() << QStringList()
                                      << QStringList();
    QTest::newRow("open ftp") << int(Action::Kind::open) << "ftp://example.com/f" << QList<QUrl>() << QStringList()
                              << QStringList();
    // The clipboard receives all 30 characters, although the label for such a text is shortened to
    // 24.
    QTest::newRow("copy all of it") << int(Action::Kind::copy) << QString(30, QLatin1Char('c')) << QList<QUrl>()
                                    << QStringList{QString(30, QLatin1Char('c'))} << QStringList();
    QTest::newRow("ask") << int(Action::Kind::ask) << "Why so?" << QList<QUrl>() << QStringList()
                         << QStringList{"Why so?"};
}

void TstSuggestionStrip::buttonsHideThenAct()
{
    QFETCH(int, kind);
    QFETCH(QString, value);
    QFETCH(QList<QUrl>, opened);
    QFETCH(QStringList, copied);
    QFETCH(QStringList, asked);
    Fixture f(m_engine);
    f.strip->show({}, {action(Action::Kind(kind), QStringLiteral("Do"), value)}, {});
    f.strip->performAt(0);
    QVERIFY(!f.stacked());
    QCOMPARE(f.opened, opened);
    QCOMPARE(f.copied, copied);
    QCOMPARE(f.asked, asked);
    // The bubble confirms a copy only; opening and asking show none.
    QCOMPARE(f.bubbles, copied.isEmpty() ? QStringList() : QStringList{"Copied"});

    // Sources go through openAt and not performAt, so the ftp rule is checked on that path too:
    // the list of opened addresses must be the same as before.
    f.strip->show({}, {}, {Source{QStringLiteral("Files"), QUrl(QStringLiteral("ftp://example.com/f"))}});
    f.strip->openAt(0);
    QVERIFY(!f.stacked());
    QCOMPARE(f.opened, opened);
}

void TstSuggestionStrip::viewParts()
{
    Fixture f(m_engine);
    f.strip->show({}, {}, {Source{QStringLiteral("Docs"), QUrl(QStringLiteral("https://www.example.com/a"))}});
    auto* panel = static_cast<NotchCardPanel*>(f.strip->panel());
    // Checked first, because a card whose QML failed to load would otherwise end the program in
    // part() without showing the reason.
    QVERIFY2(panel->error().isEmpty(), qPrintable(panel->error()));
    // Groups whose list is empty are hidden; only a source was given.
    QVERIFY(!f.part("actions")->isVisible());
    QVERIFY(!f.part("askNext")->isVisible());
    QVERIFY(f.part("sources")->isVisible());
    QVERIFY(f.part("lifeLine")->isVisible());
    QCOMPARE(f.part("sourceChip")->property("text").toString(), QStringLiteral("example.com"));
    test::verifyPanelFitsItsCard(*panel);
    QCOMPARE(f.part("stripTime")->property("text").toString(), QStringLiteral("Goes in 16 s"));
    // 32 ticks are 8 seconds, which leaves 16 - 8 = 8.
    f.tick(32);
    QCOMPARE(f.part("stripTime")->property("text").toString(), QStringLiteral("Goes in 8 s"));

    // Set before show() so that the ask action makes this strip a persistent one. The new lists
    // replace the old: the source disappears, and the life line gives way to the text about the
    // board.
    f.boardOpen = true;
    f.strip->show({QStringLiteral("More?")}, {action(Action::Kind::ask, QStringLiteral("Chart it"), QStringLiteral("q"))},
                  {});
    QVERIFY(f.part("actions")->isVisible());
    QCOMPARE(f.part("actionDetail")->property("text").toString(), QString());
    QVERIFY(f.part("askNext")->isVisible());
    QVERIFY(!f.part("sources")->isVisible());
    QVERIFY(!f.part("lifeLine")->isVisible());
    QCOMPARE(f.part("stripTime")->property("text").toString(), QStringLiteral("Kept with the board"));
    // The index counts suggestions only, so 0 is "More?" and not the ask action.
    f.strip->askAt(0);
    QCOMPARE(f.asked, QStringList{"More?"});
    QVERIFY(!f.stacked());
}

QTEST_MAIN(TstSuggestionStrip)
#include "tst_suggestionstrip.moc"
