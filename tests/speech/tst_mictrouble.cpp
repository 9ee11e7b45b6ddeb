#include "NotchCardFit.h"
#include "FakeAudioDeviceService.h"
#include "ScopedEnv.h"
#include "TempDataFolder.h"
#include "store/Store.h"
#include "speech/AudioDevice.h"
#include "speech/MicTrouble.h"

#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QTest>
#include <QtQml/qqmlextensionplugin.h>

Q_IMPORT_QML_PLUGIN(Vimsel_KitPlugin)
Q_IMPORT_QML_PLUGIN(Vimsel_SpeechPlugin)

using namespace vimsel;

namespace {

// Records what the card asks of the notch stack.
class FakeNotch : public NotchPresenter {
public:
    int presented = 0;
    int dismissed = 0;
    bool pointerOver = false;
    Slot slot = Slot::Other;
    QString label;
    QUrl view;
    std::function<void()> clear;
    QPointer<NotchLife> life;

    void present(QObject*, const QUrl& v, Slot s, const QString& l, std::function<void()> c) override
    {
        ++presented;
        view = v;
        slot = s;
        label = l;
        clear = std::move(c);
    }
    void dismiss(QObject*) override { ++dismissed; }
    bool hovered() const override { return pointerOver; }
    void addLife(QObject*, NotchLife* l) override { life = l; }
};

} // namespace

class TestMicTrouble : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void silentTakes_data();
    void silentTakes();
    void namesTheMicrophone_data();
    void namesTheMicrophone();
    void namesTheStoredChoice();
    void cardGoesAfterThirtySeconds();
    void pointerOverTheStackHoldsTheCountdown();
    void buttonsAndClearAll();
    void viewDrawsTheModel();

private:
    MicTrouble::Services services();

    test::FakeAudioDeviceService m_devices;
    FakeNotch m_notch;
    double m_now = 0;
    QString m_uid;
    int m_settingsShown = 0;
};

void TestMicTrouble::init()
{
    m_devices.sourceList = {test::FakeAudioDeviceService::input("usb_mic", "Desk Mic"),
                            test::FakeAudioDeviceService::input("builtin", "Built-in Audio", "pci")};
    AudioDevice::install(&m_devices);
    m_notch = FakeNotch();
    m_now = 0;
    m_uid.clear();
    m_settingsShown = 0;
}

void TestMicTrouble::cleanup()
{
    AudioDevice::install(nullptr);
}

MicTrouble::Services TestMicTrouble::services()
{
    return {&m_notch, [this] { return m_uid; }, [this] { ++m_settingsShown; }, [this] { return m_now; }};
}

void TestMicTrouble::silentTakes_data()
{
    QTest::addColumn<QList<double>>("takes");
    QTest::addColumn<QList<int>>("shownAfter"); // indexes of takes that showed the card
    QTest::addColumn<QList<int>>("heardBefore"); // a take that heard speech came before these

    QTest::newRow("two within 180 s, then not again for 600 s")
        << QList<double>{0, 100, 150, 400, 500, 800, 850} << QList<int>{1, 6} << QList<int>{};
    QTest::newRow("exactly 180 s apart") << QList<double>{0, 180} << QList<int>{} << QList<int>{};
    QTest::newRow("pair kept until 600 s have passed")
        << QList<double>{-600, -590, 0, 10, 20} << QList<int>{1, 4} << QList<int>{};
    QTest::newRow("speech heard between two silent takes")
        << QList<double>{0, 10, 20} << QList<int>{2} << QList<int>{1};
}

void TestMicTrouble::silentTakes()
{
    QFETCH(QList<double>, takes);
    QFETCH(QList<int>, shownAfter);
    QFETCH(QList<int>, heardBefore);
    MicTrouble trouble(services());
    QList<int> shown;
    for (int i = 0; i < takes.size(); ++i) {
        if (heardBefore.contains(i))
            trouble.clearSilences();
        m_now = takes[i];
        const int before = m_notch.presented;
        trouble.noteSilentTake();
        if (m_notch.presented > before)
            shown << i;
    }
    QCOMPARE(shown, shownAfter);
}

void TestMicTrouble::namesTheMicrophone_data()
{
    QTest::addColumn<bool>("withBuiltIn");
    QTest::addColumn<QString>("uid");
    QTest::addColumn<QString>("name");
    QTest::newRow("chosen device") << true << "usb_mic" << "Desk Mic";
    QTest::newRow("system default names the built-in") << true << "" << "Built-in Audio";
    QTest::newRow("unplugged chosen device") << true << "gone" << "Built-in Audio";
    QTest::newRow("nothing built in") << false << "gone" << "this computer's microphone";
}

