#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <functional>

namespace {

// Where a hazard stands in one file's text: the offsets of its uses.
using Finder = std::function<QList<qsizetype>(const QString& text)>;

// A hazard that one type owns: every use found outside the owner's files
// goes around it, in the files under `folder` whose text `scope` matches
// (all by default).
struct Rule {
    QString name;
    QString owner;
    QStringList suffixes;
    Finder find;
    QStringList ownerFiles;
    QRegularExpression scope = QRegularExpression(QString());
    QString folder = QString();
};

Finder matching(const char* expression)
{
    const QRegularExpression pattern(QString::fromLatin1(expression), QRegularExpression::MultilineOption);
    return [pattern](const QString& text) {
        QList<qsizetype> at;
        auto matches = pattern.globalMatch(text);
        while (matches.hasNext())
            at << matches.next().capturedStart();
        return at;
    };
}

// A QML element of `inner` type declared straight inside an element whose
// type name ends in `outer`.
Finder nestedElement(const QString& inner, const QString& outer)
{
    return [inner, outer](const QString& text) {
        static const QRegularExpression token(QStringLiteral(R"((//[^\n]*)|("(?:[^"\\\n]|\\.)*")|([A-Z]\w*)\s*\{|([{}]))"));
        QList<qsizetype> at;
        QStringList open;
        auto tokens = token.globalMatch(text);
        while (tokens.hasNext()) {
            const QRegularExpressionMatch next = tokens.next();
            if (next.hasCaptured(3)) {
                if (next.captured(3) == inner && !open.isEmpty() && open.last().endsWith(outer))
                    at << next.capturedStart(3);
                open << next.captured(3);
            } else if (next.captured(4) == QLatin1String("{")) {
                open << QString();
            } else if (next.captured(4) == QLatin1String("}") && !open.isEmpty()) {
                open.removeLast();
            }
        }
        return at;
    };
}

QList<Rule> rules()
{
    const QStringList cpp{QStringLiteral(".cpp"), QStringLiteral(".h")};
    return {
        // QCoro 0.8's signal awaiter calls through a freed awaiter when a
        // queued emission comes after its wait ended.
        {QStringLiteral("signal wait"), QStringLiteral("SignalWait"), cpp,
         matching(R"(\bqCoro\s*\([^;{}]*?,\s*&|\bqCoroSignalListener\b)"), {QStringLiteral("src/kit/SignalWait.h")}},
        // A menu keeps a listener on a Repeater among its entries that
        // outlives the menu: the page's teardown then reads the freed menu.
        {QStringLiteral("menu rows made by a Repeater"), QStringLiteral("SettingsMenu's model"),
         {QStringLiteral(".qml")}, nestedElement(QStringLiteral("Repeater"), QStringLiteral("Menu")), {}},
        // A record's stored name joined onto a folder, or handed to a
        // removal, reaches wherever its ".." or "/" lead; only a confined
        // path keeps it beneath its folder. Tests lay out files by name.
        {QStringLiteral("record path"), QStringLiteral("ConfinedPath"), cpp,
         matching(R"(\bfilePath\s*\([^;()]*(?:\.|->)(?:fileName|folderName)\b(?!\s*\())"
                  R"(|(?:u'/'|QLatin1Char\('/'\)|"/"\)?|'/')\s*\+\s*[\w.>\-]*(?:\.|->)(?:fileName|folderName)\b(?!\s*\())"
                  R"(|\b(?:QFile::remove|QFile::rename|removeRecursively|moveNoReplace|::unlink|::rename)\s*\()"
                  R"([^;]*?(?:(?:\.|->)(?:fileName|folderName)\b(?!\s*\()|thumbnailPath\s*\())"),
         {QStringLiteral("src/store/ConfinedPath.cpp")}, QRegularExpression(QString()), QStringLiteral("src/")},
        // The trash moves whatever a path names, a folder or a whole
        // library; a confined path hands it only a file or folder of its own.
        {QStringLiteral("trash call"), QStringLiteral("ConfinedPath"), cpp,
         matching(R"((?:\.|->)\s*(?:trashFile|moveToTrash|restoreFile)\s*\()"),
         {QStringLiteral("src/store/ConfinedPath.cpp")}},
        // An overlay's presenter shapes it on every frame: a region set
        // beside it is undone by its next shaping.
        {QStringLiteral("overlay shape"), QStringLiteral("OverlayPresenter"), cpp,
         matching(R"((->|\.)\s*setBoundingRegion\s*\(|(->|\.)\s*setInputRegion\s*\([^;]*\bwinId\s*\(\))"),
         {QStringLiteral("src/kit/overlay/OverlayPresenter.cpp")}},
        // A hook filled at the root answers what its call did: a "true"
        // after a call whose answer it drops tells a card that a refused
        // job started (and the card clears the user's task).
        {QStringLiteral("success answered regardless"), QStringLiteral("the call's own answer"), cpp,
         matching(R"(\);[ \t]*\n[ \t]*return true;[ \t]*\n[ \t]*\};)"), {}, QRegularExpression(QString()),
         QStringLiteral("src/app/compose/")},
        // QRectF names its corners y-down: where frames are y-up, a corner
        // by that name is the one across (a panel put above the screen).
        {QStringLiteral("y-up corner"), QStringLiteral("ScreenSpace"), cpp,
         matching(R"(\.(bottomLeft|bottomRight)\s*\(\s*\)|\btoYUp\s*\([^;]*\)\s*\.\s*(topLeft|topRight)\s*\(\s*\))"),
         {QStringLiteral("src/kit/ScreenSpace.h"), QStringLiteral("src/kit/ScreenSpace.cpp")},
         QRegularExpression(QStringLiteral(R"(\b(ScreenSpace|ScreenFrames|toYUp)\b)")), QStringLiteral("src/")},
    };
}

QStringList sourcesUnder(const QString& root)
{
    QStringList files;
    for (const char* folder : {"src", "tests", "bench"}) {
        QDirIterator it(QDir(root).filePath(QString::fromLatin1(folder)),
                        {QStringLiteral("*.cpp"), QStringLiteral("*.h"), QStringLiteral("*.qml")}, QDir::Files,
                        QDirIterator::Subdirectories);
        while (it.hasNext())
            files << it.next();
    }
    files.sort();
    return files;
}

// Every use outside its owner, as "path:line: <rule> outside <owner>".
QStringList usesAroundOwners(const QString& root)
{
    const QDir base(root);
    const QList<Rule> all = rules();
    QStringList problems;
    for (const QString& path : sourcesUnder(root)) {
        const QString relative = base.relativeFilePath(path);
        // This check's own table names the patterns.
        if (relative == QLatin1String("tests/structure/tst_owners.cpp"))
            continue;
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly)) {
            problems << relative + QStringLiteral(": cannot be read");
            continue;
        }
        const QString text = QString::fromUtf8(file.readAll());
        for (const Rule& rule : all) {
            if (rule.ownerFiles.contains(relative) || !relative.startsWith(rule.folder)
                || !rule.scope.match(text).hasMatch()
                || std::none_of(rule.suffixes.cbegin(), rule.suffixes.cend(),
                                [&](const QString& suffix) { return relative.endsWith(suffix); }))
                continue;
            for (const qsizetype at : rule.find(text)) {
                const qsizetype line = text.left(at).count(QLatin1Char('\n')) + 1;
                problems << QStringLiteral("%1:%2: %3 outside %4").arg(relative).arg(line).arg(rule.name, rule.owner);
            }
        }
    }
    return problems;
}

using Tree = QMap<QString, QString>;

} // namespace

class TestOwners : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void everyUseGoesThroughItsOwner_data();
    void everyUseGoesThroughItsOwner();
};

