// The mascot program: makes the toolkit and the system services, wires the
// three windows to the launcher and runs its main loop.
#include <exception>

#include "Form1.h"
#include "Form2.h"
#include "Form3.h"
#include "Module1.h"
#include "ProgramDirectory.h"
#include "SystemServices.h"
#include "toolkit/FormInstance.h"

int main(int argc, char** argv)
{
    std::unique_ptr<platform::Toolkit> toolkit = platform::CreateToolkit(argc, argv);
    if (!toolkit) {
        return 1;  // no display to show her on; the toolkit has said why
    }
    platform::SystemServices services = platform::CreateSystemServices(*toolkit);
    launcher::Module1 module({*toolkit, *services.keys, *services.clock, *services.narrow,
                              *services.icons, *services.starter, platform::ProgramDirectory()});

    // Each window is created at its first use; a dialog closed by its buttons is
    // created anew, from its design, the next time it is shown.
    platform::FormInstance<dialogs::Form2> form2(*toolkit, [&](std::function<void()> unload) {
        return std::make_unique<dialogs::Form2>(*toolkit, module, *services.shortcuts, *services.icons,
                                                *services.narrow, std::move(unload));
    });
    platform::FormInstance<dialogs::Form3> form3(*toolkit, [&](std::function<void()> unload) {
        return std::make_unique<dialogs::Form3>(*toolkit, module, *services.narrow, std::move(unload));
    });
    platform::FormInstance<mascot::Form1> form1(*toolkit, [&](std::function<void()>) {
        return std::make_unique<mascot::Form1>(
            *toolkit, module,
            mascot::Form1::Actions{[&] { form3.Get().Window().Show(); }, [&] { form2.Get().Window().Show(); }});
    });

    const launcher::StartupHooks hooks{[&]() -> launcher::MascotView& { return form1.Get(); },
                                       [&] { return form3.Get().AlwaysOnTop(); }};
    try {
        return module.Main(hooks);
    } catch (const launcher::StartupError& error) {
        toolkit->ReportFatal(error.what());
    } catch (const std::exception& error) {
        toolkit->ReportFatal(std::string("予期しないエラーで終了します: ") + error.what());
    }
    return 1;
}
