// The Data folder of the Linux program: beside it, or the user's own made from
// the sample installed with it.
#include "DataFolder.h"
#include "ExecutableSearch.h"
#include "IconSearch.h"
#include "ProgramDirectory.h"
#include "UserDataFolder.h"

namespace platform {

DataFolderChoice ChooseDataFolder(ShortcutReader& shortcuts)
{
    DataFolderPlaces places;
    places.programDirectory = ProgramDirectory();
    places.sampleFolder = places.programDirectory + "/" MASCOT_SAMPLE_DATA_FROM_PROGRAM;
    places.userFolder = UserDataFolderFromEnvironment();
    return ChooseDataFolderIn(places, [&] {
        SampleSources sources;
        sources.applicationFolders = IconSearchFolders::FromEnvironment().applications;
        sources.searchPath = SearchPathFromEnvironment();
        sources.sampleLines = ReadSampleLines(places.sampleFolder + "/Data00.ini");
        return FirstListLines(sources, shortcuts);
    });
}

}  // namespace platform
