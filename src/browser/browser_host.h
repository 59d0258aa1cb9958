// The browser host: the program compiled to WebAssembly in a web page. The page is a 640x480
// canvas that the page's script scales (see web/page.js); the host puts only the page's changed
// areas into it, takes the keys the page's script collected and tells the time from the
// browser's local clock (browser_clock.h). It never blocks: a sleep asks the page's script for
// the program's next wake (a timer, or a key or a tap for a wait that takes one; a hidden page
// sleeps until it is shown again) and returns to the browser's event loop, and the script
// resumes the program then (see app/browser_main.cpp). The data file is fetched from beside the
// page each time the program reads it, and the program resumed when it is in. The page's text,
// kept from the changed areas alone, goes to the page's script row by row as it changes, for the
// page's accessible text.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "browser/browser_clock.h"
#include "machine/file_reading.h"
#include "machine/host.h"
#include "readback/kept_page_text.h"
#include "pixels/page.h"
#include "posix/system_time.h"

namespace klok {

class BrowserHost : public Host {
public:
    // The start setting of the page's address (?start=MM-DD-YYYY HH:MM:SS.hh) becomes the hidden
    // KLOK94_START setting the clock reads; called before the first host is made.
    static void takeStartSetting();
    // The main screen's commands for the page, which gives them keys on touch screens: a line
    // each, the letter, a tab and the key's name; called once, before the first host is made.
    static void offerCommands(const std::string& keyNames);
    // The tour setting of the page's address: "" for ?tour alone, the text of ?tour=SECONDS,
    // nothing without one.
    static std::optional<std::string> tourSetting();

    BrowserHost();
    ~BrowserHost() override;
    BrowserHost(const BrowserHost&) = delete;
    BrowserHost& operator=(const BrowserHost&) = delete;

    // Puts the changed parts of the page into the canvas; nothing while the tab is hidden (the
    // changes are put in when it is shown again). Gives the page's script the rows whose text
    // changed. The page must outlive the host's use of it.
    void present(Page& page) override;
    // The oldest key the page collected, as code page 437 or a 0 byte and the scan code.
    std::string pollKey() override;
    // A page is closed with its tab: the program is never asked to close.
    bool closeRequested() override { return false; }
    // The browser's local date and time, or the start setting's, moving on in real time.
    LocalTime now() override { return time_.now(); }
    // Asks the page's script for the wake and returns: it resumes the program (klok_wake) up
    // to the hundredth in which the wake's moment falls (at most a minute away), or at a key or
    // a tap for a wake that takes one, or when the page is shown again; a hidden page sets no
    // timer.
    void sleepUntil(const Wake& wake) override;
    // Asks the page's script for the file, fetched from beside the page, never from a cache,
    // and returns: the script hands it to klok_file_read (fileFetched) when it is in. A 404 (or
    // a page opened from the disk, with no server beside it) is a missing file, any other
    // failure one that cannot be read.
    void fetchFile(const Wake::File& file);
    // What klok_file_read was handed: `status` 0 missing, 1 fetched (`size` bytes at `data`,
    // which it frees), 2 failed; the bytes cut at `limit`.
    static FileBytes fileFetched(int status, void* data, int size, std::size_t limit);

    // After the program has ended: asks the page's script for a new run at the next key or
    // tap (klok_restart).
    void askForRestart();
    // The text of the page last presented, as the headless host's text line writes it: all of
    // it, or its rows first to last.
    std::string text() const;
    std::string text(int first, int last) const;

private:
    // One rectangle of the page into the canvas.
    void putArea(const Page& page, const PageRect& area);
    // The rows whose text the changes altered, to the page's script.
    void sendText(const Page& page, const ChangedAreas& changes);

    SystemTime time_{browserLocalWallClock};
    const Page* page_ = nullptr;
    bool drawWhole_ = true;              // the canvas does not show the page: put all of it
    std::vector<std::uint32_t> pixels_;  // the canvas's pixels, RGBA in memory order
    std::array<std::uint32_t, 16> colors_{};
    KeptPageText text_;
};

}  // namespace klok
