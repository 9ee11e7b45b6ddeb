// The desktops' own shortcuts: GNOME's bindings written by the gsettings
// tool into a private keyfile backend, and KDE's kglobalshortcutsrc.

#include "platform/systemshortcuts/GnomeSystemShortcutList.h"
#include "platform/systemshortcuts/KdeSystemShortcutList.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

using namespace vimsel::platform;

namespace {

// Each modifier is a single bit, so combinations are joined with | and compared as one number:
// ctrl | alt is 0xC0000.
constexpr qint64 shift = 0x20000;
constexpr qint64 ctrl = 0x40000;
constexpr qint64 alt = 0x80000;
constexpr qint64 super = 0x100000;

// Stored codes of the keys below.
constexpr qint64 keyL = 37;
constexpr qint64 keyE = 14;
constexpr qint64 keyT = 17;
constexpr qint64 keyF4 = 118;
constexpr qint64 keyLeft = 123;
constexpr qint64 keyComma = 43;

using Key = std::pair<qint64, qint64>;

// Reduces an entry to its key code and modifiers, the second and third of its three parameters.
// "<Super>l" becomes {37, 0x100000}. An entry that is absent, not enabled or of another shape
// gives nullopt, so the tables can expect "no key" as a plain value.
std::optional<Key> keyOf(const std::optional<QVariantMap>& entry)
{
    if (!entry)
        return std::nullopt;
    // A missing level yields an empty map or list rather than an error, and the size check below
    // then turns it away before anything is indexed.
    const QVariantList parameters = entry->value("value").toMap().value("parameters").toList();
    if (parameters.size() != 3 || entry->value("enabled").toInt() != 1)
        return std::nullopt;
    return Key{parameters[1].toLongLong(), parameters[2].toLongLong()};
}

// Keeps the order of the entries and leaves out those without a key; kdeReadsTheFile() compares
// that order.
QList<Key> keysOf(const QList<QVariantMap>& entries)
{
    QList<Key> keys;
    for (const QVariantMap& entry : entries) {
        if (const std::optional<Key> key = keyOf(entry))
            keys.append(*key);
    }
    return keys;
}

} // namespace

class TestSystemShortcuts : public QObject {
    Q_OBJECT

private:
    // Lives as long as the test object, so the settings written once in initTestCase() are still
    // there for the later tests.
    QTemporaryDir m_home;

