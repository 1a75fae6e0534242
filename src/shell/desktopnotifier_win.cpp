// Windows: the notice is a balloon of the program's icon in the notification area (Windows 10
// and later show it as a toast in the action centre). The icon is there only while a notice is:
// it is added with the notice and removed once the notice is clicked, dismissed or timed out.
#include "desktopnotifier.h"

#include <QGuiApplication>

#include <algorithm>
#include <utility>

#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include <shellapi.h>

namespace {
// The message the notification area sends our window for the icon and its balloon.
constexpr UINT kTrayMessage = WM_APP + 17;
constexpr UINT kIconId = 1;
const wchar_t kWindowClass[] = L"TallyraDesktopNotices";

// Copies text into a fixed field of NOTIFYICONDATAW, cut to fit, always terminated.
template<size_t N>
void copyInto(wchar_t (&field)[N], const QString &text)
{
    const qsizetype length = std::min<qsizetype>(text.size(), N - 1);
    text.left(length).toWCharArray(field);
    field[length] = L'\0';
}
} // namespace

struct DesktopNotifier::Native {
    DesktopNotifier *owner = nullptr;
    HWND window = nullptr;
    HICON icon = nullptr;
    bool iconShown = false;
    // The notice now in the balloon (0: none); each notice has its own id.
    uint current = 0;
    uint lastId = 0;

    explicit Native(DesktopNotifier *notifier)
        : owner(notifier)
    {
    }

    ~Native()
    {
        removeIcon();
        if (window) {
            SetWindowLongPtrW(window, GWLP_USERDATA, 0);
            DestroyWindow(window);
        }
        if (icon)
            DestroyIcon(icon);
    }

    NOTIFYICONDATAW iconData() const
    {
        NOTIFYICONDATAW data {};
        data.cbSize = sizeof(data);
        data.hWnd = window;
        data.uID = kIconId;
        return data;
    }

    // A hidden window of its own: the notification area reports clicks to a window, and this
    // one exists only for that (Qt's event loop dispatches its messages).
    bool makeWindow()
    {
        if (window)
            return true;
        const HINSTANCE instance = GetModuleHandleW(nullptr);
        WNDCLASSEXW windowClass {};
        windowClass.cbSize = sizeof(windowClass);
        windowClass.lpfnWndProc = &Native::windowProc;
        windowClass.hInstance = instance;
        windowClass.lpszClassName = kWindowClass;
        // Registered once per process; a second notifier finds it registered.
        if (!RegisterClassExW(&windowClass) && GetLastError() != ERROR_CLASS_ALREADY_EXISTS)
            return false;
        window = CreateWindowExW(0, kWindowClass, L"", 0, 0, 0, 0, 0, nullptr, nullptr, instance, nullptr);
        if (!window)
            return false;
        SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
        // The program's own icon (the one Explorer shows), else the system's program icon.
        icon = static_cast<HICON>(LoadImageW(instance, L"IDI_ICON1", IMAGE_ICON, GetSystemMetrics(SM_CXSMICON),
                                             GetSystemMetrics(SM_CYSMICON), 0));
        return true;
    }

    bool showIcon()
    {
        if (iconShown)
            return true;
        NOTIFYICONDATAW data = iconData();
        data.uFlags = NIF_MESSAGE | NIF_ICON | NIF_TIP;
        data.uCallbackMessage = kTrayMessage;
        data.hIcon = icon ? icon : LoadIconW(nullptr, IDI_APPLICATION);
        copyInto(data.szTip, QGuiApplication::applicationDisplayName());
        if (!Shell_NotifyIconW(NIM_ADD, &data))
            return false;
        iconShown = true;
        // Version 4: the balloon's events arrive in the low word of the message's lParam.
        data.uVersion = NOTIFYICON_VERSION_4;
        Shell_NotifyIconW(NIM_SETVERSION, &data);
        return true;
    }

    void removeIcon()
    {
        if (!iconShown)
            return;
        NOTIFYICONDATAW data = iconData();
        Shell_NotifyIconW(NIM_DELETE, &data);
        iconShown = false;
    }

    bool showBalloon(const QString &text)
    {
        NOTIFYICONDATAW data = iconData();
        data.uFlags = NIF_INFO;
        copyInto(data.szInfoTitle, QGuiApplication::applicationDisplayName());
        // Drawn by the system as plain text.
        copyInto(data.szInfo, text);
        data.dwInfoFlags = NIIF_INFO | NIIF_RESPECT_QUIET_TIME;
        return Shell_NotifyIconW(NIM_MODIFY, &data);
    }

    // The notice now shown ended: clicked (action "default") or closed.
    void ended(bool clicked)
    {
        const uint id = std::exchange(current, 0);
        if (!id)
            return;
        removeIcon();
        if (clicked)
            owner->actionInvoked(id, QStringLiteral("default"));
        owner->notificationClosed(id, 0);
    }

    static LRESULT CALLBACK windowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
    {
        auto *self = reinterpret_cast<Native *>(GetWindowLongPtrW(window, GWLP_USERDATA));
        if (message != kTrayMessage || !self)
            return DefWindowProcW(window, message, wParam, lParam);
        switch (LOWORD(lParam)) {
        case NIN_BALLOONUSERCLICK:
        case NIN_SELECT:
        case NIN_KEYSELECT:
            // The balloon, or the icon it came from, was clicked.
            self->ended(true);
            break;
        case NIN_BALLOONTIMEOUT:
            self->ended(false);
            break;
        default:
            break;
        }
        return 0;
    }
};

void DesktopNotifier::NativeDeleter::operator()(Native *native) const
{
    delete native;
}

bool DesktopNotifier::subscribe()
{
    if (!m_native)
        m_native.reset(new Native(this));
    return m_native->makeWindow();
}

void DesktopNotifier::notice(const QString &text)
{
    if (!subscribe())
        return;
    // A newer notice takes the place of the one before.
    if (const uint previous = std::exchange(m_native->current, 0))
        notificationClosed(previous, 0);
    if (!m_native->showIcon() || !m_native->showBalloon(text)) {
        qWarning("No desktop notice: the notification area refused it");
        m_native->removeIcon();
        return;
    }
    const uint id = ++m_native->lastId;
    m_native->current = id;
    m_shown.insert(id);
    Q_EMIT shown(id);
}
