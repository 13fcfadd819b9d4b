/*
 * Draws into a window that another client owns, over a private Xlib connection, and checks first
 * that the window's visual takes 32-bit pixels with 0xFF0000/0xFF00/0xFF masks. Frames go through
 * an MIT-SHM image when the extension library and the server allow it, otherwise through XPutImage
 * over the frame's own memory. Protocol errors land in gXError through one handler: callers zero
 * it, make the request, XSync, then read it. PollEvent keeps the stored size and needClear_ up to
 * date, and Present clears the window to black on the next frame. The static helpers open a
 * short-lived connection of their own.
 */
#include "platform/x11/XHostScreen.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>
#include <dlfcn.h>
#include <sys/ipc.h>
#include <sys/shm.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>

#include "platform/StopSignals.h"

namespace qv {

namespace {

// Xlib reports protocol errors through one process-wide handler; a bad
// window id must be an answer, not the end of the process.
int gXError = 0;
// Only the latest error code is kept; returning lets the call that caused the error go on.
int RecordXError(Display*, XErrorEvent* e) {
  gXError = e->error_code;
  return 0;
}

// Given null, XDisplayName gives the name XOpenDisplay tried, from $DISPLAY; null or empty means
// it was not set.
std::string NoDisplayText() {
  const char* name = XDisplayName(nullptr);
  return name && *name ? "cannot open the X display \"" + std::string(name) + "\""
                       : std::string("no X display: DISPLAY is not set");
}

// The shared-memory image calls, looked up at run time from the X
// extension library (as SDL does), so that nothing more is linked.
struct ShmApi {
  Bool (*QueryExtension)(Display*) = nullptr;
  XImage* (*CreateImage)(Display*, Visual*, unsigned, int, char*, XShmSegmentInfo*, unsigned,
                         unsigned) = nullptr;
  Bool (*Attach)(Display*, XShmSegmentInfo*) = nullptr;
  Bool (*Detach)(Display*, XShmSegmentInfo*) = nullptr;
  Bool (*PutImage)(Display*, Drawable, GC, XImage*, int, int, int, int, unsigned, unsigned,
                   Bool) = nullptr;

  // The handle stays open so the pointers stay valid. True only when all five symbols were found.
  bool Load() {
    void* lib = dlopen("libXext.so.6", RTLD_NOW | RTLD_LOCAL);
    if (!lib) return false;
    QueryExtension = reinterpret_cast<decltype(QueryExtension)>(dlsym(lib, "XShmQueryExtension"));
    CreateImage = reinterpret_cast<decltype(CreateImage)>(dlsym(lib, "XShmCreateImage"));
    Attach = reinterpret_cast<decltype(Attach)>(dlsym(lib, "XShmAttach"));
    Detach = reinterpret_cast<decltype(Detach)>(dlsym(lib, "XShmDetach"));
    PutImage = reinterpret_cast<decltype(PutImage)>(dlsym(lib, "XShmPutImage"));
    return QueryExtension && CreateImage && Attach && Detach && PutImage;
  }
};

// Opens the display and reads the attributes of window `windowId` (0: the
// root window). Null, with `error` set, when there is no display or no such
// window on it.
Display* OpenWindowDisplay(uint64_t windowId, Window& win, XWindowAttributes& a,
                           std::string& error) {
  Display* dpy = XOpenDisplay(nullptr);
  if (!dpy) {
    error = NoDisplayText();
    return nullptr;
  }
  XSetErrorHandler(RecordXError);
  // Window id 0 is taken as the root window of the default screen.
  win = windowId ? static_cast<Window>(windowId) : DefaultRootWindow(dpy);
  gXError = 0;
  const Status ok = XGetWindowAttributes(dpy, win, &a);
  // XSync makes an error for a bad id arrive, and reach RecordXError, before gXError is read.
  XSync(dpy, False);
  if (!ok || gXError || !a.screen) {
    char text[64];
    // The id is printed in hex, e.g. 4194307 as 0x400003.
    std::snprintf(text, sizeof text, "no window with id 0x%lx", static_cast<unsigned long>(win));
    error = text;
    XCloseDisplay(dpy);
    return nullptr;
  }
  return dpy;
}

}  // namespace

struct XHostScreen::Impl {
  Display* Dpy = nullptr;
  GC Gc = nullptr;
  Visual* Vis = nullptr;
  int Depth = 0;
  // Shared-memory image of the last frame size; none when the server or
  // the system cannot share memory (plain XPutImage then).
  ShmApi Shm;
  bool ShmUsable = false;
  XShmSegmentInfo Seg{};
  XImage* ShmImage = nullptr;

