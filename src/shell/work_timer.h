#pragma once

// While the program works on what the input asked for, a timer ticks every
// kWorkTickMilliseconds and makes the long loops of the core attend
// (core/interruption.h): there the console writes out what is pending and
// shows the progress line when it is due. It stops while the program waits
// for input, where neither is needed.

inline constexpr long kWorkTickMilliseconds = 20;

// Installs the tick's signal handler: once, before the first start.
void enableWorkTimer();
void startWorkTimer();
void stopWorkTimer();
