#pragma once

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <QVariantMap>

#include <optional>
#include <variant>

namespace vimsel {

struct PageStat {
    QString label;
    QString value;
    QString note;
    bool operator==(const PageStat&) const = default;
};

// One file reference of a page: as written, its name and a note.
struct PageFileRow {
    QString raw;
    QString name;
    QString note;
    bool operator==(const PageFileRow&) const = default;
};

enum class StickyTone { butter, mint, peach, sky, white, amber, green, rose, cyan, violet };
enum class ChartKind { bar, line };

struct ReceiptItem {
    QString name;
    // As written, currency signs included.
    QString amount;
    // The number read from the amount, when one could be read.
    std::optional<double> value;
    bool operator==(const ReceiptItem&) const = default;
};

struct ChartPoint {
    QString label;
    double value = 0;
    // The value as written, perhaps with a unit.
    QString text;
    bool operator==(const ChartPoint&) const = default;
};

struct QuizOption {
    QString text;
    bool correct = false;
    bool operator==(const QuizOption&) const = default;
};

// A free-text field without options, else a menu of them.
struct FormField {
    QString label;
    QStringList options;
    bool operator==(const FormField&) const = default;
};

struct GalleryItem {
    QString caption;
    // A file of output/ or an https address.
    QString source;
    bool operator==(const GalleryItem&) const = default;
};

// One block of a job's page.md, of one of 25 kinds.
struct PageBlock {
    struct Title { QString text; bool operator==(const Title&) const = default; };
    struct Answer { QString text; bool operator==(const Answer&) const = default; };
    struct Heading { QString text; bool operator==(const Heading&) const = default; };
    struct Paragraph { QString text; bool operator==(const Paragraph&) const = default; };
    struct Bullet { QString text; bool operator==(const Bullet&) const = default; };
    struct Numbered {
        int number = 0;
        QString text;
        bool operator==(const Numbered&) const = default;
    };
    struct Task {
        QString text;
        bool done = false;
        bool operator==(const Task&) const = default;
    };
    struct Stats { QList<PageStat> stats; bool operator==(const Stats&) const = default; };
    struct File { PageFileRow row; bool operator==(const File&) const = default; };
    struct Link {
        QString title;
        QUrl url;
        bool operator==(const Link&) const = default;
    };
    struct Draft {
        QString to;
        QString subject;
        QString body;
        bool operator==(const Draft&) const = default;
    };
    struct Choose {
        QString question;
        QStringList options;
        bool operator==(const Choose&) const = default;
    };
    struct Sticky {
        QString text;
        StickyTone tone = StickyTone::white;
        bool operator==(const Sticky&) const = default;
    };
    struct Ticket {
        QString kind;
        QString from;
        QString to;
        QString when;
        QString details;
        bool operator==(const Ticket&) const = default;
    };
    struct Receipt {
        QString title;
        QList<ReceiptItem> items;
        std::optional<QString> providedTotal;
        bool operator==(const Receipt&) const = default;
    };
    struct Chart {
        ChartKind kind = ChartKind::bar;
        QString title;
        QList<ChartPoint> points;
        bool operator==(const Chart&) const = default;
    };
    struct Spark {
        QString label;
        QList<double> values;
        std::optional<double> goal;
        QString unit;
        bool operator==(const Spark&) const = default;
    };
    struct Streak {
        QString label;
        QList<bool> values;
        bool operator==(const Streak&) const = default;
    };
    struct Countdown {
        QString label;
        QDateTime date;
        bool operator==(const Countdown&) const = default;
    };
    struct Quiz {
        QString question;
        QList<QuizOption> options;
        std::optional<QString> explanation;
        bool operator==(const Quiz&) const = default;
    };
    struct Form {
        QString title;
        QList<FormField> fields;
        bool operator==(const Form&) const = default;
    };
    struct Review {
        QString question;
        QStringList items;
        bool operator==(const Review&) const = default;
    };
    struct Gallery {
        QString question;
        QList<GalleryItem> items;
        bool operator==(const Gallery&) const = default;
    };
    struct Event {
        QString title;
        QDateTime start;
        std::optional<QDateTime> end;
        std::optional<QString> location;
        bool operator==(const Event&) const = default;
    };
    struct Todo {
        QString title;
        QStringList items;
        bool operator==(const Todo&) const = default;
    };

    // In the order of the alternatives of `payload`.
    enum class Kind {
        title, answer, heading, paragraph, bullet, numbered, task, stats, file, link, draft, choose, sticky,
        ticket, receipt, chart, spark, streak, countdown, quiz, form, review, gallery, event, todo,
    };

    std::variant<Title, Answer, Heading, Paragraph, Bullet, Numbered, Task, Stats, File, Link, Draft, Choose,
                 Sticky, Ticket, Receipt, Chart, Spark, Streak, Countdown, Quiz, Form, Review, Gallery, Event,
                 Todo>
        payload;

    Kind kind() const { return Kind(payload.index()); }
    template <typename T>
    const T* as() const { return std::get_if<T>(&payload); }

    // "title", "answer", … "todo".
    static QString kindName(Kind kind);
    // A text that names the kind and every payload value in order, each
    // field length-prefixed: equal exactly for equal blocks.
    QString canonicalText() const;
    // The block for the views: "kind" and the payload's fields by name (a
    // ticket's kind as "ticketKind", a chart's as "chartKind").
    QVariantMap toVariant() const;

    bool operator==(const PageBlock&) const = default;
};

QString stickyToneName(StickyTone tone);
std::optional<StickyTone> stickyToneNamed(const QString& name);
QString chartKindName(ChartKind kind);
std::optional<ChartKind> chartKindNamed(const QString& name);

// One block of a parsed page with an identifier that stays the same while
// the block does.
struct PageItem {
    QString id;
    PageBlock block;
    bool operator==(const PageItem&) const = default;
};

} // namespace vimsel
