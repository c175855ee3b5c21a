// What the loop does with the commands of later starts of the program.
#include <vector>

#include "LauncherFixture.h"

namespace launchertest {
namespace {

using platform::InstanceCommand;

struct CommandCase {
    const char* what;
    bool shownBefore;
    // Handled in this order, all within one pass.
    std::vector<InstanceCommand> commands;
    bool shownAfter;
};

class InstanceCommands : public LauncherTest, public ::testing::WithParamInterface<CommandCase> {};

TEST_P(InstanceCommands, ActInTheNextPassWhichLaysTheBalloonOut)
{
    const CommandCase& c = GetParam();
    WriteEntries(3);
    StartUp();
    module->Pass();
    if (c.shownBefore) {
        ShowBalloon();
    }
    // Filled only once the balloon is in its starting state, since any pass run before would take
    // the commands.
    commands.pending = c.commands;
    module->Pass();
    EXPECT_EQ(module->ListShown, c.shownAfter ? -1 : 0);
    // A command left pending would act again in the next pass, where a repeated toggle would undo
    // itself.
    EXPECT_TRUE(commands.pending.empty());
    EXPECT_EQ(mascot->balloon->Visible(), c.shownAfter) << "laid out in the same pass";
    EXPECT_FALSE(toolkit.Ended());
}

// Each command acts on the state left by the one before it. Two toggles from hidden go to shown
// and back to hidden; a toggle and a show from shown go to hidden and back to shown.
INSTANTIATE_TEST_SUITE_P(
    Cases, InstanceCommands,
    ::testing::Values(CommandCase{"ShowWhileHidden", false, {InstanceCommand::ShowBalloon}, true},
                      CommandCase{"ShowWhileShownKeepsIt", true, {InstanceCommand::ShowBalloon}, true},
                      CommandCase{"ToggleWhileHidden", false, {InstanceCommand::ToggleBalloon}, true},
                      CommandCase{"ToggleWhileShown", true, {InstanceCommand::ToggleBalloon}, false},
                      CommandCase{"TwoTogglesInOnePass", false,
                                  {InstanceCommand::ToggleBalloon, InstanceCommand::ToggleBalloon}, false},
                      CommandCase{"ToggleThenShow", true,
                                  {InstanceCommand::ToggleBalloon, InstanceCommand::ShowBalloon}, true}),
    [](const ::testing::TestParamInfo<CommandCase>& param) { return std::string(param.param.what); });

// ShowBalloon follows Quit in the same batch, so ListShown still at 0 shows that the rest of a
// batch is dropped after Quit.
TEST_F(LauncherTest, QuitEndsTheProgramAsTheMenuDoesAndNothingAfterItActs)
{
    WriteEntries(3);
    StartUp();
    module->Pass();
    commands.pending = {InstanceCommand::Quit, InstanceCommand::ShowBalloon};
    module->Pass();
    EXPECT_TRUE(toolkit.Ended());
    EXPECT_EQ(toolkit.ExitStatus(), 0);
    EXPECT_EQ(module->ListShown, 0);
}

TEST_F(LauncherTest, EveryPassTakesTheCommands)
{
    WriteEntries(3);
    StartUp();
    // Counted from here, so takes during StartUp do not matter. Nothing is pending, yet both
    // passes must ask.
    const int before = commands.takes;
    module->Pass();
    module->Pass();
    EXPECT_EQ(commands.takes - before, 2);
}

}  // namespace
}  // namespace launchertest
