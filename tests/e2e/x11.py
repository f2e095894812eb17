"""Small X11 helpers for looking at and closing the client's window."""

from Xlib import X, display, error, protocol


def _titled(name, title):
    """`title` is the exact text, or a compiled pattern the whole name matches."""
    if isinstance(name, bytes):  # a name outside Latin-1 comes as UTF-8 bytes
        name = name.decode("utf-8", "replace")
    if hasattr(title, "fullmatch"):
        return name is not None and title.fullmatch(name) is not None
    return name == title


def _window_name(d, window):
    # GTK sets the UTF-8 name in _NET_WM_NAME; WM_NAME holds only Latin-1.
    net = window.get_full_property(d.intern_atom("_NET_WM_NAME"), d.intern_atom("UTF8_STRING"))
    if net is not None:
        return net.value
    return window.get_wm_name()


def find_windows(title):
    d = display.Display()
    found = []

    def walk(window):
        try:
            name = _window_name(d, window)
            children = window.query_tree().children
        except Exception:
            return
        if _titled(name, title):
            found.append(window)
        for child in children:
            walk(child)

    walk(d.screen().root)
    return d, found


def _viewable(window):
    try:
        return window.get_attributes().map_state == X.IsViewable
    except error.BadWindow:  # destroyed since it was found: not shown
        return False


def is_mapped(title):
    d, windows = find_windows(title)
    try:
        return any(_viewable(w) for w in windows)
    finally:
        d.close()


def mapped_titles():
    """The titles of every viewable window that has one."""
    d = display.Display()
    titles = []

    def walk(window):
        try:
            name = window.get_wm_name()
            viewable = window.get_attributes().map_state == X.IsViewable
            children = window.query_tree().children
        except Exception:
            return
        if name and viewable:
            titles.append(name)
        for child in children:
            walk(child)

    try:
        walk(d.screen().root)
        return titles
    finally:
        d.close()


def request_close(title):
    """Asks the window to close, as a window manager's close button does."""
    d, windows = find_windows(title)
    try:
        protocols = d.intern_atom("WM_PROTOCOLS")
        delete = d.intern_atom("WM_DELETE_WINDOW")
        for w in windows:
            event = protocol.event.ClientMessage(
                window=w, client_type=protocols, data=(32, [delete, X.CurrentTime, 0, 0, 0]))
            w.send_event(event)
        d.flush()
        return bool(windows)
    finally:
        d.close()


def screen_depth():
    d = display.Display()
    try:
        return d.screen().root_depth
    finally:
        d.close()
