#!/usr/bin/env python3
"""Drives polycalc in a pseudo-terminal the way a person at a keyboard does.

Usage: terminal_test.py PROGRAM CASE [--no-line-editing]
       terminal_test.py --list

Each case starts the real program with a pseudo-terminal as its standard
input (and, unless the case says otherwise, its standard output), types keys
and reads the screen's byte stream with escape sequences removed. Every wait
has a timeout, so a case never hangs. Standard error must stay empty and the
exit status must be 1.
"""

import fcntl
import os
import pty
import re
import select
import signal
import struct
import sys
import tempfile
import termios
import time

UP, LEFT, TAB, CTRL_C, CTRL_D, CTRL_Z = "\x1b[A", "\x1b[D", "\t", "\x03", "\x04", "\x1a"
DOWN, RIGHT, HOME, END, DELETE = "\x1b[B", "\x1b[C", "\x1b[H", "\x1b[F", "\x1b[3~"
ESC, BACKSPACE, CTRL_U, CTRL_W = "\x1b", "\x7f", "\x15", "\x17"
ESCAPES = re.compile(r"\x1b\[[0-9;?]*[ -/]*[@-~]|\x1b[()][0-9A-Za-z]|\x1b[=>]|\r|\x07")
# What a terminal reads from the output: a control sequence (its arguments
# and final byte grouped), another escape, or one character.
TERMINAL_OUTPUT = re.compile(r"\x1b\[([0-9;?]*)[ -/]*([@-~])|\x1b[()][0-9A-Za-z]|\x1b[=>]|[\s\S]")
PROGRESS = "working... "


SKIPPED = 77  # ctest's SKIP_RETURN_CODE for these tests


def no_pseudo_terminal():
    """Why no pseudo-terminal can be opened here (a build chroot without
    /dev/pts, say), or None when one can: there the cases cannot run at all,
    which is a skip with its reason, not a failure of the program."""
    try:
        master, terminal = os.openpty()
    except OSError as error:
        return "skipped: no pseudo-terminal can be opened here (%s; is /dev/pts mounted?)" % error
    os.close(master)
    os.close(terminal)
    return None


class Failure(Exception):
    pass


def modes_of(fd):
    """The terminal's echo and canonical mode, as "echo on, canonical on"."""
    lflag = termios.tcgetattr(fd)[3]
    return b"echo %s, canonical %s" % tuple(b"on" if lflag & flag else b"off"
                                            for flag in (termios.ECHO, termios.ICANON))


MODES_KEPT = "echo on, canonical on"


def run_as_a_job(program, env):
    """In the pseudo-terminal's session: runs program as a job, as a shell
    does, but without setting the terminal's modes again as most shells do.

    When the job stops, takes the terminal back, writes "[stopped: MODES]"
    (MODES as modes_of: the terminal as the program left it), reads a line
    and on "fg" gives the terminal back and continues the job. When it ends,
    writes "[ended: MODES]" and ends with the job's exit status.
    """
    signal.signal(signal.SIGTTOU, signal.SIG_IGN)
    job = os.fork()
    if job == 0:
        os.setpgid(0, 0)
        signal.signal(signal.SIGTTOU, signal.SIG_DFL)
        os.execve(program, [program], env)
    os.setpgid(job, job)
    os.tcsetpgrp(0, job)
    while True:
        _, status = os.waitpid(job, os.WUNTRACED)
        if not os.WIFSTOPPED(status):
            os.write(1, b"[ended: %s]\n" % modes_of(0))
            os._exit(os.waitstatus_to_exitcode(status))
        os.tcsetpgrp(0, os.getpgrp())
        os.write(1, b"[stopped: %s]\n" % modes_of(0))
        while os.read(0, 100).strip() != b"fg":
            pass
        os.tcsetpgrp(0, job)
        os.kill(job, signal.SIGCONT)


