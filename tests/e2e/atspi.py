#!/usr/bin/python3
# SPDX-FileCopyrightText: The Chiffrelune developers
# SPDX-License-Identifier: GPL-3.0-or-later
"""What a screen reader sees of the program, through AT-SPI (pyatspi).

usage: atspi.py PID COMMAND [ARG]
  tree             the accessible tree: role, name, description, value, actions
  listen FILE      writes the name, description, value and showing events until stopped,
                   each with the text the object has when it is asked (as a screen reader asks)
  focused          role|name|description of the focused object
  window           name|description of the window
  value NAME       the value of the progress bar of that name, as it is told
  factors          the question's two boxes: left|right as drawn, then first|second by name
  press NAME       runs the first action of the push button of that name
  press-any NAME   the same, in any of the program's windows
  text NAME        the text of the text box of that name
  buttons          name|description of each push button of the window
  dialog-buttons   window name|button name of each push button of the other windows (the dialogs)
"""

import os
import signal
import sys
import time

import gi
gi.require_version('Atspi', '2.0')
from gi.repository import Atspi, GLib  # noqa: E402
import pyatspi  # noqa: E402

# The program does not answer during its three-second pauses: wait for it.
Atspi.set_timeout(10000, 15000)


def application(pid):
    desktop = pyatspi.Registry.getDesktop(0)
    for app in desktop:
        try:
            if app is not None and app.get_process_id() == pid:
                return app
        except Exception:
            pass
    return None


def describe(o):
    role = o.getRoleName()
    line = f'[{role}] {o.name!r}'
    if o.description:
        line += f' desc={o.description!r}'
    try:
        v = o.queryValue()
        line += f' value={v.currentValue:g}/{v.maximumValue:g}'
    except NotImplementedError:
        pass
    try:
        a = o.queryAction()
        names = [a.getName(i) for i in range(a.nActions)]
        if names:
            line += ' actions=' + ','.join(names)
    except NotImplementedError:
        pass
    states = o.getState()
    flags = [n for n, s in (('focused', pyatspi.STATE_FOCUSED), ('showing', pyatspi.STATE_SHOWING),
                            ('selected', pyatspi.STATE_SELECTED)) if states.contains(s)]
    if flags:
        line += ' (' + ','.join(flags) + ')'
    return line


def walk(o, depth, visit):
    visit(o, depth)
    for child in o:
        if child is not None:
            walk(child, depth + 1, visit)


def find(root, test):
    found = []
    walk(root, 0, lambda o, d: found.append(o) if test(o) else None)
    return found


def main():
    pid = int(sys.argv[1])
    command = sys.argv[2]
    app = application(pid)
    if app is None:
        sys.exit(2)
    window = app[0]
    if command == 'tree':
        walk(app, 0, lambda o, d: print('  ' * d + describe(o)))
    elif command == 'window':
        print(f'{window.name}|{window.description}')
    elif command == 'focused':
        for o in find(window, lambda o: o.getState().contains(pyatspi.STATE_FOCUSED)):
            print(f'{o.getRoleName()}|{o.name}|{o.description}')
    elif command == 'value':
        for o in find(window, lambda o: o.getRoleName() == 'progress bar' and o.name == sys.argv[3]):
            print(o.description)
    elif command == 'factors':
        boxes = find(window, lambda o: o.getRoleName() == 'text' and o.name in ('Premier facteur', 'Second facteur'))
        def text(o):
            t = o.queryText()
            return t.getText(0, t.characterCount)
        by_x = sorted(boxes, key=lambda o: o.queryComponent().getExtents(pyatspi.DESKTOP_COORDS).x)
        by_name = sorted(boxes, key=lambda o: o.name != 'Premier facteur')
        print('|'.join(text(o) for o in by_x) + '|' + '|'.join(text(o) for o in by_name))
    elif command == 'text':
        for o in find(window, lambda o: o.getRoleName() == 'text' and o.name == sys.argv[3]):
            t = o.queryText()
            print(t.getText(0, t.characterCount))
    elif command == 'buttons':
        for o in find(window, lambda o: o.getRoleName() == 'push button'):
            print(f'{o.name}|{o.description}')
    elif command == 'dialog-buttons':
        for other in list(app)[1:]:
            for o in find(other, lambda o: o.getRoleName() == 'push button'):
                print(f'{other.name}|{o.name}')
    elif command == 'press-any':
        buttons = find(app, lambda o: o.getRoleName() == 'push button' and o.name == sys.argv[3])
        if not buttons:
            sys.exit(3)
        buttons[0].queryAction().doAction(0)
    elif command == 'press':
        buttons = find(window, lambda o: o.getRoleName() == 'push button' and o.name == sys.argv[3])
        if not buttons:
            sys.exit(3)
        buttons[0].queryAction().doAction(0)
    elif command == 'listen':
        out = open(sys.argv[3], 'a', buffering=1)
        start = time.monotonic()

        def heard(event):
            if event.host_application is None or event.host_application.get_process_id() != pid:
                return
            at = time.monotonic() - start
            try:
                source = event.source
                kind = event.type
                if kind.endswith('accessible-name'):
                    text = source.name
                elif kind.endswith('accessible-description'):
                    text = source.description
                elif kind.endswith('accessible-value'):
                    v = source.queryValue()
                    text = f'{v.currentValue:g}/{v.maximumValue:g}'
                else:
                    text = f'{source.name} ({event.detail1})'
                answered = time.monotonic() - start
                out.write(f'{at:8.3f} {answered:8.3f} {kind} [{source.getRoleName()}] {text!r}\n')
            except Exception as error:
                out.write(f'{at:8.3f} {event.type} error {error}\n')

        for kind in ('object:property-change:accessible-name', 'object:property-change:accessible-description',
                     'object:property-change:accessible-value', 'object:state-changed:showing'):
            pyatspi.Registry.registerEventListener(heard, kind)
        # Ends on SIGTERM, or once the script that started it has gone: a
        # signal is seen only when Python runs, so it looks in now and then.
        stopping = []
        signal.signal(signal.SIGTERM, lambda *_: stopping.append(True))
        parent = os.getppid()

        def look_in():
            if stopping or os.getppid() != parent:
                pyatspi.Registry.stop()
                return False
            return True

        GLib.timeout_add(200, look_in)
        # The wall clock at the start, to set the events beside the keys sent.
        out.write(f'listening {time.time() - (time.monotonic() - start):.6f}\n')
        pyatspi.Registry.start()
    else:
        sys.exit(__doc__)


main()
