#include "QtToolkit.h"

#include <QApplication>
#include <QScreen>
#include <QSocketNotifier>
#include <QThreadPool>
#include <QTimer>
#include <QWidget>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <utility>
#include <vector>

#include "PlatformChoice.h"
#include "QtForm.h"
#include "QtMessages.h"
#include "QtText.h"
#include "RunState.h"
#include "x11/X11Services.h"

namespace platform::qt {
namespace {

// The message handler there was before the application was made, while it is made.
QtMessageHandler messagesBeforeStart = nullptr;

// While the application is made: when Qt's X11 platform says it could not
// connect (Qt then ends the program in its own words, with a core dump), the
// user is told why in ours and the program ends with status 1, as when the
// server was asked before Qt started. Every other message goes on as it came.
// The server is asked only then, so that a start that reaches it opens no
// connection of its own for asking.
void WatchStartMessages(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    if (type == QtWarningMsg && context.category != nullptr && std::strcmp(context.category, "qt.qpa.xcb") == 0 &&
        message.startsWith(QLatin1String("could not connect to display"))) {
        std::string why;
        if (!XServerReachable(why)) {
            std::fprintf(stderr, "mascot: %s\n", why.c_str());
            std::fflush(nullptr);
            std::_Exit(1);
        }
    }
    messagesBeforeStart(type, context, message);
}

std::unique_ptr<QApplication> StartApplication(int& argc, char** argv)
{
    if (QApplication::instance() != nullptr) {
        return nullptr;
    }
    PreferXcbUnderWayland();
    messagesBeforeStart = qInstallMessageHandler(WatchStartMessages);
    auto app = std::make_unique<QApplication>(argc, argv);
    qInstallMessageHandler(messagesBeforeStart);
    messagesBeforeStart = nullptr;
    // The program's own loop decides when it ends, not the last window closed.
    QApplication::setQuitOnLastWindowClosed(false);
    // Qt splits large image conversions over its global thread pool, which
    // grows to a thread a core and lets idle threads go after 30 s, so her
    // thread count would wander all day. One pooled thread, kept, is enough
    // for her pictures.
    QThreadPool::globalInstance()->setMaxThreadCount(1);
    QThreadPool::globalInstance()->setExpiryTimeout(-1);
    return app;
}

bool HasRealDisplay()
{
    const QString platform = QGuiApplication::platformName();
    return platform != QLatin1String("offscreen") && platform != QLatin1String("minimal");
}

}  // namespace

struct QtToolkit::Impl {
    Impl(int& argc, char** argv, std::shared_ptr<OpeningKeyConnection> keysOpening)
        : keys(std::move(keysOpening)), app(StartApplication(argc, argv))
    {
        wake.setSingleShot(true);
        // A coarse timer may fire a little early, which would cost the caller a second wait.
        wake.setTimerType(Qt::PreciseTimer);
        run.stayOnTop.Prepare();
    }

    template <typename Act>
    void ForEachForm(Act act)
    {
        std::erase_if(forms, [](const std::weak_ptr<FormContext>& f) { return f.expired(); });
        for (const auto& weak : forms) {
            if (const auto form = weak.lock()) {
                act(*form);
            }
        }
    }
    // The first shows asked for since the last look at events.
    void ShowAskedForms()
    {
        ForEachForm([](FormContext& form) { form.ShowIfAsked(); });
    }
    void UpdateShapes()
    {
        ForEachForm([](FormContext& form) { form.UpdateShape(false); });
    }

    static void DeleteDeferred() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

