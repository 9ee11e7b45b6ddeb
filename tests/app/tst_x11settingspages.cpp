// Every page of the composed application's settings window on a private X
// server with a window manager, at the window's default size and at its
// smallest: every control lies inside the window and its card and is
// covered by nothing once scrolled to, with and without a compositor on the
// screen's own pixels; every picker's pop-up shows its entries whole. Stored
// text of hostile size or shape (10 MB snippets, prompts, instructions and
// words, a 3 MB one-line project note, a dictation of 200,000 characters,
// 30 dictations just under the long-text limit, a letter under 32,000
// marks) is never laid out whole while its page opens and scrolls to its
// end, and the Account page says what happened when no browser takes the
// sign-in page.

#include "AccountPeer.h"
#include "ControlsInView.h"
#include "EventLoopAnswers.h"
#include "KeyringDaemon.h"
#include "OpenerStandIn.h"
#include "Prerequisite.h"
#include "PrivateDesktop.h"
#include "PulseFixture.h"
#include "QuickItems.h"
#include "ScopedEnv.h"
#include "Screenshot.h"
#include "TempDataFolder.h"

#include "app/AppDelegate.h"
#include "app/QmlPlugins.h"
#include "app/ShellComposition.h"
#include "app/views/ShellWindows.h"
#include "kit/LongText.h"
#include "settingsui/HistoryPageModel.h"
#include "settingsui/SettingsShellModel.h"
#include "store/Preferences.h"
#include "store/Store.h"

#include <QApplication>
#include <QtQuickTest/quicktest.h>
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QKeyEvent>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>

#include <QScopeGuard>

#include <functional>
#include <memory>
#include <optional>

using namespace vimsel;
using namespace vimsel::test;
using Tab = SettingsNavigation::Tab;

Q_DECLARE_METATYPE(SettingsNavigation::Tab)

namespace {

XServer* g_server = nullptr;

constexpr qsizetype longEntry = 200'000;
constexpr qsizetype longNote = 3'000'000;

// The page item the settings window shows.
QQuickItem* pageOf(QQuickWindow* window)
{
    QQuickItem* loader = findItem(window->contentItem(), QStringLiteral("page"));
    return loader ? loader->property("item").value<QQuickItem*>() : nullptr;
}

// The page's scrolling area: the kit's "scroll", else its first flickable.
QQuickItem* scrollOf(QQuickItem* item)
{
    if (QQuickItem* named = findItem(item, QStringLiteral("scroll")))
        return named;
    QList<QQuickItem*> level{item};
    while (!level.isEmpty()) {
        QList<QQuickItem*> next;
        for (QQuickItem* at : level) {
            if (at->inherits("QQuickFlickable"))
                return at;
            next << at->childItems();
        }
        level = next;
    }
    return nullptr;
}

// Whether `control` is in view of every flickable around it; flickables
// that only move sideways (a jump bar) are moved to show it first.
bool inView(QQuickItem* control)
{
    const QRectF rect = ControlsInView::sceneRect(control);
    for (QQuickItem* at = control->parentItem(); at; at = at->parentItem()) {
        if (!at->inherits("QQuickFlickable"))
            continue;
        const QRectF view = ControlsInView::sceneRect(at);
        const bool sideways = at->property("contentHeight").toReal() <= at->height() + 0.5
                              && at->property("contentWidth").toReal() > at->width() + 0.5;
        if (sideways && (rect.left() < view.left() || rect.right() > view.right())) {
            const qreal x = at->property("contentX").toReal() + rect.left() - view.left();
            at->setProperty("contentX", std::clamp<qreal>(x, 0, at->property("contentWidth").toReal() - at->width()));
            return false;
        }
        if (!sideways && (rect.top() < view.top() - 0.5 || rect.bottom() > view.bottom() + 0.5))
            return false;
    }
    return true;
}

// The text items under `item` that hold a text too long to lay out whole.
QStringList longTextItems(QQuickItem* item)
{
    QStringList found;
    for (QQuickItem* child : item->childItems()) {
        if ((child->inherits("QQuickText") || child->inherits("QQuickTextEdit") || child->inherits("QQuickTextInput"))
            && LongText::isLong(child->property("text").toString()))
            found << ControlsInView::describe(child)
                         + QStringLiteral(" holds %1 characters").arg(child->property("text").toString().size());
        found << longTextItems(child);
    }
    return found;
}

// What is wrong with the controls in view now; empty when nothing is.
QStringList problemsInView(QQuickWindow* window, QSet<QQuickItem*>& seen)
{
    QStringList problems;
    for (QQuickItem* control : ControlsInView::controls(window->contentItem())) {
        if (!inView(control))
            continue;
        seen.insert(control);
        if (const QString problem = ControlsInView::problem(control); !problem.isEmpty())
            problems << ControlsInView::describe(control) + QStringLiteral(": ") + problem;
    }
    return problems;
}

} // namespace

