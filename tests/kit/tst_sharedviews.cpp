// The kit's views that several areas draw: the voice bars, the recording
// dot and the undo bar, offscreen, set up as each of their users sets them.

#include "QuickItems.h"

#include "kit/WindowPalette.h"

#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QTest>
#include <QtQml/qqmlextensionplugin.h>

#include <memory>

// Builds small QML snippets against the statically linked kit module and checks the resulting
// items from C++, by their properties, their geometry or the pixels of a grabbed window. Each test
// function takes its rows from the function of the same name ending in _data, and a row carries
// the QML properties to set or a flag that picks the snippet. The snippets go through make(),
// which compiles them on one engine shared by all rows. The engine needs its import path before
// the first snippet is compiled, so that is set in initTestCase().
Q_IMPORT_QML_PLUGIN(Vimsel_KitPlugin)

using namespace vimsel;

namespace {

// Drops the alpha byte so that palette colours compare equal to grabbed pixels masked the same
// way.
QRgb rgb(const QColor& color)
{
    return color.rgb() & 0xFFFFFF;
}

// The bars in their order, left to right.
QList<QQuickItem*> barsOf(QQuickItem* root)
{
    // Looks exactly two levels down and knows a bar only by its width of 3, so a bar of another
    // width or nesting drops out and the count check fails. x is relative to the parent, so the
    // sort gives the drawn order only for bars sharing a row.
    QList<QQuickItem*> out;
    for (QQuickItem* row : root->childItems()) {
        for (QQuickItem* child : row->childItems()) {
            if (child->width() == 3)
                out << child;
        }
    }
    std::sort(out.begin(), out.end(), [](QQuickItem* a, QQuickItem* b) { return a->x() < b->x(); });
    return out;
}

} // namespace

