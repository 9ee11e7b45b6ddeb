/*
 * Shows the answer to a typed question in a panel on the notch stack, with copying and a
 * read-aloud switch. The panel is built on the first show and kept after close, so later answers
 * reuse it and reach its view through the changed signal. Services are checked before use, and a
 * missing one skips just the step that needs it. Callbacks handed to the stack and the clock hold
 * a QPointer, as they may run after this object is gone.
 */
#include "panels/TypedReply.h"

#include "kit/BrandFonts.h"
#include "kit/surface/NotchCardPanel.h"
#include "kit/surface/NotchStack.h"
#include "kit/TextMeasure.h"
#include "store/DiagnosticLog.h"
#include "store/Preferences.h"
#include "voice/api/SoundCues.h"

#include <QFontMetricsF>
#include <QPointer>

#include <cmath>

namespace vimsel {

TypedReply::TypedReply(platform::Clock& clock, Services services, QObject* parent)
    : QObject(parent), m_clock(clock), m_services(std::move(services))
{
}

// Takes the panel off the stack while it still exists, so the stack is not left presenting a
// window that is about to be destroyed.
TypedReply::~TypedReply()
{
    if (m_panel && hookFilled(bool(m_services.stack), "panels: the typed reply", "stack"))
        m_services.stack->dismiss(m_panel.get());
}

QWindow* TypedReply::panel() const
{
    return m_panel.get();
}

// A blank answer changes nothing, so the previous reply stays. Otherwise the new texts are set and
// signalled before the panel is measured, so that its size can fit the new answer.
void TypedReply::show(const QString& question, const QString& answer)
{
    const QString trimmed = answer.trimmed();
    if (trimmed.isEmpty())
        return;
    m_question = question;
    m_answer = trimmed;
    Q_EMIT changed();
    if (!hookFilled(bool(m_services.stack), "panels: the typed reply", "stack"))
        return;
    if (!m_panel && hookFilled(bool(m_services.engine), "panels: the typed reply", "engine")) {
        m_panel = std::make_unique<NotchCardPanel>(
            *m_services.engine, QUrl(QStringLiteral("qrc:/qt/qml/Vimsel/Panels/qml/TypedReplyView.qml")),
            QVariantMap{{QStringLiteral("reply"), QVariant::fromValue(this)}}, true);
        // Shown without taking the keyboard; a click into it does.
        m_panel->setProperty("_q_showWithoutActivating", true);
        QPointer<NotchCardPanel> panel(m_panel.get());
        NotchStack* stack = m_services.stack;
        m_panel->setOnResize([panel, stack](const QSizeF& size) {
            if (panel)
                stack->resize(panel, size);
        });
    }
    // Without an engine no panel could be built, so there is nothing to present and no sound is
    // played.
    if (!m_panel)
        return;
    QPointer<TypedReply> self(this);
    m_services.stack->present(m_panel.get(), NotchStack::Slot::Reply, QStringLiteral("Reply"),
                              [self] {
                                  if (self)
                                      self->close();
                              },
                              m_services.stack->fittingSize(m_panel.get()));
    if (hookFilled(bool(m_services.cues), "panels: the typed reply", "cues"))
        m_services.cues->play(SoundCues::Cue::receive, 1.0);
}

void TypedReply::close()
{
    if (m_panel && hookFilled(bool(m_services.stack), "panels: the typed reply", "stack"))
        m_services.stack->dismiss(m_panel.get());
}

// Counts as off when there are no preferences.
bool TypedReply::readAloud() const
{
    return m_services.preferences && m_services.preferences->boolValue(preferenceKey);
}

void TypedReply::toggleReadAloud()
{
    if (!hookFilled(bool(m_services.preferences), "panels: the typed reply", "preferences"))
        return;
    // Stored before the signal, so that a listener reading readAloud, kindText or markState gets
    // the new value.
    m_services.preferences->setBool(preferenceKey, !readAloud());
    Q_EMIT readAloudChanged();
}

QString TypedReply::kindText() const
{
    return readAloud() ? QStringLiteral("Reply · reading aloud") : QStringLiteral("Reply");
}

QString TypedReply::markState() const
{
    return readAloud() ? QStringLiteral("speaking") : QStringLiteral("idle");
}

void TypedReply::copy()
{
    if (hookFilled(bool(m_services.setClipboardText), "panels: the typed reply", "set clipboard text"))
        m_services.setClipboardText(m_answer);
    if (hookFilled(bool(m_services.cues), "panels: the typed reply", "cues"))
        m_services.cues->play(SoundCues::Cue::tick, 1.0);
    setCopied(true);
    // Each press has its own reset; the first to fire turns the label back.
    const double now = m_clock.now();
    // Each entry pairs a due time with its timer. Entries already due are cleared at the next
    // press, which keeps the list from growing with every copy.
    std::erase_if(m_copyResets, [now](const auto& reset) { return reset.first <= now; });
    QPointer<TypedReply> self(this);
    m_copyResets.emplace_back(now + copiedSeconds, m_clock.after(copiedSeconds, [self] {
        if (self)
            self->setCopied(false);
    }));
}

void TypedReply::setCopied(bool copied)
{
    // A second press while the label already says "Copied" emits nothing.
    if (copied == m_copied)
        return;
    m_copied = copied;
    Q_EMIT copiedChanged();
}

QString TypedReply::copyLabel() const
{
    return m_copied ? QStringLiteral("Copied") : QStringLiteral("Copy");
}

QFont TypedReply::answerFont() const
{
    return systemFont(14, FontWeight::Regular);
}

// Divides the wrapped text's height by the height of one line and rounds up, with a minimum of 1,
// which also covers empty text.
int TypedReply::lineCount(const QString& text, const QFont& font, double width)
{
    const QFontMetricsF metrics(font);
    // Qt's descent is positive: the line is ascent, descent and leading.
    const double fontLine = metrics.ascent() + metrics.descent() + std::max(0.0, metrics.leading());
    const double measured = TextMeasure::wrapped(text, font, width).size.height();
    // Rounding the line height up keeps a small excess in the measured height from adding a line.
    // With a font line of 16.4 and a height of 50, 50 / 17 is 2.94 and gives 3 lines, while 50 /
    // 16.4 is 3.05 and would give 4.
    const double lineHeight = std::ceil(fontLine);
    const int lines = int(std::ceil(measured / (lineHeight > 1 ? lineHeight : 1)));
    return lines < 2 ? 1 : lines;
}

int TypedReply::lines() const
{
    return lineCount(m_answer, answerFont(), answerWidth);
}

QString TypedReply::footer() const
{
    // Counts only the lines beyond wholeLines, and is empty when the answer does not scroll.
    return scrolls() ? QStringLiteral("Scroll for %1 more lines").arg(lines() - wholeLines) : QString();
}

} // namespace vimsel