    std::shared_ptr<OpeningKeyConnection> keys;  // being opened while the application starts
    std::unique_ptr<QApplication> app;            // null when the program made its own
    RunState run;
    std::deque<std::function<void()>> tasks;
    std::vector<std::weak_ptr<FormContext>> forms;
    QTimer wake;  // ends a wait for events
    std::function<void()> screensChanged;
    bool screensWatched = false;
};

QtToolkit::QtToolkit(int& argc, char** argv, std::shared_ptr<OpeningKeyConnection> keys)
    : impl_(std::make_unique<Impl>(argc, argv, std::move(keys)))
{
}

QtToolkit::~QtToolkit()
{
    if (!qEnvironmentVariableIsEmpty("MASCOT_REPORT_MASK_REBUILDS")) {
        std::fprintf(stderr, "mask rebuilds: %llu\n", static_cast<unsigned long long>(impl_->run.maskRebuilds));
    }
    impl_->tasks.clear();
    Impl::DeleteDeferred();
}

std::unique_ptr<Form> QtToolkit::CreateForm(const FormDesign& design)
{
    auto form = std::make_unique<QtForm>(impl_->run, design);
    impl_->forms.push_back(form->Context());
    return form;
}

void QtToolkit::ProcessEvents()
{
    if (impl_->run.ended) {
        return;
    }
    impl_->ShowAskedForms();
    impl_->UpdateShapes();
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    Impl::DeleteDeferred();
    while (!impl_->tasks.empty() && !impl_->run.ended) {
        auto task = std::move(impl_->tasks.front());
        impl_->tasks.pop_front();
        task();
    }
    if (impl_->run.ended) {
        return;
    }
    Impl::DeleteDeferred();
    impl_->UpdateShapes();
}

void QtToolkit::WaitForEvents(std::uint32_t ms)
{
    if (impl_->run.ended || !impl_->tasks.empty() || ms == 0) {
        return;
    }
    impl_->ShowAskedForms();
    // Whether the program was idle: the wait ran its course, or it waited
    // without a timeout because nothing had happened in its last pass.
    bool idle = true;
    if (ms == kWaitWithoutTimeout) {
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    } else {
        impl_->wake.start(static_cast<int>(std::min<std::uint32_t>(ms, INT32_MAX)));
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        idle = !impl_->wake.isActive();  // a single-shot timer that has fired
        impl_->wake.stop();
    }
    if (!idle) {
        return;
    }
    for (const std::function<void()>& work : std::exchange(impl_->run.whenIdle, {})) {
        if (!impl_->run.ended) {
            work();
        }
    }
}

std::unique_ptr<ReadyWatch> QtToolkit::WatchReady(SystemWaitable object, std::function<void()> ready)
{
    // A socket notifier wakes the event dispatcher while the descriptor has bytes to read.
    class Watch final : public ReadyWatch {
    public:
        Watch(SystemWaitable object, std::function<void()> ready)
            : notifier_(static_cast<qintptr>(object), QSocketNotifier::Read), ready_(std::move(ready))
        {
            QObject::connect(&notifier_, &QSocketNotifier::activated, [this] { ready_(); });
        }

    private:
        QSocketNotifier notifier_;
        std::function<void()> ready_;
    };
    return std::make_unique<Watch>(object, std::move(ready));
}

void QtToolkit::Post(std::function<void()> task)
{
    if (!impl_->run.ended) {
        impl_->tasks.push_back(std::move(task));
    }
}

std::vector<PixelRect> QtToolkit::ScreenAreas() const
{
    std::vector<PixelRect> areas;
    for (const QScreen* screen : QGuiApplication::screens()) {
        const QRect area = screen->availableGeometry();
        areas.push_back({area.x(), area.y(), area.width(), area.height()});
    }
    return areas;
}

void QtToolkit::OnScreensChanged(std::function<void()> handler)
{
    impl_->screensChanged = std::move(handler);
    if (impl_->screensWatched) {
        return;
    }
    impl_->screensWatched = true;
    auto* app = qApp;
    const auto changed = [this] {
        if (!impl_->run.ended && impl_->screensChanged) {
            impl_->screensChanged();
        }
    };
    const auto watch = [app, changed](QScreen* screen) {
        QObject::connect(screen, &QScreen::geometryChanged, app, changed);
        QObject::connect(screen, &QScreen::availableGeometryChanged, app, changed);
    };
    for (QScreen* screen : QGuiApplication::screens()) {
        watch(screen);
    }
    QObject::connect(app, &QGuiApplication::screenAdded, app, [watch, changed](QScreen* screen) {
        watch(screen);
        changed();
    });
    QObject::connect(app, &QGuiApplication::screenRemoved, app, changed);
}

void QtToolkit::EndProgram(int status)
{
    if (impl_->run.ended) {
        return;
    }
    impl_->run.ended = true;
    impl_->run.exitStatus = status;
    impl_->tasks.clear();
    for (QWidget* window : QApplication::topLevelWidgets()) {
        window->hide();
    }
}

bool QtToolkit::Ended() const { return impl_->run.ended; }

int QtToolkit::ExitStatus() const { return impl_->run.exitStatus; }

void QtToolkit::Notify(const std::string& title, const std::string& message)
{
    if (!impl_->run.ended) {
        impl_->ShowAskedForms();
        ShowNotice(ToQString(title), ToQString(message), impl_->run.OwnerFor(nullptr));
    }
}

void QtToolkit::ReportFatal(const std::string& message)
{
    std::fprintf(stderr, "%s\n", message.c_str());
    if (HasRealDisplay()) {
        impl_->ShowAskedForms();
        ShowFatal(ToQString(message), impl_->run.OwnerFor(nullptr));
    }
}

std::uint64_t QtToolkit::MaskRebuilds() const { return impl_->run.maskRebuilds; }

std::shared_ptr<OpeningKeyConnection> QtToolkit::TakeKeyConnection() { return std::move(impl_->keys); }

}  // namespace platform::qt

namespace platform {

std::unique_ptr<Toolkit> CreateToolkit(int& argc, char** argv)
{
    qt::PreferXcbUnderWayland();
    std::string why;
    if (!qt::XServerOffered(why)) {
        std::fprintf(stderr, "mascot: %s\n", why.c_str());
        return nullptr;
    }
    return std::make_unique<qt::QtToolkit>(argc, argv, StartOpeningKeyConnection());
}

}  // namespace platform
