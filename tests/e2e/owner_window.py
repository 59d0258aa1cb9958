"""A window of another program (a daemon's), mapped at +100+50 with a white background; prints
its id, and runs until it is killed (the server destroys the window then).
Usage: python3 owner_window.py WIDTHxHEIGHT"""
import ctypes
import signal
import sys

from xlib import open_display

x, display = open_display()
x.XDefaultRootWindow.restype = ctypes.c_ulong
x.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
x.XCreateSimpleWindow.restype = ctypes.c_ulong
x.XCreateSimpleWindow.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_int, ctypes.c_uint,
                                  ctypes.c_uint, ctypes.c_uint, ctypes.c_ulong, ctypes.c_ulong]
x.XMapWindow.argtypes = [ctypes.c_void_p, ctypes.c_ulong]
x.XSync.argtypes = [ctypes.c_void_p, ctypes.c_int]
width, height = (int(v) for v in sys.argv[1].split("x"))
window = x.XCreateSimpleWindow(display, x.XDefaultRootWindow(display), 100, 50, width, height, 0, 0, 0xFFFFFF)
x.XMapWindow(display, window)
x.XSync(display, 0)
print(window, flush=True)
signal.pause()
