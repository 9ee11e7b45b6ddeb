#pragma once

#include "updates/UpdateMoment.h"

#include <QObject>
#include <QString>

#include <functional>
#include <optional>

namespace vimsel {

// The update window's model: the moment it shows and its nine actions. The
// driver sets the moment and supplies the actions; the window only shows
// the moment and calls them. Main thread.
class UpdateFlow : public QObject {
    Q_OBJECT

public:
    using Action = std::function<void()>;

    explicit UpdateFlow(QString host, QObject* parent = nullptr)
        : QObject(parent)
        , m_host(std::move(host))
    {
    }

    const std::optional<UpdateMoment>& moment() const { return m_moment; }
    void setMoment(std::optional<UpdateMoment> moment)
    {
        if (moment == m_moment)
            return;
        m_moment = std::move(moment);
        Q_EMIT momentChanged();
    }
    // The feed's host: the window says it asks it.
    const QString& host() const { return m_host; }
    bool showsAutomaticToggle = true;

    Action onInstall = [] {};
    Action onSkip = [] {};
    Action onRemind = [] {};
    Action onCancelDownload = [] {};
    Action onCancelCheck = [] {};
    Action onTryAgain = [] {};
    Action onDownloadAgain = [] {};
    Action onOpenInfo = [] {};
    Action onClose = [] {};

Q_SIGNALS:
    void momentChanged();
    // Something the window shows beside the moment changed (the toggle).
    void changed();

private:
    std::optional<UpdateMoment> m_moment;
    QString m_host;
};

} // namespace vimsel
