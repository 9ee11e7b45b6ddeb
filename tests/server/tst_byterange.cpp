// Which bytes of a file a media answer carries, and the answer's head.

#include "server/ByteRange.h"
#include "server/FileAnswer.h"

#include <QTemporaryDir>
#include <QTest>

#include <limits>

#include <sys/stat.h>
#include <unistd.h>

using namespace vimsel;

using Kind = ByteRange::Kind;
Q_DECLARE_METATYPE(Kind)

namespace {

// 100 × 1024 × 1024, above the 64 MiB up to which a file is sent whole.
constexpr qint64 hundredMiB = 104'857'600;

} // namespace

// Covers two layers: the plan is pure arithmetic on a size and a range text, and the file answer
// turns it into status 200 for whole, 206 for partial or 416 for unsatisfiable. A path that can't
// be served as a regular file becomes 404.
class TestByteRange : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void plans_data()
    {
        QTest::addColumn<qint64>("size");
        QTest::addColumn<QString>("range");
        QTest::addColumn<Kind>("kind");
        QTest::addColumn<qint64>("first");
        // Both ends are inclusive. Rows with 0 and -1 are unsatisfiable, and their ends are not
        // compared.
        QTest::addColumn<qint64>("last");

        QTest::newRow("open from 0") << 1000LL << "bytes=0-" << Kind::partial << 0LL << 999LL;
        // The last 100 of 1000 bytes: 1000 - 100 = 900, up to 999.
        QTest::newRow("suffix") << 1000LL << "bytes=-100" << Kind::partial << 900LL << 999LL;
        QTest::newRow("suffix past the start") << 1000LL << "bytes=-5000" << Kind::partial << 0LL << 999LL;
        QTest::newRow("end past the file") << 1000LL << "bytes=990-2000" << Kind::partial << 990LL << 999LL;
        // The valid offsets are 0 to 999, so 1000 is already outside.
        QTest::newRow("start at the end") << 1000LL << "bytes=1000-" << Kind::unsatisfiable << 0LL << -1LL;
        QTest::newRow("backwards") << 1000LL << "bytes=10-5" << Kind::unsatisfiable << 0LL << -1LL;
        QTest::newRow("empty suffix") << 1000LL << "bytes=-0" << Kind::unsatisfiable << 0LL << -1LL;
        // Too large for 64 bits. It must count as past the end, not wrap round or fall back to 0
        // as a start that isn't a number does.
        QTest::newRow("start past the end in 20 digits") << 1000LL << "bytes=99999999999999999999-" << Kind::unsatisfiable
                                                         << 0LL << -1LL;
        QTest::newRow("start at the largest 64-bit value") << 1000LL << "bytes=9223372036854775807-"
                                                           << Kind::unsatisfiable << 0LL << -1LL;
        QTest::newRow("huge start, small end") << 1000LL << "bytes=99999999999999999999-5" << Kind::unsatisfiable << 0LL
                                               << -1LL;
        // An end that is too large to hold is cut to the last byte, like any other end past the
        // file.
        QTest::newRow("end in 30 digits") << 1000LL << "bytes=10-999999999999999999999999999999" << Kind::partial << 10LL
                                          << 999LL;
        QTest::newRow("suffix in 25 digits") << 1000LL << "bytes=-9999999999999999999999999" << Kind::partial << 0LL
                                             << 999LL;
        // This is 2 to the power of 64, which would wrap to 0 in 64-bit arithmetic and wrongly
        // select the file's beginning.
        QTest::newRow("huge start of a large file") << hundredMiB << "bytes=18446744073709551616-" << Kind::unsatisfiable
                                                    << 0LL << -1LL;
        QTest::newRow("start not a number") << 1000LL << "bytes=abc-10" << Kind::partial << 0LL << 10LL;
        QTest::newRow("no dash") << 1000LL << "bytes=5" << Kind::partial << 5LL << 999LL;
        // The text after the first dash, "1,5-9", is not a number, so the range counts as having
        // no end.
        QTest::newRow("a list: open from its first number") << 1000LL << "bytes=0-1,5-9" << Kind::partial << 0LL << 999LL;
        QTest::newRow("other unit: no range") << 1000LL << "items=0-10" << Kind::whole << 0LL << 999LL;
        QTest::newRow("letter case of the unit") << 1000LL << "Bytes=0-10" << Kind::whole << 0LL << 999LL;
        QTest::newRow("no range") << 1000LL << "" << Kind::whole << 0LL << 999LL;
        // An empty file has no byte to send, so it is unsatisfiable even without a range.
        QTest::newRow("empty file") << 0LL << "" << Kind::unsatisfiable << 0LL << -1LL;
        QTest::newRow("empty file with a range") << 0LL << "bytes=0-" << Kind::unsatisfiable << 0LL << -1LL;
        // 8 × 1024 × 1024 = 8388608 bytes, so the last one is 8388607.
        QTest::newRow("large file without range: first 8 MiB") << hundredMiB << "" << Kind::partial << 0LL << 8388607LL;
        QTest::newRow("large file open range") << hundredMiB << "bytes=0-" << Kind::partial << 0LL << 8388607LL;
        // The cut counts from the start of the range: 1000 + 8388608 - 1 = 8389607.
        QTest::newRow("explicit range cut to 8 MiB") << hundredMiB << "bytes=1000-50000000" << Kind::partial << 1000LL
                                                     << 8389607LL;
        QTest::newRow("explicit 1 MiB range") << hundredMiB << "bytes=52428800-53477375" << Kind::partial << 52428800LL
                                              << 53477375LL;
        QTest::newRow("suffix of a large file") << hundredMiB << "bytes=-10" << Kind::partial << hundredMiB - 10
                                                << hundredMiB - 1;
        // Adding 8 MiB to a start near this size would overflow, so the remaining length must be
        // found by subtraction or an equal guard.
        constexpr qint64 largest = std::numeric_limits<qint64>::max();
        QTest::newRow("suffix of the largest file") << largest << "bytes=-5" << Kind::partial << largest - 5
                                                    << largest - 1;
        QTest::newRow("open range near the end of the largest file")
            << largest << "bytes=9223372036854775000-" << Kind::partial << 9223372036854775000LL << largest - 1;
        // 64 × 1024 × 1024 = 67108864 is the largest size sent whole; one byte more switches to
        // the first 8 MiB.
        QTest::newRow("64 MiB is sent whole") << 67108864LL << "" << Kind::whole << 0LL << 67108863LL;
        QTest::newRow("one byte more is not") << 67108865LL << "" << Kind::partial << 0LL << 8388607LL;
    }

    void plans()
    {
        QFETCH(qint64, size);
        QFETCH(QString, range);
        QFETCH(Kind, kind);
        QFETCH(qint64, first);
        QFETCH(qint64, last);
        // An empty column stands for a request without a range, which the planner expects as an
        // empty optional.
        const ByteRange plan = ByteRange::plan(size, range.isEmpty() ? std::nullopt : std::optional<QString>(range));
        QCOMPARE(plan.kind, kind);
        if (kind != Kind::unsatisfiable) {
            QCOMPARE(plan.start, first);
            // Turns start and length back into the inclusive end: 900 + 100 - 1 = 999.
            QCOMPARE(plan.start + plan.length - 1, last);
        }
    }

    void answersForFiles()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("clip.mp4");
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(QByteArray(1000, 'v'));
        file.close();

        FileAnswer whole = FileAnswer::prepare(*ConfinedPath::inside(dir.path(), "clip.mp4"), "video/mp4", std::nullopt);
        QCOMPARE(whole.head.status, 200);
        QCOMPARE(whole.head.header("Accept-Ranges"), std::optional<QString>("bytes"));
        QCOMPARE(whole.head.header("Content-Range"), std::nullopt);
        // Takes the open descriptor out of the answer, so the test has to close it.
        const int fd = whole.takeFile();
        QVERIFY(fd >= 0);
        ::close(fd);

        FileAnswer part = FileAnswer::prepare(*ConfinedPath::inside(dir.path(), "clip.mp4"), "video/webm", QStringLiteral("bytes=-100"));
        QCOMPARE(part.head.status, 206);
        // The type is the one passed in, even though the file is named clip.mp4.
        QCOMPARE(part.head.header("Content-Type"), std::optional<QString>("video/webm"));
        QCOMPARE(part.head.header("Content-Range"), std::optional<QString>("bytes 900-999/1000"));

        FileAnswer past = FileAnswer::prepare(*ConfinedPath::inside(dir.path(), "clip.mp4"), "video/mp4", QStringLiteral("bytes=1000-"));
        QCOMPARE(past.head.status, 416);
        QCOMPARE(past.head.headers.size(), 1);
        QCOMPARE(past.head.header("Content-Range"), std::optional<QString>("bytes */1000"));
        QCOMPARE(past.takeFile(), -1);
    }

    void refusesWhatIsNotARegularFile_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("missing") << "missing";
        // The link's target is a regular file in the same folder, so it is refused for being a
        // link.
        QTest::newRow("link") << "link";
        QTest::newRow("folder") << "folder";
        QTest::newRow("fifo") << "fifo";
    }

    void refusesWhatIsNotARegularFile()
    {
        QFETCH(QString, kind);
        QTemporaryDir dir;
        const QString target = dir.filePath("real.mp4");
        QFile real(target);
        QVERIFY(real.open(QIODevice::WriteOnly));
        real.write("bytes");
        real.close();
        const QString path = dir.filePath("clip.mp4");
        // "missing" matches no branch, so nothing exists at the path.
        if (kind == "link")
            QVERIFY(QFile::link(target, path));
        else if (kind == "folder")
            QVERIFY(QDir().mkdir(path));
        else if (kind == "fifo")
            QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
        // The path check alone lets these names through, as its result is dereferenced here; the
        // refusal comes from prepare(), which must also not block on the FIFO.
        FileAnswer answer = FileAnswer::prepare(*ConfinedPath::inside(dir.path(), "clip.mp4"), "video/mp4", std::nullopt);
        QCOMPARE(answer.head.status, 404);
        QCOMPARE(answer.head.body, QByteArray(R"({"error":"file missing"})"));
        // A refused file leaves no descriptor to take.
        QCOMPARE(answer.takeFile(), -1);
    }
};

QTEST_GUILESS_MAIN(TestByteRange)
#include "tst_byterange.moc"
