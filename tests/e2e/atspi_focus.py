#!/usr/bin/python3
# SPDX-FileCopyrightText: The Chiffrelune developers
# SPDX-License-Identifier: GPL-3.0-or-later
"""The objects of a program that take the focus, as a screen reader is told.

usage: atspi_focus.py PID FILE
  writes one line per object:state-changed:focused event that gives the
  focus, "ROLE|NAME|DESCRIPTION", until stopped (SIGTERM) or its parent ends.
"""

import os
import signal
import sys

import gi
gi.require_version('Atspi', '2.0')
from gi.repository import GLib  # noqa: E402
import pyatspi  # noqa: E402


def main():
    pid = int(sys.argv[1])
    out = open(sys.argv[2], 'a', buffering=1)

    def heard(event):
        if not event.detail1 or event.host_application is None:
            return
        try:
            if event.host_application.get_process_id() != pid:
                return
            source = event.source
            out.write(f'{source.getRoleName()}|{source.name}|{source.description}\n')
        except Exception as error:
            out.write(f'error|{error}|\n')

    pyatspi.Registry.registerEventListener(heard, 'object:state-changed:focused')
    stopping = []
    signal.signal(signal.SIGTERM, lambda *_: stopping.append(True))
    parent = os.getppid()

    def look_in():
        if stopping or os.getppid() != parent:
            pyatspi.Registry.stop()
            return False
        return True

    GLib.timeout_add(200, look_in)
    out.write('listening\n')
    pyatspi.Registry.start()


main()
