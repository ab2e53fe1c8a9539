#include "forms/single_window.h"

#include <algorithm>
#include <vector>

namespace forms {
namespace {

std::vector<void (*)()>& windowClasses() {
    static std::vector<void (*)()> unloaders;
    return unloaders;
}

}  // namespace

namespace detail {
void RememberWindowClass(void (*unload)()) {
    auto& unloaders = windowClasses();
    if (std::find(unloaders.begin(), unloaders.end(), unload) == unloaders.end())
        unloaders.push_back(unload);
}
}  // namespace detail

void UnloadAllWindows() {
    // A copy: unloading one window may load or unload others.
    const std::vector<void (*)()> unloaders = windowClasses();
    for (auto unload : unloaders) unload();
}

}  // namespace forms
