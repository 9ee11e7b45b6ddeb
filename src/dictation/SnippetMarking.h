#pragma once

#include "store/Snippet.h"

#include <QList>
#include <QMap>
#include <QString>

namespace vimsel {

// A transcript whose spoken snippet triggers became numbered markers
// ("⟦1⟧", "⟦2⟧", ...), and what each marker stands for. Clean-up engines see
// only the markers; the expansions go in afterwards, exactly as stored.
struct SnippetMarking {
    QString text;
    QMap<QString, QString> expansions; // marker -> expansion

    // Longer triggers first; a trigger matches across any run of spaces or
    // punctuation between its words, never inside a word.
    static SnippetMarking mark(const QString& text, const QList<Snippet>& snippets);

    // Every marker of the table replaced by its expansion (plain text).
    QString expanded(const QString& marked) const;
    // Whether `marked` still holds every marker of the table.
    bool keepsEveryMarker(const QString& marked) const;
    // The text without the spaces and punctuation before the first marker
    // and after the last one.
    static QString trimmedToMarkers(const QString& marked);
};

// Whether the text is nothing but markers, white space and punctuation.
bool onlySnippetMarkers(const QString& text);

} // namespace vimsel
