#include "voice/WritingText.h"

#include "kit/mark/RendersStill.h"
#include "kit/Graphemes.h"
#include "voice/VoicePace.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QTextLayout>

#include <algorithm>

namespace vimsel {

namespace {

QStringList graphemes(const QString& text)
{
    QStringList out;
    const QList<qsizetype> bounds = Graphemes::boundaries(text);
    for (qsizetype i = 0; i + 1 < bounds.size(); ++i)
        out << text.mid(bounds[i], bounds[i + 1] - bounds[i]);
    return out;
}

bool isSpace(const QString& character)
{
    return !character.isEmpty() && QChar::isSpace(character.at(0).isHighSurrogate() && character.size() > 1
                                                       ? QChar::surrogateToUcs4(character[0], character[1])
                                                       : character[0].unicode());
}

QString joined(const QStringList& list, qsizetype from, qsizetype to)
{
    QString out;
    for (qsizetype i = from; i < to; ++i)
        out += list[i];
    return out;
}

} // namespace

WritingText::WritingText(Dependencies dependencies, double speed, bool followsVoice, QObject* parent)
    : QObject(parent)
    , m_deps(std::move(dependencies))
    , m_perCharacter(1.0 / std::max(speed, 5.0))
    , m_followsVoice(followsVoice)
{
}

WritingText::~WritingText() = default;

void WritingText::cancel()
{
    m_timer.reset();
}

void WritingText::start(const QString& text, double delay)
{
    m_timer.reset();
    m_struck.reset();
    m_pen.reset();
    m_target = graphemes(text);
    if (m_deps.reduceMotion && m_deps.reduceMotion()) {
        m_shown = m_target;
        Q_EMIT changed();
        return;
    }
    Q_EMIT changed();
    m_timer = m_deps.clock->after(delay > 0 ? delay : 0, [this] { begin(); });
}

void WritingText::begin()
{
    const QStringList& old = m_shown;
    const QStringList& next = m_target;
    int a = 0;
    while (a < old.size() && a < next.size() && old[a] == next[a])
        ++a;
    int n = 0;
    while (n < old.size() - a && n < next.size() - a && old[old.size() - 1 - n] == next[next.size() - 1 - n])
        ++n;
    if (!(a == old.size() && a == next.size())) {
        while (a > 0 && !isSpace(old[a - 1]))
            --a;
        while (n > 0 && !isSpace(old[old.size() - n]))
            --n;
    }
    m_keep = a;
    const int e = int(old.size()) - n;
    m_writeEnd = int(next.size()) - n;
    m_next = a;
    if (a < e) {
        m_struck = Range{a, e};
        Q_EMIT changed();
        // The strike eases in over 0.2 s, then stays 0.42 s before erasing.
        m_timer = m_deps.clock->after(0.42, [this] { strikeStep(); });
        return;
    }
    writeStep();
}

void WritingText::strikeStep()
{
    const int b = m_struck ? m_struck->to : m_keep;
    if (b <= m_keep) {
        m_struck.reset();
        Q_EMIT changed();
        writeStep();
        return;
    }
    m_shown.removeAt(b - 1);
    m_struck = Range{m_keep, b - 1};
    Q_EMIT changed();
    m_timer = m_deps.clock->after(0.01, [this] { strikeStep(); });
}

void WritingText::writeStep()
{
    if (m_next >= m_writeEnd) {
        finish();
        return;
    }
    const QString character = m_target[m_next];
    m_shown.insert(m_next, character);
    ++m_next;
    m_pen = m_next;
    Q_EMIT changed();
    waitAfter(character);
}

void WritingText::waitAfter(const QString& character)
{
    const Wait wait = pause(character, m_followsVoice, m_perCharacter, m_deps.pace, m_deps.clock->now());
    if (wait.hold) {
        m_timer = m_deps.clock->after(wait.seconds, [this, character] { waitAfter(character); });
        return;
    }
    m_timer = m_deps.clock->after(wait.seconds, [this] { writeStep(); });
}

void WritingText::finish()
{
    m_shown = m_target;
    m_pen.reset();
    m_struck.reset();
    // A timer may be dropped from inside its own call.
    m_timer.reset();
    Q_EMIT changed();
}

WritingText::Wait WritingText::pause(const QString& character, bool followsVoice, double perCharacter,
                                     const VoicePace* pace, double now)
{
    double weight = 1;
    if (character.size() == 1 && QStringLiteral(".,;:!?\n").contains(character[0]))
        weight = 5;
    else if (character == QLatin1String(" "))
        weight = 1.6;
    double time = perCharacter;
    if (followsVoice) {
        if (pace && pace->speaking() == 0 && pace->queued() > 0 && now - pace->lastChange() < 2.5)
            return {0.06, true};
        time = pace && pace->speaking() > 0 && now - pace->lastChange() < 120 ? 1.0 / 17 : 1.0 / 70;
    }
    return {time * weight, false};
}

QList<WritingText::Run> WritingText::content(const QString& text, std::optional<int> stillProgress,
                                             const std::optional<QString>& stillStruck) const
{
    if (!rendersStill())
        return liveRuns();
    if (stillProgress)
        return stillRuns(text, *stillProgress);
    if (stillStruck)
        return struckRuns(text, *stillStruck);
    return {Run{text, Run::Style::written}};
}

QList<WritingText::Run> WritingText::liveRuns() const
{
    const int count = int(m_shown.size());
    QList<Run> runs;
    const auto add = [&runs](QString text, Run::Style style) {
        if (!text.isEmpty() || style == Run::Style::pen)
            runs << Run{std::move(text), style};
    };
    if (m_struck && m_struck->from <= count) {
        const int upper = std::min(count, m_struck->to);
        add(joined(m_shown, 0, m_struck->from), Run::Style::written);
        add(joined(m_shown, m_struck->from, upper), Run::Style::struck);
        add(joined(m_shown, upper, count), Run::Style::written);
        return runs;
    }
    const int p = std::min(count, m_pen.value_or(count));
    add(joined(m_shown, 0, p), Run::Style::written);
    if (m_pen) {
        add(QString(QChar(penMark)), Run::Style::pen);
        add(joined(m_shown, p, count), Run::Style::written);
    }
    return runs;
}

QList<WritingText::Run> WritingText::stillRuns(const QString& text, int progress)
{
    const QStringList characters = graphemes(text);
    const int count = int(characters.size());
    const int m = std::clamp(progress, 0, count);
    QList<Run> runs;
    if (m > 0)
        runs << Run{joined(characters, 0, m), Run::Style::written};
    if (m < count)
        runs << Run{QString(QChar(penMark)), Run::Style::pen} << Run{joined(characters, m, count), Run::Style::hidden};
    return runs;
}

QList<WritingText::Run> WritingText::struckRuns(const QString& text, const QString& struck)
{
    const qsizetype at = struck.isEmpty() ? -1 : text.indexOf(struck);
    if (at < 0)
        return {Run{text, Run::Style::written}};
    QList<Run> runs;
    if (at > 0)
        runs << Run{text.left(at), Run::Style::written};
    runs << Run{struck, Run::Style::struck};
    if (at + struck.size() < text.size())
        runs << Run{text.mid(at + struck.size()), Run::Style::written};
    return runs;
}

double WritingText::paragraphHeight(const QString& text, const QFont& font, double width, double lineSpacing)
{
    QString content = text;
    content.replace(u'\n', QChar::LineSeparator);
    QTextLayout layout(content, font);
    layout.beginLayout();
    double y = 0;
    int lines = 0;
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine(), ++lines) {
        line.setLineWidth(width);
        y += line.height() + lineSpacing;
    }
    layout.endLayout();
    if (lines == 0)
        return QFontMetricsF(font).height();
    return y - lineSpacing;
}

