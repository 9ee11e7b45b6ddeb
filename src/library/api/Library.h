#pragma once

#include "library/api/LibraryItem.h"

#include <QImage>
#include <QList>
#include <QString>

#include <optional>

namespace vimsel {

// The library of kept boards and sketches, newest first. Main thread.
class Library {
public:
    virtual ~Library() = default;
    virtual QList<LibraryItem> items() const = 0;
    // Flips the item's saved flag and writes the library index.
    virtual void toggleStar(const LibraryItem& item) = 0;
    // Files a board that Talk showed, or refreshes it when the same board
    // was filed less than half an hour ago.
    virtual void addBoard(const QString& json, const QString& question) = 0;

    // The same for a finished sketch, with its view's snapshot when there is one.
    virtual void addSketch(const QString& id, const QString& title, const QString& question, const QString& program,
                           const std::optional<QImage>& picture)
    {
        (void)id;
        (void)title;
        (void)question;
        (void)program;
        (void)picture;
    }
    // Deletes the item, offering it back for 8 seconds.
    virtual void deleteItem(const QString& id) { (void)id; }
    virtual void undoDelete() {}
    // The item whose undo is offered, if any.
    virtual std::optional<LibraryItem> lastDeleted() const { return std::nullopt; }
    // The item's picture, at most 520 points on its longer side.
    virtual std::optional<QImage> thumbnail(const QString& id) { (void)id; return std::nullopt; }
    // Saves the item into Downloads: a PNG, or a turntable video of a sketch.
    virtual void exportItem(const LibraryItem& item, bool video)
    {
        (void)item;
        (void)video;
    }
};

} // namespace vimsel
