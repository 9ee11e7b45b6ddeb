#include "CardInside.h"
#include "FakeClock.h"
#include "QuickItems.h"
#include "kit/SignalWait.h"
#include "kit/surface/NotchCardPanel.h"
#include "panels/CaptionBar.h"
#include "panels/DraftCard.h"
#include "panels/HandOffPanelModel.h"
#include "panels/RegionPicker.h"
#include "panels/StickyCardDeck.h"
#include "panels/StickyCardItem.h"
#include "TempDataFolder.h"

#include <QImage>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickWindow>
#include <QQuickItem>
#include <QTest>
#include <QtQml/QQmlExtensionPlugin>

Q_IMPORT_QML_PLUGIN(Vimsel_PanelsPlugin)

using namespace vimsel;

namespace {

QUrl view(const char* name)
{
    return QUrl(QStringLiteral("qrc:/qt/qml/Vimsel/Panels/qml/") + QLatin1String(name) + QStringLiteral(".qml"));
}

// The texts of every Text item under `item`.
QStringList texts(QQuickItem* item)
{
    QStringList out;
    if (!item)
        return out;
    const QVariant text = item->property("text");
    if (item->inherits("QQuickText") && text.isValid() && item->isVisible())
        out.append(text.toString());
    for (QQuickItem* child : item->childItems())
        out += texts(child);
    return out;
}

} // namespace

class TestPanelViews : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { m_engine.addImportPath(QStringLiteral("qrc:/qt/qml")); }
    void stickyCard();
    void captionBar();
    void draftCard();
    void draftCardDrawsInsideItself_data();
    void draftCardDrawsInsideItself();
    void handOffCard();
    void handOffCardDrawsInsideItself_data();
    void handOffCardDrawsInsideItself();
    void regionPicker();
    void theInsideCheckReadsTheDrawnPixels_data();
    void theInsideCheckReadsTheDrawnPixels();

private:
    QQmlEngine m_engine;
};

void TestPanelViews::stickyCard()
{
    test::TempDataFolder data;
    test::FakeClock clock;
    StickyCardDeck deck({data.path(), clock, {}, nullptr});
    QVERIFY(deck.apply(R"({"title":"Groceries","items":["Milk","Bread"]})"));
    deck.apply(R"({"title":"Groceries","done":["Milk"]})");
    StickyCardItem item(deck, deck.cards()[0].id);
    NotchCardPanel panel(m_engine, view("StickyCardView"), {{"card", QVariant::fromValue(&item)}}, true);
    QVERIFY2(panel.error().isEmpty(), qPrintable(panel.error()));
    const QStringList shown = texts(panel.card());
    QVERIFY(shown.contains("Groceries"));
    QVERIFY(shown.contains("1 of 2"));
    QVERIFY(shown.contains("Bread"));
    // Positioners lay out while the window renders.
    panel.show();
    QVERIFY(QTest::qWaitForWindowExposed(&panel, 30000));
    const double open = panel.fittingSize().height();
    item.fold();
    QVERIFY(!texts(panel.card()).contains("Bread"));
    QTRY_VERIFY2_WITH_TIMEOUT(panel.fittingSize().height() < open,
                  qPrintable(QStringLiteral("%1 -> %2").arg(open).arg(panel.fittingSize().height())), 20000);
}

void TestPanelViews::captionBar()
{
    test::FakeClock clock;
    CaptionBar bar(clock);
    bar.show(QStringLiteral("Hello <b>there</b> & world"));
    bar.reveal(8);
    NotchCardPanel panel(m_engine, view("CaptionBarView"), {{"bar", QVariant::fromValue(&bar)}});
    QVERIFY2(panel.error().isEmpty(), qPrintable(panel.error()));
    const QStringList shown = texts(panel.card());
    QCOMPARE(shown.size(), 1);
    // Markup in the words is shown as written.
    QVERIFY2(shown[0].contains("&lt;b&gt;there&lt;/b&gt;"), qPrintable(shown[0]));
}

