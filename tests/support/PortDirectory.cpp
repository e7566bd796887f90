/*
 * Makes a uniquely named folder under TMPDIR, or /tmp when that is unset or empty, and removes it
 * with the object.
 */
#include "tests/support/PortDirectory.h"

#include <unistd.h>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>

namespace fake {

PortDirectory::PortDirectory() {
    const char* tmp = std::getenv("TMPDIR");
    std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/velmora-ports-XXXXXX";
    // mkdtemp replaces the X's in place, so `pattern` then holds the real path.
    if (!::mkdtemp(pattern.data())) throw std::runtime_error("cannot make a port folder in " + pattern);
    path_ = pattern;
}

PortDirectory::~PortDirectory() {
    // The error code keeps a failed removal from throwing out of the destructor.
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
}

bool PortDirectory::Link(const std::string& name, const std::string& target) {
    return ::symlink(target.c_str(), PathOf(name).c_str()) == 0;
}

}  // namespace fake
