#pragma once

#include "cloud/CloudVoice.h"

#include <QObject>
#include <QPointer>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <QCoro/QCoroTask>

namespace vimsel {

class CloudService;
class Store;

// The account's natural voices for the voice switch's popover and the
// settings' voice grid: loaded for each signed-in address, the chosen mark,
// picks into Settings.elevenVoiceID with a sample, and the speaking speed.
// A load for an address that is no longer signed in writes nothing.
class VoiceListModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    // The switch loads only where natural voices are offered and never
    // shows a failure; the grid loads for any signed-in account.
    Q_PROPERTY(bool forSwitch READ forSwitch WRITE setForSwitch NOTIFY changed)
    Q_PROPERTY(bool loading READ loading NOTIFY changed)
    // Each: id, name, detail (the description), cardDetail ("Natural" when
    // empty), chosen.
    Q_PROPERTY(QVariantList voices READ voices NOTIFY changed)
    // The popover's voice area: "voices", "openai", "loading" or "signedOut".
    Q_PROPERTY(QString area READ area NOTIFY changed)
    Q_PROPERTY(QString currentName READ currentName NOTIFY changed)
    Q_PROPERTY(double speed READ speed WRITE setSpeed NOTIFY changed)
    Q_PROPERTY(QString speedText READ speedText NOTIFY changed)

public:
    static constexpr double slowest = 0.7;
    static constexpr double fastest = 1.3;

    explicit VoiceListModel(QObject* parent = nullptr);
    VoiceListModel(CloudService* cloud, Store* store, QObject* parent = nullptr);
    ~VoiceListModel() override;

    bool forSwitch() const { return m_forSwitch; }
    void setForSwitch(bool forSwitch);
    bool loading() const { return m_loading; }
    const CloudVoiceList& list() const { return m_list; }
    QVariantList voices() const;
    QString area() const;
    QString currentName() const;
    double speed() const;
    void setSpeed(double speed);
    QString speedText() const;
    static QString speedText(double speed);

    // A card or a row: (a card first tells its host) the choice, then the sample.
    Q_INVOKABLE void pick(const QString& id);
    // Ends the sample playing, as leaving the list does.
    Q_INVOKABLE void stopSample();

Q_SIGNALS:
    void changed();
    // A load ended; whether any voice arrived.
    void loaded(bool any);
    // A card was picked.
    void picked();

private:
    void reload();
    static QCoro::Task<> runLoad(QPointer<VoiceListModel> self, QPointer<CloudService> cloud, int generation);

    QPointer<CloudService> m_cloud;
    QPointer<Store> m_store;
    bool m_forSwitch = false;
    bool m_loading = true;
    bool m_started = false;
    CloudVoiceList m_list;
    QString m_key;
    int m_generation = 0;
};

} // namespace vimsel
