// The bridge between a stored text and its editor: every kind of editor
// and every field of the kit, given a text that a TextEdit hands back
// otherwise (no-break spaces, line and paragraph separators, carriage
// returns, frame marks), reports nothing until the user edits, and then
// only the edit, every other character as stored; a long paste is joined
// to the stored text the same way.

#include "QuickItems.h"

#include "kit/EditorGuard.h"
#include "kit/LongText.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>
#include <QtQml/qqmlextensionplugin.h>

#include <memory>

Q_IMPORT_QML_PLUGIN(Vimsel_KitPlugin)

using namespace vimsel;

class TestEditorGuard : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { m_engine.addImportPath(QStringLiteral("qrc:/qt/qml")); }
    void merges_data();
    void merges();
    void editorsChangeNothingUnasked_data();
    void editorsChangeNothingUnasked();

private:
    QQmlEngine m_engine;
};

void TestEditorGuard::merges_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QString>("now");
    QTest::addColumn<QString>("merged");
    QTest::newRow("nothing changed") << "a\u00a0b" << "a b" << "a b" << "a\u00a0b";
    QTest::newRow("a letter after a no-break space") << "price:\u00a0100" << "price: 100" << "price: 1000"
                                                      << "price:\u00a01000";
    QTest::newRow("a letter before it") << "\u00a0x" << " x" << "y x" << "y\u00a0x";
    QTest::newRow("separators kept") << "a\u2028b\u2029c" << "a\nb\nc" << "a\nbb\nc" << "a\u2028bb\u2029c";
    QTest::newRow("a carriage return and line feed kept")
        << "one\r\ntwo\r\n" << "one\ntwo\n" << "one\ntwos\n" << "one\r\ntwos\r\n";
    QTest::newRow("a lone carriage return kept") << "a\rb" << "a\nb" << "a\nbc" << "a\rbc";
    QTest::newRow("the edited separator goes") << "a\u2028b" << "a\nb" << "ab" << "ab";
    QTest::newRow("frame marks kept") << "\ufdd0x\ufdd1" << "\nx\n" << "\nxy\n" << "\ufdd0xy\ufdd1";
    QTest::newRow("all replaced") << "a\u00a0b" << "a b" << "z" << "z";
    QTest::newRow("no rendition of it") << "abc" << "xyz" << "xyzw" << "xyzw";
}

void TestEditorGuard::merges()
{
    QFETCH(QString, stored);
    QFETCH(QString, shown);
    QFETCH(QString, now);
    QFETCH(QString, merged);
    QCOMPARE(EditorGuard::merged(stored, shown, now), merged);
}

void TestEditorGuard::editorsChangeNothingUnasked_data()
{
    QTest::addColumn<QString>("editor");
    QTest::addColumn<QString>("character");
    const QList<std::pair<const char*, QString>> characters{
        {"no-break space", QStringLiteral("\u00a0")},    {"line separator", QStringLiteral("\u2028")},
        {"paragraph separator", QStringLiteral("\u2029")}, {"CR LF", QStringLiteral("\r\n")},
        {"CR", QStringLiteral("\r")},                     {"frame mark", QStringLiteral("\ufdd0")},
    };
    // Bare editors beside a guard, and the kit's fields (their own guard).
    const QStringList editors{
        "TextEdit { id: e; objectName: \"input\"; width: 480 } EditorGuard { editor: e; text: page.stored;"
        " onEdited: text => page.take(text) }",
        "TextArea { id: e; objectName: \"input\"; width: 480 } EditorGuard { editor: e; text: page.stored;"
        " onEdited: text => page.take(text) }",
        "TextInput { id: e; objectName: \"input\"; width: 480 } EditorGuard { editor: e; text: page.stored;"
        " onEdited: text => page.take(text) }",
        "TextField { id: e; objectName: \"input\"; width: 480 } EditorGuard { editor: e; text: page.stored;"
        " onEdited: text => page.take(text) }",
        "SettingsInlineField { objectName: \"field\"; width: 480; text: page.stored; onEdited: text => page.take(text) }",
        "SettingsInlineField { objectName: \"field\"; maxLines: 4; width: 480; text: page.stored;"
        " onEdited: text => page.take(text) }",
        "SettingsField { objectName: \"field\"; width: 480; text: page.stored; onEdited: text => page.take(text) }",
        "SettingsField { objectName: \"field\"; maxLines: 4; width: 480; text: page.stored;"
        " onEdited: text => page.take(text) }",
        "SettingsEditor { objectName: \"field\"; width: 480; text: page.stored; onEdited: text => page.take(text) }",
        "LineField { objectName: \"field\"; width: 480; text: page.stored; onEdited: text => page.take(text) }",
        "TextBox { objectName: \"field\"; width: 480; text: page.stored; onEdited: text => page.take(text) }",
    };
    for (const QString& editor : editors) {
        for (const auto& [name, character] : characters)
            QTest::addRow("%s, %s", qPrintable(editor.section(u' ', 0, 0) + (editor.contains("maxLines") ? "(lines)" : "")),
                          name)
                << editor << character;
    }
}

