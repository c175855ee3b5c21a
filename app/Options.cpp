/*
 * Turns the command-line words into one action, or into Invalid with a message for the user. Words
 * are read left to right, and the first mistake ends the reading. --autostart is matched apart
 * because it takes a value; the other words come from one table.
 */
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
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        Action action = Action::Invalid;
        if (argument == "--autostart") {
            // ++i steps over the value, so the loop does not meet "on" as a word of its own; the
            // bounds check covers --autostart as the last word.
            const std::string value = i + 1 < arguments.size() ? arguments[++i] : "";
            if (value != "on" && value != "off") {
                return {Action::Invalid, "--autostart には on か off を付けてください"};
            }
            action = value == "on" ? Action::AutostartOn : Action::AutostartOff;
        }
        for (const Word& word : kWords) {
            // Ends the search after a match, and skips it when --autostart has already set the
            // action.
            if (action != Action::Invalid) {
                break;
            }
            if (argument == word.text) {
                action = word.action;
            }
        }
        if (action == Action::Invalid) {
            return {Action::Invalid, "不明な引数です: " + argument};
        }
        // `chosen` keeps the first word from being compared with the default Run. --help -h
        // passes, as both mean Help; --toggle --quit is refused.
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
    return "使い方: mascot [--toggle | --quit | --autostart on|off | --help | --version]\n"
           "\n"
           "デスクトップにメイドさんを表示します。すでに表示されているときは、\n"
           "そのメイドさんの吹き出しを表示します (メイドさんは一人だけです)。\n"
           "\n"
           "  --toggle             吹き出しを表示または非表示にします (いなければ起動します)\n"
           "  --quit               メイドさんを終了します (メニューの「終了」と同じです)\n"
           "  --autostart on|off   ログイン時に起動する / しないようにします\n"
           "  --help               この説明を表示します\n"
           "  --version            版を表示します\n";
}

std::string VersionText() { return std::string("mascot ") + MASCOT_VERSION + "\n"; }

}  // namespace app
