#!/usr/bin/env python3
"""What the Orca screen reader says on every page of the wizard.

Runs Orca itself against the wizard inside the test LAN, on an X server and
an AT-SPI bus of its own, drives the wizard with keys only through a whole
configuration of the back-office device (password, identity, automatic
network, a changed serial line, no alarms, summary, apply) and checks the
lines Orca speaks, page by page. Without a speech server Orca still writes
what it would speak to its debug log ("SPEECH OUTPUT: '...'"), which is what
is read here. Exit 77 (skipped) when Orca, an X server or an AT-SPI bus
cannot run on this machine.
"""

import argparse
import os
import re
import shutil
import signal
import subprocess
import sys
import tempfile
import threading
import time
import tty

SKIP = 77
PASSWORD = "Pellion7"
NEW_PASSWORD = "Quartz42"  # typed into the change-password dialog, then cancelled
# The back-office device's own values (scripts/run-devices/back-office.txt).
NAME = "Back office buffer"
LOCATION = "Second floor, room 12"
DEVICE = "192.0.2.11"


def skip(why):
    print("SKIP: Orca cannot run here: %s" % why, flush=True)
    sys.exit(SKIP)


class Failure(Exception):
    pass


class DebugLog:
    """Orca's debug log through a terminal: Orca writes a file block by
    block, a terminal line by line, so each line can be read when written.
    Everything is kept in memory and copied to a file."""

    def __init__(self, path):
        self.master, self.slave = os.openpty()
        tty.setraw(self.slave)
        self.name = os.ttyname(self.slave)
        self.copy = open(path, "wb")
        self.data = bytearray()
        self.lock = threading.Lock()
        threading.Thread(target=self._drain, daemon=True).start()

    def _drain(self):
        while True:
            try:
                chunk = os.read(self.master, 65536)
            except OSError:
                return
            if not chunk:
                return
            with self.lock:
                self.data += chunk
            self.copy.write(chunk)
            self.copy.flush()

    def text(self):
        with self.lock:
            return self.data.decode("utf-8", errors="replace")


class Speech:
    """The lines Orca spoke, read from its debug log as it grows."""

    LINE = re.compile(r"SPEECH OUTPUT: '(.*?)'\s*(?:voice=\S+)?\s*\[?\{", re.S)

    def __init__(self, log):
        self.log = log
        self.lines = []
        self.read = 0  # lines a step has consumed

    def poll(self):
        self.lines = [m.group(1).strip() for m in self.LINE.finditer(self.log.text())]

    def wait(self, expected, timeout, what):
        """Waits until every text of expected has been spoken, in this order,
        after the lines already consumed; returns the lines of the step."""
        end = time.monotonic() + timeout
        while True:
            self.poll()
            fresh = self.lines[self.read:]
            pos, found = 0, 0
            for i, line in enumerate(fresh):
                at = 0
                while found < len(expected) and line.find(expected[found], at) >= 0:
                    at = line.find(expected[found], at) + len(expected[found])
                    found += 1
                    pos = i + 1
            if found == len(expected):
                # What the step said up to its last expected line.
                self.read += pos
                return fresh[:pos]
            if time.monotonic() > end:
                raise Failure("%s: Orca did not say %r; it said:\n  %s" %
                              (what, expected[found], "\n  ".join(fresh) or "(nothing)"))
            time.sleep(0.1)

    def settle(self, quiet=0.6, timeout=5):
        """Waits until Orca has said nothing new for quiet seconds; returns
        the new lines, all consumed."""
        end = time.monotonic() + timeout
        count, since = len(self.lines), time.monotonic()
        while time.monotonic() < end:
            time.sleep(0.1)
            self.poll()
            if len(self.lines) != count:
                count, since = len(self.lines), time.monotonic()
            elif time.monotonic() - since >= quiet:
                break
        fresh = self.lines[self.read:]
        self.read = len(self.lines)
        return fresh


def keys(*names):
    subprocess.run(["xdotool", "key", "--delay", "80"] + list(names), check=True)


def type_text(text):
    subprocess.run(["xdotool", "type", "--delay", "80", text], check=True)