class Session:
    """polycalc on a pseudo-terminal: stdin always, stdout unless stdout_pipe."""

    def __init__(self, program, stdout_pipe=False, cwd=None, job_control=False, home_files=None, env=None):
        self.workdir = tempfile.TemporaryDirectory()
        self.stderr_path = os.path.join(self.workdir.name, "stderr")
        for name, content in (home_files or {}).items():
            with open(os.path.join(self.workdir.name, name), "w") as f:
                f.write(content)
        out_read, out_write = os.pipe() if stdout_pipe else (None, None)
        env = dict({"PATH": "/usr/bin:/bin", "TERM": "xterm", "HOME": self.workdir.name, "LC_ALL": "C"},
                   **{name: value.replace("$HOME", self.workdir.name) for name, value in (env or {}).items()})
        env.update({k: v for k, v in os.environ.items() if k.endswith("SAN_OPTIONS")})
        self.pid, self.master = pty.fork()
        if self.pid == 0:
            try:
                fcntl.ioctl(0, termios.TIOCSWINSZ, struct.pack("HHHH", 40, 120, 0, 0))
                err = os.open(self.stderr_path, os.O_WRONLY | os.O_CREAT | os.O_TRUNC, 0o600)
                os.dup2(err, 2)
                if stdout_pipe:
                    os.dup2(out_write, 1)
                os.chdir(cwd or self.workdir.name)
                if job_control:
                    run_as_a_job(program, env)
                os.execve(program, [program], env)
            finally:
                os._exit(127)
        os.set_blocking(self.master, False)
        self.screen_fd = self.master
        if stdout_pipe:
            os.close(out_write)
            self.screen_fd = out_read
        self.raw = b""
        self.mark = 0
        self.status = None
        # From where in raw the window had each width.
        self.widths = [(0, 120)]

    def _pump(self, timeout):
        """Reads what is there within timeout; False once the program's output is closed."""
        fds = [self.screen_fd] + ([self.master] if self.screen_fd != self.master else [])
        ready, _, _ = select.select(fds, [], [], timeout)
        for fd in ready:
            try:
                chunk = os.read(fd, 1 << 16)
            except OSError:
                chunk = b""
            if fd == self.screen_fd:
                if not chunk:
                    return False
                self.raw += chunk
        return True

    def text(self):
        return ESCAPES.sub("", self.raw.decode("latin-1"))

    def screen(self):
        """The lines as the screen shows them in the end, each row that
        wrapped joined to the next (trailing blanks dropped). The screen is a
        terminal like xterm: a character written in the last column wraps
        only when the next one comes, carriage returns, backspaces and the
        cursor movements the line editor uses move within its rows, it
        deletes and inserts characters in a row as the line editor asks, and
        rows keep their text when the window is resized."""
        rows, wrapped = [], []
        row = column = 0
        pending = False

        def at(row):
            while len(rows) <= row:
                rows.append([])
                wrapped.append(False)
            return rows[row]

        widths = self.widths + [(len(self.raw), None)]
        for (start, width), (end, _) in zip(widths, widths[1:]):
            for item in TERMINAL_OUTPUT.finditer(self.raw[start:end].decode("latin-1")):
                c, arguments, final = item.group(0), item.group(1), item.group(2)
                if final is not None:
                    count = int(arguments) if arguments.isdigit() else 1
                    if final == "A":
                        row = max(0, row - count)
                    elif final == "B":
                        row += count
                    elif final == "C":
                        column = min(width - 1, column + count)
                    elif final == "D":
                        column = max(0, column - count)
                    elif final == "K":
                        del at(row)[column:]
                    elif final == "P":
                        del at(row)[column:column + count]
                    elif final == "@":
                        at(row)[column:column] = [" "] * count
                    elif final == "J":
                        del at(row)[column:]
                        del rows[row + 1:], wrapped[row + 1:]
                    pending = False
                elif c == "\r":
                    column, pending = 0, False
                elif c == "\n":
                    row, pending = row + 1, False
                elif c == "\b":
                    column, pending = max(0, column - 1), False
                elif not c.startswith("\x1b") and c != "\x07":
                    if pending:
                        at(row)
                        wrapped[row] = True
                        row, column, pending = row + 1, 0, False
                    line = at(row)
                    line.extend(" " * (column + 1 - len(line)))
                    line[column] = c
                    column += 1
                    if column == width:
                        column, pending = width - 1, True
        at(row)
        lines, current = [], ""
        for text, wraps in zip(rows, wrapped):
            current += "".join(text)
            if not wraps:
                lines.append(current.rstrip())
                current = ""
        return lines + ([current.rstrip()] if current else [])

    def expect(self, wanted, timeout=5.0):
        """Waits until wanted appears after the previous match; returns the text up to its end."""
        deadline = time.monotonic() + timeout
        while True:
            text = self.text()
            found = text.find(wanted, self.mark)
            if found >= 0:
                seen = text[self.mark:found + len(wanted)]
                self.mark = found + len(wanted)
                return seen
            left = deadline - time.monotonic()
            if left <= 0 or not self._pump(min(left, 0.1)):
                if found < 0 and self.text().find(wanted, self.mark) < 0:
                    raise Failure("did not see %r within %.1f s; after the last match:\n%r"
                                  % (wanted, timeout, self.text()[self.mark:][-1500:]))

    def expect_on_screen(self, ending, timeout=5.0):
        """Waits until the screen's last line ends with `ending`: where the
        line editor writes rows that wrap, the text written holds more than
        the screen shows."""
        deadline = time.monotonic() + timeout
        while not self.screen()[-1].endswith(ending):
            if time.monotonic() > deadline or not self._pump(0.1):
                raise Failure("the screen does not end with %r within %.1f s:\n%r"
                              % (ending, timeout, self.screen()[-4:]))
        self.mark = len(self.text())

    def skip_to(self, wanted, timeout=30.0):
        """Waits for wanted, which ends the output for now, and forgets what
        came before it: megabytes that no check reads would make every later
        look at the screen slow."""
        kept, self.raw = self.raw, b""
        deadline = time.monotonic() + timeout
        while wanted not in ESCAPES.sub("", self.raw.decode("latin-1")):
            self.raw = self.raw[-4096:]
            if time.monotonic() > deadline or not self._pump(0.1):
                raise Failure("did not see %r within %.1f s; the last output:\n%r"
                              % (wanted, timeout, self.raw[-1500:]))
        self.raw = kept + wanted.encode("latin-1")
        self.mark = len(self.text())

    def settle(self, quiet=0.2, limit=3.0):
        """Reads until the program has written nothing for `quiet` seconds."""
        deadline = time.monotonic() + limit
        before = -1
        while len(self.raw) != before and time.monotonic() < deadline:
            before = len(self.raw)
            end = time.monotonic() + quiet
            while time.monotonic() < end and self._pump(end - time.monotonic()):
                pass
        return self.text()[self.mark:]

    def type(self, keys):
        """Types keys, reading the output meanwhile: a long paste fills the
        terminal's buffers both ways."""
        data = keys.encode()
        while data:
            try:
                data = data[os.write(self.master, data[:1024]):]
            except BlockingIOError:
                self._pump(0.05)

    def resize(self, rows, columns):
        """The window's new size: the program in the foreground gets SIGWINCH."""
        self._pump(0)
        self.widths.append((len(self.raw), columns))
        fcntl.ioctl(self.master, termios.TIOCSWINSZ, struct.pack("HHHH", rows, columns, 0, 0))

    def line(self, text, then):
        """Types a line, presses Enter and waits for `then`."""
        self.type(text + "\r")
        return self.expect(then)

    def wait_exit(self, timeout=5.0):
        deadline = time.monotonic() + timeout
        while time.monotonic() < deadline:
            pid, status = os.waitpid(self.pid, os.WNOHANG)
            if pid:
                self.status = os.waitstatus_to_exitcode(status)
                return self.status
            self._pump(0.05)
        raise Failure("the program did not end within %.1f s" % timeout)

    def close(self):
        if self.status is None:
            try:
                os.kill(self.pid, signal.SIGKILL)
                os.waitpid(self.pid, 0)
            except OSError:
                pass
        with open(self.stderr_path, "rb") as err:
            written = err.read()
        os.close(self.master)
        if self.screen_fd != self.master:
            os.close(self.screen_fd)
        self.workdir.cleanup()
        if written:
            raise Failure("standard error is not empty: %r" % written[:500])

    def end_with_ctrl_d(self):
        self.type(CTRL_D)
        if self.wait_exit() != 1:
            raise Failure("exit status %r, expected 1" % self.status)


