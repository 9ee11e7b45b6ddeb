/*
 * Checks that the areas, which are the folders directly under src, depend on each other only
 * downwards, through includes or QML imports. The floors file gives each area a number, the source
 * and CMake files give the arrows between areas, and layerProblems turns both into messages. The
 * readers append to one shared list, and the test compares that list whole, so the order matters:
 * the floors file's problems first, then those met while reading the tree, then circles, then
 * single arrows. The same check runs over small trees written to a temporary folder and over the
 * project's own src.
 */
#include <QDebug>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QHash>
#include <QMap>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>

#include "TestPaths.h"


#include <algorithm>
#include <functional>
#include <utility>

namespace {

// One include or QML import of another area: the file and line it stands on.
struct Arrow {
    QString from;
    // Both ends are areas that stand on a floor, and they differ: readArrows drops other targets
    // before it makes an arrow.
    QString to;
    QString where;
    // The verb of the message, "includes" or "imports Vimsel.Top of", put between the two area
    // names.
    QString how;
};

// The floor of each area, read from floors.txt: one floor a line, lowest
// first, '#' starts a comment.
QHash<QString, int> readFloors(const QString& path, QStringList& problems)
{
    QHash<QString, int> floors;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) {
        problems << QStringLiteral("%1: cannot be read").arg(path);
        // With no floors read, readArrows then reports each area as standing on no floor, so an
        // unreadable file cannot pass for a tree without problems as long as src holds an area.
        return floors;
    }
    int floor = 0;
    int lineNumber = 0;
    while (!file.atEnd()) {
        ++lineNumber;
        // Cutting at the first '#' leaves a pure comment line empty, and such a line takes no
        // floor number. "# lowest first", "base", "left right", "top" gives base 0, left and right
        // 1, top 2.
        const QString line = QString::fromUtf8(file.readLine()).section(QLatin1Char('#'), 0, 0).trimmed();
        if (line.isEmpty())
            continue;
        for (const QString& area : line.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
            // The first floor wins for an area named twice; the second mention is only reported.
            if (floors.contains(area))
                problems << QStringLiteral("%1:%2: %3 stands on two floors").arg(path).arg(lineNumber).arg(area);
            else
                floors.insert(area, floor);
        }
        ++floor;
    }
    return floors;
}

// The files under a folder and its subfolders that match the patterns, sorted.
QStringList filesUnder(const QString& folder, const QStringList& patterns)
{
    QStringList files;
    QDirIterator it(folder, patterns, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext())
        files << it.next();
    // The iterator promises no order, while the messages follow the order of the files and are
    // compared as an exact list.
    files.sort();
    return files;
}

// The area that declares each QML module: a CMakeLists.txt under
// <src>/<area>/ that calls vimsel_qml_module(<target> <URI> ...).
QHash<QString, QString> readModules(const QDir& root, const QStringList& areas, QStringList& problems)
{
    // The first argument, the target, is skipped and the URI captured. The pattern runs over the
    // whole file, not line by line, because the arguments may start on the line after the bracket.
    static const QRegularExpression declaration(QStringLiteral("vimsel_qml_module\\(\\s*\\S+\\s+([A-Za-z0-9_.]+)"));
    QHash<QString, QString> modules;
    for (const QString& area : areas) {
        for (const QString& path : filesUnder(root.filePath(area), {QStringLiteral("CMakeLists.txt")})) {
            QFile file(path);
            if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) {
                problems << QStringLiteral("%1: cannot be read").arg(root.relativeFilePath(path));
                continue;
            }
            auto it = declaration.globalMatch(QString::fromUtf8(file.readAll()));
            while (it.hasNext())
                modules.insert(it.next().captured(1), area);
        }
    }
    return modules;
}

