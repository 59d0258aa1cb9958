#!/usr/bin/python3
"""The page as a screen reader meets it: Chromium (not headless) under Xvfb with its renderer's
accessibility forced on, on a D-Bus session of its own with the accessibility bus (AT-SPI), and
the tree read through AT-SPI as a reader reads it. The main screen: the clock's region (an
application, named, with its keys described, focusable), the toolbar of the clock's keys with
their names, the title as the level-one heading, the line that says how to reach the keys, the
panels in reading order with each label and its figure in one text, and the graph as a table;
each key of the toolbar pressed through AT-SPI's action interface opens its screen (the menu,
the GDP graph and its table, the facts); and an embedded panel is one image named by its
panel's text, with no landmark, heading or key of its own.

    reader.py SITE SCRATCH     (SITE: the built page; SCRATCH: a folder for the run)

Run with Debian's python3, whose pyatspi (python3-pyatspi) it uses."""

import os
import sys

import reader_session as session
from checks import check, fail, finish
from reader_session import attributes, button, document, headings, name, role, texts, until, walk

SITE, SCRATCH = (os.path.abspath(p) for p in sys.argv[1:3])
START = "01-15-1994%2012:00:00.00"
server, origin = session.start(SITE, SCRATCH)
pyatspi = session.pyatspi
with open(os.path.join(SCRATCH, "embed.html"), "w") as page:
    page.write('<!DOCTYPE html><html lang="en"><title>A page with an embed</title><h1>Around the embed</h1>'
               f'<iframe title="klok94" src="/index.html?show=taxpayer&start={START}" width="240" height="120"></iframe>')


def press(doc, label):
    key = button(doc, label)
    if key is None:
        fail(f'no button "{label}" to press')
        return
    action = key.queryAction()
    action.doAction(0)


def heading_is(title, heading):
    def test():
        doc = document(title)
        return doc if doc is not None and headings(doc) == [heading] else None
    doc = until(test)
    shown = doc if doc is not None else document(title)
    check(f'the level-one heading reads "{heading}"', doc is not None,
          f'the headings read {headings(shown) if shown else "(no document)"}')
    return shown


