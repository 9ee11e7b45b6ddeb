#include "screen/TypePromptModel.h"

namespace vimsel {

void TypePromptModel::setText(const QString& text)
{
    if (text == m_text)
        return;
    m_text = text;
    Q_EMIT textChanged();
}

bool TypePromptModel::isAgentForm(const QString& text)
{
    qsizetype start = 0;
    qsizetype end = text.size();
    auto blank = [](QChar c) { return c == QLatin1Char(' ') || c == QLatin1Char('\t'); };
    while (start < end && blank(text[start]))
        ++start;
    while (end > start && blank(text[end - 1]))
        --end;
    const QString word = text.mid(start, end - start).toLower();
    return word == QLatin1String("agent") || word.startsWith(QLatin1String("agent ")) ||
           word.startsWith(QLatin1String("agent,")) || word.startsWith(QLatin1String("agent:"));
}

QString TypePromptModel::hint() const
{
    if (isAgent())
        return QStringLiteral("starts it");
    return m_text.isEmpty() ? QStringLiteral("sends") : QStringLiteral("sends \u00b7 the answer comes as text");
}

void TypePromptModel::edit(const QString& text)
{
    Q_EMIT edited(text);
}

void TypePromptModel::submit(const QString& text)
{
    Q_EMIT submitted(text);
}

} // namespace vimsel
