// The launcher core is plain C++: no toolkit or system header may creep in.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <string>

namespace {

TEST(SourceRules, LauncherIncludesNoToolkitOrSystemHeader)
{
    const std::filesystem::path dir = std::filesystem::path(MASCOT_SOURCE_DIR) / "launcher";
    // The whole name between the quotes or brackets must match, in either letter case: <QString>
    // and <X11/Xlib.h> are caught, <string> is not.
    const std::regex forbidden(R"(#\s*include\s*[<"](Q[A-Za-z]*|Qt[A-Za-z]*/.*|X11/.*|xcb/.*|windows\.h|unistd\.h)[>"])",
                               std::regex::icase);
    int files = 0;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(dir)) {
        if (!entry.is_regular_file()) {
            continue;
        }
        ++files;
        std::ifstream in(entry.path());
        std::string line;
        int number = 0;
        while (std::getline(in, line)) {
            ++number;
            EXPECT_FALSE(std::regex_search(line, forbidden)) << entry.path() << ":" << number << ": " << line;
        }
    }
    // A folder with no files would pass the loop without one check, so at least four must have
    // been looked at.
    EXPECT_GT(files, 3);
}

}  // namespace
