#pragma once

#include <QString>
#include <QStringList>

#include <condition_variable>
#include <memory>
#include <mutex>
#include <vector>

struct ps_decoder_s;

namespace vimsel::platform {

// One installed PocketSphinx language: a folder "<lang>-<region>" under the
// model root holding the acoustic model folder of the same name, the
// "<name>.lm.bin" language model and a pronunciation dictionary (*.dict).
// Decoders are expensive to load (about 100 MB each), so idle ones are kept
// for the life of the process and lent to one task at a time. A decoder that
// finishes quickly skips the engine's passes that run only once a phrase has
// ended (the flat-lexicon search and the best path through the word
// lattice): they cost about a tenth of the phrase's length and did not hear
// the test recordings better. Those decoders are kept apart from the others.
class PocketSphinxModel : public std::enable_shared_from_this<PocketSphinxModel> {
public:
    struct Files {
        QString acousticModel;
        QString languageModel;
        QString dictionary;
    };

    PocketSphinxModel(QString localeId, Files files);
    ~PocketSphinxModel();

    // Every model found under `root`, sorted by locale.
    static std::vector<std::shared_ptr<PocketSphinxModel>> scan(const QString& root);

    const QString& localeId() const { return m_localeId; }
    const Files& files() const { return m_files; }
    // False once a decoder failed to load from these files.
    bool isUsable() const;

    // An idle decoder or a newly loaded one (the one warm() is loading, when
    // it is); null when loading fails. Blocks while loading; call it off the
    // main thread.
    ps_decoder_s* lease(bool finishQuickly = false);
    void giveBack(ps_decoder_s* decoder, bool finishQuickly = false);
    // Loads a decoder into the idle ones on a thread of its own, unless one
    // is idle or loading already; returns at once.
    void warm(bool finishQuickly);
    // How many decoders are idle now.
    std::size_t idleDecoders(bool finishQuickly) const;
    // The engine's frames per second.
    int frameRate() const { return m_frameRate; }

private:
    ps_decoder_s* load(bool finishQuickly);

    QString m_localeId;
    Files m_files;
    mutable std::mutex m_mutex;
    // Idle decoders with all passes, and those that finish quickly.
    std::vector<ps_decoder_s*> m_idle[2];
    // Set while warm() loads one of that kind.
    bool m_warming[2] = {false, false};
    std::condition_variable m_warmed;
    bool m_failed = false;
    int m_frameRate = 100;
};

// "en-us", "en_US.UTF-8" and "en-US" all read as {"en", "US"}.
struct LocaleParts {
    QString language;
    QString region;
    static LocaleParts parse(const QString& identifier);
    QString identifier() const;
};

} // namespace vimsel::platform
