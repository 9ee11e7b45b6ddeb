#pragma once

#include "jobpage/CalendarFile.h"
#include "jobpage/PageParser.h"
#include "jobpage/PageValues.h"
#include "kit/Graphemes.h"
#include "kit/InlineMarkdown.h"

#include <QSet>
#include <QString>
#include <QStringList>

#include <variant>

namespace vimsel::test {

// What must hold for any page text, whatever an agent wrote: the first
// broken rule, or empty when all hold.
class PageChecks {
public:
    static QString page(const QString& text)
    {
        const QList<PageBlock> blocks = parsePage(text);
        if (blocks.size() > PageValues::blockLimit)
            return QStringLiteral("more than 240 blocks");
        for (const PageBlock& block : blocks)
            if (const QString broken = std::visit([](const auto& b) { return within(b); }, block.payload);
                !broken.isEmpty())
                return PageBlock::kindName(block.kind()) + QStringLiteral(": ") + broken;
        for (const PageBlock& block : blocks)
            if (const QString broken = inlineText(block); !broken.isEmpty())
                return PageBlock::kindName(block.kind()) + QStringLiteral(": ") + broken;
        const QList<PageItem> items = pageItems(blocks);
        QSet<QString> ids;
        for (const PageItem& item : items)
            ids.insert(item.id);
        if (ids.size() != items.size())
            return QStringLiteral("ids repeat");
        if (pageItems(parsePage(text)) != items)
            return QStringLiteral("ids change between reads");
        // Past the 1,200th line nothing counts.
        QString padded = text;
        for (qsizetype lines = text.count(u'\n'); lines < pageLineLimit; ++lines)
            padded += u'\n';
        if (parsePage(padded) != parsePage(padded + QStringLiteral("\n# late\n::stat A | 1\n- b")))
            return QStringLiteral("a line past the 1,200th changed the page");
        return {};
    }

    // Folding the escaped text and unfolding it gives it back, as UTF-8.
    static QString calendar(const QString& text)
    {
        const QString escaped = CalendarFile::escape(text);
        const QString folded = CalendarFile::fold(QStringLiteral("SUMMARY:") + escaped);
        QString unfolded = folded;
        unfolded.replace(QStringLiteral("\r\n "), QString());
        if (unfolded != QStringLiteral("SUMMARY:") + escaped)
            return QStringLiteral("unfolding does not give the escaped text");
        if (QString::fromUtf8(folded.toUtf8()) != folded)
            return QStringLiteral("the folded line is no valid UTF-8");
        for (const QString& line : folded.split(QStringLiteral("\r\n")))
            if (line.toUtf8().size() > 75)
                return QStringLiteral("a folded line is over 75 octets");
        for (const QChar c : escaped)
            if ((c.unicode() < 0x20 && c != u'\t') || c.unicode() == 0x7f)
                return QStringLiteral("a control character is left");
        return {};
    }

private:
    // The inline reader keeps every character it does not read as markup,
    // and links only what the safe-link rule lets through.
    static QString inlineText(const PageBlock& block)
    {
        QString text;
        if (const auto* paragraph = block.as<PageBlock::Paragraph>())
            text = paragraph->text;
        else if (const auto* bullet = block.as<PageBlock::Bullet>())
            text = bullet->text;
        else if (const auto* numbered = block.as<PageBlock::Numbered>())
            text = numbered->text;
        const QList<InlineMarkdown::Run> runs = InlineMarkdown::runs(text, PageValues::safeLink);
        if (InlineMarkdown::plain(runs).size() > text.size())
            return QStringLiteral("inline text grew");
        for (const InlineMarkdown::Run& run : runs)
            if (!run.link.isEmpty() && !PageValues::safeLink(run.link))
                return QStringLiteral("inline text links an unsafe address");
        return {};
    }
    static bool isBreak(QChar c)
    {
        const char16_t u = c.unicode();
        return (u >= 0x0A && u <= 0x0D) || u == 0x85 || u == 0x2028 || u == 0x2029;
    }
    static bool fits(const QString& text, qsizetype cut, bool breaksAllowed = false)
    {
        if (Graphemes::count(text) > cut)
            return false;
        if (!breaksAllowed)
            for (const QChar c : text)
                if (isBreak(c))
                    return false;
        return true;
    }
    static QString check(bool ok, const char* what) { return ok ? QString() : QString::fromLatin1(what); }

