#include "app/platform.hpp"
#include "app/windows_api.hpp"
#include "render/sfml_compat.hpp"

namespace tessolin {

namespace {

// The DPI of a desktop that is not scaled.
constexpr double unscaledDpi = 96.0;

// The style of SFML's default window: a caption with the minimise, maximise
// and close buttons, and a frame that resizes.
constexpr DWORD windowStyle = WS_OVERLAPPEDWINDOW;

// A function of newer versions of Windows than the oldest that the program
// runs on, looked up at run time rather than imported. The cast goes through
// void*, as SFML's own look-ups do, since the function types differ.
template <typename Function>
Function lookUp(const wchar_t* library, const char* name) {
    const HMODULE module = LoadLibraryW(library);
    if (module == nullptr) return nullptr;
    return reinterpret_cast<Function>(reinterpret_cast<void*>(GetProcAddress(module, name)));
}

// A monitor's DPI: the effective one that Windows 8.1 and later scale it at
// (GetDpiForMonitor), else the system's.
UINT monitorDpi(HMONITOR monitor) {
    using GetDpiForMonitorType = HRESULT(WINAPI*)(HMONITOR, int, UINT*, UINT*);
    constexpr int effectiveDpi = 0;  // MDT_EFFECTIVE_DPI
    static const auto getDpiForMonitor =
        lookUp<GetDpiForMonitorType>(L"shcore.dll", "GetDpiForMonitor");
    UINT x = 0;
    UINT y = 0;
    if (getDpiForMonitor != nullptr && getDpiForMonitor(monitor, effectiveDpi, &x, &y) == S_OK &&
        x > 0) {
        return x;
    }
    const HDC screen = GetDC(nullptr);
    const int dpi = GetDeviceCaps(screen, LOGPIXELSX);
    ReleaseDC(nullptr, screen);
    return dpi > 0 ? static_cast<UINT>(dpi) : static_cast<UINT>(unscaledDpi);
}

// The frame around a client area at a DPI: AdjustWindowRectExForDpi on
// Windows 10 1607 and later, else AdjustWindowRectEx at the system's DPI.
FrameExtents frameAt(UINT dpi) {
    using AdjustForDpiType = BOOL(WINAPI*)(RECT*, DWORD, BOOL, DWORD, UINT);
    static const auto adjustForDpi =
        lookUp<AdjustForDpiType>(L"user32.dll", "AdjustWindowRectExForDpi");
    RECT frame{0, 0, 0, 0};
    if (adjustForDpi == nullptr || !adjustForDpi(&frame, windowStyle, FALSE, 0, dpi)) {
        frame = RECT{0, 0, 0, 0};
        AdjustWindowRectEx(&frame, windowStyle, FALSE, 0);
    }
    return {static_cast<unsigned>(-frame.left), static_cast<unsigned>(frame.right),
            static_cast<unsigned>(-frame.top), static_cast<unsigned>(frame.bottom)};
}

ScreenRect screenRect(const RECT& rect) {
    return {static_cast<int>(rect.left), static_cast<int>(rect.top),
            static_cast<unsigned>(rect.right - rect.left), static_cast<unsigned>(rect.bottom - rect.top)};
}

}  // namespace

std::optional<std::string> displayProblem() {
    // A service's window station is invisible: a window made there would
    // never be seen, and the program would run unseen until it is killed.
    USEROBJECTFLAGS flags{};
    DWORD length = 0;
    if (GetUserObjectInformationW(GetProcessWindowStation(), UOI_FLAGS, &flags, sizeof flags,
                                  &length) &&
        (flags.dwFlags & WSF_VISIBLE) == 0) {
        return "no display is available: this session has no desktop that can be seen (a "
               "service, or a remote shell). Start Tessolin from a desktop session";
    }
    // SFML cannot go on when Windows refuses it a window (it then calls into
    // an OpenGL that was never loaded), so try a hidden one first.
    HWND probe = CreateWindowExW(0, L"STATIC", L"", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr,
                                 GetModuleHandleW(nullptr), nullptr);
    if (probe == nullptr) {
        const DWORD error = GetLastError();
        return "no display is available: Windows cannot create a window in this session" +
               (error != 0 ? " (error " + std::to_string(error) + ")" : std::string()) +
               ". Start Tessolin from a desktop session";
    }
    DestroyWindow(probe);
    return std::nullopt;
}

DesktopMetrics desktopMetrics() {
    // The monitor that holds the pointer, as a new window opens on it.
    POINT pointer{0, 0};
    GetCursorPos(&pointer);
    const HMONITOR handle = MonitorFromPoint(pointer, MONITOR_DEFAULTTOPRIMARY);
    MONITORINFO info{};
    info.cbSize = sizeof info;
    if (handle == nullptr || !GetMonitorInfoW(handle, &info)) return {};
    const Monitor monitor{screenRect(info.rcMonitor), screenRect(info.rcWork),
                          (info.dwFlags & MONITORINFOF_PRIMARY) != 0};
    const UINT dpi = monitorDpi(handle);
    return metricsOn(monitor, frameAt(dpi), dpi / unscaledDpi);
}

struct PlatformWindow::State {
    // The window before full screen: its style and its placement, which
    // holds its normal size and place and whether it was maximised.
    LONG_PTR style = 0;
    WINDOWPLACEMENT placement{};
};

PlatformWindow::PlatformWindow() : state_(std::make_unique<State>()) {}

PlatformWindow::~PlatformWindow() = default;

std::optional<std::string> PlatformWindow::open(sf::RenderWindow& window, PixelSize size,
                                                std::optional<sf::Vector2i> corner,
                                                const std::string& title) {
    sfc::createWindowed(window, size.width, size.height, title);
    if (!window.isOpen()) return "Windows refused the program a window";
    // SFML places a window by its frame's corner.
    if (corner) window.setPosition(*corner);
    return std::nullopt;
}

bool PlatformWindow::setFullScreen(sf::RenderWindow& window, bool fullScreen, const std::string&) {
    const HWND handle = sfc::nativeHandle(window);
    if (fullScreen) {
        state_->style = GetWindowLongPtrW(handle, GWL_STYLE);
        state_->placement.length = sizeof state_->placement;
        GetWindowPlacement(handle, &state_->placement);
        MONITORINFO info{};
        info.cbSize = sizeof info;
        GetMonitorInfoW(MonitorFromWindow(handle, MONITOR_DEFAULTTONEAREST), &info);
        const ScreenRect area = screenRect(info.rcMonitor);
        SetWindowLongPtrW(handle, GWL_STYLE, (state_->style & ~static_cast<LONG_PTR>(windowStyle)) | WS_POPUP);
        SetWindowPos(handle, HWND_TOP, area.x, area.y, static_cast<int>(area.width),
                     static_cast<int>(area.height), SWP_NOOWNERZORDER | SWP_FRAMECHANGED);
    } else {
        // Without its maximised bit, so that the placement maximises it
        // anew, with its frame's edges beyond the monitor as a maximised
        // window has them, rather than taking the bit for done.
        SetWindowLongPtrW(handle, GWL_STYLE, state_->style & ~static_cast<LONG_PTR>(WS_MAXIMIZE));
        SetWindowPlacement(handle, &state_->placement);
        SetWindowPos(handle, nullptr, 0, 0, 0, 0,
                     SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOOWNERZORDER | SWP_FRAMECHANGED);
    }
    return true;
}

bool PlatformWindow::minimised(const sf::RenderWindow& window) {
    return window.isOpen() && IsIconic(sfc::nativeHandle(window)) != 0;
}

std::optional<std::vector<sfc::Event>> PlatformWindow::keyEvents() { return std::nullopt; }

}  // namespace tessolin
