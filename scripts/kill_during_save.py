#!/usr/bin/env python3
"""Kills the program with SIGKILL at random moments of its exit save, many
times over, and counts what each kill left of the working file: the old plan,
the new one, or a cut one, and any temporary file left beside it.

    scripts/kill_during_save.py [--runs 200] [--mode normal|full|readonly] [--during exit|saveas] [PROGRAM]

PROGRAM is a built `kinetra` (default build/app/kinetra). The program runs on
the offscreen platform as if installed (a copy under a temporary prefix), so
its working file lies in $XDG_DATA_HOME/Kinetra, which the modes place:
  normal    a folder on the disk
  full      a small tmpfs with no room left for a second copy of the plan
  readonly  a tmpfs mounted read-only
The last two need root (mount). The exit save starts with SIGTERM, which the
program takes as a request to close; the SIGKILL follows after a random delay
drawn up to the time a whole exit takes.

With --during saveas the program runs on the X display of $DISPLAY (an Xvfb
with a window manager; xdotool drives it) and saves the plan on the field
over an existing plan in the data folder through Body Plan > SaveAs and the
file dialog; the SIGKILL comes at a random moment from the dialog's last key
to the end of the write. The plan saved over must be its old or its new
content, its ".bak" whole or absent, and no temporary file left.
"""
import argparse
import os
import random
import shutil
import signal
import subprocess
import sys
import tempfile
import time
import zlib

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))


def is_plan(data):
    try:
        text = zlib.decompress(data).decode("cp1252")
    except (zlib.error, UnicodeDecodeError):
        return False
    return "[frmBodyPlan_XY]" in text and text.endswith("\r\n\r\n")