    static QString within(const PageBlock::Title& b) { return check(fits(b.text, 240), "title"); }
    static QString within(const PageBlock::Answer& b) { return check(fits(b.text, 1000), "answer"); }
    static QString within(const PageBlock::Heading& b) { return check(fits(b.text, 240), "heading"); }
    static QString within(const PageBlock::Paragraph& b) { return check(fits(b.text, 1000), "paragraph"); }
    static QString within(const PageBlock::Bullet& b) { return check(fits(b.text, 1000), "bullet"); }
    static QString within(const PageBlock::Numbered& b)
    {
        return check(fits(b.text, 1000) && b.number > 0 && b.number < 100, "numbered");
    }
    static QString within(const PageBlock::Task& b) { return check(fits(b.text, 500), "task"); }
    static QString within(const PageBlock::Stats& b)
    {
        bool ok = !b.stats.isEmpty() && b.stats.size() <= 4;
        for (const PageStat& s : b.stats)
            ok = ok && fits(s.label, 80) && fits(s.value, 80) && fits(s.note, 160);
        return check(ok, "stats");
    }
    static QString within(const PageBlock::File& b)
    {
        return check(fits(b.row.raw, 400) && fits(b.row.name, 240) && fits(b.row.note, 160) && !b.row.name.isEmpty(),
                     "file");
    }
    static QString within(const PageBlock::Link& b)
    {
        return check(fits(b.title, 160) && PageValues::safeLink(b.url.toString()).has_value(), "link");
    }
    static QString within(const PageBlock::Draft& b)
    {
        return check(fits(b.to, 240) && fits(b.subject, 300) && fits(b.body, 8000, true), "draft");
    }
    static QString within(const PageBlock::Choose& b)
    {
        bool ok = fits(b.question, 500) && !b.options.isEmpty() && b.options.size() <= 6;
        for (const QString& o : b.options)
            ok = ok && fits(o, 240);
        return check(ok, "choose");
    }
    static QString within(const PageBlock::Sticky& b) { return check(fits(b.text, 500), "sticky"); }
    static QString within(const PageBlock::Ticket& b)
    {
        return check(fits(b.kind, 40) && fits(b.from, 80) && fits(b.to, 80) && fits(b.when, 160)
                         && fits(b.details, 500),
                     "ticket");
    }
    static QString within(const PageBlock::Receipt& b)
    {
        bool ok = fits(b.title, 160) && !b.items.isEmpty() && b.items.size() <= 32
            && (!b.providedTotal || fits(*b.providedTotal, 80));
        for (const ReceiptItem& i : b.items)
            ok = ok && fits(i.name, 160) && fits(i.amount, 80) && (!i.value || std::isfinite(*i.value));
        return check(ok, "receipt");
    }
    static QString within(const PageBlock::Chart& b)
    {
        bool ok = fits(b.title, 160) && !b.points.isEmpty() && b.points.size() <= 24;
        for (const ChartPoint& p : b.points)
            ok = ok && fits(p.label, 80) && fits(p.text, 24) && std::isfinite(p.value);
        return check(ok, "chart");
    }
    static QString within(const PageBlock::Spark& b)
    {
        bool ok = fits(b.label, 120) && !b.values.isEmpty() && b.values.size() <= 24 && fits(b.unit, 6)
            && (!b.goal || std::isfinite(*b.goal));
        for (const double v : b.values)
            ok = ok && std::isfinite(v);
        return check(ok, "spark");
    }
    static QString within(const PageBlock::Streak& b)
    {
        return check(fits(b.label, 120) && !b.values.isEmpty() && b.values.size() <= 48, "streak");
    }
    static QString within(const PageBlock::Countdown& b)
    {
        return check(fits(b.label, 120) && b.date.isValid(), "countdown");
    }
    static QString within(const PageBlock::Quiz& b)
    {
        qsizetype correct = 0;
        bool ok = fits(b.question, 500) && b.options.size() >= 2 && b.options.size() <= 8
            && (!b.explanation || fits(*b.explanation, 1000));
        for (const QuizOption& o : b.options) {
            ok = ok && fits(o.text, 240);
            correct += o.correct;
        }
        return check(ok && correct == 1, "quiz");
    }
    static QString within(const PageBlock::Form& b)
    {
        bool ok = fits(b.title, 160) && !b.fields.isEmpty() && b.fields.size() <= 12;
        for (const FormField& f : b.fields) {
            ok = ok && !f.label.isEmpty() && fits(f.label, 120) && f.options.size() <= 12;
            for (const QString& o : f.options)
                ok = ok && !o.isEmpty() && fits(o, 120);
        }
        return check(ok, "form");
    }
    static QString within(const PageBlock::Review& b)
    {
        bool ok = fits(b.question, 500) && !b.items.isEmpty() && b.items.size() <= 20;
        for (const QString& i : b.items)
            ok = ok && fits(i, 240);
        return check(ok, "review");
    }
    static QString within(const PageBlock::Gallery& b)
    {
        bool ok = fits(b.question, 500) && !b.items.isEmpty() && b.items.size() <= 12;
        for (const GalleryItem& i : b.items)
            ok = ok && fits(i.caption, 160) && fits(i.source, 500) && !i.caption.isEmpty() && !i.source.isEmpty();
        return check(ok, "gallery");
    }
    static QString within(const PageBlock::Event& b)
    {
        return check(fits(b.title, 160) && b.start.isValid() && (!b.end || *b.end > b.start)
                         && (!b.location || fits(*b.location, 240)),
                     "event");
    }
    static QString within(const PageBlock::Todo& b)
    {
        bool ok = fits(b.title, 160) && !b.items.isEmpty() && b.items.size() <= 32;
        for (const QString& i : b.items)
            ok = ok && fits(i, 240);
        return check(ok, "todo");
    }
};

} // namespace vimsel::test
