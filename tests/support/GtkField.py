# A GTK window with one focused entry, for the paste tests. Prints "ready"
# once the entry has the focus, "key <name> <modifiers>" for every key it is
# given (modifiers as "ctrl", "super", "shift", "alt" joined by "+", or "-")
# and "text <text>" after every change.
import gi
gi.require_version('Gtk', '3.0')
from gi.repository import Gtk, Gdk

MASKS = [(Gdk.ModifierType.CONTROL_MASK, 'ctrl'), (Gdk.ModifierType.SHIFT_MASK, 'shift'),
         (Gdk.ModifierType.MOD1_MASK, 'alt'), (Gdk.ModifierType.MOD4_MASK, 'super'),
         (Gdk.ModifierType.SUPER_MASK, 'super')]


def say(line):
    print(line, flush=True)


def key(widget, event):
    held = []
    for mask, name in MASKS:
        if event.state & mask and name not in held:
            held.append(name)
    say('key %s %s' % (Gdk.keyval_name(event.keyval), '+'.join(held) or '-'))
    return False


announced = False


def focused(*args):
    global announced
    if not announced:
        announced = True
        say('ready')
    return False


win = Gtk.Window()
win.set_default_size(400, 60)
entry = Gtk.Entry()
win.add(entry)
entry.connect('key-press-event', key)
entry.connect('changed', lambda e: say('text %s' % e.get_text()))
entry.connect('focus-in-event', focused)
win.connect('destroy', Gtk.main_quit)
win.show_all()
win.present()
entry.grab_focus()
Gtk.main()
