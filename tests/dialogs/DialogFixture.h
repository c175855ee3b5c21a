// The launcher started over the in-memory toolkit, with both dialogs created
// through FormInstance the way the program creates them.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "DialogDesigns.h"
#include "FakeServices.h"
#include "Form2.h"
#include "Form3.h"
#include "HeadlessToolkit.h"
#include "LauncherFixture.h"
#include "TempDir.h"
#include "toolkit/FormInstance.h"

namespace dialogtest {

using platform::headless::HeadlessButton;
using platform::headless::HeadlessCheckBox;
using platform::headless::HeadlessForm;
using platform::headless::HeadlessFrame;
using platform::headless::HeadlessLabel;
using platform::headless::HeadlessListBox;
using platform::headless::HeadlessPictureBox;
using platform::headless::HeadlessTextBox;

// The in-memory control behind a dialog's control, to click, type or select.
template <class Headless, class Control>
Headless& As(const std::unique_ptr<Control>& control)
{
    return static_cast<Headless&>(*control);
}
template <class Dialog>
HeadlessForm& WindowOf(Dialog& dialog)
{
    return static_cast<HeadlessForm&>(dialog.Window());
}

class DialogTest : public launchertest::LauncherTest {
protected:
    static constexpr const char* kShortcut = "/home/user/Desktop/Editor.lnk";
    static constexpr const char* kTarget = "C:\\Apps\\editor.exe";

    // A launcher started with a list of three entries; the setting is read from
    // the settings dialog, which start-up creates hidden.
    void StartWithThreeEntries()
    {
        WriteEntries(3);
        launcher::StartupHooks hooks{[this]() -> launcher::MascotView& {
                                         mascot = std::make_unique<launchertest::FakeMascot>(toolkit);
                                         return *mascot;
                                     },
                                     [this] { return settings.Get().AlwaysOnTop(); }, {}};
        module->StartUp(hooks);
    }

    // What the mascot does on a drop: remember the file and show the dialog.
    dialogs::Form2& Drop(const std::string& path)
    {
        module->DroppedPath = path;
        dialogs::ShowForDrop(addEntry);
        return addEntry.Get();
    }
    void GiveShortcut(const std::string& shortcut, const std::string& target)
    {
        shortcuts.results[shortcut] = {platform::ShortcutResult::Kind::Target, target, {}};
    }
    // Runs what the toolkit has pending, among it the destruction of unloaded dialogs.
    void Settle() { toolkit.ProcessEvents(); }

    [[nodiscard]] std::string ListBytes() const { return testsupport::ReadFile(DataFile("Data00.ini")); }
    [[nodiscard]] std::vector<std::string> Notices() const
    {
        std::vector<std::string> texts;
        for (const auto& notice : toolkit.notices) {
            texts.push_back(notice.text);
        }
        return texts;
    }

    // The narrow code page the dialogs write and read the list in.
    platform::NarrowText* dialogNarrow = &narrow;
    launcher::ListTexts DialogTexts() { return {*dialogNarrow, *codePage932}; }
    platform::FormInstance<dialogs::Form2> addEntry{toolkit, [this](std::function<void()> unload) {
        return std::make_unique<dialogs::Form2>(toolkit, *module, shortcuts, icons, DialogTexts(),
                                                std::move(unload));
    }};
    platform::FormInstance<dialogs::Form3> settings{toolkit, [this](std::function<void()> unload) {
        return std::make_unique<dialogs::Form3>(toolkit, *module, DialogTexts(), std::move(unload));
    }};
};


// The tab index the headless backend recorded for a control; -1 for controls
// that take no focus.
inline int TabIndexOf(const platform::Control* control)
{
    if (const auto* c = dynamic_cast<const HeadlessTextBox*>(control)) {
        return c->tabIndex;
    }
    if (const auto* c = dynamic_cast<const HeadlessButton*>(control)) {
        return c->tabIndex;
    }
    if (const auto* c = dynamic_cast<const HeadlessCheckBox*>(control)) {
        return c->tabIndex;
    }
    if (const auto* c = dynamic_cast<const HeadlessListBox*>(control)) {
        return c->tabIndex;
    }
    if (const auto* c = dynamic_cast<const HeadlessPictureBox*>(control)) {
        return c->tabIndex;
    }
    if (const auto* c = dynamic_cast<const HeadlessLabel*>(control)) {
        return c->tabIndex;
    }
    if (const auto* c = dynamic_cast<const HeadlessFrame*>(control)) {
        return c->tabIndex;
    }
    return -1;
}
// The caption the headless backend recorded for a control; empty for controls
// without one.
inline std::string CaptionOf(const platform::Control* control)
{
    if (const auto* c = dynamic_cast<const HeadlessLabel*>(control)) {
        return c->caption;
    }
    if (const auto* c = dynamic_cast<const HeadlessButton*>(control)) {
        return c->caption;
    }
    if (const auto* c = dynamic_cast<const HeadlessCheckBox*>(control)) {
        return c->caption;
    }
    if (const auto* c = dynamic_cast<const HeadlessFrame*>(control)) {
        return c->caption;
    }
    return {};
}

// Whether the control can hold the focus (labels and frames cannot).
inline bool TakesFocus(const platform::Control* control)
{
    return dynamic_cast<const platform::Label*>(control) == nullptr &&
           dynamic_cast<const platform::Frame*>(control) == nullptr &&
           dynamic_cast<const platform::Shape*>(control) == nullptr;
}

// Checks every control of the dialog against its row of the design: its
// container (`containers` maps the names of the rows to the children they
// hold), rectangle, tab index, caption and auto-size; and that the first control
// in tab order that can hold the focus is `firstFocus`.
template <class Dialog>
void ExpectDesign(const Dialog& dialog, const std::vector<DesignRow<Dialog>>& design,
                  const std::map<std::string, const std::vector<platform::Control*>*>& containers, const char* firstFocus)
{
    std::size_t held = 0;
    for (const auto& [name, children] : containers) {
        held += children->size();
    }
    EXPECT_EQ(held, design.size()) << "every control is in the design";
    const DesignRow<Dialog>* first = nullptr;
    for (const DesignRow<Dialog>& row : design) {
        SCOPED_TRACE(row.name);
        const platform::Control* control = row.control(dialog);
        const auto* children = containers.at(row.container);
        EXPECT_NE(std::find(children->begin(), children->end(), control), children->end());
        EXPECT_EQ(control->Rect(), row.rect);
        EXPECT_EQ(TabIndexOf(control), row.tabIndex);
        EXPECT_EQ(CaptionOf(control), row.caption);
        if (const auto* label = dynamic_cast<const HeadlessLabel*>(control)) {
            EXPECT_EQ(label->autoSize, row.autoSize);
        }
        if (TakesFocus(control) && (first == nullptr || row.tabIndex < first->tabIndex)) {
            first = &row;
        }
    }
    ASSERT_NE(first, nullptr);
    EXPECT_STREQ(first->name, firstFocus);
}

}  // namespace dialogtest
