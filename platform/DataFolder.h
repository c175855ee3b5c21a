// Where the program's Data folder (the launch list and her pictures) is.
#pragma once

#include <string>

namespace platform {

class ShortcutReader;

struct DataFolderChoice {
    // The folder that holds "Data" (UTF-8, without a trailing separator); empty
    // when none could be had, and then `error` says why.
    std::string parent;
    // Set when this start made the Data folder: a note for the user naming it.
    std::string created;
    std::string error;  // Japanese, naming the folder
};

// The Data folder beside the program wins (a portable copy). Where there is
// none, the system may give the user a Data folder of their own, made at the
// first start from the installed sample; what is in it already (an edited
// list, replaced pictures) is never overwritten. `shortcuts` reads the desktop
// entries a first list is made from.
DataFolderChoice ChooseDataFolder(ShortcutReader& shortcuts);

}  // namespace platform
