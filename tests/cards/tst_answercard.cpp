/*
 * Drives the answer card with a fake clock and a callback that records opened links, and checks
 * its list, labels, link filter, click area and placement. `init()` builds a fresh card for each
 * test on an engine and a clock that all of them share. A test opens the card, appends items, then
 * reads either the card's own getters or the QML items found by object name in its panel. Label
 * splitting, link labels and frame arithmetic are static and need no open card. Scene and window
 * state that may settle late is polled with long time-outs.
 */
#include "cards/AnswerCard.h"
#include "cards/TalkKit.h"
#include "kit/surface/NotchCardPanel.h"

#include "FakeClock.h"
#include "FakeOverlayShaping.h"
#include "kit/overlay/OverlayPresenter.h"

#include <QQmlEngine>
#include <QQuickItem>
#include <QTest>
#include <QtQml/qqmlextensionplugin.h>

// A statically linked QML plugin has to be referenced by name, or the linker may drop it and the
// engine would not find the module's types.
Q_IMPORT_QML_PLUGIN(Vimsel_CardsPlugin)
Q_IMPORT_QML_PLUGIN(Vimsel_KitPlugin)

using namespace vimsel;

namespace {

// Items of that name anywhere under `root` in the visual tree.
QList<QQuickItem*> itemsNamed(QQuickItem* root, const QString& name)
{
    // Walks the tree depth first and goes on below a match, so nested items of the same name are
    // found too; the root itself is not tested. It follows visual parents, whereas `findChild` in
    // `item()` follows QObject ownership, which need not reach the delegates a view creates.
    QList<QQuickItem*> found;
    for (QQuickItem* child : root->childItems()) {
        if (child->objectName() == name)
            found.append(child);
        found.append(itemsNamed(child, name));
    }
    return found;
}

} // namespace

class AnswerCardTest : public QObject {
    Q_OBJECT

private:
    QQmlEngine m_engine;
    // Not reset between tests, so tests may rely only on how far they advance it themselves, never
    // on its absolute time.
    test::FakeClock m_clock;
    QList<QUrl> m_opened;
    // Declared after the engine, the clock and the link list, so it is destroyed before the things
    // it was built with.
    std::unique_ptr<AnswerCard> m_card;
    const QRectF m_display{0, 0, 1920, 1080};

    QQuickItem* item(const char* name) const
    {
        // Null when there is no panel, and also when no item has that name. Callers use the result
        // directly, so they have to open the card first.
        return m_card->panel() ? m_card->panel()->card()->findChild<QQuickItem*>(QString::fromLatin1(name)) : nullptr;
    }
    // The numbers count from the start of the whole list, not from the first visible row, so after
    // folding the first one is no longer 1.
    QStringList numbers() const
    {
        QStringList found;
        for (const QVariant& row : m_card->rows())
            found.append(row.toMap().value(QStringLiteral("number")).toString());
        return found;
    }

private Q_SLOTS:
    // Runs once, before any card exists. The import path points at the QML modules built into the
    // resources.
    void initTestCase() { m_engine.addImportPath(QStringLiteral("qrc:/qt/qml")); }

    void init()
    {
        m_opened.clear();
        // The new card is complete before the assignment destroys the old one, so two cards exist
        // for a moment. The callback stands in for opening a link and only records the address.
        m_card = std::make_unique<AnswerCard>(m_engine, m_clock, [this](const QUrl& url) { m_opened.append(url); });
    }

    void appendNeedsAnOpenCard()
    {
        // Items appended before `open()` are dropped, not kept for later: the card opened next is
        // still waiting and its kicker says "list" instead of a count.
        m_card->append(QStringLiteral("early"));
        QVERIFY(m_card->items().isEmpty());
        m_card->open(QStringLiteral("Three picks"), m_display);
        QVERIFY2(m_card->panel()->error().isEmpty(), qPrintable(m_card->panel()->error()));
        QVERIFY(m_card->isShown());
        QCOMPARE(m_card->kicker(), QStringLiteral("Talk \u00b7 list"));
        QVERIFY(m_card->waiting());
        QVERIFY(item("waitingRow")->isVisible());
        m_card->append(QStringLiteral("one"));
        QCOMPARE(m_card->kicker(), QStringLiteral("Talk \u00b7 1 option"));
        QCOMPARE(item("kicker")->property("text").toString(), QStringLiteral("TALK \u00b7 1 OPTION"));
        m_card->close();
        QVERIFY(!m_card->isShown());
        // Closing keeps the title but not the list. "one" is gone and "late" is refused, while the
        // title stays until the next `open()` replaces it.
        QCOMPARE(m_card->title(), QStringLiteral("Three picks"));
        m_card->append(QStringLiteral("late"));
        QVERIFY(m_card->items().isEmpty());
        m_card->open(QStringLiteral("New"), m_display);
        QCOMPARE(m_card->title(), QStringLiteral("New"));
        QVERIFY(m_card->items().isEmpty());
    }