class TestX11SettingsPages : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void cleanup();
    void everyControlInView_data();
    void everyControlInView();
    void thePickersShowTheirEntriesWhole_data();
    void thePickersShowTheirEntriesWhole();
    void theScreenShowsTheControls_data();
    void theScreenShowsTheControls();
    void hostileTextIsNeverLaidOutWhole_data();
    void hostileTextIsNeverLaidOutWhole();
    void openingAPageChangesNoStoredByte_data();
    void openingAPageChangesNoStoredByte();
    void theAccountLineSaysWhatHappened_data();
    void theAccountLineSaysWhatHappened();
    void theInterviewClosesAsTheOtherWindows_data();
    void theInterviewClosesAsTheOtherWindows();

private:
    QQuickWindow* open(Tab tab, QSize size = {820, 640});
    // A click in the middle of `item`, on the X server.
    void click(QQuickWindow* window, QQuickItem* item);
    // Every control of the shown page checked at each scroll position.
    void walkThePage(QQuickWindow* window, const QString& name);
    // Stores the hostile value `name` names; gives what puts the stored
    // values back.
    std::function<void()> store(const QString& name);

    std::unique_ptr<TempDataFolder> m_data;
    std::unique_ptr<ScopedEnv> m_config;
    std::unique_ptr<OpenerStandIn> m_opener;
    std::unique_ptr<KeyringDaemon> m_keyring;
    std::unique_ptr<PulseFixture> m_pulse;
    std::unique_ptr<AccountPeer> m_peer;
    std::unique_ptr<ShellComposition> m_composition;
    std::optional<AppServices> m_services;
    std::unique_ptr<AppDelegate> m_delegate;
};

void TestX11SettingsPages::initTestCase()
{
    m_data = std::make_unique<TempDataFolder>();
    m_config = std::make_unique<ScopedEnv>("VIMSEL_CONFIG_DIR", m_data->file(QStringLiteral("config")).toUtf8());
    // Pages open with a stand-in opener that notes them and answers as
    // each case tells it.
    m_opener = std::make_unique<OpenerStandIn>();
    QVERIFY(m_opener->isReady());
    m_keyring = std::make_unique<KeyringDaemon>();
    if (!m_keyring->start())
        VIMSEL_MISSING_PREREQUISITE("no keyring: " + m_keyring->error().toUtf8());
    m_pulse = std::make_unique<PulseFixture>();
    if (!m_pulse->isRunning())
        VIMSEL_MISSING_PREREQUISITE("no sound server: " + m_pulse->errorString().toUtf8());
    m_peer = std::make_unique<AccountPeer>();

    // What a user has kept: a routine on every day, a word, a snippet, a
    // few dictations and one of 200,000 characters, and a project note of
    // 3 MB on one line.
    Store& store = Store::shared();
    Settings settings = store.settings();
    settings.cloudURL = m_peer->baseUrl();
    settings.hasCompletedOnboarding = true;
    settings.morningBrief = false;
    // The engines a computer without an on-device model offers.
    settings.cleanupEngine = CleanupEngineKind::basic;
    settings.commandEngine = CleanupEngineKind::vimsel;
    Routine routine;
    routine.name = QStringLiteral("Inbox sweep");
    routine.prompt = QStringLiteral("Sum up what came in overnight.");
    routine.weekdays = {1, 2, 3, 4, 5, 6, 7};
    routine.lastRun = QDateTime::currentDateTimeUtc().addDays(-1);
    routine.lastResult = QStringLiteral("Three new threads, one needs an answer today.");
    settings.routines = {routine};
    settings.vocabulary = {{QUuid::createUuid(), QStringLiteral("Vimsel"), QStringLiteral("vim sell"), false}};
    settings.snippets = {{QUuid::createUuid(), QStringLiteral("my address"), QStringLiteral("1 Main Street")}};
    // A skill of three apps no desktop entry names (their ids show) and
    // two sites, with every use.
    Skill skill;
    skill.name = QStringLiteral("Spreadsheets in every office suite");
    skill.summary = QStringLiteral("Formulas, pivot tables and charts.");
    skill.apps = {QStringLiteral("org.libreoffice.LibreOffice.calc"), QStringLiteral("com.onlyoffice.DesktopEditors"),
                  QStringLiteral("org.gnome.Gnumeric")};
    skill.sites = {QStringLiteral("docs.google.com"), QStringLiteral("office.live.com")};
    skill.uses = {Skill::Use::talk, Skill::Use::agent, Skill::Use::dictation};
    settings.skills = {skill};
    store.setSettings(settings);
    QList<HistoryEntry> history;
    for (int i = 0; i < 3; ++i) {
        HistoryEntry entry;
        entry.appName = QStringLiteral("Text Editor");
        entry.text = QStringLiteral("Ordinary dictation %1.").arg(i);
        entry.raw = QStringLiteral("ordinary dictation %1").arg(i);
        entry.date = QDateTime::currentDateTimeUtc().addSecs(-600 * (i + 1));
        history << entry;
    }
    HistoryEntry hostile;
    hostile.appName = QStringLiteral("Terminal");
    hostile.text = QString(longEntry, u'x');
    hostile.raw = QString(longEntry, u'y');
    hostile.date = QDateTime::currentDateTimeUtc();
    history.prepend(hostile);
    store.setHistory(history);
    store.saveSettings();
    store.saveHistory();
    store.flush();
    QVERIFY(QDir().mkpath(m_data->file(QStringLiteral("memory"))));
    m_data->writeFile(QStringLiteral("memory/project.md"), QByteArray(longNote, 'p'));

    ShellComposition::Options options;
    options.libraryPort = 0;
    m_composition = std::make_unique<ShellComposition>(options);
    m_services = m_composition->services();
    m_delegate = std::make_unique<AppDelegate>(*m_services);
    m_composition->attach(*m_delegate);
    m_delegate->applicationDidFinishLaunching();
}

