// Which local files the browser agent may put into a web page.

#include "server/BrowserFileUploads.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>
#include <unistd.h>

using namespace vimsel;

using Failure = BrowserFiles::Failure;
// Lets the enum travel through the test table's columns, which QFETCH reads back by type.
Q_DECLARE_METATYPE(Failure)

namespace {

// A home folder with the three allowed folders and a jobs root.
struct Home {
    // Declared first because both paths below are built from it. Its destructor removes the whole
    // tree.
    QTemporaryDir dir;
    QString home = dir.filePath("home");
    QString jobs = dir.filePath("data/jobs");

    Home()
    {
        // DownloadsBackup shares its opening letters with Downloads, and Music is a plain
        // outsider; both exist so that a refusal is about the place, not about a missing folder.
        for (const char* folder : {"Downloads", "Desktop", "Documents", "DownloadsBackup", "Music"})
            QDir().mkpath(home + '/' + folder);
        QDir().mkpath(jobs + "/job-1/output/charts");
        QDir().mkpath(jobs + "/job-1/tmp");
    }

    // Takes a path relative to home, or an absolute one as it is, and returns the full path, or an
    // empty string if the file can't be opened. The parent folder must exist.
    QString write(const QString& path, qint64 size, char fill = 'x') const
    {
        const QString full = path.startsWith('/') ? path : home + '/' + path;
        QFile file(full);
        if (!file.open(QIODevice::WriteOnly))
            return {};
        // Sets the length without writing the data, which keeps the 25 MB files cheap.
        if (size > 0)
            file.resize(size);
        // At most the first 4096 bytes are filled. Size 3 with 'a' gives "aaa"; a large file with
        // the default fill gets no written bytes at all.
        if (fill != 'x' || size < 4096)
            file.write(QByteArray(std::min<qint64>(size, 4096), fill));
        return full;
    }

    BrowserFileUploads uploads() const { return BrowserFileUploads(home, jobs); }
};

// Gives an empty string when the upload was accepted, so comparing with a message then fails
// instead of throwing.
QString failureText(const BrowserFiles::Result& result)
{
    const auto* error = std::get_if<BrowserFiles::Error>(&result);
    return error ? error->description() : QString();
}

// Gives no value for an accepted upload, which compares unequal to every Failure.
std::optional<Failure> failureOf(const BrowserFiles::Result& result)
{
    const auto* error = std::get_if<BrowserFiles::Error>(&result);
    return error ? std::optional<Failure>(error->failure) : std::nullopt;
}

} // namespace

