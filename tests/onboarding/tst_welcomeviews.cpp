// The welcome window's content and its kit, drawn offscreen: the header's
// progress marks, the footer by step, the resume banner, key caps, the
// notice, the carets that blink together and the finish card's symbols.

#include "FakeClock.h"
#include "FakeCloud.h"
#include "QuickItems.h"

#include "onboarding/FinishStep.h"
#include "onboarding/WelcomeFlow.h"
#include "onboarding/WelcomeLook.h"
#include "store/Settings.h"

#include <QDateTime>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>
#include <QtQml/qqmlextensionplugin.h>

Q_IMPORT_QML_PLUGIN(Vimsel_OnboardingPlugin)
Q_IMPORT_QML_PLUGIN(Vimsel_KitPlugin)

using namespace vimsel;
using test::findItem;

class TestWelcomeViews : public QObject {
    Q_OBJECT

private:
    QQmlEngine m_engine;
    test::FakeCloud m_cloud;
    std::function<void(QString)> m_slot;

    // One of the module's components with its fields.
    std::unique_ptr<QQuickItem> make(const char* type, const QVariantMap& fields = {})
    {
        QQmlComponent component(
            &m_engine, QUrl(QStringLiteral("qrc:/qt/qml/Vimsel/Onboarding/qml/%1.qml").arg(QLatin1String(type))));
        std::unique_ptr<QObject> made(component.createWithInitialProperties(fields));
        if (!made)
            qWarning() << component.errorString();
        return std::unique_ptr<QQuickItem>(qobject_cast<QQuickItem*>(made.release()));
    }

    std::unique_ptr<WelcomeFlow> flow()
    {
        WelcomeFlow::Services services;
        services.cloud = &m_cloud;
        services.interview.heard = HeardWordsSlot(&m_slot);
        return std::make_unique<WelcomeFlow>(services);
    }

    // The items under `root` of the Qt Quick type `type`.
    static int countOf(QQuickItem* root, const char* type)
    {
        int count = root->inherits(type) ? 1 : 0;
        for (QQuickItem* child : root->childItems())
            count += countOf(child, type);
        return count;
    }

    static QString text(QQuickItem* root, const char* name)
    {
        QQuickItem* item = findItem(root, QString::fromLatin1(name));
        return item ? item->property("text").toString() : QStringLiteral("<none>");
    }

private Q_SLOTS:
    void initTestCase()
    {
        // The kit's own QML types, as the program's engines find them.
        m_engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
    }

