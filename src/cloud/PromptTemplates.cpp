/*
 * Opens the sealed template table and turns its texts into prompts. builtIn() joins the two key
 * pieces and passes the key with the embedded bytes to open(), which yields a whole table or none.
 * render() finds a text by id and hands it to fill(); the style, vocabulary and command methods
 * choose an id and variables and go through render(). The table is not changed after construction,
 * so the shared instance needs no lock.
 */
#include "cloud/PromptTemplates.h"

#include "cloud/KeyPieces.h"
#include "cloud/SealedBox.h"
#include "kit/Graphemes.h"
#include "store/EnumCoding.h"

#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>
#include <cstddef>

#ifndef VIMSEL_TEMPLATE_KEY_PIECE1
#error "VIMSEL_TEMPLATE_KEY_PIECE1 comes from the build settings"
#endif
#ifndef VIMSEL_TEMPLATE_KEY_PIECE2
#error "VIMSEL_TEMPLATE_KEY_PIECE2 comes from the build settings"
#endif

namespace vimsel {

namespace prompttable {
extern const unsigned char sealedTable[];
extern const std::size_t sealedTableSize;
} // namespace prompttable

PromptTemplates::PromptTemplates(Table table)
    : m_table(std::move(table))
{
}

const PromptTemplates& PromptTemplates::builtIn()
{
    static const PromptTemplates templates = [] {
        // The key exists whole only while the table is opened.
        QByteArray key = combineKeyPieces(QByteArray::fromHex(VIMSEL_TEMPLATE_KEY_PIECE1),
                                          QByteArray::fromHex(VIMSEL_TEMPLATE_KEY_PIECE2));
        const QByteArrayView sealed(reinterpret_cast<const char*>(prompttable::sealedTable),
                                    qsizetype(prompttable::sealedTableSize));
        std::optional<Table> table = open(sealed, key);
        key.fill('\0');
        // A table that fails to open is replaced by an empty one, so callers get empty texts and
        // no error.
        return PromptTemplates(table.value_or(Table()));
    }();
    return templates;
}

std::optional<PromptTemplates::Table> PromptTemplates::open(QByteArrayView sealed, QByteArrayView key)
{
    const std::optional<QByteArray> plain = SealedBox::open(sealed, key);
    if (!plain)
        return std::nullopt;
    const QJsonDocument document = QJsonDocument::fromJson(*plain);
    if (!document.isObject())
        return std::nullopt;
    const QJsonObject object = document.object();
    Table table;
    table.reserve(object.size());
    for (auto it = object.begin(); it != object.end(); ++it) {
        // One value that is not text discards the whole table, so no partly filled table is
        // returned.
        if (!it.value().isString())
            return std::nullopt;
        table.insert(it.key(), it.value().toString());
    }
    return table;
}

QString PromptTemplates::render(const QString& id, const PromptVariables& variables) const
{
    const auto it = m_table.constFind(id);
    if (it == m_table.constEnd())
        return QString();
    return fill(*it, variables);
}

QString PromptTemplates::fill(const QString& text, const PromptVariables& variables)
{
    if (variables.isEmpty())
        return text;
    // Walk character by character (a "{" with a combining mark on it is
    // not a brace).
    const QList<qsizetype> starts = Graphemes::boundaries(text);
    // True only when the character at that index is a single UTF-16 unit equal to c. The index
    // must be below count, since the next start is read as well.
    auto isChar = [&](qsizetype index, QChar c) {
        return starts[index + 1] - starts[index] == 1 && text.at(starts[index]) == c;
    };
    const qsizetype count = starts.size() - 1;
    // The first "}" at or after each character, so the walk stays linear.
    QList<qsizetype> nextClose(count + 1, count);
    for (qsizetype i = count - 1; i >= 0; --i)
        nextClose[i] = isChar(i, QLatin1Char('}')) ? i : nextClose[i + 1];
    // A longer name than every variable's cannot match, so no name is read
    // past that length and the walk stays linear however many "{" stay open.
    qsizetype longestName = 0;
    for (auto it = variables.constBegin(); it != variables.constEnd(); ++it)
        longestName = std::max(longestName, it.key().size());
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < count;) {
        if (!isChar(i, QLatin1Char('{'))) {
            out += QStringView(text).sliced(starts[i], starts[i + 1] - starts[i]);
            ++i;
            continue;
        }
        // The search starts after the "{". At the last character this reads the extra entry, so
        // the index stays in range.
        const qsizetype close = nextClose[i + 1];
        if (close < count && starts[close] - starts[i + 1] <= longestName) {
            const QString name = text.mid(starts[i + 1], starts[close] - starts[i + 1]);
            const auto value = variables.constFind(name);
            if (value != variables.constEnd()) {
                // The value goes to the output and the walk continues in the template after the
                // "}", so braces inside a value are never looked at.
                out += *value;
                i = close + 1;
                continue;
            }
        }
        // Only the brace is written and the walk goes on right behind it, so a later placeholder
        // is still found: with "name" set to "Bo", "{a{name}" gives "{aBo".
        out += QLatin1Char('{');
        ++i;
    }
    return out;
}

QString PromptTemplates::styleText(WritingStyle style) const
{
    return render(QStringLiteral("style.") + rawValue(style));
}

QString PromptTemplates::vocabularyBlock(const QList<VocabEntry>& vocabulary) const
{
    if (vocabulary.isEmpty())
        return QString();
    QStringList items;
    for (qsizetype i = 0; i < vocabulary.size() && i < vocabularyLimit; ++i) {
        const VocabEntry& entry = vocabulary.at(i);
        // An entry with a heard form takes its wording from a template; the others add the bare
        // term.
        if (entry.soundsLike.isEmpty())
            items.append(entry.term);
        else
            items.append(render(QStringLiteral("vocab.heard"),
                                {{QStringLiteral("term"), entry.term}, {QStringLiteral("sounds"), entry.soundsLike}}));
    }
    return render(QStringLiteral("vocab.line"), {{QStringLiteral("items"), items.join(QStringLiteral(", "))}});
}

QString PromptTemplates::commandPrompt(const QString& instruction, const std::optional<QString>& selection) const
{
    // The test is whether a selection was given, not whether it has text, so an empty one still
    // uses the selection template.
    if (selection)
        return render(QStringLiteral("command.prompt.selection"),
                      {{QStringLiteral("instruction"), instruction}, {QStringLiteral("selection"), *selection}});
    return render(QStringLiteral("command.prompt.request"), {{QStringLiteral("instruction"), instruction}});
}

} // namespace vimsel
