// Driver.cpp -- the libX11 and XTest calls behind Driver
#include "Driver.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>

#include <fcntl.h>
#include <poll.h>

#include <cstring>
#include <memory>
#include <thread>
#include <vector>

namespace xdriver {

namespace {

// The first error the server reported since the last check; Xlib's own handler would end the process,
// and a window vanishing under us is an ordinary event for a test.
int pendingError = Success;

int RecordError(Display*, XErrorEvent* event)
{
    if (pendingError == Success)
        pendingError = event->error_code;
    return 0;
}

// A colour no frame of the game or the demo contains: not grey, and no channel at 0 or 255.
const Rgb unpainted = {1, 2, 3};

// One channel of a TrueColor pixel: where its mask sits and how wide it is.
struct Channel {
    int shift = 0;
    unsigned long maximum = 0;

    explicit Channel(unsigned long mask)
    {
        while (mask != 0 && (mask & 1) == 0) {
            mask >>= 1;
            ++shift;
        }
        maximum = mask;
    }
    std::uint8_t Read(unsigned long pixel) const
    {
        if (maximum == 0)
            return 0;
        if (maximum == 255)
            return static_cast<std::uint8_t>((pixel >> shift) & maximum);
        return static_cast<std::uint8_t>(((pixel >> shift) & maximum) * 255 / maximum);
    }
    unsigned long Write(std::uint8_t value) const { return (value * maximum / 255) << shift; }
};

// LSBFirst or MSBFirst, as X names the byte orders.
int NativeByteOrder()
{
    const std::uint16_t one = 1;
    std::uint8_t first = 0;
    std::memcpy(&first, &one, 1);
    return first == 1 ? LSBFirst : MSBFirst;
}

std::string HexId(WindowId window)
{
    char text[32];
    snprintf(text, sizeof text, "0x%lx", window);
    return text;
}

// Root's children, bottom of the stacking order first.
std::vector<Window> TopLevelWindows(Display* display)
{
    Window root, parent;
    Window* children = nullptr;
    unsigned int count = 0;
    std::vector<Window> windows;
    if (XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &count) != 0)
        windows.assign(children, children + count);
    if (children)
        XFree(children);
    return windows;
}

// The window's ancestor that is a child of the root: a window manager's frame around it, or the window itself.
Window TopLevelOf(Display* display, Window window)
{
    Window root, parent;
    Window* children = nullptr;
    unsigned int count = 0;
    while (XQueryTree(display, window, &root, &parent, &children, &count) != 0) {
        if (children)
            XFree(children);
        children = nullptr;
        if (parent == root || parent == None)
            break;
        window = parent;
    }
    return window;
}

bool Viewable(Display* display, Window window, XWindowAttributes& attributes)
{
    return XGetWindowAttributes(display, window, &attributes) != 0 && attributes.map_state == IsViewable;
}

// The first 32-bit value of a window's property of this type (a window, a state); nothing if it has none.
std::optional<long> FirstValue(Display* display, Window window, Atom property, Atom type)
{
    Atom actualType;
    int format;
    unsigned long count, remaining;
    unsigned char* data = nullptr;
    std::optional<long> value;
    if (XGetWindowProperty(display, window, property, 0, 1, False, type, &actualType, &format, &count, &remaining,
                           &data) == Success &&
        data) {
        if (format == 32 && count == 1)
            value = reinterpret_cast<long*>(data)[0];
        XFree(data);
    }
    return value;
}

bool HasTitle(Display* display, Window window, const std::string& title)
{
    char* name = nullptr;
    bool matches = false;
    if (XFetchName(display, window, &name) != 0 && name) {
        matches = title == name;
        XFree(name);
    }
    if (matches)
        return true;

    const Atom netName = XInternAtom(display, "_NET_WM_NAME", False);
    const Atom utf8 = XInternAtom(display, "UTF8_STRING", False);
    Atom type;
    int format;
    unsigned long count, remaining;
    unsigned char* data = nullptr;
    if (XGetWindowProperty(display, window, netName, 0, 1024, False, utf8, &type, &format, &count, &remaining,
                           &data) == Success &&
        data) {
        matches = type == utf8 && format == 8 && title == std::string(reinterpret_cast<char*>(data), count);
        XFree(data);
    }
    return matches;
}

// A message Deliver sends after everything else, told apart by its type and number.
struct Marker {
    Atom type;
    long number;
};

Bool IsMarker(Display*, XEvent* event, XPointer argument)
{
    const Marker& marker = *reinterpret_cast<const Marker*>(argument);
    return event->type == ClientMessage && event->xclient.message_type == marker.type &&
                   event->xclient.data.l[0] == marker.number
               ? True
               : False;
}

// A 32-bit client message of the given type about window, its first datum first; time-stamped where the
// receiver reads a time (data[1]).
XEvent ClientMessageAbout(Window window, Atom type, long first)
{
    XEvent message = {};
    message.xclient.type = ClientMessage;
    message.xclient.window = window;
    message.xclient.message_type = type;
    message.xclient.format = 32;
    message.xclient.data.l[0] = first;
    message.xclient.data.l[1] = CurrentTime;
    return message;
}

}  // namespace