def run_and_close(s, run, last_output):
    """Runs run(s), then closes the session; on a failure prints it and
    last_output() (the end of the output). Returns the exit status."""
    try:
        run(s)
    except Failure as failure:
        print("FAILED:", failure)
        print(last_output())
        try:
            s.close()
        except Failure as more:
            print("FAILED:", more)
        return 1
    try:
        s.close()
    except Failure as failure:
        print("FAILED:", failure)
        return 1
    return 0


def check(condition, message):
    if not condition:
        raise Failure(message)


STORE_TWO = ["add 1 1 2 0 3 =", "add 2 2 1 0 -1 ="]
LIST_TWO = "There are 2 polynomials: \nPolinom 1: +2X+3\nPolinom 2: +X^2-1\n>"


def store_two(s):
    for command in STORE_TWO:
        s.line(command, "Degree X: >")


# --- line editing -----------------------------------------------------------

def case_up_arrow_repeats_earlier_lines(s):
    store_two(s)
    s.line("list", LIST_TWO)
    s.type(UP + "\r")
    s.expect(LIST_TWO)
    # History keeps every line: up three times reaches the second add.
    s.type(UP * 3 + "\r")
    s.expect("Degree X: >")
    s.line("list", "Polinom 3: +X^2-1\n>")
    s.end_with_ctrl_d()


def case_left_arrow_edits_the_line(s):
    s.type("ad 1 1 5 =" + LEFT * 8 + "d\r")
    s.expect("Degree X: >")
    s.type("lst" + LEFT * 2 + "i\r")
    s.expect("There is 1 polynomial: \nPolinom 1: +5X\n>")
    s.end_with_ctrl_d()


def case_cursor_keys_edit_the_line(s):
    # Home, Right and End move in the line; what is typed goes where the cursor is.
    s.type("it" + HOME + "l" + RIGHT + "s" + END + "\r")
    s.expect("There is no polynomial.\n>")
    # Delete takes the character under the cursor, Backspace the one before it.
    s.type("xlisst" + HOME + DELETE + END + LEFT * 2 + BACKSPACE + "\r")
    s.expect("There is no polynomial.\n>")
    rows = s.screen()
    check(rows[-5:] == [">list", "There is no polynomial.", ">list", "There is no polynomial.", ">"],
          "the rows: %r" % rows[-5:])
    # Down goes back through the lines Up went to, and to the line being typed.
    store_two(s)
    s.type("li" + UP * 3 + DOWN * 2 + "\r")
    s.expect("Degree X: >")
    s.type("li" + UP + DOWN + "st\r")
    s.expect("Polinom 3: +X^2-1\n>")
    s.end_with_ctrl_d()


def case_unknown_keys_are_dropped(s):
    # Function keys, Insert, Page Up and Alt with a key type nothing.
    s.type("li" + "\x1b[15~" + "\x1bOP" + "\x1b[2~" + "\x1b[5~" + "\x1bx" + "st\r")
    s.expect("There is no polynomial.\n>")
    rows = s.screen()
    check(rows[-3:] == [">list", "There is no polynomial.", ">"], "the rows: %r" % rows[-3:])
    s.end_with_ctrl_d()


