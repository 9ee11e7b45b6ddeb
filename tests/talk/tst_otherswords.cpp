/*
 * Checks how OthersWords::inApp decides, from an app id and a list of application folders, whether
 * the app in front shows text written by others. Desktop entries are written once into a temporary
 * folder, and the table then asks about ids that are known by themselves, ids that count only
 * through the categories of their entry, and ids that must not count.
 */
#include "TempDataFolder.h"

#include "talk/OthersWords.h"

#include <QTest>

using namespace vimsel;

// Mail, chat and document viewers count like a browser: what they show was
// written by others.
class OthersWordsTest : public QObject {
    Q_OBJECT

    test::TempDataFolder m_folder;

private Q_SLOTS:
    void initTestCase()
    {
        // Writes one entry whose main group has the given categories, followed by an action group
        // that says Email in every file. Only the main group may count: if the action group were
        // read too, the editor row below would turn true.
        const auto entry = [this](const char* file, const char* categories) {
            m_folder.writeFile(QStringLiteral("applications/") + QLatin1String(file),
                               QByteArray("[Desktop Entry]\nType=Application\nName=App\nExec=/bin/true\nCategories=")
                                   + categories + "\n[Desktop Action New]\nCategories=Email;\n");
        };
        // The file name has a capital P while the table asks for "org.example.post", so the lookup
        // must ignore case.
        entry("org.example.Post.desktop", "Office;Network;Email;");
        entry("talkative.desktop", "Network;InstantMessaging;");
        entry("pages.desktop", "Office;Viewer;");
        entry("editor.desktop", "Utility;TextEditor;");
    }

    void apps_data()
    {
        QTest::addColumn<QString>("appID");
        QTest::addColumn<bool>("others");
        // The first three ids have no entry in the test folder, so the id alone must be enough for
        // them.
        QTest::newRow("a browser") << "firefox" << true;
        QTest::newRow("a chat app by its id") << "slack" << true;
        QTest::newRow("a mail app by its id") << "org.mozilla.Thunderbird" << true;
        QTest::newRow("mail by its entry") << "org.example.post" << true;
        QTest::newRow("chat by its entry") << "talkative" << true;
        QTest::newRow("a viewer by its entry") << "pages" << true;
        QTest::newRow("an editor") << "editor" << false;
        // With neither a known id nor an entry, the answer is false, and the same holds for the
        // empty id in the next row.
        QTest::newRow("no entry") << "unknown-app" << false;
        QTest::newRow("nothing in front") << "" << false;
    }

    void apps()
    {
        QFETCH(QString, appID);
        QFETCH(bool, others);
        QCOMPARE(OthersWords::inApp(appID, {m_folder.file(QStringLiteral("applications"))}), others);
    }
};

QTEST_GUILESS_MAIN(OthersWordsTest)
#include "tst_otherswords.moc"
