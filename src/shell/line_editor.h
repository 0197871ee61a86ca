#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

// Line editing for a person at a terminal, through GNU readline when the
// build found it: the arrow keys move in the line and through the earlier
// lines of the session, and Tab completes command words at the ">" prompt.
// It reads standard input and echoes to standard output, both terminals.

// Whether this build has a line editor.
bool lineEditorAvailable();

// Whether the line editor can read the next line. It keeps a little memory
// in reserve, so that running out while a line is edited ends only that
// line; without the reserve, or once memory ran out beyond it, the terminal
// is read as any other input (its own line editing only).
bool lineEditorUsable();

// Sets the line editor up, once, before the first line. Tab completes the
// command words (kCommands, shell/command_table.h) where readEditedLine is
// asked to.
void startLineEditor();

// How many bytes of a line of the given length are on the screen row the
// cursor is on: what follows the line's last wrap.
std::size_t screenRowLength(std::size_t lineLength);

// How many bytes at the end of a line of the given length fill whole screen
// rows (but for the cursor's, which may be partly filled): at most `room`
// bytes, and fewer rows than the screen has, so that the line editor can
// show them again whole (after the window is resized) without scrolling.
std::size_t screenRowsLength(std::size_t lineLength, std::size_t room);

enum class PromptShown { no, yes };
// What Tab completes in the line: command words, as its first word, at the
// command prompt; nothing elsewhere.
enum class Completion { none, commandWords };

// Reads one line while the person edits it, showing promptRow (the text
// before the cursor on its screen rows) as the prompt: written by the editor
// once the terminal is ready for editing, or already on the screen but for
// its end unshownEnd, which is then written once the terminal is ready (keys
// typed as soon as the row shows must find the terminal in editing mode). Returns
// the line without its end, or nullopt at end of input (Ctrl-D on an empty
// line). Throws Interrupted, the line abandoned and left on the screen, when
// an interruption is requested (Ctrl-C).
std::optional<std::string> readEditedLine(std::string_view promptRow, PromptShown shown,
                                          Completion completion, std::string_view unshownEnd = {});
