#pragma once

#include "shell/console_input.h"
#include "shell/descriptor_input.h"
#include "shell/terminal_mode.h"

// A terminal's lines read through the line editor (shell/line_editor.h),
// the pending prompt or question being what it shows. While the line editor
// cannot be used (its memory reserve is gone), the terminal's own lines are
// read instead.
class LineEditorInput final : public InputSource {
  public:
    // screen: the console's output is the same terminal, whose modes are
    // then taken (shell/terminal_mode.h).
    LineEditorInput(int fd, bool screen);

    Refill refill(Console& console, std::string& input) override;
    void working() override { terminalMode_.forWorking(); }
    bool atTerminal() const override { return true; }

  private:
    Refill editLine(Console& console, std::string& input);

    TerminalMode terminalMode_;
    DescriptorInput ownLines_;
};