bool PollUntil(const std::function<bool()>& condition, std::chrono::milliseconds timeout,
               std::chrono::milliseconds interval)
{
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (!condition()) {
        if (std::chrono::steady_clock::now() >= deadline)
            return false;
        // Between tries of a condition on what other programs show or write (pixels, windows, files): the X server
        // sends no event when another client draws, so there is nothing to wait on but the next try.
        std::this_thread::sleep_for(interval);
    }
    return true;
}

Driver::Driver() : display(XOpenDisplay(nullptr))
{
    if (!display)
        throw Error("cannot open the X display \"" + std::string(XDisplayName(nullptr)) + "\"");
    // The programs we start must not inherit our connection.
    fcntl(ConnectionNumber(display), F_SETFD, FD_CLOEXEC);
    XSetErrorHandler(RecordError);
    int event, error, major, minor;
    if (!XTestQueryExtension(display, &event, &error, &major, &minor)) {
        XCloseDisplay(display);
        throw Error("the X server has no XTest extension");
    }
}

Driver::~Driver()
{
    XCloseDisplay(display);
}

void Driver::Sync()
{
    XSync(display, False);
}

void Driver::Deliver(_XDisplay* receiver, WindowId window, std::chrono::milliseconds timeout)
{
    static long markers = 0;
    Marker marker = {XInternAtom(display, "PELMORA_DELIVERED", False), ++markers};
    XEvent message = ClientMessageAbout(window, marker.type, marker.number);
    // No event mask: the server gives it to the client that made the window, in order with the rest.
    XSendEvent(display, window, False, NoEventMask, &message);
    Check("cannot send a marker to window " + HexId(window));

    const auto deadline = std::chrono::steady_clock::now() + timeout;
    XEvent got;
    // Reads whatever the receiver's socket holds into its queue; until the marker is among it, waits for more.
    while (XCheckIfEvent(receiver, &got, IsMarker, reinterpret_cast<XPointer>(&marker)) == False) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0)
            throw Error("events sent to window " + HexId(window) + " not delivered within " +
                        std::to_string(timeout.count()) + " ms");
        pollfd socket = {ConnectionNumber(receiver), POLLIN, 0};
        poll(&socket, 1, static_cast<int>(left.count()));
    }
}

void Driver::Check(const std::string& what)
{
    XSync(display, False);
    if (pendingError == Success)
        return;
    char text[256];
    XGetErrorText(display, pendingError, text, sizeof text);
    pendingError = Success;
    throw Error(what + ": " + text);
}

namespace {

// A mapped window titled so, the window itself or inside it, as a window manager's frame holds its client.
std::optional<Window> TitledIn(Display* display, Window window, const std::string& title, int depth)
{
    XWindowAttributes attributes;
    if (!Viewable(display, window, attributes))
        return std::nullopt;
    if (HasTitle(display, window, title))
        return window;
    if (depth == 0)
        return std::nullopt;
    Window root, parent;
    Window* children = nullptr;
    unsigned int count = 0;
    std::optional<Window> found;
    if (XQueryTree(display, window, &root, &parent, &children, &count) != 0) {
        for (unsigned int i = count; i > 0 && !found; --i)
            found = TitledIn(display, children[i - 1], title, depth - 1);
    }
    if (children)
        XFree(children);
    return found;
}

}  // namespace

std::optional<WindowId> Driver::FindWindow(const std::string& title)
{
    const std::vector<Window> windows = TopLevelWindows(display);
    std::optional<WindowId> found;
    // openbox puts a client two levels into its frame; two more leave room for other window managers.
    const int frameDepth = 4;
    for (auto window = windows.rbegin(); window != windows.rend() && !found; ++window) {
        if (const std::optional<Window> titled = TitledIn(display, *window, title, frameDepth))
            found = *titled;
    }
    // Windows that vanished during the search are no error.
    XSync(display, False);
    pendingError = Success;
    return found;
}

