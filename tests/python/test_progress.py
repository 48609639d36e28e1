"""progress=True: a line on a terminal for a call of more than 2 s, nothing
elsewhere."""
import os
import pty
import subprocess
import sys

import pytest

SCRIPT = """
import numpy as np, kwolan
b = kwolan.Reaction("BRUCITE = PERICLASE + H2O")
t = b.teq(P=np.linspace(1, 10000, 500_000), T_range=(100, 1200), progress=True)
print("teq", t.shape)
"""


def run(on_terminal):
    try:
        main, tty = pty.openpty()
    except OSError as e:  # a chroot or container without /dev/pts
        pytest.skip(f"no pseudo-terminal: {e}")
    try:
        err = tty if on_terminal else subprocess.PIPE
        p = subprocess.run([sys.executable, "-c", SCRIPT], stdout=subprocess.PIPE, stderr=err, timeout=120)
        os.close(tty)
        tty = -1
        text = b""
        if on_terminal:
            try:
                while chunk := os.read(main, 4096):
                    text += chunk
            except OSError:  # the terminal's other end is closed
                pass
        else:
            text = p.stderr
        return p, text.decode()
    finally:
        os.close(main)
        if tty >= 0:
            os.close(tty)


def test_a_long_call_shows_its_progress_on_a_terminal_only():
    p, err = run(on_terminal=True)
    assert p.returncode == 0 and p.stdout == b"teq (500000,)\n"
    assert "\rkwolan: " in err and " of 500000 points (" in err and err.endswith("\n"), err
    p, err = run(on_terminal=False)
    assert p.returncode == 0 and err == ""
