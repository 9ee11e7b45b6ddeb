/*
 * Checks how a spoken question leads to the documents it is about, using a fake file manager and a
 * fake focused window over real files in a temporary folder. The static helpers are tried on
 * tables of questions and names; selectedFiles is then followed through the selection, a file
 * named in the question and the folder's key files. Further tests cover the guard that lets one
 * question read at a time, and the front document found from a URL or a process's command line.
 * The files are written once in initTestCase, while init puts the fake file manager back before
 * each test, so tests must leave the files as they are.
 */
#include "actions/documents/ActiveDocument.h"
#include "actions/documents/FocusedDocument.h"

#include "FakeFileManagerView.h"
#include "LogTail.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

#include <thread>

using namespace vimsel;

namespace {

// Answers from its fields and ignores the process id and the timeout. init() does not reset it, so
// a test that uses it sets the url and title it depends on.
class FakeFocusedDocument final : public FocusedDocument {
public:
    std::optional<QString> documentURL(qint64, std::chrono::milliseconds) override { return url; }
    QString windowTitle(qint64) override { return title; }

    std::optional<QString> url;
    QString title;
};

} // namespace

// One ActiveDocument serves all the tests, so a read guard left set by one test would make later
// ones come back empty.
class ActiveDocumentTest : public QObject {
    Q_OBJECT

private:
    QTemporaryDir m_dir;
    // A second folder, so that the link made in initTestCase has a target that really lies outside
    // the project folder.
    QTemporaryDir m_outside;
    QTemporaryDir m_logFolder;
    test::FakeFileManagerView m_files;
    FakeFocusedDocument m_focused;
    // Declared after the two fakes because it holds pointers to them, and so is destroyed before
    // them.
    ActiveDocument m_documents{ActiveDocument::Services{&m_files, &m_focused, {}}};

    QString folder() const { return m_dir.filePath(QStringLiteral("project")); }
    // The file is closed, and its bytes flushed, when the helper returns, so the next step can
    // read it. A failed QVERIFY leaves only this helper, not its caller, though the test still
    // counts as failed.
    void write(const QString& name, const QByteArray& bytes) const
    {
        QFile file(QDir(folder()).filePath(name));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(test::LogTail::pinFolder(m_logFolder.path()));
        QVERIFY(QDir().mkpath(folder()));
        // A folder with a document's extension: a good name alone must not make it readable.
        QVERIFY(QDir().mkpath(QDir(folder()).filePath(QStringLiteral("sub.pdf"))));
        write(QStringLiteral("package.json"), "{\"name\": \"demo\"}");
        write(QStringLiteral("README.md"), "# Demo\nRead me.");
        write(QStringLiteral("index.js"), "console.log(1)");
        write(QStringLiteral("budget.xlsx.txt"), "not used");
        write(QStringLiteral("notes.txt"), "the notes");
        // Its name ends in the name of another file, notes.txt, so a question about this one could
        // match both.
        write(QStringLiteral("meeting notes.txt"), "the meeting notes");
        write(QStringLiteral("q3-plan.md"), "plan for q3");
        QFile secret(m_outside.filePath(QStringLiteral("secret.txt")));
        QVERIFY(secret.open(QIODevice::WriteOnly));
        secret.write("outside");
        secret.close();
        // By its name the link is in the project folder, but it resolves to the file outside.
        QVERIFY(QFile::link(secret.fileName(), QDir(folder()).filePath(QStringLiteral("link.txt"))));
    }

    void init()
    {
        m_files.answers = true;
        // The hooks set by the guard tests capture local variables by reference, so one left over
        // from an earlier test must not run.
        m_files.whileReading = nullptr;
        m_files.reads = 0;
        m_files.show(folder(), {});
    }

    // The rows come in near pairs: "these files" counts when the question asks which is newest,
    // but not in a request to move them or in a plain remark; "what is the total" counts, while a
    // question about the weather does not.
    void questionTest_data()
    {
        QTest::addColumn<QString>("question");
        QTest::addColumn<bool>("wants");
        QTest::newRow("summarise") << "summarise this pdf" << true;
        QTest::newRow("move") << "can you move these files?" << false;
        QTest::newRow("newest") << "which of these files is newest?" << true;
        QTest::newRow("no question") << "these files are great" << false;
        QTest::newRow("folder") << "what's in this folder" << true;
        QTest::newRow("total") << "what is the total" << true;
        QTest::newRow("how many rows") << "how many rows are there" << true;
        QTest::newRow("weather") << "what's the weather like" << false;
        QTest::newRow("rename folder") << "could you rename this folder?" << false;
    }

