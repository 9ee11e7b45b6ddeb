/*
 * Checks the colours and sizes of the TalkKit controls. Colours and borders come straight from the
 * static functions of TalkKit, while sizes and opacity are read from real controls that make()
 * creates from short QML snippets.
 */
#include "cards/TalkKit.h"

#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QTest>
#include <QtQml/qqmlextensionplugin.h>

#include <memory>

Q_IMPORT_QML_PLUGIN(Vimsel_CardsPlugin)

using namespace vimsel;

class TalkKitTest : public QObject {
    Q_OBJECT

private:
    QQmlEngine m_engine;

    // Compiles the snippet with both imports put in front and hands the item to the caller, who
    // owns it. On failure it prints the QML errors and returns null. The item outlives the
    // component but not the engine, which is a member and so lasts through the tests.
    std::unique_ptr<QQuickItem> make(const QByteArray& qml)
    {
        QQmlComponent component(&m_engine);
        component.setData("import QtQuick\nimport Vimsel.Cards\n" + qml, QUrl(QStringLiteral("qrc:/test.qml")));
        auto* item = qobject_cast<QQuickItem*>(component.create());
        if (!item)
            qWarning() << component.errorString();
        return std::unique_ptr<QQuickItem>(item);
    }

private Q_SLOTS:
    void initTestCase() { m_engine.addImportPath(QStringLiteral("qrc:/qt/qml")); }

    void buttonStyles_data()
    {
        QTest::addColumn<int>("style");
        QTest::addColumn<QColor>("text");
        QTest::addColumn<QColor>("fill");
        QTest::addColumn<QColor>("pressed");
        QTest::newRow("panel") << int(TalkKit::ButtonStyle::Panel) << QColor(255, 255, 255) << QColor(38, 38, 47) << QColor(58, 58, 70);
        QTest::newRow("primary") << int(TalkKit::ButtonStyle::Primary) << QColor(22, 22, 29) << QColor(255, 106, 43) << QColor(242, 86, 26);
        QTest::newRow("inverse") << int(TalkKit::ButtonStyle::Inverse) << QColor(22, 22, 29) << QColor(255, 255, 255) << QColor(201, 201, 212);
        // Given as a fraction because QColor compares finer than 8 bits: 240 / 255 is about 0.941
        // and would not equal 0.94.
        QTest::newRow("paper") << int(TalkKit::ButtonStyle::Paper) << QColor(22, 22, 29) << QColor(255, 255, 255)
                               << QColor::fromRgbF(0.94f, 0.94f, 0.94f);
    }

    void buttonStyles()
    {
        QFETCH(int, style);
        QFETCH(QColor, text);
        QFETCH(QColor, fill);
        QFETCH(QColor, pressed);
        const auto kind = TalkKit::ButtonStyle(style);
        const QVariantMap look = TalkKit::buttonLook(kind);
        QCOMPARE(look.value(QStringLiteral("text")).value<QColor>(), text);
        QCOMPARE(TalkKit::buttonFill(kind, false), fill);
        QCOMPARE(TalkKit::buttonFill(kind, true), pressed);
    }

    // A disabled button is dimmed as a whole through its opacity, and no separate colours exist
    // for it in the table above.
    void disabledButtonKeepsItsColours()
    {
        auto button = make("TalkKitButton { text: \"Send\"; style: TalkKit.Primary; enabled: false }");
        QVERIFY(button);
        QCOMPARE(button->opacity(), 0.45);
        QCOMPARE(button->height(), 32.0);
        auto enabled = make("TalkKitButton { text: \"Send\"; style: TalkKit.Primary }");
        QCOMPARE(enabled->opacity(), 1.0);
        // Equal widths mean that enabling a button does not move its neighbours.
        QCOMPARE(enabled->width(), button->width());
    }

    void chipAndKeycap()
    {
        auto plain = make("TalkKitChip { text: \"Notes\" }");
        auto dotted = make("TalkKitChip { text: \"Notes\"; hasDot: true; dot: \"red\"; selected: true }");
        QVERIFY(plain && dotted);
        // The chips differ in both dot and selection, so the 16 covers the two changes together.
        QCOMPARE(dotted->width() - plain->width(), 16.0);
        QCOMPARE(plain->height(), 28.0);
        QCOMPARE(TalkKit::chipBorder(false), 0.0);
        QCOMPARE(TalkKit::chipBorder(true), 2.0);

        auto one = make("TalkKitKeycap { text: \"K\" }");
        auto longer = make("TalkKitKeycap { text: \"Return\" }");
        // A single letter gives a square cap; longer text widens it beyond 20.
        QCOMPARE(one->width(), 20.0);
        QCOMPARE(one->height(), 20.0);
        QVERIFY(longer->width() > 20.0);
        QCOMPARE(TalkKit::kindText(QStringLiteral("Talk · list")), QStringLiteral("TALK · LIST"));
    }
};

QTEST_MAIN(TalkKitTest)
#include "tst_talkkit.moc"