def case_tab_completes_command_words(s):
    store_two(s)
    # The only word that begins so, then a space: the line goes on.
    s.type("gc" + TAB + "1 2 = n\r")
    s.expect("Gcd for polynomials:")
    s.expect("is:+1\nStore gcd +1 ? (y)es/(n)o: >")
    # Several words begin with "e": the second Tab lists them.
    s.type("e" + TAB + TAB)
    listing = s.settle()
    check("edit" in listing and "exit" in listing, "double Tab did not list edit and exit: %r" % listing)
    s.type("x" + TAB + "\r")
    check(s.wait_exit() == 1, "exit status %r after exit" % s.status)


def case_tab_completes_nothing_but_command_words(s):
    # A file in the working directory is never offered, at ">" or elsewhere.
    s.type("li" + TAB + "\r")
    s.expect("There is no polynomial.\n>")
    s.type("add 12" + TAB + " 12 1 =\r")
    s.expect("Degree X: >")
    s.line("list", "Polinom 1: +X^12\n>")
    s.type("12345" + TAB + "\r")
    s.expect("Invalid command\n>")
    s.end_with_ctrl_d()


def case_several_answers_on_one_line(s):
    s.line("add 2 2 1 0 -1 = list", "Polinom 1: +X^2-1\n>")
    s.line("del 1 y list", "There is no polynomial.\n>")
    s.end_with_ctrl_d()


def case_ctrl_z_stops_and_fg_goes_on_editing(s):
    # The terminal goes back to its usual mode for the shell, and after fg the
    # line is shown again and edited as before (the terminal echoing no keys).
    s.type("lst")
    s.settle()
    s.type(CTRL_Z)
    s.expect("[stopped: %s]\n" % MODES_KEPT)
    s.type("fg\r")
    s.expect(">lst")
    s.type(BACKSPACE * 2 + "ist\r")
    s.expect("There is no polynomial.\n>")
    check("^" not in s.text(), "the terminal echoed keys: %r" % s.text()[-200:])
    s.end_with_ctrl_d()
    s.expect("[ended: %s]\n" % MODES_KEPT)


# --- Ctrl-C and Ctrl-D ------------------------------------------------------

# F = X^900000+2, H = X^4000+2 and cofactors C_j = X^e+2 of other degrees
# (all irreducible), then F·H^20 and F·H^(20-j)·C_j for j = 1..20. Folded in
# that order, the gcd loses one factor H at each of them: twenty full gcds
# of degree near 1000000, many seconds of work, with a prompt written
# between them.
CHAIN = 20
SLOW_GCD_SETUP = (["add 900000 900000 1 0 2 =", "add 4000 4000 1 0 2 ="] +
                  ["add %d %d 1 0 2 =" % (4001 * j + 1, 4001 * j + 1) for j in range(1, CHAIN + 1)] +
                  ["op 1" + "*2" * CHAIN + " y"] +
                  ["op 1" + "*2" * (CHAIN - j) + "*%d y" % (j + 2) for j in range(1, CHAIN + 1)])
SLOW_GCD_SETUP_ENDS = (["Degree X: >"] * (CHAIN + 2) +
                       ["polynomial %d\n>" % n for n in range(CHAIN + 3, 2 * CHAIN + 4)])
SLOW_GCD_INPUTS = [str(n) for n in range(CHAIN + 3, 2 * CHAIN + 4)]
LAST = len(SLOW_GCD_SETUP)
SLOW_GCD = "gcd " + " ".join(SLOW_GCD_INPUTS) + " = y"


def slow_gcd_setup(s):
    for command, end in zip(SLOW_GCD_SETUP, SLOW_GCD_SETUP_ENDS):
        s.line(command, end)


def interrupt_long_gcd(s, wait=0.5):
    slow_gcd_setup(s)
    s.line("list", "Polinom %d: " % LAST)
    listed = s.expect("\n>")
    s.type(SLOW_GCD + "\r")
    s.expect("Polynomial number: Polynomial number: ")
    time.sleep(wait)
    check("is:" not in s.settle(quiet=0.05, limit=0.1), "the gcd finished before Ctrl-C: make it larger")
    pressed = time.monotonic()
    s.type(CTRL_C)
    s.expect("\nInterrupted\n>", timeout=5)
    delay = time.monotonic() - pressed
    check(delay < 1.0, "Interrupted came %.2f s after Ctrl-C" % delay)
    # What was typed ahead is gone: no "Invalid command" for the numbers, no question.
    after = s.settle()
    check(after.strip() == "", "output after the new prompt: %r" % after)
    s.line("list", "Polinom %d: " % LAST)
    check(s.expect("\n>") == listed, "the list changed")
    check("Polinom %d" % (LAST + 1) not in s.text(), "the gcd was stored")


def case_ctrl_c_stops_a_long_gcd(s):
    interrupt_long_gcd(s)
    s.end_with_ctrl_d()