    void questionTest()
    {
        QFETCH(QString, question);
        QFETCH(bool, wants);
        QCOMPARE(ActiveDocument::wantsDocument(question), wants);
    }

    void mentionedNames_data()
    {
        QTest::addColumn<QString>("question");
        QTest::addColumn<QStringList>("screen");
        QTest::addColumn<QStringList>("found");
        // "notes.md" also occurs in the question, but only as the tail of the longer name, so it
        // must not be reported as well.
        QTest::newRow("longer name first") << "read meeting notes.md"
                                           << QStringList{"notes.md", "meeting notes.md"} << QStringList{"meeting notes.md"};
        // Both names match when case is ignored; the one spelled as in the question is taken and
        // its twin dropped.
        QTest::newRow("spelled case wins") << "open Report.pdf and summarise it"
                                           << QStringList{"Report.pdf", "report.pdf"} << QStringList{"Report.pdf"};
        QTest::newRow("dot spoken") << "read budget dot xlsx" << QStringList{"budget.xlsx"} << QStringList{"budget.xlsx"};
        QTest::newRow("extension spoken") << "read budget xlsx" << QStringList{"budget.xlsx"} << QStringList{"budget.xlsx"};
        // The name without its extension is enough when the word "file" follows it.
        QTest::newRow("file spoken") << "read the budget file" << QStringList{"budget.xlsx"} << QStringList{"budget.xlsx"};
        QTest::newRow("dashes spoken") << "summarise q3 plan pdf" << QStringList{"q3-plan.pdf"} << QStringList{"q3-plan.pdf"};
        // Two letters are too little for the "file" form, yet the next row accepts the same name
        // once its extension is spoken.
        QTest::newRow("short stem file") << "read the cv file" << QStringList{"cv.pdf"} << QStringList{};
        QTest::newRow("short stem extension") << "read the cv pdf" << QStringList{"cv.pdf"} << QStringList{"cv.pdf"};
        // Being on screen and in the question is not enough: README has no extension here, and
        // photo.psd has one that is not accepted.
        QTest::newRow("unreadable") << "read README and photo.psd" << QStringList{"README", "photo.psd"} << QStringList{};
        // A label with a slash is a path rather than a plain file name, and is refused.
        QTest::newRow("slash") << "read a/b.txt" << QStringList{"a/b.txt"} << QStringList{};
        // Two of the three come back. alpha.txt and gamma.txt have nine characters and beta.txt
        // eight, which fits longer names being taken first.
        QTest::newRow("three names") << "compare alpha.txt, beta.txt and gamma.txt"
                                     << QStringList{"alpha.txt", "beta.txt", "gamma.txt"} << QStringList{"alpha.txt", "gamma.txt"};
    }

    void mentionedNames()
    {
        QFETCH(QString, question);
        QFETCH(QStringList, screen);
        QFETCH(QStringList, found);
        QCOMPARE(ActiveDocument::mentionedNames(question, screen), found);
    }

    void fileInsideTheFolderOnly()
    {
        // value_or turns a missing result into an empty string, so a failure prints both paths
        // instead of reading an empty optional.
        QCOMPARE(ActiveDocument::file(QStringLiteral("notes.txt"), folder()).value_or(QString()),
                 QDir(folder()).filePath(QStringLiteral("notes.txt")));
        QVERIFY(!ActiveDocument::file(QStringLiteral("link.txt"), folder()));
        QVERIFY(!ActiveDocument::file(QStringLiteral("sub.pdf"), folder()));
        QVERIFY(!ActiveDocument::file(QStringLiteral("absent.txt"), folder()));
        QVERIFY(!ActiveDocument::file(QStringLiteral("../outside.txt"), folder()));
        // Full paths in a fixed order, package.json before README.md; the other files in the
        // folder are not key files.
        QCOMPARE(ActiveDocument::keyFiles(folder()),
                 (QStringList{QDir(folder()).filePath(QStringLiteral("package.json")),
                              QDir(folder()).filePath(QStringLiteral("README.md"))}));
    }

    void fileManagerNotInFrontAsksNothing()
    {
        // The third argument says whether the file manager is in front. With false it must not be
        // asked at all, which the read count confirms.
        QVERIFY(m_documents.selectedFiles(QStringLiteral("summarise this pdf"), {}, false, 30000).isEmpty());
        QCOMPARE(m_files.reads.load(), 0);
    }

