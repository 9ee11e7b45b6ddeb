#pragma once

#include "platform/libraries/LoadedLibraries.h"

// Defines the library function `name`, with its parameters and the names
// of its arguments, as a call through the address found in `libraries()`
// (a LoadedLibraries) on the first call; `failure`, when it is not found.
// Compiled with hidden visibility, the definition stands in for the
// library's own inside the program only.
#define VIMSEL_LOADED_FUNCTION(libraries, failure, result, name, parameters, arguments)                      \
    extern "C" result name parameters                                                                          \
    {                                                                                                          \
        static const auto real = libraries().find<decltype(&::name)>(#name);                                   \
        if (!real)                                                                                             \
            return failure;                                                                                    \
        return real arguments;                                                                                 \
    }
