/*
 * Checks the status menu as plain data: a test fills a MenuInputs, hands it to
 * StatusMenuModel::build and compares the rows that come back, without showing a menu. The helpers
 * at the top supply a common starting input and turn rows into short strings, so a failed
 * comparison prints something readable. The status line, the elapsed time and the row width are
 * also checked directly through their own functions. Where a slot has a _data partner, the partner
 * fills a table and the slot fetches each column by name, so names and types must agree in both.
 */
#include "app/StatusMenuModel.h"
#include "store/JsonCoding.h"

#include <QTest>

using namespace vimsel;
using Part = MenuStatusLine::Part;
using Phase = DictationController::Phase;

// Needed for the inputs to travel as a test data column. The macro must stand at global scope,
// hence the full names.
Q_DECLARE_METATYPE(vimsel::MenuStatusLine::Inputs)
Q_DECLARE_METATYPE(vimsel::MenuInputs)

namespace {

MenuInputs baseInputs()
{
    MenuInputs in;
    // With the tap installed the menu opens with the status line; permissionAndOffline turns it
    // off to get the other first row.
    in.tapInstalled = true;
    // Stands in for font metrics, so widths are the same on every machine: 7 per character of a
    // title and 6 per character of a detail. "Style" measures 35, and "Very casual" as a detail
    // 66.
    in.measure = [](const QString& text, bool detail) { return text.size() * (detail ? 6.0 : 7.0); };
    return in;
}

// The rows as "title" lines, separators as "-", the status line as "[…]".
QStringList outline(const QList<MenuRow>& rows)
{
    QStringList lines;
    for (const MenuRow& row : rows) {
        // A kind without a case here would add no line, and the outline would no longer match the
        // menu position by position.
        switch (row.kind) {
        case MenuRow::Kind::separator:
            lines << QStringLiteral("-");
            break;
        case MenuRow::Kind::statusLine:
            // The accessible label holds the whole line as one string, which spares the outline
            // from joining text and key parts itself.
            lines << QStringLiteral("[") + row.accessibleLabel + QStringLiteral("]");
            break;
        case MenuRow::Kind::item:
            lines << row.title;
            break;
        }
    }
    return lines;
}

// Finds the first row with exactly this title. The result refers into the list passed in, so that
// list must live as long as the reference is used.
const MenuRow& rowTitled(const QList<MenuRow>& rows, const QString& title)
{
    for (const MenuRow& row : rows) {
        if (row.title == title)
            return row;
    }
    // Static, so the reference returned for a missing row stays valid after the call.
    static const MenuRow none;
    // QFAIL contains a bare return, which compiles only in a function returning void; the lambda
    // provides one. The failure is recorded and the caller carries on with the blank row.
    [&] { QFAIL(qPrintable(QStringLiteral("no row ") + title)); }();
    return none;
}

// Submenu entries as "title|choice" with a "*" on the marked one.
QStringList entries(const MenuRow& row)
{
    // The part after the bar is the value the entry stands for, so label and stored value are
    // checked together: "*Very casual|veryCasual" is the marked entry. An entry without a value
    // ends in the bar.
    QStringList out;
    for (const MenuRow& entry : row.submenu)
        out << (entry.checked ? QStringLiteral("*") : QString()) + entry.title + QLatin1Char('|') +
                   entry.represented;
    return out;
}

// The id is left as CustomMode creates it. The modes test depends on two modes made here having
// different ids, since it expects just one of them to be marked.
CustomMode mode(const QString& name, bool enabled)
{
    CustomMode m;
    m.name = name;
    m.enabled = enabled;
    return m;
}

} // namespace

