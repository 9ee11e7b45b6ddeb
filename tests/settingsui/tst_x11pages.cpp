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
#include "PrivateDesktop.h"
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

// A page in a managed window of its own, as the settings window shows it.
struct PageWindow : test::SettingsPageWindow {
    PageWindow()
        : test::SettingsPageWindow(*g_server)
    {
    }
};

// A History page's model over a store in a temp folder of its own, copying
// to the real clipboard.
struct HistoryFixture {
    QTemporaryDir folder;
    Preferences preferences{folder.filePath(QStringLiteral("preferences.conf"))};
    QString trashFolder = [this] {
        QDir(folder.path()).mkpath(QStringLiteral("trash"));
        return folder.filePath(QStringLiteral("trash"));
    }();
    test::FakeFileTrash trash{trashFolder};
    Store store{folder.filePath(QStringLiteral("data")), Store::Services{preferences, trash}};
    test::FakeLocaleDateFormat dates;
    std::unique_ptr<HistoryPageModel> model;

    HistoryPageModel& open()
    {
        HistoryPageModel::Inputs in;
        in.store = &store;
        in.dates = &dates;
        in.copy = [](const QString& text) { QGuiApplication::clipboard()->setText(text); };
        model = std::make_unique<HistoryPageModel>(in);
        return *model;
    }
};

} // namespace

class TestX11Pages : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void theAccountPageOnScreen();
    void escapeKeepsTheAccount();
    void historyMarksAndCopies();
    void aLongHistoryByKeyboard();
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
    PageWindow shown;
    QVERIFY(shown.show(AccountPageModel::view(), &model));
    QQuickItem* privacy = shown.find(QStringLiteral("privacyLine"));
    QVERIFY(privacy && privacy->isVisible());
    QVERIFY(shown.find(QStringLiteral("signInCard"))->isVisible());
    QVERIFY(!shown.find(QStringLiteral("thisAccount"))->isVisible());
    const QPoint inside = shown.global(privacy, QPointF(privacy->width() - 6, privacy->height() / 2));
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
    QTRY_VERIFY_WITH_TIMEOUT(model.signedIn(), 20000);
    PageWindow shown;
    QVERIFY(shown.show(AccountPageModel::view(), &model));
    QTRY_VERIFY_WITH_TIMEOUT(shown.find(QStringLiteral("thisAccount"))->isVisible(), 20000);
    shown.click(shown.find(QStringLiteral("delete")));
    QTRY_VERIFY_WITH_TIMEOUT(model.confirmDelete(), 20000);
    QObject* sheet = shown.page->findChild<QObject*>(QStringLiteral("deleteSheet"));
    QVERIFY(sheet);
    QTRY_VERIFY_WITH_TIMEOUT(sheet->property("opened").toBool(), 20000);
    shown.xdotool({QStringLiteral("key"), QStringLiteral("Escape")});
    QTRY_VERIFY_WITH_TIMEOUT(!model.confirmDelete(), 20000);
    QTRY_VERIFY_WITH_TIMEOUT(!sheet->property("visible").toBool(), 20000);
    QVERIFY(f.peer.requestsTo("DELETE", QStringLiteral("/v1/me")).isEmpty());
    QVERIFY(model.signedIn());
    QCOMPARE(model.deleteButton(), QStringLiteral("Delete account…"));
    // And it opens again.
    shown.click(shown.find(QStringLiteral("delete")));
    QTRY_VERIFY_WITH_TIMEOUT(sheet->property("opened").toBool(), 20000);
    shown.xdotool({QStringLiteral("key"), QStringLiteral("Escape")});
    QTRY_VERIFY_WITH_TIMEOUT(!model.confirmDelete(), 20000);
}

// A search marks each occurrence on the selection colour; Copy puts the
// text that went in on the clipboard, never what was heard.
void TestX11Pages::historyMarksAndCopies()
{
    HistoryFixture f;
    HistoryEntry entry;
    entry.appName = QStringLiteral("Notes");
    entry.text = QStringLiteral("Budget budget budget for the quarter");
    entry.raw = QStringLiteral("um budget budget budget for the quarter");
    f.store.setHistory({entry});
    HistoryPageModel& model = f.open();
    PageWindow shown;
    QVERIFY(shown.show(HistoryPageModel::view(), &model));
    model.setQuery(QStringLiteral(" budget "));
    QQuickItem* text = nullptr;
    QTRY_VERIFY_WITH_TIMEOUT((text = shown.find(QStringLiteral("text"))), 20000);
    QTest::qWait(400);
    const QImage shot = test::screenshot(QStringLiteral("history-search"));
    // The marks' colour in the words, none past the end of the line.
    const QRgb wash = WindowPalette::accentWash().rgb() & 0xFFFFFF;
    const auto marked = [&](double from, double to) {
        int count = 0;
        for (double x = from; x < to; x += 1)
            for (double y = 1; y < text->height() - 1; y += 1)
                count += (shot.pixel(shown.global(text, QPointF(x, y))) & 0xFFFFFF) == wash;
        return count;
    };
    QVERIFY(marked(0, 40) > 40);
    QCOMPARE(marked(text->width() - 60, text->width() - 2), 0);

    shown.click(shown.find(QStringLiteral("copy")));
    QTRY_COMPARE_WITH_TIMEOUT(QGuiApplication::clipboard()->text(), entry.text, 20000);
    // Read by another client while this one keeps serving the selection.
    QProcess xclip;
    xclip.start(QStringLiteral("xclip"), {QStringLiteral("-o"), QStringLiteral("-selection"), QStringLiteral("clipboard")});
    QTRY_VERIFY_WITH_TIMEOUT(xclip.state() == QProcess::NotRunning, 10000);
    QCOMPARE(xclip.readAllStandardOutput(), entry.text.toUtf8());
}

