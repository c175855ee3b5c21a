// The mascot program: makes the toolkit and the system services, wires the
// three windows to the launcher and runs its main loop.
#include <exception>
#include <iostream>

#include "Form1.h"
#include "Module1.h"
#include "ProgramDirectory.h"
#include "SystemServices.h"
#include "toolkit/FormInstance.h"

int main(int argc, char** argv)
{
    std::unique_ptr<platform::Toolkit> toolkit = platform::CreateToolkit(argc, argv);
    if (!toolkit) {
        std::cerr << "mascot: 画面を開けませんでした\n";
        return 1;
    }
    platform::SystemServices services = platform::CreateSystemServices(*toolkit);
    launcher::Module1 module({*toolkit, *services.keys, *services.clock, *services.narrow, *services.stacking,
                              *services.icons, *services.starter, platform::ProgramDirectory()});

    platform::FormInstance<mascot::Form1> form1(*toolkit, [&](std::function<void()>) {
        return std::make_unique<mascot::Form1>(*toolkit, module, mascot::Form1::Actions{});
    });

    const launcher::StartupHooks hooks{[&]() -> launcher::MascotView& { return form1.Get(); }, [] { return true; }};
    try {
        return module.Main(hooks);
    } catch (const launcher::StartupError& error) {
        toolkit->ReportFatal(error.what());
    } catch (const std::exception& error) {
        toolkit->ReportFatal(std::string("予期しないエラーで終了します: ") + error.what());
    }
    return 1;
}
