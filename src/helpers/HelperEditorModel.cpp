/*
 * Holds an editable copy of one helper for a QML sheet and hands it to a save callback only on
 * request. Setters change the copy and emit one shared signal, on which the sheet reads its
 * labels, titles and messages again. The look is kept apart from the copy's symbol and merged in
 * when saving. The memory text is parsed once, at construction, so the fact count and rows stay
 * fixed while the sheet is open.
 */
#include "helpers/HelperEditorModel.h"

#include "helpers/HelperStatus.h"
#include "helpers/api/HelperStore.h"
#include "kit/Graphemes.h"
#include "kit/OutsideText.h"
#include "platform/LocaleDateFormat.h"
#include "store/DiagnosticLog.h"

namespace vimsel {

// The later members read m_in, not the parameter, which is already moved from; this relies on m_in
// being declared first in the class.
HelperEditorModel::HelperEditorModel(Inputs inputs, QObject* parent)
    : QObject(parent)
    , m_in(std::move(inputs))
    , m_helper(m_in.helper)
    , m_look(HelperLook::fromSymbol(m_helper.symbol))
    , m_changingLook(m_in.isNew)
    , m_facts(HelperMemory::facts(m_in.memory, HelperMemory::factLimit))
{
}

// The text is kept as typed, so a space at the end survives while the user is still writing;
// trimming happens where the name is read. The early return on an equal value stops a field bound
// both ways from signalling in circles.
void HelperEditorModel::setName(const QString& name)
{
    if (name == m_helper.name)
        return;
    m_helper.name = name;
    Q_EMIT changed();
}

void HelperEditorModel::setRole(const QString& role)
{
    if (role == m_helper.role)
        return;
    m_helper.role = role;
    Q_EMIT changed();
}

void HelperEditorModel::setInstructions(const QString& instructions)
{
    if (instructions == m_helper.instructions)
        return;
    m_helper.instructions = instructions;
    Q_EMIT changed();
}

void HelperEditorModel::setPinned(bool pinned)
{
    if (pinned == m_helper.pinned)
        return;
    m_helper.pinned = pinned;
    Q_EMIT changed();
}

QString HelperEditorModel::glyph() const
{
    return rawValue(m_look.glyph);
}

QString HelperEditorModel::pastel() const
{
    return rawValue(m_look.pastel);
}

QString HelperEditorModel::trimmedName() const
{
    return m_helper.name.trimmed();
}

QString HelperEditorModel::shownName() const
{
    const QString name = trimmedName();
    return name.isEmpty() ? QStringLiteral("Helper") : OutsideText::isolated(name);
}

QString HelperEditorModel::runSummary() const
{
    // Without a date formatter the line stays empty. m_in.now is called unchecked, so whoever
    // fills the inputs must leave it callable.
    if (!hookFilled(bool(m_in.dates), "helpers: the editor", "dates"))
        return {};
    return HelperStatus::tile(m_helper.runs, m_helper.lastRun, m_in.now(), *m_in.dates);
}

QString HelperEditorModel::confirmLabel() const
{
    if (!m_in.isNew)
        return QStringLiteral("Save");
    const QString name = trimmedName();
    return name.isEmpty() ? QStringLiteral("Add helper") : QStringLiteral("Add ") + Graphemes::left(name, addLabelLimit);
}

bool HelperEditorModel::canSave() const
{
    return !trimmedName().isEmpty();
}

QString HelperEditorModel::countLine() const
{
    const qsizetype n = m_facts.size();
    return QStringLiteral("%1 fact%2 \u00b7 %3 KB of %4 KB")
        .arg(n)
        .arg(n == 1 ? "" : "s")
        .arg(HelperMemory::kilobytes(m_in.memory))
        .arg(budgetKilobytes);
}

QVariantList HelperEditorModel::factRows() const
{
    QVariantList rows;
    for (const HelperMemory::Fact& fact : m_facts.mid(0, HelperMemory::listedFacts)) {
        // A source written in the fact wins over the title of a job found among the runs; with
        // neither, "from" is empty but the key is still there.
        const std::optional<QString> from = fact.source ? fact.source : HelperMemory::jobTitle(fact, m_in.runs);
        const QString day = fact.date && m_in.dates ? m_in.dates->format(fact.date->startOfDay(), QStringLiteral("dMMM"))
                                                    : QString();
        rows.append(QVariantMap{{QStringLiteral("day"), day},
                                {QStringLiteral("text"), fact.text},
                                {QStringLiteral("from"),
                                 from ? QStringLiteral("From ") + OutsideText::isolated(*from) : QString()}});
    }
    return rows;
}

QString HelperEditorModel::deleteTitle() const
{
    const QString name = trimmedName();
    return QStringLiteral("Delete ") + (name.isEmpty() ? QStringLiteral("this helper") : OutsideText::isolated(name))
        + QStringLiteral("?");
}

// With 3 facts and 1 run this reads: Its folder and its memory of 3 facts go to the Bin, so you
// can put them back from there. Its 1 past job stays in your job history. The pin is that of the
// edited copy, so the sentence about the rail follows an unsaved toggle.
QString HelperEditorModel::deleteMessage() const
{
    const qsizetype facts = m_facts.size();
    const qsizetype runs = m_in.runs.size();
    QString text = facts >= 1 ? QStringLiteral("Its folder and its memory of %1 fact%2 go to the Bin")
                                    .arg(facts)
                                    .arg(facts == 1 ? "" : "s")
                              : QStringLiteral("Its folder goes to the Bin");
    text += QStringLiteral(", so you can put ") + (facts >= 1 ? QStringLiteral("them") : QStringLiteral("it"))
          + QStringLiteral(" back from there.");
    if (runs >= 2)
        text += QStringLiteral(" Its %1 past jobs stay in your job history.").arg(runs);
    else if (runs == 1)
        text += QStringLiteral(" Its 1 past job stays in your job history.");
    if (m_helper.pinned)
        text += QStringLiteral(" It leaves the rail.");
    return text;
}

QString HelperEditorModel::deleteLabel() const
{
    const QString name = trimmedName();
    return QStringLiteral("Move ") + (name.isEmpty() ? QStringLiteral("it") : OutsideText::isolated(name))
        + QStringLiteral(" to the Bin");
}

QVariantList HelperEditorModel::glyphs() const
{
    QVariantList out;
    for (const HelperGlyph glyph : allCases<HelperGlyph>())
        out.append(QVariantMap{{QStringLiteral("name"), rawValue(glyph)}, {QStringLiteral("label"), HelperStatus::capitalised(rawValue(glyph))}});
    return out;
}

QVariantList HelperEditorModel::pastels() const
{
    QVariantList out;
    for (const HelperPastel pastel : allCases<HelperPastel>())
        out.append(QVariantMap{{QStringLiteral("name"), rawValue(pastel)},
                               {QStringLiteral("label"), HelperStatus::capitalised(rawValue(pastel))},
                               {QStringLiteral("fill"), HelperLook::fill(pastel)},
                               {QStringLiteral("edge"), HelperLook::edge(pastel)}});
    return out;
}

void HelperEditorModel::changeLook()
{
    // Nothing here sets the flag back, so it lasts as long as this model; a new helper starts with
    // it set.
    m_changingLook = true;
    Q_EMIT changed();
}

void HelperEditorModel::setGlyph(const QString& name)
{
    // A name that matches no glyph changes nothing and sends no signal. m_helper.symbol is not
    // updated here either: symbol() reads m_look.
    if (const std::optional<HelperGlyph> glyph = fromRaw<HelperGlyph>(name)) {
        m_look.glyph = *glyph;
        Q_EMIT changed();
    }
}

void HelperEditorModel::setPastel(const QString& name)
{
    if (const std::optional<HelperPastel> pastel = fromRaw<HelperPastel>(name)) {
        m_look.pastel = *pastel;
        Q_EMIT changed();
    }
}

bool HelperEditorModel::save()
{
    if (!canSave())
        return false;
    // Trimming and cutting work on a second copy, so a failed save leaves the field as the user
    // typed it. Trimming comes first, so leading spaces use up none of nameLimit.
    Helper saved = m_helper;
    saved.name = Graphemes::left(trimmedName(), nameLimit);
    saved.symbol = m_look.symbol();
    return m_in.save && m_in.save(saved);
}

void HelperEditorModel::cancel()
{
    if (hookFilled(bool(m_in.cancel), "helpers: the editor", "cancel"))
        m_in.cancel();
}

void HelperEditorModel::confirmDelete()
{
    if (hookFilled(bool(m_in.remove), "helpers: the editor", "remove"))
        m_in.remove();
}

void HelperEditorModel::openFolder()
{
    // The callback gets the edited copy, whose name may not be stored yet; the id is left
    // unchanged by this sheet.
    if (hookFilled(bool(m_in.openFolder), "helpers: the editor", "folder"))
        m_in.openFolder(m_helper);
}

void HelperEditorModel::openMemoryFile()
{
    if (hookFilled(bool(m_in.openMemoryFile), "helpers: the editor", "memory file"))
        m_in.openMemoryFile(m_helper);
}

} // namespace vimsel
