// The designed place of every control of the two dialogs, in pixels of their
// container: one table per dialog, which the tests of each toolkit check the
// dialogs against.
#pragma once

#include <string>
#include <vector>

#include "Form2.h"
#include "Form3.h"

namespace dialogtest {

template <class Dialog>
struct DesignRow {
    const char* name;
    const platform::Control* (*control)(const Dialog&);
    const char* container;  // "form" or the name of the frame that holds it
    platform::PixelRect rect;
    int tabIndex;
    std::string caption;  // "" for controls without one
    bool autoSize = false;  // a label sized to its text: only its top-left is designed
};

// Names a member control of the dialog and how to reach it.
#define DIALOG_CONTROL(Dialog, member) \
    #member, [](const Dialog& d) -> const platform::Control* { return d.member.get(); }

inline const std::vector<DesignRow<dialogs::Form2>>& Form2Design()
{
    static const std::vector<DesignRow<dialogs::Form2>> rows{
        {DIALOG_CONTROL(dialogs::Form2, Label2), "form", {8, 11, 65, 12}, 1, "ファイル場所", true},
        {DIALOG_CONTROL(dialogs::Form2, Text1), "form", {80, 8, 233, 18}, 2, ""},
        {DIALOG_CONTROL(dialogs::Form2, Label1), "form", {14, 32, 53, 12}, 0, "ファイル名", true},
        {DIALOG_CONTROL(dialogs::Form2, Text2), "form", {80, 29, 233, 18}, 3, ""},
        {DIALOG_CONTROL(dialogs::Form2, Picture1), "form", {320, 8, 40, 40}, 4, ""},
        {DIALOG_CONTROL(dialogs::Form2, Command1), "form", {176, 56, 89, 25}, 5, "決定"},
        {DIALOG_CONTROL(dialogs::Form2, Command2), "form", {272, 56, 89, 25}, 6, "キャンセル"},
    };
    return rows;
}

inline const std::vector<DesignRow<dialogs::Form3>>& Form3Design()
{
    static const std::vector<DesignRow<dialogs::Form3>> rows{
        {DIALOG_CONTROL(dialogs::Form3, Frame2), "form", {8, 8, 305, 73}, 0, "Formの設定"},
        {DIALOG_CONTROL(dialogs::Form3, Check1), "Frame2", {8, 24, 257, 17}, 1, "メイドさんを常に前面に表示する"},
        {DIALOG_CONTROL(dialogs::Form3, Command2), "Frame2", {200, 48, 89, 17}, 2, "設定"},
        {DIALOG_CONTROL(dialogs::Form3, Command3), "form", {216, 88, 89, 17}, 3, "キャンセル"},
        // Below the client area, never seen: see the tests.
        {DIALOG_CONTROL(dialogs::Form3, Frame1), "form", {8, 120, 305, 137}, 4, "ファイルの削除"},
        {DIALOG_CONTROL(dialogs::Form3, Command1), "Frame1", {200, 112, 89, 17}, 5, "削除"},
        {DIALOG_CONTROL(dialogs::Form3, List1), "Frame1", {16, 32, 273, 76}, 6, ""},
        {DIALOG_CONTROL(dialogs::Form3, Label1), "Frame1", {16, 16, 229, 12}, 7, "リストから削除するファイルを選択してください",
         true},
    };
    return rows;
}

#undef DIALOG_CONTROL

// The designed rectangle of the named control.
template <class Dialog>
platform::PixelRect DesignedRect(const std::vector<DesignRow<Dialog>>& design, const std::string& name)
{
    for (const DesignRow<Dialog>& row : design) {
        if (name == row.name) {
            return row.rect;
        }
    }
    return {};
}

}  // namespace dialogtest
