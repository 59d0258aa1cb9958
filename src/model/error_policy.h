// The run-time failure rule: a step that fails is abandoned and the program goes on with the
// next one, and nothing is reported. A step is one computation, assignment, text output or
// drawing call; `attempt` runs one and absorbs the program's own RuntimeFailure.
#pragma once

#include <utility>

#include "values/runtime_failure.h"

namespace klok {

struct ErrorPolicy {
    // Runs step(); true when it completed, false when it failed and was abandoned.
    template <typename Step>
    static bool attempt(Step&& step) {
        try {
            std::forward<Step>(step)();
            return true;
        } catch (const RuntimeFailure&) {
            return false;
        }
    }
};

}  // namespace klok
