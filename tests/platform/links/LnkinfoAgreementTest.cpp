// A second opinion on every shell link we have: lnkinfo (libyal's liblnk) reads
// the same files, and its target path, arguments and working folder are
// compared with ours. The links are the shared real ones made on Windows, links
// written by our own test writer, and the links in the folders named by
// MASCOT_MORE_LINKS (colon-separated; the Windows test run puts the links Wine's
// shell makes there). Skips when lnkinfo is not installed.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "Base64.h"
#include "CommandOutput.h"
#include "ShellLink.h"
#include "ShellLinkWriter.h"
#include "TempDir.h"
#include "Utf8.h"
#include "linux/IconvText.h"

namespace {

namespace fs = std::filesystem;

// What a reader says a link holds; a field it does not give is empty.
struct LinkView {
    bool read = false;
    std::string target;
    std::string arguments;
    std::string workingDirectory;
};

// Narrow text of a link as the Linux reader decodes it: code page 932.
std::string DecodeCodePage932(std::string_view bytes)
{
    return formats::utf8::Sanitize(platform::ConvertWithIconv("CP932", "UTF-8", bytes, true, "\xEF\xBF\xBD").value_or(""));
}

LinkView OursOf(const std::string& bytes)
{
    const formats::ShellLinkParse parse = formats::ParseShellLink(
        std::span(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()), DecodeCodePage932);
    LinkView view;
    if (parse.status != formats::ShellLinkParse::Status::Link) {
        return view;
    }
    view.read = true;
    // The target when the reader gives one (an installer's shortcut it refuses).
    if (formats::ReadShellLink(std::span(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()),
                               DecodeCodePage932)
            .kind == formats::ShellLinkTarget::Kind::Target) {
        view.target = formats::ShellLinkTargetPath(parse.link).value_or("");
    }
    view.arguments = parse.link.arguments ? parse.link.arguments->text : "";
    view.workingDirectory = parse.link.workingDirectory ? parse.link.workingDirectory->text : "";
    return view;
}

// lnkinfo's fields ("\tLocal path\t\t\t: C:\\x"), narrow text read as code page
// 932 too. Its target is the LinkInfo path, local or on the network: it does not
// spell the item list.
std::optional<LinkView> LnkinfoOf(const fs::path& file)
{
    const std::optional<std::string> output =
        testsupport::CommandOutput("lnkinfo -c windows-932 " + testsupport::ShellQuoted(file.string()) + " 2>/dev/null");
    LinkView view;
    if (!output) {
        return view;  // it could not read the file
    }
    if (output->find("Windows Shortcut information:") == std::string::npos) {
        return std::nullopt;
    }
    std::map<std::string, std::string> fields;
    std::size_t at = 0;
    while (at < output->size()) {
        std::size_t end = output->find('\n', at);
        end = end == std::string::npos ? output->size() : end;
        const std::string line = output->substr(at, end - at);
        at = end + 1;
        const std::size_t colon = line.find("\t: ");
        if (line.size() < 2 || line[0] != '\t' || line[1] == '\t' || colon == std::string::npos) {
            continue;
        }
        const std::string key = line.substr(1, line.find('\t', 1) - 1);
        fields.emplace(key, line.substr(colon + 3));  // the first one: the link's own, before the items'
    }
    view.read = true;
    view.target = fields.contains("Local path") ? fields["Local path"] : fields["Network path"];
    view.arguments = fields["Command line arguments"];
    view.workingDirectory = fields["Working directory"];
    return view;
}

// Where the two readers part, file by file, and who is right. lnkinfo's target
// is the LinkInfo path alone, its narrow text read in the one code page it is
// given; ours is the best source the link has (see ShellLinkTargetPath).
const std::map<std::string, std::string> kKnownDifferences = {
    // No LinkInfo: lnkinfo has no target; the item list spells it. Ours is right.
    {"broken_link_info.lnk", "ours, from the item list"},
    {"sample7.lnk", "ours, from the item list (Unicode names)"},
    {"unknown_block.lnk", "ours, from the item list"},
    {"invalid_date2.lnk", "ours, from the item list"},
    // The item list's Unicode names against narrow LinkInfo of another code
    // page, which loses or garbles letters when read as code page 932. Ours.
    {"network_info.lnk", "ours: Z:\\ with Czech letters; lnkinfo's share path lost them"},
    {"sample5.lnk", "ours: the names are no-break spaces, which code page 932 does not have"},
    // Only lossy paths left (on this system: no Desktop or user folder to start
    // the item list at): we give none, and the dialog says the name cannot be
    // read; lnkinfo shows a path with U+FFFD that names no file. Ours.
    {"invalid_date3.lnk", "ours: no target rather than a garbled one"},
    {"decoding_error4.lnk", "ours: no target rather than a garbled one"},
    {"sample6.lnk", "ours: no target rather than a garbled one (Chinese narrow text read as code page 932)"},
};

struct Compared {
    std::string name;
    LinkView ours;
    LinkView theirs;
};

std::string Describe(const LinkView& view)
{
    if (!view.read) {
        return "(not read)";
    }
    return "target \"" + view.target + "\", arguments \"" + view.arguments + "\", working folder \"" +
           view.workingDirectory + "\"";
}

bool Agree(const LinkView& a, const LinkView& b)
{
    return a.read == b.read &&
           (!a.read || (a.target == b.target && a.arguments == b.arguments && a.workingDirectory == b.workingDirectory));
}

// Links written by our own writer: the structures that say where a link points.
std::vector<std::pair<std::string, std::string>> OurLinks()
{
    using namespace linktest;
    const auto notepadItems = [] {
        return std::vector<Bytes>{ComputerRoot(), Drive("C:\\"), FileEntry("Windows", "Windows"),
                                  FileEntry("notepad.exe", "notepad.exe", false)};
    };
    std::vector<std::pair<std::string, LinkParts>> parts = {
        {"ascii-linkinfo", {.items = notepadItems(), .linkInfo = LinkInfoParts{.localBasePath = Bytes("C:\\Windows\\notepad.exe")}}},
        {"unicode-linkinfo",
         {.linkInfo = LinkInfoParts{.localBasePath = Bytes("C:\\"),
                                   .commonPathSuffix = Bytes("?"),
                                   .localBasePathUnicode = Wide("C:\\ユーザー\\"),
                                   .commonPathSuffixUnicode = Wide("メモ 帳.txt")}}},
        {"shift-jis-linkinfo", {.linkInfo = LinkInfoParts{.localBasePath = Bytes("C:\\\x83\x81\x83\x82\\\x92\xA0.exe")}}},
        {"share",
         {.linkInfo = LinkInfoParts{.commonPathSuffix = Bytes("Docs\\a.txt"), .netName = Bytes("\\\\server\\share"),
                                   .deviceName = Bytes("Z:")}}},
        {"arguments-and-folder",
         {.items = notepadItems(),
          .linkInfo = LinkInfoParts{.localBasePath = Bytes("C:\\Windows\\notepad.exe")},
          .workingDirectory = "C:\\Users\\太郎\\Documents",
          .arguments = "/p \"C:\\a b.txt\""}},
        {"narrow-strings",
         {.linkInfo = LinkInfoParts{.localBasePath = Bytes("C:\\Tools\\run.exe")},
          .unicodeStrings = false,
          .workingDirectory = Bytes("C:\\\x8E\xC0\x8D\x73"),  // 実行 in Shift_JIS
          .arguments = Bytes("-n \x95\x5C")}},                 // 表
    };
    std::vector<std::pair<std::string, std::string>> links;
    for (const auto& [name, link] : parts) {
        links.emplace_back(name + ".lnk", WriteLink(link).bytes);
    }
    return links;
}

class LnkinfoAgreement : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!testsupport::CommandOutput("command -v lnkinfo >/dev/null")) {
            GTEST_SKIP() << "lnkinfo (Debian package liblnk-utils) is not installed";
        }
    }

    // Reads the file with both; nothing when lnkinfo did not take it for a link at all.
    std::optional<Compared> Compare(const std::string& name, const std::string& bytes)
    {
        const fs::path file = dir_.Path() / "link.lnk";
        testsupport::WriteFile(file, bytes);
        const std::optional<LinkView> theirs = LnkinfoOf(file);
        if (!theirs) {
            return std::nullopt;
        }
        return Compared{name, OursOf(bytes), *theirs};
    }

    testsupport::TempDir dir_;
};

