#!/usr/bin/python3
"""scripts/run.sh as a newcomer meets it on a machine without a display:
in a fresh home of its own it must print the path of a PNG of the virtual
screen (the test pattern it put there) and its size, and end with 0.

Between two such runs the program runs from run.sh in the same prefix and
takes a capture by a second start, is killed (kill -9) and started again
for another; then "run.sh -QUIT" from another shell ends it. The running
number is on disk as soon as a capture took it; no file is ever written
over (inode and time stay): a numbered name that is taken (here by a file
put there while the program was down) makes the capture take the next
number. The stale temporary a killed save left beside the captures goes
with the next save.
  run_headless_check.py RUN_SH WORK_DIR"""
import os
import shutil
import signal
import subprocess
import sys
import time

import numpy
from PIL import Image

sys.dont_write_bytecode = True  # nothing compiled lands in the source tree
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "..",
                                "scripts", "lib"))
import profile_destination  # noqa: E402  (the section reader of the run command)


def run(run_sh, env):
    """run.sh's two lines: the capture's path and what identify says."""
    done = subprocess.run(["bash", run_sh], env=env, capture_output=True, text=True,
                          timeout=900, check=False)
    sys.stderr.write(done.stderr)
    print(done.stdout)
    assert done.returncode == 0, f"run.sh ended with {done.returncode}"
    lines = done.stdout.strip().split("\n")
    assert len(lines) == 2, lines
    return lines


def wait_for(condition, seconds, what):
    end = time.time() + seconds
    while not condition():
        assert time.time() < end, f"waited {seconds} s for {what}"
        time.sleep(0.2)


def program_pids(prefix):
    """The processes of Brightwarden.exe in the prefix."""
    pids = []
    for entry in os.listdir("/proc"):
        try:
            environ = open(f"/proc/{entry}/environ", "rb").read().split(b"\0")
            cmdline = open(f"/proc/{entry}/cmdline", "rb").read().lower()
        except (OSError, ValueError):
            continue
        if f"WINEPREFIX={prefix}".encode() in environ and b"brightwarden.exe" in cmdline:
            pids.append(int(entry))
    return pids


def end_programs(prefix, instances=()):
    """Kills what runs in the prefix (what a failed check left); each
    instance's run.sh then ends and takes its screen and Wine with it."""
    for pid in program_pids(prefix):
        os.kill(pid, signal.SIGKILL)
    for instance in instances:
        try:
            instance.process.wait(timeout=60)
        except subprocess.TimeoutExpired:
            instance.process.kill()


def lines_of(path):
    return open(path).read().splitlines() if os.path.exists(path) else []


def captures(folder):
    """Each PNG with its inode and time, by name."""
    return {name: (os.stat(os.path.join(folder, name)).st_ino,
                   os.stat(os.path.join(folder, name)).st_mtime_ns)
            for name in os.listdir(folder) if name.endswith(".png")}


def whole_png(path):
    try:
        with Image.open(path) as image:
            image.load()
        return True
    except (OSError, SyntaxError):
        return False


class Instance:
    """Brightwarden.exe started by "run.sh -MINIMIZE", which keeps running."""

    def __init__(self, run_sh, env, log, started):
        taken = len(lines_of(log))
        self.process = subprocess.Popen(["bash", run_sh, "-MINIMIZE"], env=env,
                                        stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL)
        started.append(self)
        # The instance logs its own command line once it runs its loop.
        wait_for(lambda: len(lines_of(log)) > taken, 120, "the instance's start")

    def execute(self, run_sh, env, folder):
        """A second start runs "Screen"; the name of the capture it adds."""
        before = set(captures(folder))
        subprocess.run(["bash", run_sh, "-EXECUTE", "Screen"], env=env, stdin=subprocess.DEVNULL,
                       stdout=subprocess.DEVNULL, timeout=120, check=True)
        added = []

        def arrived():
            added[:] = sorted(set(captures(folder)) - before)
            return len(added) == 1 and whole_png(os.path.join(folder, added[0]))
        wait_for(arrived, 60, "the capture of -EXECUTE Screen")
        return added[0]

    def wait_end(self, seconds, status=0):
        """run.sh ends with the program's exit status."""
        assert self.process.wait(timeout=seconds) == status, "run.sh of the instance"


