#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace vimsel {

// A release's notes in the shape the update window shows: a summary and up
// to six titled sections of bullet items, read from markup or plain text.
// Every text is one line of at most 240 characters (plus an ellipsis).
struct ReleaseNotes {
    static constexpr int maxSections = 6;
    static constexpr int maxItems = 10;
    static constexpr int maxTitle = 40;
    static constexpr int maxText = 240;

    struct Section {
        QString title; // empty for items before any heading
        QStringList items;

        friend bool operator==(const Section&, const Section&) = default;
    };

    std::optional<QString> summary;
    QList<Section> sections;

    friend bool operator==(const ReleaseNotes&, const ReleaseNotes&) = default;

    // Both readers take any text and never fail; an unreadable text gives
    // empty notes.
    static ReleaseNotes fromHTML(const QString& html);
    static ReleaseNotes fromPlainText(const QString& text);

    // The first 200,000 characters of `text`, read as markup when they hold
    // a list, heading or paragraph tag, else as plain text.
    static constexpr qsizetype maxReadCharacters = 200000;
    static ReleaseNotes read(const QString& text);

    // Items over all sections.
    int itemCount() const;

    // The working state while reading; every reader goes through it.
    class Builder;
};

// The working state while reading; every reader goes through it.
class ReleaseNotes::Builder {
public:
    void add(const QString& item);
    void startSection(const QString& title, bool underTitle);
    void paragraph(const QString& text);
    ReleaseNotes finish();

    // Whether an item, or a paragraph, would change the notes now: a
    // reader need not clean the text of one that would be dropped.
    bool takesItem() const;
    bool takesParagraph() const;

private:
    void closeSection();
    // A paragraph now would join the items rather than be the summary.
    bool joinsItems() const;

    ReleaseNotes m_notes;
    std::optional<Section> m_current;
    bool m_underTitle = false;
};

// One fragment of markup or one line as one clean line of text.
QString noteText(const QString& fragment);

} // namespace vimsel