void TestMicTrouble::namesTheMicrophone()
{
    QFETCH(bool, withBuiltIn);
    QFETCH(QString, uid);
    QFETCH(QString, name);
    if (!withBuiltIn)
        m_devices.sourceList.removeLast();
    m_uid = uid;
    MicTrouble trouble(services());
    trouble.show();
    QCOMPARE(trouble.microphone(), name);
    QCOMPARE(trouble.message(), "Listening through " + name + ". Is it muted, or should I use another one?");
    QCOMPARE(m_notch.slot, NotchPresenter::Slot::Notice);
    QCOMPARE(m_notch.label, QStringLiteral("Mic trouble"));
    QCOMPARE(m_notch.view, MicTrouble::view());
}

// Without a provider the card reads the chosen microphone from the store.
void TestMicTrouble::namesTheStoredChoice()
{
    // The process-wide store lives on; so must its folders.
    static test::TempDataFolder data;
    static test::ScopedEnv config("VIMSEL_CONFIG_DIR", data.file(QStringLiteral("config")).toUtf8());
    Settings settings = Store::shared().settings();
    settings.microphoneUID = QStringLiteral("usb_mic");
    Store::shared().setSettings(settings);
    MicTrouble::Services services = this->services();
    services.microphoneUID = nullptr;
    MicTrouble trouble(services);
    trouble.show();
    QCOMPARE(trouble.microphone(), QStringLiteral("Desk Mic"));
}

void TestMicTrouble::cardGoesAfterThirtySeconds()
{
    MicTrouble trouble(services());
    trouble.show();
    QVERIFY(trouble.isShown());
    NotchLife* life = m_notch.life;
    QVERIFY(life);
    QCOMPARE(life->secondsLeft(), 30);
    for (int i = 0; i < 119; ++i)
        life->tick(0.25);
    QCOMPARE(life->secondsLeft(), 1);
    QVERIFY(trouble.isShown());
    life->tick(0.25);
    QVERIFY(!trouble.isShown());
    QCOMPARE(m_notch.dismissed, 1);
}

void TestMicTrouble::pointerOverTheStackHoldsTheCountdown()
{
    m_notch.pointerOver = true;
    MicTrouble trouble(services());
    trouble.show();
    NotchLife* life = m_notch.life;
    QVERIFY(life->held());
    life->tick(10);
    QCOMPARE(life->remaining(), 30.0);
    life->setHeld(false);
    life->tick(10);
    QCOMPARE(life->secondsLeft(), 20);
}

void TestMicTrouble::buttonsAndClearAll()
{
    MicTrouble trouble(services());
    trouble.show();
    trouble.chooseMicrophone();
    QVERIFY(!trouble.isShown());
    QCOMPARE(m_notch.dismissed, 1);
    QCOMPARE(m_settingsShown, 1);

    trouble.show();
    QVERIFY(trouble.isShown());
    m_notch.clear();
    QVERIFY(!trouble.isShown());
    QCOMPARE(m_notch.dismissed, 2);
    QCOMPARE(m_settingsShown, 1);
}

void TestMicTrouble::viewDrawsTheModel()
{
    MicTrouble trouble(services());
    m_uid = "usb_mic";
    trouble.show();
    QQmlEngine engine;
    engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
    QQmlComponent component(&engine, MicTrouble::view());
    QVERIFY2(component.isReady(), qPrintable(component.errorString()));
    std::unique_ptr<QObject> root(component.createWithInitialProperties({{"model", QVariant::fromValue(&trouble)}}));
    QVERIFY2(root, qPrintable(component.errorString()));
    auto text = [&root](const char* name) {
        auto* item = root->findChild<QObject*>(name);
        return item ? item->property("text").toString() : QStringLiteral("<missing>");
    };
    QCOMPARE(text("kind"), QStringLiteral("MIC TROUBLE"));
    QCOMPARE(text("title"), QStringLiteral("I couldn't hear anything, twice."));
    QCOMPARE(text("message"), QStringLiteral("Listening through Desk Mic. Is it muted, or should I use another one?"));
    QCOMPARE(text("level"), QStringLiteral("Input level: silent"));
    QCOMPARE(text("secondsLeft"), QStringLiteral("30 s"));
    QCOMPARE(root->findChild<QObject*>("choose")->property("text").toString(), QStringLiteral("Choose microphone"));
    QCOMPARE(root->findChild<QObject*>("notNow")->property("text").toString(), QStringLiteral("Not now"));
    QCOMPARE(root->property("width").toDouble(), 400.0);
    NotchCardPanel panel(engine, MicTrouble::view(), {{QStringLiteral("model"), QVariant::fromValue(&trouble)}});
    test::verifyPanelFitsItsCard(panel);
    for (int i = 0; i < 5; ++i)
        m_notch.life->tick(0.25);
    QCOMPARE(text("secondsLeft"), QStringLiteral("29 s"));
}

QTEST_MAIN(TestMicTrouble)
#include "tst_mictrouble.moc"
