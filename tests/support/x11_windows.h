// What a window manager does for a user with another program's windows on
// the X display (the office's document window and its dialogs): list the
// top-level windows, ask one to close as its close box does, and give one
// the keyboard focus and press a key with Alt in it.  Used by the end-to-end
// tests under Xvfb, where there is no window manager.  No X types leak out,
// so Qt and Xlib never meet in one file.
#pragma once

#include <string>
#include <vector>

namespace zorv::testing::x11 {

struct TopWindow {
    unsigned long id = 0;
    std::string title;  // WM_NAME, in UTF-8
    bool viewable = false;
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    unsigned long transientFor = 0;  // the window it is a dialog of, or 0
};

// Opens the display named by DISPLAY once; false when there is none.
bool Connect();

// The children of the root window, bottom first.
std::vector<TopWindow> TopWindows();

// Sends WM_DELETE_WINDOW, the request a window manager sends when the user
// clicks a window's close box.
void RequestClose(unsigned long window);

// Gives `window` the keyboard focus and presses Alt+`key` (a lower-case
// letter) in it, as a user chooses a dialog button by its underlined letter.
void PressAltKey(unsigned long window, char key);

}  // namespace zorv::testing::x11
