// The files page blocks touch in a job's folder: the resolver, pictures,
// the calendar file and the to-do ticks, never outside the folder.
#include "BlockFixture.h"

#include "jobpage/CalendarFile.h"
#include "kit/Graphemes.h"
#include "jobpage/EventBlockModel.h"
#include "jobpage/JobFolderFiles.h"
#include "jobpage/PageValues.h"
#include "jobpage/TodoBlockModel.h"
#include "actions/documents/PictureFile.h"

#include <QImageWriter>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>

#include <sys/stat.h>
#include <unistd.h>

using namespace vimsel;
using namespace vimsel::test;

namespace {

// Makes missing parent folders first, so a test can name a nested path in an empty temporary
// folder. The file is flushed and closed when it goes out of scope. A failing QVERIFY marks the
// test as failed but returns only from this helper, not from the calling test.
void write(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
}

// Sets the length without writing any data, so a 25 MB file costs next to no time, and little disk
// where the file system supports holes. The parent folder must exist already.
void sparse(const QString& path, qint64 size)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    QVERIFY(file.resize(size));
}

// The bitwise, reflected CRC-32 that PNG uses for its chunks: start with all ones, take in the
// lowest bit first, invert at the end.
quint32 crc32(const QByteArray& bytes)
{
    quint32 crc = 0xffffffffU;
    for (const char byte : bytes) {
        // The cast matters where char is signed: a byte such as 0x89 would otherwise be
        // sign-extended and flip the upper 24 bits as well.
        crc ^= static_cast<unsigned char>(byte);
        // Subtracting the lowest bit from zero gives a mask of all ones or all zeros, so the
        // polynomial is applied only when the bit shifted out is 1.
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc >> 1) ^ (0xedb88320U & (0U - (crc & 1U)));
    }
    return ~crc;
}

// A valid PNG header that claims `side` × `side` pixels, without pixels.
QByteArray claimedPng(quint32 side)
{
    // The chunk holds the type and its 13 data bytes, because the PNG checksum covers these two
    // but not the length field before them.
    QByteArray chunk = "IHDR";
    // Width, then height, each with the highest byte first as PNG requires: 60000 is 0xEA60 and
    // becomes 00 00 EA 60.
    for (const quint32 value : {side, side})
        for (int shift = 24; shift >= 0; shift -= 8)
            chunk.append(char((value >> shift) & 0xff));
    chunk.append(QByteArray::fromHex("0806000000"));
    // The eight signature bytes are followed by the chunk length, 0x0d = 13: eight bytes of
    // dimensions and five of format fields.
    QByteArray png = QByteArray::fromHex("89504e470d0a1a0a0000000d") + chunk;
    const quint32 crc = crc32(chunk);
    for (int shift = 24; shift >= 0; shift -= 8)
        png.append(char((crc >> shift) & 0xff));
    return png;
}

// Returns standard output followed by standard error, trimmed, so a script that fails hands its
// error text back to the caller. The exit code is not reported, and the wait ends after 30
// seconds.
QString run(const QString& program, const QStringList& arguments, const QByteArray& input = {})
{
    QProcess process;
    process.start(program, arguments);
    process.write(input);
    // A child that reads its input to the end, like the Python script below, would wait forever
    // without this end-of-file.
    process.closeWriteChannel();
    process.waitForFinished(30000);
    return QString::fromUtf8(process.readAllStandardOutput() + process.readAllStandardError()).trimmed();
}

} // namespace

// Qt Test runs the private slots in order and calls each one once per row of the slot with the
// same name plus "_data", if there is one. The class has no fields: each test builds its own
// temporary folders, so no test depends on what another left behind.
class TestPageFiles : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void refusedNames_data();
    void refusedNames();
    void acceptedNames();
    void linkedSubfolder();
    void swappedTmpWritesNothingOutside();
    void pictures_data();
    void pictures();
    void picturesDecode();
    void slugs_data();
    void slugs();
    void calendarText();
    void escapes();
    void folds();
    void calendarReadBack();
    void eventBlockWritesAndOpens_data();
    void eventBlockWritesAndOpens();
    void ticks();
    void hostileTicks_data();
    void hostileTicks();
};