void WritingText::paint(QPainter& painter, const QList<Run>& runs, const QFont& font, const QColor& color,
                        const QColor& ink, double width, double lineSpacing)
{
    QString text;
    QList<QTextLayout::FormatRange> formats;
    QList<std::pair<int, int>> struckSpans;
    for (const Run& run : runs) {
        QTextCharFormat format;
        QColor c = run.style == Run::Style::pen ? ink : color;
        if (run.style == Run::Style::struck)
            c.setAlphaF(float(c.alphaF() * 0.4));
        if (run.style == Run::Style::hidden)
            c = Qt::transparent;
        format.setForeground(c);
        formats << QTextLayout::FormatRange{int(text.size()), int(run.text.size()), format};
        if (run.style == Run::Style::struck)
            struckSpans << std::make_pair(int(text.size()), int(text.size() + run.text.size()));
        text += run.text;
    }
    text.replace(u'\n', QChar::LineSeparator);
    QTextLayout layout(text, font);
    layout.setFormats(formats);
    layout.beginLayout();
    double y = 0;
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(width);
        line.setPosition({0, y});
        y += line.height() + lineSpacing;
    }
    layout.endLayout();
    layout.draw(&painter, {0, 0});
    // No strike-out colour in the text engine: the ink line is drawn here.
    const QFontMetricsF metrics(font);
    painter.setPen(QPen(ink, std::max(1.0, metrics.lineWidth())));
    for (int i = 0; i < layout.lineCount(); ++i) {
        const QTextLine line = layout.lineAt(i);
        for (const auto& [from, to] : struckSpans) {
            const int a = std::max(from, line.textStart()), b = std::min(to, line.textStart() + line.textLength());
            if (a >= b)
                continue;
            const double y0 = line.y() + line.ascent() - metrics.strikeOutPos();
            painter.drawLine(QPointF(line.cursorToX(a), y0), QPointF(line.cursorToX(b), y0));
        }
    }
}

} // namespace vimsel