  // The server detaches first, and XSync waits until it has let go; only then is the memory
  // unmapped here. The data pointer is nulled so XDestroyImage does not try to free the shared
  // memory.
  void FreeShmImage() {
    if (!ShmImage) return;
    Shm.Detach(Dpy, &Seg);
    XSync(Dpy, False);
    shmdt(Seg.shmaddr);
    ShmImage->data = nullptr;
    XDestroyImage(ShmImage);
    ShmImage = nullptr;
  }

  // A shared image of w x h; false when it cannot be had.
  bool MakeShmImage(int w, int h) {
    // The same size reuses the segment, so a steady frame size costs no new shmget.
    if (ShmImage && ShmImage->width == w && ShmImage->height == h) return true;
    FreeShmImage();
    if (!ShmUsable) return false;
    XImage* img = Shm.CreateImage(Dpy, Vis, static_cast<unsigned>(Depth), ZPixmap, nullptr, &Seg,
                                  static_cast<unsigned>(w), static_cast<unsigned>(h));
    if (!img) return false;
    // Present copies 4 bytes per pixel, so any other layout turns shared memory off for good on
    // this screen.
    if (img->bits_per_pixel != 32) {
      XDestroyImage(img);
      ShmUsable = false;
      return false;
    }
    // One segment holds the whole image, e.g. 7680 bytes per line x 1080 rows = 8,294,400 bytes
    // for 1920 x 1080.
    Seg.shmid = shmget(IPC_PRIVATE, static_cast<size_t>(img->bytes_per_line) * h, IPC_CREAT | 0600);
    if (Seg.shmid < 0) {
      XDestroyImage(img);
      ShmUsable = false;
      return false;
    }
    // On failure shmat gives (void*)-1, not null, hence the tests against -1 below.
    Seg.shmaddr = img->data = static_cast<char*>(shmat(Seg.shmid, nullptr, 0));
    Seg.readOnly = False;
    gXError = 0;
    // Attach is skipped when shmat failed. A server that cannot reach the segment reports an error
    // after the XSync, not a false return.
    const bool attached = Seg.shmaddr != reinterpret_cast<char*>(-1) && Shm.Attach(Dpy, &Seg);
    XSync(Dpy, False);
    // Marked for removal at once: the segment goes when both sides let go,
    // even if this process dies.
    shmctl(Seg.shmid, IPC_RMID, nullptr);
    // ShmUsable goes false, so every later frame uses plain XPutImage at once.
    if (!attached || gXError) {
      if (Seg.shmaddr != reinterpret_cast<char*>(-1)) shmdt(Seg.shmaddr);
      img->data = nullptr;
      XDestroyImage(img);
      ShmUsable = false;
      return false;
    }
    ShmImage = img;
    return true;
  }
};

std::unique_ptr<XHostScreen> XHostScreen::Open(uint64_t windowId, std::string& error) {
  Window win = 0;
  XWindowAttributes a{};
  Display* dpy = OpenWindowDisplay(windowId, win, a, error);
  if (!dpy) return nullptr;
  // The frame's pixels go to the server as they are, with the same masks Present gives its XImage,
  // so any other visual is refused.
  if ((a.depth != 24 && a.depth != 32) || !a.visual || a.visual->red_mask != 0xFF0000 ||
      a.visual->green_mask != 0xFF00 || a.visual->blue_mask != 0xFF) {
    error = "the window's visual is not 24-bit true colour";
    XCloseDisplay(dpy);
    return nullptr;
  }
  // new, not make_unique: the constructor is private.
  std::unique_ptr<XHostScreen> s(new XHostScreen);
  s->x_ = std::make_unique<Impl>();
  s->x_->Dpy = dpy;
  s->x_->Vis = a.visual;
  s->x_->Depth = a.depth;
  s->window_ = win;
  s->width_ = a.width;
  s->height_ = a.height;
  // Structure events only: input stays with the window's owner.
  XSelectInput(dpy, win, StructureNotifyMask);
  s->x_->Gc = XCreateGC(dpy, win, 0, nullptr);
  // QueryExtension is called only when Load found every symbol.
  s->x_->ShmUsable = s->x_->Shm.Load() && s->x_->Shm.QueryExtension(dpy);
  // The event selection and the GC reach the server before the first frame.
  XSync(dpy, False);
  return s;
}

// A connection of its own for one question; the visual is not checked here.
bool XHostScreen::WindowExists(uint64_t windowId) {
  Display* dpy = XOpenDisplay(nullptr);
  if (!dpy) return false;
  XSetErrorHandler(RecordXError);
  gXError = 0;
  XWindowAttributes a{};
  const Status ok = XGetWindowAttributes(dpy, static_cast<Window>(windowId), &a);
  XSync(dpy, False);
  const bool exists = ok && !gXError;
  XCloseDisplay(dpy);
  return exists;
}

bool XHostScreen::DisplayReachable(std::string& error, int* screens) {
  Display* dpy = XOpenDisplay(nullptr);
  if (!dpy) {
    error = NoDisplayText();
    return false;
  }
  if (screens) *screens = ScreenCount(dpy);
  XCloseDisplay(dpy);
  return true;
}

// E.g. display "1", screen 0, window 4194307 gives "1.0.4194307"; the window id is written in
// decimal.
std::string XHostScreen::Key::Text() const {
  return Display + "." + std::to_string(Screen) + "." + std::to_string(Window);
}

// E.g. "my.host:2.0": the last ':' splits it and the first '.' after it ends the number, giving
// host "my.host" and number "2", which make "my_host_2". "host:" and "host:1x" give "".
std::string XHostScreen::DisplayKey(const std::string& name) {
  const size_t colon = name.rfind(':');
  if (colon == std::string::npos) return "";
  std::string host = name.substr(0, colon);
  const size_t dot = name.find('.', colon);
  const std::string number = name.substr(colon + 1, dot == std::string::npos ? std::string::npos : dot - colon - 1);
  if (number.empty() || number.find_first_not_of("0123456789") != std::string::npos) return "";
  // ":1", "unix:1" and "/tmp/.X11-unix/X1"-style local names are one display.
  if (host == "unix" || (!host.empty() && host[0] == '/')) host.clear();
  // Any character outside letters, digits and '-' becomes '_' so the key fits a file name.
  for (char& c : host)
    if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-'))
      c = '_';
  return host.empty() ? number : host + "_" + number;
}

bool XHostScreen::Locate(uint64_t windowId, Key& key, std::string& error) {
  Window win = 0;
  XWindowAttributes a{};
  Display* dpy = OpenWindowDisplay(windowId, win, a, error);
  if (!dpy) return false;
  key.Display = DisplayKey(DisplayString(dpy));
  // A display name DisplayKey cannot read still gets a key.
  if (key.Display.empty()) key.Display = "0";
  // Taken from the window's attributes, so for id 0 it is the default screen's number.
  key.Screen = XScreenNumberOfScreen(a.screen);
  key.Window = win;
  XCloseDisplay(dpy);
  return true;
}

// Input is deselected and the shared image detached while the connection still exists; both need
// it.
XHostScreen::~XHostScreen() {
  if (!x_ || !x_->Dpy) return;
  XSelectInput(x_->Dpy, window_, NoEventMask);
  x_->FreeShmImage();
  if (x_->Gc) XFreeGC(x_->Dpy, x_->Gc);
  XCloseDisplay(x_->Dpy);
}

// Polls every 20 ms: with 1000 ms the state is read at most 51 times. The size is refreshed from
// the attributes once viewable.
bool XHostScreen::WaitViewable(int timeoutMs) {
  for (int waited = 0;; waited += 20) {
    XWindowAttributes a{};
    gXError = 0;
    if (!XGetWindowAttributes(x_->Dpy, window_, &a) || gXError) return false;
    if (a.map_state == IsViewable) {
      width_ = a.width;
      height_ = a.height;
      return true;
    }
    if (waited >= timeoutMs || StopRequested()) return false;
    usleep(20000);
  }
}

// Drains the queue up to the first destroy or real size change. A ConfigureNotify that only moves
// the window is dropped, and MapNotify sets needClear_ while draining goes on.
bool XHostScreen::PollEvent(ScreenEvent& event) {
  while (XPending(x_->Dpy) > 0) {
    XEvent e;
    XNextEvent(x_->Dpy, &e);
    if (e.type == DestroyNotify && e.xdestroywindow.window == window_) {
      event = ScreenEvent{ScreenEvent::Close, 0, 0};
      return true;
    }
    if (e.type == ConfigureNotify && e.xconfigure.window == window_ &&
        (e.xconfigure.width != width_ || e.xconfigure.height != height_)) {
      width_ = e.xconfigure.width;
      height_ = e.xconfigure.height;
      needClear_ = true;
      event = ScreenEvent{ScreenEvent::Resized, width_, height_};
      return true;
    }
    if (e.type == MapNotify) needClear_ = true;
  }
  return false;
}

// needClear_ blacks out the whole window, since the frame may not cover it.
void XHostScreen::Present(const Surface32& frame, int x, int y) {
  Display* dpy = x_->Dpy;
  if (needClear_) {
    XSetForeground(dpy, x_->Gc, BlackPixel(dpy, DefaultScreen(dpy)));
    XFillRectangle(dpy, window_, x_->Gc, 0, 0, static_cast<unsigned>(width_),
                   static_cast<unsigned>(height_));
    needClear_ = false;
  }
  // The window's area in the frame's coordinates: e.g. an 800 x 600 window with the frame at (80,
  // 60) gives (-80, -60, 720, 540), which is then clipped to the frame.
  const Rect from = ClipRect(Rect{-x, -y, width_ - x, height_ - y}, frame.Width(), frame.Height());
  // The shared image has the whole frame's size, so it is reused from frame to frame; only the
  // visible part is copied into it.
  if (!from.Empty() && x_->MakeShmImage(frame.Width(), frame.Height())) {
    XImage* img = x_->ShmImage;
    for (int row = from.Top; row < from.Bottom; ++row)
      std::memcpy(img->data + static_cast<size_t>(row) * img->bytes_per_line +
                      static_cast<size_t>(from.Left) * 4,
                  frame.Row(row) + from.Left, static_cast<size_t>(from.Width()) * 4);
    // The last argument asks for no completion event; the XSync below does the waiting.
    x_->Shm.PutImage(dpy, window_, x_->Gc, img, from.Left, from.Top, from.Left + x, from.Top + y,
                     static_cast<unsigned>(from.Width()), static_cast<unsigned>(from.Height()),
                     False);
  } else if (!from.Empty()) {
    // An image header over the frame's own rows: nothing is copied or
    // allocated on our side.
    XImage img{};
    img.width = frame.Width();
    img.height = frame.Height();
    img.format = ZPixmap;
    // XPutImage only reads the data, so the const cast does not lead to writes.
    img.data = reinterpret_cast<char*>(const_cast<uint32_t*>(frame.Bits()));
    img.byte_order = LSBFirst;
    img.bitmap_unit = 32;
    img.bitmap_bit_order = LSBFirst;
    img.bitmap_pad = 32;
    img.depth = x_->Depth;
    img.bytes_per_line = frame.Width() * 4;
    img.bits_per_pixel = 32;
    img.red_mask = 0xFF0000;
    img.green_mask = 0xFF00;
    img.blue_mask = 0xFF;
    // XInitImage fills the image's function pointers and gives zero for fields it rejects; the
    // frame is then not drawn.
    if (XInitImage(&img)) {
      XPutImage(dpy, window_, x_->Gc, &img, from.Left, from.Top, from.Left + x, from.Top + y,
                static_cast<unsigned>(from.Width()), static_cast<unsigned>(from.Height()));
    }
  }
  // One frame in flight at most: the server has drawn this one before the
  // next is made.
  XSync(dpy, False);
}

// Reads the window at its stored size, one XGetPixel per pixel, and forces alpha to 0xFF.
bool XHostScreen::Capture(Surface32& out) {
  if (width_ <= 0 || height_ <= 0) return false;
  gXError = 0;
  XImage* img = XGetImage(x_->Dpy, window_, 0, 0, static_cast<unsigned>(width_),
                          static_cast<unsigned>(height_), AllPlanes, ZPixmap);
  if (!img || gXError) {
    if (img) XDestroyImage(img);
    return false;
  }
  out.SetSize(width_, height_);
  for (int yy = 0; yy < height_; ++yy) {
    uint32_t* row = out.Row(yy);
    for (int xx = 0; xx < width_; ++xx)
      row[xx] = static_cast<uint32_t>(XGetPixel(img, xx, yy)) | 0xFF000000u;
  }
  XDestroyImage(img);
  return true;
}

}  // namespace qv