    void foldsPastEight()
    {
        m_card->open(QStringLiteral("Options"), m_display);
        // `arg` replaces both %1 markers with the same number, giving texts such as "Item 3:
        // detail 3".
        for (int i = 1; i <= 9; ++i)
            m_card->append(QStringLiteral("Item %1: detail %1").arg(i));
        QCOMPARE(m_card->items().size(), 8);
        QCOMPARE(numbers(), (QStringList{"2", "3", "4", "5", "6", "7", "8", "9"}));
        // With a single folded item the line names it, using only the part before the colon. From
        // two on it gives just the range, as in "1 to 2". The kicker still counts the folded
        // items: nine options for eight rows.
        QCOMPARE(m_card->earlierLine(), QStringLiteral("1 \u00b7 Item 1"));
        QCOMPARE(m_card->kicker(), QStringLiteral("Talk \u00b7 9 options"));
        QVERIFY(item("earlierLine")->isVisible());
        m_card->append(QStringLiteral("Item 10"));
        QCOMPARE(m_card->earlierLine(), QStringLiteral("1 to 2 \u00b7 earlier options"));
        QCOMPARE(numbers().first(), QStringLiteral("3"));
        QCOMPARE(numbers().last(), QStringLiteral("10"));
        QVERIFY(m_card->rows().first().toMap().value(QStringLiteral("compact")).toBool());
    }

    void highlightFollowsTheNewestForFourSeconds()
    {
        m_card->open(QStringLiteral("Options"), m_display);
        m_card->append(QStringLiteral("first"));
        m_clock.advance(1);
        m_card->append(QStringLiteral("second"));
        QCOMPARE(m_card->saying(), std::optional<QUuid>(m_card->items().at(1).id));
        m_clock.advance(3.5);
        // The first item is now 4.5 seconds old and the second 3.5, so a highlight still present
        // must be timed from the second. The next half second reaches exactly 4, where it has
        // already ended.
        QVERIFY(m_card->saying().has_value());
        m_clock.advance(0.5);
        QVERIFY(!m_card->saying().has_value());
    }

