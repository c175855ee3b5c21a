// The add-entry dialog "ファイルの追加": shows the program that a file dropped
// on the balloon stands for (a shortcut's target, or the file itself), its entry
// name and its icon, and on 決定 appends the path to the launch list.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "ListFile.h"
#include "toolkit/Controls.h"
#include "toolkit/Form.h"
#include "toolkit/FormInstance.h"

namespace launcher {
class Module1;
}
namespace platform {
class IconSource;
class ShortcutReader;
class Toolkit;
}  // namespace platform

namespace dialogs {

class Form2 final {
public:
    // Builds the dialog (hidden) and runs its load step on module.DroppedPath.
    // `unload` closes the dialog: it hides at once and is destroyed after the
    // handler now running.
    Form2(platform::Toolkit& toolkit, launcher::Module1& module, platform::ShortcutReader& shortcuts,
          platform::IconSource& icons, launcher::ListTexts texts, std::function<void()> unload);
    Form2(const Form2&) = delete;
    Form2& operator=(const Form2&) = delete;

    [[nodiscard]] platform::Form& Window() { return *form_; }
    // Another file was dropped (module.DroppedPath) while the dialog is open: it
    // shows that one instead, its load step run again, and says so.
    void TakeNewDrop();

    std::unique_ptr<platform::Label> Label2;       // "ファイル場所"
    std::unique_ptr<platform::TextBox> Text1;      // the path that 決定 appends
    std::unique_ptr<platform::Label> Label1;       // "ファイル名"
    std::unique_ptr<platform::TextBox> Text2;      // the entry name, or why the drop cannot be added
    std::unique_ptr<platform::PictureBox> Picture1;  // the program's icon
    std::unique_ptr<platform::Button> Command1;    // 決定
    std::unique_ptr<platform::Button> Command2;    // キャンセル

private:
    void Load();
    void Command1_Click();
    void Command2_Click();
    void Refuse(const std::string& message);

    platform::Toolkit& toolkit_;
    launcher::Module1& module_;
    platform::ShortcutReader& shortcuts_;
    platform::IconSource& icons_;
    launcher::ListTexts texts_;
    std::function<void()> unload_;
    std::unique_ptr<platform::Form> form_;
};

// What a file dropped on the balloon does: the dialog opens for it, or, when it
// is open already, takes it in place of the earlier one.
void ShowForDrop(platform::FormInstance<Form2>& dialog);

}  // namespace dialogs
