/*
 * Carries a signal number from the handler to the event loop through a pipe: OnPosixSignal writes
 * it as one byte, the notifier wakes ReadPipe, and that calls OnSignal in ordinary code, where Qt
 * may be used.
 */
#include "app/StopSignals.h"

#include <QSocketNotifier>

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <unistd.h>

namespace murmex {

namespace {

// The write end of the self-pipe; a signal handler may only write a byte to it.
volatile std::sig_atomic_t gWriteFd = -1;

void OnPosixSignal(int signalNumber) {
    // The interrupted code may be about to read errno, which write can change.
    const int saved = errno;
    const auto byte = static_cast<unsigned char>(signalNumber);
    if (gWriteFd >= 0) [[maybe_unused]]
        auto written = write(gWriteFd, &byte, 1);
    errno = saved;
}

} // namespace

TStopSignals::TStopSignals(std::initializer_list<int> signalNumbers, QObject* parent)
    : QObject(parent), FSignals(signalNumbers) {
    if (pipe2(FPipe, O_CLOEXEC | O_NONBLOCK) != 0)
        return;
    // The pipe and notifier are ready before the first handler is installed.
    gWriteFd = FPipe[1];
    FNotifier = new QSocketNotifier(FPipe[0], QSocketNotifier::Read, this);
    connect(FNotifier, &QSocketNotifier::activated, this, &TStopSignals::ReadPipe);
    struct sigaction action = {};
    action.sa_handler = OnPosixSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (int number : FSignals)
        sigaction(number, &action, nullptr);
}

// Default actions return first, so no handler can write to a closed descriptor.
TStopSignals::~TStopSignals() {
    struct sigaction action = {};
    action.sa_handler = SIG_DFL;
    sigemptyset(&action.sa_mask);
    for (int number : FSignals)
        sigaction(number, &action, nullptr);
    gWriteFd = -1;
    for (int fd : FPipe)
        if (fd >= 0)
            close(fd);
}

void TStopSignals::ReadPipe() {
    unsigned char bytes[16];
    for (;;) {
        const ssize_t count = read(FPipe[0], bytes, sizeof bytes);
        // The pipe does not block, so an empty one ends the loop instead of freezing the window.
        if (count <= 0)
            return;
        for (ssize_t i = 0; i < count; ++i)
            if (OnSignal)
                OnSignal(bytes[i]);
    }
}

} // namespace murmex