def start(program, env):
    p = subprocess.Popen([program], env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    return p


def cpu_ticks(pid):
    with open("/proc/%d/stat" % pid) as f:
        fields = f.read().rsplit(")", 1)[1].split()
    return int(fields[11]) + int(fields[12])


def wait_started(p, timeout=60.0):
    # Started: the quit request handler is in place (SIGTERM caught) and the
    # start-up's burst of work is over (the live clock alone takes far less
    # than a whole processor).
    end = time.time() + timeout
    hz = os.sysconf("SC_CLK_TCK")
    while time.time() < end and p.poll() is None:
        with open("/proc/%d/status" % p.pid) as f:
            caught = [l for l in f if l.startswith("SigCgt:")]
        if caught and int(caught[0].split()[1], 16) & (1 << (signal.SIGTERM - 1)):
            break
        time.sleep(0.05)
    while time.time() < end and p.poll() is None:
        before = cpu_ticks(p.pid)
        time.sleep(0.5)
        if (cpu_ticks(p.pid) - before) / hz < 0.3:
            return True
    return False


def xdotool(*args):
    return subprocess.run(["xdotool", *args], capture_output=True, text=True).stdout.split()


def wait_window(name, timeout=20.0):
    end = time.time() + timeout
    while time.time() < end:
        found = xdotool("search", "--onlyvisible", "--name", name)
        if found:
            return found[0]
        time.sleep(0.1)
    return None


# When the kill may come, counted from the dialog's last key: SaveAs holds
# the program still for a second before it writes, so the kills are spread
# over the end of that pause, the backup and the write (≈ 1.4 s on a loaded
# machine), and a little after.
SAVE_AS_KILLS = (0.8, 1.8)


def save_as_runs(args, program, work, old):
    """SaveAs over an existing plan, killed at a random moment of it."""
    if "DISPLAY" not in os.environ:
        sys.exit("--during saveas needs an X display in $DISPLAY (Xvfb and a window manager)")
    new_plan = open(os.path.join(ROOT, "examples", "axon_chain.pln"), "rb").read()
    data_home = os.path.join(work, "data")
    config_home = os.path.join(work, "config")
    plans = os.path.join(work, "plans")
    env = dict(os.environ, XDG_DATA_HOME=data_home, XDG_CONFIG_HOME=config_home)
    counts = {"old": 0, "new": 0, "cut": 0, "missing": 0}
    backups = {"absent": 0, "whole": 0, "cut": 0}
    left_temp = 0
    skipped = 0
    for run in range(args.runs):
        for folder in (data_home, config_home, plans):
            shutil.rmtree(folder, ignore_errors=True)
            os.makedirs(folder)
        os.makedirs(os.path.join(data_home, "Kinetra"))
        # The field holds the axon chain; the plan saved over is the spike train.
        with open(os.path.join(data_home, "Kinetra", "default.ini"), "wb") as f:
            f.write(new_plan)
        target = os.path.join(plans, "lab.pln")
        with open(target, "wb") as f:
            f.write(old)
        p = start(program, env)
        main_window = wait_window("Kinetra Simulator")
        wait_started(p)
        if main_window is None or p.poll() is not None:
            skipped += 1
            p.kill()
            p.wait()
            continue
        xdotool("windowactivate", "--sync", main_window)
        xdotool("mousemove", "--window", main_window, "30", "10", "click", "1")
        time.sleep(0.3)
        xdotool("key", "Down", "Down", "Return")
        dialog = wait_window("S A V E")
        if dialog is None:
            skipped += 1
            p.kill()
            p.wait()
            continue
        time.sleep(0.3)
        xdotool("type", "--delay", "5", target)
        xdotool("key", "Return")
        time.sleep(0.3)
        # The dialog asks before it replaces a file.
        xdotool("key", "alt+y")
        time.sleep(random.uniform(*SAVE_AS_KILLS))
        p.send_signal(signal.SIGKILL)
        p.wait()
        data = open(target, "rb").read() if os.path.exists(target) else None
        if data is None:
            counts["missing"] += 1
        else:
            counts["old" if data == old else "new" if is_plan(data) else "cut"] += 1
        backup = target + ".bak"
        if not os.path.exists(backup):
            backups["absent"] += 1
        else:
            backups["whole" if open(backup, "rb").read() == old else "cut"] += 1
        left_temp += sum(1 for n in os.listdir(plans) if ".~" in n)
        if (run + 1) % 20 == 0:
            print("  %d runs" % (run + 1), flush=True)
    print("SaveAs over a plan: %d kills %.0f to %.0f ms after the dialog's last key (%d runs skipped: no window)"
          % (args.runs - skipped, SAVE_AS_KILLS[0] * 1000, SAVE_AS_KILLS[1] * 1000, skipped))
    print("  plan saved over: old %(old)d, new %(new)d, cut %(cut)d, missing %(missing)d" % counts)
    print("  its .bak: absent %(absent)d, whole %(whole)d, cut %(cut)d" % backups)
    print("  temporary files left: %d" % left_temp)
    return 0 if counts["cut"] == 0 and counts["missing"] == 0 and backups["cut"] == 0 and left_temp == 0 else 1


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("program", nargs="?", default=os.path.join(ROOT, "build/app/kinetra"))
    ap.add_argument("--runs", type=int, default=200)
    ap.add_argument("--mode", choices=["normal", "full", "readonly"], default="normal")
    ap.add_argument("--seed", type=int, default=1)
    ap.add_argument("--during", choices=["exit", "saveas"], default="exit")
    args = ap.parse_args()
    random.seed(args.seed)

    work = tempfile.mkdtemp(prefix="kinetra-kill-")
    prefix = os.path.join(work, "prefix")
    os.makedirs(os.path.join(prefix, "bin"))
    os.makedirs(os.path.join(prefix, "share", "kinetra"))
    program = os.path.join(prefix, "bin", "kinetra")
    shutil.copy2(args.program, program)
    data_home = os.path.join(work, "data")
    os.makedirs(data_home)
    mounted = False
    old = open(os.path.join(ROOT, "examples", "rs_spike_train.pln"), "rb").read()
    if args.during == "saveas":
        try:
            return save_as_runs(args, program, work, old)
        finally:
            shutil.rmtree(work)

    def prepare():
        nonlocal mounted
        folder = os.path.join(data_home, "Kinetra")
        if args.mode == "normal":
            os.makedirs(folder, exist_ok=True)
            for name in os.listdir(folder):
                os.unlink(os.path.join(folder, name))
            with open(os.path.join(folder, "default.ini"), "wb") as f:
                f.write(old)
            return folder
        if mounted:
            subprocess.run(["umount", data_home], check=True)
            mounted = False
        # Room for the plan and a little more; a second copy never fits.
        size = len(old) + 8192 if args.mode == "full" else 1024 * 1024
        subprocess.run(["mount", "-t", "tmpfs", "-o", "size=%d" % size, "tmpfs", data_home], check=True)
        mounted = True
        os.makedirs(folder)
        with open(os.path.join(folder, "default.ini"), "wb") as f:
            f.write(old)
        if args.mode == "full":
            # Whatever room is left is taken.
            try:
                with open(os.path.join(data_home, "filler"), "wb") as f:
                    while True:
                        f.write(b"\0" * 4096)
                        f.flush()
            except OSError:
                pass
        else:
            subprocess.run(["mount", "-o", "remount,ro", data_home], check=True)
        return folder

    env = dict(os.environ, QT_QPA_PLATFORM="offscreen", XDG_DATA_HOME=data_home)
    env.pop("DISPLAY", None)

    # How long a whole exit takes, from SIGTERM to the end of the process.
    folder = prepare()
    p = start(program, env)
    wait_started(p)
    t0 = time.time()
    p.send_signal(signal.SIGTERM)
    try:
        p.wait(timeout=10)
    except subprocess.TimeoutExpired:
        # A refused save says so in a box that waits for a click.
        p.kill()
        p.wait()
    exit_time = min(time.time() - t0, 10.0)

    counts = {"old": 0, "new": 0, "cut": 0, "missing": 0}
    left_temp = 0
    killed_before_exit = 0
    for run in range(args.runs):
        folder = prepare()
        p = start(program, env)
        wait_started(p)
        delay = random.uniform(0, exit_time)
        p.send_signal(signal.SIGTERM)
        time.sleep(delay)
        if p.poll() is None:
            killed_before_exit += 1
        p.send_signal(signal.SIGKILL)
        p.wait()
        path = os.path.join(folder, "default.ini")
        if not os.path.exists(path):
            counts["missing"] += 1
        else:
            data = open(path, "rb").read()
            counts["old" if data == old else "new" if is_plan(data) else "cut"] += 1
        left_temp += sum(1 for n in os.listdir(folder) if n.startswith("default.ini.~"))
        if (run + 1) % 20 == 0:
            print("  %d runs" % (run + 1), flush=True)

    if mounted:
        subprocess.run(["umount", data_home], check=True)
    shutil.rmtree(work)
    print("mode %s: %d kills within %.0f ms of the close request (%d before the process ended)"
          % (args.mode, args.runs, exit_time * 1000, killed_before_exit))
    print("  working file: old %(old)d, new %(new)d, cut %(cut)d, missing %(missing)d" % counts)
    print("  temporary files left: %d" % left_temp)
    return 0 if counts["cut"] == 0 and counts["missing"] == 0 else 1


if __name__ == "__main__":
    sys.exit(main())