def case_ctrl_c_at_the_prompt(s):
    s.type("lis")
    s.settle()
    s.type(CTRL_C)
    s.expect("lis\n>")
    # The abandoned line did not run, and the next one does.
    s.line("list", "There is no polynomial.\n>")
    s.type(CTRL_C)
    s.expect("\n>")
    check("Interrupted" not in s.text(), "Ctrl-C at the prompt wrote Interrupted")
    # With the cursor inside the line, the line stays whole on its row.
    s.type("lis" + LEFT * 2)
    s.settle()
    s.type(CTRL_C)
    s.settle()
    rows = s.screen()
    check(rows[-2:] == [">lis", ">"], "the rows after Ctrl-C: %r" % rows[-3:])
    s.line("list", "There is no polynomial.\n>")
    s.end_with_ctrl_d()


def case_ctrl_c_while_a_command_waits(s):
    store_two(s)
    s.line("add 3", "Degree X: ")
    s.type("3 7")
    s.settle()
    s.type(CTRL_C)
    s.expect("3 7\nInterrupted\n>")
    s.line("list", LIST_TWO)
    s.line("del 1", "Delete polynomial +2X+3 ? (y)es/(n)o: ")
    s.type(CTRL_C)
    s.expect("\nInterrupted\n>")
    s.line("list", LIST_TWO)
    s.end_with_ctrl_d()


def case_ctrl_d_ends_the_run(s):
    s.type(CTRL_D)
    check(s.wait_exit() == 1, "exit status %r, expected 1" % s.status)
    s.settle(quiet=0.05, limit=0.5)
    check(s.text().endswith("exit     exit\n>\n"), "the run did not end with one end of line: %r"
          % s.text()[-80:])


def case_ctrl_d_inside_a_command(s):
    # At every kind of question Ctrl-D abandons the command alone, as Ctrl-C
    # does: nothing is stored, deleted or replaced, and the run goes on.
    store_two(s)
    for command, question in [("add 2", "Degree X: "), ("add 1 1", "Coefficient: "),
                              ("del 1", "Delete polynomial +2X+3 ? (y)es/(n)o: "),
                              ("edit 2 0 5 =", "Replace polynomial +X^2-1 with +X^2+5 ? (y)es/(n)o: "),
                              ("op 1*2", "Store result +2X^3+3X^2-2X-3 ? (y)es/(n)o: "),
                              ("gcd 1", "Polynomial number: Polynomial number: ")]:
        s.line(command, question)
        s.type(CTRL_D)
        s.expect("Interrupted\n>")
        rows = s.screen()
        check(rows[-3].endswith(question.rstrip()) and rows[-2:] == ["Interrupted", ">"],
              "after Ctrl-D at %r: %r" % (question, rows[-3:]))
        s.line("list", LIST_TWO)
    # At the prompt it still ends the run.
    s.type(CTRL_D)
    check(s.wait_exit() == 1, "exit status %r, expected 1" % s.status)
    s.settle(quiet=0.05, limit=0.5)
    check(s.text().endswith(LIST_TWO + "\n"), "the run did not end at the prompt: %r" % s.text()[-80:])


def case_interrupted_on_its_own_line_after_a_typed_line(s):
    # The number that starts the long gcd is typed on a line of its own, so
    # the terminal's echo of its end puts the cursor at a line start, where
    # the terminal then echoes the Ctrl-C.
    slow_gcd_setup(s)
    s.line("gcd " + SLOW_GCD_INPUTS[0], "Polynomial number: ")
    s.line(" ".join(SLOW_GCD_INPUTS[1:]), "Polynomial number: ")
    s.settle(quiet=0.3, limit=0.5)
    s.type(CTRL_C)
    s.expect("Interrupted\n>")
    rows = s.screen()
    check(rows[-2:] == ["Interrupted", ">"], "Interrupted is not on a row of its own: %r" % rows[-4:])
    s.end_with_ctrl_d()


def case_interrupted_on_its_own_line_in_a_file(s):
    # The output is a file, which the terminal's echo never reaches: a line
    # typed after a prompt leaves the file's line open.
    slow_gcd_setup(s)
    s.line("gcd " + SLOW_GCD_INPUTS[0], "Polynomial number: ")
    s.line(" ".join(SLOW_GCD_INPUTS[1:]), "Polynomial number: ")
    time.sleep(0.3)
    s.type(CTRL_C)
    seen = s.expect("Interrupted\n>")
    check(re.fullmatch("(Polynomial number: )*\nInterrupted\n>", seen), "after the last prompt: %r" % seen)
    s.end_with_ctrl_d()