// Every include under <src>/<area>/ that names another area, and every QML
// import there of a module another area declares.
QList<Arrow> readArrows(const QString& src, const QHash<QString, int>& floors, QStringList& problems)
{
    // Anchored at the start of the line, so an include behind "//" is not counted. Quotes and
    // angle brackets both match.
    static const QRegularExpression include(QStringLiteral("^\\s*#\\s*include\\s*[\"<]([^\">]+)[\">]"));
    // The capture stops at the first space, so "import Vimsel.Top 1.0" gives Vimsel.Top without
    // its version.
    static const QRegularExpression import(QStringLiteral("^\\s*import\\s+([A-Za-z0-9_.]+)"));
    QList<Arrow> arrows;
    const QDir root(src);
    QStringList areas = root.entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    areas.sort();
    // Read for all areas before the first arrow, since a QML file may import a module of an area
    // that sorts after its own.
    const QHash<QString, QString> modules = readModules(root, areas, problems);
    for (const QString& area : areas) {
        if (!floors.contains(area)) {
            problems << QStringLiteral("src/%1: the area stands on no floor").arg(area);
            // An area without a floor gives no arrows, and the test of the target below drops
            // arrows to it, so one message stands for the whole area.
            continue;
        }
        const QStringList patterns{QStringLiteral("*.h"), QStringLiteral("*.cpp"), QStringLiteral("*.qml")};
        for (const QString& path : filesUnder(root.filePath(area), patterns)) {
            QFile file(path);
            if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) {
                problems << QStringLiteral("%1: cannot be read").arg(root.relativeFilePath(path));
                continue;
            }
            const bool qml = path.endsWith(QLatin1String(".qml"));
            int lineNumber = 0;
            while (!file.atEnd()) {
                ++lineNumber;
                const QString line = QString::fromUtf8(file.readLine());
                QString target;
                QString how;
                if (qml) {
                    const auto match = import.match(line);
                    // A line that is no import, or one of a module that no area declares, such as
                    // QtQuick, gives an empty target and is dropped below.
                    target = modules.value(match.captured(1));
                    how = QStringLiteral("imports %1 of").arg(match.captured(1));
                } else {
                    const auto match = include.match(line);
                    // The area is the first part of the path: "right/api/Right.h" gives right.
                    // "QString" gives itself, which is dropped because no floor lists it.
                    target = match.captured(1).section(QLatin1Char('/'), 0, 0);
                    how = QStringLiteral("includes");
                }
                if (!target.isEmpty() && target != area && floors.contains(target))
                    arrows.append(
                        {area, target, QStringLiteral("src/%1:%2").arg(root.relativeFilePath(path)).arg(lineNumber), how});
            }
        }
    }
    return arrows;
}

// The sets of areas that reach each other (Tarjan), each sorted.
QList<QStringList> circles(const QList<Arrow>& arrows)
{
    // A sorted map, so the search starts from the areas in the order of their names.
    QMap<QString, QSet<QString>> next;
    for (const Arrow& arrow : arrows) {
        next[arrow.from].insert(arrow.to);
        next[arrow.to];
    }
    QHash<QString, int> index, low;
    QStringList stack;
    QSet<QString> onStack;
    QList<QStringList> found;
    // A std::function, because the lambda has to call itself by name.
    std::function<void(const QString&)> visit = [&](const QString& area) {
        // The right side of an assignment is evaluated first since C++17, so the size is read
        // before index gains this area: the first area visited gets 0, the next 1.
        index[area] = low[area] = int(index.size());
        stack << area;
        onStack.insert(area);
        for (const QString& to : next.value(area)) {
            if (!index.contains(to)) {
                visit(to);
                // What a visited area can reach, this one reaches too, so its lowest number is
                // passed up.
                low[area] = std::min(low[area], low[to]);
            } else if (onStack.contains(to)) {
                low[area] = std::min(low[area], index[to]);
            }
        }
        // Only the first visited area of a set keeps low equal to its index. With base -> top ->
        // base, base gets 0 and top 1; top's low falls to 0, so top stays on the stack until base
        // takes both off.
        if (low[area] != index[area])
            return;
        QStringList set;
        QString member;
        do {
            member = stack.takeLast();
            onStack.remove(member);
            set << member;
        } while (member != area);
        // A set of one is no circle, as no arrow leads from an area to itself.
        if (set.size() > 1) {
            set.sort();
            found << set;
        }
    };
    for (auto it = next.cbegin(); it != next.cend(); ++it) {
        if (!index.contains(it.key()))
            visit(it.key());
    }
    return found;
}

