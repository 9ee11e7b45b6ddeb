#pragma once

#include <dlfcn.h>

#include <cstdio>
#include <initializer_list>
#include <vector>

namespace vimsel::platform {

// Shared libraries opened when first needed rather than at launch, and the
// functions looked up in them. A library that does not open is logged and
// left out; the functions it holds are then not found.
class LoadedLibraries {
public:
    explicit LoadedLibraries(std::initializer_list<const char*> names)
    {
        for (const char* name : names) {
            if (void* handle = ::dlopen(name, RTLD_NOW | RTLD_LOCAL))
                m_handles.push_back(handle);
            else
                std::fprintf(stderr, "vimsel: library not loaded: %s\n", ::dlerror());
        }
    }

    LoadedLibraries(const LoadedLibraries&) = delete;
    LoadedLibraries& operator=(const LoadedLibraries&) = delete;

    // The function `name` of the first library that has it, as `Function`;
    // null when none has it.
    template <typename Function>
    Function find(const char* name) const
    {
        for (void* handle : m_handles) {
            if (void* address = ::dlsym(handle, name))
                return reinterpret_cast<Function>(address);
        }
        std::fprintf(stderr, "vimsel: function %s not found in its library\n", name);
        return nullptr;
    }

private:
    std::vector<void*> m_handles;
};

} // namespace vimsel::platform
