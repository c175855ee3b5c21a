// Shows one dialog on the display for a while, with the system's own services,
// so that it can be looked at or photographed:
//
//   dialogs_preview form2|form3 PROGRAM_FOLDER [DROPPED_FILE] [SECONDS]
//
// PROGRAM_FOLDER holds the Data folder with the launch list. The add-entry
// dialog shows what it makes of DROPPED_FILE. The window stands at (40, 40).
#include <chrono>
#include <iostream>
#include <memory>
#include <string>

#include "FakeServices.h"
#include "Form2.h"
#include "Form3.h"
#include "Module1.h"
#include "SystemServices.h"
#include "toolkit/Toolkit.h"

int main(int argc, char** argv)
{
    if (argc < 3) {
        std::cerr << "usage: dialogs_preview form2|form3 PROGRAM_FOLDER [DROPPED_FILE] [SECONDS]\n";
        return 2;
    }
    const std::string which = argv[1];
    const std::string folder = argv[2];
    const std::string dropped = argc > 3 ? argv[3] : "";
    const int seconds = argc > 4 ? std::stoi(argv[4]) : 30;

    std::unique_ptr<platform::Toolkit> toolkit = platform::CreateToolkit(argc, argv);
    if (!toolkit) {
        std::cerr << "dialogs_preview: no display\n";
        return 1;
    }
    platform::SystemServices services = platform::CreateSystemServices(*toolkit);
    platform::headless::FakeInstanceInbox commands;  // no other start talks to a preview
    launcher::Module1 module({*toolkit, *services.keys, *services.clock, *services.narrow, *services.codePage932,
                              *services.icons, *services.starter, commands, *services.changes, folder});
    module.DroppedPath = dropped;

    bool open = true;
    std::unique_ptr<dialogs::Form2> addEntry;
    std::unique_ptr<dialogs::Form3> settings;
    platform::Form* window = nullptr;
    if (which == "form2") {
        addEntry = std::make_unique<dialogs::Form2>(*toolkit, module, *services.shortcuts, *services.icons,
                                                    module.Texts(), [&] { open = false; });
        window = &addEntry->Window();
    } else {
        settings = std::make_unique<dialogs::Form3>(*toolkit, module, module.Texts(), [&] { open = false; });
        window = &settings->Window();
    }
    window->Move(40, 40);
    if (settings) {
        settings->Show();
    } else {
        window->Show();
    }

    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    while (open && std::chrono::steady_clock::now() < end) {
        toolkit->WaitForEvents(100);
        toolkit->ProcessEvents();
    }
    return 0;
}
