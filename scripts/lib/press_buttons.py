#!/usr/bin/python3
# Works the running program with process id PID through the accessibility
# bus, as assistive technology would: "abc" into the first speed field,
# "Rechnen" and OK on the error box, "Neue Werte", "Rechnen" once more, and
# "Ende". Exits 0 once "Ende" is pressed, 1 with a message when something
# does not appear within 120 seconds (each comes within a second on an
# idle machine; the soak runs the program beside busy processors).
#   press_buttons.py PID
import sys
import time

import pyatspi

TIMEOUT = 120


def wait_for(what, find):
    deadline = time.monotonic() + TIMEOUT
    while time.monotonic() < deadline:
        try:
            found = find()
        except Exception:  # the tree changes while it is read
            found = None
        if found:
            return found
        time.sleep(0.05)
    sys.exit(f"press_buttons: no {what} after {TIMEOUT} s")


def application(pid):
    def find():
        for app in pyatspi.Registry.getDesktop(0):
            if app is not None and app.get_process_id() == pid:
                return app
        return None
    return wait_for(f"application with pid {pid}", find)


def showing(app, role, name):
    def matches(obj):
        return (obj.getRole() == role and obj.name == name
                and obj.getState().contains(pyatspi.STATE_SHOWING))
    return wait_for(f"{name!r}", lambda: pyatspi.findDescendant(app, matches))


def gone(app, role):
    def none_showing():
        return pyatspi.findDescendant(
            app, lambda obj: obj.getRole() == role
            and obj.getState().contains(pyatspi.STATE_SHOWING)) is None
    wait_for("end of the error box", none_showing)


def press(app, name):
    action = showing(app, pyatspi.ROLE_PUSH_BUTTON, name).queryAction()
    for i in range(action.nActions):
        if action.getName(i) == "Press":
            break
    else:
        i = 0
    action.doAction(i)
    print(f"pressed {name}", flush=True)


def main():
    app = application(int(sys.argv[1]))
    field = showing(app, pyatspi.ROLE_TEXT, "Geschwindigkeit in km / h : Fahrzeug 1, langsamer")
    field.queryEditableText().setTextContents("abc")
    print("abc in E_v1", flush=True)
    press(app, "Rechnen")
    press(app, "OK")
    gone(app, pyatspi.ROLE_ALERT)
    press(app, "Neue Werte")
    press(app, "Rechnen")
    showing(app, pyatspi.ROLE_PUSH_BUTTON, "Neue Werte")
    press(app, "Ende")


main()
