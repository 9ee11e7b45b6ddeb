#pragma once

#include "cloud/CloudTranscriber.h"

#include <QPointer>

namespace vimsel {

class CloudService;

// Cloud transcription through the account client, for the recognisers.
class AccountTranscriber final : public CloudTranscriber {
public:
    explicit AccountTranscriber(CloudService& cloud);

    QCoro::Task<Outcome> transcribe(QByteArray wav, QString language, QString prompt) override;

private:
    QPointer<CloudService> m_cloud;
};

} // namespace vimsel
