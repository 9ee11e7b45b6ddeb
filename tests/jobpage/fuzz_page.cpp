// libFuzzer: any bytes as a page, read as UTF-8 and as raw UTF-16.
#include "PageChecks.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {

void require(const QString& broken)
{
    if (broken.isEmpty())
        return;
    std::fprintf(stderr, "page rule broken: %s\n", qPrintable(broken));
    std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    require(vimsel::test::PageChecks::page(QString::fromUtf8(bytes)));
    require(vimsel::test::PageChecks::page(
        QString(reinterpret_cast<const QChar*>(bytes.constData()), bytes.size() / 2)));
    return 0;
}
