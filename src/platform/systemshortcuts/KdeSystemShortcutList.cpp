#include "platform/systemshortcuts/KdeSystemShortcutList.h"

#include "platform/systemshortcuts/ShortcutEntry.h"

#include <QDir>
#include <QFile>
#include <QHash>
#include <QStandardPaths>

namespace vimsel::platform {

namespace {

// A shortcuts file is a few kilobytes; anything far larger is not one.
constexpr qint64 maxFileSize = 4 * 1024 * 1024;

// Qt's key names where XKB names the key otherwise.
QString keysymName(const QString& qtName)
{
    static const QHash<QString, QString> names{
        {QStringLiteral("esc"), QStringLiteral("Escape")},
        {QStringLiteral("del"), QStringLiteral("Delete")},
        {QStringLiteral("ins"), QStringLiteral("Insert")},
        {QStringLiteral("backspace"), QStringLiteral("BackSpace")},
        {QStringLiteral("pgup"), QStringLiteral("Prior")},
        {QStringLiteral("pgdown"), QStringLiteral("Next")},
        {QStringLiteral("enter"), QStringLiteral("Return")},
        {QStringLiteral("space"), QStringLiteral("space")},
        {QStringLiteral("capslock"), QStringLiteral("Caps_Lock")},
        {QStringLiteral("numlock"), QStringLiteral("Num_Lock")},
        {QStringLiteral("scrolllock"), QStringLiteral("Scroll_Lock")},
        {QStringLiteral("volume up"), QStringLiteral("XF86AudioRaiseVolume")},
        {QStringLiteral("volume down"), QStringLiteral("XF86AudioLowerVolume")},
        {QStringLiteral("volume mute"), QStringLiteral("XF86AudioMute")},
        {QStringLiteral(","), QStringLiteral("comma")},
        {QStringLiteral("."), QStringLiteral("period")},
        {QStringLiteral("/"), QStringLiteral("slash")},
        {QStringLiteral(";"), QStringLiteral("semicolon")},
        {QStringLiteral("'"), QStringLiteral("apostrophe")},
        {QStringLiteral("["), QStringLiteral("bracketleft")},
        {QStringLiteral("]"), QStringLiteral("bracketright")},
        {QStringLiteral("\\"), QStringLiteral("backslash")},
        {QStringLiteral("-"), QStringLiteral("minus")},
        {QStringLiteral("="), QStringLiteral("equal")},
        {QStringLiteral("`"), QStringLiteral("grave")},
    };
    return names.value(qtName.toLower(), qtName);
}

quint64 bitOfModifier(const QString& name)
{
    if (name == QLatin1String("Ctrl"))
        return modifierBit::control;
    if (name == QLatin1String("Alt"))
        return modifierBit::option;
    if (name == QLatin1String("Shift"))
        return modifierBit::shift;
    if (name == QLatin1String("Meta"))
        return modifierBit::command;
    return 0;
}

// The active shortcuts of one value ("Meta+E\tCtrl+Alt+E,Meta+E,Launch"):
// the part before the first comma that is not itself a key ("Ctrl+,").
QStringList activeSequences(const QString& value)
{
    qsizetype end = 0;
    while (end < value.size()) {
        if (value[end] == QLatin1Char(',') && !(end > 0 && value[end - 1] == QLatin1Char('+')))
            break;
        ++end;
    }
    // The file writes the tab between shortcuts escaped.
    QString active = value.left(end);
    active.replace(QLatin1String("\\t"), QLatin1String("\t"));
    return active.split(QLatin1Char('\t'), Qt::SkipEmptyParts);
}

} // namespace

KdeSystemShortcutList::KdeSystemShortcutList(QString configFolder)
    : m_configFolder(std::move(configFolder))
{
}

std::optional<QVariantMap> KdeSystemShortcutList::sequenceEntry(const QString& sequence)
{
    const QString text = sequence.trimmed();
    if (text.isEmpty() || text.compare(QLatin1String("none"), Qt::CaseInsensitive) == 0)
        return std::nullopt;
    quint64 modifiers = 0;
    qsizetype start = 0;
    // Modifiers come first, each followed by "+"; the rest is the key, which
    // may itself be "+".
    while (true) {
        const qsizetype plus = text.indexOf(QLatin1Char('+'), start);
        if (plus <= start || plus == text.size() - 1)
            break;
        const quint64 bit = bitOfModifier(text.mid(start, plus - start));
        if (!bit)
            break;
        modifiers |= bit;
        start = plus + 1;
    }
    const QString key = text.mid(start);
    if (key.isEmpty() || bitOfModifier(key))
        return std::nullopt;
    return shortcutEntry(keysymName(key), modifiers);
}

QList<QVariantMap> KdeSystemShortcutList::entries()
{
    const QString folder = m_configFolder.isEmpty()
                               ? QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)
                               : m_configFolder;
    QFile file(QDir(folder).filePath(QStringLiteral("kglobalshortcutsrc")));
    if (!file.open(QIODevice::ReadOnly) || file.size() > maxFileSize)
        return {};
    QList<QVariantMap> out;
    const QList<QByteArray> lines = file.readAll().split('\n');
    for (const QByteArray& raw : lines) {
        const QString line = QString::fromUtf8(raw).trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char('#')) || line.startsWith(QLatin1Char('[')))
            continue;
        const qsizetype equals = line.indexOf(QLatin1Char('='));
        // "_k_friendly_name" and other entries that hold no shortcut.
        if (equals <= 0 || line.startsWith(QLatin1String("_k_")))
            continue;
        for (const QString& sequence : activeSequences(line.mid(equals + 1))) {
            if (std::optional<QVariantMap> entry = sequenceEntry(sequence))
                out.append(*entry);
        }
    }
    return out;
}

QString KdeSystemShortcutList::place() const
{
    return QStringLiteral("KDE's Shortcuts settings");
}

} // namespace vimsel::platform
