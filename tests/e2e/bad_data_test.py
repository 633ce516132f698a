#!/usr/bin/env python3
"""End to end: the real game started on its own data with one fault at a time.

Each row of the table makes one fault in a copy of the game's data folder (loose files with
their descriptors, or the one pack `vla pak build` makes of them) and names the outcome: the
engine's fatal report, with its exact type, code and text, in gamelog.txt and ehslog.txt, or
an exact warning line in gamelog.txt with the game running on to its main loop (a fault the
engine reads past without a word, such as an unknown technique keyword, runs on with no
warning at all). Every run has a time limit, so a hang fails; a crash (a signal or
a status other than 0) fails; a run that ends some other way than its row says fails.

Usage: bad_data_test.py QUIBBET_BINARY VLA_BINARY GAME_DATA_DIR [ROW_NAME_PART ...]
"""
import os
import re
import shutil
import signal
import struct
import subprocess
import sys
import tempfile
import time

RUN_LIMIT = 30  # seconds a run may take to end by itself or to reach its main loop
MAIN_LOOP_LINE = "Loading highscore data..."  # the main screen is being prepared
SEP3 = "|" + ":" * 51 + "|"
CLOSING = "\n|" + "-" * 51 + "|\n|" + "-" * 51 + "|\n--==: End of log.\n|" + "-" * 51 + \
    "|\n|" + "-" * 51 + "|\n\n"


class Fatal:
    """The run ends by itself with one engine error reported in both files; the warning line,
    when given, is logged before it, and so is log_line."""

    def __init__(self, kind, desc, code=0, warning=None, log_line=None):
        self.kind, self.desc, self.code = kind, desc, code
        self.warning, self.log_line = warning, log_line

    def __str__(self):
        return "%s error \"%s\"" % (self.kind, self.desc)


class PlainFatal:
    """The run ends by itself with a plain-text error, which the top-level handler writes as
    one kind-6 line in gamelog.txt and nowhere else."""

    def __init__(self, text):
        self.text, self.warning, self.log_line = text, None, None

    def __str__(self):
        return "plain error \"%s\"" % self.text


class RunsOn:
    """The run reaches its main loop with this warning line logged (or none at all) and no
    report; log_line, when given, is logged too."""

    def __init__(self, warning=None, log_line=None):
        self.warning, self.log_line = warning, log_line

    def __str__(self):
        return "runs on" + (" with warning \"%s\"" % self.warning if self.warning else "")


# --- making faults --------------------------------------------------------------------------

def edit(path, old, new, count=1):
    with open(path, encoding="latin-1") as f:
        text = f.read()
    if text.count(old) < count:
        raise SystemExit("bad_data_test: %r not found in %s" % (old, path))
    with open(path, "w", encoding="latin-1") as f:
        f.write(text.replace(old, new, count))


def truncate(path, size):
    with open(path, "r+b") as f:
        f.truncate(size)


def pak_index(pak):
    """Entries of a pack's index: (strID, field offset of its offset/size/tag/... block)."""
    count = struct.unpack_from("<i", pak, 0)[0]
    pos, entries = 4, []
    for _ in range(count):
        sid_end = pak.index(b"\0", pos)
        type_end = pak.index(b"\0", sid_end + 1)
        entries.append((pak[pos:sid_end].decode(), type_end + 1))
        pos = type_end + 1 + 24
    return entries


def edit_pak(path, change):
    """Calls change(pak bytearray, {strID: position of its offset field}) and writes the pack."""
    with open(path, "rb") as f:
        pak = bytearray(f.read())
    change(pak, dict(pak_index(pak)))
    with open(path, "wb") as f:
        f.write(pak)


def pak_field(pak, fields, sid, n):
    """Field n (0 offset, 1 size, 2 tag, 3..5 data1..3) of entry sid."""
    return struct.unpack_from("<i", pak, fields[sid] + 4 * n)[0]


def set_pak_field(pak, fields, sid, n, value):
    struct.pack_into("<i", pak, fields[sid] + 4 * n, value)


def lie_region_past_end(pak, fields):
    # The tile texture's bytes said to start beyond the end of the pack.
    set_pak_field(pak, fields, "TEX_TILE", 0, len(pak) + 100)


