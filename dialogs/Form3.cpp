#include "Form3.h"

#include <string>
#include <utility>
#include <vector>

#include "Module1.h"
#include "toolkit/Toolkit.h"

namespace dialogs {
namespace {

constexpr const char* kCaption = "設定";

platform::FormDesign WindowDesign()
{
    platform::FormDesign design;
    design.caption = kCaption;
    design.clientWidth = platform::Twips(4800);
    design.clientHeight = platform::Twips(1665);
    design.border = platform::BorderStyle::FixedSingle;
    design.minButton = false;
    design.maxButton = false;
    return design;
}

}  // namespace

Form3::Form3(platform::Toolkit& toolkit, launcher::Module1& module, launcher::ListTexts texts,
             std::function<void()> unload, std::optional<std::vector<std::string>> namesRead)
    : toolkit_(toolkit), module_(module), texts_(texts), unload_(std::move(unload)),
      form_(toolkit.CreateForm(WindowDesign()))
{
    using platform::TwipsRect;
    Frame2 = form_->AddFrame({TwipsRect(120, 120, 4575, 1095), "Formの設定", 0});
    Check1 = Frame2->AddCheckBox({TwipsRect(120, 360, 3855, 255), "メイドさんを常に前面に表示する", kAlwaysOnTopAsMade, 1});
    Command2 = Frame2->AddButton({TwipsRect(3000, 720, 1335, 255), "設定", 2});
    Command3 = form_->AddButton({TwipsRect(3240, 1320, 1335, 255), "キャンセル", 3});
    // Starts below the bottom of the client area and the border is fixed, so
    // this section is never seen; the focus keys still reach its controls.
    Frame1 = form_->AddFrame({TwipsRect(120, 1800, 4575, 2055), "ファイルの削除", 4});
    Label1 = Frame1->AddLabel({TwipsRect(240, 240, 3435, 180), "リストから削除するファイルを選択してください", true, 7});
    List1 = Frame1->AddListBox({TwipsRect(240, 480, 4095, 1140), 6});
    Command1 = Frame1->AddButton({TwipsRect(3000, 1680, 1335, 255), "削除", 5});

    Command1->OnClick([this] { Command1_Click(); });
    Command2->OnClick([this] { Command2_Click(); });
    Command3->OnClick([this] { Command3_Click(); });
    form_->OnCloseRequest([this] { Command3_Click(); });
    linesToShow_ = namesRead ? std::move(*namesRead) : ReadNames(toolkit_, module_, texts_);
}

std::vector<std::string> Form3::ReadNames(platform::Toolkit& toolkit, launcher::Module1& module,
                                          launcher::ListTexts texts)
{
    std::vector<std::string> lines;
    std::string problem;
    if (!launcher::ReadListFile(module.ListFilePath(), texts, lines, launcher::kMaxLines, &problem)) {
        // The dialog still opens; only its list of names stays empty.
        toolkit.Notify(kCaption, "ランチャーのリストを読み込めませんでした。" + problem);
        return {};
    }
    return lines;
}

void Form3::FillList()
{
    for (const std::string& line : linesToShow_) {
        List1->AddItem(module_.EntryName(line));
    }
    linesToShow_.clear();
    linesToShow_.shrink_to_fit();
}

void Form3::Show()
{
    FillList();
    form_->Show();
}

// Removes the selected names from the dialog's list only; the file and the
// launcher's table stay as they are.
void Form3::Command1_Click()
{
    for (int i = List1->ItemCount() - 1; i >= 0; --i) {
        if (List1->Selected(i)) {
            List1->RemoveItem(i);
        }
    }
}

void Form3::Command2_Click()
{
    module_.ApplyAlwaysOnTop(Check1->Checked());
    unload_();
}

void Form3::Command3_Click() { unload_(); }

}  // namespace dialogs
