/*
 * Works on the calling thread's mask alone, so a HeldSignals and its LetIn must begin and end on
 * one thread, the LetIn first.
 */
#include "posix/held_signals.h"

namespace klok {

namespace {

sigset_t setOf(std::initializer_list<int> signals) {
    sigset_t set;
    sigemptyset(&set);
    for (int signal : signals) sigaddset(&set, signal);
    return set;
}

}  // namespace

HeldSignals::HeldSignals(std::initializer_list<int> signals) : HeldSignals(setOf(signals)) {}

HeldSignals::HeldSignals(const sigset_t& signals) : held_(signals) {
    pthread_sigmask(SIG_BLOCK, &held_, &before_);
    // A held signal that was already blocked before is let in too: with INT and TERM blocked
    // before and INT held, open_ blocks only TERM.
    open_ = before_;
    for (int signal = 1; signal < NSIG; ++signal)
        if (sigismember(&held_, signal) == 1) sigdelset(&open_, signal);
}

HeldSignals::~HeldSignals() { pthread_sigmask(SIG_SETMASK, &before_, nullptr); }

HeldSignals::LetIn::LetIn(const HeldSignals& held) : held_(held) {
    pthread_sigmask(SIG_SETMASK, &held_.open_, nullptr);
}

// Adding held_ to open_ gives the mask the HeldSignals constructor set.
HeldSignals::LetIn::~LetIn() { pthread_sigmask(SIG_BLOCK, &held_.held_, nullptr); }

}  // namespace klok
