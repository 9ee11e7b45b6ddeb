// vimsel-reaper PROGRAM [ARGUMENT...]: runs the program and ends everything
// it started with it (DescendantReaper).

#include "platform/reaper/DescendantReaper.h"

int main(int argc, char** argv)
{
    if (argc < 2)
        return 127;
    return vimsel::platform::DescendantReaper::run(argv + 1);
}
