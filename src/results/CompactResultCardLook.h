#pragma once

#include "results/ResultCardLook.h"

namespace vimsel {

// The smaller card of one finished job on the home panel: the title line,
// one headline, a thumbnail, and the answers or two buttons; or the
// interrupted jobs in one line with a button that runs them all.
class CompactResultCardLook final : public ResultCardLook {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the result deck")
    Q_PROPERTY(QString title READ title NOTIFY changed)
    Q_PROPERTY(QString headline READ headline NOTIFY changed)
    Q_PROPERTY(QString groupTitles READ groupTitles NOTIFY changed)
    Q_PROPERTY(QString runTitle READ runTitle NOTIFY changed)

public:
    explicit CompactResultCardLook(Services services, QObject* parent = nullptr);

    QString title() const;
    QString headline() const;
    bool showsThumbnail() const override;
    QString groupTitles() const;
    QString runTitle() const;

    Q_INVOKABLE void runAll();
};

} // namespace vimsel