void TestPageFiles::refusedNames_data()
{
    QTest::addColumn<QString>("name");
    QTest::newRow("empty") << QString();
    QTest::newRow("absolute") << QStringLiteral("/etc/a.png");
    // The NUL is joined on as a QChar and stays inside the QString, whereas a C string path would
    // end at it and name just "a".
    QTest::newRow("NUL") << QStringLiteral("a") + QChar(0) + QStringLiteral(".png");
    // This page.md does exist in the job folder, one level above output/, so it is the climb that
    // has to be refused and not a missing file.
    QTest::newRow("climbing") << QStringLiteral("../page.md");
    QTest::newRow("climbing inside") << QStringLiteral("shots/../../x.png");
    QTest::newRow("link out") << QStringLiteral("out.png");
    // The folder shots exists, made along with shots/a.png, but the resolver accepts files only.
    QTest::newRow("a folder") << QStringLiteral("shots");
}

void TestPageFiles::refusedNames()
{
    QFETCH(QString, name);
    QTemporaryDir job;
    QTemporaryDir elsewhere;
    write(job.filePath(QStringLiteral("output/shots/a.png")), "x");
    write(job.filePath(QStringLiteral("page.md")), "# page");
    write(elsewhere.filePath(QStringLiteral("secret.png")), "x");
    // Needs the output folder to exist, which the first write above sees to. The link's own path
    // lies inside the job folder; only its target is outside.
    QVERIFY(QFile::link(elsewhere.filePath(QStringLiteral("secret.png")), job.filePath(QStringLiteral("output/out.png"))));
    QCOMPARE(JobFolderFiles::jobFile(job.path(), QStringLiteral("output"), name, true), std::nullopt);
}

void TestPageFiles::acceptedNames()
{
    QTemporaryDir job;
    write(job.filePath(QStringLiteral("output/shots/a.png")), "x");
    // The resolver returns the path with links resolved, and the temporary folder may itself lie
    // behind a link, so the expected value is made canonical too.
    const QString real = QFileInfo(job.filePath(QStringLiteral("output/shots/a.png"))).canonicalFilePath();
    QCOMPARE(JobFolderFiles::jobFile(job.path(), QStringLiteral("output"), QStringLiteral("shots/a.png"), true),
             std::optional<QString>(real));
    // Without mustExist a file to come is returned, and tmp/ is made first.
    QVERIFY(!QFileInfo::exists(job.filePath(QStringLiteral("tmp"))));
    const std::optional<QString> later
        = JobFolderFiles::jobFile(job.path(), QStringLiteral("tmp"), QStringLiteral("event-x.ics"), false);
    QVERIFY(later && later->endsWith(QLatin1String("/tmp/event-x.ics")));
    QVERIFY(QFileInfo(job.filePath(QStringLiteral("tmp"))).isDir());
    // Still nothing when the file must exist: the earlier call made the folder but not the file.
    QVERIFY(!JobFolderFiles::jobFile(job.path(), QStringLiteral("tmp"), QStringLiteral("event-x.ics"), true));
}

void TestPageFiles::linkedSubfolder()
{
    QTemporaryDir job;
    QTemporaryDir elsewhere;
    write(elsewhere.filePath(QStringLiteral("a.png")), "x");
    // Here the subfolder itself is the link, so the plain name a.png holds nothing suspicious. The
    // resolver must check where output/ leads, both for the file that exists there and for b.png,
    // which does not.
    QVERIFY(QFile::link(elsewhere.path(), job.filePath(QStringLiteral("output"))));
    QVERIFY(!JobFolderFiles::jobFile(job.path(), QStringLiteral("output"), QStringLiteral("a.png"), true));
    QVERIFY(!JobFolderFiles::jobFile(job.path(), QStringLiteral("output"), QStringLiteral("b.png"), false));
}