def case_empty_line_at_a_prompt_shows_it_again(s):
    s.line("add 1", "Degree X: ")
    for key, then in [("\r", "\nDegree X: "), ("1\r", "Coefficient: "), ("\r", "\nCoefficient: "),
                      ("  \r", "\nCoefficient: "), ("7\r", "Degree X: "), ("=\r", ">")]:
        s.type(key)
        s.expect(then)
    s.line("del 1", "Delete polynomial +7X ? (y)es/(n)o: ")
    s.line("", "\nDelete polynomial +7X ? (y)es/(n)o: ")
    s.line("n", "Deletion cancelled\n>")
    # At the command prompt too, also after a question answered on the same
    # line, and after blanks typed alone.
    for key in ["\r", "  \r", "\r"]:
        s.type(key)
        s.expect("\n>")
    s.line("del 1 n", "Deletion cancelled\n>")
    s.line("", "\n>")
    s.line("list", "There is 1 polynomial: \nPolinom 1: +7X\n>")
    check(s.settle() == "", "more after the prompt: %r" % s.text()[-100:])
    rows = s.screen()
    wanted = ["Deletion cancelled", ">", ">", ">", ">del 1 n",
              "Number of the deleted polynomial: Delete polynomial +7X ? (y)es/(n)o: Deletion cancelled",
              ">", ">list",
              "There is 1 polynomial:", "Polinom 1: +7X", ">"]
    check(rows[-len(wanted):] == wanted, "the rows: %r" % rows[-len(wanted):])
    # A question longer than a row comes again whole.
    s.line("add 29 " + " ".join("%d 1000" % power for power in range(30)) + " =", "Degree X: >")
    high = "".join("+1000X^%d" % power for power in range(29, 1, -1))
    question = "Replace polynomial %s+1000X+1000 with %s+1000X+7 ? (y)es/(n)o:" % (high, high)
    s.line("edit 2 0 7 =", "(n)o: ")
    s.settle()
    s.type("\r")
    s.settle()
    rows = s.screen()
    check(rows[-1] == question and rows[-2].endswith("Degree X: " + question),
          "after the empty line: %r" % rows[-2:])
    s.line("n", "Replacing cancelled\n>")
    s.end_with_ctrl_d()


# --- keys typed while the program works --------------------------------------

# Where the long gcd's operands are stored, and two short gcds of them that
# take a few seconds (their answers typed with them).


def case_keys_typed_while_working_are_not_echoed(s):
    # Not on the progress line, nor anywhere: after the work they are read
    # and shown after the prompt as typed.
    dense_setup(s)
    s.line(LONG_PRODUCTS, PROGRESS + "1 s (Ctrl-C stops)")
    s.type("hlp\r")
    s.expect("Result: >", timeout=120)
    s.expect("hlp\nInvalid command\n>")
    rows = s.screen()
    check(rows[-3].endswith("Result: >hlp") and rows[-2:] == ["Invalid command", ">"],
          "the rows after the products: %r" % rows[-3:])
    check(not any("hlp" in row for row in rows[:-3]), "keys on the screen: %r" % rows[-8:])
    # Before Ctrl-C too, and then what was typed is gone.
    s.line(LONG_PRODUCTS, PROGRESS + "1 s (Ctrl-C stops)")
    s.type("hlp\r")
    time.sleep(0.3)
    s.type(CTRL_C)
    s.expect("Interrupted\n>")
    check(s.settle() == "", "output after the new prompt: %r" % s.text()[-100:])
    rows = s.screen()
    check(rows[-2:] == ["Interrupted", ">"] and rows[-3].endswith("Formula :"),
          "the rows after Ctrl-C: %r" % rows[-4:])
    check(sum("hlp" in row for row in rows) == 1, "keys on the screen: %r" % rows[-8:])
    # Stopped while it works, the shell has the terminal's own modes; keys
    # typed after fg are not echoed either.
    s.line(LONG_PRODUCTS, PROGRESS + "1 s (Ctrl-C stops)")
    s.type(CTRL_Z)
    s.expect("[stopped: %s]\n" % MODES_KEPT)
    s.type("fg\r")
    time.sleep(0.3)
    s.type("lst\r")
    s.expect("Result: >", timeout=120)
    s.expect("lst\nInvalid command\n>")
    check(s.text().count("lst") == 1, "keys echoed after fg: %r" % s.text()[-300:])
    s.end_with_ctrl_d()
    s.expect("[ended: %s]\n" % MODES_KEPT)


# --- the person's own readline settings --------------------------------------

# vi keys, a key bound to a line in this program only, lines readline does not
# understand and a bell that would ring on standard error.
INPUTRC = """set editing-mode vi
set bell-style audible
$if polycalc
"\\C-xl": "list\\n"
$endif
no such line
set no-such-variable on
"""


def case_the_persons_inputrc_shapes_the_editing(s):
    # vi: Escape, h back over "s", i inserts before it.
    s.type("lst" + ESC)
    s.settle()
    s.type("hii\r")
    s.expect("There is no polynomial.\n>")
    s.type("\x18l")
    s.expect("list\nThere is no polynomial.\n>")
    # Backspace on an empty line rings the bell: nowhere.
    s.type("i" + BACKSPACE + BACKSPACE)
    s.settle()
    check("\x07" not in s.raw.decode("latin-1"), "the bell rang: %r" % s.raw[-100:])
    s.end_with_ctrl_d()


def case_inputrc_named_by_the_environment(s):
    # INPUTRC wins over ~/.inputrc, which binds the same key otherwise.
    s.type("\x18l")
    s.expect("There is no polynomial.\n>")
    s.end_with_ctrl_d()


# --- a window resized at a question that wraps --------------------------------