// What breaks the floors under src: each circle with the arrows inside it,
// and each include of an area on the same floor or above.
QStringList layerProblems(const QString& src, const QString& floorsFile)
{
    QStringList problems;
    const QHash<QString, int> floors = readFloors(floorsFile, problems);
    const QList<Arrow> arrows = readArrows(src, floors, problems);
    for (const QStringList& set : circles(arrows)) {
        QStringList inside;
        for (const Arrow& arrow : arrows) {
            // Arrows that enter or leave the circle are left out; the ones listed are those to
            // cut.
            if (set.contains(arrow.from) && set.contains(arrow.to))
                inside << QStringLiteral("%1 (%2 -> %3)").arg(arrow.where, arrow.from, arrow.to);
        }
        problems << QStringLiteral("circle between %1: %2").arg(set.join(QStringLiteral(", ")),
                                                               inside.join(QStringLiteral("; ")));
    }
    for (const Arrow& arrow : arrows) {
        // Both lookups find a floor, as readArrows keeps no arrow without one at each end.
        const int from = floors.value(arrow.from);
        const int to = floors.value(arrow.to);
        // Floors cannot fall all the way round a circle, so at least one of its arrows is reported
        // here again: for base and top, base -> top is named twice and top -> base only within the
        // circle.
        if (to >= from)
            problems << QStringLiteral("%1: %2 (floor %3) %4 %5 (floor %6), %7")
                            .arg(arrow.where, arrow.from)
                            .arg(from)
                            .arg(arrow.how, arrow.to)
                            .arg(to)
                            .arg(to == from ? QStringLiteral("an area beside it") : QStringLiteral("an area above it"));
    }
    return problems;
}

// Writes each text to its path below dir, making the folders on the way. It stops at the first
// failure and leaves what it has written.
bool writeTree(const QDir& dir, const QMap<QString, QString>& files)
{
    for (auto it = files.cbegin(); it != files.cend(); ++it) {
        const QString path = dir.filePath(it.key());
        if (!QDir().mkpath(QFileInfo(path).path()))
            return false;
        QFile file(path);
        // The count is in bytes of UTF-8, not characters, so a short write is caught for any text.
        if (!file.open(QIODevice::WriteOnly) || file.write(it.value().toUtf8()) != it.value().toUtf8().size())
            return false;
    }
    return true;
}

using Tree = QMap<QString, QString>;

} // namespace

class TestFloors : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void includesFollowTheFloors_data();
    void includesFollowTheFloors();
};