void TestPageFiles::swappedTmpWritesNothingOutside()
{
    QTemporaryDir job;
    QTemporaryDir elsewhere;
    // Called for its side effect: it makes tmp/ and passes the check that the swap below then
    // makes out of date.
    QVERIFY(JobFolderFiles::jobFile(job.path(), QStringLiteral("tmp"), QStringLiteral("todo-state.json"), false));
    // Between the check and the write, tmp/ becomes a link out.
    QVERIFY(QDir(job.path()).rmdir(QStringLiteral("tmp")));
    QVERIFY(QFile::link(elsewhere.path(), job.filePath(QStringLiteral("tmp"))));
    // The write has to check the folder again by itself, as the earlier answer of the resolver no
    // longer holds.
    QVERIFY(!JobFolderFiles::writeTmp(job.path(), QStringLiteral("todo-state.json"), "{}"));
    // Hidden entries are listed too, so a leftover temporary file whose name starts with a dot
    // would be noticed.
    QVERIFY(QDir(elsewhere.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries | QDir::Hidden).isEmpty());
    QVERIFY(!JobFolderFiles::writeTmp(job.path(), QStringLiteral("../x"), "{}"));
}

void TestPageFiles::pictures_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<qint64>("size");
    QTest::addColumn<bool>("showable");
    // The limit is inclusive: 25,000,000 bytes pass and one more byte fails. The capital suffix
    // shows that case does not matter.
    QTest::newRow("25,000,000 PNG") << QStringLiteral("a.PNG") << qint64(25000000) << true;
    QTest::newRow("25,000,001") << QStringLiteral("a.png") << qint64(25000001) << false;
    // Ten zero bytes are no real HEIC picture, yet they pass: this check goes by suffix and size,
    // and the content is left to the decoder.
    QTest::newRow("heic") << QStringLiteral("a.heic") << qint64(10) << true;
    QTest::newRow("bmp") << QStringLiteral("a.bmp") << qint64(10) << false;
    QTest::newRow("svg") << QStringLiteral("a.svg") << qint64(10) << false;
}

void TestPageFiles::pictures()
{
    QFETCH(QString, name);
    QFETCH(qint64, size);
    QFETCH(bool, showable);
    QTemporaryDir dir;
    sparse(dir.filePath(name), size);
    QCOMPARE(JobFolderFiles::isShowablePicture(dir.filePath(name)), showable);
    // A FIFO is no picture, whatever its name.
    QVERIFY(mkfifo(dir.filePath(QStringLiteral("f.png")).toUtf8().constData(), 0600) == 0);
    QVERIFY(!JobFolderFiles::isShowablePicture(dir.filePath(QStringLiteral("f.png"))));
}

void TestPageFiles::picturesDecode()
{
    QTemporaryDir dir;
    QImage image(400, 200, QImage::Format_RGB32);
    image.fill(Qt::darkGreen);
    QVERIFY(image.save(dir.filePath(QStringLiteral("a.png"))));
    QFile png(dir.filePath(QStringLiteral("a.png")));
    QVERIFY(png.open(QIODevice::ReadOnly));
    const std::optional<QImage> small = PictureFile::decode(png.readAll(), QStringLiteral("png"), 160);
    QVERIFY(small);
    // The picture is scaled by 160 / 400 = 0.4, which takes the height from 200 to 80 and keeps
    // the proportions.
    QCOMPARE(small->size(), QSize(160, 80));
    // A PNG header that claims 60,000 × 60,000 is refused before decoding.
    QVERIFY(!PictureFile::decode(claimedPng(60000), QStringLiteral("png"), 160));
    // A HEIC picture through libheif.
    const QString encoder = QStandardPaths::findExecutable(QStringLiteral("heif-enc"));
    // A missing encoder fails the test instead of skipping it, so the HEIC path cannot go untested
    // unnoticed.
    QVERIFY2(!encoder.isEmpty(), "heif-enc (libheif-examples) makes the HEIC fixture");
    QVERIFY(image.save(dir.filePath(QStringLiteral("b.jpg"))));
    // The encoder's output is ignored: if it makes no file, opening b.heic below fails.
    run(encoder, {dir.filePath(QStringLiteral("b.jpg")), QStringLiteral("-o"), dir.filePath(QStringLiteral("b.heic"))});
    QFile heic(dir.filePath(QStringLiteral("b.heic")));
    QVERIFY(heic.open(QIODevice::ReadOnly));
    const std::optional<QImage> decoded = PictureFile::decode(heic.readAll(), QStringLiteral("heic"), 160);
    QVERIFY(decoded);
    QCOMPARE(decoded->width(), 160);
}

