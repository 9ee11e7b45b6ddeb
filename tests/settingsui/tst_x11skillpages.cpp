// The Skills and Routines pages on a private X server with a window
// manager, driven as a user would: a skill written in the editor sheet and
// saved, the sheet's pixels with and without a compositor, and a routine
// added and rescheduled with its day chips.

#include "CloudFixture.h"
#include "FakeFileTrash.h"
#include "FakeSkillResearch.h"
#include "Prerequisite.h"
#include "PrivateDesktop.h"
#include "Screenshot.h"
#include "SettingsPageWindow.h"
#include "settingsui/RoutinesPageModel.h"
#include "settingsui/SkillEditorModel.h"
#include "settingsui/SkillsPageModel.h"
#include "store/Store.h"

#include <QGuiApplication>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTest>
#include <QtQml/qqmlextensionplugin.h>

// Typed keys go through xdotool to a QML page, the page changes its model, and the checks read the
// result from the model, the items on screen or the Store. Each test declares its Stored first,
// then the model over it, then the PageWindow, so they are destroyed the other way round and the
// window goes before what it shows. Input arrives asynchronously, so the tests wait with the QTRY
// macros wherever a later step depends on it. Windows and compositor steps share g_server, whose
// address main hands to the desktop runner.
Q_IMPORT_QML_PLUGIN(Vimsel_KitPlugin)
Q_IMPORT_QML_PLUGIN(Vimsel_SettingsUiPlugin)

using namespace vimsel;

namespace {

test::XServer* g_server = nullptr;

struct PageWindow : test::SettingsPageWindow {
    PageWindow()
        : test::SettingsPageWindow(*g_server, {820, 720})
    {
    }
    // The keys go to whatever holds the keyboard focus, so click the field first. The delay is 20
    // ms between keys.
    void type(const QString& text) const
    {
        xdotool({QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("20"), text});
    }
};

// Member order matters: trash and store are built from f's folder and preferences, so f has to
// come first and is destroyed last.
struct Stored {
    test::CloudFixture f;
    test::FakeFileTrash trash{f.data.path()};
    Store store{f.data.file(QStringLiteral("store")), Store::Services{*f.preferences, trash}};
};

} // namespace

