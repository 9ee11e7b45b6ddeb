#include "jobpage/PageBlock.h"

#include <QVariantList>

#include <array>

namespace vimsel {

namespace {

constexpr std::array<const char*, 25> kindNames{
    "title", "answer", "heading", "paragraph", "bullet", "numbered", "task", "stats", "file",
    "link", "draft", "choose", "sticky", "ticket", "receipt", "chart", "spark", "streak",
    "countdown", "quiz", "form", "review", "gallery", "event", "todo",
};
constexpr std::array<const char*, 10> toneNames{"butter", "mint", "peach", "sky", "white",
                                                "amber", "green", "rose", "cyan", "violet"};

// Every field as its length, ":" and its text, so that no two blocks share
// a text.
class Canonical {
public:
    explicit Canonical(PageBlock::Kind kind) { field(PageBlock::kindName(kind)); }

    void field(const QString& text)
    {
        m_text += QString::number(text.size());
        m_text += u':';
        m_text += text;
    }
    void field(double value) { field(QString::number(value, 'g', 17)); }
    void field(int value) { field(QString::number(value)); }
    void field(bool value) { field(value ? QStringLiteral("1") : QStringLiteral("0")); }
    void field(const QDateTime& date) { field(QString::number(date.toMSecsSinceEpoch())); }
    template <typename T>
    void field(const std::optional<T>& value)
    {
        if (!value) {
            m_text += u'-';
            return;
        }
        m_text += u'+';
        field(*value);
    }
    void count(qsizetype n) { field(QString::number(n)); }

