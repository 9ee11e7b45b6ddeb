#pragma once

#include <QString>
#include <QUuid>

#include <QCoro/QCoroTask>

#include <optional>

namespace vimsel {

class AIService;
class MeetingNotesExport;
class Store;

// Writes a meeting's notes with the AI and stores them: the summary on the
// meeting, the chapters (at most 40) on its linked recording or else on the
// meeting, and a suggested title in place of a placeholder. Outlives the
// pages that ask it; finds the meeting by id when the reply comes, so a
// meeting deleted meanwhile gets nothing. Main thread.
class MeetingNotesWriter {
public:
    static constexpr qsizetype maxChapters = 40;
    static constexpr qsizetype maxTitle = 120;

    MeetingNotesWriter(Store& store, AIService& ai, MeetingNotesExport* notesExport);

    // The failure's sentence, or none once stored (or dropped).
    QCoro::Task<std::optional<QString>> write(QUuid meetingID, QString material);

private:
    Store& m_store;
    AIService& m_ai;
    MeetingNotesExport* m_export;
};

} // namespace vimsel
