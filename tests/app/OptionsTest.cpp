// The program's command line.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Options.h"

namespace {

using app::Action;

// One command line, without the program's name, and the action it must give; Action::Invalid also
// means that an error text is expected.
struct OptionCase {
    std::vector<std::string> arguments;
    Action action;
};

class ParseOptionsTest : public ::testing::TestWithParam<OptionCase> {};

TEST_P(ParseOptionsTest, GivesTheAction)
{
    const OptionCase& c = GetParam();
    const app::Options options = app::ParseOptions(c.arguments);
    EXPECT_EQ(options.action, c.action);
    // Compares two truths, so it fails both ways: a valid line that carries an error text, and an
    // invalid one that has none.
    EXPECT_EQ(options.error.empty(), c.action != Action::Invalid) << options.error;
}

// Repeating the same option is accepted, while two different actions conflict. Names must match
// exactly, so another case, a shortened name, a missing dash or an empty argument is invalid. The
// value of --autostart is required and must be on or off.
INSTANTIATE_TEST_SUITE_P(
    Cases, ParseOptionsTest,
    ::testing::Values(OptionCase{{}, Action::Run}, OptionCase{{"--toggle"}, Action::Toggle},
                      OptionCase{{"--quit"}, Action::Quit}, OptionCase{{"--help"}, Action::Help},
                      OptionCase{{"-h"}, Action::Help}, OptionCase{{"--version"}, Action::Version},
                      OptionCase{{"--toggle", "--toggle"}, Action::Toggle},
                      OptionCase{{"--toggle", "--quit"}, Action::Invalid},
                      OptionCase{{"--Toggle"}, Action::Invalid}, OptionCase{{"--tog"}, Action::Invalid},
                      OptionCase{{"toggle"}, Action::Invalid}, OptionCase{{""}, Action::Invalid},
                      OptionCase{{"-platform"}, Action::Invalid},
                      OptionCase{{"--autostart", "on"}, Action::AutostartOn},
                      OptionCase{{"--autostart", "off"}, Action::AutostartOff},
                      OptionCase{{"--autostart"}, Action::Invalid}, OptionCase{{"--autostart", "yes"}, Action::Invalid},
                      OptionCase{{"--autostart", "on", "--toggle"}, Action::Invalid},
                      OptionCase{{"--autostart", "on", "--autostart", "off"}, Action::Invalid}));

TEST(ParseOptions, TheMistakeIsNamed)
{
    // The first option is valid in both lines, so the error has to name the second one, where the
    // parsing goes wrong.
    EXPECT_NE(app::ParseOptions({"--quit", "--bogus"}).error.find("--bogus"), std::string::npos);
    EXPECT_NE(app::ParseOptions({"--quit", "--toggle"}).error.find("--toggle"), std::string::npos);
}

TEST(UsageText, NamesEveryOptionAndVersionTheNumber)
{
    const std::string usage = app::UsageText();
    for (const char* option : {"--toggle", "--quit", "--autostart on|off", "--help", "--version"}) {
        EXPECT_NE(usage.find(option), std::string::npos) << option;
    }
    // The whole text is compared, line end included: a version of "1.2" must give "mascot 1.2" and
    // one newline.
    EXPECT_EQ(app::VersionText(), std::string("mascot ") + MASCOT_VERSION + "\n");
}

}  // namespace