    void gsettings(const QStringList& arguments)
    {
        QProcess tool;
        tool.start(QStringLiteral("gsettings"), arguments);
        // False after 20 seconds, but also when the tool could not be started at all.
        QVERIFY2(tool.waitForFinished(20000), "gsettings did not finish");
        QVERIFY2(tool.exitCode() == 0, tool.readAllStandardError().constData());
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_home.isValid());
        // Before GIO reads a setting: the tool and this process share the
        // keyfile under the private configuration folder.
        qputenv("XDG_CONFIG_HOME", m_home.filePath("config").toUtf8());
        qputenv("GSETTINGS_BACKEND", "keyfile");
        // GSettings requires such a path to begin and end with a slash.
        const QString custom = "/org/gnome/settings-daemon/plugins/media-keys/custom-keybindings/custom0/";
        gsettings({"set", "org.gnome.settings-daemon.plugins.media-keys", "screensaver", "['<Super>l']"});
        // Overrides a default that would otherwise be listed, which gives the reading test
        // something that must be absent.
        gsettings({"set", "org.gnome.desktop.wm.keybindings", "close", "['disabled']"});
        // The empty second accelerator must be passed over without losing the first.
        gsettings({"set", "org.gnome.desktop.wm.keybindings", "move-to-workspace-left", "['<Shift><Super>Left', '']"});
        // The second element is no valid path; the reader has to get past it and still take the
        // custom binding.
        gsettings({"set", "org.gnome.settings-daemon.plugins.media-keys", "custom-keybindings",
                   "['" + custom + "', 'not a path']"});
        // This schema has no fixed path, so the tool needs the path after the colon to know which
        // custom binding is meant.
        gsettings({"set", "org.gnome.settings-daemon.plugins.media-keys.custom-keybinding:" + custom, "binding",
                   "<Primary><Alt>t"});
    }

    void gnomeAccelerators_data()
    {
        QTest::addColumn<QString>("accelerator");
        QTest::addColumn<std::optional<Key>>("key");
        QTest::newRow("super") << "<Super>l" << std::optional(Key{keyL, super});
        QTest::newRow("primary is ctrl") << "<Primary><Alt>t" << std::optional(Key{keyT, ctrl | alt});
        // The capital T gives the same code as a small one; the shift bit comes from the modifier
        // in brackets.
        QTest::newRow("control, any case") << "<control><shift>T" << std::optional(Key{keyT, ctrl | shift});
        QTest::newRow("mod4 is super") << "<Mod4>e" << std::optional(Key{keyE, super});
        QTest::newRow("function key") << "<Alt>F4" << std::optional(Key{keyF4, alt});
        QTest::newRow("named key") << "<Super>comma" << std::optional(Key{keyComma, super});
        QTest::newRow("disabled") << "disabled" << std::optional<Key>();
        QTest::newRow("empty") << "" << std::optional<Key>();
        // An unknown modifier voids the whole accelerator. Dropping just that part would leave a
        // bare "l", a shortcut nobody set.
        QTest::newRow("unknown modifier") << "<Hyperspace>l" << std::optional<Key>();
        QTest::newRow("unclosed") << "<Super l" << std::optional<Key>();
        QTest::newRow("unknown key") << "<Super>NoSuchKey" << std::optional<Key>();
        QTest::newRow("modifiers alone") << "<Super>" << std::optional<Key>();
    }

    void gnomeAccelerators()
    {
        QFETCH(QString, accelerator);
        QFETCH(std::optional<Key>, key);
        QCOMPARE(keyOf(GnomeSystemShortcutList::acceleratorEntry(accelerator)), key);
    }

    // The bindings the tool wrote, the schemas' defaults and the custom
    // binding are taken; a disabled one is not.
    void gnomeReadsTheInstalledSchemas()
    {
        GnomeSystemShortcutList list;
        // Holds the schemas' defaults as well as what the tool wrote, so the checks look for
        // single keys instead of comparing the whole list.
        const QList<Key> keys = keysOf(list.entries());
        QVERIFY(keys.contains(Key{keyL, super}));
        QVERIFY(keys.contains(Key{keyT, ctrl | alt}));
        QVERIFY(keys.contains(Key{keyLeft, shift | super}));
        // "close" was <Alt>F4 by default.
        QVERIFY(!keys.contains(Key{keyF4, alt}));
        QCOMPARE(list.place(), QStringLiteral("Settings › Keyboard › Keyboard Shortcuts"));
    }

    void kdeSequences_data()
    {
        QTest::addColumn<QString>("sequence");
        QTest::addColumn<std::optional<Key>>("key");
        QTest::newRow("meta") << "Meta+E" << std::optional(Key{keyE, super});
        QTest::newRow("three") << "Ctrl+Alt+T" << std::optional(Key{keyT, ctrl | alt});
        QTest::newRow("arrow") << "Meta+Shift+Left" << std::optional(Key{keyLeft, shift | super});
        // In the file a comma also separates fields, so this key is tested here on its own and
        // again inside a line in kdeReadsTheFile().
        QTest::newRow("comma key") << "Meta+," << std::optional(Key{keyComma, super});
        QTest::newRow("none") << "none" << std::optional<Key>();
        QTest::newRow("modifier alone") << "Meta" << std::optional<Key>();
        QTest::newRow("unknown key") << "Meta+Blorp" << std::optional<Key>();
    }

    void kdeSequences()
    {
        QFETCH(QString, sequence);
        QFETCH(std::optional<Key>, key);
        QCOMPARE(keyOf(KdeSystemShortcutList::sequenceEntry(sequence)), key);
    }

    void kdeReadsTheFile()
    {
        QTemporaryDir config;
        QFile file(QDir(config.path()).filePath("kglobalshortcutsrc"));
        QVERIFY(file.open(QIODevice::WriteOnly));
        // A line's value holds the current shortcuts, the defaults and a description, split by
        // commas. The current field alone counts: "none" gives no key although its default is
        // Meta+Ctrl+Left. The doubled backslash puts a literal \t into the file, which separates
        // two shortcuts of one action, so "Window Close" gives both Alt+F4 and Ctrl+Alt+T. In
        // "Meta+,," the first comma is the key and the second ends the field.
        file.write("[org.kde.dolphin.desktop]\n"
                   "_k_friendly_name=Dolphin\n"
                   "_launch=Meta+E,Meta+E,Dolphin\n"
                   "[kwin]\n"
                   "Window Close=Alt+F4\\tCtrl+Alt+T,Alt+F4,Close Window\n"
                   "Switch One Desktop to the Left=none,Meta+Ctrl+Left,Switch One Desktop to the Left\n"
                   "this line does not read\n"
                   "Broken=Meta+,,\n"
                   "Garbage=+++,none,x\n");
        // Flushes the buffered text to disk before the list opens the file by its path.
        file.close();
        KdeSystemShortcutList list(config.path());
        const QList<Key> keys = keysOf(list.entries());
        // The whole list is compared, so the order follows the file and the friendly name, the
        // unreadable line and the garbage sequence must add no key.
        QCOMPARE(keys, (QList<Key>{{keyE, super}, {keyF4, alt}, {keyT, ctrl | alt}, {keyComma, super}}));
        QCOMPARE(list.place(), QStringLiteral("KDE's Shortcuts settings"));

        // A configuration folder that does not exist gives an empty list, not a failure.
        KdeSystemShortcutList missing(config.filePath("nowhere"));
        QVERIFY(missing.entries().isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestSystemShortcuts)
#include "tst_systemshortcuts.moc"