void TestPageFiles::slugs_data()
{
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("slug");
    // Letters become small, each run of other characters becomes one hyphen, and none is left at
    // the end: " / " gives a single hyphen and the final "!" gives nothing.
    QTest::newRow("words") << QStringLiteral("Team sync / Q3!") << QStringLiteral("team-sync-q3");
    // With no letter or digit left the slug would be empty, so a fixed word takes its place.
    QTest::newRow("punctuation") << QStringLiteral("?!/ --") << QStringLiteral("calendar");
    QTest::newRow("accents") << QStringLiteral("Caf\u00e9 \u6771\u4eac") << QStringLiteral("caf\u00e9-\u6771\u4eac");
    QTest::newRow("100 letters") << QString(100, u'a') << QString(60, u'a');
    // Letters beyond the Basic Multilingual Plane are letters too.
    const QString ideograph = QStringLiteral("\U00020000");
    // Each of these letters takes two UTF-16 units, so 60 letters are 120 units: the cut counts
    // letters, not units, and never halves a pair.
    QTest::newRow("70 letters of two units") << ideograph.repeated(70) << ideograph.repeated(60);
    // The mathematical capitals have no small form and stay as they are, while "Team" becomes
    // small. The last two letters are small already.
    QTest::newRow("astral capitals and small letters")
        << QStringLiteral("\U0001D400\U0001D401\U0001D402 Team \U00010437\U00010437")
        << QStringLiteral("\U0001D400\U0001D401\U0001D402-team-\U00010437\U00010437");
    // Half a surrogate pair is no letter, so it is treated like punctuation and turns into a
    // hyphen.
    QTest::newRow("lone surrogate") << QStringLiteral("a") + QChar(0xd800) + QStringLiteral("b")
                                    << QStringLiteral("a-b");
    // 45 syllables of 9 bytes: the name holds 255 bytes with "event-" and ".ics".
    const QString syllable = QStringLiteral("\u0915\u093F\u0902");
    // "event-" and ".ics" take 10 of the 255 bytes and leave 245. 27 syllables are 243 bytes and a
    // 28th would make 252. The result still has 81 code points, so the limit of 60 counts whole
    // characters as a reader sees them.
    QTest::newRow("cut by bytes") << syllable.repeated(45) << syllable.repeated(27);
}

void TestPageFiles::slugs()
{
    QFETCH(QString, title);
    QFETCH(QString, slug);
    QCOMPARE(CalendarFile::slug(title), slug);
    QCOMPARE(CalendarFile::fileName(title), QStringLiteral("event-") + slug + QStringLiteral(".ics"));
    // Measured in UTF-8 bytes, because the usual Linux limit for a file name is 255 bytes and not
    // 255 characters.
    QVERIFY(CalendarFile::fileName(title).toUtf8().size() <= 255);
}

void TestPageFiles::calendarText()
{
    const QDateTime start(QDate(2026, 11, 4), QTime(7, 0), Qt::UTC);
    // The time stamp is passed in rather than read from the clock, so the DTSTAMP line can be
    // compared exactly.
    const QDateTime stamp(QDate(2026, 3, 2), QTime(8, 30), Qt::UTC);
    const QString text = CalendarFile::text(QStringLiteral("Talk"), start, std::nullopt, QString(), stamp);
    QVERIFY(text.endsWith(QLatin1String("END:VCALENDAR\r\n")));
    const QStringList lines = text.split(QStringLiteral("\r\n"));
    QCOMPARE(lines.mid(0, 6), (QStringList{"BEGIN:VCALENDAR", "VERSION:2.0", "PRODID:-//Vimsel//Job Page//EN",
                                         "CALSCALE:GREGORIAN", "METHOD:PUBLISH", "BEGIN:VEVENT"}));
    // The identifier is random, so only its shape is checked: 36 capital hex digits and hyphens,
    // then the fixed ending.
    QVERIFY(QRegularExpression(QStringLiteral("^UID:[0-9A-F-]{36}@vimsel$")).match(lines.at(6)).hasMatch());
    QCOMPARE(lines.mid(7, 3), (QStringList{"DTSTAMP:20260302T083000Z", "DTSTART:20261104T070000Z", "SUMMARY:Talk"}));
    // No end time and an empty location leave their lines out altogether instead of writing them
    // empty.
    QVERIFY(!text.contains(QLatin1String("DTEND")));
    QVERIFY(!text.contains(QLatin1String("LOCATION")));
    // Each export has its own UID.
    QVERIFY(CalendarFile::text(QStringLiteral("Talk"), start, std::nullopt, {}, stamp) != text);
}