def expect_masked(speech, password, where):
    """Types password: each key is echoed by a mask, no character heard."""
    type_text(password)
    time.sleep(1)
    typed = speech.settle()
    # A character alone, or three in a row of the password, would tell it.
    pieces = {password[i:i + 3].lower() for i in range(len(password) - 2)}
    for line in typed:
        if (len(line) == 1 and line in password) or any(p in line.lower() for p in pieces):
            raise Failure("%s: a password character was spoken: %r (all: %r)" %
                          (where, line, typed))
    if len(typed) < len(password):
        raise Failure("%s: typing the password was not echoed by a mask: %r" % (where, typed))


def walk(speech, stored):
    """The configuration, page by page: keys, then what must be heard."""
    said = speech.wait(["Welcome to the Sarvik IP Buffer Setup Wizard", "Next > push button"],
                       30, "welcome")
    speech.settle()

    keys("Return")
    speech.wait(["Connection type.", "company's local network", "selected radio button"],
                30, "connection page on arrival")

    keys("Return")
    speech.wait(["Device selection.", "Device selection tree"], 30, "device list on arrival")
    speech.wait(["100 percent"], 30, "the scan's end")
    speech.settle()
    keys("Down", "Down", "Down")
    # A row with its columns' headings, its state and its place.
    speech.wait(["Device: ", "ready, row 3 of 3", "IP address: " + DEVICE, "MAC address: "],
                30, "the back-office row")
    speech.settle()

    keys("Return")
    # The tries with the device are told as they start, then the page they
    # lead to.
    speech.wait(["Checking whether %s answers" % DEVICE, "Reading the configuration of " + DEVICE,
                 "Device access.", DEVICE,
                 "Access password: password text"], 20,
                "the try, then the password page on arrival: title, device, field")
    speech.settle()
    expect_masked(speech, PASSWORD, "password page")

    keys("Return")
    # A field's text is read whole, as is its selection (a reader once
    # dropped the last character: "Back office buffe").
    speech.wait(["Device identity.", DEVICE, "System name: text", NAME + "."], 20,
                "identity page on arrival: title, device, first field and its text")
    speech.settle()
    keys("Tab")
    speech.wait(["Location: text", LOCATION + " selected"], 30,
                "identity page: the location, selected whole")
    speech.settle()
    # The change-password dialog: what is typed is never heard either, and
    # Cancel brings the reader back to the page.
    keys("Tab", "Tab")
    speech.wait(["Change...", "Changes the access password of the device"], 30,
                "identity page: the password's button and what it changes")
    speech.settle()
    keys("space")
    speech.wait(["Do you want to change the password?", "Yes push button"], 30,
                "the question before the change-password dialog")
    speech.settle()
    keys("Return")
    speech.wait(["New password: password text"], 30, "change-password dialog on arrival")
    speech.settle()
    expect_masked(speech, NEW_PASSWORD, "change-password dialog")
    keys("Tab", "Tab", "Tab")
    speech.wait(["Cancel push button"], 30, "change-password dialog: Cancel")
    speech.settle()
    keys("space")
    speech.wait(["Change..."], 30, "back on the identity page")
    speech.settle()
    keys("shift+Tab", "shift+Tab")
    speech.wait(["Location: text"], 30, "identity page: back to the location")
    speech.settle()

    keys("Return")
    speech.wait(["Network parameters.", DEVICE, "Detect the network parameters automatically",
                 "selected radio button", "are taken from this computer's settings"], 30,
                "network mode page on arrival: the choice with its explanation")
    speech.settle()

    keys("Return")
    # The address is read whole with its label, then the field the caret is in.
    speech.wait(["Network configuration.", DEVICE, "IP address: %s, field 4 of 4" % DEVICE,
                 "11 selected"], 30, "network page on arrival: the whole address")
    speech.settle()
    keys("Tab")
    speech.wait(["Subnet mask: 255.255.255.0, field 1 of 4", "255 selected"], 30,
                "network page: the mask's first number whole")
    speech.settle()

    keys("Return")
    speech.wait(["Connection to the exchange.", DEVICE, "Speed (bit/s): editable combo box",
                 "9600"], 30, "serial page on arrival: title, device, the speed and its value")
    speech.settle()
    # Each list's value on arrival and after a change.
    for key, label, old, new in [(None, None, None, "14400"),
                                 ("Tab", "Data bits:", "8", None), (None, None, None, "7"),
                                 ("Tab", "Parity:", "None", None), (None, None, None, "Even"),
                                 ("Tab", "Stop bits:", "1", None), (None, None, None, "2")]:
        if key:
            keys(key)
            speech.wait([label, old], 30, "serial page: %s with its value" % label)
        else:
            keys("Up" if new == "7" else "Down")
            speech.wait([new], 30, "serial page: the new value %s" % new)
        speech.settle()

    keys("Return")
    speech.wait(["Alarms.", DEVICE, "Send alarms by e-mail", "selected radio button"], 30,
                "alarm page on arrival")
    speech.settle()
    keys("Down")
    speech.wait(["Do not send alarms"], 30, "alarm page: the other choice")
    speech.settle()

    keys("Return")
    speech.wait(["Summary.", DEVICE, "System name:", NAME], 30,
                "summary on arrival: title, device, the first value with its caption")
    speech.settle()
    # Every value with its caption, by Tab.
    heard = []
    for _ in range(16):
        keys("Tab")
        heard += speech.settle(quiet=0.5)
    summary = " | ".join(heard)
    for caption, value in [("Location:", LOCATION), ("IP address:", DEVICE),
                           ("Subnet mask:", "255.255.255.0"), ("14400", ""),
                           ("E-mail alarms read only text", "Off: no alarm e-mails are sent")]:
        if caption not in summary or value not in summary:
            raise Failure("summary: %r %r not read by Tab; heard:\n  %s" %
                          (caption, value, "\n  ".join(heard)))
    # Alarms off: read with the section's heading, not the hidden server caption.
    if "Mail server" in summary:
        raise Failure("summary: alarms off read as a mail server; heard:\n  %s" %
                      "\n  ".join(heard))
    for line in heard:
        if PASSWORD in line:
            raise Failure("summary: the password was read: %r" % line)
    # Back to the first value, then Enter is "Save >".
    speech.settle()

    keys("Return")
    speech.wait(["Applying the configuration.", DEVICE], 30, "apply page on arrival")
    speech.wait(["Sending the configuration Done", "Restarting the device Done"], 60,
                "the apply steps as they end")
    speech.wait(["Configuration verified on the device"], 120, "the apply result")
    if not os.path.exists(stored):
        raise Failure("the device stored no configuration")


