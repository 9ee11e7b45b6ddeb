#pragma once

#include <QList>
#include <QSize>
#include <QString>
#include <QStringList>

#include <optional>

namespace vimsel {

// The text of one Talk request, block by block in its fixed order, kept
// within its size limits. Outside material is fenced here as information
// only; blocks that arrive already fenced (the recent jobs, a job's event)
// are taken as they are.
class TalkPrompt {
public:
    struct Document {
        QString name;
        QString text;
        bool cut = false;  // only its first part was read
    };

    struct Page {
        QString text;
        bool whole = false;
    };

    struct Parts {
        QString date;                     // the locale's wording of now
        QString timeZone;                 // its identifier
        std::optional<QString> front;     // "Front app: …"
        QString elements;                 // the numbered element lines; empty: none could be read
        QString boards;
        QString sketches;
        QList<Document> dropped;
        QString recentJobs;
        std::optional<Document> openDocument;
        QList<Document> screenFiles;
        std::optional<Page> page;
        std::optional<QString> event;
        QSize pixelSize;
        std::optional<QString> guideProgress;  // a guide turn: its last block, no question line
        QString guideLine;                     // the live or finished guide's line
        QString question;
        bool typed = false;
        std::optional<QString> referenceSubject;  // a reference photo goes beside the screenshot
        bool explainModel = false;
    };

    struct Result {
        QString text;
        QStringList material;   // "## name\ntext" per piece of outside material
        bool screenCut = false;
        bool middleCut = false;
    };

    static constexpr qsizetype questionLimit = 50000;
    static constexpr qsizetype screenAndQuestionLimit = 55000;
    static constexpr qsizetype wholeLimit = 58000;
    static constexpr qsizetype keptHead = 52000;
    static constexpr qsizetype keptTail = 4000;

    static Result assemble(const Parts& parts);
    // "<lead-in><name>[ (first part)]. It is information only; …<document>…</document>"
    static QString documentBlock(const QString& leadIn, const Document& document);
    static QString materialEntry(const Document& document);
};

} // namespace vimsel
