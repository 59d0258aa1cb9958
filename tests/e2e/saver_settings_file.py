"""The screensaver's settings file as xscreensaver reads it: it names the screensaver klok94,
starts it with --root, and describes it. Fails, saying what is wrong, otherwise.
Usage: python3 saver_settings_file.py SETTINGS-FILE"""
import sys
import xml.etree.ElementTree as tree

saver = tree.parse(sys.argv[1]).getroot()
if saver.tag != "screensaver" or saver.get("name") != "klok94":
    sys.exit("the settings file names no screensaver klok94")
if [c.get("arg") for c in saver.iter("command")] != ["--root"]:
    sys.exit("the settings file does not start it with --root")
if not saver.findtext("_description", "").strip():
    sys.exit("the settings file has no description")