TITLE = "klok94 - U.S. National Debt 1994"
try:
    # --- The main screen.
    page = session.chromium(f"{origin}/index.html?start={START}", os.path.join(SCRATCH, "profile-page"))
    doc = heading_is(TITLE, "U.S. NATIONAL DEBT - 1994")
    doc = until(lambda: (lambda d: d if d and any(t.startswith("Debt Burden per Taxpayer: $") for t in texts(d)) else None)(document(TITLE)))
    if doc is None:
        fail("the main screen's text never came")
        raise SystemExit
    # (The region's description names the commands once the program has offered them.)
    region = until(lambda: next((n for n in walk(document(TITLE)) if attributes(n).get("xml-roles") == "application"
                                 and "M Menu" in n.description), None))
    region = region or next((n for n in walk(doc) if attributes(n).get("xml-roles") == "application"), None)
    if region is None:
        fail("no application region in the tree")
    else:
        focusable = region.getState().contains(pyatspi.STATE_FOCUSABLE)
        described = region.description
        check(f'the clock is a focusable {role(region)} region (application) "{name(region)}", described "{described}"', name(region) == "klok94, the U.S. national debt clock" and focusable and "M Menu" in described and "Alt+A" in described,
              f'the region: {role(region)} "{name(region)}", focusable {focusable}, described "{described}"')
    toolbar = next((n for n in walk(doc) if role(n) == "tool bar"), None)
    wanted = ["Menu, H", "Menu, M", "Debt graph, D", "Debt as a percentage of GDP, G", "Pork barrel article, P",
              "Savings and loan article, S", "About, B", "Facts, F", "Homes, T", "Change the date, C",
              "Regarding, R", "Quit, Q", "Enter", "Esc", "Say the figures, Alt+A", "Pause, Alt+P"]
    keys = [name(n) for n in walk(toolbar) if role(n) in ("push button", "toggle button")] if toolbar else []
    missing = [k for k in wanted if k not in keys]
    check(f'the toolbar "{name(toolbar) if toolbar else None}" holds the keys {" | ".join(keys)}', toolbar is not None and name(toolbar) == "The clock's keys" and not missing,
          f"the toolbar {name(toolbar) if toolbar else None!r} lacks {missing}: {keys}")
    said = texts(doc)
    check("the page says how to reach the keys: \"Press Tab to reach the clock's keys.\"", "Press Tab to reach the clock's keys." in said,
          "no text says how to reach the keys")
    # The panels in the order a sighted reader takes them, each label with its figure.
    order = ["Debt Increase in Real Time: $", "Debt Burden per Taxpayer: $", "Debt in $Trillions of Dollars",
             "Debt Burden per Capita = $", "Debt Increase in Automobile Equivalents", "What-if? Date = 01-15-1994",
             "Press [M]enu"]
    found = [next((i for i, t in enumerate(said) if t.startswith(o)), None) for o in order]
    check("the panels read in order: " + " / ".join(said[i] for i in found), None not in found and found == sorted(found),
          f"the panels' texts at {found} of {said}")
    table = next((n for n in walk(doc) if role(n) == "table"), None)
    if table is not None and name(table).startswith("Debt in $Trillions of Dollars"):
        cells = table.queryTable()
        last = [name(cells.getAccessibleAt(cells.nRows - 1, c)) for c in range(cells.nColumns)]
        heads = [name(cells.getAccessibleAt(0, c)) for c in range(cells.nColumns)]
        check(f"the debt graph is a table of {cells.nRows - 1} fiscal years: {heads}, the last {last}", heads == ["Fiscal year", "Debt", "Conservative", "Worst Case"] and last == ["1998", "", "7.55", "8.45"],
              f"the debt graph's table: {heads}, last row {last}")
    else:
        fail("the graph panel is no table")

    # --- The toolbar's keys pressed through the action interface, as a reader presses them.
    press(doc, "Menu, M")
    doc = heading_is(TITLE, "MENU")
    press(doc, "Esc")
    doc = heading_is(TITLE, "U.S. NATIONAL DEBT - 1994")
    press(doc, "Debt as a percentage of GDP, G")
    gdp = until(lambda: next((n for n in walk(document(TITLE)) if role(n) == "table" and name(n).startswith("Debt as % of GDP")), None))
    if gdp is not None:
        cells = gdp.queryTable()
        last = [name(cells.getAccessibleAt(cells.nRows - 1, c)) for c in range(cells.nColumns)]
        check(f"G: the graph panel is the GDP graph's table, its last row {last}", last == ["1998, projected", "81.5"],
              f"G: the GDP table's last row {last}")
    else:
        fail("G: no table of the GDP graph")
    press(document(TITLE), "Facts, F")
    doc = heading_is(TITLE, "Some Interesting Facts about the National Debt.")
    press(doc, "Enter")
    heading_is(TITLE, "U.S. NATIONAL DEBT - 1994")
    session.end_process(page)

    # --- An embed: one image named by its panel's text, nothing else of its own.
    session.chromium(f"{origin}/embed/embed.html", os.path.join(SCRATCH, "profile-embed"))
    around = until(lambda: document("A page with an embed"))
    frame = until(lambda: next((n for n in walk(document("A page with an embed")) if role(n) == "document web" and n is not None
                                 and name(n) == TITLE and any(role(m) == "image" and "$" in name(m) for m in walk(n))), None))
    if frame is None:
        fail("the embed's frame never showed its named image: " +
             repr([(role(n), name(n), attributes(n).get("tag")) for n in walk(document("A page with an embed"))]))
    else:
        inside = [(role(n), name(n)) for n in walk(frame) if n is not frame]
        images = [n for r, n in inside if r == "image"]
        own = [(r, n) for r, n in inside if r in ("landmark", "heading", "push button", "tool bar", "embedded")]
        check(f'the embed is one image, "{images[0] if images else None}", with no landmark, heading or key of its own', len(images) == 1 and images[0].startswith("Debt Burden per Taxpayer $") and not own,
              f"the embed's frame holds {inside}")
        check("the page around the embed keeps the one level-one heading, its own", headings(document("A page with an embed")) == ["Around the embed"],
              f"the page around the embed has the headings {headings(document('A page with an embed'))}")
finally:
    session.end_all()
    server.shutdown()
finish()