def case_resized_at_a_wrapped_question(s):
    s.resize(40, 25)
    for command in STORE_TWO + ["edit 2 1 1 0 11 ="]:
        s.type(command + "\r")
        s.expect_on_screen("Degree X: >" if command.startswith("add") else "(n)o:")
    question = ("Degree X: Coefficient: Degree X: Coefficient: Degree X: "
                "Replace polynomial +X^2-1 with +X^2+X+11 ? (y)es/(n)o: ")
    s.type("ab")
    s.settle()
    for columns in [120, 25, 60]:
        s.resize(40, columns)
        # Shown whole again below, laid out for the new width (which the
        # screen's rows show, not the text written).
        s.settle()
        rows = s.screen()
        check(rows[-2:] == [question + "ab"] * 2, "at %d columns the lines are %r" % (columns, rows[-3:]))
    # And edited as before.
    s.type(BACKSPACE * 2 + "y\r")
    s.line("list", "Polinom 2: +X^2+X+11\n>")
    s.end_with_ctrl_d()


# --- a long line pasted at once ------------------------------------------------

def case_long_pasted_line(s):
    # 601 terms in one line of 6000 bytes, over the 4095 that a terminal's
    # own line editing keeps; then erasing keys on the line typed after it.
    terms = " ".join("%d -1000" % power for power in range(600, -1, -1))
    s.type("add 600 " + terms + " =\r")
    s.expect("Degree X: >", timeout=20)
    s.type("lust" + BACKSPACE * 3 + "ist\r")
    listed = s.expect("\n>", timeout=20)
    wanted = "".join("-1000X^%d" % power for power in range(600, 1, -1)) + "-1000X-1000"
    check(listed.endswith("There is 1 polynomial: \nPolinom 1: " + wanted + "\n>"),
          "the listing: %r" % listed[-200:])
    s.type("hello world" + CTRL_W + CTRL_W + "lis" + CTRL_U + "list\r")
    s.expect("There is 1 polynomial: ")
    s.end_with_ctrl_d()


# --- the progress line ------------------------------------------------------

# Two dense polynomials: the product of X^(2^i)+1 for i = 0..18 and X-2
# (-2, then -1s, then 1: of degree 524288; all ones alone would be a constant
# whose products take no transform) and of X-16384 and -X^(2^i)+1 for
# i = 1..17. The binomials are then deleted, so that the two are numbers 1
# and 2 and the formula's line can hold 248 of their products; they cancel to
# the short "Result: ".
DENSE_BINOMIALS = (["add %d %d 1 0 1 =" % (2 ** i, 2 ** i) for i in range(19)] + ["add 1 1 1 0 -2 ="] +
                   ["add 1 1 1 0 -16384 ="] + ["add %d %d -1 0 1 =" % (2 ** i, 2 ** i) for i in range(1, 18)])
DENSE_PRODUCTS = ["op " + "*".join(str(n) for n in range(1, 21)) + " y",
                  "op " + "*".join(str(n) for n in range(21, 39)) + " y"]
LONG_PRODUCTS = "op " + "+".join(["1*2-1*2"] * 124)


def dense_setup(s):
    for command in DENSE_BINOMIALS:
        s.line(command, "Degree X: >")
    # Each product is written twice, megabytes that no check reads.
    for number, command in enumerate(DENSE_PRODUCTS, len(DENSE_BINOMIALS) + 1):
        s.type(command + "\r")
        s.skip_to("polynomial %d\n>" % number)
    s.type("del 1 y " * len(DENSE_BINOMIALS) + "\r")
    for _ in DENSE_BINOMIALS:
        s.expect("The polynomial 1 has been deleted\n>")


def case_progress_line_on_long_work(s):
    dense_setup(s)
    s.line(LONG_PRODUCTS, "Formula : ")
    s.expect(PROGRESS + "1 s (Ctrl-C stops)", timeout=3)
    check("Result:" not in s.text()[s.mark:], "the products finished too soon: make them more")
    s.expect("Result: >", timeout=120)
    rows = s.screen()
    check(rows[-1] == "Formula : Result: >", "the last row is %r" % rows[-1])
    check(not any(PROGRESS in row for row in rows), "the progress line stayed: %r" % rows[-3:])
    # Rewritten in place as the seconds go by, until Ctrl-C stops the work.
    start = len(s.text())
    s.line(LONG_PRODUCTS, "Formula : ")
    s.expect(PROGRESS + "1 s (Ctrl-C stops)", timeout=3)
    s.expect(PROGRESS + "2 s (Ctrl-C stops)", timeout=3)
    shown = s.text()[start:].count(PROGRESS)
    check("Result:" not in s.text()[start:], "the products finished too soon: make them more")
    s.type(CTRL_C)
    s.expect("Interrupted\n>")
    rows = s.screen()
    check(rows[-3:] == ["Formula :", "Interrupted", ">"], "the rows after Ctrl-C: %r" % rows[-3:])
    check(not any(PROGRESS in row for row in rows), "the progress line stayed: %r" % rows[-4:])
    check(shown <= 5, "the line was written %d times in 2 s" % shown)
    s.end_with_ctrl_d()


def case_no_progress_line_on_short_work(s):
    store_two(s)
    for command, end in [("op 1*2*1*2 y", "polynomial 3\n>"), ("gcd 1 2 3 = y", "polynomial 4\n>"),
                         ("div 3 1 y n", "polynomial 5\n>")]:
        s.line(command, end)
    # Waiting for an answer is no work, however long.
    s.line("add 1", "Degree X: ")
    time.sleep(1.6)
    s.line("=", ">")
    s.settle()
    check(PROGRESS not in s.text(), "a progress line: %r" % s.text()[-300:])
    s.end_with_ctrl_d()


