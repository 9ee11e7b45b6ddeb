// libFuzzer: folding an escaped calendar text gives it back.
#include "PageChecks.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    for (const QString& text : {QString::fromUtf8(bytes),
                                QString(reinterpret_cast<const QChar*>(bytes.constData()), bytes.size() / 2)}) {
        if (const QString broken = vimsel::test::PageChecks::calendar(text); !broken.isEmpty()) {
            std::fprintf(stderr, "calendar rule broken: %s\n", qPrintable(broken));
            std::abort();
        }
    }
    return 0;
}
