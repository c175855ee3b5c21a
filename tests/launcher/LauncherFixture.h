// A launcher over the in-memory toolkit and fake services, with a program
// folder of its own holding a Data folder.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "FakeServices.h"
#include "HeadlessToolkit.h"
#include "MascotView.h"
#include "Module1.h"
#include "TempDir.h"
#include "TestBmp.h"

namespace launchertest {

using platform::headless::HeadlessForm;
using platform::headless::HeadlessPictureBox;
using platform::headless::HeadlessShape;

// The mascot window's surfaces, laid out as the real window has them.
class FakeMascot final : public launcher::MascotView {
public:
    explicit FakeMascot(platform::Toolkit& toolkit)
    {
        window = toolkit.CreateForm({"Form1", 227, 205});
        character = window->AddPictureBox({{144, 64, 66, 128}, {0, 255, 0}, false, true, true});
        icon = character->AddPictureBox({{18, 79, 32, 32}, {130, 50, 15}, false, false, true});
        balloon = window->AddPictureBox({{0, 0, 144, 192}, {0, 255, 0}, false, true, true});
        marker = balloon->AddShape({{56, 72, 8, 8}, {255, 128, 255}});
    }
    platform::Form& Window() override { return *window; }
    platform::PictureBox& Balloon() override { return *balloon; }
    platform::PictureBox& Character() override { return *character; }
    platform::PictureBox& IconBox() override { return *icon; }
    platform::Shape& Marker() override { return *marker; }

    HeadlessPictureBox& HBalloon() { return static_cast<HeadlessPictureBox&>(*balloon); }
    HeadlessPictureBox& HCharacter() { return static_cast<HeadlessPictureBox&>(*character); }
    HeadlessPictureBox& HIcon() { return static_cast<HeadlessPictureBox&>(*icon); }
    HeadlessForm& HWindow() { return static_cast<HeadlessForm&>(*window); }

    std::unique_ptr<platform::Form> window;
    std::unique_ptr<platform::PictureBox> character;
    std::unique_ptr<platform::PictureBox> icon;
    std::unique_ptr<platform::PictureBox> balloon;
    std::unique_ptr<platform::Shape> marker;
};

class LauncherTest : public ::testing::Test, protected platform::headless::FakeSystem {
protected:
    LauncherTest()
    {
        WritePictures();
        module = std::make_unique<launcher::Module1>(launcher::LauncherServices{
            toolkit, keys, clock, narrow, *codePage932, icons, starter, commands, changes, dir.Str()});
        // Each wait for events lets the time it was given pass.
        toolkit.onWait = [this](std::uint32_t ms) { clock.now += ms; };
    }

    std::filesystem::path DataFile(const std::string& name) const { return dir.Path() / "Data" / name; }
    void WriteList(const std::string& bytes) { testsupport::WriteFile(DataFile("Data00.ini"), bytes); }
    // A list of n entries named C:\Apps\app<i>.exe, CR LF after each.
    void WriteEntries(int n)
    {
        std::string bytes;
        for (int i = 0; i < n; ++i) {
            bytes += EntryPath(i) + "\r\n";
        }
        WriteList(bytes);
    }
    static std::string EntryPath(int i) { return "C:\\Apps\\app" + std::to_string(i) + ".exe"; }
    static std::string EntryNameOf(int i) { return "app" + std::to_string(i) + ".exe"; }

    void WritePictures()
    {
        testsupport::WriteFile(DataFile("T_1.bmp"), testsupport::SolidBmp(66, 128, 10, 20, 30));
        testsupport::WriteFile(DataFile("T_2.bmp"), testsupport::SolidBmp(66, 128, 40, 50, 60));
    }

    // Runs the start-up steps with the fake mascot; the setting reads `onTop`.
    void StartUp(bool onTop = true)
    {
        launcher::StartupHooks hooks{[this]() -> launcher::MascotView& {
                                         mascot = std::make_unique<FakeMascot>(toolkit);
                                         return *mascot;
                                     },
                                     [onTop] { return onTop; }, {}};
        module->StartUp(hooks);
    }

    // Shows the balloon the way a user does: F12, seen and laid out in one pass.
    void ShowBalloon()
    {
        keys.Tap(platform::VirtualKey::F12);
        module->Pass();
        ASSERT_EQ(module->ListShown, -1);
    }
    void Press(platform::VirtualKey key)
    {
        keys.Tap(key);
        module->Pass();
    }

    int MarkerTop() { return mascot->Marker().Top(); }
    // Row texts of the balloon as drawn since the last clear, rows 0..9.
    std::vector<std::string> Rows()
    {
        std::vector<std::string> rows;
        for (int r = 0; r < 10; ++r) {
            rows.push_back(mascot->HBalloon().TextAt(20, 32 + 15 * r).value_or("<none>"));
        }
        return rows;
    }

    testsupport::TempDir dir;
    platform::headless::HeadlessToolkit toolkit;
    std::unique_ptr<FakeMascot> mascot;
    std::unique_ptr<launcher::Module1> module;
};

}  // namespace launchertest
