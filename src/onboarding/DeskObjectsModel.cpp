/*
 * Builds the desk's cards and its height from fixed texts, the hold keys in the settings and the
 * application's font. Both getters read one cached pair, so they share a layout while keys and
 * font stay the same. A text with too many lines first widens its card towards the desk's edge;
 * lines still left over push the later cards down.
 */
#include "onboarding/DeskObjectsModel.h"

#include "dictation/KeyCaps.h"
#include "kit/TextMeasure.h"
#include "store/Store.h"

#include <QColor>
#include <QGuiApplication>

#include <algorithm>

namespace vimsel {

DeskObjectsModel::DeskObjectsModel(QObject* parent) : QObject(parent)
{
    // Passed on for any setting; the key comparison in deskCards spares a new layout when the hold
    // keys are unchanged.
    connect(&Store::shared(), &Store::settingsChanged, this, &DeskObjectsModel::changed);
}

QString DeskObjectsModel::holdKeys(TriggerKey key)
{
    return dictationKeyCaps(key).join(QLatin1Char(' '));
}

namespace {

struct Tone {
    const char* name;
    QColor fill;
    QColor tag;
    QColor text;
};

const Tone butter{"butter", QColor(255, 232, 138), QColor(122, 91, 0), QColor(90, 74, 16)};
const Tone sky{"sky", QColor(220, 239, 251), QColor(31, 95, 143), QColor(42, 74, 98)};
const Tone peach{"peach", QColor(255, 217, 199), QColor(154, 63, 18), QColor(122, 58, 26)};
const Tone mint{"mint", QColor(207, 242, 221), QColor(24, 112, 63), QColor(47, 90, 66)};

struct Card {
    const Tone* tone;
    const char* tag;
    const char* title;
    QString text;
    double tilt;
    double x;
    double y;
};

// The cards as laid out: each with its width and place, then the desk's height.
std::pair<QVariantList, double> layOut(const QList<Card>& cards)
{
    QFont font = QGuiApplication::font();
    font.setPixelSize(int(DeskObjectsModel::textSize));
    QVariantList laidOut;
    // Height added by the cards so far, which shifts each later card and finally the desk's
    // height.
    double moved = 0;
    for (const Card& card : cards) {
        // Compared by address, so a card must point at the `butter` object itself, not at a copy.
        const bool isButter = card.tone == &butter;
        const double padding = isButter ? 18 : 16;
        const double widest = DeskObjectsModel::deskWidth - card.x;
        double width = isButter ? 210 : 228;
        const auto lines = [&card, &font, padding](double cardWidth) {
            return TextMeasure::wrapped(card.text, font, cardWidth - 2 * padding).lines;
        };
        // Stops when the text fits or the edge is reached. From 210 with a limit of 213, the
        // widths tried are 210, 212 and 213.
        while (lines(width) > DeskObjectsModel::textLines && width < widest)
            width = std::min(width + 2, widest);
        const double y = card.y + moved;
        // Above zero only when widening ran out of room. y is already taken, so this card stays
        // put and those after it move.
        const int extra = std::max(0, lines(width) - DeskObjectsModel::textLines);
        moved += extra * TextMeasure::lineHeight(font) * DeskObjectsModel::lineHeight;
        laidOut << QVariantMap{
            {QStringLiteral("tone"), QString::fromLatin1(card.tone->name)},
            {QStringLiteral("tag"), QString::fromUtf8(card.tag)},
            {QStringLiteral("title"), QString::fromUtf8(card.title)},
            {QStringLiteral("text"), card.text},
            {QStringLiteral("tilt"), card.tilt},
            {QStringLiteral("x"), card.x},
            {QStringLiteral("y"), y},
            {QStringLiteral("width"), width},
            {QStringLiteral("radius"), isButter ? 6 : 16},
            {QStringLiteral("fill"), card.tone->fill},
            {QStringLiteral("tagColor"), card.tone->tag},
            {QStringLiteral("textColor"), card.tone->text},
            {QStringLiteral("butter"), isButter},
        };
    }
    return {laidOut, DeskObjectsModel::deskHeight + moved};
}

// The cards laid out for the hold keys in use and the application's font,
// kept for the next desk while neither changes.
const std::pair<QVariantList, double>& deskCards()
{
    static QString laidOutFor;
    static std::pair<QVariantList, double> laidOut;
    const QString keys = DeskObjectsModel::holdKeys(Store::shared().settings().triggerKey);
    // Holds at least the line break, so it cannot equal the initial empty laidOutFor and the first
    // call lays the cards out.
    const QString wanted = keys + QLatin1Char('\n') + QGuiApplication::font().key();
    if (wanted == laidOutFor)
        return laidOut;
    laidOutFor = wanted;
    laidOut = layOut({
        {&butter, "Dictation", "Just talk.",
         QStringLiteral("Hold ") + keys + QStringLiteral(" and speak. Clean text lands where you type."), -5, 0, 18},
        {&sky, "Point", "Circle it.", QStringLiteral("Ring a chart, then ask about it."), 4, 40, 140},
        {&peach, "Jobs", "Hand it off.", QStringLiteral("A helper works on it while you carry on."), -3, 4, 258},
        {&mint, "Meetings", "Notes, no bot.", QStringLiteral("Every call written up. Nothing joins it."), 5, 40, 374},
    });
    // The reference is to the static pair, which a later call may overwrite; cards() and height()
    // copy their half at once.
    return laidOut;
}

} // namespace

QVariantList DeskObjectsModel::cards() const
{
    return deskCards().first;
}

double DeskObjectsModel::height() const
{
    return deskCards().second;
}

} // namespace vimsel
