// Signals held back: blocked from the making of a HeldSignals to its end, and let in only where
// the program is ready for them - in the one system call that sleeps (ppoll with sleepMask():
// one that came while they were held ends the sleep at once, one that comes during it ends it,
// and none can slip in between a look at the handlers' flags and the sleep), or over a stretch
// marked by a LetIn (a write to a reader that may stop reading). The terminal's and the
// window's waits and --follow's lines all hold their signals this one way.
#pragma once

#include <signal.h>

#include <initializer_list>

namespace klok {

class HeldSignals {
public:
    explicit HeldSignals(std::initializer_list<int> signals);
    explicit HeldSignals(const sigset_t& signals);
    // The mask as it was before.
    ~HeldSignals();
    HeldSignals(const HeldSignals&) = delete;
    HeldSignals& operator=(const HeldSignals&) = delete;

    // The mask to sleep with: the one from before, with the held signals let in.
    const sigset_t* sleepMask() const { return &open_; }

    // The held signals let in while the object lives, held back again at its end.
    class LetIn {
    public:
        explicit LetIn(const HeldSignals& held);
        ~LetIn();
        LetIn(const LetIn&) = delete;
        LetIn& operator=(const LetIn&) = delete;

    private:
        const HeldSignals& held_;
    };

private:
    sigset_t held_;
    sigset_t before_;
    sigset_t open_;
};

}  // namespace klok
