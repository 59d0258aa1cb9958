// The main screen: the debt counting up tick by tick, the burdens per taxpayer and per head,
// the car animation and the graph panel, and the dispatch of one-letter commands. Each other
// screen runs inside the dispatch; `run` returns what comes next, and the start-up loop does
// it, so a restart costs no stack however many happen.
#pragma once

#include "panels/main_panels.h"
#include "program/program.h"

namespace klok::MainScreen {

enum class Next { tick, restart, quit };

// The start sequence, then ticks until a command asks for a restart or the user quits.
Task<Next> run(Program& program);
// The start sequence: the model computed afresh and the screen painted over what is there.
void start(Program& program);
// One tick: the key, the wait, the counters, a car when due, then the key's command.
Task<Next> tick(Program& program);
// The command of program.loop.pendingKey.
Task<Next> dispatch(Program& program);

// The tick's deadline as its wait sees it at clock reading `now`: a deadline taken shortly
// before midnight, which the clock restarting at 0 would never reach, moves to just past it.
float deadlineAt(float now, float deadline);

}  // namespace klok::MainScreen