WindowId Driver::WaitForWindow(const std::string& title, std::chrono::milliseconds timeout,
                               const std::function<bool()>& keepWaiting)
{
    std::optional<WindowId> found;
    bool gaveUp = false;
    PollUntil(
        [&] {
            found = FindWindow(title);
            gaveUp = !found && keepWaiting && !keepWaiting();
            return found || gaveUp;
        },
        timeout);
    if (!found)
        throw Error("no window titled \"" + title + "\"" +
                    (gaveUp ? std::string(" and no point waiting longer")
                            : " after " + std::to_string(timeout.count()) + " ms"));
    return *found;
}

bool Driver::IsShown(WindowId window)
{
    XWindowAttributes attributes;
    const bool shown = Viewable(display, window, attributes);
    XSync(display, False);
    pendingError = Success;
    return shown;
}

Geometry Driver::ClientGeometry(WindowId window)
{
    XWindowAttributes attributes;
    XGetWindowAttributes(display, window, &attributes);
    int x = 0, y = 0;
    Window child;
    XTranslateCoordinates(display, window, DefaultRootWindow(display), 0, 0, &x, &y, &child);
    Check("cannot read the geometry of window " + HexId(window));
    return {x, y, attributes.width, attributes.height};
}

Geometry Driver::ScreenGeometry()
{
    return {0, 0, DisplayWidth(display, DefaultScreen(display)), DisplayHeight(display, DefaultScreen(display))};
}

WindowId Driver::InnerWindow(WindowId window)
{
    Window root, parent;
    Window* children = nullptr;
    unsigned int count = 0;
    WindowId inner = window;
    long largest = 0;
    if (XQueryTree(display, window, &root, &parent, &children, &count) != 0) {
        for (unsigned int i = 0; i < count; ++i) {
            XWindowAttributes attributes;
            if (!Viewable(display, children[i], attributes))
                continue;
            const long area = static_cast<long>(attributes.width) * attributes.height;
            if (area > largest) {
                largest = area;
                inner = children[i];
            }
        }
    }
    if (children)
        XFree(children);
    Check("cannot read the windows inside window " + HexId(window));
    return inner;
}

Geometry Driver::FrameGeometry(WindowId window)
{
    const Window topLevel = TopLevelOf(display, window);
    XWindowAttributes attributes;
    XGetWindowAttributes(display, topLevel, &attributes);
    Check("cannot read the frame of window " + HexId(window));
    const int border = attributes.border_width;
    return {attributes.x, attributes.y, attributes.width + 2 * border, attributes.height + 2 * border};
}

void Driver::Place(WindowId window, int x, int y)
{
    XMoveWindow(display, window, x, y);
    Check("cannot move window " + HexId(window));
}

void Driver::Resize(WindowId window, int width, int height)
{
    XResizeWindow(display, window, static_cast<unsigned>(width), static_cast<unsigned>(height));
    Check("cannot resize window " + HexId(window));
}

bool Driver::BringIntoView(WindowId window)
{
    const Geometry client = ClientGeometry(window);
    const int screenWidth = DisplayWidth(display, DefaultScreen(display));
    const int screenHeight = DisplayHeight(display, DefaultScreen(display));
    const bool onScreen = client.x >= 0 && client.y >= 0 && client.x + client.width <= screenWidth &&
                          client.y + client.height <= screenHeight;
    Box area = onScreen ? Box{client.x, client.y, client.x + client.width - 1, client.y + client.height - 1}
                        : Box{0, 0, client.width - 1, client.height - 1};

    bool covered = false;
    bool above = false;
    const Window topLevel = TopLevelOf(display, window);
    for (Window other : TopLevelWindows(display)) {
        XWindowAttributes attributes;
        if (other == topLevel) {
            above = true;
        } else if (above && Viewable(display, other, attributes) && attributes.c_class == InputOutput) {
            const Box box = {attributes.x, attributes.y, attributes.x + attributes.width - 1,
                             attributes.y + attributes.height - 1};
            covered = covered || box.Overlaps(area);
        }
    }
    XSync(display, False);
    pendingError = Success;
    if (onScreen && !covered)
        return false;
    if (!onScreen)
        XMoveWindow(display, window, 0, 0);
    XRaiseWindow(display, window);
    Check("cannot bring window " + HexId(window) + " into view");
    return true;
}

void Driver::Focus(WindowId window)
{
    XSetInputFocus(display, window, RevertToPointerRoot, CurrentTime);
    Check("cannot focus window " + HexId(window));
}

bool Driver::HasFocus(WindowId window)
{
    Window focus = None;
    int revert = 0;
    XGetInputFocus(display, &focus, &revert);
    return focus == window;
}