void TestEditorGuard::editorsChangeNothingUnasked()
{
    QFETCH(QString, editor);
    QFETCH(QString, character);
    QQuickWindow window;
    window.resize(500, 300);
    QQmlComponent component(&m_engine);
    component.setData(("import QtQuick\nimport QtQuick.Controls.Basic\nimport Vimsel.Kit\n"
                       "Item { id: page; width: 500; height: 300; property string stored; property int edits: 0\n"
                       "function take(text) { page.edits += 1; page.stored = text }\n"
                       + editor + " }\n")
                          .toUtf8(),
                      QUrl());
    // Given while the editor is being made, as a page gives it.
    const QString stored = QStringLiteral("price:") + character + QStringLiteral("100") + character + QStringLiteral("EUR");
    std::unique_ptr<QObject> made(component.createWithInitialProperties({{"stored", stored}}));
    auto* page = qobject_cast<QQuickItem*>(made.get());
    QVERIFY2(page, qPrintable(component.errorString()));
    page->setParentItem(window.contentItem());
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QQuickItem* input = test::findItem(page, QStringLiteral("input"));
    if (!input) {
        QQuickItem* field = test::findItem(page, QStringLiteral("field"));
        input = field->property("input").value<QQuickItem*>();
        for (const char* name : {"editor", "lines", "line"}) {
            if (input)
                break;
            QQuickItem* inner = test::findItem(field, QString::fromLatin1(name));
            if (inner && inner->isVisible()) {
                input = inner;
                break;
            }
        }
    }
    QVERIFY(input);

    // Opened, focused and closed: nothing is reported, the text stays;
    // given again once made, the same.
    QCOMPARE(page->property("edits").toInt(), 0);
    page->setProperty("stored", QString());
    page->setProperty("stored", stored);
    QVERIFY(QMetaObject::invokeMethod(input, "forceActiveFocus"));
    QTRY_VERIFY_WITH_TIMEOUT(input->hasActiveFocus(), 20000);
    QVERIFY(!input->property("text").toString().isEmpty());
    input->setFocus(false);
    QCOMPARE(page->property("edits").toInt(), 0);
    QCOMPARE(page->property("stored").toString(), stored);

    // One letter typed at the end, one at the start: every other
    // character is kept as stored.
    QVERIFY(QMetaObject::invokeMethod(input, "forceActiveFocus"));
    QTRY_VERIFY_WITH_TIMEOUT(input->hasActiveFocus(), 20000);
    input->setProperty("cursorPosition", input->property("length").toInt());
    QTest::keyClick(&window, Qt::Key_S);
    QCOMPARE(page->property("stored").toString(), stored + QStringLiteral("s"));
    input->setProperty("cursorPosition", 0);
    QTest::keyClick(&window, Qt::Key_Dollar, Qt::ShiftModifier);
    QCOMPARE(page->property("stored").toString(), QStringLiteral("$") + stored + QStringLiteral("s"));
    QTest::keyClick(&window, Qt::Key_Backspace);
    QCOMPARE(page->property("stored").toString(), stored + QStringLiteral("s"));
    QCOMPARE(page->property("edits").toInt(), 3);

    // A paste long enough to stay out of the editor joins the stored text
    // at the cursor.
    const QString words = QStringLiteral("word ").repeated(5000);
    QVERIFY(LongText::isLong(words));
    QGuiApplication::clipboard()->setText(words);
    input->setProperty("cursorPosition", input->property("length").toInt());
    QTest::keyClick(&window, Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(page->property("stored").toString(), stored + QStringLiteral("s") + words);
    QVERIFY(!LongText::isLong(input->property("text").toString()));
}

QTEST_MAIN(TestEditorGuard)
#include "tst_editorguard.moc"
