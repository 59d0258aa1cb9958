// Signals held back by the real hosts' waits and --follow: blocked while held, let in by the
// sleep alone (or a stretch marked for it), and the mask as it was once the hold ends.
#include <gtest/gtest.h>

#include <poll.h>
#include <signal.h>

#include <cerrno>
#include <csignal>

#include "posix/held_signals.h"

namespace klok {
namespace {

volatile std::sig_atomic_t caught = 0;
void onSignal(int) { caught = caught + 1; }

// SIGUSR1 to onSignal while the object lives, counted from 0.
struct CountedSignal {
    CountedSignal() {
        caught = 0;
        struct sigaction action {};
        action.sa_handler = onSignal;
        sigemptyset(&action.sa_mask);
        sigaction(SIGUSR1, &action, &previous);
    }
    ~CountedSignal() { sigaction(SIGUSR1, &previous, nullptr); }
    struct sigaction previous {};
};

bool blocked(int signal) {
    sigset_t mask;
    pthread_sigmask(SIG_SETMASK, nullptr, &mask);
    return sigismember(&mask, signal) == 1;
}

TEST(HeldSignals, ASignalThatCameWhileHeldEndsTheSleepThatLetsItInAtOnce) {
    CountedSignal counted;
    {
        HeldSignals held{SIGUSR1};
        EXPECT_TRUE(blocked(SIGUSR1));
        std::raise(SIGUSR1);
        EXPECT_EQ(caught, 0);  // held back
        timespec fiveSeconds{5, 0};
        int ready = ppoll(nullptr, 0, &fiveSeconds, held.sleepMask());
        EXPECT_EQ(ready, -1);
        EXPECT_EQ(errno, EINTR);
        EXPECT_EQ(caught, 1);
        EXPECT_TRUE(blocked(SIGUSR1));  // held again after the sleep
    }
    EXPECT_FALSE(blocked(SIGUSR1));
}

TEST(HeldSignals, LetInForAStretchAndTheMaskFromBeforeAtTheEnd) {
    CountedSignal counted;
    sigset_t alreadyBlocked;
    sigemptyset(&alreadyBlocked);
    sigaddset(&alreadyBlocked, SIGUSR2);
    pthread_sigmask(SIG_BLOCK, &alreadyBlocked, nullptr);
    {
        HeldSignals held{SIGUSR1};
        std::raise(SIGUSR1);
        {
            HeldSignals::LetIn letIn(held);
            EXPECT_EQ(caught, 1);  // delivered as soon as it is let in
            EXPECT_FALSE(blocked(SIGUSR1));
            EXPECT_TRUE(blocked(SIGUSR2));  // what was blocked before stays blocked
        }
        EXPECT_TRUE(blocked(SIGUSR1));
        EXPECT_TRUE(sigismember(held.sleepMask(), SIGUSR2) == 1);
        EXPECT_FALSE(sigismember(held.sleepMask(), SIGUSR1) == 1);
    }
    EXPECT_FALSE(blocked(SIGUSR1));
    EXPECT_TRUE(blocked(SIGUSR2));
    pthread_sigmask(SIG_UNBLOCK, &alreadyBlocked, nullptr);
}

}  // namespace
}  // namespace klok
