#pragma once
// How long this machine has slept since it booted: CLOCK_BOOTTIME goes on counting through a suspend,
// CLOCK_MONOTONIC (the clock of every timer) does not, so their difference grows by each sleep.
namespace murmex {

// Milliseconds; only its growth means anything.
long long SuspendedMs();

} // namespace murmex
