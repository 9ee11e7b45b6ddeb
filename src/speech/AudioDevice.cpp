/*
 * Answers questions about microphones and the default output by asking the installed service on
 * each call; no device list is kept here. inputSources() is the one filter on the raw sources, and
 * both inputDevices() and listInputDevices() build on it, so they agree on what counts as a
 * microphone. The service pointer is the only changing state and may be read from several threads.
 * The output queries treat a missing service like a missing default output.
 */
#include "speech/AudioDevice.h"

#include "platform/AudioDeviceService.h"

#include <QCollator>

#include <algorithm>
#include <atomic>

namespace vimsel {

namespace {

// Not owned. The atomic covers the pointer, not the object behind it, so a service must outlive
// every call that has already loaded it.
std::atomic<platform::AudioDeviceService*> installed{nullptr};

using Device = platform::AudioDeviceService::Device;
using PortType = platform::AudioDeviceService::PortType;

// Has to match how the names of our own echo filters begin, or they would be offered as
// microphones.
const QLatin1String ownFilterPrefix("vimsel_echo_");

QList<Device> inputSources()
{
    QList<Device> inputs;
    platform::AudioDeviceService* service = installed.load();
    if (!service)
        return inputs;
    const QList<Device> all = service->sources();
    for (const Device& device : all) {
        // The name serves as the stored uid and the description as the visible name, so a source
        // lacking either is of no use to callers.
        if (device.channels < 1 || device.isMonitor || device.name.isEmpty() || device.description.isEmpty()
            || device.name.startsWith(ownFilterPrefix))
            continue;
        inputs.append(device);
    }
    return inputs;
}

bool isBuiltIn(const Device& device)
{
    // Form factor and bus settle it first, so any PCI input counts as built in. The wording is a
    // fallback and needs both parts: "builtin" in the name and "microphone" in the description.
    if (device.formFactor == QLatin1String("internal") || device.bus == QLatin1String("pci")
        || device.bus == QLatin1String("platform"))
        return true;
    return device.name.toLower().contains(QLatin1String("builtin"))
        && device.description.contains(QLatin1String("microphone"), Qt::CaseInsensitive);
}

// Names as a file manager orders them: runs of digits by their value, the
// rest without regard to case, then by the locale's collation.
int compareNames(const QString& a, const QString& b, const QCollator& collator)
{
    // Both indexes stand at the start of a run. For "Mic 2" and "Mic 10" the runs "Mic " tie, then
    // "2" has fewer digits than "10" and sorts first.
    qsizetype i = 0;
    qsizetype j = 0;
    while (i < a.size() && j < b.size()) {
        if (a[i].isDigit() && b[j].isDigit()) {
            qsizetype ei = i;
            qsizetype ej = j;
            while (ei < a.size() && a[ei].isDigit())
                ++ei;
            while (ej < b.size() && b[ej].isDigit())
                ++ej;
            QString da = a.mid(i, ei - i);
            QString db = b.mid(j, ej - j);
            // One digit is kept, so "007" becomes "7" and "000" becomes "0". Without leading zeros
            // the longer run is the larger number, which works for runs too long for an integer
            // type.
            while (da.size() > 1 && da.startsWith(QLatin1Char('0')))
                da.remove(0, 1);
            while (db.size() > 1 && db.startsWith(QLatin1Char('0')))
                db.remove(0, 1);
            if (da.size() != db.size())
                return da.size() < db.size() ? -1 : 1;
            if (const int c = da.compare(db))
                return c;
            i = ei;
            j = ej;
            continue;
        }
        // At least one side is at a non-digit here, so at least one index advances and the loop
        // ends. A side standing at a digit contributes an empty run.
        const qsizetype si = i;
        const qsizetype sj = j;
        while (i < a.size() && !a[i].isDigit())
            ++i;
        while (j < b.size() && !b[j].isDigit())
            ++j;
        if (const int c = collator.compare(a.mid(si, i - si), b.mid(sj, j - sj)))
            return c;
    }
    // The name with text left over sorts later, "Mic" before "Mic 2". The result is 0 when both
    // are used up, which also happens for "Mic 1" and "Mic 01".
    return (a.size() - i > 0) - (b.size() - j > 0);
}

} // namespace

void AudioDevice::install(platform::AudioDeviceService* service)
{
    installed.store(service);
}

platform::AudioDeviceService* AudioDevice::service()
{
    return installed.load();
}

QList<AudioDevice> AudioDevice::inputDevices()
{
    QList<AudioDevice> devices;
    for (const Device& device : inputSources())
        devices.append({device.index, device.name, device.description});
    return devices;
}

std::optional<quint32> AudioDevice::lookup(const QString& uid)
{
    // Searches the filtered list, so the uid of a monitor or of our own filter is not found even
    // while the server has it.
    for (const AudioDevice& device : inputDevices()) {
        if (device.uid == uid)
            return device.id;
    }
    return std::nullopt;
}

QList<InputDeviceEntry> listInputDevices()
{
    QList<InputDeviceEntry> entries;
    for (const Device& device : inputSources())
        entries.append({device.name, device.description, isBuiltIn(device)});
    QCollator collator;
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    std::stable_sort(entries.begin(), entries.end(), [&collator](const InputDeviceEntry& a, const InputDeviceEntry& b) {
        if (a.isBuiltIn != b.isBuiltIn)
            return a.isBuiltIn;
        return compareNames(a.name, b.name, collator) < 0;
    });
    return entries;
}

std::optional<QString> firstBuiltInInputName()
{
    for (const InputDeviceEntry& entry : listInputDevices()) {
        if (entry.isBuiltIn)
            return entry.name;
    }
    return std::nullopt;
}

bool outputIsSilent()
{
    platform::AudioDeviceService* service = installed.load();
    const auto output = service ? service->defaultOutput() : std::nullopt;
    if (!output)
        return true;
    // An unknown mute state counts as not muted and an unknown volume as audible. The limit is
    // exclusive: a volume of exactly 0.05 is not silent.
    if (output->muted.value_or(false))
        return true;
    return output->volume && *output->volume < 0.05f;
}

bool outputIsHeadphones()
{
    platform::AudioDeviceService* service = installed.load();
    const auto output = service ? service->defaultOutput() : std::nullopt;
    if (!output)
        return false;
    const Device& device = output->device;
    if (device.bus == QLatin1String("bluetooth"))
        return true;
    if (device.activePortType == PortType::Headphones || device.activePortType == PortType::Headset
        || device.formFactor == QLatin1String("headphone") || device.formFactor == QLatin1String("headset"))
        return true;
    // Last resort when bus, port and form factor say nothing. The text is lowered to match the
    // word list, and the space in the join keeps a word from forming across the two descriptions.
    QStringList names;
    if (!device.description.isEmpty())
        names << device.description.toLower();
    if (!device.activePortDescription.isEmpty())
        names << device.activePortDescription.toLower();
    const QString joined = names.join(QLatin1Char(' '));
    static const char* const words[] = {"headphone", "headset", "earbud", "airpod", "beats", "buds"};
    return std::any_of(std::begin(words), std::end(words),
                       [&joined](const char* word) { return joined.contains(QLatin1String(word)); });
}

} // namespace vimsel