// Three hundred kept results: only the rows near the view are made, and Tab
// walks the rows' buttons in order past the bottom of the view, each row it
// reaches scrolled into view; Return copies that row's text. Shift+Tab walks
// back up through rows made anew.
void TestX11Pages::aLongHistoryByKeyboard()
{
    HistoryFixture f;
    QList<HistoryEntry> history;
    const QDateTime now = QDateTime::currentDateTimeUtc();
    for (int i = 0; i < 300; ++i) {
        HistoryEntry entry;
        entry.appName = QStringLiteral("Notes");
        entry.text = QStringLiteral("Result %1").arg(i);
        entry.date = now.addSecs(-i * 3600);
        history << entry;
    }
    f.store.setHistory(history);
    HistoryPageModel& model = f.open();
    PageWindow shown;
    QVERIFY(shown.show(HistoryPageModel::view(), &model));
    const QList<QQuickItem*> copies = test::itemsNamed(shown.page, QStringLiteral("copy"));
    QVERIFY(!copies.isEmpty());
    QVERIFY2(copies.size() < 60, qPrintable(QString::number(copies.size())));
    // The row an item is in.
    const auto rowOf = [](QQuickItem* item) {
        for (; item; item = item->parentItem()) {
            if (item->property("tabOrder").isValid())
                return item->property("tabOrder").toInt();
        }
        return -1;
    };
    QQuickItem* first = copies.first();
    QCOMPARE(rowOf(first), 0);
    first->forceActiveFocus(Qt::TabFocusReason);
    QTRY_VERIFY_WITH_TIMEOUT(first->hasActiveFocus(), 20000);
    // Each row's buttons: Copy and Delete.
    shown.xdotool({QStringLiteral("key"), QStringLiteral("--delay"), QStringLiteral("20"), QStringLiteral("--repeat"),
                   QStringLiteral("50"), QStringLiteral("Tab")});
    QTRY_COMPARE_WITH_TIMEOUT(rowOf(shown.window->activeFocusItem()), 25, 20000);
    QQuickItem* reached = shown.window->activeFocusItem();
    QCOMPARE(reached->objectName(), QStringLiteral("copy"));
    QQuickItem* list = shown.find(QStringLiteral("scroll"));
    QVERIFY(list);
    QTRY_VERIFY_WITH_TIMEOUT(reached->mapToItem(list, QPointF(0, 0)).y() >= 0, 20000);
    QVERIFY(reached->mapToItem(list, QPointF(0, reached->height())).y() <= list->height());
    shown.xdotool({QStringLiteral("key"), QStringLiteral("Return")});
    QTRY_COMPARE_WITH_TIMEOUT(QGuiApplication::clipboard()->text(), QStringLiteral("Result 25"), 20000);
    test::screenshot(QStringLiteral("history-long"));
    // Back up past the top of the view, through rows made again, a key at
    // a time.
    for (int press = 0; press < 40; ++press) {
        QQuickItem* before = shown.window->activeFocusItem();
        shown.xdotool({QStringLiteral("key"), QStringLiteral("shift+Tab")});
        QTRY_VERIFY_WITH_TIMEOUT(shown.window->activeFocusItem() != before, 20000);
    }
    QTRY_COMPARE_WITH_TIMEOUT(rowOf(shown.window->activeFocusItem()), 5, 20000);
    reached = shown.window->activeFocusItem();
    QCOMPARE(reached->objectName(), QStringLiteral("copy"));
    QTRY_VERIFY_WITH_TIMEOUT(reached->mapToItem(list, QPointF(0, 0)).y() >= 0, 20000);
    QVERIFY(reached->mapToItem(list, QPointF(0, reached->height())).y() <= list->height());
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
    PageWindow shown;
    QVERIFY(shown.show(AssistantPageModel::view(), &model));
    QCOMPARE(model.voiceChooser(), QStringLiteral("natural"));
    shown.click(shown.find(QStringLiteral("ownVoiceFold")));
    QQuickItem* field = nullptr;
    QTRY_VERIFY_WITH_TIMEOUT((field = shown.find(QStringLiteral("voiceIdField"))) && field->isVisible(), 20000);
    QVERIFY(!shown.find(QStringLiteral("useVoice"))->isEnabled());
    QTest::qWait(300);
    shown.click(field);
    QTRY_VERIFY_WITH_TIMEOUT(shown.window->activeFocusItem() && shown.window->activeFocusItem()->objectName() == QLatin1String("line"), 20000);
    shown.xdotool({QStringLiteral("key"), QStringLiteral("End"), QStringLiteral("Return")});
    QTRY_COMPARE_WITH_TIMEOUT(f.peer.requestsTo("POST", QStringLiteral("/v1/speak")).size(), 1, 20000);
    QTRY_COMPARE_WITH_TIMEOUT(model.voiceId()->statusKind(), QStringLiteral("saved"), 20000);
    QTest::qWait(300);
    test::screenshot(QStringLiteral("assistant-voice"));
}

int main(int argc, char** argv)
{
    return test::runOnPrivateDesktop<TestX11Pages, QGuiApplication>(argc, argv, {}, &g_server);
}

#include "tst_x11pages.moc"
