// The Account and History pages on a private X server with a window
// manager: the screen's own pixels with and without a compositor, Escape on
// the deletion sheet, and Copy read back from the real clipboard by xclip.

#include "CloudFixture.h"
#include "FakeFileTrash.h"
#include "FakeLocaleDateFormat.h"
#include "Prerequisite.h"
#include "QuickItems.h"
#include "Screenshot.h"
#include "SettingsPageWindow.h"
#include "XServer.h"

#include "kit/SettingsKit.h"
#include "kit/WindowPalette.h"
#include "settingsui/AccountPageModel.h"
#include "settingsui/AssistantPageModel.h"
#include "settingsui/HistoryPageModel.h"
#include "store/Memory.h"
#include "store/Store.h"

#include <QClipboard>
#include <QDir>
#include <QGuiApplication>
#include <QProcess>
#include <QRegularExpression>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QStandardPaths>
#include <QTest>
#include <QtQml/qqmlextensionplugin.h>

Q_IMPORT_QML_PLUGIN(Vimsel_KitPlugin)
Q_IMPORT_QML_PLUGIN(Vimsel_SettingsUiPlugin)

using namespace vimsel;

namespace {

test::XServer* g_server = nullptr;

void xdotool(const QStringList& arguments)
{
    g_server->run(QStringLiteral("xdotool"), arguments);
}

} // namespace

class TestX11Pages : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void theAccountPageOnScreen();
    void escapeKeepsTheAccount();
    void historyMarksAndCopies();
    void returnSubmitsTheVoiceId();
};

void TestX11Pages::initTestCase()
{
    for (const char* program : {"xdotool", "xclip", "xcompmgr"}) {
        if (QStandardPaths::findExecutable(QString::fromLatin1(program)).isEmpty())
            VIMSEL_MISSING_PREREQUISITE(QByteArray("needs ") + program + " (scripts/install-deps)");
    }
}

// Signed out: the mint privacy line and the sign-in card, the same with a
// compositor and without one.
void TestX11Pages::theAccountPageOnScreen()
{
    test::CloudFixture f;
    AccountPageModel::Inputs in;
    in.cloud = f.cloud.get();
    AccountPageModel model(in);
    test::SettingsPageWindow shown;
    QVERIFY(shown.show(AccountPageModel::view(), &model));
    QQuickItem* privacy = shown.find(QStringLiteral("privacyLine"));
    QVERIFY(privacy && privacy->isVisible());
    QVERIFY(shown.find(QStringLiteral("signInCard"))->isVisible());
    QVERIFY(!shown.find(QStringLiteral("thisAccount"))->isVisible());
    const QPoint inside = test::globalPoint(shown.window.get(), privacy, QPointF(privacy->width() - 6, privacy->height() / 2));
    const QRgb mint = SettingsKit::toneFill(QStringLiteral("mint")).rgb() & 0xFFFFFF;
    for (const bool composited : {false, true}) {
        if (composited)
            QVERIFY(g_server->startCompositor());
        QTest::qWait(400);
        const QImage shot = test::screenshot(composited ? QStringLiteral("account-composited") : QStringLiteral("account"));
        QCOMPARE(shot.pixel(inside) & 0xFFFFFF, mint);
    }
    g_server->stopCompositor();
}

// The deletion sheet over a signed-in page: Escape closes it, sends nothing
// and changes nothing.
void TestX11Pages::escapeKeepsTheAccount()
{
    test::CloudFixture f;
    f.storeToken();
    f.peer.on("GET", QStringLiteral("/v1/me"), test::AccountPeer::Reply::json(200, QJsonObject{{"email", "ada@example.com"}}));
    AccountPageModel::Inputs in;
    in.cloud = f.cloud.get();
    AccountPageModel model(in);
    QTRY_VERIFY(model.signedIn());
    test::SettingsPageWindow shown;
    QVERIFY(shown.show(AccountPageModel::view(), &model));
    QTRY_VERIFY(shown.find(QStringLiteral("thisAccount"))->isVisible());
    test::clickItem(*g_server, shown.window.get(), shown.find(QStringLiteral("delete")));
    QTRY_VERIFY(model.confirmDelete());
    QObject* sheet = shown.page->findChild<QObject*>(QStringLiteral("deleteSheet"));
    QVERIFY(sheet);
    QTRY_VERIFY(sheet->property("opened").toBool());
    xdotool({QStringLiteral("key"), QStringLiteral("Escape")});
    QTRY_VERIFY(!model.confirmDelete());
    QTRY_VERIFY(!sheet->property("visible").toBool());
    QVERIFY(f.peer.requestsTo("DELETE", QStringLiteral("/v1/me")).isEmpty());
    QVERIFY(model.signedIn());
    QCOMPARE(model.deleteButton(), QStringLiteral("Delete account…"));
    // And it opens again.
    test::clickItem(*g_server, shown.window.get(), shown.find(QStringLiteral("delete")));
    QTRY_VERIFY(sheet->property("opened").toBool());
    xdotool({QStringLiteral("key"), QStringLiteral("Escape")});
    QTRY_VERIFY(!model.confirmDelete());
}

