/*
 * Drives the typed-question card in live QML windows and checks its model, geometry, hint and
 * closing rules. A rig hands the panel a QML engine plus callbacks for the pointer and the
 * screens, and gathers submitted text in a list. Opening a card picks a screen from those
 * callbacks; text changes then feed the model, which decides the hint and the card's height.
 * Return or a direct submit passes the text on and closes the card, while Escape closes it with
 * nothing submitted. The keyboard tests wait for an active window first, since Escape only counts
 * there.
 */
#include "screen/TypedQuestionPanel.h"

#include <QGuiApplication>
#include <QQmlEngine>
#include <QQuickItem>
#include <QSignalSpy>
#include <QTest>
#include <QWindow>
#include <QtQml/qqmlextensionplugin.h>

// These macros make a statically linked QML module part of the binary, and they must stand outside
// any namespace.
Q_IMPORT_QML_PLUGIN(Vimsel_KitPlugin)
Q_IMPORT_QML_PLUGIN(Vimsel_ScreenPlugin)

using namespace vimsel;

namespace {

// Searches the whole object tree below root by objectName, not by QML id, and returns null when
// nothing matches.
QQuickItem* named(QQuickItem* root, const char* name)
{
    return root->findChild<QQuickItem*>(QLatin1String(name));
}

struct Rig {
    // Declared before the panel, so it is destroyed after the panel that was given its address.
    QQmlEngine engine;
    QPointF pointer{300, 200};
    QList<QRect> screens{QRect(0, 0, 1512, 982), QRect(1512, 0, 1920, 1080)};
    std::unique_ptr<TypedQuestionPanel> panel;
    QStringList submitted;

    Rig()
    {
        engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
        TypedQuestionPanel::Dependencies deps;
        deps.engine = &engine;
        // Both callbacks read the members at call time, so a test can move the pointer or clear
        // the screens after construction, as long as it does so before show().
        deps.pointer = [this] { return pointer; };
        deps.screens = [this] { return screens; };
        panel = std::make_unique<TypedQuestionPanel>(deps);
        panel->onSubmit = [this](const QString& text) { submitted << text; };
    }
};

} // namespace

class TypedQuestionTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void agentForm_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("agent");
        QTest::newRow("agent: x") << "agent: x" << true;
        QTest::newRow("Agent, please") << "Agent, please" << true;
        QTest::newRow("spaces then AGENT go") << "   AGENT go" << true;
        QTest::newRow("the word alone") << "agent" << true;
        QTest::newRow("trailing spaces") << "agent   " << true;
        QTest::newRow("agents") << "agents" << false;
        QTest::newRow("agen") << "agen" << false;
        // Leading spaces are skipped, but a leading line break is not.
        QTest::newRow("a line break first") << "\nagent x" << false;
        QTest::newRow("empty") << "" << false;
    }

    void agentForm()
    {
        QFETCH(QString, text);
        QFETCH(bool, agent);
        QCOMPARE(TypePromptModel::isAgentForm(text), agent);
    }

    void hints()
    {
        TypePromptModel model;
        QCOMPARE(model.hint(), QStringLiteral("sends"));
        model.setText(QStringLiteral("w"));
        QCOMPARE(model.hint(), QStringLiteral("sends \u00b7 the answer comes as text"));
        model.setText(QStringLiteral("agent: w"));
        QCOMPARE(model.hint(), QStringLiteral("starts it"));
    }

    void theCardHangsFromTheTopAndGrowsForTheAgent()
    {
        Rig rig;
        rig.pointer = {2000, 500};
        QSignalSpy shown(rig.panel.get(), &TypedQuestionPanel::typePromptShown);
        rig.panel->show();
        QCOMPARE(shown.size(), 1);
        NotchCardPanel* card = rig.panel->panel();
        QVERIFY(card);
        QVERIFY2(card->error().isEmpty(), qPrintable(card->error()));
        // The pointer at x = 2000 is on the second screen, whose centre is 1512 + 960 = 2472. Half
        // the card's width of 568 is 284, so its left edge is 2188.
        QCOMPARE(card->geometry(), QRect(1512 + 960 - 284, 0, 568, 160));
        QQuickItem* agentRow = named(card->card(), "agentRow");
        QVERIFY(agentRow);
        QVERIFY(!agentRow->isVisible());
        rig.panel->textChanged(QStringLiteral("agent: x"));
        // Only the height changes, from 160 to 206; the card stays centred and at the top.
        QCOMPARE(card->geometry(), QRect(1512 + 960 - 284, 0, 568, 206));
        QVERIFY(agentRow->isVisible());
        QCOMPARE(named(card->card(), "hint")->property("text").toString(), QStringLiteral("starts it"));
        rig.panel->textChanged(QStringLiteral("agen"));
        QCOMPARE(card->geometry(), QRect(1512 + 960 - 284, 0, 568, 160));
        QCOMPARE(named(card->card(), "hint")->property("text").toString(),
                 QStringLiteral("sends \u00b7 the answer comes as text"));
    }

    void returnHandsTheTextOnAsTyped()
    {
        Rig rig;
        rig.panel->show();
        QVERIFY(rig.panel->panel());
        QQuickItem* field = named(rig.panel->panel()->card(), "field");
        QVERIFY(field);
        field->setProperty("text", QStringLiteral("  what is this? "));
        // Raises the field's own signal by name, so the QML handler runs without a key event or an
        // active window.
        QMetaObject::invokeMethod(field, "accepted");
        QCOMPARE(rig.submitted, QStringList{"  what is this? "});
        QVERIFY(!rig.panel->panel());
        // Empty text still goes on; without a receiver Return only closes.
        rig.panel->show();
        rig.panel->submit(QString());
        QCOMPARE(rig.submitted, QStringList({"  what is this? ", ""}));
        rig.panel->onSubmit = nullptr;
        rig.panel->show();
        rig.panel->submit(QStringLiteral("x"));
        QVERIFY(!rig.panel->panel());
    }

    void twoOpeningsLeaveOneCardAndOneEscape()
    {
        Rig rig;
        rig.panel->show();
        rig.panel->textChanged(QStringLiteral("typed"));
        // A QPointer turns null when its object is destroyed, so the old card can be watched
        // without a dangling pointer.
        QPointer<NotchCardPanel> first = rig.panel->panel();
        rig.panel->show();
        QCOMPARE(rig.panel->model().text(), QString());
        QVERIFY(rig.panel->panel() != first.data());
        // The first card may outlive the second show(), so this runs the event loop until it is
        // gone.
        QTRY_VERIFY_WITH_TIMEOUT(!first, 20000);
        QCOMPARE(rig.panel->escapeHandlers(), 1);

        NotchCardPanel* card = rig.panel->panel();
        QVERIFY(QTest::qWaitForWindowActive(card));
        QTest::keyClick(card, Qt::Key_Escape);
        QVERIFY(!rig.panel->panel());
        QVERIFY(rig.submitted.isEmpty());
    }

    void escapeElsewhereLeavesTheCard()
    {
        Rig rig;
        rig.panel->show();
        NotchCardPanel* card = rig.panel->panel();
        QVERIFY(QTest::qWaitForWindowActive(card));
        QWindow other;
        other.resize(100, 100);
        other.show();
        other.requestActivate();
        QVERIFY(QTest::qWaitForWindowActive(&other));
        QTest::keyClick(&other, Qt::Key_Escape);
        QCOMPARE(rig.panel->panel(), card);
    }

    void noScreenNoCard()
    {
        Rig rig;
        // The signal is still expected once, although no card can be placed.
        rig.screens.clear();
        QSignalSpy shown(rig.panel.get(), &TypedQuestionPanel::typePromptShown);
        rig.panel->show();
        QCOMPARE(shown.size(), 1);
        QVERIFY(!rig.panel->panel());
    }
};

QTEST_MAIN(TypedQuestionTest)
#include "tst_typedquestion.moc"