    void selectionIsReadInOrderWithoutFoldersOrLinks()
    {
        // Of the five selected, the folder and the link are dropped, and the next two come back in
        // selection order; index.js is not among the results.
        m_files.show(folder(), {QStringLiteral("sub.pdf"), QStringLiteral("link.txt"), QStringLiteral("notes.txt"),
                                QStringLiteral("README.md"), QStringLiteral("index.js")});
        const auto documents = m_documents.selectedFiles(QStringLiteral("summarise this file"), {}, true, 30000);
        QCOMPARE(documents.size(), 2);
        QCOMPARE(documents.at(0).name, QStringLiteral("notes.txt"));
        QCOMPARE(documents.at(0).text, QStringLiteral("the notes"));
        QCOMPARE(documents.at(1).name, QStringLiteral("README.md"));
    }

    void namedFileInTheFrontFolder()
    {
        // Nothing is selected, so the file is found by its name in the front folder. The text
        // shows which one was read: "the meeting notes", not "the notes".
        const auto documents = m_documents.selectedFiles(QStringLiteral("read meeting notes.txt"),
                                                         {QStringLiteral("notes.txt"), QStringLiteral("meeting notes.txt")},
                                                         true, 30000);
        QCOMPARE(documents.size(), 1);
        QCOMPARE(documents.first().text, QStringLiteral("the meeting notes"));
        // Naming the link gets no further than selecting it does.
        QVERIFY(m_documents.selectedFiles(QStringLiteral("read link.txt"), {QStringLiteral("link.txt")}, true, 30000).isEmpty());
    }

    void folderQuestionReadsKeyFiles()
    {
        const auto documents = m_documents.selectedFiles(QStringLiteral("what's in this folder"), {}, true, 30000);
        QCOMPARE(documents.size(), 2);
        QCOMPARE(documents.at(0).name, QStringLiteral("package.json"));
        // The JSON text comes with line numbers, right aligned in four columns and followed by a
        // vertical bar, while notes.txt in the selection test comes back plain.
        QCOMPARE(documents.at(0).text, QStringLiteral("   1\u2502 {\"name\": \"demo\"}"));
        QCOMPARE(documents.at(1).name, QStringLiteral("README.md"));
    }

    void fileManagerThatDoesNotAnswer()
    {
        test::LogTail log;
        // No answer in time is not a refusal: the log must blame the delay and not the automation
        // access, and that access still reads as allowed.
        m_files.answers = false;
        QVERIFY(m_documents.selectedFiles(QStringLiteral("what's in this folder"), {}, true, 30000).isEmpty());
        QVERIFY(log.lines().contains(QStringLiteral("talk: the file manager didn't answer in time")));
        QVERIFY(!log.lines().join(QLatin1Char('\n')).contains(QStringLiteral("file manager automation")));
        QCOMPARE(m_documents.fileManagerAccess(), ActiveDocument::FileManagerAccess::allowed);
    }

    void secondQuestionWhileReadingGetsNothing()
    {
        test::LogTail log;
        m_files.show(folder(), {QStringLiteral("notes.txt")});
        QList<ActiveDocument::Document> second;
        // Runs inside the first question's read, while that one holds the guard. The hook clears
        // itself first so that it cannot run again, and the join means the second question must
        // return empty at once: if it waited for the guard, neither would finish.
        m_files.whileReading = [&] {
            m_files.whileReading = nullptr;
            std::thread other([&] { second = m_documents.selectedFiles(QStringLiteral("summarise this file"), {}, true, 30000); });
            other.join();
        };
        const auto first = m_documents.selectedFiles(QStringLiteral("summarise this file"), {}, true, 30000);
        QCOMPARE(first.size(), 1);
        QVERIFY(second.isEmpty());
        QVERIFY(log.lines().contains(QStringLiteral("talk: a file from the last question is still being read")));
        // The guard is clear again afterwards.
        QCOMPARE(m_documents.selectedFiles(QStringLiteral("summarise this file"), {}, true, 30000).size(), 1);
    }