    const QString& text() const { return m_text; }

private:
    QString m_text;
};

void describe(Canonical& out, const PageBlock::Title& b) { out.field(b.text); }
void describe(Canonical& out, const PageBlock::Answer& b) { out.field(b.text); }
void describe(Canonical& out, const PageBlock::Heading& b) { out.field(b.text); }
void describe(Canonical& out, const PageBlock::Paragraph& b) { out.field(b.text); }
void describe(Canonical& out, const PageBlock::Bullet& b) { out.field(b.text); }
void describe(Canonical& out, const PageBlock::Numbered& b)
{
    out.field(b.number);
    out.field(b.text);
}
void describe(Canonical& out, const PageBlock::Task& b)
{
    out.field(b.text);
    out.field(b.done);
}
void describe(Canonical& out, const PageBlock::Stats& b)
{
    out.count(b.stats.size());
    for (const PageStat& stat : b.stats) {
        out.field(stat.label);
        out.field(stat.value);
        out.field(stat.note);
    }
}
void describe(Canonical& out, const PageBlock::File& b)
{
    out.field(b.row.raw);
    out.field(b.row.name);
    out.field(b.row.note);
}
void describe(Canonical& out, const PageBlock::Link& b)
{
    out.field(b.title);
    out.field(b.url.toString(QUrl::FullyEncoded));
}
void describe(Canonical& out, const PageBlock::Draft& b)
{
    out.field(b.to);
    out.field(b.subject);
    out.field(b.body);
}
void describe(Canonical& out, const PageBlock::Choose& b)
{
    out.field(b.question);
    out.count(b.options.size());
    for (const QString& option : b.options)
        out.field(option);
}
void describe(Canonical& out, const PageBlock::Sticky& b)
{
    out.field(b.text);
    out.field(stickyToneName(b.tone));
}
void describe(Canonical& out, const PageBlock::Ticket& b)
{
    for (const QString* field : {&b.kind, &b.from, &b.to, &b.when, &b.details})
        out.field(*field);
}
void describe(Canonical& out, const PageBlock::Receipt& b)
{
    out.field(b.title);
    out.count(b.items.size());
    for (const ReceiptItem& item : b.items) {
        out.field(item.name);
        out.field(item.amount);
        out.field(item.value);
    }
    out.field(b.providedTotal);
}
void describe(Canonical& out, const PageBlock::Chart& b)
{
    out.field(chartKindName(b.kind));
    out.field(b.title);
    out.count(b.points.size());
    for (const ChartPoint& point : b.points) {
        out.field(point.label);
        out.field(point.value);
        out.field(point.text);
    }
}
void describe(Canonical& out, const PageBlock::Spark& b)
{
    out.field(b.label);
    out.count(b.values.size());
    for (double value : b.values)
        out.field(value);
    out.field(b.goal);
    out.field(b.unit);
}
void describe(Canonical& out, const PageBlock::Streak& b)
{
    out.field(b.label);
    out.count(b.values.size());
    for (bool value : b.values)
        out.field(value);
}
void describe(Canonical& out, const PageBlock::Countdown& b)
{
    out.field(b.label);
    out.field(b.date);
}
void describe(Canonical& out, const PageBlock::Quiz& b)
{
    out.field(b.question);
    out.count(b.options.size());
    for (const QuizOption& option : b.options) {
        out.field(option.text);
        out.field(option.correct);
    }
    out.field(b.explanation);
}
void describe(Canonical& out, const PageBlock::Form& b)
{
    out.field(b.title);
    out.count(b.fields.size());
    for (const FormField& field : b.fields) {
        out.field(field.label);
        out.count(field.options.size());
        for (const QString& option : field.options)
            out.field(option);
    }
}
void describe(Canonical& out, const PageBlock::Review& b)
{
    out.field(b.question);
    out.count(b.items.size());
    for (const QString& item : b.items)
        out.field(item);
}
void describe(Canonical& out, const PageBlock::Gallery& b)
{
    out.field(b.question);
    out.count(b.items.size());
    for (const GalleryItem& item : b.items) {
        out.field(item.caption);
        out.field(item.source);
    }
}
void describe(Canonical& out, const PageBlock::Event& b)
{
    out.field(b.title);
    out.field(b.start);
    out.field(b.end);
    out.field(b.location);
}
void describe(Canonical& out, const PageBlock::Todo& b)
{
    out.field(b.title);
    out.count(b.items.size());
    for (const QString& item : b.items)
        out.field(item);
}

QVariant optionalText(const std::optional<QString>& text)
{
    return text ? QVariant(*text) : QVariant();
}

QVariant optionalNumber(const std::optional<double>& value)
{
    return value ? QVariant(*value) : QVariant();
}

QVariantMap fields(const PageBlock::Title& b) { return {{"text", b.text}}; }
QVariantMap fields(const PageBlock::Answer& b) { return {{"text", b.text}}; }
QVariantMap fields(const PageBlock::Heading& b) { return {{"text", b.text}}; }
QVariantMap fields(const PageBlock::Paragraph& b) { return {{"text", b.text}}; }
QVariantMap fields(const PageBlock::Bullet& b) { return {{"text", b.text}}; }
QVariantMap fields(const PageBlock::Numbered& b) { return {{"number", b.number}, {"text", b.text}}; }
QVariantMap fields(const PageBlock::Task& b) { return {{"text", b.text}, {"done", b.done}}; }
QVariantMap fields(const PageBlock::Stats& b)
{
    QVariantList stats;
    for (const PageStat& stat : b.stats)
        stats.append(QVariantMap{{"label", stat.label}, {"value", stat.value}, {"note", stat.note}});
    return {{"stats", stats}};
}
QVariantMap fields(const PageBlock::File& b)
{
    return {{"raw", b.row.raw}, {"name", b.row.name}, {"note", b.row.note}};
}
QVariantMap fields(const PageBlock::Link& b) { return {{"title", b.title}, {"url", b.url}}; }
QVariantMap fields(const PageBlock::Draft& b) { return {{"to", b.to}, {"subject", b.subject}, {"body", b.body}}; }
QVariantMap fields(const PageBlock::Choose& b) { return {{"question", b.question}, {"options", b.options}}; }
QVariantMap fields(const PageBlock::Sticky& b) { return {{"text", b.text}, {"tone", stickyToneName(b.tone)}}; }
QVariantMap fields(const PageBlock::Ticket& b)
{
    return {{"ticketKind", b.kind}, {"from", b.from}, {"to", b.to}, {"when", b.when}, {"details", b.details}};
}
QVariantMap fields(const PageBlock::Receipt& b)
{
    QVariantList items;
    for (const ReceiptItem& item : b.items)
        items.append(QVariantMap{{"name", item.name}, {"amount", item.amount}, {"value", optionalNumber(item.value)}});
    return {{"title", b.title}, {"items", items}, {"providedTotal", optionalText(b.providedTotal)}};
}
QVariantMap fields(const PageBlock::Chart& b)
{
    QVariantList points;
    for (const ChartPoint& point : b.points)
        points.append(QVariantMap{{"label", point.label}, {"value", point.value}, {"text", point.text}});
    return {{"chartKind", chartKindName(b.kind)}, {"title", b.title}, {"points", points}};
}
QVariantMap fields(const PageBlock::Spark& b)
{
    QVariantList values;
    for (double value : b.values)
        values.append(value);
    return {{"label", b.label}, {"values", values}, {"goal", optionalNumber(b.goal)}, {"unit", b.unit}};
}
QVariantMap fields(const PageBlock::Streak& b)
{
    QVariantList values;
    for (bool value : b.values)
        values.append(value);
    return {{"label", b.label}, {"values", values}};
}
QVariantMap fields(const PageBlock::Countdown& b) { return {{"label", b.label}, {"date", b.date}}; }
QVariantMap fields(const PageBlock::Quiz& b)
{
    QVariantList options;
    for (const QuizOption& option : b.options)
        options.append(QVariantMap{{"text", option.text}, {"correct", option.correct}});
    return {{"question", b.question}, {"options", options}, {"explanation", optionalText(b.explanation)}};
}
QVariantMap fields(const PageBlock::Form& b)
{
    QVariantList list;
    for (const FormField& field : b.fields)
        list.append(QVariantMap{{"label", field.label}, {"options", field.options}});
    return {{"title", b.title}, {"fields", list}};
}
QVariantMap fields(const PageBlock::Review& b) { return {{"question", b.question}, {"items", b.items}}; }
QVariantMap fields(const PageBlock::Gallery& b)
{
    QVariantList items;
    for (const GalleryItem& item : b.items)
        items.append(QVariantMap{{"caption", item.caption}, {"source", item.source}});
    return {{"question", b.question}, {"items", items}};
}
QVariantMap fields(const PageBlock::Event& b)
{
    return {{"title", b.title},
            {"start", b.start},
            {"end", b.end ? QVariant(*b.end) : QVariant()},
            {"location", optionalText(b.location)}};
}
QVariantMap fields(const PageBlock::Todo& b) { return {{"title", b.title}, {"items", b.items}}; }

} // namespace

QString PageBlock::kindName(Kind kind)
{
    return QString::fromLatin1(kindNames.at(size_t(kind)));
}

QString PageBlock::canonicalText() const
{
    Canonical out(kind());
    std::visit([&out](const auto& block) { describe(out, block); }, payload);
    return out.text();
}

QVariantMap PageBlock::toVariant() const
{
    QVariantMap map = std::visit([](const auto& block) { return fields(block); }, payload);
    map.insert(QStringLiteral("kind"), kindName(kind()));
    return map;
}

QString stickyToneName(StickyTone tone)
{
    return QString::fromLatin1(toneNames.at(size_t(tone)));
}

std::optional<StickyTone> stickyToneNamed(const QString& name)
{
    for (size_t i = 0; i < toneNames.size(); ++i)
        if (name == QLatin1String(toneNames[i]))
            return StickyTone(i);
    return std::nullopt;
}

QString chartKindName(ChartKind kind)
{
    return kind == ChartKind::line ? QStringLiteral("line") : QStringLiteral("bar");
}

std::optional<ChartKind> chartKindNamed(const QString& name)
{
    if (name == u"bar")
        return ChartKind::bar;
    if (name == u"line")
        return ChartKind::line;
    return std::nullopt;
}

} // namespace vimsel
