/*
 * Implements the X helpers over one Display connection that Connect opens on first use and keeps.
 * Each public function calls Connect first and returns an empty list, or does nothing, when no
 * display can be opened. TopWindows reads each child of the root window: its attributes, its
 * WM_NAME converted to UTF-8, and its transient-for hint. RequestClose and PressAltKey send
 * synthetic events straight to the target window and flush them, so they leave before the test
 * goes on.
 */
#include "tests/support/x11_windows.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace zorv::testing::x11 {

namespace {

// Stays null until an open succeeds, so a failed Connect is tried again on the next call; it is
// never closed here.
Display* display = nullptr;

}  // namespace

bool Connect() {
    if (display == nullptr) {
        display = XOpenDisplay(nullptr);
    }
    return display != nullptr;
}

std::vector<TopWindow> TopWindows() {
    std::vector<TopWindow> windows;
    if (!Connect()) {
        return windows;
    }
    Window root = 0;
    Window parent = 0;
    Window* children = nullptr;
    unsigned int count = 0;
    // XQueryTree returns zero on failure, which gives an empty list. Its children come in stacking
    // order, bottom first.
    if (XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &count) == 0) {
        return windows;
    }
    for (unsigned int i = 0; i < count; ++i) {
        TopWindow window;
        window.id = children[i];
        XWindowAttributes attributes;
        // A window can be destroyed between the query and this call.
        if (XGetWindowAttributes(display, children[i], &attributes) == 0) {
            continue;  // gone meanwhile
        }
        window.viewable = attributes.map_state == IsViewable;
        window.x = attributes.x;
        window.y = attributes.y;
        window.width = attributes.width;
        window.height = attributes.height;
        // In UTF-8 whatever the encoding the window set (a title with
        // characters beyond Latin-1 comes as compound text).
        XTextProperty name{};
        // The property's value is freed whether or not the conversion works; the string list is
        // freed only when one came back.
        if (XGetWMName(display, children[i], &name) != 0 && name.value != nullptr) {
            char** list = nullptr;
            int texts = 0;
            // Xutf8TextPropertyToTextList returns Success, or a positive count of characters it
            // could not convert, so both still give a title. A negative result leaves the title
            // empty.
            if (Xutf8TextPropertyToTextList(display, &name, &list, &texts) >= Success &&
                list != nullptr) {
                if (texts > 0) {
                    window.title = list[0];
                }
                XFreeStringList(list);
            }
            XFree(name.value);
        }
        Window transientFor = 0;
        // With no hint, transientFor keeps its 0.
        if (XGetTransientForHint(display, children[i], &transientFor) != 0) {
            window.transientFor = transientFor;
        }
        windows.push_back(window);
    }
    if (children != nullptr) {
        XFree(children);
    }
    return windows;
}

void RequestClose(unsigned long window) {
    if (!Connect()) {
        return;
    }
    // A ClientMessage of type WM_PROTOCOLS, in 32-bit format, carrying the WM_DELETE_WINDOW atom.
    // Sent with no event mask and no propagation, it goes to the client that created the window.
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = static_cast<long>(XInternAtom(display, "WM_DELETE_WINDOW", False));
    event.xclient.data.l[1] = CurrentTime;
    XSendEvent(display, window, False, NoEventMask, &event);
    // Flushed at once, because nothing else here would send the buffered request before the test
    // waits.
    XFlush(display);
}

void PressAltKey(unsigned long window, char key) {
    if (!Connect()) {
        return;
    }
    // The focus goes to the window first, as a user's click would give it, before the keys are
    // sent.
    XSetInputFocus(display, window, RevertToParent, CurrentTime);
    XKeyEvent event{};
    event.display = display;
    event.window = window;
    event.root = DefaultRootWindow(display);
    event.subwindow = 0;
    event.time = CurrentTime;
    event.same_screen = True;
    // Mod1 is the modifier that Alt is usually mapped to.
    event.state = Mod1Mask;
    const char name[2] = {key, 0};
    // For a lower-case letter the keysym name is the letter itself; a letter with no key on the
    // keyboard gives keycode 0.
    event.keycode = XKeysymToKeycode(display, XStringToKeysym(name));
    event.type = KeyPress;
    // Propagation lets the event reach an ancestor when no client selected that mask on the window
    // itself.
    XSendEvent(display, window, True, KeyPressMask, reinterpret_cast<XEvent*>(&event));
    event.type = KeyRelease;
    // The release reuses the same event with only its type changed.
    XSendEvent(display, window, True, KeyReleaseMask, reinterpret_cast<XEvent*>(&event));
    XFlush(display);
}

}  // namespace zorv::testing::x11