def main():
    run_sh, work = sys.argv[1:3]
    prefix = os.path.join(work, "wineprefix")
    end_programs(prefix)
    shutil.rmtree(work, ignore_errors=True)
    os.makedirs(work)
    instances = []
    try:
        check(run_sh, work, prefix, instances)
    finally:
        end_programs(prefix, instances)


def check(run_sh, work, prefix, instances):
    env = dict(os.environ)
    env.pop("DISPLAY", None)
    env["BW_RUN_HOME"] = work
    log = os.path.join(work, "commands.log")
    env["BW_COMMAND_LOG"] = "Z:" + log.replace("/", "\\")
    folder = os.path.join(work, "captures")
    path, info = run(run_sh, env)
    first = open(path, "rb").read()

    # A save killed midway left its temporary an hour ago; one of a save
    # under way now is not the next save's to remove.
    stale, fresh = os.path.join(folder, "~bw1a2b.tmp"), os.path.join(folder, "~bw3c4d.tmp")
    for temporary in (stale, fresh):
        open(temporary, "wb").write(b"half a PNG")
    os.utime(stale, (time.time() - 3600,) * 2)
    instance = Instance(run_sh, env, log, instances)
    taken = [os.path.basename(path), instance.execute(run_sh, env, folder)]
    assert not os.path.exists(stale) and os.path.exists(fresh), (stale, fresh)
    os.remove(fresh)
    pids = program_pids(prefix)
    assert pids, "no Brightwarden.exe runs"
    for pid in pids:
        os.kill(pid, signal.SIGKILL)
    instance.wait_end(120, 128 + signal.SIGKILL)
    data = [os.path.join(root, "Options.kzc") for root, _, files in os.walk(prefix)
            if "Options.kzc" in files]
    assert len(data) == 1, data
    stored = profile_destination.read_section(data[0])
    assert stored is not None, "the options cannot be read"
    number = profile_destination.value_of(profile_destination.lines_of(stored),
                                          "iPrtNumber")
    assert number == b"2", number

    open(os.path.join(folder, "screen_002.png"), "wb").write(b"not the program's")
    kept = captures(folder)
    instance = Instance(run_sh, env, log, instances)
    taken.append(instance.execute(run_sh, env, folder))
    # "run.sh -QUIT" from another shell while the instance's run.sh runs.
    start = time.time()
    subprocess.run(["bash", run_sh, "-QUIT"], env=env, stdin=subprocess.DEVNULL,
                   stdout=subprocess.DEVNULL, timeout=30, check=True)
    assert time.time() - start < 30
    instance.wait_end(60)

    second, _ = run(run_sh, env)
    taken.append(os.path.basename(second))
    assert taken == [f"screen_{n:03d}.png" for n in (0, 1, 3, 4)], taken
    now = captures(folder)
    assert all(now[name] == kept[name] for name in kept), "a capture was written over"
    assert open(path, "rb").read() == first, "the first capture was written over"
    assert path.startswith(os.path.join(work, "captures")) and path.endswith(".png"), path
    with Image.open(path) as image:
        assert image.format == "PNG", image.format
        shot = numpy.asarray(image.convert("RGB")).astype(int)
    with Image.open(os.path.join(work, "pattern.png")) as pattern:
        expected = numpy.asarray(pattern.convert("RGB")).astype(int)
    assert shot.shape == expected.shape, (shot.shape, expected.shape)
    assert info.startswith(f"{shot.shape[1]} x {shot.shape[0]} pixels, PNG"), info
    assert info.endswith(f", {os.path.getsize(path)} bytes"), info
    # The screen is the pattern, except where a window of the program lies.
    same = (numpy.abs(shot - expected).max(axis=2) <= 4).mean()
    assert same > 0.5, f"only {same:.1%} of the capture is the pattern"
    # -QUIT saved the state.
    data = [os.path.join(root, "(ORV)App.kzc") for root, _, files in os.walk(work)
            if "(ORV)App.kzc" in files]
    assert data, "no saved application state"
    print(f"ok: {same:.1%} of the capture is the pattern")


if __name__ == "__main__":
    main()
