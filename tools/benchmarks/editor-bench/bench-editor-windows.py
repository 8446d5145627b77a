#!/usr/bin/env python3
"""What the Windows editor costs under Wine, in an Xvfb of its own, measured
through the Windows test host (vst3host/win32) and the built module:

  tools/benchmarks/editor-bench/bench-editor-windows.py [--repetitions N] [--idle-seconds S]

Each repetition is a fresh host process that measures, in turn:
- cold open: createView, getSize, the window sized and attached, until the
  editor's window has finished its first WM_PAINT (the module is loaded and
  the plug-in initialised before; it is the first editor of the process).
  Target: 250 ms.
- warm open: the same after closing that editor, in the same process.
- idle: the open editor with nothing changing for S seconds, as a share of
  one core, by the process's own count (GetProcessTimes) and by Linux's
  count of the Wine process (/proc/<pid>/stat, every thread). Target: < 1 %.
- memory: the process's committed bytes before the first editor opens,
  with it open, and once it is closed again: what stays after closing is
  the process's (the drawing device's), the difference to the open state
  is the editor's.
Prints the median, the quartiles and the extremes of each over the
repetitions, and exits 1 when a median misses its target. Wine's server and
the X server work for the process too: their share over the idle span is
printed apart (it is not part of the target's figure).
"""

import argparse
import os
import statistics
import sys
import time

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(os.path.dirname(os.path.dirname(HERE)))
# The source tree stays as it is: no __pycache__ beside the host client.
sys.dont_write_bytecode = True
sys.path.insert(0, os.path.join(ROOT, "vst3host", "win32"))
from editor_host_client import EditorHost, Xvfb, parse_fields  # noqa: E402

COLD_TARGET_MS = 250
IDLE_TARGET_PERCENT = 1.0


def linux_cpu_seconds(pid):
    with open("/proc/%d/stat" % pid) as f:
        fields = f.read().rsplit(")", 1)[1].split()
    # utime and stime, fields 14 and 15 of the whole line.
    return (int(fields[11]) + int(fields[12])) / os.sysconf("SC_CLK_TCK")


def wineserver_pid(prefix):
    """The Wine server of `prefix`: it works in a folder named
    server-<device>-<inode> of the prefix (in a temporary folder)."""
    info = os.stat(os.path.realpath(prefix))
    folder = "/server-%x-%x" % (info.st_dev, info.st_ino)
    for pid in filter(str.isdigit, os.listdir("/proc")):
        try:
            if os.readlink("/proc/%s/cwd" % pid).endswith(folder):
                return int(pid)
        except OSError:
            continue
    return None


def committed_megabytes(host):
    """The host's committed memory (GetProcessMemoryInfo's PagefileUsage)."""
    return parse_fields(host.command("resources"))["committed"] / 2**20


def summary(name, values, unit, target=None, below=True):
    values = sorted(values)
    quartiles = statistics.quantiles(values, n=4) if len(values) > 1 else values * 3
    median = statistics.median(values)
    verdict = ""
    if target is not None:
        met = median <= target if below else median < target
        verdict = "  (target %s %g %s: %s)" % ("<=" if below else "<", target, unit,
                                               "met" if met else "MISSED")
    print("%-27s median %9.3f %s   quartiles %9.3f .. %9.3f   range %9.3f .. %9.3f   n=%d%s"
          % (name, median, unit, quartiles[0], quartiles[2], values[0], values[-1],
             len(values), verdict))
    return target is None or (median <= target if below else median < target)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--repetitions", type=int, default=10)
    parser.add_argument("--idle-seconds", type=float, default=5)
    parser.add_argument("--build", default=os.path.join(ROOT, "build-windows"))
    parser.add_argument("--wine", default="/usr/lib/wine/wine64")
    options = parser.parse_args()

    host_exe = os.path.join(options.build, "vst3host", "tarrow-editor-host.exe")
    bundle = os.path.join(options.build, "Tarrow.vst3")
    prefix = os.path.join(options.build, "wineprefix-editor")
    wine_run = os.path.join(ROOT, "scripts", "wine-run.sh")
    cold, warm, idle_own, idle_linux, idle_servers = [], [], [], [], []
    created, attached = [], []  # within the cold open: when createView and attached returned
    memory = {"before": [], "open": [], "closed": []}  # committed MB
    with Xvfb() as xvfb:
        for repetition in range(options.repetitions):
            with EditorHost(wine_run, options.wine, prefix, host_exe, bundle, xvfb) as host:
                memory["before"].append(committed_megabytes(host))
                opened = host.command("open")
                if not opened.startswith("opened"):
                    print("the editor does not open: " + opened)
                    return 2
                cold.append(float(opened.split()[1]))
                fields = parse_fields(opened)
                created.append(fields["created"])
                attached.append(fields["attached"])
                memory["open"].append(committed_megabytes(host))
                host.command("close")
                memory["closed"].append(committed_megabytes(host))
                warm.append(float(host.command("open").split()[1]))
                # Let the first-paint work finish before the quiet span.
                host.command("pump 500")
                servers = [p for p in (wineserver_pid(prefix), xvfb.process.pid) if p]
                before, start = linux_cpu_seconds(host.pid), time.monotonic()
                servers_before = sum(linux_cpu_seconds(p) for p in servers)
                idle = parse_fields(host.command("idle %d" % (options.idle_seconds * 1000)))
                spent, wall = linux_cpu_seconds(host.pid) - before, time.monotonic() - start
                servers_spent = sum(linux_cpu_seconds(p) for p in servers) - servers_before
                idle_own.append(idle["cpu-percent"])
                idle_linux.append(100 * spent / wall)
                idle_servers.append(100 * servers_spent / wall)
                print("repetition %d: cold %.1f ms (createView %.1f, attached %.1f), warm %.1f ms, "
                      "idle %.2f %% (own), %.2f %% (Linux), %.2f %% (servers), timers %d, paints %d"
                      % (repetition + 1, cold[-1], created[-1], attached[-1], warm[-1],
                         idle_own[-1], idle_linux[-1], idle_servers[-1], idle["timers"],
                         idle["paints"]))
    print()
    met = summary("cold open (ms)", cold, "ms", COLD_TARGET_MS)
    summary("  createView returned", created, "ms")
    summary("  attached returned", attached, "ms")
    summary("warm open (ms)", warm, "ms")
    met &= summary("idle, own count (%core)", idle_own, "%", IDLE_TARGET_PERCENT, below=False)
    met &= summary("idle, Linux count (%core)", idle_linux, "%", IDLE_TARGET_PERCENT, below=False)
    summary("  Wine and X servers (%core)", idle_servers, "%")
    summary("committed before open (MB)", memory["before"], "MB")
    summary("committed, editor open (MB)", memory["open"], "MB")
    summary("committed, closed (MB)", memory["closed"], "MB")
    return 0 if met else 1


if __name__ == "__main__":
    sys.exit(main())
