// A folder of port names for ComLink's list and open: symbolic links to
// pseudo-terminals, as udev rules and virtual-port tools make them in /dev.
#pragma once

#include <string>

namespace fake {

class PortDirectory {
public:
    PortDirectory();   // a new empty folder
    ~PortDirectory();  // removes it with everything in it (links, not targets)
    PortDirectory(const PortDirectory&) = delete;
    PortDirectory& operator=(const PortDirectory&) = delete;

    const std::string& Path() const { return path_; }
    std::string PathOf(const std::string& name) const { return path_ + "/" + name; }
    // name -> target; false when the link cannot be made.
    bool Link(const std::string& name, const std::string& target);

private:
    std::string path_;
};

}  // namespace fake
