#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

namespace {

// A hazard that one type owns: every use of the pattern outside the owner's
// files goes around it.
struct Rule {
    QString name;
    QString owner;
    QRegularExpression pattern;
    QStringList ownerFiles;
};

QList<Rule> rules()
{
    const auto pattern = [](const char* text) {
        return QRegularExpression(QString::fromLatin1(text), QRegularExpression::MultilineOption);
    };
    return {
        // QCoro 0.8's signal awaiter calls through a freed awaiter when a
        // queued emission comes after its wait ended.
        {QStringLiteral("signal wait"), QStringLiteral("SignalWait"),
         pattern(R"(\bqCoro\s*\([^;{}]*?,\s*&|\bqCoroSignalListener\b)"), {QStringLiteral("src/kit/SignalWait.h")}},
    };
}

QStringList sourcesUnder(const QString& root)
{
    QStringList files;
    for (const char* folder : {"src", "tests", "bench"}) {
        QDirIterator it(QDir(root).filePath(QString::fromLatin1(folder)), {QStringLiteral("*.cpp"), QStringLiteral("*.h")},
                        QDir::Files, QDirIterator::Subdirectories);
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
            if (rule.ownerFiles.contains(relative))
                continue;
            auto matches = rule.pattern.globalMatch(text);
            while (matches.hasNext()) {
                const qsizetype at = matches.next().capturedStart();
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