void TestPageFiles::escapes()
{
    // Commas, semicolons and backslashes each get a backslash in front. CR LF, LF and CR each
    // become one \n, so the pair must be handled as a unit or it would yield two.
    QCOMPARE(CalendarFile::escape(QStringLiteral("a,b;c\\d\r\ne\nf\rg")), QStringLiteral("a\\,b\\;c\\\\d\\ne\\nf\\ng"));
    // Control characters are dropped, except the tab. They are added as QChars because a hex
    // escape in the literal would swallow the "e" of "end" as another digit.
    QCOMPARE(CalendarFile::escape(QStringLiteral("tab\there") + QChar(0x01) + QChar(0x7f) + QStringLiteral("end")),
             QStringLiteral("tab\thereend"));
    QCOMPARE(CalendarFile::escape(QString(600, u'x')).size(), 500);
}

void TestPageFiles::folds()
{
    const QString ascii = QStringLiteral("SUMMARY:") + QString(92, u'a');
    const QStringList pieces = CalendarFile::fold(ascii).split(QStringLiteral("\r\n"));
    QCOMPARE(pieces.size(), 2);
    // The line has 8 + 92 = 100 octets. 73 go on the first line and the other 27 on the second,
    // behind the space that marks a continuation.
    QCOMPARE(pieces.at(0).toUtf8().size(), 73);
    QCOMPARE(pieces.at(1), QStringLiteral(" ") + QString(27, u'a'));
    // Multi-octet characters are never cut; every line stays within 73 octets.
    const QString emoji = QStringLiteral("SUMMARY:") + QStringLiteral("\U0001F600\u00e9").repeated(40);
    for (const QString& line : CalendarFile::fold(emoji).split(QStringLiteral("\r\n"))) {
        QVERIFY(line.toUtf8().size() <= 73);
        QVERIFY(!line.isEmpty() && !line.back().isHighSurrogate());
        // A character cut in half would not survive the trip through UTF-8 and back, so equality
        // shows that each line is whole by itself.
        QCOMPARE(QString::fromUtf8(line.toUtf8()), line);
    }
    // One character of more than 72 octets is split between its code points.
    const QString stacked = QStringLiteral("e") + QString(40, QChar(0x0301));
    for (const QString& line : CalendarFile::fold(QStringLiteral("SUMMARY:") + stacked).split(QStringLiteral("\r\n")))
        QVERIFY(line.toUtf8().size() <= 75);
}

