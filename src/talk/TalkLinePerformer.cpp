#include "talk/TalkLinePerformer.h"

#include "store/DiagnosticLog.h"
#include "talk/TalkLine.h"

namespace vimsel {

TalkLinePerformer::TalkLinePerformer(Services services) : m_services(std::move(services))
{
    if (!m_services.log)
        m_services.log = &diagnosticLog;
}

void TalkLinePerformer::receive(TalkRun& run, const QString& piece)
{
    perform(run, splitterFor(run).feed(piece));
}

void TalkLinePerformer::finish(TalkRun& run)
{
    perform(run, splitterFor(run).finish());
}

// A new turn starts with an empty buffer; what a superseded one left is dropped.
TalkLineSplitter& TalkLinePerformer::splitterFor(const TalkRun& run)
{
    if (run.id != m_run) {
        m_run = run.id;
        m_splitter = TalkLineSplitter();
    }
    return m_splitter;
}

void TalkLinePerformer::perform(TalkRun& run, const QStringList& lines)
{
    for (const QString& text : lines) {
        if (m_perform) {
            m_perform(run, text);
            continue;
        }
        const std::optional<TalkLine> line = TalkLine::parse(text);
        if (!line)
            continue;
        if (const auto* say = line->as<TalkLine::Say>()) {
            if (!say->text.isEmpty() && hookFilled(bool(m_services.say), "talk: the line performer", "say"))
                m_services.say(run, say->text);
        } else if (const auto* sticky = line->as<TalkLine::Sticky>()) {
            if (hookFilled(bool(m_services.sticky), "talk: the line performer", "sticky"))
                m_services.sticky(sticky->json);
        } else {
            m_services.log(QStringLiteral("talk: line not performed (kind %1)").arg(int(line->kind())));
        }
    }
}

} // namespace vimsel
