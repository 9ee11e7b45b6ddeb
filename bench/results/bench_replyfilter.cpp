// The day suggestions' reply filter on a reply of three suggestions with
// briefs at their 12,000-character limit: prose, prose in markup, and prose
// in both directions with overrides. Beside each, the floor: the same reply
// parsed as JSON and its texts put in compatibility decomposition, which
// any reader of them does first.
//
//   build/bench/bench_replyfilter [runs]
//
// Target: at most 12 times its floor for each reading of the texts (as
// stored; as a browser shows markup; in display order where the direction
// can turn it around): each reading folds every letter and walks every
// clause start.

#include "MedianTime.h"
#include "ResultLine.h"

#include "kit/NormalForm.h"
#include "results/SuggestionReply.h"

#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <cstdio>

using namespace vimsel;

namespace {

QString brief(const QString& sentence)
{
    QString out;
    while (out.size() + sentence.size() < 12'000)
        out += sentence;
    return out;
}

QString reply(const QString& sentence)
{
    QJsonArray ideas;
    for (int i = 0; i < 3; ++i)
        ideas.append(QJsonObject{{"title", QStringLiteral("Prepare notes %1").arg(i)},
                                 {"why", QStringLiteral("The sync is at 3pm")},
                                 {"brief", brief(sentence)},
                                 {"source", QStringLiteral("calendar")}});
    return QStringLiteral("Here they are:\n") + QString::fromUtf8(QJsonDocument(ideas).toJson()) + u'\n';
}

// What any reader of the reply does: the array parsed, every text put in
// compatibility decomposition.
qsizetype floorRead(const QString& text)
{
    const std::optional<QString> array = SuggestionReply::firstJSONArray(text);
    qsizetype read = 0;
    for (const QJsonValue& idea : QJsonDocument::fromJson(array.value_or(QString()).toUtf8()).array()) {
        const QJsonObject object = idea.toObject();
        read += NormalForm::of(object.value("title").toString() + u'\n' + object.value("brief").toString(),
                               QString::NormalizationForm_KD)
                    .size();
    }
    return read;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const int runs = bench::runCount(argc > 1 ? std::max(1, atoi(argv[1])) : 15);
    const struct {
        const char* path;
        QString sentence;
        int readings;
    } cases[] = {
        {"reply filter, prose",
         QStringLiteral("Review last week's decisions and list the open questions for the design team. "), 1},
        {"reply filter, markup",
         QStringLiteral("<p>Review <b>last week's</b> decisions &amp; list the <i>open</i> questions.</p>\n"), 2},
        {"reply filter, both directions",
         QStringLiteral("Review the \u202Eseton\u202C for \u05D3\u05E0\u05D4 and list the open questions. "), 2},
    };
    bool met = true;
    for (const auto& each : cases) {
        const QString text = reply(each.sentence);
        qsizetype kept = 0;
        const auto [ours, floor] = bench::medianMsInTurn([&] { kept += SuggestionReply::parse(text).size(); },
                                                         [&] { kept += floorRead(text) > 0; }, runs);
        if (kept == 0)
            std::printf("%s: nothing was read\n", each.path);
        met = bench::printResult(each.path, ours, floor, bench::Target::ratio(12.0 * each.readings)) && met;
    }
    return met ? 0 : 1;
}