def private_env(work):
    """Every setting of Orca, GSettings, the AT-SPI bus and the wizard in the
    test's folder; the English texts; no speech server (Orca then only logs
    what it would say)."""
    home = os.path.join(work, "home")
    runtime = os.path.join(work, "run")
    os.makedirs(os.path.join(home, ".config", "ipbuffer"))
    os.makedirs(runtime, mode=0o700)
    with open(os.path.join(home, ".config", "ipbuffer", "ipbuffer.lang"), "w") as f:
        f.write("[Generale]\nLingua=ENG\n")
    env = dict(os.environ, HOME=home, XDG_CONFIG_HOME=os.path.join(home, ".config"),
               XDG_DATA_HOME=os.path.join(home, ".local", "share"),
               XDG_CACHE_HOME=os.path.join(home, ".cache"), XDG_RUNTIME_DIR=runtime,
               GSETTINGS_BACKEND="memory",
               SPEECHD_ADDRESS="unix_socket:" + os.path.join(work, "no-speech-server"),
               QT_ACCESSIBILITY="1", QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1")
    env.pop("QT_QPA_PLATFORM", None)
    env.pop("DBUS_SESSION_BUS_ADDRESS", None)
    env.pop("AT_SPI_BUS_ADDRESS", None)
    return env


def inside(args):
    """In the test LAN, under a session bus of its own."""
    work = args.work
    procs = []

    def start(cmd, **kw):
        p = subprocess.Popen(cmd, start_new_session=True, **kw)
        procs.append(p)
        return p

    try:
        # An X server of our own; -displayfd picks a free display.
        rfd, wfd = os.pipe()
        xlog = open(os.path.join(work, "xvfb.log"), "w")
        start(["Xvfb", "-displayfd", str(wfd), "-nolisten", "tcp", "-screen", "0",
               "1280x1024x24"], pass_fds=(wfd,), stdout=xlog, stderr=xlog)
        os.close(wfd)
        display = b""
        end = time.monotonic() + 15
        while not display.endswith(b"\n") and time.monotonic() < end:
            chunk = os.read(rfd, 16)
            if not chunk:
                break
            display += chunk
        if not display.strip():
            skip("Xvfb did not start")
        env = dict(os.environ, DISPLAY=":" + display.decode().strip())
        os.environ["DISPLAY"] = env["DISPLAY"]  # for xdotool
        devices = os.path.join(work, "devices")
        shutil.copytree(args.devices, devices)

        log = DebugLog(os.path.join(work, "orca.log"))
        # Orca refuses to start while another Orca of the same user runs
        # (another test run on this machine): a process namespace of its own
        # shows it none.
        err = os.path.join(work, "orca.err")
        orca = start(["unshare", "--pid", "--fork", "--mount-proc", "orca", "--disable",
                      "braille", "--debug-file", log.name], env=env, stdin=subprocess.DEVNULL,
                     stdout=open(err, "w"), stderr=subprocess.STDOUT)
        end = time.monotonic() + 60
        while "ORCA: Starting registry" not in log.text():
            if orca.poll() is not None or time.monotonic() > end:
                with open(err, errors="replace") as f:
                    said = f.read().strip()
                skip("Orca did not start: %s" % (said.splitlines()[-1] if said else err))
            time.sleep(0.2)

        start([args.sim, "--file", "devices.ini", "--quiet", "--restart-ms", "1000"],
              cwd=devices, env=env)
        # The registry's start is not Orca listening: a wizard that shows its
        # window before Orca says it is on goes unheard (seen under load).
        speech = Speech(log)
        try:
            speech.wait(["Screen reader on"], 30, "Orca ready")
        except Failure:
            pass  # an Orca that says nothing of it: the walk tells what is missing
        time.sleep(0.5)
        wizard = start([args.host, "0.1"], env=env, stdout=subprocess.DEVNULL,
                       stderr=open(os.path.join(work, "wizard.err"), "w"))
        try:
            walk(speech, os.path.join(devices, "stored-back-office.txt"))
        except Failure as e:
            print("FAIL: %s" % e, flush=True)
            print("(Orca's log: %s)" % os.path.join(work, "orca.log"), flush=True)
            return 1
        if wizard.poll() is not None:
            print("FAIL: the wizard ended early (%s)" % wizard.returncode, flush=True)
            return 1
        print("Orca read every page: %d lines spoken" % len(speech.lines), flush=True)
        if os.environ.get("IPB_ORCA_KEEP"):
            print("(Orca's log: %s)" % os.path.join(work, "orca.log"), flush=True)
        else:
            shutil.rmtree(work, ignore_errors=True)
        return 0
    finally:
        for p in reversed(procs):
            if p.poll() is None:
                os.killpg(p.pid, signal.SIGTERM)
        for p in procs:
            try:
                p.wait(timeout=5)
            except subprocess.TimeoutExpired:
                os.killpg(p.pid, signal.SIGKILL)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--testlan", required=True)
    parser.add_argument("--host", required=True)
    parser.add_argument("--sim", required=True)
    parser.add_argument("--devices", required=True)
    parser.add_argument("--inside", action="store_true")
    parser.add_argument("--work")
    args = parser.parse_args()
    if args.inside:
        return inside(args)
    for tool in ["orca", "Xvfb", "xdotool", "dbus-run-session"]:
        if not shutil.which(tool):
            skip("%s is not installed (scripts/setup.sh installs it)" % tool)
    if not os.path.exists("/usr/libexec/at-spi-bus-launcher"):
        skip("at-spi2-core is not installed")
    work = tempfile.mkdtemp(prefix="ipbuffer-orca-")
    cmd = [args.testlan, "dbus-run-session", "--", sys.executable, os.path.abspath(__file__),
           "--inside", "--work", work, "--testlan", args.testlan,
           "--host", os.path.abspath(args.host), "--sim", os.path.abspath(args.sim),
           "--devices", os.path.abspath(args.devices)]
    # The session bus and the services it starts (the AT-SPI bus) see the
    # private folders too.
    status = subprocess.call(cmd, env=private_env(work))
    # A failure keeps its folder (Orca's log) to be looked at.
    if status == SKIP:
        shutil.rmtree(work, ignore_errors=True)
    if status not in (0, SKIP, 1):
        print("FAIL: the test LAN or the session bus ended with %d" % status, flush=True)
    return status


if __name__ == "__main__":
    sys.exit(main())
