// The D-Bus session bus SDL is let to use. SDL asks the session bus (for the screen saver and
// input methods); where the environment names none, the D-Bus library would start a bus of
// its own (dbus-launch), a daemon that lives on after the program - on a kiosk, for ever. So
// the window host names the user's bus where one runs, and otherwise a bus that is never
// connected to.
#pragma once

#include <string>

namespace klok {

// The address to put into DBUS_SESSION_BUS_ADDRESS, or "" to leave the one that is set:
// `address` is the variable's value (null when unset), `userBus` the path of the user's bus
// socket ($XDG_RUNTIME_DIR/bus, "" when there is none).
std::string sessionBusAddressFor(const char* address, const std::string& userBus);

// Sets DBUS_SESSION_BUS_ADDRESS for this process, before SDL starts.
void chooseSessionBus();

}  // namespace klok
