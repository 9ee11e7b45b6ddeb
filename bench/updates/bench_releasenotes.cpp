// Reading release notes the size the reader takes (200,000 characters):
// crafted notes (elements never closed, hidden parts without an end, tags
// that never end) beside plain notes of the same size (headings, bullets
// and lines of text), target: ratio <= 2.0; the ratio to well-formed markup
// of that size is printed beside it. The floor is one pass over the same
// text that only counts its "<" signs. Also the whole path the update driver runs for a notes
// download of 1,000,000 bytes with undecodable bytes beside clean ones.
// Times are the reading thread's CPU time (median of 15 runs), so a busy
// machine does not blur the ratios.

#include "MedianTime.h"
#include "ResultLine.h"

#include "updates/NotesDecoding.h"
#include "updates/ReleaseNotes.h"

#include <QCoreApplication>

#include <cstdio>
#include <string>

using namespace vimsel;

namespace {

constexpr qsizetype size = ReleaseNotes::maxReadCharacters;

// `piece` repeated up to `size` characters.
QString filled(const QString& piece, const QString& tail = {})
{
    QString text = piece.repeated(int((size - tail.size()) / piece.size()));
    return text + tail;
}

QString plainText()
{
    return filled(QStringLiteral("## New in this version\n- Faster starts and calmer sounds, with notes that stay "
                                 "plain.\n- Guides keep going & pointing works on more sites.\nThanks for the "
                                 "reports.\n"));
}

QString wellFormed()
{
    return filled(QStringLiteral("<h2>New in this version</h2>\n<ul>\n<li>Faster starts and calmer sounds, "
                                 "with <b>notes</b> that stay plain.</li>\n<li>Guides keep going &amp; "
                                 "pointing works on more sites.</li>\n</ul>\n<p>Thanks for the reports.</p>\n"));
}

const int runs = bench::runCount(15);

double readMs(const QString& text)
{
    return bench::medianCpuMs([&text] { ReleaseNotes::read(text); }, runs);
}

// The two readings taken by turns, so that a machine that speeds up or
// slows down meanwhile weighs on both: the median ratio of each pair.
double pairedRatio(const QString& text, const QString& beside)
{
    std::vector<double> ratios;
    for (int i = 0; i < runs; ++i) {
        const double ms = bench::medianCpuMs([&text] { ReleaseNotes::read(text); }, 1);
        const double besideMs = bench::medianCpuMs([&beside] { ReleaseNotes::read(beside); }, 1);
        ratios.push_back(ms / besideMs);
    }
    return bench::median(ratios);
}

double floorMs(const QString& text)
{
    volatile qsizetype sink = 0;
    return bench::medianCpuMs([&text, &sink] { sink = sink + QStringView(text).count(u'<'); }, runs);
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QString plain = plainText();
    const double plainMs = readMs(plain);
    // Plain notes and well-formed markup of the same lines read as the same
    // items.
    const auto sections = [](const QString& text) {
        qsizetype items = 0;
        for (const ReleaseNotes::Section& section : ReleaseNotes::read(text).sections)
            items += section.items.size();
        return items;
    };
    bench::checkWork("release notes, well-formed markup", sections(plain) > 0 && sections(plain) == sections(wellFormed()),
                     "the notes were not read");
    std::printf("plain notes, %lld characters: %.2f ms (floor %.3f ms)\n", qlonglong(plain.size()), plainMs,
                floorMs(plain));
    const QString markup = wellFormed();
    const double markupMs = readMs(markup);
    const double markupRatio = pairedRatio(markup, plain);
    std::printf("well-formed markup, %lld characters: %.2f ms, plain %.2f ms, ratio %.2f (target <= 2.0)\n",
                qlonglong(markup.size()), markupMs, plainMs, markupRatio);
    // The ratio is the paired one: ours is the floor times it.
    bench::printResult("release notes, well-formed markup", markupRatio * plainMs, plainMs, bench::Target::ratio(2.0));
    const struct {
        const char* what;
        QString text;
    } crafted[] = {
        {"50,000 items never closed", filled(QStringLiteral("<li>"))},
        {"items of a word never closed", filled(QStringLiteral("<li>a"))},
        {"paragraphs never closed", filled(QStringLiteral("<p>"))},
        {"paragraphs of a word never closed", filled(QStringLiteral("<p>ab"))},
        {"headings never closed", filled(QStringLiteral("<h2>"))},
        {"comments inside one comment", filled(QStringLiteral("<!--"), QStringLiteral("--><li>A</li>"))},
        {"comments never closed", filled(QStringLiteral("<!--"))},
        {"scripts never closed", filled(QStringLiteral("<script>"))},
        {"lists inside lists", filled(QStringLiteral("<ul><li>"))},
        {"less-than signs", filled(QStringLiteral("<"))},
        {"tags that never end", filled(QStringLiteral("<b "))},
        {"references without an end", filled(QStringLiteral("<li>&#x1F600"))},
    };
    for (const auto& each : crafted) {
        const double ms = readMs(each.text);
        const double ratio = pairedRatio(each.text, plain);
        std::printf("%s: %.2f ms, plain %.2f ms, ratio %.2f (target <= 2.0); well-formed markup ratio %.2f; "
                    "floor %.3f ms\n",
                    each.what, ms, plainMs, ratio, pairedRatio(each.text, markup), floorMs(each.text));
        bench::printResult((std::string("release notes, ") + each.what).c_str(), ratio * plainMs, plainMs,
                           bench::Target::ratio(2.0));
    }

    // The download as it came: decoded, then read.
    const QByteArray clean = wellFormed().toUtf8().repeated(5).left(1'000'000);
    // Every "e" a byte that starts no character; the markup stays.
    QByteArray broken = clean;
    broken.replace('e', '\xFF');
    for (const char* encoding : {"UTF-8", "Shift_JIS"}) {
        const std::optional<QString> name = QString::fromLatin1(encoding);
        const double cleanMs = bench::medianCpuMs([&] { ReleaseNotes::read(decodeNotes(clean, name)); }, runs);
        const double brokenMs = bench::medianCpuMs([&] { ReleaseNotes::read(decodeNotes(broken, name)); }, runs);
        std::printf("1,000,000 bytes as %s, every 'e' undecodable: %.2f ms, clean %.2f ms, ratio %.2f "
                    "(target <= 2.0)\n",
                    encoding, brokenMs, cleanMs, brokenMs / cleanMs);
        const std::string path = std::string("release notes download with undecodable bytes as ") + encoding;
        bench::printResult(path.c_str(), brokenMs, cleanMs, bench::Target::ratio(2.0));
    }
    return 0;
}
