// vimsel-reaper [--grace-ms=N] PROGRAM [ARGUMENT...]: runs the program and
// ends everything it started with it (DescendantReaper).

#include "platform/reaper/DescendantReaper.h"

#include <cstring>

int main(int argc, char** argv)
{
    char** command = argv + 1;
    int graceMs = 0;
    constexpr char graceOption[] = "--grace-ms=";
    if (argc > 1 && std::strncmp(argv[1], graceOption, sizeof graceOption - 1) == 0) {
        // At most a minute; anything but digits reads as none.
        for (const char* c = argv[1] + sizeof graceOption - 1; *c >= '0' && *c <= '9' && graceMs < 60000; ++c)
            graceMs = graceMs * 10 + (*c - '0');
        graceMs = graceMs < 60000 ? graceMs : 60000;
        ++command;
    }
    if (!*command)
        return 127;
    return vimsel::platform::DescendantReaper::run(command, graceMs);
}
