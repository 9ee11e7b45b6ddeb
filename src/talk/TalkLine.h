#pragma once

#include <QString>
#include <QStringList>
#include <QUrl>

#include <optional>
#include <type_traits>
#include <variant>

namespace vimsel {

// One reply line of the Talk model, read from plain speech mixed with
// bracketed tags ("[POINT:#12] This is Save."). Reading never fails: what
// cannot be used gives nothing. Pure functions, any thread.
class TalkLine {
public:
    // What a mark or step points at.
    class Target {
    public:
        // A numbered screen element of the turn's list.
        struct Element {
            qint64 number = 0;
            bool operator==(const Element&) const = default;
        };
        // Two numbered elements, the smaller first.
        struct Elements {
            qint64 low = 0;
            qint64 high = 0;
            bool operator==(const Elements&) const = default;
        };
        struct Point {
            double x = 0;
            double y = 0;
            bool operator==(const Point&) const = default;
        };
        // Normalised: smallest x and y first.
        struct Rect {
            double minX = 0;
            double minY = 0;
            double maxX = 0;
            double maxY = 0;
            bool operator==(const Rect&) const = default;
        };
        using Value = std::variant<Element, Elements, Point, Rect>;

        template <typename T>
            requires std::is_constructible_v<Value, T>
        Target(T value) : m_value(std::move(value)) {}
        const Value& value() const { return m_value; }
        template <typename T>
        const T* as() const { return std::get_if<T>(&m_value); }

        // "#12", "12", "3 – 7", "40%,60%", "10,20,30,40"; coordinates must
        // lie within 0…20,000.
        static std::optional<Target> parse(const QString& text);

        bool operator==(const Target&) const = default;

    private:
        Value m_value;
    };

    struct Say {
        QString text;
        std::optional<QString> shape;
        std::optional<Target> target;
        std::optional<QString> label;
        bool operator==(const Say&) const = default;
    };
    struct Step {
        QString kind; // "click", "hover", "type", "keys", "scroll", "wait"
        QString text;
        std::optional<Target> target;
        std::optional<QString> label;
        std::optional<QString> detail;
        bool operator==(const Step&) const = default;
    };
    struct Guide {
        QString task;
        std::optional<int> total;
        bool operator==(const Guide&) const = default;
    };
    struct Plan {
        QStringList steps;
        bool operator==(const Plan&) const = default;
    };
    struct Part {
        int number = 0;
        bool operator==(const Part&) const = default;
    };
    struct GuideDone {
        QString text;
        bool operator==(const GuideDone&) const = default;
    };
    struct Lesson {
        QString name;
        bool operator==(const Lesson&) const = default;
    };
    struct Replay {
        QString name;
        bool operator==(const Replay&) const = default;
    };
    struct Suggest {
        QString question;
        bool operator==(const Suggest&) const = default;
    };
    struct Action {
        QString label;
        QString kind; // "open", "copy" or "ask"
        QString value;
        bool operator==(const Action&) const = default;
    };
    struct Card {
        QString text;
        bool operator==(const Card&) const = default;
    };
    struct Item {
        QString text;
        std::optional<QUrl> link;
        bool operator==(const Item&) const = default;
    };
    struct Job {
        QString title;
        QString brief;
        std::optional<QString> helper;
        bool operator==(const Job&) const = default;
    };
    struct Open {
        std::optional<QUrl> url;
        std::optional<QString> app;
        bool operator==(const Open&) const = default;
    };
    struct Remember {
        QString text;
        bool operator==(const Remember&) const = default;
    };
    struct Routine {
        QString json;
        bool operator==(const Routine&) const = default;
    };
    struct Seen {
        QString text;
        bool operator==(const Seen&) const = default;
    };
    struct Sticky {
        QString json;
        bool operator==(const Sticky&) const = default;
    };
    struct Images {
        QString query;
        bool operator==(const Images&) const = default;
    };
    struct Places {
        QString query;
        bool operator==(const Places&) const = default;
    };
    struct Stock {
        QString symbol;
        QString range;
        bool operator==(const Stock&) const = default;
    };
    struct Play {
        QString query;
        bool operator==(const Play&) const = default;
    };
    struct Event {
        QString json;
        bool operator==(const Event&) const = default;
    };
    struct Source {
        QUrl url;
        QString title;
        bool operator==(const Source&) const = default;
    };
    struct SkillTopic {
        QString topic;
        bool operator==(const SkillTopic&) const = default;
    };
    struct HandOff {
        QString app;
        QString text;
        bool operator==(const HandOff&) const = default;
    };
    struct Board {
        QString json;
        bool operator==(const Board&) const = default;
    };
    struct Sketch {
        QString id;
        QString title;
        bool keep = false;
        bool operator==(const Sketch&) const = default;
    };
    struct Save {
        std::optional<QString> name;
        bool operator==(const Save&) const = default;
    };

    // The cases in their fixed order; `kind()` is the index.
    using Value = std::variant<Say, Step, Guide, Plan, Part, GuideDone, Lesson, Replay, Suggest, Action, Card,
                               Item, Job, Open, Remember, Routine, Seen, Sticky, Images, Places, Stock, Play, Event,
                               Source, SkillTopic, HandOff, Board, Sketch, Save>;
    enum class Kind {
        say, step, guide, plan, part, guideDone, lesson, replay, suggest, action, card, item, job, open,
        remember, routine, seen, sticky, images, places, stock, play, event, source, skill, handOff, board,
        sketch, save,
    };

    template <typename T>
        requires std::is_constructible_v<Value, T>
    TalkLine(T value) : m_value(std::move(value)) {}
    const Value& value() const { return m_value; }
    Kind kind() const { return static_cast<Kind>(m_value.index()); }
    template <typename T>
    const T* as() const { return std::get_if<T>(&m_value); }

    static std::optional<TalkLine> parse(const QString& line);
    // The line without Markdown links and bare web addresses; board,
    // routine and sticky lines keep theirs.
    static QString stripLinks(const QString& line);

    bool operator==(const TalkLine&) const = default;

private:
    Value m_value;
};

} // namespace vimsel