    void theShellFollowsTheFlow()
    {
        auto welcome = flow();
        QQmlComponent component(&m_engine, QUrl(QStringLiteral("qrc:/qt/qml/Vimsel/Onboarding/qml/OnboardingView.qml")));
        std::unique_ptr<QObject> made(
            component.createWithInitialProperties({{QStringLiteral("flow"), QVariant::fromValue(welcome.get())}}));
        QVERIFY2(made, qPrintable(component.errorString()));
        auto* view = qobject_cast<QQuickItem*>(made.get());
        QQuickWindow window;
        view->setParentItem(window.contentItem());
        window.resize(800, 640);
        window.show();

        QCOMPARE(text(view, "hint"), QStringLiteral("Sign in to continue."));
        QQuickItem* next = findItem(view, QStringLiteral("continue"));
        QVERIFY(!next->isEnabled());
        QVERIFY(!findItem(view, QStringLiteral("skipSetup"))->isVisible());
        QVERIFY(!findItem(view, QStringLiteral("back"))->isEnabled());
        QTRY_VERIFY_WITH_TIMEOUT(findItem(view, QStringLiteral("page"))->property("item").value<QObject*>(), 20000);
        // Each mark of the progress makes only its own kind's drawing: at the
        // first step one capsule and seven dots, no check and no ring.
        QQuickItem* progress = findItem(view, QStringLiteral("progress"));
        QCOMPARE(countOf(progress, "QQuickCanvasItem"), 0);
        QCOMPARE(countOf(progress, "QQuickText"), 1);
        QCOMPARE(countOf(progress, "QQuickRectangle"), 8);

        m_cloud.token = QStringLiteral("tok");
        m_cloud.setAccount(CloudAccount{});
        QTRY_VERIFY_WITH_TIMEOUT(next->isEnabled(), 20000);
        QVERIFY(next->property("primary").toBool());
        QVERIFY(findItem(view, QStringLiteral("skipSetup"))->isVisible());

        welcome->markCompleted(WelcomeStep::interview);
        welcome->go(WelcomeStep::circle);
        const QList<QQuickItem*> marks = test::itemsNamed(view, QStringLiteral("mark_passed"));
        // The signed-in account and the interview are done; Talk was passed.
        QCOMPARE(marks.size(), 1);
        QCOMPARE(test::itemsNamed(view, QStringLiteral("mark_done")).size(), 2);
        QCOMPARE(test::itemsNamed(view, QStringLiteral("mark_ahead")).size(), 4);
        QCOMPARE(findItem(view, QStringLiteral("progress"))->property("label").toString(),
                 QStringLiteral("Step 4 of 8, Point. Done: Account, The interview. Skipped: Talk."));
        QCOMPARE(text(view, "hint"), QStringLiteral("Try it once, or continue without it."));
        QVERIFY(!next->property("primary").toBool());

        welcome->go(WelcomeStep::finish);
        // The placeholder of the finish page shows the final buttons at once.
        QTRY_VERIFY_WITH_TIMEOUT(findItem(view, QStringLiteral("startUsing"))->isVisible(), 20000);
        QVERIFY(!next->isVisible());
        QVERIFY(!findItem(view, QStringLiteral("skipSetup"))->isVisible());
        QCOMPARE(text(view, "musicText"), QStringLiteral("Music on"));

        // The music switch's tip loads its controls only once it is wanted
        // (the pointer over the switch), then opens over the switch.
        QObject* tip = findItem(view, QStringLiteral("musicTip"));
        QVERIFY(tip && !tip->property("item").value<QObject*>());
        tip->setProperty("shown", true);
        QObject* loaded = tip->property("item").value<QObject*>();
        QVERIFY(loaded);
        QObject* shown = loaded->findChild<QObject*>(QStringLiteral("hoverTip"));
        QVERIFY(shown);
        QCOMPARE(shown->property("parent").value<QQuickItem*>(), findItem(view, QStringLiteral("musicSwitch")));
        QTRY_VERIFY_WITH_TIMEOUT(shown->property("opened").toBool(), 20000);
        QCOMPARE(shown->property("text").toString(), welcome->musicTooltip());
        QVERIFY(!welcome->musicTooltip().isEmpty());
    }

    // Caps: an empty one is its minimum width, "Esc" widens it, the height
    // never changes; "Ctrl" under a large cap reads as a word.
    void keyCaps()
    {
        const auto kbd = [this](const char* symbol) { return make("WelcomeKbd", {{"symbol", QString::fromUtf8(symbol)}}); };
        QCOMPARE(kbd("")->width(), 20.0);
        QCOMPARE(kbd("")->height(), 20.0);
        QVERIFY(kbd("Esc")->width() > kbd("A")->width());
        QCOMPARE(kbd("Right Ctrl")->height(), 20.0);
        auto stage = make("StageKey", {{"symbol", QString()}});
        QCOMPARE(stage->width(), 72.0);
        QCOMPARE(stage->height(), 60.0);
        auto named = make("NamedStageKey", {{"symbol", QStringLiteral("Ctrl")}});
        QCOMPARE(text(named.get(), "keyName"), QStringLiteral("control"));
        auto held = make("HeldLine", {{"caps", QStringList{QStringLiteral("Ctrl"), QStringLiteral("Ctrl")}},
                                      {"text", QStringLiteral("Hold")}});
        QVERIFY(held->width() > 2 * 20 + 28);
    }

    void notices_data()
    {
        QTest::addColumn<bool>("compact");
        QTest::addColumn<QString>("detail");
        QTest::addColumn<bool>("leadShown");
        QTest::addColumn<bool>("leadBold");
        QTest::newRow("compact, no detail") << true << "" << true << false;
        QTest::newRow("compact with detail") << true << "Try again." << false << false;
        QTest::newRow("full, no detail") << false << "" << true << true;
    }
    void notices()
    {
        QFETCH(bool, compact);
        QFETCH(QString, detail);
        QFETCH(bool, leadShown);
        QFETCH(bool, leadBold);
        auto notice = make("WelcomeNotice", {{"lead", QStringLiteral("<b>No mic</b>")}, {"detail", detail},
                                             {"compact", compact}});
        QVERIFY(notice);
        QQuickItem* lead = findItem(notice.get(), QStringLiteral("noticeLead"));
        QCOMPARE(lead->isVisible(), leadShown);
        QCOMPARE(lead->property("font").value<QFont>().weight() == QFont::DemiBold, leadBold);
        // Outside text never renders as markup.
        QCOMPARE(lead->property("textFormat").toInt(), int(Qt::PlainText));
        QCOMPARE(findItem(notice.get(), QStringLiteral("noticeDetail"))->isVisible(), !detail.isEmpty());
    }

