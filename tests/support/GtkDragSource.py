import sys
import gi
gi.require_version('Gtk', '3.0')
from gi.repository import Gtk, Gdk, GLib

uris = [GLib.filename_to_uri(p, None) for p in sys.argv[1:]]
win = Gtk.Window()
win.set_default_size(200, 200)
win.move(100, 300)
box = Gtk.EventBox()
win.add(box)
box.drag_source_set(Gdk.ModifierType.BUTTON1_MASK, [], Gdk.DragAction.COPY)
box.drag_source_add_uri_targets()
def get_data(widget, context, data, info, time):
    data.set_uris(uris)
box.connect('drag-data-get', get_data)
box.connect('drag-end', lambda *a: (print('done', flush=True)))
win.connect('map-event', lambda *a: print('ready', flush=True))
win.connect('destroy', Gtk.main_quit)
win.show_all()
Gtk.main()
