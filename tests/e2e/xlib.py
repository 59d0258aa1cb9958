"""libX11 through ctypes, for the tests that do by hand what no tool here does: the library and
a connection to the display that DISPLAY names (the run ends when there is none)."""
import ctypes
import sys


def open_display():
    x = ctypes.cdll.LoadLibrary("libX11.so.6")
    x.XOpenDisplay.restype = ctypes.c_void_p
    x.XOpenDisplay.argtypes = [ctypes.c_char_p]
    display = x.XOpenDisplay(None)
    if not display:
        sys.exit("cannot open the display")
    return x, display