class TestStatusMenu : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Most cases start as a copy of an earlier one and change a few fields, so a change to idle or
    // held reaches the cases built on them.
    void statusLine_data()
    {
        QTest::addColumn<MenuStatusLine::Inputs>("inputs");
        QTest::addColumn<QList<Part>>("parts");

        MenuStatusLine::Inputs idle;
        // This key is worded as Right Ctrl, and so is TriggerKey::fn in the hands-free case: two
        // settings share one name on the line.
        idle.triggerKey = TriggerKey::fnControl;
        QTest::newRow("idle, no Talk shortcut")
            << idle
            << QList<Part>{Part::ofText("Hold"), Part::ofKeys({"Right Ctrl"}), Part::ofText("to dictate")};

        MenuStatusLine::Inputs talk = idle;
        talk.triggerKey = TriggerKey::rightOption;
        // Talk caps add a separator and a second hint; in the idle case they are left out and the
        // line ends after "to dictate".
        talk.talkKeyCaps = {"Super", "T"};
        QTest::newRow("idle with Talk shortcut")
            << talk
            << QList<Part>{Part::ofText("Hold"), Part::ofKeys({"Right Alt"}), Part::ofText("to dictate"),
                           Part::ofText("\u00b7"), Part::ofKeys({"Super", "T"}), Part::ofText("to talk")};

        MenuStatusLine::Inputs held = idle;
        held.dictationRecording = true;
        QTest::newRow("held take") << held << QList<Part>{Part::ofText("Listening")};

        MenuStatusLine::Inputs handsFree = held;
        handsFree.handsFree = true;
        handsFree.triggerKey = TriggerKey::fn;
        QTest::newRow("hands-free take")
            << handsFree
            << QList<Part>{Part::ofText("Listening \u00b7 tap"), Part::ofKeys({"Right Ctrl"}), Part::ofText("to stop")};

        // Copied from held, so a dictation is being recorded as well. The expected line speaks
        // only of the meeting, which therefore takes precedence.
        MenuStatusLine::Inputs paused = held;
        paused.meetingRecording = true;
        paused.meetingPaused = true;
        // The fraction is dropped, not rounded: 245 whole seconds are 4 minutes and 5 seconds.
        paused.meetingElapsed = 245.9;
        // The app name is cut after 32 characters, which lands inside "long" and leaves "very l",
        // with no ellipsis.
        paused.appHint = QStringLiteral("A conferencing app with a very long name indeed");
        QTest::newRow("paused meeting, long app name")
            << paused
            << QList<Part>{Part::recordingDot(),
                           Part::ofText("Paused \u00b7 4:05 \u00b7 A conferencing app with a very l")};

        // Without an app hint the line ends at the time, with no trailing separator.
        MenuStatusLine::Inputs meeting = idle;
        meeting.meetingRecording = true;
        meeting.meetingElapsed = 3600;
        QTest::newRow("meeting without app")
            << meeting << QList<Part>{Part::recordingDot(), Part::ofText("Taking notes \u00b7 1:00:00")};
    }

    void statusLine()
    {
        QFETCH(MenuStatusLine::Inputs, inputs);
        QFETCH(QList<Part>, parts);
        QCOMPARE(MenuStatusLine::parts(inputs), parts);
    }

    void plainTextAndElapsed()
    {
        // Key caps are joined with single spaces, just like the parts around them.
        QCOMPARE(MenuStatusLine::plainText({Part::ofText("Hold"), Part::ofKeys({"fn", "\u2303"}),
                                            Part::ofText("to dictate")}),
                 QStringLiteral("Hold fn \u2303 to dictate"));
        // The recording dot has no text and must not leave a leading space either.
        QCOMPARE(MenuStatusLine::plainText({Part::recordingDot(), Part::ofText("Taking notes")}),
                 QStringLiteral("Taking notes"));
        // The hour field appears only from 3600 seconds on, and the minutes are then padded to two
        // digits: 3723.9 is one hour, 2 minutes and 3 seconds. A negative time is shown as zero.
        QCOMPARE(menuElapsedText(3599), QStringLiteral("59:59"));
        QCOMPARE(menuElapsedText(3600), QStringLiteral("1:00:00"));
        QCOMPARE(menuElapsedText(3723.9), QStringLiteral("1:02:03"));
        QCOMPARE(menuElapsedText(-5), QStringLiteral("0:00"));
    }

    void defaultMenu()
    {
        MenuInputs in = baseInputs();
        in.settings.triggerKey = TriggerKey::fn;
        const QList<MenuRow> rows = StatusMenuModel::build(in);
        // Pins the order of the whole menu, separators included, so any row added, moved or
        // renamed has to be changed here too.
        QCOMPARE(outline(rows),
                 QStringList({"[Hold Right Ctrl to dictate]", "Sign in to Vimsel\u2026", "-",
                              "Start hands-free dictation", "Paste last result", "-",
                              "Take meeting notes", "Transcribe a file\u2026", "Open library", "-",
                              "Style", "Mode", "Cleanup", "Language", "-", "History\u2026",
                              "Settings\u2026", "-", "Quit Vimsel"}));
        // The status line only informs, so it can't be chosen.
        QVERIFY(!rows[0].enabled);
        const MenuRow& handsFree = rowTitled(rows, "Start hands-free dictation");
        QCOMPARE(handsFree.rowTitle->detail, QStringLiteral("Double-tap Right Ctrl"));
        QCOMPARE(handsFree.action, MenuAction::toggleDictation);
        // There is no last result in the base inputs, so there is nothing to paste.
        QVERIFY(!rowTitled(rows, "Paste last result").enabled);
        // The paste chord is named as everywhere else: Ctrl, then Super.
        QCOMPARE(rowTitled(rows, "Paste last result").keyText, QStringLiteral("Ctrl+Super+V"));
        // The chord is given as text to display, while the row's key equivalent stays empty.
        QCOMPARE(rowTitled(rows, "Paste last result").keyEquivalent, QString());
        QCOMPARE(rowTitled(rows, "Quit Vimsel").subtitle, QString());
        // Every two-column row shares one tab location.
        const double tab = rowTitled(rows, "Style").rowTitle->tab;
        // The rows compared here have titles of different lengths, so a tab worked out for each
        // row alone would differ.
        for (const char* title : {"Sign in to Vimsel\u2026", "Mode", "Cleanup", "Language"})
            QCOMPARE(rowTitled(rows, title).rowTitle->tab, tab);
    }

    void permissionAndOffline()
    {
        MenuInputs in = baseInputs();
        // Without the tap a row leading to setup takes the status line's place; the loop further
        // down makes sure that both never appear together.
        in.tapInstalled = false;
        in.online = false;
        QList<MenuRow> rows = StatusMenuModel::build(in);
        QCOMPARE(rows[0].title, QStringLiteral("Turn on Accessibility\u2026"));
        QCOMPARE(rows[0].action, MenuAction::openSetup);
        QCOMPARE(rows[0].iconDescription, QStringLiteral("Needs a permission"));
        QCOMPARE(rows[0].rowTitle->detail, QStringLiteral("Your keys don't work until you do."));
        QCOMPARE(rows[1].title, QStringLiteral("Offline \u00b7 Talk needs the internet"));
        QVERIFY(!rows[1].enabled);
        for (const MenuRow& row : rows)
            QVERIFY(row.kind != MenuRow::Kind::statusLine);

        // Two independent changes at once: the on-device model alters what the offline row
        // promises, and subtitles moves the explanation from the second column to a line below the
        // title.
        in.onDeviceModelAvailable = true;
        in.subtitles = true;
        rows = StatusMenuModel::build(in);
        QVERIFY(rows[0].headerTitle);
        QCOMPARE(rows[0].subtitle, QStringLiteral("Your keys don't work until you do."));
        QCOMPARE(rows[1].title, QStringLiteral("Offline \u00b7 Talk answers on this computer"));
    }

    void keyWatchReasonInsteadOfPermission()
    {
        MenuInputs in = baseInputs();
        in.tapInstalled = false;
        // A stated problem becomes the title in place of the Accessibility request, and the icon's
        // description and the detail change with it, since granting a permission would not help
        // here.
        in.tapProblem = QStringLiteral("No X11 session: DISPLAY is not set.");
        const QList<MenuRow> rows = StatusMenuModel::build(in);
        QCOMPARE(rows[0].title, in.tapProblem);
        QCOMPARE(rows[0].iconDescription, QStringLiteral("Keys unavailable"));
        QCOMPARE(rows[0].rowTitle->detail, QStringLiteral("Your keys don't work until this is fixed."));
    }

    void recordingStates()
    {
        MenuInputs in = baseInputs();
        in.phase = Phase::recording();
        in.lastResult = QString(); // an empty last result still counts
        in.meetingRecording = true;
        in.meetingPaused = true;
        in.accountLoaded = true;
        const QList<MenuRow> rows = StatusMenuModel::build(in);
        const QStringList lines = outline(rows);
        QVERIFY(lines.contains("Account\u2026"));
        // Stopping takes a single press, so the "Double-tap" of the start row is gone.
        QCOMPARE(rowTitled(rows, "Stop dictation").rowTitle->detail, QStringLiteral("Right Ctrl"));
        QVERIFY(rowTitled(rows, "Paste last result").enabled);
        const qsizetype resume = lines.indexOf("Resume meeting notes");
        // indexOf gives -1 for a missing row, and position 0 belongs to the status line, so a
        // valid place is above zero.
        QVERIFY(resume > 0);
        // The three meeting rows must follow one another directly; mid would bring in a foreign
        // row standing between them.
        QCOMPARE(lines.mid(resume, 3),
                 QStringList({"Resume meeting notes", "Stop and save meeting notes", "Open live transcript"}));
        QVERIFY(!lines.contains("Take meeting notes"));
        QCOMPARE(rowTitled(rows, "Quit Vimsel").subtitle, QStringLiteral("Quitting saves the meeting first."));
    }

    void modes()
    {
        MenuInputs in = baseInputs();
        CustomMode longName = mode(QStringLiteral("A mode whose name runs past the limit"), true);
        CustomMode off = mode(QStringLiteral("Switched off"), false);
        CustomMode email = mode(QStringLiteral("Email"), true);
        // The disabled mode sits between the enabled ones, so the expected list also shows that
        // skipping it keeps the order of the others.
        in.settings.customModes = {longName, off, email};

        in.settings.forcedModeID = longName.id;
        QList<MenuRow> rows = StatusMenuModel::build(in);
        // The detail is cut after 24 characters, ending at the "p" of "past", while the submenu
        // keeps the full name.
        QCOMPARE(rowTitled(rows, "Mode").rowTitle->detail, QStringLiteral("A mode whose name runs p"));
        // "Automatic" carries an empty value because it stands for no forced mode; the others
        // carry their id as text.
        QCOMPARE(entries(rowTitled(rows, "Mode")),
                 QStringList({"Automatic (by app)|", "*" + longName.name + "|" + json::uuidText(longName.id),
                              "Email|" + json::uuidText(email.id)}));

        // A forced mode that no longer exists: "Automatic", nothing marked.
        in.settings.forcedModeID = QUuid::createUuid();
        rows = StatusMenuModel::build(in);
        QCOMPARE(rowTitled(rows, "Mode").rowTitle->detail, QStringLiteral("Automatic"));
        for (const MenuRow& entry : rowTitled(rows, "Mode").submenu)
            QVERIFY(!entry.checked);

        // A disabled mode is never listed, even when forced.
        in.settings.forcedModeID = off.id;
        rows = StatusMenuModel::build(in);
        // The detail still names the forced mode although the submenu leaves it out, unlike an
        // unknown id, which falls back to "Automatic".
        QCOMPARE(rowTitled(rows, "Mode").rowTitle->detail, QStringLiteral("Switched off"));
        // Joined into one string first: contains on a list matches whole entries only and would
        // miss the name within "title|choice".
        QVERIFY(!entries(rowTitled(rows, "Mode")).join(' ').contains("Switched off"));
    }

    void styleAndCleanup()
    {
        MenuInputs in = baseInputs();
        in.settings.defaultStyle = WritingStyle::veryCasual;
        in.settings.cleanupEngine = CleanupEngineKind::vimsel;
        QList<MenuRow> rows = StatusMenuModel::build(in);
        QCOMPARE(rowTitled(rows, "Style").rowTitle->detail, QStringLiteral("Very casual"));
        QCOMPARE(entries(rowTitled(rows, "Style")),
                 QStringList({"Formal|formal", "Casual|casual", "*Very casual|veryCasual"}));
        QCOMPARE(rowTitled(rows, "Cleanup").rowTitle->detail, QStringLiteral("Vimsel AI"));
        // Without an on-device model only two engines are offered; once it is available its entry
        // comes first.
        QCOMPARE(entries(rowTitled(rows, "Cleanup")),
                 QStringList({"*Vimsel AI|vimsel", "Basic (no AI)|basic"}));
        in.onDeviceModelAvailable = true;
        rows = StatusMenuModel::build(in);
        QCOMPARE(entries(rowTitled(rows, "Cleanup")).first(), QStringLiteral("On-device AI|apple"));
    }

    void languages_data()
    {
        QTest::addColumn<bool>("cloud");
        QTest::addColumn<QString>("whisperLanguage");
        QTest::addColumn<QStringList>("favourites");
        QTest::addColumn<bool>("signedIn");
        QTest::addColumn<QString>("detail");
        QTest::addColumn<QStringList>("expected");

        const QStringList favourites{"en-US", "fr-FR"};
        // The detail gives the bare language, while the entries add the region to tell variants
        // apart.
        QTest::newRow("on device")
            << false << "" << favourites << false << "English"
            << QStringList({"*English (United States)|en-US", "French (France)|fr-FR"});
        QTest::newRow("on device, signed in")
            << false << "" << favourites << true << "English"
            << QStringList({"Any language (Vimsel Cloud)|cloud:any", "*English (United States)|en-US",
                            "French (France)|fr-FR"});
        // With the cloud engine an empty language means any language, so the mark moves from the
        // locale to that entry.
        QTest::newRow("cloud, any language")
            << true << "" << favourites << true << "Any language"
            << QStringList({"*Any language (Vimsel Cloud)|cloud:any", "English (United States)|en-US",
                            "French (France)|fr-FR"});
        // The chosen cloud language gets an entry of its own between "Any language" and the
        // favourites.
        QTest::newRow("cloud language, signed in")
            << true << "de" << favourites << true << "German"
            << QStringList({"Any language (Vimsel Cloud)|cloud:any", "*German (Vimsel Cloud)|cloud:de",
                            "English (United States)|en-US", "French (France)|fr-FR"});
        // Signed out, "Any language" disappears but the chosen cloud language stays, so the
        // current choice is still listed and marked.
        QTest::newRow("cloud language, signed out")
            << true << "de" << favourites << false << "German"
            << QStringList({"*German (Vimsel Cloud)|cloud:de", "English (United States)|en-US",
                            "French (France)|fr-FR"});
        // The current locale is not added when it is no favourite, so nothing is marked and only
        // the detail tells the language.
        QTest::newRow("no favourites, signed in")
            << false << "" << QStringList() << true << "English"
            << QStringList({"Any language (Vimsel Cloud)|cloud:any"});
        QTest::newRow("no favourites, signed out") << false << "" << QStringList() << false
                                                   << "English" << QStringList();
        // An identifier with no known name is shown as it is, serving as both title and value.
        QTest::newRow("unknown identifiers") << false << "" << QStringList({"zz-QQ"}) << false
                                             << "English" << QStringList({"zz-QQ|zz-QQ"});
    }

    void languages()
    {
        QFETCH(bool, cloud);
        QFETCH(QString, whisperLanguage);
        QFETCH(QStringList, favourites);
        QFETCH(bool, signedIn);
        QFETCH(QString, detail);
        QFETCH(QStringList, expected);
        MenuInputs in = baseInputs();
        in.settings.transcriptionEngine = cloud ? TranscriptionEngine::cloudWhisper : TranscriptionEngine::apple;
        in.settings.whisperLanguage = whisperLanguage;
        in.settings.favoriteLocaleIDs = favourites;
        // The same in every case, so wherever the on-device engine is used the detail is English
        // and the mark can only fall on en-US.
        in.settings.localeID = QStringLiteral("en-US");
        in.signedIn = signedIn;
        const QList<MenuRow> rows = StatusMenuModel::build(in);
        QCOMPARE(rowTitled(rows, "Language").rowTitle->detail, detail);
        QCOMPARE(entries(rowTitled(rows, "Language")), expected);
    }

    void updateRow_data()
    {
        QTest::addColumn<bool>("started");
        QTest::addColumn<QString>("waiting");
        QTest::addColumn<bool>("checking");
        QTest::addColumn<bool>("canCheck");
        QTest::addColumn<QString>("title"); // empty: no update row
        QTest::addColumn<bool>("enabled");

        QTest::newRow("not started") << false << "" << false << true << "" << false;
        QTest::newRow("can check") << true << "" << false << true << "Check for updates\u2026" << true;
        QTest::newRow("cannot check") << true << "" << false << false << "Check for updates\u2026" << false;
        // A running check disables the row even though canCheck is true.
        QTest::newRow("checking") << true << "" << true << true << "Checking\u2026" << false;
        // A waiting version can be installed although canCheck is false, and its title replaces
        // the check for updates.
        QTest::newRow("waiting") << true << "2.1" << false << false << "Relaunch to install Vimsel 2.1" << true;
    }

    void updateRow()
    {
        QFETCH(bool, started);
        QFETCH(QString, waiting);
        QFETCH(bool, checking);
        QFETCH(bool, canCheck);
        QFETCH(QString, title);
        QFETCH(bool, enabled);
        MenuInputs in = baseInputs();
        in.updaterStarted = started;
        // Left unset when the column is empty, so that an empty string is not handed over as a
        // version.
        if (!waiting.isEmpty())
            in.waitingVersion = waiting;
        in.updateChecking = checking;
        in.canCheckForUpdates = canCheck;
        const QStringList lines = outline(StatusMenuModel::build(in));
        // If the Settings row were missing this would be -1, and mid(0) would return the whole
        // menu and fail the comparison below.
        const qsizetype settings = lines.indexOf("Settings\u2026");
        if (title.isEmpty()) {
            QCOMPARE(lines.mid(settings + 1), QStringList({"-", "Quit Vimsel"}));
            return;
        }
        QCOMPARE(lines.mid(settings + 1), QStringList({title, "-", "Quit Vimsel"}));
        // The freshly built list is a temporary that lives until the comparison has finished, so
        // the row reference is still valid when enabled is read.
        QCOMPARE(rowTitled(StatusMenuModel::build(in), title).enabled, enabled);
    }

    void rowWidth()
    {
        // Every text measures 10, so title, gap and detail stay far below the minimum width of
        // 220; with no rows at all the minimum applies as well.
        auto narrow = [](const QString&, bool) { return 10.0; };
        QCOMPARE(StatusMenuModel::rowWidth({{"A", "B"}}, narrow), 220.0);
        QCOMPARE(StatusMenuModel::rowWidth({}, narrow), 220.0);
        // Details are narrower than titles here, so a mix-up of the two would change the sum.
        auto wide = [](const QString& text, bool detail) { return text.size() * (detail ? 10.5 : 20.0); };
        // 10 x 20 + 32 + 3 x 10.5 = 263.5, rounded up.
        QCOMPARE(StatusMenuModel::rowWidth({{"Start here", "abc"}, {"x", ""}}, wide), 264.0);
    }
};

// Runs with a QCoreApplication only, with no display or fonts, which is why text widths come from
// the functions passed in.
QTEST_GUILESS_MAIN(TestStatusMenu)
#include "tst_statusmenu.moc"
