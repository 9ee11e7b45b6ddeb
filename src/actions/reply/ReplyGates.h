#pragma once

#include "talk/TalkLine.h"

#include <QString>

#include <optional>

namespace vimsel {

// Whether one reply line may run, given what its turn read and the user's
// own words: outside content (the web, a document, the page in front, jobs'
// output, a reference photo) never acts on its own. Pure; any thread.
class ReplyGates {
public:
    // What the turn read.
    struct Reading {
        bool searched = false;
        bool readDocument = false;
        bool readJobs = false;
        bool readPage = false;
        // The front application shows other people's words (a browser, mail,
        // chat or a document viewer).
        bool browserScreen = false;
        bool reference = false;

        bool webOrDocument() const { return searched || readDocument || reference; }
        bool pageOrJobs() const { return readJobs || browserScreen || readPage; }
        bool outsideContent() const { return searched || readDocument || readJobs || readPage || reference; }
    };

    struct Turn {
        Reading reading;
        QString question;
        bool continuesGuide = false;
        // The guide the turn continues has ended or was replaced.
        bool guideGone = false;
        // What the turn read from outside, as one text: the window's title,
        // the screen's elements (text read off the screen too), documents
        // and the page.
        QString outside;
    };

    // A refused line: the log line to write (empty: refused silently).
    struct Refusal {
        QString log;
        bool operator==(const Refusal&) const = default;
    };

    // Lines that act for the user; every other line only shows or says.
    static bool isAction(const TalkLine& line);
    // Lines that store, schedule, open or start work: refused when their
    // tag stands in what the turn read.
    static bool startsWork(const TalkLine& line);
    // An event turn's follow-up action asks its label, not the model's value.
    static TalkLine eventTurnLine(const TalkLine& line);

    // `raw`: the line as the model wrote it (its length goes in the log).
    static std::optional<Refusal> refusal(const TalkLine& line, const Turn& turn, const QString& raw);
};

} // namespace vimsel
