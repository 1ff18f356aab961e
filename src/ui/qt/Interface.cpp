#include "ui/core/Interface.h"

#include "platform/system/ProgramPaths.h"
#include "foundation/system/SystemInfo.h"
#include "ui/qt/QtSupport.h"

#include <QApplication>
#include <QDesktopServices>
#include <QFont>
#include <QIcon>
#include <QProcess>
#include <QProxyStyle>
#include <QScreen>
#include <QStandardPaths>
#include <QThread>
#include <QTimer>
#include <QUrl>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace {

/// The toolkit's application object. It is not a static object: destroying
/// it while the process exits would run after the toolkit's own process-wide
/// objects are gone. ShutdownInterface ends it; without that call it lives
/// until the process ends.
QApplication*& Application()
{
    static QApplication* app = nullptr;
    return app;
}

std::function<bool(const char*)>& Opener()
{
    static std::function<bool(const char*)> opener;
    return opener;
}

// The arguments of the application when none are given: Qt keeps a
// reference to the count, so both live for the process.
int g_defaultArgc = 1;
char g_defaultName[] = "vardeno";
char* g_defaultArgv[] = {g_defaultName, nullptr};

/// The platform's style with its standard icons made once each: every new
/// menu bar asks for the icon of its overflow button, which the style reads
/// from its image files anew otherwise.
class StandardIconCache final : public QProxyStyle
{
public:
    QIcon standardIcon(StandardPixmap icon, const QStyleOption* option, const QWidget* widget) const override
    {
        if (option != nullptr)
            return QProxyStyle::standardIcon(icon, option, widget);
        const Qt::LayoutDirection direction = widget != nullptr ? widget->layoutDirection() : QGuiApplication::layoutDirection();
        const std::pair key{icon, direction};
        auto it = icons_.find(key);
        if (it == icons_.end())
            it = icons_.emplace(key, QProxyStyle::standardIcon(icon, option, widget)).first;
        return it->second;
    }

private:
    mutable std::map<std::pair<StandardPixmap, Qt::LayoutDirection>, QIcon> icons_;
};

/// The widget classes for which a desktop theme may give a font of its own.
constexpr const char* kThemedFontClasses[] = {
    "QMenu", "QMenuBar", "QMenuItem", "QMessageBox", "QLabel", "QTipLabel", "QStatusBar", "QMdiSubWindowTitleBar",
    "QDockWidgetTitle", "QPushButton", "QCheckBox", "QRadioButton", "QToolButton", "QAbstractItemView", "QListView",
    "QHeaderView", "QListBox", "QComboMenuItem", "QComboLineEdit", "QSmallFont", "QMiniFont"};

/// The interface's texts are short labels: in scripts that need no shaping
/// (Latin, Greek, Cyrillic, Han and the like) the font's own glyph map and
/// kerning place them as well, at a fraction of the cost, which start-up
/// feels most. Scripts that need shaping are still shaped. The desktop
/// theme's fonts for single widget classes are kept.
void SkipShapingOfSimpleScripts()
{
    const QFont general = QApplication::font();
    std::vector<std::pair<const char*, QFont>> themed;
    for (const char* name : kThemedFontClasses)
        if (QFont font = QApplication::font(name); font != general)
            themed.emplace_back(name, font);
    const auto withoutShaping = [](QFont font) {
        font.setStyleStrategy(QFont::StyleStrategy(font.styleStrategy() | QFont::PreferNoShaping));
        return font;
    };
    QApplication::setFont(withoutShaping(general)); // this forgets the classes' fonts
    for (const auto& [name, font] : themed)
        QApplication::setFont(withoutShaping(font), name);
}

/// Whether the toolkit finds a platform to start on: one named in
/// QT_QPA_PLATFORM, or else the desktop's X or Wayland display.
bool PlatformCanStart()
{
    for (const char* variable : {"QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY"})
        if (const char* value = std::getenv(variable); value != nullptr && *value != '\0')
            return true;
    return false;
}

/// The platforms the toolkit tries in turn, as it chooses them: those named
/// in QT_QPA_PLATFORM, or else a Wayland session's display first (except on
/// GNOME) and then the X display.
std::string PlatformsToTry()
{
    if (const char* named = std::getenv("QT_QPA_PLATFORM"); named != nullptr && *named != '\0')
        return named;
    const char* session = std::getenv("XDG_SESSION_TYPE");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    std::string desktop =
        std::getenv("XDG_CURRENT_DESKTOP") != nullptr ? std::getenv("XDG_CURRENT_DESKTOP") : "";
    for (char& c : desktop)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    const bool waylandSession = (wayland != nullptr && *wayland != '\0') ||
                                (session != nullptr && std::string_view(session) == "wayland");
    return waylandSession && desktop.find("gnome") == std::string::npos ? "wayland;xcb" : "xcb";
}

constexpr const char* kFallbackPlatform = "offscreen";

/// Whether the platform list names the fallback itself.
bool NamesFallback(const std::string& platforms)
{
    std::size_t start = 0;
    while (start <= platforms.size()) {
        const std::size_t end = std::min(platforms.find(';', start), platforms.size());
        const std::string name = platforms.substr(start, std::min(platforms.find(':', start), end) - start);
        if (name == kFallbackPlatform)
            return true;
        start = end + 1;
    }
    return false;
}

/// Whether the command line names the platform itself ("-platform NAME"),
/// which goes before every other choice.
bool PlatformOnCommandLine(int argc, char** argv)
{
    for (int i = 1; i < argc; ++i)
        if (argv[i] != nullptr && std::string_view(argv[i]) == "-platform")
            return true;
    return false;
}

} // namespace

