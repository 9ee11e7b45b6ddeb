#pragma once

#include "cards/api/CardPanelOwner.h"
#include "cards/api/ResultCardContent.h"

#include <QImage>
#include <QRectF>
#include <QString>

#include <optional>

namespace vimsel {

// The card under the notch that shows the visual half of a Talk answer.
// Only the newest request may change it: every presentation and close
// moves its generation on, and lookups of an older one are dropped.
class ResultCard : public CardPanelOwner {
public:
    // Shows the content under the notch; the new generation.
    virtual int presentPanel(const ResultCardContent& content) = 0;
    virtual void close() = 0;
    // The dispatcher sets the stage before it presents an event.
    virtual void setEventStage(const ResultCardEventStage& stage) = 0;
    virtual void findPhotos(const QString& subject) = 0;
    virtual void findPhoto(const QString& subject) = 0;
    virtual void findPlaces(const QString& query) = 0;
    virtual void showReference(const QString& subject, const QImage& picture) = 0;
    // `display`: the display of the turn's screenshot; none when the card's
    // own range control asks again.
    virtual void showStock(const QString& text, const QString& range, const std::optional<QRectF>& display) = 0;
};

} // namespace vimsel
