"""The options every setting of the screensaver's settings file gives, one a line: each number
at its lowest, highest and default, each switch, each file (one that does not exist).
Usage: python3 saver_options.py SETTINGS-FILE"""
import sys
import xml.etree.ElementTree as tree

saver = tree.parse(sys.argv[1]).getroot()
for number in saver.iter("number"):
    for value in (number.get("low"), number.get("high"), number.get("default")):
        print(number.get("arg").replace("%", value))
for boolean in saver.iter("boolean"):
    print(boolean.get("arg-set"))
for file in saver.iter("file"):
    print(file.get("arg").replace("%", "/nonexistent/KLOKFY93.DAT"))