void TestX11SettingsPages::cleanupTestCase()
{
    if (m_delegate)
        m_delegate->applicationWillTerminate();
    m_delegate.reset();
    m_services.reset();
    m_composition.reset();
}

void TestX11SettingsPages::cleanup()
{
    g_server->stopCompositor();
}

QQuickWindow* TestX11SettingsPages::open(Tab tab, QSize size)
{
    m_delegate->showSettings(tab);
    auto* windows = dynamic_cast<ShellWindows*>(&m_delegate->windows());
    QQuickWindow* window = windows ? windows->window(WindowHost::Window::settings) : nullptr;
    if (!window || !QTest::qWaitForWindowExposed(window, 30000))
        return nullptr;
    if (window->size() != size)
        window->resize(size);
    const bool ready = QTest::qWaitFor(
        [window, size] { return window->size() == size && pageOf(window) && scrollOf(pageOf(window)); }, 30000);
    return ready ? window : nullptr;
}

void TestX11SettingsPages::click(QQuickWindow* window, QQuickItem* item)
{
    // Where the item rests once the page is laid out: the same place twice
    // in a row with no layout pending.
    QPointF centre(-1, -1);
    QVERIFY(QTest::qWaitFor(
        [&] {
            const QPointF now = item->mapToScene(QPointF(item->width() / 2, item->height() / 2));
            const bool rests = QQuickTest::qWaitForPolish(window, 1000) && now == centre;
            centre = now;
            return rests;
        },
        20000));
    const QPoint at = window->mapToGlobal(centre.toPoint());
    g_server->run(QStringLiteral("xdotool"), {QStringLiteral("mousemove"), QString::number(at.x()),
                                              QString::number(at.y()), QStringLiteral("click"), QStringLiteral("1")});
}

void TestX11SettingsPages::walkThePage(QQuickWindow* window, const QString& name)
{
    QQuickItem* scroll = scrollOf(pageOf(window));
    QVERIFY(scroll);
    QSet<QQuickItem*> seen;
    const auto top = [scroll] { return scroll->property("originY").toReal(); };
    const auto bottom = [scroll, top] {
        return top() + std::max<qreal>(0, scroll->property("contentHeight").toReal() - scroll->height());
    };
    for (qreal y = top();; y += scroll->height() / 2) {
        scroll->setProperty("contentY", std::min(y, bottom()));
        QStringList problems;
        const bool clear = QTest::qWaitFor(
            [&] {
                problems = problemsInView(window, seen);
                return problems.isEmpty();
            },
            10000);
        if (!clear)
            test::screenshot(name);
        QVERIFY2(clear, qPrintable(name + QStringLiteral(" at %1:\n").arg(y) + problems.join(u'\n')));
        if (y >= bottom())
            break;
    }
    QVERIFY2(!seen.isEmpty(), qPrintable(name + QStringLiteral(": no control in view")));
}

void TestX11SettingsPages::everyControlInView_data()
{
    QTest::addColumn<Tab>("tab");
    QTest::addColumn<QSize>("size");
    for (const Tab tab : SettingsNavigation::allTabs()) {
        const QByteArray name = SettingsNavigation::rawValue(tab).toUtf8();
        QTest::addRow("%s at 820x640", name.constData()) << tab << QSize(820, 640);
        QTest::addRow("%s at 780x480", name.constData()) << tab << QSize(780, 480);
    }
}

void TestX11SettingsPages::everyControlInView()
{
    QFETCH(Tab, tab);
    QFETCH(QSize, size);
    QQuickWindow* window = open(tab, size);
    QVERIFY(window);
    walkThePage(window, QString::fromLatin1(QTest::currentDataTag()).replace(u' ', u'-'));
}

