# A dock along the bottom of the screen that reserves HEIGHT pixels, as a desktop's
# task bar does. Usage: python3 panel.py HEIGHT; runs until it is ended.
import sys

from Xlib import Xatom, display

height = int(sys.argv[1])
d = display.Display()
screen = d.screen()
width, full = screen.width_in_pixels, screen.height_in_pixels
panel = screen.root.create_window(0, full - height, width, height, 0, screen.root_depth,
                                  background_pixel=screen.white_pixel)
panel.change_property(d.intern_atom("_NET_WM_WINDOW_TYPE"), Xatom.ATOM, 32,
                      [d.intern_atom("_NET_WM_WINDOW_TYPE_DOCK")])
panel.change_property(d.intern_atom("_NET_WM_STRUT_PARTIAL"), Xatom.CARDINAL, 32,
                      [0, 0, 0, height, 0, 0, 0, 0, 0, 0, 0, width - 1])
panel.change_property(d.intern_atom("_NET_WM_STRUT"), Xatom.CARDINAL, 32, [0, 0, 0, height])
panel.set_wm_name("panel")
panel.map()
d.flush()
while True:
    d.next_event()