void TestOwners::everyUseGoesThroughItsOwner_data()
{
    QTest::addColumn<Tree>("tree");
    QTest::addColumn<QStringList>("expected");

    QTest::newRow("signal waits")
        << Tree{{"src/kit/SignalWait.h", "return qCoro(sender, &Class::signal);\n"},
                {"src/a/Fine.cpp", "co_await waitForSignal(this, &A::done);\nco_await qCoro(worker.get()).waitForFinished();\n"},
                {"src/a/Wait.cpp", "\n co_await qCoro(self.data(),\n  &A::done, 10s);\n"},
                {"tests/a/tst_a.cpp", "auto g = qCoroSignalListener(&a, &A::done);\n"}}
        << QStringList{"src/a/Wait.cpp:2: signal wait outside SignalWait",
                       "tests/a/tst_a.cpp:1: signal wait outside SignalWait"};
    QTest::newRow("menu rows")
        << Tree{{"src/a/qml/Fine.qml", "SettingsMenu {\n  model: rows\n  entry: MenuItem {}\n}\nColumn { Repeater {} }\n"},
                {"src/a/qml/Rows.qml", "Item {\n  // Menu { Repeater {} }\n  SettingsAddAppMenu {\n    title: \"{\"\n"
                                       "    Repeater { model: 2 }\n  }\n  Menu { MenuItem {} Repeater {} }\n}\n"}}
        << QStringList{"src/a/qml/Rows.qml:5: menu rows made by a Repeater outside SettingsMenu's model",
                       "src/a/qml/Rows.qml:7: menu rows made by a Repeater outside SettingsMenu's model"};
    QTest::newRow("overlay shapes")
        << Tree{{"src/kit/overlay/OverlayPresenter.cpp", "shaping->setBoundingRegion(m_window.winId(), bounding);\n"},
                {"src/a/Stage.cpp", "\nm_services.shaping->setInputRegion(entry.panel->winId(), region);\n"
                                    "m_services.shaping->setBoundingRegion(id, {});\n"},
                {"src/a/Island.cpp", "m_window->setInputRegion(region);\npresenter().setOutline(region);\n"}}
        << QStringList{"src/a/Stage.cpp:2: overlay shape outside OverlayPresenter",
                       "src/a/Stage.cpp:3: overlay shape outside OverlayPresenter"};
    QTest::newRow("y-up corners")
        << Tree{{"src/a/Stage.cpp", "QRectF frameOf() { return screens.toYUp(rect); }\n"
                                    "origin = frameOf(*same).bottomLeft();\n"
                                    "origin = ScreenSpace::originOf(frameOf(*same));\n"
                                    "const QPointF p = screens.toYUp(r).topLeft();\n"},
                {"src/a/Down.cpp", "const QPointF corner = rect.bottomRight();\n"},
                {"tests/a/tst_a.cpp", "ScreenSpace space;\nconst QPoint corner = window.geometry().bottomLeft();\n"}}
        << QStringList{"src/a/Stage.cpp:2: y-up corner outside ScreenSpace",
                       "src/a/Stage.cpp:4: y-up corner outside ScreenSpace"};
    QTest::newRow("record paths")
        << Tree{{"src/store/ConfinedPath.cpp", "return QDir(m_folder).filePath(recording.fileName);\n"},
                {"src/a/Fine.cpp", "QDir(folder).filePath(name);\nQDir(f).filePath(info.fileName());\n"
                                   "QFile::remove(path);\nlabel + u'/' + entry.fileName();\n"},
                {"src/a/Join.cpp", "QDir(*folder).filePath(recording->fileName);\n"
                                   "const QString p = folder + u'/' + r.fileName;\n"
                                   "root.filePath(job.folderName);\n"},
                {"src/a/Remove.cpp", "\nQFile::remove(Recording::thumbnailPath(dir, id));\n"
                                     "FileMove::moveNoReplace(from, QDir(to).absoluteFilePath(move.fileName));\n"},
                {"tests/a/tst_a.cpp", "QFile video(QDir(videos).filePath(recording.fileName));\n"}}
        << QStringList{"src/a/Join.cpp:1: record path outside ConfinedPath", "src/a/Join.cpp:2: record path outside ConfinedPath",
                       "src/a/Join.cpp:3: record path outside ConfinedPath",
                       "src/a/Remove.cpp:2: record path outside ConfinedPath",
                       "src/a/Remove.cpp:3: record path outside ConfinedPath"};
    QTest::newRow("trash calls")
        << Tree{{"src/store/ConfinedPath.cpp", "return trash.trashFile(path());\n"},
                {"src/platform/trash/XdgFileTrash.cpp",
                 "std::optional<QString> trashFile(const QString& path) override;\nQFile::moveToTrash(path, &at);\n"},
                {"src/a/Trash.cpp", "m_trash.moveToTrash(file);\nm_trash->trashFile(video);\ntrash . restoreFile(a, b);\n"}}
        << QStringList{"src/a/Trash.cpp:1: trash call outside ConfinedPath", "src/a/Trash.cpp:2: trash call outside ConfinedPath",
                       "src/a/Trash.cpp:3: trash call outside ConfinedPath"};
    QTest::newRow("success answered regardless")
        << Tree{{"src/app/compose/Fine.cpp", "card.startJob = [a](const QString& t) {\n    if (!a)\n        return false;\n"
                                             "    return a->start(t);\n};\nauto moving = run([plan] {\n    move(*plan);\n"
                                             "    return true;\n});\n"},
                {"src/app/compose/Start.cpp", "card.startJob = [a](const QString& t) {\n    a->start(t);\n    return true;\n};\n"
                                              "jobs.openPath = [this](const QString& p) {\n    m_opener->openFile(p, n);\n"
                                              "    return true;\n    };\n"},
                {"src/a/Elsewhere.cpp", "f = [] {\n    g();\n    return true;\n};\n"}}
        << QStringList{"src/app/compose/Start.cpp:2: success answered regardless outside the call's own answer",
                       "src/app/compose/Start.cpp:6: success answered regardless outside the call's own answer"};
    // The project itself.
    QTest::newRow("project") << Tree() << QStringList();
}

void TestOwners::everyUseGoesThroughItsOwner()
{
    QFETCH(Tree, tree);
    QFETCH(QStringList, expected);

    QString root = qEnvironmentVariable("VIMSEL_PROJECT_DIR");
    QVERIFY2(QDir(root).exists(QStringLiteral("src")), "VIMSEL_PROJECT_DIR names the checkout");
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    if (!tree.isEmpty()) {
        root = dir.path();
        for (auto it = tree.cbegin(); it != tree.cend(); ++it) {
            const QString path = QDir(root).filePath(it.key());
            QVERIFY(QDir().mkpath(QFileInfo(path).path()));
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(it.value().toUtf8());
        }
    }
    const QStringList problems = usesAroundOwners(root);
    if (problems != expected)
        qWarning().noquote() << problems.join(QLatin1Char('\n'));
    QCOMPARE(problems, expected);
}

QTEST_GUILESS_MAIN(TestOwners)
#include "tst_owners.moc"