bool Driver::IsActive(WindowId window)
{
    const std::optional<long> active = FirstValue(
        display, DefaultRootWindow(display), XInternAtom(display, "_NET_ACTIVE_WINDOW", False), XA_WINDOW);
    return active && static_cast<WindowId>(*active) == window;
}

std::string Driver::WindowManager()
{
    std::string name;
    const Window check = static_cast<Window>(
        FirstValue(display, DefaultRootWindow(display), XInternAtom(display, "_NET_SUPPORTING_WM_CHECK", False),
                   XA_WINDOW)
            .value_or(None));
    Atom type;
    int format;
    unsigned long count, remaining;
    unsigned char* data = nullptr;
    if (check != None &&
        XGetWindowProperty(display, check, XInternAtom(display, "_NET_WM_NAME", False), 0, 256, False,
                           XInternAtom(display, "UTF8_STRING", False), &type, &format, &count, &remaining,
                           &data) == Success &&
        data) {
        name.assign(reinterpret_cast<char*>(data), count);
        XFree(data);
    }
    XSync(display, False);
    pendingError = Success;
    return name;
}

void Driver::Activate(WindowId window)
{
    // _NET_ACTIVE_WINDOW from a pager (source 2), which a window manager obeys at once.
    XEvent request = ClientMessageAbout(window, XInternAtom(display, "_NET_ACTIVE_WINDOW", False), 2);
    XSendEvent(display, DefaultRootWindow(display), False, SubstructureRedirectMask | SubstructureNotifyMask,
               &request);
    Check("cannot ask for window " + HexId(window) + " to be made active");
}

void Driver::Maximize(WindowId window)
{
    // _NET_WM_STATE_ADD (1) of both axes, from a pager (source 2), which a window manager obeys at once.
    XEvent request = ClientMessageAbout(window, XInternAtom(display, "_NET_WM_STATE", False), 1);
    request.xclient.data.l[1] = static_cast<long>(XInternAtom(display, "_NET_WM_STATE_MAXIMIZED_VERT", False));
    request.xclient.data.l[2] = static_cast<long>(XInternAtom(display, "_NET_WM_STATE_MAXIMIZED_HORZ", False));
    request.xclient.data.l[3] = 2;
    XSendEvent(display, DefaultRootWindow(display), False, SubstructureRedirectMask | SubstructureNotifyMask,
               &request);
    Check("cannot ask for window " + HexId(window) + " to be maximized");
}

void Driver::Minimize(WindowId window)
{
    // WM_CHANGE_STATE to IconicState, as the title bar's button asks.
    if (XIconifyWindow(display, window, DefaultScreen(display)) == 0)
        throw Error("cannot ask for window " + HexId(window) + " to be minimized");
    Check("cannot ask for window " + HexId(window) + " to be minimized");
}

void Driver::Restore(WindowId window)
{
    // As a click on its taskbar entry asks. Mapping it again, ICCCM's way, asks nothing of mutter, which keeps a
    // minimized window mapped.
    Activate(window);
}

bool Driver::IsMinimized(WindowId window)
{
    const Atom wmState = XInternAtom(display, "WM_STATE", False);
    const long state = FirstValue(display, window, wmState, wmState).value_or(WithdrawnState);
    XSync(display, False);
    pendingError = Success;
    return state == IconicState;
}

void Driver::Key(const std::string& keysym, bool press)
{
    const KeySym symbol = XStringToKeysym(keysym.c_str());
    if (symbol == NoSymbol)
        throw Error("no keysym named \"" + keysym + "\"");
    const KeyCode code = XKeysymToKeycode(display, symbol);
    if (code == 0)
        throw Error("no key on this keyboard gives \"" + keysym + "\"");
    XTestFakeKeyEvent(display, code, press ? True : False, CurrentTime);
    Check("cannot send key " + keysym);
    if (press)
        keysHeld.insert(keysym);
    else
        keysHeld.erase(keysym);
}

void Driver::PressKey(const std::string& keysym)
{
    Key(keysym, true);
}

void Driver::ReleaseKey(const std::string& keysym)
{
    Key(keysym, false);
}

void Driver::ReleaseHeldKeys()
{
    const std::set<std::string> held = keysHeld;
    for (const std::string& keysym : held)
        ReleaseKey(keysym);
}

void Driver::SetAutoRepeat(bool on)
{
    XKeyboardControl control = {};
    control.auto_repeat_mode = on ? AutoRepeatModeOn : AutoRepeatModeOff;
    XChangeKeyboardControl(display, KBAutoRepeatMode, &control);
    Check("XChangeKeyboardControl");
}

