#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// Line editing for a person at a terminal, through GNU readline when the
// build found it: the arrow keys move in the line and through the earlier
// lines of the session, and Tab completes command words at the ">" prompt.
// It reads standard input and echoes to standard output, both terminals.

// Whether this build has a line editor.
bool lineEditorAvailable();

// Sets the line editor up, once, before the first line. Tab completes the
// given words as the first word of a line at a prompt that ends with '>'.
void startLineEditor(const std::vector<std::string_view>& commandWords);

// Reads one line while the person edits it. The prompt is already on the
// screen: the line the cursor is on is lineLength bytes long and ends with
// lineTail (at least its last screen row), and the editor shows that row as
// its prompt without writing it again. Returns the line without its end, or
// nullopt at end of input (Ctrl-D on an empty line). Throws Interrupted, the
// line abandoned, when an interruption is requested (Ctrl-C).
std::optional<std::string> readEditedLine(std::string_view lineTail, std::size_t lineLength);
