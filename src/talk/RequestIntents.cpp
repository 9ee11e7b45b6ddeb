/*
 * Guesses from a question's wording what it asks for, using regular expressions and word lists and
 * no language model. The fixed patterns are function statics, built on first use, while
 * howToAppName builds its name patterns on each call. namedDisplay and howToAppName lower-case the
 * question and match with case-sensitive patterns; the others leave the question alone and ignore
 * case in the pattern. Tests run in a deliberate order in isModelRequest and namedDisplay, where
 * the first one to answer ends the function.
 */
#include "talk/RequestIntents.h"

#include <QRegularExpression>

namespace vimsel {

namespace {

// Unicode properties make \w and \b treat accented letters as letters. Without them the "é" in
// "catégorie" would count as a word end, and "cat" would match inside it.
QRegularExpression pattern(const QString& source, bool caseInsensitive = true)
{
    QRegularExpression::PatternOptions options = QRegularExpression::UseUnicodePropertiesOption;
    if (caseInsensitive)
        options |= QRegularExpression::CaseInsensitiveOption;
    return QRegularExpression(source, options);
}

bool matches(const QRegularExpression& expression, const QString& text)
{
    return expression.match(text).hasMatch();
}

// A bare list of alternatives, to be placed inside a group that is followed by "s?\b". Regular
// plurals therefore need no entry, while irregular ones such as "teeth" do. A short word may stand
// before a longer one that starts with it: for "gearbox" the closing \b rejects "gear" and the
// engine goes on to the longer entry.
const QString objects = QStringLiteral(
    "lungs?|teeth|feet|treehouse|tree house|birdhouse|doghouse|cat|dog|horse|cow|pig|sheep|goat|bird|fish|shark|"
    "whale|dolphin|frog|snake|lizard|dinosaur|dragon|elephant|giraffe|lion|tiger|bear|rabbit|bunny|owl|eagle|"
    "penguin|parrot|butterfly|bee|spider|octopus|turtle|crab|monkey|gorilla|wolf|fox|deer|camel|zebra|hamster|tree|"
    "flower|rose|cactus|mushroom|house|castle|tower|skyscraper|bridge|pyramid|temple|church|lighthouse|windmill|barn|"
    "tent|igloo|cabin|chair|desk|lamp|sofa|couch|bed|shelf|bookshelf|cup|mug|bottle|vase|teapot|kettle|pan|pot|bowl|"
    "plate|spoon|fork|knife|phone|laptop|tablet|watch|clock|camera|guitar|piano|drum|violin|trumpet|saxophone|"
    "microphone|speaker|headphones|ship|boat|sailboat|submarine|train|truck|bus|tractor|motorcycle|scooter|"
    "skateboard|bike|bicycle|car|plane|airplane|jet|helicopter|rocket|satellite|spaceship|planet|moon|earth|sun|"
    "solar system|galaxy|atom|molecule|dna|cell|virus|bacteria|heart|kidney|liver|stomach|skeleton|skull|bone|spine|"
    "brain|eye|ear|hand|foot|tooth|robot|drone|sword|shield|helmet|crown|ring|key|hammer|wrench|screwdriver|screw|"
    "bolt|nut|gear|gearbox|spring|engine|piston|motor|pump|turbine|transmission|clutch|propeller|wheel|tyre|tire|"
    "cube|sphere|snowman|pumpkin|cake|burger|pizza|apple|banana|carrot|mountain|volcano|island|cave|lantern|candle|"
    "anchor|balloon|kite|umbrella|hat|shoe|boot|glasses|backpack|suitcase|chess|knight|rook|pawn|teddy bear|doll|toy|"
    "lego|trophy|medal|coin|bell|crane|elevator|telescope|microscope|printer|toaster|blender|fridge|refrigerator|"
    "microwave|washing machine|faucet|tap|toilet|bulb|battery|generator|compressor|fan|zipper|lock");

} // namespace

// Four rules in order: talk about existing code says no, an explicit 3D says yes, a model or a
// listed object says yes unless a flat format is named, and a how or why question says yes only
// when it names a mechanism.
bool RequestIntents::isModelRequest(const QString& question)
{
    static const QRegularExpression aboutCode = pattern(QStringLiteral(
        "\\b(code|program|script)\\b.*\\b(works?|built|made|written|does)\\b|\\bhow (is|was|are|were) "
        "(it|this|that|these|the model|this model)\\b.*\\b(built|made|put together|constructed)\\b|\\bexplain "
        "(the|this|that|its) (code|program|model|sketch|build)\\b|\\bwhat (does|do) (the|this|that) (code|program)\\b"));
    static const QRegularExpression making
        = pattern(QStringLiteral("\\b(make|build|create|draw|design|sculpt|generate|render)\\b"));
    static const QRegularExpression threeD = pattern(QStringLiteral("\\b(3d|three[- ]d)\\b"));
    static const QRegularExpression flat = pattern(QStringLiteral(
        "\\b(diagram|flow ?chart|flow|chart|graph|timeline|plan|notes?|list|map|slide|page|checklist|outline|summary|"
        "comparison|compare|sticky|to-?dos?|reminder|budget|schedule|website|app|logo|email|message|post|circle|arrow|"
        "box around|underline|highlight|mark|tables?|spreadsheet|rows and columns|columns and rows|photos?|pictures?|"
        "pics?|images?|gifs?|videos?|screenshots?)\\b"));
    static const QRegularExpression modelOf = pattern(QStringLiteral("\\b(model of|sculpt|cutaway)\\b"));
    // Allows a verb, an optional article or number, and up to three more words before the object,
    // so "draw a red sports car" matches. The refused prepositions keep the object from being a
    // mere topic: "create a song about a dragon" would match without them, as "song about a" is
    // three words.
    static const QRegularExpression object = pattern(
        QStringLiteral("\\b(draw|make|create|build|design|sculpt|model|sketch|render|generate|show me)\\b( me| us)?"
                       "( a pair of| a set of| a group of| a couple of| a bunch of| a row of| a few| a| an| the| some|"
                       " another| my| two| three| four| five| \\d+)?(?:[ ,-]+(?!about\\b|for\\b|of\\b|with\\b|on\\b|"
                       "in\\b|to\\b)\\w+){0,3}[ ,-]+(")
        + objects + QStringLiteral(")s?\\b"));
    static const QRegularExpression explanation = pattern(QStringLiteral(
        "\\bhow (does|do|did|can|an?|the) (?!i\\b|we\\b|you\\b)|\\bwhy (does|do|did|is|are|can) "
        "(?!i\\b|we\\b|you\\b)|\\bwhat (makes|happens)\\b|\\bexplain how\\b|\\binside (of )?an?\\b"));
    static const QRegularExpression mechanism = pattern(QStringLiteral(
        "\\b(engine|piston|motor|pump|turbine|gear|gearbox|transmission|clutch|brake|crank\\w*|valve|clock|watch|lock|"
        "heart|lungs?|kidney|eye|ear|brain|teeth|tooth|bike|bicycle|car|plane|airplane|helicopter|rocket|drone|jet|"
        "machine|printer|camera|toaster|coffee|espresso|blender|fridge|refrigerator|microwave|robot|zipper|windmill|"
        "wind turbine|dam|bridge|crane|elevator|telescope|microscope|guitar|piano|violin|speaker|headphones?|keyboard|"
        "mouse|faucet|tap|toilet|sewing|bulb|battery|batteries|generator|compressor|ac|fan)s?\\b"));

    // A making verb cancels this rule. "How was this model made" stops here, because "made" isn't
    // in the list of making verbs, but "explain this code and build a 3D car" goes on and is
    // accepted.
    if (matches(aboutCode, question) && !matches(making, question))
        return false;
    if (matches(threeD, question))
        return true;
    // A flat word blocks only this step. "How does the pump in this diagram work" names a diagram,
    // yet the explanation rule below still accepts it.
    if (!matches(flat, question) && (matches(modelOf, question) || matches(object, question)))
        return true;
    if (matches(explanation, question))
        return matches(mechanism, question);
    return false;
}

bool RequestIntents::asksDeeper(const QString& question)
{
    static const QRegularExpression deeper = pattern(QStringLiteral(
        "\\b(think (harder|more|deeper|it through|carefully)|double[- ]?check|be (thorough|careful)|in depth|"
        "are you sure|go deeper)\\b"));
    return matches(deeper, question);
}

// Wider than the explanation pattern in isModelRequest: a bare "how" or "why" anywhere is enough,
// "how do I" included.
bool RequestIntents::asksHowItWorks(const QString& question)
{
    static const QRegularExpression how = pattern(QStringLiteral(
        "\\b(how|why|explain\\w*|teach|understand|what happens|what makes|walk me through|learn (how|why|about))\\b"));
    return matches(how, question);
}

// Gives nullopt when no display is named, when fewer than two are listed, or when the kind asked
// for isn't there.
std::optional<QRect> RequestIntents::namedDisplay(const QString& question,
                                                  const std::vector<platform::DisplayList::Display>& listed,
                                                  const QRect& underMouse)
{
    // The describing word must stand right before the noun, so "the left screen" matches and "the
    // screen on the left" doesn't.
    static const QRegularExpression phrase = pattern(
        QStringLiteral("\\b(other|another|second|2nd|left|right|external|main|laptop|built-?in|big|small)\\s+"
                       "(screen|monitor|display)s?\\b"),
        false);
    const QRegularExpressionMatch match = phrase.match(question.toLower());
    if (!match.hasMatch())
        return std::nullopt;
    // The first part of the matched phrase is the describing word: "built-in display" gives
    // "built-in".
    const QString qualifier = match.captured(0).split(u' ', Qt::SkipEmptyParts).value(0);
    const std::vector<platform::DisplayList::Display> displays(
        listed.begin(), listed.begin() + std::min<qsizetype>(qsizetype(listed.size()), 8));
    if (displays.size() < 2)
        return std::nullopt;
    // Widening before the multiplication keeps large areas from overflowing int.
    const auto area = [](const QRect& r) { return qint64(r.width()) * r.height(); };
    std::optional<QRect> chosen;
    // The first display fills the empty choice and a later one must be strictly better, so equal
    // displays are settled by list order.
    const auto pick = [&](auto better) {
        for (const auto& display : displays)
            if (!chosen || better(display.bounds, *chosen))
                chosen = display.bounds;
        return chosen;
    };
    // Left and right go by the left edge alone and ignore the mouse: with edges at -1920 and 0,
    // "left" takes -1920 and "right" takes 0.
    if (qualifier == QLatin1String("left"))
        return pick([](const QRect& a, const QRect& b) { return a.left() < b.left(); });
    if (qualifier == QLatin1String("right"))
        return pick([](const QRect& a, const QRect& b) { return a.left() > b.left(); });
    if (qualifier == QLatin1String("laptop") || qualifier == QLatin1String("built-in")
        || qualifier == QLatin1String("builtin")) {
        for (const auto& display : displays)
            if (display.builtIn)
                return display.bounds;
        // A missing built-in display gives no answer, whereas "main" falls back to the first in
        // the list.
        return std::nullopt;
    }
    if (qualifier == QLatin1String("main")) {
        for (const auto& display : displays)
            if (display.main)
                return display.bounds;
        return displays.front().bounds;
    }
    if (qualifier == QLatin1String("big"))
        return pick([&](const QRect& a, const QRect& b) { return area(a) > area(b); });
    if (qualifier == QLatin1String("small"))
        return pick([&](const QRect& a, const QRect& b) { return area(a) < area(b); });
    // A display away from the mouse is preferred. With a laptop and one monitor, and the mouse on
    // the monitor, the first loop finds nothing and the second returns the monitor.
    if (qualifier == QLatin1String("external")) {
        for (const auto& display : displays)
            if (!display.builtIn && display.bounds != underMouse)
                return display.bounds;
        for (const auto& display : displays)
            if (!display.builtIn)
                return display.bounds;
        return std::nullopt;
    }
    // Reached by "other", "another", "second" and "2nd", which all mean the largest display
    // without the mouse. If each listed display has the bounds under the mouse, the result is
    // empty.
    for (const auto& display : displays)
        if (display.bounds != underMouse && (!chosen || area(display.bounds) > area(*chosen)))
            chosen = display.bounds;
    return chosen;
}

// The name must follow a word such as "in" or "using". Each name scores the length of its longest
// form found, and the highest score wins.
std::optional<QString> RequestIntents::howToAppName(const QString& question, const QStringList& names)
{
    static const QRegularExpression opener = pattern(
        QStringLiteral("^\\s*((please|hey|hi|ok|okay|so|vimsel|(can|could|would) you( please)?|i want you to|"
                       "i need you to|i'd like you to)[\\s,]+)*(show me how|how do i|how can i|how to|"
                       "walk me through|teach me|guide me)\\b"),
        false);
    const QString lower = question.toLower();
    if (!opener.match(lower).hasMatch())
        return std::nullopt;
    static const QStringList negations{QStringLiteral("without"), QStringLiteral("not"),   QStringLiteral("never"),
                                       QStringLiteral("except"),  QStringLiteral("instead"), QStringLiteral("than"),
                                       QStringLiteral("avoid"),   QStringLiteral("avoiding"), QStringLiteral("no")};
    std::optional<QString> best;
    qsizetype bestScore = 0;
    for (const QString& name : names) {
        QStringList candidates{name.toLower()};
        const QStringList words = name.toLower().split(u' ', Qt::SkipEmptyParts);
        // The last word of a longer name counts alone if it has five letters or more: "Blue
        // Editor" is also found as "editor", scoring 6 instead of 11.
        if (words.size() > 1 && words.last().size() >= 5)
            candidates.append(words.last());
        qsizetype score = 0;
        for (const QString& candidate : candidates) {
            // Names of one or two characters are too easily met as ordinary words.
            if (candidate.size() <= 2)
                continue;
            // The two optional groups capture the words before the preposition for the negation
            // test. In "how to draw without using blue editor" they hold "draw" and "without", so
            // the mention is rejected. Escaping keeps punctuation in a name literal.
            const QRegularExpression form = pattern(
                QStringLiteral("(?:\\b(\\w+)\\s+)?(?:\\b(\\w+)\\s+)?\\b(in|on|inside|within|using|with|by using)\\s+"
                               "(the\\s+)?")
                    + QRegularExpression::escape(candidate) + QStringLiteral("\\b"),
                false);
            if (!form.isValid())
                continue;
            // A negated mention is skipped and the scan goes on, so a later plain mention of the
            // same name still counts.
            for (QRegularExpressionMatchIterator it = form.globalMatch(lower); it.hasNext();) {
                const QRegularExpressionMatch match = it.next();
                if (negations.contains(match.captured(1)) || negations.contains(match.captured(2)))
                    continue;
                score = std::max(score, candidate.size());
                break;
            }
        }
        // Equal scores keep the earlier name, and a score of 0 can't win, so a question that
        // mentions no name gives nullopt.
        if (score > bestScore) {
            best = name;
            bestScore = score;
        }
    }
    return best;
}

} // namespace vimsel
