/*
 * Builds small pieces of QML at run time, from strings or from files in a temporary folder, and
 * checks from C++ the sizes, positions, texts and colours that come out. The string cases go
 * through make(), which shares one engine and gives the caller an object to own; the panel cases
 * hand a file's address to NotchCardPanel and count its size reports. initTestCase() has to run
 * first, as it adds the import path for the Vimsel modules. Layout that settles later is waited
 * for with a timeout, because it is not done when the setter returns.
 */
#include "kit/surface/NotchCardPanel.h"
#include "kit/surface/NotchKit.h"
#include "notch/CardStack.h"

#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QTemporaryDir>
#include <QTest>

using namespace vimsel;

class KitViewsTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cardHeaderAndContent();
    void flowWrapsChildren();
    void buttonLooks_data();
    void buttonLooks();
    void foldTabTexts();
    void panelReportsOneSizePerTurn();
    void panelOfZeroSizeReportsNothing();
    void lifeLineNeverNegative();

private:
    QObject* make(const QByteArray& qml, const QVariantMap& properties = {});
    QQmlEngine m_engine;
    QTemporaryDir m_dir;
    int m_files = 0;
};

void KitViewsTest::initTestCase()
{
    m_engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
    QVERIFY(m_dir.isValid());
}

// Compiles the text and creates its root object. Returns null after printing the errors when
// either step fails, so callers check the result before using it, and own it afterwards.
QObject* KitViewsTest::make(const QByteArray& qml, const QVariantMap& properties)
{
    QQmlComponent component(&m_engine);
    // The address is only a name; no such file is written. Counting up gives view1.qml, view2.qml
    // and so on, so a printed error tells which text it came from.
    component.setData(qml, QUrl::fromLocalFile(m_dir.filePath(QStringLiteral("view%1.qml").arg(++m_files))));
    if (!component.isReady()) {
        qWarning() << component.errorString();
        return nullptr;
    }
    QObject* made = component.createWithInitialProperties(properties);
    // Creation can fail even after a good compile, for example when a required property is left
    // unset.
    if (!made)
        qWarning() << component.errorString();
    return made;
}

void KitViewsTest::cardHeaderAndContent()
{
    std::unique_ptr<QObject> card(make(R"(
        import QtQuick
        import Vimsel.Kit
        NotchCard {
            kind: "Mic trouble"
            trailing: "12s"
            closable: true
            mark: ({ kind: "warning" })
            NotchCardTitle { objectName: "title"; text: "<b>Nothing heard</b>" }
            NotchCardText { text: "Check the microphone." }
        })"));
    QVERIFY(card);
    auto* item = qobject_cast<QQuickItem*>(card.get());
    // Delayed layout runs only for items in a window. setParentItem() sets the visual parent and
    // not the owner, so the card still belongs to the unique_ptr and outlives this window.
    QQuickWindow window;
    item->setParentItem(window.contentItem());
    window.show();
    QCOMPARE(item->implicitWidth(), 400.0);
    QCOMPARE(item->findChild<QObject*>("kind")->property("text").toString(), QStringLiteral("MIC TROUBLE"));
    QVERIFY(item->findChild<QObject*>("close")->property("visible").toBool());
    // The title's text holds bold tags, and plain text shows them as typed instead of reading them
    // as markup.
    QCOMPARE(item->findChild<QObject*>("title")->property("textFormat").toInt(), int(Qt::PlainText));
    // Padding, header and two rows.
    QVERIFY(item->implicitHeight() > 32 + 22 + 12);
    const double before = item->implicitHeight();
    // The growth of 16 is two gaps, header to title and title to text, each going from 12 to 20.
    item->setProperty("spacing", 20);
    QTRY_COMPARE_WITH_TIMEOUT(item->implicitHeight(), before + 2 * 8, 20000);
}

void KitViewsTest::flowWrapsChildren()
{
    std::unique_ptr<QObject> flow(make(R"(
        import QtQuick
        import Vimsel.Kit
        NotchFlow {
            width: 200
            spacing: 8
            Rectangle { objectName: "a"; implicitWidth: 96; implicitHeight: 28 }
            Rectangle { objectName: "b"; implicitWidth: 96; implicitHeight: 28 }
            Rectangle { objectName: "c"; implicitWidth: 50; implicitHeight: 20 }
        })"));
    QVERIFY(flow);
    auto* item = qobject_cast<QQuickItem*>(flow.get());
    QQuickWindow window;
    item->setParentItem(window.contentItem());
    window.show();
    // 96 + 8 + 96 fills the width of 200 exactly, so "b" still fits in the first row and "c" opens
    // a second.
    QTRY_COMPARE_WITH_TIMEOUT(item->implicitHeight(), 28.0 + 8 + 20, 20000);
    auto* c = item->findChild<QQuickItem*>("c");
    QCOMPARE(c->position(), QPointF(0, 36));
    QCOMPARE(item->findChild<QQuickItem*>("b")->position(), QPointF(104, 0));
}

void KitViewsTest::buttonLooks_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<int>("height");
    QTest::addColumn<int>("padding");
    QTest::addColumn<QColor>("fill");
    QTest::addColumn<QColor>("hover");
    QTest::addColumn<bool>("border");
    // Expected colours come from the kit itself, so the rows check which colour a kind picks and
    // keep passing when the palette changes.
    const NotchKit& kit = NotchKit::shared();
    QTest::newRow("panel") << "panel" << 32 << 14 << kit.raisedFill() << kit.edge() << true;
    QTest::newRow("primary") << "primary" << 32 << 14 << kit.accent() << kit.accentHover() << false;
    QTest::newRow("white") << "white" << 32 << 14 << kit.white() << kit.softText() << false;
    QTest::newRow("chip") << "chip" << 28 << 10 << kit.raisedFill() << kit.edge() << true;
}

void KitViewsTest::buttonLooks()
{
    QFETCH(QString, kind);
    QFETCH(int, height);
    QFETCH(int, padding);
    QFETCH(QColor, fill);
    QFETCH(QColor, hover);
    QFETCH(bool, border);
    const NotchKit& kit = NotchKit::shared();
    const QVariantMap look = kit.buttonLook(kind);
    QCOMPARE(look.value("height").toInt(), height);
    QCOMPARE(look.value("padding").toInt(), padding);
    QCOMPARE(kit.buttonFill(kind, false, true), fill);
    QCOMPARE(kit.buttonFill(kind, true, true), hover);
    QCOMPARE(kit.buttonFill(kind, true, false), fill); // disabled never shows hover
    // The border is judged by its alpha, so a kind without one must give a fully transparent
    // colour.
    QCOMPARE(look.value("border").value<QColor>().alpha() > 0, border);
    // The two factors multiply: 0.82 from the first flag, 0.45 from a false second flag, and 0.369
    // when both apply.
    QCOMPARE(NotchKit::buttonOpacity(true, true), 0.82);
    QCOMPARE(NotchKit::buttonOpacity(false, false), 0.45);
    QCOMPARE(NotchKit::buttonOpacity(true, false), 0.82 * 0.45);
}

void KitViewsTest::foldTabTexts()
{
    // Declared before the tab so that it outlives the QML object that holds a plain pointer to it.
    CardStack stack({});
    std::unique_ptr<QObject> tab(make(R"(
        import QtQuick
        import Vimsel.Notch
        NotchFoldTab { })",
                                      {{"stack", QVariant::fromValue<QObject*>(&stack)}}));
    QVERIFY(tab);
    const QStringList labels{"Talk", "Reply", "Follow up", "Crash report", "Mic trouble"};
    QCOMPARE(NotchKit::foldTabCount(5), QStringLiteral("5 more"));
    // The visible label stops after three of the five names, while the accessible name below
    // spells out the whole list.
    QCOMPARE(NotchKit::foldTabLabels(labels), QStringLiteral("Talk · Reply · Follow up"));
    QCOMPARE(NotchKit::foldTabAccessibleName(labels),
             QStringLiteral("5 more cards: Talk, Reply, Follow up, Crash report, Mic trouble"));
    // The tab counts the cards of its own stack, which is empty, and not the list above.
    QCOMPARE(tab->findChild<QObject*>("count")->property("text").toString(), QStringLiteral("0 more"));
}

