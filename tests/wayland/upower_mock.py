#!/usr/bin/python3
"""A private system bus with a mock of UPower on it, for the battery test. Writes the bus's address
to ADDRESS_FILE once UPower answers, then runs until SIGTERM; the test flips UPower's OnBattery
with dbus-send meanwhile.

Usage: upower_mock.py ADDRESS_FILE"""
import os
import signal
import sys

from dbusmock import DBusTestCase


def main() -> int:
    DBusTestCase.start_system_bus()
    mock = DBusTestCase.spawn_server_template("upower", {"OnBattery": False}, stdout=sys.stderr)[0]
    address = os.environ["DBUS_SYSTEM_BUS_ADDRESS"]
    with open(sys.argv[1] + ".new", "w", encoding="utf-8") as out:
        out.write(address + "\n")
    os.rename(sys.argv[1] + ".new", sys.argv[1])
    while not STOP:
        signal.pause()
    mock.terminate()
    mock.wait()
    DBusTestCase.stop_dbus(DBusTestCase.system_bus_pid)
    return 0


STOP = []


def on_stop(*_):
    STOP.append(True)


if __name__ == "__main__":
    signal.signal(signal.SIGTERM, on_stop)
    signal.signal(signal.SIGINT, on_stop)
    sys.exit(main())