void TestPanelViews::draftCard()
{
    DraftCard card({});
    card.show(QStringLiteral("Hi Ann"), QStringLiteral("Mail"), QRect(), {}, {});
    NotchCardPanel panel(m_engine, view("DraftCardView"), {{"draft", QVariant::fromValue(&card)}}, true);
    QVERIFY2(panel.error().isEmpty(), qPrintable(panel.error()));
    const QStringList shown = texts(panel.card());
    QVERIFY(shown.contains("DRAFT · MAIL"));
    QVERIFY(shown.contains(card.hint()));
}

// Every state the draft card shows: its rows, buttons and hint stand
// inside the card, in the kit's own buttons, with the keys named.
void TestPanelViews::draftCardDrawsInsideItself_data()
{
    QTest::addColumn<QVariant>("app");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("busy");
    QTest::newRow("a reply") << QVariant() << QStringLiteral("Hi Ann") << false;
    QTest::newRow("for Mail") << QVariant(QStringLiteral("Mail")) << QStringLiteral("Hi Ann") << false;
    QTest::newRow("a long name") << QVariant(QStringLiteral("Thunderbird Mail")) << QStringLiteral("Hi Ann") << false;
    QTest::newRow("a long draft") << QVariant(QStringLiteral("Mail"))
                                  << QStringLiteral("Dear Ann,\n\n").repeated(30) << false;
    QTest::newRow("rewriting") << QVariant(QStringLiteral("Mail")) << QStringLiteral("Hi Ann") << true;
}

void TestPanelViews::draftCardDrawsInsideItself()
{
    QFETCH(QVariant, app);
    QFETCH(QString, text);
    QFETCH(bool, busy);
    DraftCard card({});
    QObject never;
    card.show(text, app.isValid() ? std::optional<QString>(app.toString()) : std::nullopt, QRect(), {},
              [&never](DraftCard::Tone, QString) -> QCoro::Task<std::optional<QString>> {
                  co_await waitForSignal(&never, &QObject::destroyed);
                  co_return std::nullopt;
              });
    if (busy)
        card.retoneAt(2);
    QCOMPARE(card.busy(), busy);
    NotchCardPanel panel(m_engine, view("DraftCardView"), {{"draft", QVariant::fromValue(&card)}}, true);
    QVERIFY2(panel.error().isEmpty(), qPrintable(panel.error()));
    panel.resize(panel.fittingSize().toSize());
    panel.show();
    QVERIFY(QTest::qWaitForWindowExposed(&panel, 30000));
    QQuickItem* drawn = test::findItem(panel.card(), QStringLiteral("card"));
    QVERIFY(drawn);
    QTRY_VERIFY2_WITH_TIMEOUT(test::CardInside::problems(drawn).isEmpty(),
                 qPrintable(test::CardInside::problems(drawn).join(u'\n')), 20000);
    QVERIFY(texts(panel.card()).contains(QStringLiteral("Ctrl+Return")));
}

void TestPanelViews::handOffCard()
{
    HandOffPanelModel model;
    model.reset(QImage(), {HandOffTarget::catalog()[1]});
    QObject service;
    NotchCardPanel panel(m_engine, view("HandOffCardView"),
                         {{"model", QVariant::fromValue(&model)}, {"service", QVariant::fromValue(&service)}}, true);
    QVERIFY2(panel.error().isEmpty(), qPrintable(panel.error()));
    const QStringList shown = texts(panel.card());
    QVERIFY(shown.contains(model.hint()));
    QVERIFY(shown.contains("ChatGPT"));
}

// The hand-off card with no target, with one, several and a picture, with
// "Send right away" either way: everything inside the card, in the kit's
// look, named for screen readers.
void TestPanelViews::handOffCardDrawsInsideItself_data()
{
    QTest::addColumn<int>("targets");
    QTest::addColumn<bool>("picture");
    QTest::addColumn<bool>("sends");
    QTest::newRow("nothing installed") << 0 << false << false;
    QTest::newRow("one, no picture") << 1 << false << false;
    QTest::newRow("every target, a picture") << int(HandOffTarget::catalog().size()) << true << false;
    QTest::newRow("sent at once") << 2 << true << true;
}

