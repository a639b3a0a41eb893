#include "serial/ListSerialPorts.h"

#include <sys/stat.h>

#include "platform/PortMap.h"

int ListSerialPorts(std::vector<std::uint32_t>& list) {
    list.clear();
    // A port exists when its device node does; nothing is opened, so a busy
    // port (this program's own included) is listed and no line is disturbed.
    for (const auto& [n, path] : vantrel::PortMap().Entries()) {
        struct stat st {};
        if (::stat(path.c_str(), &st) == 0 && S_ISCHR(st.st_mode))
            list.push_back(static_cast<std::uint32_t>(n));
    }
    return 1;
}
