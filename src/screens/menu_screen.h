// The menu box over the main screen: it waits for one key and returns it for the main screen
// to dispatch.
#pragma once

#include <string>

#include "display/services.h"

namespace klok {

struct MenuScreen {
    static std::string show(Services& io);
};

}  // namespace klok
