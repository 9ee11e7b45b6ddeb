#include "platform/speechrec/PocketSphinxModel.h"

#include "platform/HeapTrim.h"
#include "platform/speechrec/EngineThreads.h"
#include "platform/speechrec/LanguageModelWords.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

#include <pocketsphinx.h>

#include <iterator>

#include <sys/mman.h>
#include <unistd.h>

namespace vimsel::platform {

namespace {
// Only a handful of idle decoders are kept per language; more would hold
// hundreds of megabytes for a burst that is over.
constexpr std::size_t maxIdleDecoders = 3;

// The dictionary cut to the language model's words, in a file of its own
// that goes once the decoder has read it; the whole dictionary where the
// model's words cannot be read.
class DecoderDictionary {
public:
    explicit DecoderDictionary(const PocketSphinxModel::Files& files)
        : m_path(QFile::encodeName(files.dictionary))
    {
        const QByteArray lines =
            LanguageModelWords::dictionaryFor(files.dictionary, LanguageModelWords::read(files.languageModel));
        if (lines.isEmpty())
            return;
        m_fd = ::memfd_create("vimsel-dictionary", MFD_CLOEXEC);
        if (m_fd < 0)
            return;
        qsizetype written = 0;
        while (written < lines.size()) {
            const ssize_t n = ::write(m_fd, lines.constData() + written, size_t(lines.size() - written));
            if (n <= 0)
                break;
            written += n;
        }
        if (written == lines.size())
            m_path = QByteArray("/proc/self/fd/") + QByteArray::number(m_fd);
    }
    ~DecoderDictionary()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    DecoderDictionary(const DecoderDictionary&) = delete;
    DecoderDictionary& operator=(const DecoderDictionary&) = delete;

    const char* path() const { return m_path.constData(); }

private:
    QByteArray m_path;
    int m_fd = -1;
};

bool startsWith(const QString& path, std::initializer_list<QByteArrayView> magics)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QByteArray head = file.read(32);
    for (QByteArrayView magic : magics)
        if (head.startsWith(magic))
            return true;
    return false;
}

// The engine ends the whole process on a model file it cannot parse, so
// files that are plainly not models are never handed to it.
bool looksLikeModel(const PocketSphinxModel::Files& files)
{
    const QString am = files.acousticModel + QLatin1Char('/');
    return startsWith(am + QStringLiteral("mdef"), {"BMDF", "0.3"})
           && startsWith(am + QStringLiteral("means"), {"s3\n"})
           && startsWith(am + QStringLiteral("variances"), {"s3\n"})
           && startsWith(am + QStringLiteral("transition_matrices"), {"s3\n"})
           && startsWith(files.languageModel, {"Trie Language Model", "Darpa Trie LM", "\\data\\"})
           && QFileInfo(files.dictionary).size() > 0;
}

std::mutex& loadMutex()
{
    // Never destroyed: a decoder may still be loading while the process exits.
    static std::mutex* mutex = new std::mutex;
    return *mutex;
}
} // namespace

LocaleParts LocaleParts::parse(const QString& identifier)
{
    static const QRegularExpression pattern(
        QStringLiteral("^([A-Za-z]{2,3})(?:[-_](?:[A-Za-z]{4}[-_])?([A-Za-z]{2}|[0-9]{3}))?(?:[-_.@].*)?$"),
        QRegularExpression::UseUnicodePropertiesOption);
    const QRegularExpressionMatch match = pattern.match(identifier.trimmed());
    if (!match.hasMatch())
        return {};
    return {match.captured(1).toLower(), match.captured(2).toUpper()};
}

QString LocaleParts::identifier() const
{
    return region.isEmpty() ? language : language + QLatin1Char('-') + region;
}

PocketSphinxModel::PocketSphinxModel(QString localeId, Files files)
    : m_localeId(std::move(localeId)), m_files(std::move(files))
{
}

PocketSphinxModel::~PocketSphinxModel()
{
    for (const std::vector<ps_decoder_t*>& idle : m_idle)
        for (ps_decoder_t* decoder : idle)
            ps_free(decoder);
}