    // The phase comes from the clock, so carets made apart blink together:
    // on for the first half of each second since 2001.
    void caretsBlinkTogether()
    {
        const double reference = QDateTime(QDate(2001, 1, 1), QTime(0, 0), Qt::UTC).toMSecsSinceEpoch();
        QVERIFY(WelcomeLook::caretOn(reference + 100));
        QVERIFY(!WelcomeLook::caretOn(reference + 600));
        QVERIFY(WelcomeLook::caretOn(reference + 1000));
        auto a = make("BlinkingCaret");
        QTest::qWait(250);
        auto b = make("BlinkingCaret");
        int together = 0;
        for (int i = 0; i < 12; ++i) {
            QTest::qWait(120);
            together += a->property("shown") == b->property("shown");
        }
        // Each re-reads the clock every 50 ms: they may part only for a
        // moment at a switch.
        QVERIFY2(together >= 8, qPrintable(QString::number(together)));
    }

    // The finish card's three things to try each draw their own symbol in
    // the column before their words: a microphone, a message, a keyboard.
    void finishCardDrawsItsSymbols()
    {
        test::FakeClock clock;
        WelcomeFlow::Services services;
        services.cloud = &m_cloud;
        services.interview.heard = HeardWordsSlot(&m_slot);
        services.pageModels.insert(WelcomeStep::finish, [&clock](WelcomeFlow& flow, QObject* page) -> QObject* {
            FinishStep::Services steps;
            steps.clock = &clock;
            steps.settings = [] { return Settings(); };
            steps.screen = [] { return nullptr; };
            return new FinishStep(flow, steps, page);
        });
        WelcomeFlow welcome(services);
        welcome.go(WelcomeStep::finish);
        auto page = make("FinishStepPage", {{"flow", QVariant::fromValue(&welcome)}});
        QVERIFY(page);
        QQuickWindow window;
        window.setColor(Qt::white);
        page->setParentItem(window.contentItem());
        window.resize(640, 560);
        page->setSize(window.size());
        window.show();
        QTRY_COMPARE_WITH_TIMEOUT(findItem(page.get(), QStringLiteral("revealed"))->opacity(), 1.0, 20000);

        const QList<QQuickItem*> symbols = test::itemsNamed(page.get(), QStringLiteral("rowSymbol"));
        QCOMPARE(symbols.size(), 3);
        const QImage shot = window.grabWindow().convertToFormat(QImage::Format_RGB32);
        QList<QImage> drawn;
        for (QQuickItem* symbol : symbols) {
            const QRect box = symbol->mapRectToScene(QRectF(QPointF(), symbol->size())).toAlignedRect();
            const QImage part = shot.copy(box);
            int ink = 0;
            for (int y = 0; y < part.height(); ++y)
                for (int x = 0; x < part.width(); ++x)
                    ink += qGray(part.pixel(x, y)) < 120;
            QVERIFY2(ink >= 12, qPrintable(QStringLiteral("%1 ink pixels").arg(ink)));
            drawn << part;
        }
        QVERIFY(drawn[0] != drawn[1] && drawn[1] != drawn[2] && drawn[0] != drawn[2]);
    }

    void lightAndDark()
    {
        WelcomeLook& look = WelcomeLook::shared();
        look.setDark(false);
        QCOMPARE(look.paper(), QColor(0xFB, 0xFB, 0xF8));
        QCOMPARE(look.ink(), QColor(0x16, 0x16, 0x1D));
        look.setDark(true);
        QCOMPARE(look.paper(), QColor(0x16, 0x16, 0x1D));
        QCOMPARE(look.dots(), QColor(0x2E, 0x2E, 0x38));
        QCOMPARE(look.butter(), QColor(0xFF, 0xF4, 0xC2));
        look.setDark(false);
    }
};

QTEST_MAIN(TestWelcomeViews)
#include "tst_welcomeviews.moc"
