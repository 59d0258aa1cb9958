// The menu box over the main screen: the lines of the commands it is handed, then a wait for
// one key, which it returns for the main screen to dispatch.
#pragma once

#include <span>
#include <string>
#include <string_view>

#include "machine/services.h"

namespace klok {

struct MenuScreen {
    // `commandLines` are written one a row below the title, in their order.
    static Task<std::string> show(Services& io, std::span<const std::string_view> commandLines);
};

}  // namespace klok