void TestX11SettingsPages::thePickersShowTheirEntriesWhole_data()
{
    QTest::addColumn<Tab>("tab");
    for (const Tab tab : SettingsNavigation::allTabs())
        QTest::addRow("%s", SettingsNavigation::rawValue(tab).toUtf8().constData()) << tab;
}

// Each picker of the page, opened: its pop-up lies inside the window and
// none of its entries is cut.
void TestX11SettingsPages::thePickersShowTheirEntriesWhole()
{
    QFETCH(Tab, tab);
    QQuickWindow* window = open(tab);
    QVERIFY(window);
    QQuickItem* scroll = scrollOf(pageOf(window));
    QList<QQuickItem*> pickers;
    for (QQuickItem* control : ControlsInView::controls(pageOf(window))) {
        if (control->inherits("QQuickComboBox"))
            pickers << control;
    }
    for (QQuickItem* picker : pickers) {
        // Scrolled to, then opened.
        const qreal at = picker->mapToItem(scroll->property("contentItem").value<QQuickItem*>(), QPointF(0, 0)).y();
        scroll->setProperty("contentY", std::max(scroll->property("originY").toReal(), at - scroll->height() / 2));
        auto* popup = picker->property("popup").value<QObject*>();
        QVERIFY(QMetaObject::invokeMethod(popup, "open"));
        QTRY_VERIFY_WITH_TIMEOUT(popup->property("opened").toBool(), 20000);
        auto* content = popup->property("contentItem").value<QQuickItem*>();
        QTRY_VERIFY_WITH_TIMEOUT(!itemsNamed(content, QStringLiteral("entry")).isEmpty(), 20000);
        const QRectF shown = ControlsInView::sceneRect(content);
        QVERIFY2(QRectF(0, 0, window->width(), window->height()).contains(shown),
                 qPrintable(ControlsInView::describe(picker)));
        for (QQuickItem* entry : itemsNamed(content, QStringLiteral("entry"))) {
            auto* label = entry->property("contentItem").value<QQuickItem*>();
            QVERIFY2(label->implicitWidth() <= label->width() + 0.5,
                     qPrintable(ControlsInView::describe(picker) + QStringLiteral(": ")
                                + entry->property("text").toString()));
        }
        QVERIFY(QMetaObject::invokeMethod(popup, "close"));
        QTRY_VERIFY_WITH_TIMEOUT(!popup->property("visible").toBool(), 20000);
    }
}

void TestX11SettingsPages::theScreenShowsTheControls_data()
{
    QTest::addColumn<bool>("compositor");
    QTest::addColumn<Tab>("tab");
    for (const bool compositor : {false, true}) {
        for (const Tab tab : {Tab::routines, Tab::skills, Tab::permissions}) {
            QTest::addRow("%s %s", SettingsNavigation::rawValue(tab).toUtf8().constData(),
                          compositor ? "with a compositor" : "without a compositor")
                << compositor << tab;
        }
    }
}

// What the screen shows inside each control in view is what the window
// draws there: nothing of the desktop's covers it, in either mode.
void TestX11SettingsPages::theScreenShowsTheControls()
{
    QFETCH(bool, compositor);
    QFETCH(Tab, tab);
    if (compositor)
        QVERIFY(g_server->startCompositor());
    QQuickWindow* window = open(tab);
    QVERIFY(window);
    m_delegate->showSettings(tab);
    // The companion cursor, which follows the pointer from the screen's
    // middle, may lie over a control: it is put away while the pictures are
    // compared.
    Settings settings = Store::shared().settings();
    settings.companionCursor = false;
    Store::shared().setSettings(settings);
    const auto putBack = qScopeGuard([] {
        Settings restored = Store::shared().settings();
        restored.companionCursor = true;
        Store::shared().setSettings(restored);
    });
    QSet<QQuickItem*> seen;
    QTRY_VERIFY_WITH_TIMEOUT(problemsInView(window, seen).isEmpty(), 20000);
    // The controls in view are taken again with each pair of pictures: rows
    // laid out late move them between one look and the next.
    const auto differing = [&](const QImage& screen, const QImage& drawn) {
        QStringList off;
        const qreal ratio = window->devicePixelRatio();
        int compared = 0;
        for (QQuickItem* control : ControlsInView::controls(window->contentItem())) {
            if (!inView(control) || !ControlsInView::problem(control).isEmpty())
                continue;
            ++compared;
            const QRectF rect = ControlsInView::sceneRect(control).adjusted(2, 2, -2, -2);
            int wrong = 0;
            int all = 0;
            for (qreal y = rect.top(); y < rect.bottom(); y += 2) {
                for (qreal x = rect.left(); x < rect.right(); x += 2) {
                    const QPoint on = window->mapToGlobal(QPointF(x, y).toPoint());
                    const QPoint in = (QPointF(x, y) * ratio).toPoint();
                    if (!screen.rect().contains(on) || !drawn.rect().contains(in))
                        continue;
                    ++all;
                    wrong += (screen.pixel(on) & 0xFFFFFF) != (drawn.pixel(in) & 0xFFFFFF);
                }
            }
            if (all > 0 && wrong * 20 > all)
                off << ControlsInView::describe(control);
        }
        if (compared == 0)
            off << QStringLiteral("no control in view");
        return off;
    };
    QStringList off;
    const QString name = QString::fromLatin1(QTest::currentDataTag()).replace(u' ', u'-');
    QVERIFY2(QTest::qWaitFor(
                 [&] {
                     off = differing(test::screenshot(name), window->grabWindow());
                     return off.isEmpty();
                 },
                 20000),
             qPrintable(off.join(u'\n')));
}