// A search marks each occurrence on the selection colour; Copy puts the
// text that went in on the clipboard, never what was heard.
void TestX11Pages::historyMarksAndCopies()
{
    QTemporaryDir folder;
    Preferences preferences(folder.filePath(QStringLiteral("preferences.conf")));
    QVERIFY(QDir(folder.path()).mkpath(QStringLiteral("trash")));
    test::FakeFileTrash trash(folder.filePath(QStringLiteral("trash")));
    Store store(folder.filePath(QStringLiteral("data")), Store::Services{preferences, trash});
    HistoryEntry entry;
    entry.appName = QStringLiteral("Notes");
    entry.text = QStringLiteral("Budget budget budget for the quarter");
    entry.raw = QStringLiteral("um budget budget budget for the quarter");
    store.setHistory({entry});
    test::FakeLocaleDateFormat dates;
    HistoryPageModel::Inputs in;
    in.store = &store;
    in.dates = &dates;
    in.copy = [](const QString& text) { QGuiApplication::clipboard()->setText(text); };
    HistoryPageModel model(in);
    test::SettingsPageWindow shown;
    QVERIFY(shown.show(HistoryPageModel::view(), &model));
    model.setQuery(QStringLiteral(" budget "));
    QQuickItem* text = nullptr;
    QTRY_VERIFY((text = shown.find(QStringLiteral("text"))));
    QTest::qWait(400);
    const QImage shot = test::screenshot(QStringLiteral("history-search"));
    // The marks' colour in the words, none past the end of the line.
    const QRgb wash = WindowPalette::accentWash().rgb() & 0xFFFFFF;
    const auto marked = [&](double from, double to) {
        int count = 0;
        for (double x = from; x < to; x += 1)
            for (double y = 1; y < text->height() - 1; y += 1)
                count += (shot.pixel(test::globalPoint(shown.window.get(), text, QPointF(x, y))) & 0xFFFFFF) == wash;
        return count;
    };
    QVERIFY(marked(0, 40) > 40);
    QCOMPARE(marked(text->width() - 60, text->width() - 2), 0);

    test::clickItem(*g_server, shown.window.get(), shown.find(QStringLiteral("copy")));
    QTRY_COMPARE(QGuiApplication::clipboard()->text(), entry.text);
    // Read by another client while this one keeps serving the selection.
    QProcess xclip;
    xclip.start(QStringLiteral("xclip"), {QStringLiteral("-o"), QStringLiteral("-selection"), QStringLiteral("clipboard")});
    QTRY_VERIFY_WITH_TIMEOUT(xclip.state() == QProcess::NotRunning, 10000);
    QCOMPARE(xclip.readAllStandardOutput(), entry.text.toUtf8());
}

// Typed into the voice id field and sent with Return while "Use this
// voice" is off (the draft equals the saved id): the check still runs.
void TestX11Pages::returnSubmitsTheVoiceId()
{
    QTest::failOnWarning(QRegularExpression(QStringLiteral("qml")));
    test::CloudFixture f;
    f.storeToken();
    f.peer.setHandler([](const test::AccountPeer::Request& request) -> std::optional<test::AccountPeer::Reply> {
        if (request.path == QLatin1String("/v1/me"))
            return test::AccountPeer::Reply::json(
                200, QJsonObject{{"email", "ada@example.com"},
                                 {"features", QJsonObject{{"voice_provider", "elevenlabs"}}}});
        if (request.path == QLatin1String("/v1/speak"))
            return test::AccountPeer::Reply::raw(200, QByteArray(2048, 'm'), "audio/mpeg");
        return std::nullopt;
    });
    QVERIFY(QCoro::waitFor(f.cloud->refreshAccount()));
    test::FakeFileTrash trash(f.data.path());
    Store store(f.data.file(QStringLiteral("store")), Store::Services{*f.preferences, trash});
    Memory memory(Memory::Services{f.data.path(), *f.preferences, {}, nullptr, {}});
    const QString id = QStringLiteral("AbCdEfGhIjKlMnOpQrSt");
    Settings settings = store.settings();
    settings.elevenVoiceID = id;
    store.setSettings(settings);
    AssistantPageModel::Inputs in;
    in.store = &store;
    in.preferences = f.preferences.get();
    in.cloud = f.cloud.get();
    in.memory = &memory;
    AssistantPageModel model(in);
    test::SettingsPageWindow shown;
    QVERIFY(shown.show(AssistantPageModel::view(), &model));
    QCOMPARE(model.voiceChooser(), QStringLiteral("natural"));
    test::clickItem(*g_server, shown.window.get(), shown.find(QStringLiteral("ownVoiceFold")));
    QQuickItem* field = nullptr;
    QTRY_VERIFY((field = shown.find(QStringLiteral("voiceIdField"))) && field->isVisible());
    QVERIFY(!shown.find(QStringLiteral("useVoice"))->isEnabled());
    QTest::qWait(300);
    test::clickItem(*g_server, shown.window.get(), field);
    QTRY_VERIFY(shown.window->activeFocusItem() && shown.window->activeFocusItem()->objectName() == QLatin1String("line"));
    xdotool({QStringLiteral("key"), QStringLiteral("End"), QStringLiteral("Return")});
    QTRY_COMPARE(f.peer.requestsTo("POST", QStringLiteral("/v1/speak")).size(), 1);
    QTRY_COMPARE(model.voiceId()->statusKind(), QStringLiteral("saved"));
    QTest::qWait(300);
    test::screenshot(QStringLiteral("assistant-voice"));
}

int main(int argc, char** argv)
{
    test::XServer server;
    if (!server.start() || !server.startWindowManager())
        return test::missingPrerequisiteExit(QStringLiteral("no Xvfb and openbox"));
    g_server = &server;
    qputenv("QT_QPA_PLATFORM", "xcb");
    QGuiApplication app(argc, argv);
    TestX11Pages test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_x11pages.moc"