void TestPanelViews::handOffCardDrawsInsideItself()
{
    QFETCH(int, targets);
    QFETCH(bool, picture);
    QFETCH(bool, sends);
    HandOffPanelModel model;
    QImage shot(400, 300, QImage::Format_RGB32);
    shot.fill(Qt::darkCyan);
    model.reset(picture ? shot : QImage(), HandOffTarget::catalog().mid(0, targets));
    model.setTriggerKey(TriggerKey::fn);
    model.setSends(sends);
    QObject service;
    NotchCardPanel panel(m_engine, view("HandOffCardView"),
                         {{"model", QVariant::fromValue(&model)}, {"service", QVariant::fromValue(&service)}}, true);
    QVERIFY2(panel.error().isEmpty(), qPrintable(panel.error()));
    panel.resize(HandOffPanelModel::panelWidth, HandOffPanelModel::panelHeight);
    panel.show();
    QVERIFY(QTest::qWaitForWindowExposed(&panel, 30000));
    QQuickItem* drawn = test::findItem(panel.card(), QStringLiteral("card"));
    QVERIFY(drawn);
    QTRY_VERIFY2_WITH_TIMEOUT(test::CardInside::problems(drawn).isEmpty(),
                 qPrintable(test::CardInside::problems(drawn).join(u'\n')), 20000);
}

void TestPanelViews::regionPicker()
{
    test::FakeClock clock;
    RegionPicker picker({m_engine, clock, [] { return true; }});
    NotchCardPanel panel(m_engine, view("RegionPickerView"), {{"picker", QVariant::fromValue(&picker)}});
    QVERIFY2(panel.error().isEmpty(), qPrintable(panel.error()));
    picker.pressed(300, 200);
    picker.moved(100, 50);
    QCOMPARE(picker.sizeText(), QStringLiteral("200 × 150"));
    QVERIFY(texts(panel.card()).contains(QStringLiteral("200 × 150")));
}

void TestPanelViews::theInsideCheckReadsTheDrawnPixels_data()
{
    QTest::addColumn<QByteArray>("hint");
    QTest::addColumn<bool>("inkOutside");
    // Its item fits the card; its wrapped lines run below it.
    QTest::newRow("a hint taller than its box")
        << QByteArray("height: 16; text: 'Edit freely. Nothing is sent until you press the button, ' + "
                      "'and then only to the app you chose, in its own reply box.'")
        << true;
    QTest::newRow("a hint that fits") << QByteArray("text: 'Edit freely.'") << false;
}

void TestPanelViews::theInsideCheckReadsTheDrawnPixels()
{
    QFETCH(QByteArray, hint);
    QFETCH(bool, inkOutside);
    QQmlComponent component(&m_engine);
    component.setData("import QtQuick\n"
                      "Window { width: 400; height: 300; color: 'transparent'; visible: true\n"
                      "  Rectangle { objectName: 'card'; x: 40; y: 40; width: 240; height: 80; color: '#202020'\n"
                      "    Text { x: 12; y: 48; width: 216; wrapMode: Text.Wrap; color: 'white'; font.pixelSize: 14; "
                          + hint + " } } }\n",
                      QUrl());
    std::unique_ptr<QObject> made(component.create());
    QVERIFY2(made, qPrintable(component.errorString()));
    auto* window = qobject_cast<QQuickWindow*>(made.get());
    QVERIFY(QTest::qWaitForWindowExposed(window, 30000));
    QQuickItem* card = test::findItem(window->contentItem(), QStringLiteral("card"));
    QVERIFY(card);
    const QStringList problems = test::CardInside::problems(card);
    QCOMPARE(problems.filter(QStringLiteral("ink outside")).size(), inkOutside ? 1 : 0);
    QCOMPARE(problems.size(), inkOutside ? 1 : 0);
}

QTEST_MAIN(TestPanelViews)
#include "tst_panelviews.moc"
