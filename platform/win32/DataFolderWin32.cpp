// On Windows the Data folder is always the one beside the program.
#include "DataFolder.h"
#include "ProgramDirectory.h"

namespace platform {

DataFolderChoice ChooseDataFolder(ShortcutReader&)
{
    DataFolderChoice choice;
    choice.parent = ProgramDirectory();
    return choice;
}

}  // namespace platform