bool InitInterface(int& argc, char** argv)
{
    if (QApplication::instance() != nullptr)
        return true;
    if (!PlatformCanStart())
        return false; // the toolkit would end the process while starting
    QApplication::setApplicationName(QStringLiteral("Vardeno"));
    QApplication::setOrganizationName(QStringLiteral("Holmvik"));
    QApplication::setDesktopFileName(QStringLiteral("vardeno"));
    // A display that cannot be opened would also end the process inside the
    // toolkit. The platforms it would try are given a last one that always
    // starts: when the toolkit falls back on it unasked, the display failed
    // and the start is refused here, where the program can still clean up.
    const std::string platforms = PlatformsToTry();
    const bool guarded = !NamesFallback(platforms) && !PlatformOnCommandLine(argc, argv);
    const char* before = std::getenv("QT_QPA_PLATFORM");
    const bool hadPlatform = before != nullptr;
    const std::string kept = hadPlatform ? before : "";
    if (guarded)
        setenv("QT_QPA_PLATFORM", (platforms + ";" + kFallbackPlatform).c_str(), 1);
    Application() = new QApplication(argc, argv); // see Application()
    // Programs started from here see the environment as it was.
    if (guarded && hadPlatform)
        setenv("QT_QPA_PLATFORM", kept.c_str(), 1);
    else if (guarded)
        unsetenv("QT_QPA_PLATFORM");
    if (guarded && QGuiApplication::platformName() == QLatin1String(kFallbackPlatform)) {
        delete Application();
        Application() = nullptr;
        return false;
    }
    QApplication::setStyle(new StandardIconCache); // owned by the application
    SkipShapingOfSimpleScripts();
    // Every window's title bar and the task switcher show the program's icon.
    if (const std::string resources = vd::platform::ResourceFolder(); !resources.empty())
        QApplication::setWindowIcon(QIcon(QString::fromStdString(resources + "/icons/128-vardeno.svg")));
    SetMonitorWorkAreaSource([](const void* window, CQN_ScreenRect& out) {
        const QScreen* screen = nullptr;
        if (window != nullptr)
            if (const QWidget* widget = DialogWidgetOf(*static_cast<const CQN_Dialog*>(window)))
                screen = widget->screen();
        if (screen == nullptr)
            screen = QGuiApplication::primaryScreen();
        if (screen == nullptr)
            return false;
        const QRect area = screen->availableGeometry();
        out = {area.left(), area.top(), area.left() + area.width(), area.top() + area.height()};
        return true;
    });
    return true;
}

void ShutdownInterface()
{
    SetMonitorWorkAreaSource({});
    delete Application(); // see Application()
    Application() = nullptr;
}

bool EnsureInterface()
{
    return InitInterface(g_defaultArgc, g_defaultArgv);
}

int RunInterfaceLoop() { return QApplication::instance() != nullptr ? QApplication::exec() : 0; }

void QuitInterfaceLoop(int code)
{
    if (QApplication::instance() != nullptr)
        QApplication::exit(code);
}

void PostToInterfaceThread(std::function<void()> function)
{
    QCoreApplication* app = QCoreApplication::instance();
    if (app == nullptr || !function)
        return;
    QMetaObject::invokeMethod(app, std::move(function), Qt::QueuedConnection);
}

bool IsInterfaceThread()
{
    const QCoreApplication* app = QCoreApplication::instance();
    return app != nullptr && QThread::currentThread() == app->thread();
}

void ProcessPendingEvents()
{
    if (QCoreApplication::instance() == nullptr)
        return;
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

double GetDisplayScale()
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    return screen != nullptr ? screen->devicePixelRatio() : 1.0;
}

void Beep()
{
    if (QApplication::instance() != nullptr)
        QApplication::beep();
}

bool OpenExternally(const char* utf8Address, std::function<void()> notOpened)
{
    if (utf8Address == nullptr || *utf8Address == '\0')
        return false;
    if (Opener())
        return Opener()(utf8Address);
    const QString address = QString::fromUtf8(utf8Address);
    const bool web = address.contains(QStringLiteral("://"));
    const QString opener = QStandardPaths::findExecutable(QStringLiteral("xdg-open"));
    if (web || !notOpened || opener.isEmpty() || QCoreApplication::instance() == nullptr)
        return QDesktopServices::openUrl(web ? QUrl(address) : QUrl::fromLocalFile(address));
    // The desktop's opener answers only after it has looked for a program
    // for the file (it may also stay until that program ends): its exit
    // status tells whether one was found.
    auto* process = new QProcess(QCoreApplication::instance()); // owned by the application
    QObject::connect(
        process, &QProcess::finished, process, [process, notOpened](int code, QProcess::ExitStatus status) {
            process->deleteLater();
            if (!QCoreApplication::closingDown() && (status != QProcess::NormalExit || code != 0))
                notOpened();
        });
    QObject::connect(process, &QProcess::errorOccurred, process,
                     [process, notOpened](QProcess::ProcessError error) {
                         if (error != QProcess::FailedToStart)
                             return;
                         process->deleteLater();
                         if (!QCoreApplication::closingDown())
                             notOpened();
                     });
    process->setProgram(opener);
    process->setArguments({address});
    process->setStandardInputFile(QProcess::nullDevice());
    process->setStandardOutputFile(QProcess::nullDevice());
    process->setStandardErrorFile(QProcess::nullDevice());
    process->start();
    return true;
}

void SetExternalOpener(std::function<bool(const char*)> opener) { Opener() = std::move(opener); }
