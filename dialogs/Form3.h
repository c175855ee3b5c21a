// The settings dialog "設定": the always-on-top setting of the mascot window,
// and a section for removing entries from a list of entry names that lies below
// the dialog's visible area.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "ListFile.h"
#include "toolkit/Controls.h"
#include "toolkit/Form.h"

namespace launcher {
class Module1;
}
namespace platform {
class Toolkit;
}

namespace dialogs {

class Form3 final {
public:
    // Builds the dialog (hidden) with the box checked and runs its load step,
    // which reads the entry names from the list file, unless `namesRead` holds
    // the names that step read earlier (ReadNames). `unload` closes the dialog:
    // it hides at once and is destroyed after the handler now running.
    Form3(platform::Toolkit& toolkit, launcher::Module1& module, launcher::ListTexts texts,
          std::function<void()> unload, std::optional<std::vector<std::string>> namesRead = std::nullopt);
    Form3(const Form3&) = delete;
    Form3& operator=(const Form3&) = delete;

    [[nodiscard]] platform::Form& Window() { return *form_; }
    // Shows the dialog, List1 filled with the names of the list as read when
    // the dialog was made. Filling it waits for this, the first time it can be
    // seen, so that the dialog made hidden at start-up costs no list box items.
    void Show();
    // The always-on-top setting: whether Check1 is checked.
    [[nodiscard]] bool AlwaysOnTop() const { return Check1->Checked(); }
    // The always-on-top setting of a dialog just made: Check1 as designed.
    static constexpr bool kAlwaysOnTopAsMade = true;
    // What the load step reads, without building the dialog: the lines of the
    // list file, whose names List1 shows. When the file cannot be read it says
    // so in a notice and gives no lines; the dialog then opens with an empty list.
    static std::vector<std::string> ReadNames(platform::Toolkit& toolkit, launcher::Module1& module,
                                              launcher::ListTexts texts);

    std::unique_ptr<platform::Frame> Frame2;       // "Formの設定"
    std::unique_ptr<platform::CheckBox> Check1;    // always on top
    std::unique_ptr<platform::Button> Command2;    // 設定
    std::unique_ptr<platform::Button> Command3;    // キャンセル
    std::unique_ptr<platform::Frame> Frame1;       // "ファイルの削除", below the client area
    std::unique_ptr<platform::Label> Label1;
    std::unique_ptr<platform::ListBox> List1;      // entry names
    std::unique_ptr<platform::Button> Command1;    // 削除

private:
    void FillList();
    void Command1_Click();
    void Command2_Click();
    void Command3_Click();

    platform::Toolkit& toolkit_;
    launcher::Module1& module_;
    launcher::ListTexts texts_;
    std::function<void()> unload_;
    std::unique_ptr<platform::Form> form_;
    std::vector<std::string> linesToShow_;  // read by the load step, put in List1 by the first Show
};

}  // namespace dialogs