TEST_F(LnkinfoAgreement, OnTheRealLinksMadeOnWindows)
{
    const fs::path folder = fs::path(MASCOT_FIXTURES_DIR) / "lnk-windows";
    if (!fs::is_directory(folder)) {
        GTEST_SKIP() << "no shared shortcut files at " << folder;
    }
    int agreed = 0;
    for (const auto& entry : fs::directory_iterator(folder)) {
        if (entry.path().extension() != ".lnk") {
            continue;
        }
        const std::string stored = testsupport::ReadFile(entry.path());
        const std::string name = entry.path().filename().string();
        const std::optional<Compared> c = Compare(name, testsupport::DecodeBase64(stored).value_or(stored));
        ASSERT_TRUE(c) << name << ": lnkinfo printed nothing we know";
        const auto known = kKnownDifferences.find(name);
        if (Agree(c->ours, c->theirs)) {
            ++agreed;
            EXPECT_EQ(known, kKnownDifferences.end()) << name << " agrees now; take it out of the known differences";
        } else {
            EXPECT_NE(known, kKnownDifferences.end())
                << name << ":\n  ours:    " << Describe(c->ours) << "\n  lnkinfo: " << Describe(c->theirs);
        }
    }
    EXPECT_GT(agreed, 0);
}

TEST_F(LnkinfoAgreement, OnOurOwnLinksAndThoseOtherProgramsMade)
{
    std::vector<std::pair<std::string, std::string>> links = OurLinks();
    if (const char* more = std::getenv("MASCOT_MORE_LINKS")) {
        std::string_view folders = more;
        while (!folders.empty()) {
            const std::size_t colon = folders.find(':');
            const fs::path folder(std::string(folders.substr(0, colon)));
            folders.remove_prefix(colon == std::string_view::npos ? folders.size() : colon + 1);
            std::error_code error;
            for (auto it = fs::recursive_directory_iterator(folder, error); !error && it != fs::recursive_directory_iterator();
                 it.increment(error)) {
                if (it->path().extension() == ".lnk" && it->is_regular_file()) {
                    links.emplace_back(it->path().string(), testsupport::ReadFile(it->path()));
                }
            }
        }
    }
    for (const auto& [name, bytes] : links) {
        std::optional<Compared> c = Compare(name, bytes);
        ASSERT_TRUE(c) << name << ": lnkinfo printed nothing we know";
        // lnkinfo shows the narrow LinkInfo path as written, with "?" for every
        // character the code page of the writing system lacked (Wine in an
        // English prefix writes Japanese names so); ours comes from the items'
        // Unicode names, which is right.
        if (formats::IsLossyPath(c->theirs.target) && !c->ours.target.empty() && !formats::IsLossyPath(c->ours.target)) {
            c->theirs.target = c->ours.target;
        }
        EXPECT_TRUE(c->ours.read) << name;
        EXPECT_TRUE(Agree(c->ours, c->theirs))
            << name << ":\n  ours:    " << Describe(c->ours) << "\n  lnkinfo: " << Describe(c->theirs);
    }
}

}  // namespace