void Driver::MovePointer(WindowId window, int x, int y)
{
    int rootX = 0, rootY = 0;
    Window child;
    XTranslateCoordinates(display, window, DefaultRootWindow(display), x, y, &rootX, &rootY, &child);
    XTestFakeMotionEvent(display, DefaultScreen(display), rootX, rootY, CurrentTime);
    Check("cannot move the pointer over window " + HexId(window));
}

void Driver::RequestClose(WindowId window)
{
    XEvent request = ClientMessageAbout(window, XInternAtom(display, "WM_PROTOCOLS", False),
                                        static_cast<long>(XInternAtom(display, "WM_DELETE_WINDOW", False)));
    XSendEvent(display, window, False, NoEventMask, &request);
    Check("cannot send a close request to window " + HexId(window));
}

Image Driver::Capture(WindowId window)
{
    XWindowAttributes attributes;
    XGetWindowAttributes(display, window, &attributes);
    Check("cannot read window " + HexId(window));
    // XDestroyImage is a macro, hence the lambda.
    auto destroy = [](XImage* image) { XDestroyImage(image); };
    std::unique_ptr<XImage, decltype(destroy)> pixels(
        XGetImage(display, window, 0, 0, static_cast<unsigned>(attributes.width),
                  static_cast<unsigned>(attributes.height), AllPlanes, ZPixmap),
        destroy);
    XSync(display, False);
    pendingError = Success;
    if (!pixels)
        throw Error("cannot read the pixels of window " + HexId(window) + " (is all of it on the screen?)");

    const Channel r(pixels->red_mask), g(pixels->green_mask), b(pixels->blue_mask);
    // XGetPixel for each pixel makes a capture too slow to see every few frames under a sanitizer; the
    // 32-bit pixels a 24-bit TrueColor screen sends in our own byte order are read directly instead.
    const bool direct = pixels->bits_per_pixel == 32 && pixels->byte_order == NativeByteOrder();
    std::vector<Rgb> rgb(static_cast<std::size_t>(attributes.width) * attributes.height);
    Rgb* out = rgb.data();
    for (int y = 0; y < attributes.height; ++y) {
        const char* row = pixels->data + static_cast<std::ptrdiff_t>(y) * pixels->bytes_per_line;
        for (int x = 0; x < attributes.width; ++x, ++out) {
            std::uint32_t word = 0;
            if (direct)
                std::memcpy(&word, row + std::ptrdiff_t{4} * x, sizeof word);
            const unsigned long pixel = direct ? word : XGetPixel(pixels.get(), x, y);
            *out = {r.Read(pixel), g.Read(pixel), b.Read(pixel)};
        }
    }
    return Image(attributes.width, attributes.height, std::move(rgb));
}

void Driver::Paint(WindowId window, Rgb colour)
{
    XWindowAttributes attributes;
    XGetWindowAttributes(display, window, &attributes);
    Check("cannot read window " + HexId(window));
    const Channel r(attributes.visual->red_mask), g(attributes.visual->green_mask), b(attributes.visual->blue_mask);
    GC gc = XCreateGC(display, window, 0, nullptr);
    XSetForeground(display, gc, r.Write(colour.r) | g.Write(colour.g) | b.Write(colour.b));
    // Over the window's children too: a program may draw into one that fills the window (Wine puts a Windows
    // program's client area in such a child), and paint that leaves the child alone would never be painted over.
    XSetSubwindowMode(display, gc, IncludeInferiors);
    XFillRectangle(display, window, gc, 0, 0, static_cast<unsigned>(attributes.width),
                   static_cast<unsigned>(attributes.height));
    XFreeGC(display, gc);
    Check("cannot paint window " + HexId(window));
}

Image Driver::WaitForRepaint(WindowId window, std::chrono::milliseconds timeout)
{
    Paint(window, unpainted);
    std::optional<Image> frame;
    std::string refused;
    const bool repainted = PollUntil(
        [&] {
            // KWin maps a new window into its frame a few milliseconds before the server lets it be read.
            try {
                frame = Capture(window);
            } catch (const Error& error) {
                refused = error.what();
                return false;
            }
            refused.clear();
            return !BoundsOf(*frame, unpainted);
        },
        timeout);
    if (!repainted)
        throw Error("window " + HexId(window) + " not repainted within " + std::to_string(timeout.count()) + " ms" +
                    (refused.empty() ? "" : ": " + refused));
    return *frame;
}

}  // namespace xdriver
