// The user's own Data folder on Linux, for an installed program: where it is,
// how it is made from the installed sample, and the first launch list.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "DataFolder.h"

namespace platform {

class ShortcutReader;

struct DataFolderPlaces {
    std::string programDirectory;  // where the program is; a "Data" folder there wins
    std::string sampleFolder;      // the installed sample Data folder
    std::string userFolder;        // the user's folder that gets "Data" ($XDG_DATA_HOME/mascot)
};

// $XDG_DATA_HOME/mascot ($HOME/.local/share/mascot when it is unset or not an
// absolute path); empty without either.
std::string UserDataFolderFromEnvironment();

// Picks the Data folder among the places (see ChooseDataFolder). The user's
// Data folder is made when missing; the sample's pictures are copied into it
// where missing, and a missing launch list is written from what `makeList`
// gives (called only then), one line each.
DataFolderChoice ChooseDataFolderIn(const DataFolderPlaces& places,
                                    const std::function<std::vector<std::string>()>& makeList);

// Where the programs of a first launch list come from.
struct SampleSources {
    std::vector<std::string> applicationFolders;  // desktop entries, in order of precedence
    std::string searchPath;                        // like $PATH
    std::vector<std::string> sampleLines;          // the installed sample list's lines
};

// A first launch list: for each kind of common program (xterm, the desktop's
// terminal, the file manager, the browser, the text editor, the calculator) the
// command line of the first known desktop entry found whose program exists,
// then the sample list's lines whose program exists; each program once.
std::vector<std::string> FirstListLines(const SampleSources& sources, ShortcutReader& shortcuts);

// The non-empty lines of a (small) list file, without their line ends; none
// when it cannot be read.
std::vector<std::string> ReadSampleLines(const std::string& path);

}  // namespace platform
