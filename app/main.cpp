// The mascot program: reads its command line, hands it to the maid already
// running or becomes the running one, makes the toolkit and the system
// services, wires the three windows to the launcher and runs its main loop.
#include <cstdio>
#include <exception>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "Autostart.h"
#include "DataFolder.h"
#include "Form1.h"
#include "Form2.h"
#include "Form3.h"
#include "FreedMemory.h"
#include "InstanceChannel.h"
#include "Module1.h"
#include "Options.h"
#include "SystemServices.h"
#include "toolkit/FormInstance.h"

namespace {

// The inbox of the running program, with its own start's command first: a
// start with --toggle when none ran shows the balloon at once. The desktop's
// shortcut adds its toggles here too.
class FirstCommandInbox final : public platform::InstanceInbox {
public:
    FirstCommandInbox(std::unique_ptr<platform::InstanceInbox> inbox, std::vector<platform::InstanceCommand> first)
        : inbox_(std::move(inbox)), first_(std::move(first))
    {
    }
    // A command from inside the program, taken with the next ones.
    void Add(platform::InstanceCommand command) { first_.push_back(command); }
    std::vector<platform::InstanceCommand> TakeCommands() override
    {
        std::vector<platform::InstanceCommand> taken = std::exchange(first_, {});
        for (const platform::InstanceCommand command : inbox_->TakeCommands()) {
            taken.push_back(command);
        }
        return taken;
    }

private:
    std::unique_ptr<platform::InstanceInbox> inbox_;
    std::vector<platform::InstanceCommand> first_;
};

}  // namespace

int main(int argc, char** argv)
{
    const app::Options options = app::ParseOptions(std::vector<std::string>(argv + (argc > 0 ? 1 : 0), argv + argc));
    switch (options.action) {
    case app::Action::Help:
        std::fputs(app::UsageText().c_str(), stdout);
        return 0;
    case app::Action::Version:
        std::fputs(app::VersionText().c_str(), stdout);
        return 0;
    case app::Action::AutostartOn:
    case app::Action::AutostartOff: {
        const platform::AutostartResult result = platform::SetAutostart(options.action == app::Action::AutostartOn);
        std::fprintf(result.ok ? stdout : stderr, "%s%s\n", result.ok ? "" : "mascot: ", result.message.c_str());
        return result.ok ? 0 : 1;
    }
    case app::Action::Invalid:
        std::fprintf(stderr, "mascot: %s\n%s", options.error.c_str(), app::UsageText().c_str());
        return 2;
    default:
        break;
    }

    // The toolkit reads none of the program's own arguments.
    int toolkitArgc = argc > 0 ? 1 : 0;
    std::unique_ptr<platform::Toolkit> toolkit = platform::CreateToolkit(toolkitArgc, argv);
    if (!toolkit) {
        return 1;  // no display to show her on; the toolkit has said why
    }

    // One maid per user and display: a later start hands its command over and ends.
    const platform::InstanceCommand command = options.action == app::Action::Toggle ? platform::InstanceCommand::ToggleBalloon
                                              : options.action == app::Action::Quit ? platform::InstanceCommand::Quit
                                                                                      : platform::InstanceCommand::ShowBalloon;
    platform::InstanceClaim claim = platform::ClaimInstance(command, options.action != app::Action::Quit);
    switch (claim.outcome) {
    case platform::InstanceClaim::Outcome::HandedOver:
        return 0;
    case platform::InstanceClaim::Outcome::NoneRuns:
        std::fputs("mascot: 起動しているメイドさんはいません\n", stderr);
        return 0;
    case platform::InstanceClaim::Outcome::Failed:
        std::fprintf(stderr, "mascot: %s\n", claim.error.c_str());
        return 1;
    case platform::InstanceClaim::Outcome::ThisOneRuns:
        if (!claim.error.empty()) {
            std::fprintf(stderr, "mascot: %s\n", claim.error.c_str());
        }
        break;
    }
    std::vector<platform::InstanceCommand> first;
    if (options.action == app::Action::Toggle) {
        first.push_back(platform::InstanceCommand::ToggleBalloon);
    }
    FirstCommandInbox commands(std::move(claim.inbox), std::move(first));

    platform::SystemServices services = platform::CreateSystemServices(*toolkit);
    // Her Data folder: beside the program, or the user's own (made at the first start).
    const platform::DataFolderChoice data = platform::ChooseDataFolder(*services.shortcuts);
    if (data.parent.empty()) {
        toolkit->ReportFatal(data.error);
        return 1;
    }
    if (!data.created.empty()) {
        std::fprintf(stderr, "mascot: %s\n", data.created.c_str());
    }
    launcher::Module1 module({*toolkit, *services.keys, *services.clock, *services.narrow, *services.codePage932,
                              *services.icons, *services.starter, commands, *services.changes, data.parent,
                              services.otherWindowsKeysSeen});
    if (services.shortcut) {
        services.shortcut->Register([&commands] { commands.Add(platform::InstanceCommand::ToggleBalloon); });
    }

    // Each window is created at its first use; a dialog closed by its buttons is
    // created anew, from its design, the next time it is shown.
    platform::FormInstance<dialogs::Form2> form2(*toolkit, [&](std::function<void()> unload) {
        return std::make_unique<dialogs::Form2>(*toolkit, module, *services.shortcuts, *services.icons,
                                                module.Texts(), std::move(unload));
    });
    std::optional<std::vector<std::string>> settingsNames;  // the settings dialog's load step, run ahead
    platform::FormInstance<dialogs::Form3> form3(*toolkit, [&](std::function<void()> unload) {
        return std::make_unique<dialogs::Form3>(*toolkit, module, module.Texts(), std::move(unload),
                                                std::exchange(settingsNames, std::nullopt));
    });
    platform::FormInstance<mascot::Form1> form1(*toolkit, [&](std::function<void()>) {
        return std::make_unique<mascot::Form1>(
            *toolkit, module,
            mascot::Form1::Actions{[&] { form3.Get().Show(); }, [&] { dialogs::ShowForDrop(form2); }});
    });

    // The settings dialog's load step runs at start, as soon as she is on the
    // screen: the entry names it will list are read then. Its window is built
    // when it is first shown, with those names; until then its setting is the
    // one it is made with. A hidden dialog would hold its widgets' code and
    // memory all day for nothing.
    const launcher::StartupHooks hooks{[&]() -> launcher::MascotView& { return form1.Get(); },
                                       [&] { return form3.Loaded() ? form3.Get().AlwaysOnTop() : dialogs::Form3::kAlwaysOnTopAsMade; },
                                       [&] {
                                           if (!form3.Loaded()) {
                                               settingsNames = dialogs::Form3::ReadNames(*toolkit, module, module.Texts());
                                           }
                                           platform::ReturnFreedMemory();  // what start-up freed
                                       }};
    try {
        return module.Main(hooks);
    } catch (const launcher::FatalError& error) {
        toolkit->ReportFatal(error.what());
    } catch (const std::exception& error) {
        toolkit->ReportFatal(std::string("予期しないエラーで終了します: ") + error.what());
    }
    return 1;
}