class TestSharedViews : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { m_engine.addImportPath(QStringLiteral("qrc:/qt/qml")); }

    void voiceBars_data()
    {
        QTest::addColumn<QByteArray>("setup");
        QTest::addColumn<QList<double>>("heights");
        QTest::addColumn<QColor>("tone");
        QTest::addColumn<bool>("moving");
        // The tone expected of the rows that set none.
        const QColor cyan(0x8F, 0xE3, 0xF5);
        // The island's bars: idle, and live with reduced motion (the last
        // four levels average 0.5: amplitude 0.88, heights 0.922 of base).
        QTest::newRow("idle") << QByteArray() << QList<double>{6, 14, 18, 10, 16, 7, 12} << cyan << false;
        // For example, the base height 18 becomes 18 * 0.922 = 16.596.
        QList<double> live;
        for (double base : {6, 14, 18, 10, 16, 7, 12})
            live << base * (0.88 * 0.65 + 0.35);
        QTest::newRow("live, reduced motion") << QByteArray("levels: [0.9, 0.5, 0.5, 0.5, 0.5]; reduceMotion: true")
                                              << live << cyan << false;
        // The empty list means that no heights are compared; size, count, centring and colours
        // still are.
        QTest::newRow("live") << QByteArray("levels: [0]; t: 0.9") << QList<double>{} << cyan << true;
        // The onboarding bubble's: its own heights, blue and moving.
        QTest::newRow("own heights") << QByteArray("moving: true; tone: \"#4A7DFF\"; "
                                                   "barHeight: function(index, t) { return index + t }; t: 2")
                                     << QList<double>{2, 3, 4, 5, 6, 7, 8} << QColor(0x4A, 0x7D, 0xFF) << true;
    }
    void voiceBars()
    {
        QFETCH(QByteArray, setup);
        QFETCH(QList<double>, heights);
        QFETCH(QColor, tone);
        std::unique_ptr<QQuickItem> bars = make("VoiceBars { " + setup + " }");
        QVERIFY(bars);
        QCOMPARE(bars->width(), 7 * 3 + 6 * 3.0);
        QCOMPARE(bars->height(), 18.0);
        // QTEST reads the expected value from the row's column itself, so "moving" needs no
        // QFETCH.
        QTEST(bars->property("moving").toBool(), "moving");
        const QList<QQuickItem*> drawn = barsOf(bars.get());
        // Ends the test on a wrong count, before the loop indexes the list.
        QCOMPARE(drawn.size(), 7);
        for (int i = 0; i < 7; ++i) {
            if (!heights.isEmpty())
                QVERIFY2(qAbs(drawn[i]->height() - heights[i]) < 1e-9, qPrintable(QString::number(i)));
            // Centred on the middle line, to the half point.
            const QRectF place = drawn[i]->mapRectToItem(bars.get(), QRectF(0, 0, 3, drawn[i]->height()));
            // The bars are 18 high, so the middle is 9. A bar 7 high placed at a whole y of 5 or 6
            // centres on 8.5 or 9.5, and both pass.
            QVERIFY2(qAbs(place.center().y() - 9) <= 0.5, qPrintable(QString::number(i)));
            const QColor color = drawn[i]->property("color").value<QColor>();
            // Colours go in pairs: bars 0, 1, 4 and 5 take the tone, bars 2, 3 and 6 the accent.
            QCOMPARE(color, i % 4 < 2 ? tone : WindowPalette::accent());
        }
    }

    void recordingDot_data()
    {
        QTest::addColumn<bool>("paused");
        QTest::addColumn<QRgb>("centre");
        QTest::addColumn<QRgb>("ring");
        QTest::newRow("recording") << false << rgb(WindowPalette::accent()) << rgb(WindowPalette::accent());
        QTest::newRow("paused") << true << rgb(Qt::white) << rgb(WindowPalette::muted());
    }
    void recordingDot()
    {
        QFETCH(bool, paused);
        QQuickWindow window;
        window.setColor(Qt::white);
        window.resize(40, 40);
        std::unique_ptr<QQuickItem> dot = make(paused ? "RecordingDot { paused: true }" : "RecordingDot {}");
        QVERIFY(dot);
        // This sets only the visual parent; the unique_ptr still owns the dot.
        dot->setParentItem(window.contentItem());
        dot->setPosition({10, 10});
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        const QImage image = window.grabWindow();
        // The dot sits at (10, 10), so this pixel is 7 points in from its left and top. Pixels and
        // points agree only at a device pixel ratio of 1.
        QTEST(image.pixel(17, 17) & 0xFFFFFF, "centre");
        // The ring's edge, 4 points in from the dot's left.
        QTEST(image.pixel(14, 17) & 0xFFFFFF, "ring");
        // The halo, a point in: a light tint of the accent, or nothing.
        const QColor halo = QColor(image.pixel(11, 17));
        if (paused) {
            QCOMPARE(rgb(halo), rgb(Qt::white));
        } else {
            // A translucent accent over the white window lifts green and blue towards 255, so the
            // check takes a range and leaves the exact opacity open.
            QVERIFY(halo.red() == 255 && halo.green() > WindowPalette::accent().green() && halo.blue() > 150);
        }
    }

    void undoBar_data()
    {
        QTest::addColumn<QByteArray>("setup");
        QTest::addColumn<bool>("closable");
        QTest::addColumn<double>("radius");
        QTest::addColumn<bool>("keyUndoes");
        // The library page's floating bar and the meetings tab's docked one.
        QTest::newRow("floating") << QByteArray() << false << 14.0 << true;
        QTest::newRow("docked") << QByteArray("floating: false; closable: true; symbol: \"\"; lines: 2; "
                                              "undoKey: false; width: 300")
                                << true << 10.0 << false;
    }
    void undoBar()
    {
        QFETCH(QByteArray, setup);
        QFETCH(bool, closable);
        QFETCH(bool, keyUndoes);
        QQuickWindow window;
        window.resize(500, 200);
        std::unique_ptr<QQuickItem> bar
            = make("UndoBar { text: \"Deleted a meeting with a long title\"; " + setup + " }");
        QVERIFY(bar);
        bar->setParentItem(window.contentItem());
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QVERIFY(!bar->isVisible());
        bar->setProperty("shown", true);
        // The opacity may take time to reach 1, so this polls while events run. The checks below
        // then see the bar fully shown.
        QTRY_VERIFY_WITH_TIMEOUT(bar->opacity() == 1.0, 20000);
        QVERIFY(bar->isVisible());
        QTEST(test::findItem(bar.get(), QStringLiteral("undoBarFill"))->property("radius").toDouble(), "radius");
        QCOMPARE(test::findItem(bar.get(), QStringLiteral("closeButton"))->isVisible(), closable);
        // The docked row sets closable and two lines together, so the one column stands for both.
        QCOMPARE(test::findItem(bar.get(), QStringLiteral("undoText"))->property("maximumLineCount").toInt(),
                 closable ? 2 : 1);
        // The signal is declared in QML and has no C++ member to point at, hence the string form.
        QSignalSpy undo(bar.get(), SIGNAL(undo()));
        // A key shortcut fires only in an active window. Without the wait, the docked row's count
        // of 0 would prove nothing.
        window.requestActivate();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        QTest::keyClick(&window, Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(undo.size(), keyUndoes ? 1 : 0);
    }

private:
    std::unique_ptr<QQuickItem> make(const QByteArray& body)
    {
        QQmlComponent component(&m_engine);
        // The body must be a single root object, as the imports are put in front of it.
        component.setData("import QtQuick\nimport Vimsel.Kit\n" + body, QUrl(QStringLiteral("qrc:/piece.qml")));
        // The kit's module loads on the engine's thread.
        if (!QTest::qWaitFor([&] { return !component.isLoading(); }, 10000))
            qWarning("the piece did not load within 10 s");
        // The caller owns the item. A failed or unfinished load gives null here, which the tests
        // catch with QVERIFY.
        std::unique_ptr<QQuickItem> item(qobject_cast<QQuickItem*>(component.create()));
        if (!item)
            qWarning().noquote() << component.errorString();
        return item;
    }

    // A member, so that it outlives the items, which are locals of the test functions.
    QQmlEngine m_engine;
};

QTEST_MAIN(TestSharedViews)
#include "tst_sharedviews.moc"