std::vector<std::shared_ptr<PocketSphinxModel>> PocketSphinxModel::scan(const QString& root)
{
    std::vector<std::shared_ptr<PocketSphinxModel>> models;
    const QDir dir(root);
    const QStringList names = dir.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
    for (const QString& name : names) {
        const LocaleParts parts = LocaleParts::parse(name);
        if (parts.language.isEmpty())
            continue;
        const QDir folder(dir.filePath(name));
        Files files;
        files.acousticModel = folder.filePath(name);
        files.languageModel = folder.filePath(name + QStringLiteral(".lm.bin"));
        const QStringList dicts = folder.entryList({QStringLiteral("*.dict")}, QDir::Files, QDir::Name);
        if (dicts.isEmpty())
            continue;
        files.dictionary = folder.filePath(dicts.first());
        if (!looksLikeModel(files))
            continue;
        models.push_back(std::make_shared<PocketSphinxModel>(parts.identifier(), files));
    }
    return models;
}

bool PocketSphinxModel::isUsable() const
{
    std::lock_guard lock(m_mutex);
    return !m_failed;
}

ps_decoder_t* PocketSphinxModel::lease(bool finishQuickly)
{
    {
        std::unique_lock lock(m_mutex);
        std::vector<ps_decoder_t*>& idle = m_idle[finishQuickly];
        // The one being warmed is ready sooner than a second load.
        m_warmed.wait(lock, [&] { return !idle.empty() || !m_warming[finishQuickly]; });
        if (!idle.empty()) {
            ps_decoder_t* decoder = idle.back();
            idle.pop_back();
            return decoder;
        }
    }
    return load(finishQuickly);
}

ps_decoder_t* PocketSphinxModel::load(bool finishQuickly)
{
    // The library's configuration and logging are global: load one at a time.
    std::lock_guard loading(loadMutex());
    const QByteArray hmm = QFile::encodeName(m_files.acousticModel);
    const QByteArray lm = QFile::encodeName(m_files.languageModel);
    const DecoderDictionary dict(m_files);
    const char* laterPasses = finishQuickly ? "no" : "yes";
    // A quick finish also prunes the search to 3,000 active HMMs a frame (the
    // default is 30,000): on the LibriVox clips that halves the decoder's
    // time with the same words, so it keeps up with the speaker on a busy
    // machine and has less left to do when the audio ends.
    const char* activeSounds = finishQuickly ? "3000" : "30000";
    const char* arguments[] = {"-hmm",     hmm.constData(), "-lm",      lm.constData(), "-dict",     dict.path(),
                               "-logfn",   "/dev/null",     "-fwdflat", laterPasses,    "-bestpath", laterPasses,
                               "-maxhmmpf", activeSounds};
    cmd_ln_t* config = cmd_ln_parse_r(nullptr, ps_args(), int32(std::size(arguments)), const_cast<char**>(arguments),
                                      TRUE);
    ps_decoder_t* decoder = config ? ps_init(config) : nullptr;
    if (decoder) {
        const int rate = int(cmd_ln_int32_r(config, "-frate"));
        std::lock_guard lock(m_mutex);
        if (rate > 0)
            m_frameRate = rate;
    }
    if (config)
        cmd_ln_free_r(config); // the decoder keeps its own reference
    if (!decoder) {
        std::lock_guard lock(m_mutex);
        m_failed = true;
    }
    // Loading parses the text files through buffers larger than the model:
    // their pages go back to the system rather than stay with the process.
    trimHeap();
    return decoder;
}

void PocketSphinxModel::warm(bool finishQuickly)
{
    {
        std::lock_guard lock(m_mutex);
        if (m_failed || m_warming[finishQuickly] || !m_idle[finishQuickly].empty())
            return;
        m_warming[finishQuickly] = true;
    }
    EngineThreads::start([self = shared_from_this(), finishQuickly] {
        ps_decoder_t* decoder = self->load(finishQuickly);
        {
            std::lock_guard lock(self->m_mutex);
            self->m_warming[finishQuickly] = false;
            if (decoder)
                self->m_idle[finishQuickly].push_back(decoder);
        }
        self->m_warmed.notify_all();
    });
}

std::size_t PocketSphinxModel::idleDecoders(bool finishQuickly) const
{
    std::lock_guard lock(m_mutex);
    return m_idle[finishQuickly].size();
}

void PocketSphinxModel::giveBack(ps_decoder_t* decoder, bool finishQuickly)
{
    if (!decoder)
        return;
    {
        std::lock_guard lock(m_mutex);
        std::vector<ps_decoder_t*>& idle = m_idle[finishQuickly];
        if (idle.size() < maxIdleDecoders) {
            idle.push_back(decoder);
            return;
        }
    }
    ps_free(decoder);
}

} // namespace vimsel::platform