void TestFloors::includesFollowTheFloors_data()
{
    QTest::addColumn<Tree>("tree");
    QTest::addColumn<QStringList>("expected");

    // Shared by most rows: base on floor 0, left and right on 1, top on 2.
    const QString floors = QStringLiteral("# lowest first\nbase\nleft right\ntop\n");
    // Covers what must stay silent: downward arrows, an area's own headers and modules, commented
    // lines and a declaration broken over two lines.
    QTest::newRow("clean tree")
        << Tree{{"floors.txt", floors},
                {"base/Base.h", "#pragma once\n#include <QString>\n"},
                {"left/Left.h", "#include \"base/Base.h\"\n"},
                {"right/api/Right.h", "#include \"base/Base.h\"\n// #include \"top/Top.h\"\n"},
                {"top/Top.cpp", "#include \"left/Left.h\"\n#include \"right/api/Right.h\"\n#include \"top/Top.h\"\n"},
                {"base/CMakeLists.txt", "vimsel_qml_module(base Vimsel.Base QML_FILES qml/BaseView.qml)\n"},
                {"base/qml/BaseView.qml", "import QtQuick\nimport Vimsel.Base\n// import Vimsel.Top\nItem {}\n"},
                {"top/stage/CMakeLists.txt", "vimsel_qml_module(\n  top_stage Vimsel.Top QML_FILES qml/TopView.qml)\n"},
                {"top/stage/qml/TopView.qml", "import QtQuick\nimport Vimsel.Base\nimport Vimsel.Top\nItem {}\n"}}
        << QStringList();
    QTest::newRow("same floor")
        << Tree{{"floors.txt", floors},
                {"base/Base.h", ""},
                {"left/Left.h", "#include \"base/Base.h\"\n"},
                {"right/deep/Right.cpp", "\n#include \"left/Left.h\"\n"}}
        << QStringList{"src/right/deep/Right.cpp:2: right (floor 1) includes left (floor 1), an area beside it"};
    QTest::newRow("QML import beside and above")
        << Tree{{"floors.txt", floors},
                {"base/qml/BaseView.qml", "import QtQuick\n  import Vimsel.Top 1.0\nItem {}\n"},
                {"left/CMakeLists.txt", "vimsel_qml_module(left Vimsel.Left QML_FILES qml/LeftView.qml)\n"},
                {"right/qml/RightView.qml", "import Vimsel.Left\nItem {}\n"},
                {"top/stage/CMakeLists.txt", "vimsel_qml_module(top_stage Vimsel.Top)\n"}}
        << QStringList{"src/base/qml/BaseView.qml:2: base (floor 0) imports Vimsel.Top of top (floor 2), an area above it",
                       "src/right/qml/RightView.qml:1: right (floor 1) imports Vimsel.Left of left (floor 1), an area beside it"};
    QTest::newRow("circle")
        << Tree{{"floors.txt", floors},
                {"base/Base.h", "#include \"top/Top.h\"\n"},
                {"top/Top.h", "#include <base/Base.h>\n"}}
        << QStringList{"circle between base, top: src/base/Base.h:1 (base -> top); src/top/Top.h:1 (top -> base)",
                       "src/base/Base.h:1: base (floor 0) includes top (floor 2), an area above it"};
    // The downward include of base adds nothing to the one message, since the files of such an
    // area are not read.
    QTest::newRow("area on no floor")
        << Tree{{"floors.txt", floors}, {"stray/Stray.h", "#include \"base/Base.h\"\n"}}
        << QStringList{"src/stray: the area stands on no floor"};
    QTest::newRow("area on two floors")
        << Tree{{"floors.txt", "base\nbase\n"}, {"base/Base.h", ""}}
        << QStringList{"floors.txt:2: base stands on two floors"};
    // The project itself.
    QTest::newRow("src") << Tree() << QStringList();
}

void TestFloors::includesFollowTheFloors()
{
    QFETCH(Tree, tree);
    QFETCH(QStringList, expected);

    QString src = vimsel::test::projectFile(QStringLiteral("src"));
    QString floorsFile = QDir(src).filePath(QStringLiteral("floors.txt"));
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    // An empty tree stands for the project itself, whose floors file lies inside src.
    if (!tree.isEmpty()) {
        // Taken out of the tree so that it is written beside src, not into it; the messages then
        // name it "floors.txt".
        const QString fixtureFloors = tree.take(QStringLiteral("floors.txt"));
        QVERIFY(writeTree(QDir(dir.filePath(QStringLiteral("src"))), tree));
        QVERIFY(writeTree(QDir(dir.path()), {{QStringLiteral("floors.txt"), fixtureFloors}}));
        src = dir.filePath(QStringLiteral("src"));
        floorsFile = dir.filePath(QStringLiteral("floors.txt"));
    }

    QStringList problems = layerProblems(src, floorsFile);
    for (QString& problem : problems)
        problem.replace(dir.path() + QLatin1Char('/'), QString());
    // Prints the whole list first, one problem a line, because the comparison stops at the first
    // difference.
    if (problems != expected) {
        for (const QString& problem : std::as_const(problems))
            qWarning().noquote() << problem;
    }
    QCOMPARE(problems, expected);
}

QTEST_GUILESS_MAIN(TestFloors)
#include "tst_floors.moc"