void TestX11SettingsPages::hostileTextIsNeverLaidOutWhole_data()
{
    QTest::addColumn<Tab>("tab");
    QTest::addColumn<QString>("hostile");
    // The long text's pieces, opened and scrolled to their end; none.
    QTest::addColumn<QString>("pieces");
    QTest::newRow("a 3 MB project note") << Tab::assistant << QString() << QStringLiteral("projectPieces");
    QTest::newRow("a 200,000-character dictation") << Tab::history << QString() << QStringLiteral("textPieces");
    QTest::newRow("a 10 MB snippet") << Tab::snippets << QStringLiteral("snippet") << QString();
    QTest::newRow("a snippet of 2,000,000 words") << Tab::snippets << QStringLiteral("snippetWords") << QString();
    QTest::newRow("a 10 MB routine prompt") << Tab::routines << QStringLiteral("routine") << QString();
    QTest::newRow("a 10 MB mode instruction") << Tab::modes << QStringLiteral("mode") << QString();
    QTest::newRow("a 10 MB dictionary word") << Tab::dictionary << QStringLiteral("word") << QString();
    QTest::newRow("30 dictations just under the limit") << Tab::history << QStringLiteral("history") << QString();
    QTest::newRow("30 right-to-left dictations just under the limit") << Tab::history << QStringLiteral("rtlHistory")
                                                                      << QString();
    QTest::newRow("30 right-to-left words just under the limit") << Tab::dictionary << QStringLiteral("rtlWords")
                                                                 << QString();
    QTest::newRow("a note of a letter under 32,000 marks") << Tab::assistant << QStringLiteral("marks")
                                                           << QStringLiteral("profilePieces");
    QTest::newRow("a note of 32,000 letters on one line") << Tab::assistant << QStringLiteral("line")
                                                          << QStringLiteral("profilePieces");
}