class TestX11SkillPages : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        if (QStandardPaths::findExecutable(QStringLiteral("xdotool")).isEmpty())
            VIMSEL_MISSING_PREREQUISITE("needs xdotool (scripts/install-deps)");
    }

    void writeAndSaveASkill()
    {
        // Qt drops this setting when a test function ends, so each test sets it again. The pattern
        // is case-sensitive.
        QTest::failOnWarning(QRegularExpression(QStringLiteral("qml")));
        Stored s;
        test::FakeSkillResearch research;
        SkillsPageModel::Inputs in;
        in.store = &s.store;
        in.cloud = s.f.cloud.get();
        in.research = &research;
        SkillsPageModel model(in);
        PageWindow shown;
        QVERIFY(shown.show(SkillsPageModel::view(), &model));
        shown.click(shown.find(QStringLiteral("create")));
        QTRY_VERIFY_WITH_TIMEOUT(model.editor(), 20000);
        QQuickItem* name = nullptr;
        // The lookup is repeated on each try, since the field may not exist yet, and the null
        // check keeps isVisible off a missing item.
        QTRY_VERIFY_WITH_TIMEOUT((name = shown.find(QStringLiteral("skillName"))) && name->isVisible(), 20000);
        QTest::qWait(300);
        QCOMPARE(shown.find(QStringLiteral("editorTitle"))->property("text").toString(), QStringLiteral("New skill."));
        QVERIFY(!shown.find(QStringLiteral("saveSkill"))->isEnabled());
        shown.click(name);
        shown.type(QStringLiteral("Layers"));
        QTRY_COMPARE_WITH_TIMEOUT(model.editor()->name(), QStringLiteral("Layers"), 20000);
        // The title changes once the draft has a name, before anything is saved.
        QCOMPARE(shown.find(QStringLiteral("editorTitle"))->property("text").toString(), QStringLiteral("Edit skill."));
        shown.click(shown.find(QStringLiteral("skillInstructions")));
        shown.type(QStringLiteral("Group layers."));
        QTRY_COMPARE_WITH_TIMEOUT(model.editor()->instructions(), QStringLiteral("Group layers."), 20000);
        shown.click(shown.find(QStringLiteral("siteDraft")));
        shown.type(QStringLiteral("https://Docs.Gimp.org/en"));
        shown.click(shown.find(QStringLiteral("use:dictation")));
        QTRY_VERIFY_WITH_TIMEOUT(model.editor()->skill().uses.contains(Skill::Use::dictation), 20000);

        // Eight pixels up and left of the title's corner, so the sample hits the sheet's
        // background and not a letter.
        const QPoint inside = shown.global(shown.find(QStringLiteral("editorTitle")), QPointF(-8, -8));
        // The bare server has to come first, since the compositor keeps running once started.
        for (const bool composited : {false, true}) {
            if (composited)
                QVERIFY(g_server->startCompositor());
            QTest::qWait(400);
            const QImage shot = test::screenshot(composited ? QStringLiteral("skill-editor-composited")
                                                            : QStringLiteral("skill-editor"));
            // The mask drops the alpha byte, so 0xFFRRGGBB compares as 0x00RRGGBB.
            QCOMPARE(shot.pixel(inside) & 0xFFFFFF, WindowPalette::page().rgb() & 0xFFFFFF);
        }
        g_server->stopCompositor();

        shown.click(shown.find(QStringLiteral("saveSkill")));
        // The editor goes back to null once the skill is saved, which also makes the store ready
        // to read.
        QTRY_COMPARE_WITH_TIMEOUT(model.editor(), nullptr, 20000);
        const Skill saved = s.store.settings().skills.first();
        QCOMPARE(saved.name, QStringLiteral("Layers"));
        // The address was typed with a scheme, capitals and a path; only the host is kept, in
        // lower case.
        QCOMPARE(saved.sites, QStringList{"docs.gimp.org"});
        // Only dictation was clicked; talk and agent come with a new skill.
        QCOMPARE(saved.uses, (QSet<Skill::Use>{Skill::Use::talk, Skill::Use::agent, Skill::Use::dictation}));
        QTRY_VERIFY_WITH_TIMEOUT(shown.find(QStringLiteral("skill:Layers")), 20000);
    }

    void addAndRescheduleARoutine()
    {
        QTest::failOnWarning(QRegularExpression(QStringLiteral("qml")));
        Stored s;
        RoutinesPageModel model(RoutinesPageModel::Inputs{&s.store, {}});
        PageWindow shown;
        QVERIFY(shown.show(RoutinesPageModel::view(), &model));
        QVERIFY(shown.find(QStringLiteral("emptyBlock"))->isVisible());
        shown.click(shown.find(QStringLiteral("newRoutine")));
        // The click alone stores the routine; there is no save step as there is for a skill.
        QTRY_COMPARE_WITH_TIMEOUT(s.store.settings().routines.size(), 1, 20000);
        QTRY_VERIFY_WITH_TIMEOUT(!shown.find(QStringLiteral("emptyBlock"))->isVisible(), 20000);
        QQuickItem* saturday = nullptr;
        // Day 7 is Saturday here, so the week counts from Sunday as 1 and day 2 below is Monday,
        // unlike QDate, where Monday is 1.
        QTRY_VERIFY_WITH_TIMEOUT((saturday = shown.find(QStringLiteral("day:7"))) && saturday->isVisible(), 20000);
        QTest::qWait(300);
        shown.click(saturday);
        QTRY_VERIFY_WITH_TIMEOUT(s.store.settings().routines.first().weekdays.contains(7), 20000);
        // Past the double-click time.
        QTest::qWait(600);
        test::screenshot(QStringLiteral("routine-card"));
        shown.click(shown.find(QStringLiteral("day:2")));
        QTRY_VERIFY_WITH_TIMEOUT(!s.store.settings().routines.first().weekdays.contains(2), 20000);
        // Each key is stored as it is typed, and the field keeps the focus.
        QQuickItem* prompt = shown.find(QStringLiteral("prompt"));
        shown.click(prompt);
        // Selects what the field already holds, so the typed text replaces it and the exact
        // comparison below can match.
        shown.xdotool({QStringLiteral("key"), QStringLiteral("ctrl+a")});
        shown.type(QStringLiteral("Plan my week."));
        QTRY_COMPARE_WITH_TIMEOUT(s.store.settings().routines.first().prompt, QStringLiteral("Plan my week."), 20000);
    }
};

int main(int argc, char** argv)
{
    return test::runOnPrivateDesktop<TestX11SkillPages, QGuiApplication>(argc, argv, {}, &g_server);
}

#include "tst_x11skillpages.moc"
