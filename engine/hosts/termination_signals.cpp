/*
 * Catches SIGINT and SIGTERM with a handler that sets one flag, which Take polls and clears.
 * Install and Remove read each signal's current disposition before changing it, so repeated calls
 * change nothing further.
 */
#include "engine/hosts/termination_signals.h"

#include <csignal>

namespace engine::termination {
namespace {

// The handler may interrupt any instruction, hence a type written in one step.
volatile std::sig_atomic_t signalled = 0;
bool held = false;

extern "C" void OnTerminationSignal(int) {
    signalled = 1;
}

constexpr int kSignals[] = {SIGINT, SIGTERM};

bool Ours(int signal) {
    struct sigaction current {};
    return sigaction(signal, nullptr, &current) == 0 && current.sa_handler == OnTerminationSignal;
}

}  // namespace

bool Install() {
    bool inPlace = false;
    for (int signal : kSignals) {
        struct sigaction current {};
        if (sigaction(signal, nullptr, &current) != 0) continue;
        if (current.sa_handler == OnTerminationSignal) {
            inPlace = true;
            continue;
        }
        // Skips ignored signals (SIG_IGN) as well as foreign handlers.
        if (current.sa_handler != SIG_DFL) continue;
        struct sigaction handler {};
        handler.sa_handler = OnTerminationSignal;
        sigemptyset(&handler.sa_mask);
        // Interrupted calls such as read resume instead of failing with EINTR.
        handler.sa_flags = SA_RESTART;
        if (sigaction(signal, &handler, nullptr) == 0) inPlace = true;
    }
    return inPlace;
}

void Remove() {
    if (held) return;
    for (int signal : kSignals) {
        if (!Ours(signal)) continue;
        struct sigaction defaults {};
        defaults.sa_handler = SIG_DFL;
        sigemptyset(&defaults.sa_mask);
        sigaction(signal, &defaults, nullptr);
    }
}

void HoldForProcess() {
    Install();
    held = true;
}

bool Take() {
    // Several signals between two calls count as one.
    if (!signalled) return false;
    signalled = 0;
    return true;
}

}  // namespace engine::termination
