// The libraries the program loads before main: none of those the tree
// opens when first needed (each `LoadedLibraries{{"name", major}, ...}`),
// which a link of the program to one of them, or to a library that needs
// one, would load at every launch. Read from the loader's own list (ldd).

#include "TestPaths.h"

#include "platform/ChildProcess.h"

#include <QDirIterator>
#include <QRegularExpression>
#include <QtTest>

using vimsel::platform::ChildProcess;

namespace {

// The names ("gio-2.0") of the libraries opened when first needed in the
// sources under `root`.
QStringList openedWhenNeeded(const QString& root)
{
    static const QRegularExpression list(QStringLiteral(R"re(LoadedLibraries\s*\{((?:\s*\{\s*"[^"]+"\s*,[^}]*\}\s*,?)+)\s*\})re"));
    static const QRegularExpression entry(QStringLiteral(R"re(\{\s*"([^"]+)")re"));
    QStringList names;
    QDirIterator it(root, {QStringLiteral("*.cpp")}, QDir::Files,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        QFile file(it.next());
        if (!file.open(QIODevice::ReadOnly))
            continue;
        const QString text = QString::fromUtf8(file.readAll());
        for (const QRegularExpressionMatch& found : list.globalMatch(text))
            for (const QRegularExpressionMatch& name : entry.globalMatch(found.captured(1)))
                names << name.captured(1);
    }
    // OpenMP is only looked up: Qt Core loads it at launch (through libb2).
    names.removeAll(QStringLiteral("gomp"));
    names.removeDuplicates();
    names.sort();
    return names;
}

// The file names of the libraries `program` loads before main.
QStringList loadedAtLaunch(const QString& program)
{
    const ChildProcess::Result result =
        ChildProcess::run({QStringLiteral("ldd"), {program}, {}, {}}, 120000, 1 << 20);
    if (result.exitCode != std::optional<int>(0))
        return {QStringLiteral("ldd failed")};
    QStringList files;
    for (const QString& line : QString::fromUtf8(result.output).split(QLatin1Char('\n'), Qt::SkipEmptyParts))
        files << line.trimmed().section(QLatin1Char(' '), 0, 0);
    return files;
}

} // namespace

class TestLaunchLibraries : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void librariesOpenedWhenNeededAreNotLoadedAtLaunch_data();
    void librariesOpenedWhenNeededAreNotLoadedAtLaunch();
};

void TestLaunchLibraries::librariesOpenedWhenNeededAreNotLoadedAtLaunch_data()
{
    QTest::addColumn<QString>("program");
    QTest::addColumn<QStringList>("expected");
    QTest::newRow("the app") << vimsel::test::builtFile("VIMSEL_BINARY") << QStringList();
    // GObject comes with GIO.
    QTest::newRow("linked to GIO and the Wayland client")
        << vimsel::test::builtFile("LINKED_FIXTURE")
        << QStringList{QStringLiteral("libgio-2.0.so.0"), QStringLiteral("libgobject-2.0.so.0"),
                       QStringLiteral("libwayland-client.so.0")};
}

void TestLaunchLibraries::librariesOpenedWhenNeededAreNotLoadedAtLaunch()
{
    QFETCH(QString, program);
    QFETCH(QStringList, expected);
    QVERIFY2(QFileInfo(program).isExecutable(), qPrintable(program));
    const QStringList names = openedWhenNeeded(vimsel::test::projectFile(QStringLiteral("src")));
    for (const char* name : {"gio-2.0", "gobject-2.0", "wayland-client", "ecal-2.0", "zip"})
        QVERIFY2(names.contains(QLatin1String(name)), name);
    QStringList found;
    for (const QString& file : loadedAtLaunch(program)) {
        for (const QString& name : names)
            if (file.startsWith(QStringLiteral("lib") + name + QStringLiteral(".so")))
                found << file;
    }
    found.sort();
    QVERIFY2(found == expected, qPrintable(QStringLiteral("loaded at launch: ") + found.join(QStringLiteral(", "))));
}

QTEST_GUILESS_MAIN(TestLaunchLibraries)
#include "tst_launchlibraries.moc"
