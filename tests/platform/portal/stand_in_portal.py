#!/usr/bin/python3
"""A stand-in for the XDG desktop portal's GlobalShortcuts, for tests.

Written from the portal's published D-Bus interface: CreateSession and
BindShortcuts answer through the Response signal of a Request object at
/org/freedesktop/portal/desktop/request/SENDER/TOKEN, CreateSession makes a
Session object at .../session/SENDER/TOKEN, and shortcuts fire Activated.

    stand_in_portal.py LOG [MODE]

MODE: accept (default), refuse-session, refuse-bind (response 1, the user
cancelled), bind-nothing (success, but no shortcut bound), no-interface (the
portal is there, without GlobalShortcuts).

Every call is appended to LOG as one JSON object a line; "ready" is written
once the name is owned. Tests drive it through the interface test.StandIn at
/test: Activate(s shortcut_id) fires Activated for the last session,
CloseSession() ends it from the portal's side with Closed.
"""
import json
import sys

import dbus
import dbus.service
from dbus.mainloop.glib import DBusGMainLoop
from gi.repository import GLib

PORTAL = "org.freedesktop.portal.Desktop"
PATH = "/org/freedesktop/portal/desktop"
SHORTCUTS = "org.freedesktop.portal.GlobalShortcuts"
REQUEST = "org.freedesktop.portal.Request"
SESSION = "org.freedesktop.portal.Session"
PROPERTIES = "org.freedesktop.DBus.Properties"

log_path = sys.argv[1]
mode = sys.argv[2] if len(sys.argv) > 2 else "accept"


def log(**entry):
    with open(log_path, "a", encoding="utf-8") as out:
        out.write(json.dumps(entry, ensure_ascii=False) + "\n")


def sender_part(sender):
    return sender[1:].replace(".", "_")


class Request(dbus.service.Object):
    @dbus.service.signal(REQUEST, signature="ua{sv}")
    def Response(self, response, results):
        pass

    def answer(self, response, results):
        # After the method has returned, as a real portal answers.
        def emit():
            self.Response(dbus.UInt32(response), dbus.Dictionary(results, signature="sv"))
            self.remove_from_connection()
            return False

        GLib.idle_add(emit)


class Session(dbus.service.Object):
    def __init__(self, bus, path, portal):
        super().__init__(bus, path)
        self.path = path
        self.portal = portal

    @dbus.service.method(SESSION, in_signature="", out_signature="")
    def Close(self):
        log(call="Close", session=self.path)
        self.portal.session = None
        self.remove_from_connection()

    @dbus.service.signal(SESSION, signature="a{sv}")
    def Closed(self, details):
        pass


class Portal(dbus.service.Object):
    def __init__(self, bus):
        super().__init__(bus, PATH)
        self.bus = bus
        self.session = None

    @dbus.service.method(PROPERTIES, in_signature="ss", out_signature="v")
    def Get(self, interface, name):
        log(call="Get", interface=str(interface), name=str(name))
        if mode == "no-interface" or interface != SHORTCUTS or name != "version":
            raise dbus.exceptions.DBusException(
                "No such interface “%s”" % interface, name="org.freedesktop.DBus.Error.InvalidArgs")
        return dbus.UInt32(1, variant_level=1)

    def request(self, sender, options):
        token = str(options.get("handle_token", "t%d" % id(options)))
        return Request(self.bus, "%s/request/%s/%s" % (PATH, sender_part(sender), token))

    @dbus.service.method(SHORTCUTS, in_signature="a{sv}", out_signature="o", sender_keyword="sender")
    def CreateSession(self, options, sender=None):
        log(call="CreateSession", options={str(k): str(v) for k, v in options.items()})
        request = self.request(sender, options)
        if mode == "refuse-session":
            request.answer(2, {})
            return request.__dbus_object_path__
        token = str(options["session_handle_token"])
        path = "%s/session/%s/%s" % (PATH, sender_part(sender), token)
        self.session = Session(self.bus, path, self)
        request.answer(0, {"session_handle": dbus.String(path)})
        return request.__dbus_object_path__

    @dbus.service.method(SHORTCUTS, in_signature="oa(sa{sv})sa{sv}", out_signature="o", sender_keyword="sender")
    def BindShortcuts(self, session, shortcuts, parent_window, options, sender=None):
        log(call="BindShortcuts", session=str(session), parent_window=str(parent_window),
            shortcuts=[{"id": str(i), **{str(k): str(v) for k, v in props.items()}} for i, props in shortcuts])
        request = self.request(sender, options)
        if mode == "refuse-bind":
            request.answer(1, {})
            return request.__dbus_object_path__
        bound = [] if mode == "bind-nothing" else [
            (i, {"description": props.get("description", ""), "trigger_description": "F12"})
            for i, props in shortcuts]
        request.answer(0, {"shortcuts": dbus.Array(bound, signature="(sa{sv})")})
        return request.__dbus_object_path__

    @dbus.service.signal(SHORTCUTS, signature="osta{sv}")
    def Activated(self, session_handle, shortcut_id, timestamp, options):
        pass


class Control(dbus.service.Object):
    def __init__(self, bus, portal):
        super().__init__(bus, "/test")
        self.portal = portal

    @dbus.service.method("test.StandIn", in_signature="s", out_signature="b")
    def Activate(self, shortcut_id):
        session = self.portal.session
        if session is None:
            return False
        self.portal.Activated(dbus.ObjectPath(session.path), shortcut_id, dbus.UInt64(0),
                              dbus.Dictionary({}, signature="sv"))
        log(call="Activated", shortcut=str(shortcut_id))
        return True

    @dbus.service.method("test.StandIn", in_signature="", out_signature="b")
    def CloseSession(self):
        session = self.portal.session
        if session is None:
            return False
        session.Closed(dbus.Dictionary({}, signature="sv"))
        self.portal.session = None
        session.remove_from_connection()
        log(call="Closed")
        return True


def main():
    DBusGMainLoop(set_as_default=True)
    bus = dbus.SessionBus()
    portal = Portal(bus)
    Control(bus, portal)
    name = dbus.service.BusName(PORTAL, bus, do_not_queue=True)
    log(call="ready")
    GLib.MainLoop().run()
    del name


if __name__ == "__main__":
    main()
