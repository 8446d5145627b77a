"""The Windows editor host (tarrow-editor-host.exe) run under Wine in an X
server of the caller's own, spoken to through its line protocol (one command
line in, one reply line out; see EditorHostMain.cpp), and its window driven
with xdotool. Used by the Windows editor's tests and benchmark."""

import os
import select
import subprocess
import time


def wine_path(path):
    """The path under which a program in Wine sees a file of this machine."""
    return "Z:" + os.path.abspath(path)


class Xvfb:
    """An Xvfb on a display number the server picks itself (-displayfd), so
    that several run side by side; stopped on exit from the `with` block."""

    def __init__(self, screen="1600x1200x24"):
        self.screen = screen
        self.process = None
        self.display = None

    def __enter__(self):
        read_end, write_end = os.pipe()
        self.process = subprocess.Popen(
            ["Xvfb", "-displayfd", str(write_end), "-screen", "0", self.screen,
             "-nolisten", "tcp"],
            pass_fds=[write_end], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        os.close(write_end)
        number = b""
        deadline = time.monotonic() + 20
        while not number.endswith(b"\n") and time.monotonic() < deadline:
            ready, _, _ = select.select([read_end], [], [], 1)
            if ready:
                chunk = os.read(read_end, 16)
                if not chunk:
                    break
                number += chunk
        os.close(read_end)
        if not number.strip():
            self.__exit__(None, None, None)
            raise RuntimeError("Xvfb did not start")
        self.display = ":" + number.decode().strip()
        return self

    def __exit__(self, *exception):
        if self.process and self.process.poll() is None:
            self.process.terminate()
            try:
                self.process.wait(10)
            except subprocess.TimeoutExpired:
                self.process.kill()
                self.process.wait()

    def environment(self):
        env = dict(os.environ)
        env["DISPLAY"] = self.display
        return env


class HostError(RuntimeError):
    pass


class EditorHost:
    """One host process: `command` sends a line and returns the reply."""

    def __init__(self, wine_run, wine, prefix, host_exe, bundle, xvfb, stderr_path=None):
        self.wine = wine
        self.prefix = prefix
        self.environment = xvfb.environment()
        self.stderr = open(stderr_path, "ab") if stderr_path else subprocess.DEVNULL
        self.process = subprocess.Popen(
            [wine_run, wine, prefix, host_exe, wine_path(bundle)],
            stdin=subprocess.PIPE, stdout=subprocess.PIPE, stderr=self.stderr,
            env=self.environment, bufsize=0)
        # The first run in a fresh prefix sets it up first (tens of seconds).
        ready = self._read_line(180)
        if not ready.startswith("ready "):
            raise HostError("the host did not start: " + ready)
        self.client = [int(v) for v in ready.split()[1:5]]  # x, y, width, height on the screen

    @property
    def pid(self):
        """The Wine process's id on this machine (wine-run.sh and wine exec into it)."""
        return self.process.pid

    def _read_line(self, timeout):
        line = b""
        deadline = time.monotonic() + timeout
        while not line.endswith(b"\n"):
            left = deadline - time.monotonic()
            if left <= 0:
                raise HostError("no answer from the host within %g s" % timeout)
            ready, _, _ = select.select([self.process.stdout], [], [], left)
            if ready:
                byte = self.process.stdout.read(1)
                if not byte:
                    raise HostError("the host exited (status %s)" % self.process.poll())
                line += byte
        return line.decode(errors="replace").strip()

    def command(self, line, timeout=60):
        self.process.stdin.write((line + "\n").encode())
        self.process.stdin.flush()
        return self._read_line(timeout)

    def quit(self):
        if self.process.poll() is None:
            try:
                self.command("quit", 20)
            except (HostError, BrokenPipeError):
                pass
            try:
                self.process.wait(20)
            except subprocess.TimeoutExpired:
                self.process.kill()
                self.process.wait()
        # The prefix's other processes (explorer) drew on this X server: end
        # them with it, so that the next run starts clean on its own display.
        server = os.path.join(os.path.dirname(self.wine), "wineserver")
        env = dict(self.environment, WINEPREFIX=os.path.realpath(self.prefix))
        subprocess.run([server if os.path.exists(server) else "wineserver", "-k"], env=env,
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, check=False)
        if self.stderr is not subprocess.DEVNULL:
            self.stderr.close()

    def __enter__(self):
        return self

    def __exit__(self, *exception):
        self.quit()


def xdotool(xvfb, *arguments):
    """Runs xdotool on the X server; True when it succeeded."""
    return subprocess.run(["xdotool", *[str(a) for a in arguments]], env=xvfb.environment(),
                          stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                          check=False).returncode == 0


def parse_fields(reply):
    """The key=value fields of a reply line, as numbers."""
    fields = {}
    for word in reply.split()[1:]:
        if "=" in word:
            key, value = word.split("=", 1)
            fields[key] = float(value)
    return fields
