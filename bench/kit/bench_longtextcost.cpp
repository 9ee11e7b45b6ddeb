// What laying out a text costs a real text item, per unit of LongText's
// cost, for texts of about 8,000 letters of one kind each: Hebrew and
// Arabic words, embeddings, overrides, isolates, direction marks, changes
// of direction between words and inside runs no line may break, and the
// row of right-to-left overrides, marks and letters
// "\u202ex \u202c\u202d\u05d0 \u202c\u202b\u0627 \u202c". Each is laid out in
// a TextEdit 480 wide that wraps and in a one-line Text that elides; plain
// words are the floor. The units a kind took per letter are printed too:
// they are the figures LongText's weights are set from.
//
//   QT_QPA_PLATFORM=offscreen build/bench/bench_longtextcost [runs]
//
// Target: every kind's time per cost unit within twice the plain words',
// in both items (no kind lays out much slower than its cost says).

#include "MedianTime.h"
#include "ResultLine.h"

#include "kit/LongText.h"

#include <QGuiApplication>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>

#include <cstdio>
#include <memory>
#include <string>

using namespace vimsel;

namespace {

constexpr qsizetype letters = 8000;

QString filled(const QString& piece)
{
    QString text;
    while (text.size() < letters)
        text += piece;
    return text.left(letters);
}

// Turns of direction inside one run of `length` letters, then a space.
QString turningRun(int length)
{
    QString piece;
    for (int i = 0; i < length; ++i)
        piece += i % 2 ? QChar(0x05D0) : QChar(u'a');
    return piece + u' ';
}

struct Kind {
    const char* name;
    QString text;
};

} // namespace

int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    const int runs = bench::runCount(argc > 1 ? std::max(1, atoi(argv[1])) : 5);
    QQmlEngine engine;
    QQuickWindow window;
    window.resize(600, 400);
    const std::pair<const char*, const char*> items[] = {
        {"wrapping TextEdit", "TextEdit { width: 480; wrapMode: TextEdit.Wrap; textFormat: TextEdit.PlainText; font.pixelSize: 13 }"},
        {"eliding Text", "Text { width: 480; elide: Text.ElideRight; maximumLineCount: 1; textFormat: Text.PlainText; font.pixelSize: 13 }"},
    };
    const Kind plain{"plain words", filled(QStringLiteral("lorem ipsum dolor sit amet "))};
    const Kind kinds[] = {
        {"Hebrew words", filled(QStringLiteral("\u05E9\u05DC\u05D5\u05DD \u05E2\u05D5\u05DC\u05DD "))},
        {"Arabic words", filled(QStringLiteral("\u0645\u0631\u062D\u0628\u0627 \u0628\u0627\u0644\u0639\u0627\u0644\u0645 "))},
        {"embeddings", filled(QStringLiteral("\u202Bab\u202C "))},
        {"overrides", filled(QStringLiteral("\u202Eab\u202C "))},
        {"isolates", filled(QStringLiteral("\u2067ab\u2069 "))},
        {"first-strong isolates", filled(QStringLiteral("\u2068ab\u2069 "))},
        {"direction marks", filled(QStringLiteral("ab\u200F "))},
        {"changes between words", filled(QStringLiteral("ab \u05D0\u05D1 "))},
        {"changes in runs of 32", filled(turningRun(32))},
        {"changes in runs of 512", filled(turningRun(512))},
        {"changes in runs of 2000", filled(turningRun(2000))},
        {"the right-to-left row", filled(QStringLiteral("\u202Ex \u202C\u202D\u05D0 \u202C\u202B\u0627 \u202C"))},
    };
    bool met = true;
    for (const auto& [itemName, qml] : items) {
        QQmlComponent component(&engine);
        component.setData(QByteArray("import QtQuick\n") + qml, QUrl());
        std::unique_ptr<QObject> made(component.create());
        auto* item = qobject_cast<QQuickItem*>(made.get());
        if (!item) {
            std::printf("%s did not load: %s\n", itemName, qPrintable(component.errorString()));
            return 1;
        }
        item->setParentItem(window.contentItem());
        const auto layout = [item](const QString& text) {
            item->setProperty("text", QString());
            (void)item->implicitHeight();
            return [item, text] {
                item->setProperty("text", text);
                (void)item->implicitHeight();
            };
        };
        const auto perUnit = [&](const Kind& kind) {
            // Nanoseconds per cost unit, the text set afresh each run.
            std::vector<double> times;
            for (int i = 0; i < runs; ++i) {
                const auto set = layout(kind.text);
                times.push_back(bench::medianMs(set, 1) * 1e6 / double(LongText::cost(kind.text)));
            }
            return bench::median(times);
        };
        const double floor = perUnit(plain);
        for (const Kind& kind : kinds) {
            const double ours = perUnit(kind);
            const double cost = double(LongText::cost(kind.text));
            std::printf("%s, %s: %.1f units a letter counted, %.1f taken\n", itemName, kind.name, cost / letters,
                        ours / floor * cost / letters);
            met = bench::printResult((std::string("layout time per cost unit, ") + itemName + ", " + kind.name
                                      + " beside plain words")
                                         .c_str(),
                                     ours, floor, bench::Target::ratio(2.0), "ns")
                && met;
        }
    }
    std::printf("%s\n", met ? "every target met" : "a target is missed");
    return 0;
}
