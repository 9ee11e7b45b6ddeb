#pragma once

#include <QLibrary>

#include <initializer_list>
#include <memory>
#include <utility>
#include <vector>

namespace vimsel::platform {

// Shared libraries opened when first needed rather than at launch, and the
// functions looked up in them. A library that does not open is reported and
// left out; the functions it holds are then not found. Each is made once and
// never destroyed (`*new`): a detached thread may still call through it while
// the process exits.
class LoadedLibraries {
public:
    // Each library by its name without "lib" and its major version.
    explicit LoadedLibraries(std::initializer_list<std::pair<const char*, int>> libraries)
    {
        for (const auto& [name, version] : libraries)
            add(std::make_unique<QLibrary>(QString::fromLatin1(name), version));
    }

    // One library by the path of its file.
    explicit LoadedLibraries(const QString& file) { add(std::make_unique<QLibrary>(file)); }

    // The function `name` of the first library that has it, as `Function`;
    // null when none has it.
    template <typename Function>
    Function find(const char* name) const
    {
        for (const std::unique_ptr<QLibrary>& library : m_libraries) {
            if (const QFunctionPointer address = library->resolve(name))
                return reinterpret_cast<Function>(address);
        }
        qWarning("function %s not found in its library", name);
        return nullptr;
    }

private:
    void add(std::unique_ptr<QLibrary> library)
    {
        if (library->load())
            m_libraries.push_back(std::move(library));
        else
            qWarning("library not loaded: %s", qPrintable(library->errorString()));
    }

    std::vector<std::unique_ptr<QLibrary>> m_libraries;
};

} // namespace vimsel::platform
