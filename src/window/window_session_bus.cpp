/*
 * Settles DBUS_SESSION_BUS_ADDRESS before SDL reads it: chooseSessionBus gathers the current value
 * and the user's socket path, and sessionBusAddressFor decides between them.
 */
#include "window/window_session_bus.h"

#include <cstdlib>

#include <sys/stat.h>

namespace klok {

std::string sessionBusAddressFor(const char* address, const std::string& userBus) {
    // A variable that is set but empty counts as unset.
    if (address && *address) return "";
    if (!userBus.empty()) return "unix:path=" + userBus;
    // A transport the library does not know: every connection fails at once, nothing starts.
    return "disabled:";
}

void chooseSessionBus() {
    std::string userBus;
    if (const char* runtime = std::getenv("XDG_RUNTIME_DIR"); runtime && *runtime) {
        std::string path = std::string(runtime) + "/bus";
        struct stat status {};
        // A missing path or an ordinary file leaves userBus empty.
        if (::stat(path.c_str(), &status) == 0 && S_ISSOCK(status.st_mode)) userBus = path;
    }
    std::string address = sessionBusAddressFor(std::getenv("DBUS_SESSION_BUS_ADDRESS"), userBus);
    if (!address.empty()) ::setenv("DBUS_SESSION_BUS_ADDRESS", address.c_str(), 1);
}

}  // namespace klok
