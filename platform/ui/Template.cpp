#include "platform/ui/Template.h"

#include <map>
#include <mutex>

namespace ui {

namespace {

// Templates are registered once at start-up and read from any thread after.
// Never destroyed: global windows may look up their template at any time.
std::mutex& RegistryMutex() {
    static auto* mu = new std::mutex;
    return *mu;
}

std::map<int, DialogTemplate>& Registry() {
    static auto* templates = new std::map<int, DialogTemplate>;
    return *templates;
}

}  // namespace

void RegisterTemplate(const DialogTemplate& t) {
    std::lock_guard lock(RegistryMutex());
    Registry().insert_or_assign(t.id, t);
}

const DialogTemplate* FindTemplate(int dialogId) {
    std::lock_guard lock(RegistryMutex());
    auto it = Registry().find(dialogId);
    // std::map nodes never move, so the pointer stays valid while the entry
    // is not replaced.
    return it == Registry().end() ? nullptr : &it->second;
}

}  // namespace ui