// Two independent parsers read the same export, which checks escaping, folding, length cap and
// time conversion together. It needs the Python module icalendar and a globally installed ical.js.
void TestPageFiles::calendarReadBack()
{
    // Searched in /usr/bin only, so another python3 that comes earlier in PATH is not picked up.
    const QString python = QStandardPaths::findExecutable(QStringLiteral("python3"), {QStringLiteral("/usr/bin")});
    const QString node = QStandardPaths::findExecutable(QStringLiteral("node"));
    QVERIFY2(!python.isEmpty() && !node.isEmpty(), "python3 and node read the file back");
    const QString title = QStringLiteral("Plan, review; sign \\ off\nthen \U0001F389 ") + QString(560, u'z');
    const QString location = QStringLiteral("Room 4, floor 2; \"east\"");
    // 09:00 two hours ahead of UTC is 07:00 UTC.
    const QDateTime start(QDate(2026, 11, 4), QTime(9, 0), Qt::OffsetFromUTC, 7200);
    const QByteArray file = CalendarFile::text(title, start, start.addSecs(3600), location,
                                               QDateTime::currentDateTimeUtc()).toUtf8();
    // The parsers undo the escaping, so the expected title is the raw one cut to 500 characters.
    // The cap must therefore count before escapes are added, or the file would hold fewer.
    const QString expectedTitle = Graphemes::left(title, 500);
    // The script prints JSON with non-ASCII characters escaped, so the emoji does not depend on
    // the encoding of the child's output.
    const QString py = run(python, {QStringLiteral("-c"), QStringLiteral(R"(
import sys, json, icalendar
cal = icalendar.Calendar.from_ical(sys.stdin.buffer.read())
ev = [c for c in cal.walk() if c.name == "VEVENT"][0]
print(json.dumps({"summary": str(ev.get("summary")), "location": str(ev.get("location")),
                  "start": ev.decoded("dtstart").strftime("%Y-%m-%dT%H:%M:%S%z")}))
)")}, file);
    const QJsonObject fromPython = QJsonDocument::fromJson(py.toUtf8()).object();
    QVERIFY2(!fromPython.isEmpty(), qPrintable(py));
    QCOMPARE(fromPython.value("summary").toString(), expectedTitle);
    QCOMPARE(fromPython.value("location").toString(), location);
    QCOMPARE(fromPython.value("start").toString(), QStringLiteral("2026-11-04T07:00:00+0000"));

    // Node does not look in npm's global folder by itself, so its path is passed on in NODE_PATH.
    // That is why this process is set up by hand: the helper cannot change the environment.
    const QString root = run(QStringLiteral("npm"), {QStringLiteral("root"), QStringLiteral("-g")});
    QProcess js;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("NODE_PATH"), root);
    js.setProcessEnvironment(environment);
    js.start(node, {QStringLiteral("-e"), QStringLiteral(R"(
const ICAL = require("ical.js");
const text = require("fs").readFileSync(0, "utf8");
const event = new ICAL.Component(ICAL.parse(text)).getFirstSubcomponent("vevent");
const start = event.getFirstPropertyValue("dtstart");
console.log(JSON.stringify({summary: event.getFirstPropertyValue("summary"),
                            location: event.getFirstPropertyValue("location"),
                            start: start.toString(), utc: start.zone.tzid}));
)")});
    js.write(file);
    js.closeWriteChannel();
    QVERIFY(js.waitForFinished(30000));
    // The two channels are read apart, so a warning from Node cannot spoil the JSON. The error
    // text only goes into the failure message.
    const QByteArray out = js.readAllStandardOutput();
    const QJsonObject fromJs = QJsonDocument::fromJson(out).object();
    QVERIFY2(!fromJs.isEmpty(), (out + js.readAllStandardError()).constData());
    QCOMPARE(fromJs.value("summary").toString(), expectedTitle);
    QCOMPARE(fromJs.value("location").toString(), location);
    QCOMPARE(fromJs.value("start").toString(), QStringLiteral("2026-11-04T07:00:00Z"));
}

void TestPageFiles::eventBlockWritesAndOpens_data()
{
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("name");
    QTest::newRow("words") << QStringLiteral("Team sync / Q3!") << QStringLiteral("event-team-sync-q3.ics");
    // A name of 253 bytes: the write's temporary name must fit as well.
    const QString syllable = QStringLiteral("\u0915\u093F\u0902");
    // 6 + 27 × 9 + 4 = 253 bytes. Only two bytes are left below 255, so a temporary name made by
    // adding a longer suffix to this one would not fit.
    QTest::newRow("longest name") << syllable.repeated(45)
                                  << QStringLiteral("event-") + syllable.repeated(27) + QStringLiteral(".ics");
}

void TestPageFiles::eventBlockWritesAndOpens()
{
    QFETCH(QString, title);
    QFETCH(QString, name);
    BlockFixture f;
    PageActions::Hooks hooks;
    QStringList opened;
    hooks.jobFolder = [&f](const Job&) { return f.folder.path(); };
    hooks.openFile = [&opened](const QString& dir, const QString& file) { opened.append(dir + u'/' + file); };
    // Declared before the event block, which holds a pointer to it, so the page is destroyed after
    // the block.
    PageModel page({}, hooks);
    EventBlockModel event;
    event.setProperty("page", QVariant::fromValue(&page));
    event.setProperty("title", title);
    event.setProperty("start", QDateTime(QDate(2026, 11, 4), QTime(14, 0), Qt::UTC));
    // Without a job: the problem line, nothing written.
    event.addToCalendar();
    QVERIFY(event.failed());
    // The block is not told about the job directly: it finds the job through the page at the next
    // export.
    page.show(f.job(Job::Status::done), QString());
    event.addToCalendar();
    QVERIFY(!event.failed());
    const QString written = f.folder.filePath(QStringLiteral("tmp/") + name);
    QVERIFY(QFileInfo(written).isFile());
    // Exactly one entry: the failed attempt without a job opened nothing, and the successful one
    // passed on the folder and name of the file just written.
    QCOMPARE(opened, QStringList{QFileInfo(written).canonicalFilePath()});
    // A tmp/ that cannot take the file shows the problem; a later export clears it.
    QVERIFY(QDir(f.folder.filePath(QStringLiteral("tmp"))).removeRecursively());
    // A plain file with the name tmp keeps the folder from being made, so the export has nowhere
    // to write.
    write(f.folder.filePath(QStringLiteral("tmp")), "a file where the folder was");
    event.addToCalendar();
    QVERIFY(event.failed());
    QVERIFY(QFile::remove(f.folder.filePath(QStringLiteral("tmp"))));
    event.addToCalendar();
    QVERIFY(!event.failed());
}

void TestPageFiles::ticks()
{
    BlockFixture f;
    PageActions::Hooks hooks;
    hooks.jobFolder = [&f](const Job&) { return f.folder.path(); };
    PageModel page({}, hooks);
    page.show(f.job(Job::Status::done), QString());
    // Builds a new model for each call, so any ticks it shows come from the file. Title and items
    // must be set before the ticks are loaded, because the key they are stored under is derived
    // from both. The pointer is needed as a QObject cannot be copied.
    const auto make = [&page](const QStringList& items) {
        auto list = std::make_unique<TodoBlockModel>();
        list->setProperty("page", QVariant::fromValue(&page));
        list->setProperty("title", QStringLiteral("Pack"));
        list->setProperty("items", items);
        list->loadTicks();
        return list;
    };
    auto todo = make({"Passport", "Socks", "Charger"});
    todo->toggle(0);
    todo->toggle(2);
    QCOMPARE(todo->tickedCount(), 2);
    const QString stateFile = f.folder.filePath(QStringLiteral("tmp/todo-state.json"));
    QJsonObject stored = QJsonDocument::fromJson(BlockFixture::read(stateFile)).object();
    // Read straight after the second toggle, so each toggle saves at once. The stored numbers are
    // the positions of the ticked items, counted from 0.
    QCOMPARE(stored.value(todo->stateKey()).toArray(), (QJsonArray{0, 2}));
    // The key is the hash, in hex, of the title and items joined by separator characters, so that
    // moving text from one item to the next changes it. "Charger" is a literal of its own because
    // its "C" would otherwise be read as part of the hex escape.
    QCOMPARE(todo->stateKey(), QString::number(PageValues::stableHash(QStringLiteral("Pack\x1fPassport\x1eSocks\x1e"
                                                                                      "Charger")),
                                                16));
    // The same list again reads its ticks; an edited list starts unticked.
    QCOMPARE(make({"Passport", "Socks", "Charger"})->tickedCount(), 2);
    auto edited = make({"Passport", "Socks", "Cables"});
    QCOMPARE(edited->tickedCount(), 0);
    // Ticking and unticking leaves an empty array under the edited list's key, and the entry of
    // the first list stays beside it: two members.
    edited->toggle(1);
    edited->toggle(1);
    stored = QJsonDocument::fromJson(BlockFixture::read(stateFile)).object();
    QCOMPARE(stored.size(), 2);
    QCOMPARE(stored.value(edited->stateKey()).toArray(), QJsonArray());
    // An index beyond the list is ignored and dropped at the next save.
    stored.insert(todo->stateKey(), QJsonArray{0, 7});
    write(stateFile, QJsonDocument(stored).toJson());
    auto again = make({"Passport", "Socks", "Charger"});
    QCOMPARE(again->tickedCount(), 1);
    again->toggle(1);
    QCOMPARE(QJsonDocument::fromJson(BlockFixture::read(stateFile)).object().value(todo->stateKey()).toArray(),
             (QJsonArray{0, 1}));
    // Over 100 members: only this list is kept.
    QJsonObject crowded;
    // 100 foreign entries plus the new list make 101, one more than the file may hold, so the save
    // drops all the others.
    for (int i = 0; i < 100; ++i)
        crowded.insert(QStringLiteral("other%1").arg(i), QJsonArray{1});
    write(stateFile, QJsonDocument(crowded).toJson());
    auto fresh = make({"New list"});
    fresh->toggle(0);
    QCOMPARE(QJsonDocument::fromJson(BlockFixture::read(stateFile)).object().keys(), QStringList{fresh->stateKey()});
    // Without a job items tick on screen and nothing is written.
    PageModel nobody({}, hooks);
    TodoBlockModel alone;
    alone.setProperty("page", QVariant::fromValue(&nobody));
    alone.setProperty("items", QStringList{"a"});
    alone.loadTicks();
    // The file still holds the entry saved just before, so a write by the list without a job would
    // show as a difference.
    const QByteArray before = BlockFixture::read(stateFile);
    alone.toggle(0);
    QCOMPARE(alone.tickedCount(), 1);
    QCOMPARE(BlockFixture::read(stateFile), before);
}

// Each row puts something unusable where the tick file belongs. The kind selects the branch that
// sets it up.
void TestPageFiles::hostileTicks_data()
{
    QTest::addColumn<QString>("kind");
    QTest::newRow("over the cap") << QStringLiteral("big");
    QTest::newRow("broken") << QStringLiteral("broken");
    QTest::newRow("not integers") << QStringLiteral("strings");
    QTest::newRow("a FIFO") << QStringLiteral("fifo");
    QTest::newRow("a link") << QStringLiteral("link");
}

void TestPageFiles::hostileTicks()
{
    QFETCH(QString, kind);
    BlockFixture f;
    QTemporaryDir elsewhere;
    PageActions::Hooks hooks;
    hooks.jobFolder = [&f](const Job&) { return f.folder.path(); };
    PageModel page({}, hooks);
    page.show(f.job(Job::Status::done), QString());
    // Neither mkfifo nor QFile::link makes parent folders, so tmp/ has to be there first.
    QDir().mkpath(f.folder.filePath(QStringLiteral("tmp")));
    const QString stateFile = f.folder.filePath(QStringLiteral("tmp/todo-state.json"));
    const QString target = elsewhere.filePath(QStringLiteral("target.json"));
    // Spaces after the closing brace are legal JSON, so the text would parse and only its size is
    // wrong.
    if (kind == u"big")
        write(stateFile, "{\"k\":[1]}" + QByteArray(200001, ' '));
    else if (kind == u"broken")
        write(stateFile, "{\"k\":[1");
    else if (kind == u"strings")
        write(stateFile, "{\"k\":[\"1\"]}");
    else if (kind == u"fifo")
        QCOMPARE(mkfifo(stateFile.toUtf8().constData(), 0600), 0);
    else {
        write(target, "{}");
        QVERIFY(QFile::link(target, stateFile));
    }
    TodoBlockModel todo;
    todo.setProperty("page", QVariant::fromValue(&page));
    todo.setProperty("title", QStringLiteral("T"));
    todo.setProperty("items", QStringList{"a", "b"});
    // The limit covers both loading and saving, as either could block on a FIFO with nobody at the
    // other end.
    QElapsedTimer clock;
    clock.start();
    todo.loadTicks();
    QCOMPARE(todo.tickedCount(), 0);
    todo.toggle(1);
    QVERIFY(clock.elapsed() < 5000);
    if (kind == u"link") {
        // A link out is refused: neither followed nor replaced.
        QVERIFY(QFileInfo(stateFile).isSymLink());
        QCOMPARE(BlockFixture::read(target), QByteArray("{}"));
        // The checks below expect a regular file with the saved tick, which a refused link never
        // becomes.
        return;
    }
    // Replaced by a fresh file, never written through.
    QVERIFY(QFileInfo(stateFile).isFile() && !QFileInfo(stateFile).isSymLink());
    QCOMPARE(QJsonDocument::fromJson(BlockFixture::read(stateFile)).object().value(todo.stateKey()).toArray(),
             QJsonArray{1});
}

// Supplies main, which creates the application object and runs the slots. The moc output is
// included after it because the Q_OBJECT class is declared in a source file and not in a header.
QTEST_MAIN(TestPageFiles)
#include "tst_pagefiles.moc"