std::function<void()> TestX11SettingsPages::store(const QString& name)
{
    Store& store = Store::shared();
    const Settings settings = store.settings();
    const QList<HistoryEntry> history = store.history();
    const auto restoreSettings = [settings] {
        Store::shared().setSettings(settings);
        Store::shared().saveSettings();
    };
    const QString tenMegabytes(10'000'000, u'x');
    Settings changed = settings;
    if (name == u"snippet" || name == u"snippetWords") {
        changed.snippets.prepend({QUuid::createUuid(), QStringLiteral("hostile"),
                                  name == u"snippet" ? tenMegabytes : QStringLiteral("word ").repeated(2'000'000)});
    } else if (name == u"routine") {
        Routine routine = changed.routines.first();
        routine.id = QUuid::createUuid();
        routine.prompt = tenMegabytes;
        changed.routines.prepend(routine);
    } else if (name == u"mode") {
        changed.customModes.first().instructions = tenMegabytes;
    } else if (name == u"word") {
        changed.vocabulary.prepend({QUuid::createUuid(), tenMegabytes, QStringLiteral("heard"), false});
    } else if (name == u"rtlHistory" || name == u"rtlWords") {
        // Right-to-left overrides, marks and letters over and over, as long
        // as stays just within the limit.
        const QString piece = QStringLiteral("\u202ex \u202c\u202d\u05d0 \u202c\u202b\u0627 \u202c");
        QString text;
        while (LongText::cost(text + piece) <= LongText::limit)
            text += piece;
        if (name == u"rtlWords") {
            for (int i = 0; i < 30; ++i)
                changed.vocabulary.prepend({QUuid::createUuid(), text, text, false});
        } else {
            QList<HistoryEntry> shown;
            for (int i = 0; i < 30; ++i) {
                HistoryEntry entry;
                entry.appName = QStringLiteral("Terminal");
                entry.text = text;
                entry.raw = QStringLiteral("heard");
                entry.date = QDateTime::currentDateTimeUtc().addSecs(-i);
                shown << entry;
            }
            store.setHistory(shown);
            return [history] { Store::shared().setHistory(history); };
        }
    } else if (name == u"history") {
        // As many letters on one line as stay just within the limit.
        qsizetype units = 1;
        while (LongText::cost(QString(units * 2, u'x')) <= LongText::limit)
            units *= 2;
        for (qsizetype step = units / 2; step > 0; step /= 2) {
            if (LongText::cost(QString(units + step, u'x')) <= LongText::limit)
                units += step;
        }
        QList<HistoryEntry> shown;
        for (int i = 0; i < 30; ++i) {
            HistoryEntry entry;
            entry.appName = QStringLiteral("Terminal");
            entry.text = QString(units, u'x');
            entry.raw = QStringLiteral("heard");
            entry.date = QDateTime::currentDateTimeUtc().addSecs(-i);
            shown << entry;
        }
        store.setHistory(shown);
        return [history] { Store::shared().setHistory(history); };
    } else if (name == u"marks" || name == u"line") {
        const QString profile = m_data->file(QStringLiteral("memory/profile.md"));
        QFile file(profile);
        const QByteArray before = file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
        m_data->writeFile(QStringLiteral("memory/profile.md"),
                          (name == u"marks" ? QStringLiteral("a") + QString(32'000, QChar(0x0301))
                                            : QString(32'000, u'a'))
                              .toUtf8());
        return [this, before] { m_data->writeFile(QStringLiteral("memory/profile.md"), before); };
    } else {
        return [] {};
    }
    store.setSettings(changed);
    return restoreSettings;
}

// Opening the page with the hostile value stored, opening a long text
// whole and scrolling the page (and the long text) to its end: no text
// item on the way holds a text too long to lay out whole, and the window
// keeps answering.
void TestX11SettingsPages::hostileTextIsNeverLaidOutWhole()
{
    QFETCH(Tab, tab);
    QFETCH(QString, hostile);
    QFETCH(QString, pieces);
    // Elsewhere first, so that the page is made anew with the value.
    QVERIFY(open(Tab::home));
    const std::function<void()> restore = store(hostile);
    const auto restored = qScopeGuard([&restore] { restore(); });
    EventLoopAnswers answers;
    QQuickWindow* window = open(tab);
    QVERIFY(window);
    QStringList held;
    const auto check = [&] {
        QVERIFY(QQuickTest::qWaitForPolish(window, 20000));
        held << longTextItems(window->contentItem());
    };
    QQuickItem* scroll = scrollOf(pageOf(window));
    QVERIFY(scroll);
    for (int step = 0; step < 400; ++step) {
        check();
        if (scroll->property("atYEnd").toBool())
            break;
        scroll->setProperty("contentY", scroll->property("contentY").toReal() + scroll->height());
    }
    QVERIFY(scroll->property("atYEnd").toBool());
    if (tab == Tab::history && hostile.isEmpty()) {
        auto* model = qobject_cast<HistoryPageModel*>(dynamic_cast<ShellWindows*>(&m_delegate->windows())
                                                          ->settingsShell()
                                                          ->pageModel());
        QVERIFY(model);
        // The long entry shows its start until it is opened whole.
        QCOMPARE(model->rows()->items().first().value(QStringLiteral("text")).toString(),
                 LongText::preview(QString(longEntry, u'x')));
        model->toggleWhole(model->rows()->items().first().value(QStringLiteral("id")).toString());
    }
    if (!pieces.isEmpty()) {
        QQuickItem* list = nullptr;
        QTRY_VERIFY_WITH_TIMEOUT((list = findItem(findItem(pageOf(window), pieces), QStringLiteral("pieces"))) && list->isVisible(), 20000);
        QTRY_VERIFY_WITH_TIMEOUT(list->property("count").toInt() >= 10, 20000);
        QMetaObject::invokeMethod(list, "positionViewAtEnd");
        QTRY_VERIFY_WITH_TIMEOUT(list->property("atYEnd").toBool(), 20000);
        check();
    }
    const qint64 longest = answers.stop();
    QVERIFY2(held.isEmpty(), qPrintable(held.join(u'\n')));
    qInfo("the window answered within %lld ms", static_cast<long long>(longest));
    // Generous beside a loaded machine (about 0.1-0.3 s alone): laid out
    // whole, these values held the window for a minute and more.
    QVERIFY2(longest < 5000, qPrintable(QStringLiteral("held the window for %1 ms").arg(longest)));
}

void TestX11SettingsPages::openingAPageChangesNoStoredByte_data()
{
    QTest::addColumn<Tab>("tab");
    QTest::newRow("Snippets") << Tab::snippets;
    QTest::newRow("Dictionary") << Tab::dictionary;
    QTest::newRow("Modes") << Tab::modes;
    QTest::newRow("Assistant") << Tab::assistant;
}

// Stored text a TextEdit hands back otherwise (no-break spaces, line and
// paragraph separators, carriage returns) in a snippet, a word, a mode and
// a memory note: opening the page, scrolling it to its end and leaving it
// changes no byte of settings.json or the notes; then one letter typed at
// the end of such a text keeps every other character as stored.
void TestX11SettingsPages::openingAPageChangesNoStoredByte()
{
    QFETCH(Tab, tab);
    const QString odd = QStringLiteral("price:\u00a0100\u00a0EUR\u2028per\u2029month\r\nnet\rnow");
    QVERIFY(open(Tab::home));
    Store& store = Store::shared();
    // The launch's later work, which notes the version seen, is done.
    QTRY_VERIFY_WITH_TIMEOUT(!store.settings().lastSeenVersion.isEmpty(), 30000);
    const Settings before = store.settings();
    const QString profilePath = m_data->file(QStringLiteral("memory/profile.md"));
    const QByteArray profileBefore = [&] {
        QFile file(profilePath);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }();
    const auto restored = qScopeGuard([&] {
        Store::shared().setSettings(before);
        Store::shared().saveSettings();
        m_data->writeFile(QStringLiteral("memory/profile.md"), profileBefore);
    });
    Settings changed = before;
    changed.snippets.prepend({QUuid::createUuid(), QStringLiteral("price\u00a0tag"), odd});
    changed.vocabulary.prepend({QUuid::createUuid(), odd, QStringLiteral("sounds\u00a0like"), false});
    changed.customModes.first().instructions = odd;
    store.setSettings(changed);
    store.saveSettings();
    store.flush();
    m_data->writeFile(QStringLiteral("memory/profile.md"), odd.toUtf8());
    const auto bytes = [this] {
        QStringList files;
        for (const char* name : {"settings.json", "memory/profile.md", "memory/project.md"}) {
            QFile file(m_data->file(QString::fromLatin1(name)));
            files << (file.open(QIODevice::ReadOnly) ? QString::fromLatin1(file.readAll().toHex()) : QString());
        }
        return files;
    };
    const QStringList stored = bytes();

    QQuickWindow* window = open(tab);
    QVERIFY(window);
    QQuickItem* scroll = scrollOf(pageOf(window));
    QVERIFY(scroll);
    for (int step = 0; step < 400 && !scroll->property("atYEnd").toBool(); ++step) {
        QVERIFY(QQuickTest::qWaitForPolish(window, 20000));
        scroll->setProperty("contentY", scroll->property("contentY").toReal() + scroll->height());
    }
    QVERIFY(QQuickTest::qWaitForPolish(window, 20000));
    // The field that holds the text, focused and left without a key.
    QQuickItem* field = nullptr;
    QQuickItem* editor = nullptr;
    const std::function<void(QQuickItem*)> look = [&](QQuickItem* item) {
        for (QQuickItem* child : item->childItems()) {
            if (editor)
                return;
            if (child->isVisible() && child->property("text").toString() == odd && child->metaObject()->indexOfSignal("edited(QString)") >= 0) {
                for (const char* name : {"editor", "lines", "line"}) {
                    QQuickItem* inner = findItem(child, QString::fromLatin1(name));
                    if (inner && inner->isVisible()) {
                        field = child;
                        editor = inner;
                        return;
                    }
                }
            }
            look(child);
        }
    };
    look(pageOf(window));
    QVERIFY2(editor, "no field shows the stored text");
    QVERIFY(QMetaObject::invokeMethod(editor, "forceActiveFocus"));
    QTRY_VERIFY_WITH_TIMEOUT(editor->hasActiveFocus(), 20000);
    QVERIFY(open(Tab::home));
    QTRY_VERIFY_WITH_TIMEOUT(!store.isSaveScheduled(), 20000);
    store.flush();
    QCOMPARE(bytes(), stored);

    // One letter at the end of the text.
    window = open(tab);
    QVERIFY(window);
    field = editor = nullptr;
    look(pageOf(window));
    QVERIFY(editor);
    QVERIFY(QMetaObject::invokeMethod(editor, "forceActiveFocus"));
    QTRY_VERIFY_WITH_TIMEOUT(editor->hasActiveFocus(), 20000);
    // The editor holds the text once the page is made.
    QTRY_VERIFY_WITH_TIMEOUT(!editor->property("text").toString().isEmpty(), 20000);
    editor->setProperty("cursorPosition", editor->property("length").toInt());
    QKeyEvent press(QEvent::KeyPress, Qt::Key_S, Qt::NoModifier, QStringLiteral("s"));
    QCoreApplication::sendEvent(editor, &press);
    QTRY_COMPARE_WITH_TIMEOUT(field->property("text").toString(), odd + QStringLiteral("s"), 20000);
    QTRY_VERIFY_WITH_TIMEOUT(!store.isSaveScheduled(), 20000);
    store.flush();
    if (tab == Tab::assistant) {
        QFile profile(profilePath);
        QVERIFY(profile.open(QIODevice::ReadOnly));
        QCOMPARE(QString::fromUtf8(profile.readAll()), odd + QStringLiteral("s"));
    } else {
        // As written to settings.json.
        QFile file(m_data->file(QStringLiteral("settings.json")));
        QVERIFY(file.open(QIODevice::ReadOnly));
        const std::optional<Settings> written = Settings::fromJson(QJsonDocument::fromJson(file.readAll()).object());
        QVERIFY(written);
        const QString kept = tab == Tab::snippets     ? written->snippets.first().expansion
                             : tab == Tab::dictionary ? written->vocabulary.first().term
                                                      : written->customModes.first().instructions;
        QCOMPARE(kept, odd + QStringLiteral("s"));
    }
    QVERIFY(open(Tab::home));
}

void TestX11SettingsPages::theAccountLineSaysWhatHappened_data()
{
    QTest::addColumn<int>("answer");
    QTest::addColumn<QString>("line");
    QTest::newRow("a browser took it") << 0
                                       << QStringLiteral("Finish in your browser. You'll come straight back here.");
    QTest::newRow("no browser") << 3
                                << QStringLiteral("Couldn't open a browser on this computer. Sign in with a code below.");
}

// "Sign in in your browser" pressed on the real screen: the opener is run
// with the sign-in page, and the line tells what it answered.
void TestX11SettingsPages::theAccountLineSaysWhatHappened()
{
    QFETCH(int, answer);
    QFETCH(QString, line);
    QVERIFY(m_opener->answerWith(answer));
    m_opener->forget();
    QVERIFY(open(Tab::home));
    QQuickWindow* window = open(Tab::account);
    QVERIFY(window);
    QQuickItem* button = nullptr;
    QTRY_VERIFY_WITH_TIMEOUT((button = findItem(pageOf(window), QStringLiteral("browserSignIn"))) && button->isVisible(), 20000);
    click(window, button);
    QTRY_COMPARE_WITH_TIMEOUT(m_opener->pages().size(), 1, 20000);
    QVERIFY(m_opener->pages().constFirst().toString().contains(QStringLiteral("/login/?redirect=app")));
    QQuickItem* text = nullptr;
    QTRY_VERIFY_WITH_TIMEOUT((text = findItem(pageOf(window), QStringLiteral("browserStatusText"))), 20000);
    QTRY_COMPARE_WITH_TIMEOUT(text->property("text").toString(), line, 20000);
}

void TestX11SettingsPages::theInterviewClosesAsTheOtherWindows_data()
{
    QTest::addColumn<QString>("keys");
    QTest::newRow("Ctrl+W") << QStringLiteral("ctrl+w");
    QTest::newRow("Escape") << QStringLiteral("Escape");
}

// "Redo the interview" on the Setup page opens "A little about you"; the
// key closes it as it closes the Settings and Welcome windows.
void TestX11SettingsPages::theInterviewClosesAsTheOtherWindows()
{
    QFETCH(QString, keys);
    QQuickWindow* window = open(Tab::permissions);
    QVERIFY(window);
    QQuickItem* redo = findItem(pageOf(window), QStringLiteral("redoInterview"));
    QVERIFY(redo);
    // Scrolled to the end until the page stops growing: its later rows are
    // laid out after it is shown.
    QQuickItem* scroll = scrollOf(pageOf(window));
    qreal height = -1;
    QVERIFY2(QTest::qWaitFor(
                 [&] {
                     const qreal now = scroll->property("contentHeight").toReal();
                     scroll->setProperty("contentY", now - scroll->height());
                     const bool still = now == height;
                     height = now;
                     return still && QQuickTest::qWaitForPolish(window, 1000) && inView(redo);
                 },
                 20000),
             "\"Redo the interview\" did not come into view");
    click(window, redo);
    QQuickWindow* interview = nullptr;
    const bool shown = QTest::qWaitFor(
        [&] {
            for (QWindow* top : QGuiApplication::topLevelWindows()) {
                if (top->title() == QLatin1String("A little about you") && top->isVisible())
                    interview = qobject_cast<QQuickWindow*>(top);
            }
            return interview && interview->isActive();
        },
        20000);
    if (!shown)
        test::screenshot(QStringLiteral("interview-") + QString::fromLatin1(QTest::currentDataTag()));
    QVERIFY2(interview, "the interview window was not shown");
    QVERIFY2(shown, "the interview window was shown but not given the focus");
    g_server->run(QStringLiteral("xdotool"), {QStringLiteral("key"), keys});
    QTRY_VERIFY_WITH_TIMEOUT(!interview->isVisible(), 20000);
}

int main(int argc, char** argv)
{
    return runOnPrivateDesktop<TestX11SettingsPages, QApplication>(
        argc, argv, DesktopOptions().withScreen(1600, 1000), &g_server);
}

#include "tst_x11settingspages.moc"
