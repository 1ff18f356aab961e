/*
 * Keeps one handle per library name in a map guarded by a mutex.
 */
#include "platform/system/SharedLibrary.h"

#include <dlfcn.h>

#include <map>
#include <mutex>
#include <string>

namespace vd::platform {

void* LibrarySymbol(const char* library, const char* symbol)
{
    static std::mutex lock;
    static std::map<std::string, void*> opened; // a library that failed to open stays null
    const std::lock_guard<std::mutex> hold(lock);
    const auto [at, added] = opened.try_emplace(library, nullptr);
    // A failed open is not tried again, and no handle is closed, so returned addresses stay valid.
    if (added)
        at->second = dlopen(library, RTLD_NOW | RTLD_LOCAL);
    return at->second != nullptr ? dlsym(at->second, symbol) : nullptr;
}

} // namespace vd::platform