# --- a terminal for input only: no line editor, Ctrl-C all the same ----------

def case_plain_terminal_input(s):
    # No progress line either where the output is no terminal.
    interrupt_long_gcd(s, wait=1.6)
    check(PROGRESS not in s.text(), "a progress line in the output: %r" % s.text()[-300:])
    s.line("del %d y add 2 2 1 0 -1 = list" % LAST, "Polinom %d: +X^2-1\n>" % LAST)
    # An empty line shows nothing again where the output is no screen.
    s.type("\r")
    check(s.settle() == "", "output after an empty line: %r" % s.text()[-100:])
    check("\x1b" not in s.raw.decode("latin-1"), "escape codes in the output: %r" % s.raw[-200:])
    s.end_with_ctrl_d()


CASES = {
    "up_arrow_repeats_earlier_lines": (case_up_arrow_repeats_earlier_lines, {}),
    "left_arrow_edits_the_line": (case_left_arrow_edits_the_line, {}),
    "cursor_keys_edit_the_line": (case_cursor_keys_edit_the_line, {}),
    "unknown_keys_are_dropped": (case_unknown_keys_are_dropped, {}),
    "tab_completes_command_words": (case_tab_completes_command_words, {}),
    "tab_completes_nothing_but_command_words": (case_tab_completes_nothing_but_command_words, {"file": "12345.txt"}),
    "several_answers_on_one_line": (case_several_answers_on_one_line, {}),
    "ctrl_z_stops_and_fg_goes_on_editing": (case_ctrl_z_stops_and_fg_goes_on_editing, {"job_control": True}),
    "ctrl_c_stops_a_long_gcd": (case_ctrl_c_stops_a_long_gcd, {}),
    "ctrl_c_at_the_prompt": (case_ctrl_c_at_the_prompt, {}),
    "ctrl_c_while_a_command_waits": (case_ctrl_c_while_a_command_waits, {}),
    "ctrl_d_ends_the_run": (case_ctrl_d_ends_the_run, {}),
    "ctrl_d_inside_a_command": (case_ctrl_d_inside_a_command, {}),
    "interrupted_on_its_own_line_after_a_typed_line": (case_interrupted_on_its_own_line_after_a_typed_line, {}),
    "interrupted_on_its_own_line_in_a_file": (case_interrupted_on_its_own_line_in_a_file, {"stdout_pipe": True}),
    "empty_line_at_a_prompt_shows_it_again": (case_empty_line_at_a_prompt_shows_it_again, {}),
    "keys_typed_while_working_are_not_echoed": (case_keys_typed_while_working_are_not_echoed,
                                                {"job_control": True}),
    "the_persons_inputrc_shapes_the_editing": (case_the_persons_inputrc_shapes_the_editing,
                                               {"home_files": {".inputrc": INPUTRC}}),
    "inputrc_named_by_the_environment": (case_inputrc_named_by_the_environment,
                                         {"home_files": {".inputrc": '"\\C-xl": "hlp\\n"\n',
                                                         "mine": '"\\C-xl": "list\\n"\n'},
                                          "env": {"INPUTRC": "$HOME/mine"}}),
    "resized_at_a_wrapped_question": (case_resized_at_a_wrapped_question, {}),
    "long_pasted_line": (case_long_pasted_line, {}),
    "progress_line_on_long_work": (case_progress_line_on_long_work, {}),
    "no_progress_line_on_short_work": (case_no_progress_line_on_short_work, {}),
    "plain_terminal_input": (case_plain_terminal_input, {"stdout_pipe": True}),
}
# readline's own: its init file, and a window resized while it shows a line.
LINE_EDITING_CASES = {"the_persons_inputrc_shapes_the_editing", "inputrc_named_by_the_environment",
                      "resized_at_a_wrapped_question"}
# The program's own key reader's (readline takes keys it has no binding for
# as text, or as it is told).
KEY_READER_CASES = {"unknown_keys_are_dropped"}


def main():
    if sys.argv[1:] == ["--list"]:
        print(";".join(CASES))
        return 0
    program, name = os.path.abspath(sys.argv[1]), sys.argv[2]
    if "--no-line-editing" in sys.argv[3:]:
        if name in LINE_EDITING_CASES:
            print("skipped: this build has no line editor")
            return SKIPPED
    elif name in KEY_READER_CASES:
        print("skipped: readline reads the keys in this build")
        return SKIPPED
    reason = no_pseudo_terminal()
    if reason:
        print(reason)
        return SKIPPED
    run, options = CASES[name]
    with tempfile.TemporaryDirectory() as cwd:
        if "file" in options:
            open(os.path.join(cwd, options["file"]), "w").close()
        s = Session(program, stdout_pipe=options.get("stdout_pipe", False), cwd=cwd,
                    job_control=options.get("job_control", False), home_files=options.get("home_files"),
                    env=options.get("env"))
        started = time.monotonic()

        def whole_case(s):
            s.expect(" exit     exit\n>")
            run(s)

        status = run_and_close(s, whole_case, lambda: "whole output:\n" + s.text()[-3000:])
        if status == 0:
            print("passed in %.2f s" % (time.monotonic() - started))
    return status


if __name__ == "__main__":
    sys.exit(main())
