// Reading a board of 59 KB, beside QJsonDocument::fromJson of the same text
// (the floor).
//
//   build/bench/bench_boardparse [runs]
//
// Target: at most 2 times the floor.

#include "MedianTime.h"
#include "ResultLine.h"

#include "boards/BoardReader.h"

#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <cstdio>

using namespace vimsel;

// Builds one compact JSON text, times BoardReader::parse on it as a QString, then times
// QJsonDocument::fromJson on the same text as UTF-8. Both lambdas write into variables that
// outlive the timing, so the title and the item counts can be checked before the ratio is printed.
// The text has to be finished before either timing starts, since both sides must read the same
// content.
int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const int runs = argc > 1 ? std::max(1, atoi(argv[1])) : vimsel::bench::runCount(50);
    // Eight items padded with long notes and pages until just under the limit.
    QJsonArray items;
    const QString words = QStringLiteral("A line of the page, written in as the voice speaks. ");
    items.append(QJsonObject{{"flow", QJsonArray{"Plan", "Build", "Ship"}}});
    items.append(QJsonObject{{"bars", QJsonArray{QJsonArray{"Rent", "$1,200"}, QJsonArray{"Food", 450}}}});
    items.append(QJsonObject{{"chart", QJsonObject{{"points", QJsonArray{QJsonArray{"Q1", 3}, QJsonArray{"Q2", 5}}}}}});
    QJsonArray lines;
    for (int i = 0; i < 40; ++i)
        lines.append(words);
    items.append(QJsonObject{{"page", lines}});
    items.append(QJsonObject{{"note", words.repeated(5)}});
    items.append(QJsonObject{{"list", lines}});
    items.append(QJsonObject{{"text", words.repeated(8)}});
    QString text;
    // Each round adds 20 copies of the 52-byte line, 1040 bytes, and leaves the items alone. The
    // text kept is the last one that fits, so it ends less than 1040 bytes short of the limit. If
    // the items alone passed the limit, it would stay empty.
    for (int pad = 0;; ++pad) {
        QJsonObject board{{"title", "Big board"}, {"items", items}, {"padding", words.repeated(pad * 20)}};
        const QString next = QString::fromUtf8(QJsonDocument(board).toJson(QJsonDocument::Compact));
        if (next.toUtf8().size() > BoardReader::maxBytes)
            break;
        text = next;
    }
    const QByteArray utf8 = text.toUtf8();
    std::optional<Board> board;
    QJsonDocument document;
    const double parse = bench::medianMs([&] { board = BoardReader::parse(text); }, runs);
    const double floor = bench::medianMs([&] { document = QJsonDocument::fromJson(utf8); }, runs);
    constexpr const char* path = "board parse of 59 KB";
    bench::checkWork(path, board && board->title == QStringLiteral("Big board") && board->items.size() == items.size(),
                     "ours did not read the board's items");
    bench::checkWork(path, document.object().value("items").toArray().size() == items.size(),
                     "the floor did not read the board's items");
    std::printf("parse of %lld bytes: %.3f ms (fromJson %.3f ms, ratio %.2f)\n", qlonglong(utf8.size()), parse, floor,
                parse / floor);
    // The medians are in milliseconds, so both are scaled to match the label: 0.25 ms goes out as
    // 250.
    bench::printResult(path, parse * 1000, floor * 1000, bench::Target::ratio(2.0), "µs");
    return 0;
}