void KitViewsTest::panelReportsOneSizePerTurn()
{
    QFile file(m_dir.filePath("Growing.qml"));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("import QtQuick\nItem { implicitWidth: 400; implicitHeight: 100 }\n");
    file.close();
    NotchCardPanel panel(m_engine, QUrl::fromLocalFile(file.fileName()), {});
    QVERIFY2(panel.error().isEmpty(), qPrintable(panel.error()));
    QCOMPARE(panel.fittingSize(), QSizeF(400, 100));
    QList<QSizeF> reports;
    panel.setOnResize([&](const QSizeF& size) { reports << size; });
    // Three changes within one turn of the event loop. Nothing may be reported until the loop
    // runs, and then one report carries the last width and height together.
    panel.card()->setImplicitHeight(120);
    panel.card()->setImplicitHeight(130.2);
    panel.card()->setImplicitWidth(420);
    QVERIFY(reports.isEmpty());
    QTRY_COMPARE_WITH_TIMEOUT(reports.size(), 1, 20000);
    // The height of 130.2 is rounded up to 131, so the window never cuts off a part of a pixel
    // row.
    QCOMPARE(reports.first(), QSizeF(420, 131));
    // One more turn would deliver a second report if one were still queued.
    QCoreApplication::processEvents();
    QCOMPARE(reports.size(), 1);
    QVERIFY(!panel.flags().testFlag(Qt::WindowTransparentForInput));
    QVERIFY(panel.flags().testFlag(Qt::WindowDoesNotAcceptFocus));
}

void KitViewsTest::panelOfZeroSizeReportsNothing()
{
    QFile file(m_dir.filePath("Flat.qml"));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("import QtQuick\nItem { implicitWidth: 400; implicitHeight: 100 }\n");
    file.close();
    // The last argument lets the panel take keyboard focus, which it refuses by default.
    NotchCardPanel panel(m_engine, QUrl::fromLocalFile(file.fileName()), {}, true);
    QVERIFY(!panel.flags().testFlag(Qt::WindowDoesNotAcceptFocus));
    int reports = 0;
    panel.setOnResize([&](const QSizeF&) { ++reports; });
    panel.card()->setImplicitHeight(0);
    // Reports are put off to a later turn, so the loop is run twice before the count is trusted to
    // be final.
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    QCOMPARE(reports, 0);
}

void KitViewsTest::lifeLineNeverNegative()
{
    std::unique_ptr<QObject> line(make(R"(
        import QtQuick
        import Vimsel.Kit
        NotchLifeBar { width: 200; fraction: -0.5 })"));
    QVERIFY(line);
    auto* remaining = line->findChild<QQuickItem*>("remaining");
    // Half of 200 below zero would be -100; the width is held at 0 instead.
    QCOMPARE(remaining->width(), 0.0);
    line->setProperty("fraction", 1.0);
    QTRY_COMPARE_WITH_TIMEOUT(remaining->width(), 200.0, 20000);
}

QTEST_MAIN(KitViewsTest)
#include "tst_kitviews.moc"