class TestBrowserFileUploads : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void payload()
    {
        Home h;
        h.write("Downloads/report.pdf", 3, 'a');
        // The request spells the name in another letter case and still counts as naming the file.
        const BrowserFiles::Result result = h.uploads().load("~/Downloads/report.pdf", "Attach Report.PDF to the form");
        const QJsonObject payload = std::get<QJsonObject>(result);
        // QJsonObject returns its keys sorted, so the expected list is alphabetical and shows that
        // there are no further fields.
        QCOMPARE(payload.keys(), QStringList({"base64", "mimeType", "name", "size"}));
        QCOMPARE(payload["name"].toString(), QStringLiteral("report.pdf"));
        QCOMPARE(payload["mimeType"].toString(), QStringLiteral("application/pdf"));
        QCOMPARE(payload["size"].toInteger(), 3);
        // Base64 of the three bytes "aaa".
        QCOMPARE(payload["base64"].toString(), QStringLiteral("YWFh"));
    }

    void refusals_data()
    {
        // A small language for what to create first: "link:", "folder:", "fifo:", "big:" and
        // "/jobs:" choose a kind, a bare path makes a 4-byte file, and an empty string creates
        // nothing.
        QTest::addColumn<QString>("setup");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("request");
        QTest::addColumn<Failure>("failure");

        QTest::newRow("not named") << "Downloads/report.pdf" << "~/Downloads/report.pdf" << "upload my file"
                                   << Failure::notNamedInTask;
        // "myreport.pdfs" contains "report.pdf", but letters touch it on both sides, so it is a
        // different word.
        QTest::newRow("named only inside a longer word") << "Downloads/report.pdf" << "~/Downloads/report.pdf"
                                                         << "send myreport.pdfs" << Failure::notNamedInTask;
        // The request does contain the dot, so the refusal comes from the name itself and not from
        // the request.
        QTest::newRow("dot") << "" << "~/Downloads/." << "upload ." << Failure::missingName;
        QTest::newRow("dot dot") << "" << "~/Downloads/.." << "upload .." << Failure::missingName;
        QTest::newRow("blank name") << "" << "~/Downloads/   " << "upload it" << Failure::missingName;
        // As plain text this path starts with the path of Downloads; the comparison has to end at
        // a folder boundary.
        QTest::newRow("beside Downloads") << "DownloadsBackup/a.txt" << "~/DownloadsBackup/a.txt" << "send a.txt"
                                          << Failure::outsideAllowedFolders;
        QTest::newRow("other home folder") << "Music/a.txt" << "~/Music/a.txt" << "send a.txt"
                                           << Failure::outsideAllowedFolders;
        // The link lies in Downloads but leads to Music. The place of its target decides.
        QTest::newRow("a link out") << "link:Downloads/passwd" << "~/Downloads/passwd" << "send passwd"
                                    << Failure::outsideAllowedFolders;
        // The path begins inside Downloads, yet resolves to Music once the ".." is applied.
        QTest::newRow("climbing out") << "Music/a.txt" << "~/Downloads/../Music/a.txt" << "send a.txt"
                                      << Failure::outsideAllowedFolders;
        QTest::newRow("a folder") << "folder:Documents/Taxes" << "~/Documents/Taxes" << "upload Taxes"
                                  << Failure::notRegularFile;
        QTest::newRow("missing") << "" << "~/Documents/gone.txt" << "upload gone.txt" << Failure::notRegularFile;
        // Opening a FIFO for reading normally waits for a writer, so it has to be refused without
        // hanging.
        QTest::newRow("a FIFO") << "fifo:Documents/pipe" << "~/Documents/pipe" << "upload pipe" << Failure::notRegularFile;
        // The file is 26214401 bytes long, the smallest size that is refused.
        QTest::newRow("one byte over 25 MB") << "big:Documents/big.bin" << "~/Documents/big.bin" << "upload big.bin"
                                             << Failure::tooLarge;
        // Being below the jobs root is not enough: the file has to be under the job's output
        // folder.
        QTest::newRow("job folder itself") << "/jobs:job-1/notes.txt" << "JOBS/job-1/notes.txt" << "send notes.txt"
                                           << Failure::outsideAllowedFolders;
        QTest::newRow("job scratch folder") << "/jobs:job-1/tmp/notes.txt" << "JOBS/job-1/tmp/notes.txt"
                                            << "send notes.txt" << Failure::outsideAllowedFolders;
    }

    void refusals()
    {
        QFETCH(QString, setup);
        QFETCH(QString, path);
        QFETCH(QString, request);
        QFETCH(Failure, failure);
        Home h;
        // Everything after the first colon: "fifo:Documents/pipe" gives "Documents/pipe". It is
        // empty for a bare path, whose branch uses setup itself.
        const QString target = setup.section(':', 1);
        if (setup.startsWith("link:")) {
            // The link's target is created first, as an argument; the link then appears at the
            // tested path.
            QVERIFY(QFile::link(h.write("Music/passwd", 5), h.home + '/' + target));
        } else if (setup.startsWith("folder:")) {
            QVERIFY(QDir().mkpath(h.home + '/' + target));
        } else if (setup.startsWith("fifo:")) {
            QCOMPARE(::mkfifo(QFile::encodeName(h.home + '/' + target).constData(), 0600), 0);
        } else if (setup.startsWith("big:")) {
            QVERIFY(!h.write(target, BrowserFileUploads::maxBytes + 1).isEmpty());
        } else if (setup.startsWith("/jobs:")) {
            QVERIFY(!h.write(h.jobs + '/' + target, 4).isEmpty());
        } else if (!setup.isEmpty()) {
            QVERIFY(!h.write(setup, 4).isEmpty());
        }
        // The jobs root is a temporary path unknown to the table, so JOBS stands in for it until
        // here. replace() edits in place, hence the copy.
        const BrowserFiles::Result result = h.uploads().load(QString(path).replace("JOBS", h.jobs), request);
        QCOMPARE(failureOf(result), failure);
    }

    // The request names the file whatever its case, accents, width or
    // Hangul form; a pile of marks, a lone surrogate or a megabyte of
    // request does not hide the name or hold the check up.
    void namesTheFile_data()
    {
        QTest::addColumn<QString>("request");
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("named");
        // Two combining marks repeated 200,000 times, 400,000 code units in all, so slow handling
        // of long mark sequences would show as a stalled test.
        const QString pile = QStringLiteral("\u0301\u0316").repeated(200'000);
        // The request has a full-width R and an e followed by a separate accent, while the name
        // has a plain r and a single accented letter.
        QTest::newRow("accents and width") << QStringLiteral("send \uFF32e\u0301port.pdf") << "r\u00E9port.pdf" << true;
        // The request spells two syllables as four separate jamo; the name holds the two composed
        // syllables.
        QTest::newRow("Hangul jamo against syllables") << QStringLiteral("send \u1107\u1169\u1100\u1169.pdf")
                                                       << QStringLiteral("\uBCF4\uACE0.pdf") << true;
        QTest::newRow("a lone surrogate before it") << (QStringLiteral("send ") + QChar(0xD800) + QStringLiteral(" report.pdf"))
                                                    << "report.pdf" << true;
        QTest::newRow("a pile of marks inside it") << QStringLiteral("send re") + pile + QStringLiteral("port.pdf")
                                                   << "report.pdf" << true;
        QTest::newRow("a pile of marks after it") << QStringLiteral("send report.pdf") + pile << "report.pdf" << true;
        // The x makes the word longer than the name, and the marks after it must not hide that.
        QTest::newRow("a pile of marks joined to a letter after it")
            << QStringLiteral("send report.pdfx") + pile << "report.pdf" << false;
        // Six code units repeated 200,000 times make 1.2 million, with the name at the very end,
        // so the whole request has to be searched.
        QTest::newRow("a megabyte before it") << QStringLiteral("se\u0301nd ").repeated(200'000) + QStringLiteral("report.pdf")
                                              << "report.pdf" << true;
    }

    void namesTheFile()
    {
        QFETCH(QString, request);
        QFETCH(QString, name);
        QFETCH(bool, named);
        QCOMPARE(BrowserFileUploads::namesFile(request, name), named);
    }

    void texts()
    {
        Home h;
        h.write("Downloads/report.pdf", 3);
        // The spaces around the name in the path are dropped, and the message shows the trimmed
        // name.
        QCOMPARE(failureText(h.uploads().load("~/Downloads/ report.pdf ", "nothing")),
                 QStringLiteral("The original request didn't name report.pdf, so Vimsel won't upload it."));
        // This file doesn't exist either, yet the folder message is the one returned: the place is
        // judged before the file's kind.
        QCOMPARE(failureText(h.uploads().load("~/Music/x", "x")),
                 QStringLiteral("Vimsel can only upload from Downloads, Desktop, Documents, or a background job's output folder."));
    }

    void allowedPlaces()
    {
        Home h;
        h.write("Documents/plan.txt", 4);
        // The reverse of the link that leads out: this one lies in Music but its target is in
        // Documents, so it is accepted.
        QVERIFY(QFile::link(h.home + "/Documents/plan.txt", h.home + "/Music/plan.txt"));
        QVERIFY(std::holds_alternative<QJsonObject>(h.uploads().load(h.home + "/Music/plan.txt", "send plan.txt")));
        h.write(h.jobs + "/job-1/output/charts/chart.png", 4);
        const QJsonObject chart = std::get<QJsonObject>(h.uploads().load(h.jobs + "/job-1/output/charts/chart.png", "the chart.png please"));
        QCOMPARE(chart["mimeType"].toString(), QStringLiteral("image/png"));
        // An empty file without an extension: it is still uploaded, with size 0, empty base64 and
        // the general binary type. The request may leave out the accent and add quotes.
        h.write("Desktop/Caf\u00e9 notes", 0);
        const QJsonObject empty = std::get<QJsonObject>(h.uploads().load("~/Desktop/Caf\u00e9 notes", "send \"CAFE NOTES\""));
        QCOMPARE(empty["size"].toInteger(), 0);
        QCOMPARE(empty["base64"].toString(), QString());
        QCOMPARE(empty["mimeType"].toString(), QStringLiteral("application/octet-stream"));
        // Full-width letters without the accent also match the name.
        QVERIFY(std::holds_alternative<QJsonObject>(h.uploads().load("~/Desktop/Caf\u00e9 notes", "send \uff43\uff41\uff46\uff45 notes")));
    }

    void exactlyTwentyFiveMegabytes()
    {
        Home h;
        // 25 × 1024 × 1024 = 26214400 bytes. The limit itself is allowed.
        h.write("Documents/big.bin", BrowserFileUploads::maxBytes);
        const QJsonObject payload = std::get<QJsonObject>(h.uploads().load("~/Documents/big.bin", "big.bin"));
        QCOMPARE(payload["size"].toInteger(), 26214400);
        // A missing file gets the same message as a folder or a special file.
        QCOMPARE(failureText(h.uploads().load("~/Documents/none", "none")),
                 QStringLiteral("Vimsel can only upload a regular file, not a folder or special file."));
    }

    void jobOutput_data()
    {
        QTest::addColumn<QString>("relative");
        QTest::addColumn<bool>("inside");
        QTest::newRow("in output") << "job-1/output/a.txt" << true;
        QTest::newRow("deeper") << "job-1/output/charts/a.png" << true;
        QTest::newRow("the output folder") << "job-1/output" << false;
        QTest::newRow("in the job folder") << "job-1/a.txt" << false;
        QTest::newRow("in tmp") << "job-1/tmp/a.txt" << false;
        // Here "output" stands where the job's name belongs, and the part after it is "x", so the
        // file is not in any job's output.
        QTest::newRow("output as the job") << "output/x/a.txt" << false;
    }

    void jobOutput()
    {
        QFETCH(QString, relative);
        QFETCH(bool, inside);
        QCOMPARE(BrowserFileUploads::isInJobOutput("/data/jobs/" + relative, "/data/jobs"), inside);
        // Without a jobs root nothing counts as job output, even for the rows that are inside
        // otherwise.
        QCOMPARE(BrowserFileUploads::isInJobOutput("/data/jobs/" + relative, QString()), false);
        // A sibling folder that merely starts with the root's name stays outside, also when the
        // root is given with a trailing slash.
        QCOMPARE(BrowserFileUploads::isInJobOutput("/data/jobsmore/" + relative, "/data/jobs/"), false);
    }

    void swappedAfterTheChecks_data()
    {
        QTest::addColumn<QString>("swap");
        QTest::newRow("a FIFO") << "fifo";
        QTest::newRow("a link") << "link";
        QTest::newRow("another file") << "file";
    }

    void swappedAfterTheChecks()
    {
        QFETCH(QString, swap);
        Home h;
        const QString file = h.write("Documents/a.txt", 4);
        const QString secret = h.write("Music/secret", 6);
        // Replaces the file under the same path when called. For "file" the old one stays until
        // rename() puts the copy over it, so the path ends up as a regular file in the allowed
        // folder, but a different one. The other two kinds need the name freed first, because
        // neither mkfifo() nor link() overwrites.
        const auto swapIn = [&] {
            if (swap != "file")
                QFile::remove(file);
            if (swap == "fifo")
                ::mkfifo(QFile::encodeName(file).constData(), 0600);
            else if (swap == "link")
                QFile::link(secret, file);
            else if (QFile::copy(secret, file + ".new"))
                ::rename(QFile::encodeName(file + ".new").constData(), QFile::encodeName(file).constData());
        };
        // makePayload() receives the swap as a callback to run between its checks and the read.
        // Getting unreadable, rather than outsideAllowedFolders or notRegularFile, shows that the
        // first checks had passed and that the change was noticed later.
        const BrowserFiles::Result result = BrowserFileUploads::makePayload(
            file, "a.txt", {h.home + "/Documents"}, h.jobs, swapIn);
        QCOMPARE(failureOf(result), Failure::unreadable);
        QCOMPARE(failureText(result), QStringLiteral("Vimsel couldn't safely read that file."));
    }
};

// Runs on a core application without a GUI, so no display is needed.
QTEST_GUILESS_MAIN(TestBrowserFileUploads)
#include "tst_browserfileuploads.moc"
