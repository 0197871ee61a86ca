#pragma once

// Ctrl-C at a terminal: instead of ending the process, the interrupt signal
// requests an interruption (core/interruption.h), which abandons the command
// that runs or waits for input.

// Installs the handler. Only for input from a terminal: elsewhere Ctrl-C
// ends the program as usual.
void catchInterruptKey();

// Returns true once fd can be read without waiting, false when another
// signal ended the wait first (the caller attends to it and waits again).
// Throws Interrupted when an interruption is requested first (or already
// was). A Ctrl-C that comes just before the wait is not lost: the signal is
// only let in while waiting.
bool waitForInput(int fd);
