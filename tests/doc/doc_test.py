#!/usr/bin/env python3
"""Checks that what the manual page and the README show is what polycalc does.

Usage: doc_test.py examples FILE PROGRAM
       doc_test.py messages MANUAL GROFF HEADER...

examples: runs every example in FILE, a README (Markdown) or a manual page
(roff), and compares what polycalc writes with what the example shows, byte
for byte. An example is a block of the file:
- a shell session: its first line begins with "$ "; a command (continued on
  lines beginning with "> " while it ends with "|" or "\\") is followed by
  exactly what it writes, up to the next command or the block's end (the
  last line without an end of line). It runs in bash with `polycalc` and
  `./build/polycalc` both the program;
- in the manual page, a transcript of a terminal: what is typed is in bold,
  at the end of its line. It shows what polycalc writes after its list of
  commands when those lines are typed, each followed by Enter (and then
  the one end of line of the end of input, unless exit was typed last).
In a manual page the blocks are those between .EX and .EE; in a README, the
fenced blocks that begin with "$ ".

messages: every text in the HEADERs (each string literal, adjacent ones
joined) appears in the manual page as GROFF renders it, blanks aside.
"""

import os
import re
import subprocess
import sys
import tempfile

# The roff escapes an example may hold, and what they stand for; a typed part
# is marked by \fB ... \fP (or \fR).
ROFF_ESCAPES = {r"\-": "-", r"\(aq": "'", r"\e": "\\", r"\&": "", r"\(rs": "\\"}
BOLD, REGULAR = "\x01", "\x02"


class Failure(Exception):
    pass


def roff_text(line):
    """The text of a line of a no-fill block, with BOLD and REGULAR marking fonts."""
    out, i = [], 0
    while i < len(line):
        if line[i] != "\\":
            out.append(line[i])
            i += 1
            continue
        for escape, text in list(ROFF_ESCAPES.items()) + [(r"\fB", BOLD), (r"\fP", REGULAR), (r"\fR", REGULAR)]:
            if line.startswith(escape, i):
                out.append(text)
                i += len(escape)
                break
        else:
            raise Failure("an escape this test does not know, in: %r" % line)
    return "".join(out)


def manual_blocks(path):
    blocks, block = [], None
    with open(path, encoding="utf-8") as f:
        for line in f.read().split("\n"):
            if line == ".EX":
                block = []
            elif line == ".EE":
                blocks.append(block)
                block = None
            elif block is not None:
                if line.startswith("."):
                    raise Failure("a request inside an example: %r" % line)
                block.append(roff_text(line))
    return blocks


def readme_blocks(path):
    blocks, block = [], None
    with open(path, encoding="utf-8") as f:
        for line in f.read().split("\n"):
            if line.startswith("```"):
                if block is not None and block and block[0].startswith("$ "):
                    blocks.append(block)
                block = [] if block is None else None
            elif block is not None:
                block.append(line)
    return blocks


class Runner:
    def __init__(self, program):
        self.dir = tempfile.TemporaryDirectory()
        os.mkdir(os.path.join(self.dir.name, "build"))
        for link in ["polycalc", "build/polycalc"]:
            os.symlink(os.path.abspath(program), os.path.join(self.dir.name, link))
        self.env = {"PATH": self.dir.name + ":/usr/bin:/bin", "HOME": self.dir.name, "LC_ALL": "C"}

    def shell(self, command):
        done = subprocess.run(["bash", "-c", command], cwd=self.dir.name, env=self.env,
                              capture_output=True, timeout=60)
        if done.stderr:
            raise Failure("%s\nwrote on standard error: %r" % (command, done.stderr[:300]))
        return done.stdout.decode("latin-1")

    def piped(self, typed):
        done = subprocess.run(["polycalc"], input=typed.encode("latin-1"), cwd=self.dir.name, env=self.env,
                              capture_output=True, timeout=60)
        return done.stdout.decode("latin-1")


def compare(what, shown, written):
    if shown != written:
        raise Failure("%s\nshown:\n%s\nwritten:\n%s" % (what, shown, written))


def run_session(runner, block):
    """A shell session: commands and what each writes."""
    i = 0
    while i < len(block):
        command = block[i][2:]
        i += 1
        while re.search(r"[|\\]$", command) and i < len(block) and block[i].startswith("> "):
            command += "\n" + block[i][2:]
            i += 1
        shown = []
        while i < len(block) and not block[i].startswith("$ "):
            shown.append(block[i])
            i += 1
        compare("$ " + command, "\n".join(shown), runner.shell(command))


def run_transcript(runner, block):
    """A terminal's transcript: typed parts in bold at the ends of lines."""
    typed, shown = [], []
    for number, line in enumerate(block):
        last = number == len(block) - 1
        if BOLD not in line:
            if REGULAR in line:
                raise Failure("a font change without bold in %r" % line)
            shown.append(line if last else line + "\n")
            continue
        before, _, rest = line.partition(BOLD)
        keys, _, after = rest.partition(REGULAR)
        if after or BOLD in keys or REGULAR in before:
            raise Failure("typed text must end its line: %r" % line)
        typed.append(keys + "\n")
        shown.append(before)
    if not typed:
        raise Failure("an example that is neither a shell session nor typed at a terminal:\n"
                      + "\n".join(block))
    commands_list = runner.piped("exit\n")[:-1]
    # Ending where polycalc waits, the input ends there, and polycalc ends
    # its last line (as EXIT STATUS says), which the transcript leaves out.
    at_end = "" if BOLD in block[-1] else "\n"
    compare("typed: %r" % "".join(typed), commands_list + "".join(shown) + at_end, runner.piped("".join(typed)))


def examples(path, program):
    runner = Runner(program)
    blocks = manual_blocks(path) if path.endswith(".1") else readme_blocks(path)
    if not blocks:
        raise Failure("no example found in " + path)
    for block in blocks:
        if block and block[0].startswith("$ "):
            run_session(runner, block)
        else:
            run_transcript(runner, block)
    print("%d examples of %s written as shown" % (len(blocks), os.path.basename(path)))


def messages(manual, groff, headers):
    source = ""
    for header in headers:
        with open(header, encoding="utf-8") as f:
            source += re.sub(r"//[^\n]*|^#[^\n]*", "", f.read(), flags=re.MULTILINE)
    literals = []
    for run in re.finditer(r'"(?:[^"\\\n]|\\.)*"(?:\s*"(?:[^"\\\n]|\\.)*")*', source):
        parts = re.findall(r'"((?:[^"\\\n]|\\.)*)"', run.group(0))
        literals.append("".join(parts).encode().decode("unicode_escape"))
    rendered = subprocess.run([groff, "-man", "-Tascii", "-P-c", "-P-b", "-P-u", "-rLL=5000n", "-rHY=0", manual],
                              capture_output=True, check=True).stdout.decode("ascii", "replace")
    page = " ".join(rendered.split())
    missing = [text for text in literals if " ".join(text.split()) not in page]
    if missing:
        raise Failure("not in the manual page:\n" + "\n".join(repr(text) for text in missing))
    print("all %d texts of %s in the manual page" % (len(literals), ", ".join(map(os.path.basename, headers))))


def main():
    try:
        if sys.argv[1] == "examples":
            examples(sys.argv[2], sys.argv[3])
        elif sys.argv[1] == "messages":
            messages(sys.argv[2], sys.argv[3], sys.argv[4:])
        else:
            raise Failure("unknown check " + sys.argv[1])
    except Failure as failure:
        print("FAILED:", failure)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
