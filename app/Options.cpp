#include "Options.h"

#include <array>
#include <string_view>

namespace app {
namespace {

struct Word {
    std::string_view text;
    Action action;
};
constexpr std::array kWords{
    Word{"--toggle", Action::Toggle}, Word{"--quit", Action::Quit},       Word{"--help", Action::Help},
    Word{"-h", Action::Help},         Word{"--version", Action::Version},
};

}  // namespace

Options ParseOptions(const std::vector<std::string>& arguments)
{
    Options options;
    bool chosen = false;
    for (const std::string& argument : arguments) {
        Action action = Action::Invalid;
        for (const Word& word : kWords) {
            if (argument == word.text) {
                action = word.action;
            }
        }
        if (action == Action::Invalid) {
            return {Action::Invalid, "不明な引数です: " + argument};
        }
        if (chosen && action != options.action) {
            return {Action::Invalid, "一度に指定できる動作は一つです: " + argument};
        }
        options.action = action;
        chosen = true;
    }
    return options;
}

std::string UsageText()
{
    return "使い方: mascot [--toggle | --quit | --help | --version]\n"
           "\n"
           "デスクトップにメイドさんを表示します。すでに表示されているときは、\n"
           "そのメイドさんの吹き出しを表示します (メイドさんは一人だけです)。\n"
           "\n"
           "  --toggle    吹き出しを表示または非表示にします (いなければ起動します)\n"
           "  --quit      メイドさんを終了します (メニューの「終了」と同じです)\n"
           "  --help      この説明を表示します\n"
           "  --version   版を表示します\n";
}

std::string VersionText() { return std::string("mascot ") + MASCOT_VERSION + "\n"; }

}  // namespace app
