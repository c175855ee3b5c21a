/*
 * Builds the add-entry dialog and carries a dropped path through to the list file. The constructor
 * makes the controls, connects the handlers and runs Load, which reads module_.DroppedPath, so
 * that has to be set before the dialog is made or given a new drop. Load ends either with path,
 * name and icon filled in, or with a reason in Text2 and Command1 disabled. Command1 appends what
 * Text1 holds by then, reloads the launch list and closes; Command2 and the window's close request
 * just close.
 */
#include "Form2.h"

#include <utility>

#include "IconSource.h"
#include "Module1.h"
#include "ShortcutReader.h"
#include "toolkit/Toolkit.h"

namespace dialogs {
namespace {

constexpr const char* kCaption = "ファイルの追加";

// Sizes are given in twips, 1440 to the inch: at 96 dpi, 5565 by 1335 comes to 371 by 89 pixels.
platform::FormDesign WindowDesign()
{
    platform::FormDesign design;
    design.caption = kCaption;
    design.clientWidth = platform::Twips(5565);
    design.clientHeight = platform::Twips(1335);
    design.border = platform::BorderStyle::Sizable;
    design.minButton = true;
    design.maxButton = true;
    return design;
}

}  // namespace

Form2::Form2(platform::Toolkit& toolkit, launcher::Module1& module, platform::ShortcutReader& shortcuts,
             platform::IconSource& icons, launcher::ListTexts texts, std::function<void()> unload)
    : toolkit_(toolkit),
      module_(module),
      shortcuts_(shortcuts),
      icons_(icons),
      texts_(texts),
      unload_(std::move(unload)),
      form_(toolkit.CreateForm(WindowDesign()))
{
    using platform::TwipsRect;
    Label2 = form_->AddLabel({TwipsRect(120, 165, 975, 180), "ファイル場所", true, 1});
    Text1 = form_->AddTextBox({TwipsRect(1200, 120, 3495, 270), 2});
    Label1 = form_->AddLabel({TwipsRect(210, 480, 795, 180), "ファイル名", true, 0});
    Text2 = form_->AddTextBox({TwipsRect(1200, 435, 3495, 270), 3});
    platform::PictureBoxDesign picture;
    picture.rect = TwipsRect(4800, 120, 600, 600);
    // Takes the form's own background, so the box shows only its border until an icon is drawn.
    picture.backColor = WindowDesign().backColor;
    picture.border = true;
    picture.tabIndex = 4;
    Picture1 = form_->AddPictureBox(picture);
    Command1 = form_->AddButton({TwipsRect(2640, 840, 1335, 375), "決定", 5});
    Command2 = form_->AddButton({TwipsRect(4080, 840, 1335, 375), "キャンセル", 6});

    Command1->OnClick([this] { Command1_Click(); });
    Command2->OnClick([this] { Command2_Click(); });
    form_->OnCloseRequest([this] { Command2_Click(); });
    Load();
}

void Form2::Load()
{
    std::string path;
    const platform::ShortcutResult dropped = shortcuts_.Resolve(module_.DroppedPath);
    switch (dropped.kind) {
    case platform::ShortcutResult::Kind::Target:
        // Leaves path empty, which skips the block after the switch and so keeps this message in
        // Text2.
        if (dropped.target.empty()) {
            Text2->SetText("リンク先のないショートカットのため追加できません");
            Command1->SetEnabled(false);
        } else {
            path = dropped.target;
        }
        break;
    case platform::ShortcutResult::Kind::NotShortcut:
        // Dropping a program itself adds that program.
        path = module_.DroppedPath;
        break;
    case platform::ShortcutResult::Kind::Damaged:
        Text2->SetText(dropped.error.empty() ? std::string("ショートカットを読み込めません")
                                             : "ショートカットを読み込めません: " + dropped.error);
        Command1->SetEnabled(false);
        break;
    }

    if (!path.empty()) {
        // An empty answer means the path is acceptable; otherwise the answer itself is the text to
        // show.
        if (const std::string problem = launcher::WhyNotAnEntry(path); !problem.empty()) {
            Text2->SetText(problem);
            Command1->SetEnabled(false);
        } else {
            Text1->SetText(path);
            Text2->SetText(module_.EntryName(path));
            // A program without a usable icon can still be added; its picture box just stays
            // blank.
            if (const std::shared_ptr<const image::Image> icon = icons_.FirstIcon(path); icon && !icon->Empty()) {
                Picture1->DrawIcon(2, 2, *icon);
            }
        }
    }
    Text1->SetFocus();
}

// Load never enables Command1 or empties a box. Without this reset, a good file dropped after a
// damaged shortcut would still find the button disabled.
void Form2::TakeNewDrop()
{
    Text1->SetText("");
    Text2->SetText("");
    Picture1->Cls();
    Command1->SetEnabled(true);
    Load();
    toolkit_.Notify(kCaption, "新しくドロップされたファイルに替えました: " + module_.DroppedPath);
}

void ShowForDrop(platform::FormInstance<Form2>& dialog)
{
    // Has to be asked before Get, which gives a form in either case. A form just made has already
    // run Load in its constructor, so only one that was open takes the new drop.
    const bool open = dialog.Loaded();
    Form2& form = dialog.Get();
    if (open) {
        form.TakeNewDrop();
    }
    form.Window().Show();
}

void Form2::Command1_Click()
{
    // Reads the box and not DroppedPath, since the user may have edited the text. An entry is one
    // line of the file, so line breaks are taken out first.
    const std::string path = launcher::WithoutLineBreaks(Text1->Text());
    if (path.empty()) {
        Refuse("ファイル場所が空のため、リストに追加できません。追加するプログラムの場所を入力してください。");
        return;
    }
    const launcher::AppendOutcome outcome = launcher::AppendListLine(module_.ListFilePath(), path, texts_);
    if (!outcome.appended) {
        // Returns without unload_, so the dialog stays open with its text for another try.
        Refuse(outcome.problem);
        return;
    }
    // The line is already in the file here, so a failed reload gives a notice and the dialog still
    // closes. Staying open would invite a second click and a duplicate entry.
    try {
        module_.LoadLaunchList(launcher::kListId);
    } catch (const launcher::ListReadError& error) {
        // The entry is in the file; the balloon shows it once the list can be read again.
        toolkit_.Notify(kCaption, error.what());
    }
    unload_();
}

void Form2::Command2_Click() { unload_(); }

void Form2::Refuse(const std::string& message) { toolkit_.Notify(kCaption, message); }

}  // namespace dialogs