def cut_inside_index(path):
    # The pack ends in the middle of the third entry: its count promises more.
    with open(path, "rb") as f:
        pak = f.read()
    truncate(path, pak_index(pak)[2][1] + 10)


def nest_deep(path, levels=200000):
    # A chain of tiles far deeper than any screen, made here rather than kept as a fixture.
    chain = "".join('<tile id="DEEP%d">' % i for i in range(1, levels + 1))
    edit(path, "</desktop>", chain + "</tile>" * levels + "</desktop>")


def lie_music_size(pak, fields):
    set_pak_field(pak, fields, "MUS_GAME", 1, pak_field(pak, fields, "MUS_GAME", 1) + 1000000)


def lie_sound_region(pak, fields):
    set_pak_field(pak, fields, "SND_PIECEMOVE", 0, len(pak) - 10)


def lie_texture_bytes(pak, fields):
    # The tile texture's entry names the music's bytes: a region inside the file, of the wrong
    # kind.
    for n in (0, 1):
        set_pak_field(pak, fields, "TEX_TILE", n, pak_field(pak, fields, "MUS_GAME", n))


def lie_negative_size(pak, fields):
    set_pak_field(pak, fields, "TEX_TILE", 1, -5)


# Rows: name, data form ("files" or "pak"), how to make the fault in the DATA folder, outcome.
ROWS = [
    ("missing texture file", "files",
     lambda d: os.remove(d + "/textures/tile.png"),
     Fatal("Game", "Cannot find file declared in ResPack. Filename = textures/tile.png")),
    ("zero-byte texture file", "files",
     lambda d: truncate(d + "/textures/tile.png", 0),
     Fatal("General", "Wrong resource file - check if it exists!")),
    ("truncated PNG", "files",
     lambda d: truncate(d + "/textures/tile.png", os.path.getsize(d + "/textures/tile.png") // 2),
     Fatal("General", "Cannot create texture object!")),
    ("GUI element of an unknown class", "files",
     lambda d: edit(d + "/gui/mainwindow.xml", '<tile id="TILE_MW_BESTRESULT"',
                    '<tyle id="TILE_MW_BESTRESULT"'),
     Fatal("Game", "Cannot add GUI element: invalid class! Class ID = tyle "
                   "Element ID = TILE_MW_BESTRESULT")),
    ("GUI element with an unknown parameter", "files",
     lambda d: edit(d + "/gui/mainwindow.xml", '<tile id="TILE_MW_BESTRESULT"',
                    '<tile id="TILE_MW_BESTRESULT" colour="1 1 1 1"'),
     Fatal("Game", "Cannot process GUI element param: invalid param name! Param name = colour")),
    ("GUI rectangle with three numbers", "files",
     lambda d: edit(d + "/gui/mainwindow.xml", 'coords="25 418 180 110"', 'coords="25 418 180"'),
     RunsOn()),
    ("GUI rectangle with an empty value", "files",
     lambda d: edit(d + "/gui/mainwindow.xml", 'coords="25 418 180 110"', 'coords=""'),
     Fatal("General", "CGUIValue error: current type is not GUIRECT!",
           warning="Cannot process GUI element param: value string is empty!")),
    ("GUI action with an empty value", "files",
     lambda d: edit(d + "/gui/mainwindow.xml", 'on_press="BTN_MW_HELP_ONPRESS"', 'on_press=""'),
     RunsOn(warning="Cannot process GUI element param: value string is empty!")),
    ("GUI style without parameters", "files",
     lambda d: open(d + "/gui/style_readout.xml", "w").write("<guistyle/>\n"),
     RunsOn(warning="Warning: an empty GUI style!")),
    ("GUI element naming an unknown technique", "files",
     lambda d: edit(d + "/gui/mainwindow.xml", 'technique="TEQ_STD2"', 'technique="TEQ_NONE"'),
     RunsOn(warning="Cannot find iID of technique with strID = TEQ_NONE")),
    ("GUI data without its closing tag", "files",
     lambda d: edit(d + "/gui/dialogs.xml", "</desktop>", ""),
     PlainFatal("XMLERROR: root element is not closed - GUI_DIALOGS")),
    ("GUI data nested 200 000 deep", "files",
     lambda d: nest_deep(d + "/gui/dialogs.xml"),
     Fatal("Game", "Cannot add GUI element: nested deeper than 1000 levels! "
                   "Element ID = DEEP1001")),
    ("font description without a width", "files",
     lambda d: edit(d + "/fonts/font1.xml", ' cs200="', ' xx200="'),
     Fatal("General", "Invalid character length!")),
    ("technique with an unknown keyword", "files",
     lambda d: edit(d + "/techniques/standard.xml", 's0_colorop="MODULATE"',
                    's0_colorop="MODULATEX"'),
     RunsOn(log_line="   +: 2 techniques loaded.")),
    ("zero-byte pack", "pak",
     lambda d: truncate(d + "/quibbet.pak", 0),
     Fatal("Game", "Error in GameModInit: invalid resource ID!",
           log_line="   +: 0 resources found.")),
    ("pack region past its end", "pak",
     lambda d: edit_pak(d + "/quibbet.pak", lie_region_past_end),
     Fatal("General", "Resource region lies outside its file! Filename = ./DATA/quibbet.pak")),
    ("pack with a negative size", "pak",
     lambda d: edit_pak(d + "/quibbet.pak", lie_negative_size),
     Fatal("General", "Invalide resource name - check if resource file exist!")),
    ("pack cut inside its index", "pak",
     lambda d: cut_inside_index(d + "/quibbet.pak"),
     Fatal("General", "Resource pack ends inside its index! Filename = ./DATA/quibbet.pak")),
    # Sounds and music read their regions themselves; code 5: the region cannot be opened.
    ("pack music size past its end", "pak",
     lambda d: edit_pak(d + "/quibbet.pak", lie_music_size),
     Fatal("General", "Cannot load music!", code=5)),
    ("pack sound region past its end", "pak",
     lambda d: edit_pak(d + "/quibbet.pak", lie_sound_region),
     Fatal("General", "Cannot load sample!", code=5)),
    ("pack texture naming the music's bytes", "pak",
     lambda d: edit_pak(d + "/quibbet.pak", lie_texture_bytes),
     Fatal("General", "Cannot create texture object!")),
]


# --- running the game -----------------------------------------------------------------------

def read(path):
    try:
        with open(path, encoding="latin-1") as f:
            return f.read()
    except FileNotFoundError:
        return None


def wait_exit(proc, limit):
    try:
        return proc.wait(timeout=limit)
    except subprocess.TimeoutExpired:
        proc.kill()
        proc.wait()
        return None


def run_row(game, run, outcome):
    """Runs the game in run/ and returns a list of problems (empty when the row holds)."""
    env = dict(os.environ, XDG_RUNTIME_DIR=run)
    proc = subprocess.Popen([game], cwd=run, env=env, stdout=subprocess.DEVNULL,
                            stderr=subprocess.DEVNULL)
    problems = []
    if isinstance(outcome, RunsOn):
        deadline = time.monotonic() + RUN_LIMIT
        while time.monotonic() < deadline and proc.poll() is None:
            if MAIN_LOOP_LINE in (read(run + "/gamelog.txt") or ""):
                break
            time.sleep(0.05)
        if proc.poll() is None and MAIN_LOOP_LINE in (read(run + "/gamelog.txt") or ""):
            time.sleep(1.0)  # frames of the main loop
        if proc.poll() is not None:
            problems.append("ended by itself, status %d" % proc.returncode)
        else:
            proc.send_signal(signal.SIGTERM)  # a quit request, as closing the window
            status = wait_exit(proc, 30)
            if status is None:
                problems.append("did not end after a quit request")
            elif status != 0:
                problems.append("exit status %d after a quit request" % status)
    else:
        status = wait_exit(proc, RUN_LIMIT)
        if status is None:
            problems.append("hang: still running after %d s" % RUN_LIMIT)
        elif status != 0:
            problems.append("exit status %d" % status)

    log = read(run + "/gamelog.txt") or ""
    ehs = read(run + "/ehslog.txt")
    if not log.endswith(CLOSING):
        problems.append("gamelog.txt does not end with the closing block")
    if isinstance(outcome, Fatal):
        block = re.search(
            r"\n\n" + re.escape(SEP3) + r"\n !!!: Fatal error!\n !!!: Error type: " +
            re.escape(outcome.kind) + r"\.\n !!!: Error code: %d\n !!!: Error desc: " % outcome.code +
            re.escape(outcome.desc) + r"\n !!!: Error location: \n !!!:    File: \S+\.cpp\n"
            r" !!!:    Line: \d+\n !!!: Last called Lua function name: \n" +
            re.escape(SEP3) + r"\n\n", log)
        if not block:
            problems.append("no report block for %s" % outcome)
        if log.count("Fatal error!") != 1:
            problems.append("%d reports in gamelog.txt" % log.count("Fatal error!"))
        if ehs is None:
            problems.append("no ehslog.txt")
        else:
            if ("\nException type: %s.\n" % outcome.kind) not in ehs:
                problems.append("ehslog.txt type is not %s" % outcome.kind)
            if ("\nException desc: %s\n" % outcome.desc) not in ehs:
                problems.append("ehslog.txt description is not \"%s\"" % outcome.desc)
            if ehs.count("Exception desc: ") != 1:
                problems.append("%d reports in ehslog.txt" % ehs.count("Exception desc: "))
    elif isinstance(outcome, PlainFatal):
        if [line for line in log.split("\n") if line.startswith(" !!!: ")] != \
                [" !!!: " + outcome.text]:
            problems.append("not the one fatal line \"%s\"" % outcome.text)
        if ehs is not None:
            problems.append("ehslog.txt written for a plain-text error")
    else:
        if "Fatal error!" in log or " !!!: " in log:
            problems.append("a fatal report in gamelog.txt")
        if ehs is not None:
            problems.append("ehslog.txt written")
        if MAIN_LOOP_LINE not in log:
            problems.append("the main screen was never prepared")
    warnings = [line[4:] for line in log.split("\n") if line.startswith(" !: ")]
    if outcome.warning is not None and outcome.warning not in warnings:
        problems.append("no warning line \"%s\"" % outcome.warning)
    if isinstance(outcome, RunsOn) and outcome.warning is None and warnings:
        problems.append("unexpected warnings %s" % warnings)
    if outcome.log_line is not None and ("\n" + outcome.log_line + "\n") not in log:
        problems.append("no log line \"%s\"" % outcome.log_line)
    if problems:
        fatal = [line for line in log.split("\n") if line.startswith(" !!!: ")]
        warns = [line for line in log.split("\n") if line.startswith(" !: ")]
        problems.append("log says: %s" % (fatal + warns[:5]))
    return problems


def main():
    game, vla, data = (os.path.abspath(a) for a in sys.argv[1:4])
    wanted = sys.argv[4:]
    top = tempfile.mkdtemp(prefix="bad-data-")
    failed = 0
    try:
        pak = os.path.join(top, "quibbet.pak")
        subprocess.run([vla, "pak", "build", pak, data], check=True, stdout=subprocess.DEVNULL)
        for number, (name, form, make, outcome) in enumerate(ROWS):
            if wanted and not any(w in name for w in wanted):
                continue
            run = os.path.join(top, "row%02d" % number)
            os.mkdir(run)
            if form == "files":
                shutil.copytree(data, run + "/DATA")
                if os.path.exists(run + "/DATA/qbhs.dat"):
                    os.remove(run + "/DATA/qbhs.dat")
            else:
                os.mkdir(run + "/DATA")
                shutil.copy(pak, run + "/DATA/quibbet.pak")
            make(run + "/DATA")
            started = time.monotonic()
            problems = run_row(game, run, outcome)
            took = time.monotonic() - started
            if problems:
                failed += 1
                print("FAIL %-40s expected %s (%.1f s)" % (name, outcome, took))
                for problem in problems:
                    print("       " + problem)
            else:
                print("ok   %-40s %s (%.1f s)" % (name, outcome, took))
            sys.stdout.flush()
    finally:
        shutil.rmtree(top, ignore_errors=True)
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