    // A read given up on at its deadline frees the guard for the next
    // question at once, and its late end leaves that one's guard alone.
    void aReadGivenUpOnFreesTheGuard()
    {
        test::LogTail log;
        m_files.show(folder(), {QStringLiteral("notes.txt")});
        std::stop_source stop;
        QList<ActiveDocument::Document> second;
        QList<ActiveDocument::Document> third;
        int reading = 0;
        // The calls nest: the first read runs the hook with 1 and asks the second, whose read runs
        // it with 2 and asks the third. The third should be turned away before reading; if it did
        // read, the count would be 3 and neither branch would ask again, so the nesting ends
        // either way.
        m_files.whileReading = [&] {
            const auto ask = [&](QList<ActiveDocument::Document>& into) {
                std::thread other([&] { into = m_documents.selectedFiles(QStringLiteral("summarise this file"), {}, true, 30000); });
                other.join();
            };
            // The first is given up on while it reads; the second, reading in
            // its turn, holds the guard against a third.
            if (++reading == 1) {
                // The stop has to come before the second question, since it is what frees the
                // guard; asked earlier, the second would be turned away as in the test before.
                stop.request_stop();
                ask(second);
            } else if (reading == 2) {
                ask(third);
            }
        };
        // The first returns nothing although its file was selected, because its stop was requested
        // during the read.
        QVERIFY(m_documents.selectedFiles(QStringLiteral("summarise this file"), {}, true, 30000, stop.get_token()).isEmpty());
        QCOMPARE(second.size(), 1);
        QVERIFY(third.isEmpty());
        QVERIFY(log.lines().contains(QStringLiteral("talk: a file from the last question is still being read")));
        // Asks once more without the hook, to show that the guard is free after both the abandoned
        // read and the one that followed it.
        m_files.whileReading = nullptr;
        QCOMPARE(m_documents.selectedFiles(QStringLiteral("summarise this file"), {}, true, 30000).size(), 1);
    }

    void stoppedSelectionSkipsTheReads()
    {
        m_files.show(folder(), {QStringLiteral("notes.txt")});
        std::stop_source stop;
        stop.request_stop();
        QVERIFY(m_documents.selectedFiles(QStringLiteral("summarise this file"), {}, true, 30000, stop.get_token()).isEmpty());
    }

    void frontDocument()
    {
        const QString notes = QDir(folder()).filePath(QStringLiteral("notes.txt"));
        m_focused.url = QUrl::fromLocalFile(notes).toString();
        QCOMPARE(m_documents.frontDocumentPath(1).value_or(QString()), notes);
        m_focused.url = notes; // a path is not a URL
        QVERIFY(!m_documents.frontDocumentPath(1));
        // A well-formed URL, but not of a local file, so it gives no path even though its last
        // part matches a file here.
        m_focused.url = QStringLiteral("https://example.org/notes.txt");
        QVERIFY(!m_documents.frontDocumentPath(1));
        m_focused.url = QUrl::fromLocalFile(QDir(folder()).filePath(QStringLiteral("sub.pdf"))).toString();
        QVERIFY(!m_documents.frontDocumentPath(1));
    }

    void frontDocumentFromTheCommandLine()
    {
        m_focused.url.reset();
        QProcess editor;
        editor.setWorkingDirectory(folder());
        // Stands in for an editor: it runs in the project folder with a relative file name, so the
        // full path can only come from joining the two. The other arguments have to be passed
        // over, and the sleep keeps the process alive while it is looked at.
        editor.start(QStringLiteral("/usr/bin/python3"), {QStringLiteral("-c"), QStringLiteral("import time; time.sleep(30)"),
                                                          QStringLiteral("--flag"), QStringLiteral("q3-plan.md")});
        QVERIFY(editor.waitForStarted());
        // The child shows its own command line once it has run the program.
        const auto commandLine = [&] {
            QFile file(QStringLiteral("/proc/%1/cmdline").arg(editor.processId()));
            return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
        };
        QTRY_VERIFY_WITH_TIMEOUT(commandLine().contains("q3-plan.md"), 20000);
        m_focused.title = QStringLiteral("q3-plan.md - Editor");
        QCOMPARE(m_documents.frontDocumentPath(editor.processId()).value_or(QString()),
                 QDir(folder()).filePath(QStringLiteral("q3-plan.md")));
        // The command line still names the file, but the title no longer does, so the argument
        // alone must not be taken as the front document.
        m_focused.title = QStringLiteral("Untitled - Editor");
        QVERIFY(!m_documents.frontDocumentPath(editor.processId()));
        // Ends the child before its QProcess goes out of scope. When a check above fails and
        // returns early, the QProcess destructor kills it instead.
        editor.kill();
        editor.waitForFinished();
    }
};

QTEST_GUILESS_MAIN(ActiveDocumentTest)
#include "tst_activedocument.moc"