    void splitLabel_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("head");
        QTest::addColumn<QString>("detail");
        QTest::newRow("head and detail") << "Paris: capital of France" << "Paris" << "Capital of France";
        // Here the colon is at index 41 and the text stays whole; in the next row it is at index
        // 40 and the text is split. Together they fix the last position that still counts.
        QTest::newRow("colon too late") << (QString(41, QLatin1Char('a')) + ": late") << (QString(41, QLatin1Char('a')) + ": late") << "";
        QTest::newRow("colon at 40") << (QString(40, QLatin1Char('a')) + ": fits") << QString(40, QLatin1Char('a')) << "Fits";
        // Nothing but spaces follows the colon, so there is no detail and the text is kept as it
        // was, trailing spaces included.
        QTest::newRow("only spaces after") << "Head:    " << "Head:    " << "";
        QTest::newRow("no colon") << "Plain text" << "Plain text" << "";
    }

    void splitLabel()
    {
        QFETCH(QString, text);
        QFETCH(QString, head);
        QFETCH(QString, detail);
        const auto label = AnswerCard::splitLabel(text);
        QCOMPARE(label.head, head);
        // A missing detail and an empty one look the same here, because both compare equal to "".
        QCOMPARE(label.detail.value_or(QString()), detail);
    }

    void linkLabel_data()
    {
        QTest::addColumn<QUrl>("url");
        QTest::addColumn<QString>("label");
        QTest::newRow("page") << QUrl("https://www.example.org/docs/getting_started.html") << "example.org \u00b7 Getting started";
        QTest::newRow("one letter") << QUrl("https://example.org/a.pdf") << "example.org";
        QTest::newRow("no letter") << QUrl("https://example.org/news/2024") << "example.org";
        QTest::newRow("no path") << QUrl("https://example.org") << "example.org";
        // The 60 letters are cut to 48: one capital and 47 small ones.
        QTest::newRow("long") << QUrl("https://example.org/" + QString(60, QLatin1Char('b'))) << ("example.org \u00b7 B" + QString(47, QLatin1Char('b')));
    }

    void linkLabel()
    {
        QFETCH(QUrl, url);
        QFETCH(QString, label);
        QCOMPARE(AnswerCard::linkLabel(url), label);
    }

    void onlyWebLinksOpen()
    {
        m_card->open(QStringLiteral("Links"), m_display);
        m_card->append(QStringLiteral("web"), QUrl(QStringLiteral("https://example.org/page")));
        m_card->append(QStringLiteral("file"), QUrl(QStringLiteral("file:///etc/passwd")));
        m_card->append(QStringLiteral("script"), QUrl(QStringLiteral("javascript:alert(1)")));
        const QVariantList rows = m_card->rows();
        QVERIFY(rows.at(0).toMap().value(QStringLiteral("hasLink")).toBool());
        QVERIFY(!rows.at(1).toMap().value(QStringLiteral("hasLink")).toBool());
        QVERIFY(!rows.at(2).toMap().value(QStringLiteral("hasLink")).toBool());
        int openButtons = 0;
        // Waits until all three rows exist. Counting buttons in a half-built scene could give 1
        // for the wrong reason.
        QTRY_COMPARE_WITH_TIMEOUT(itemsNamed(m_card->panel()->card(), QStringLiteral("head")).size(), 3, 20000);
        for (auto* button : itemsNamed(m_card->panel()->card(), QStringLiteral("openButton")))
            openButtons += button->isVisible() ? 1 : 0;
        QCOMPARE(openButtons, 1);
        // These calls go past the buttons, so they show that `openLink()` refuses the file and
        // script addresses by itself and does not rely on a hidden button.
        m_card->openLink(0);
        m_card->openLink(1);
        m_card->openLink(2);
        QCOMPARE(m_opened, QList<QUrl>{QUrl(QStringLiteral("https://example.org/page"))});
    }

    void clicksOnlyOnTheCard()
    {
        test::FakeOverlayShaping shaping;
        OverlayPresenter::install(&shaping);
        // Created after the fake is installed, so that its panel is shaped through the fake.
        AnswerCard card(m_engine, m_clock, {});
        card.open(QStringLiteral("Shaped"), m_display);
        const quintptr id = card.panel()->winId();
        // The paper only: 30 pt in from the sides, 20 from the top, 48 from the bottom.
        const QRect paper(30, 20, 480, card.panel()->height() - 68);
        // The panel is 540 wide, and 30 on either side leaves 480. Top and bottom take 20 + 48 =
        // 68, so a panel 400 high would have a paper 332 high.
        QTRY_COMPARE_WITH_TIMEOUT(test::FakeOverlayShaping::united(shaping.input.value(id)).boundingRect(), paper, 20000);
        QCOMPARE(shaping.bounding.value(id), shaping.input.value(id));
        // Without a compositor the window is cut to the same region that takes clicks. With one
        // the cut is lifted, yet clicks must still be limited to the paper.
        shaping.setComposited(true);
        QTRY_VERIFY_WITH_TIMEOUT(shaping.bounding.value(id).isEmpty(), 20000);
        QCOMPARE(test::FakeOverlayShaping::united(shaping.input.value(id)).boundingRect(), paper);
        OverlayPresenter::install(nullptr);
    }

    void placedBesideTheRightEdge()
    {
        // The right margin is 18: 1920 - 540 - 18 = 1362. The height is centred: (1080 - 400) / 2
        // = 340.
        QCOMPARE(AnswerCard::frame(QRectF(0, 0, 1920, 1080), QSizeF(540, 400)), QRectF(1362, 340, 540, 400));
        // The display starts at x 1920, so the left edge is 1920 + 1280 - 540 - 18 = 2642. A
        // height of 900 does not fit into 600 and is cut to 560, which leaves 20 above and below.
        QCOMPARE(AnswerCard::frame(QRectF(1920, 0, 1280, 600), QSizeF(540, 900)), QRectF(2642, 20, 540, 560));
        m_card->open(QStringLiteral("Placed"), m_display);
        QTRY_COMPARE_WITH_TIMEOUT(m_card->panel()->geometry().x(), 1362, 20000);
        QCOMPARE(m_card->panel()->width(), 540);
    }
};

QTEST_MAIN(AnswerCardTest)
#include "tst_answercard.moc"
