// Reading files that may be anything: the read never waits, never reads more
// than its limit, and says what stood in the way.
#include "RegularFile.h"
#include "RegularFileSource.h"

#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <functional>
#include <utility>
#include <vector>

#include "TempDir.h"

namespace {

namespace fs = std::filesystem;
using platform::FileKind;
using platform::ReadFault;
using platform::ReadRegularFile;
using testsupport::TempDir;

// 4 MB, far above the small files written here and far below the 2 GB sparse one.
constexpr std::uint64_t kLimit = 4 * 1024 * 1024;

// A socket file bound at `path`, closed (the file stays) when the test ends.
class BoundSocket {
public:
    // When no socket can be made the descriptor is -1. Binding then fails, Bound() says so, and
    // the close at the end has no effect.
    explicit BoundSocket(const std::string& path) : fd_(::socket(AF_UNIX, SOCK_STREAM, 0))
    {
        // Zeroed first: the copy below fills at most all but the last byte, so the path always
        // ends in a zero.
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
        bound_ = ::bind(fd_, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
    }
    ~BoundSocket() { ::close(fd_); }
    // A copy would close the same descriptor a second time.
    BoundSocket(const BoundSocket&) = delete;
    BoundSocket& operator=(const BoundSocket&) = delete;
    [[nodiscard]] bool Bound() const { return bound_; }

private:
    int fd_;
    bool bound_ = false;
};

struct KindCase {
    const char* name;
    // Makes the thing at `path`; false when this machine cannot.
    std::function<bool(const fs::path& path)> make;
    // What the read must report; None means that it succeeds.
    ReadFault fault;
    // Compared only when the fault is NotAFile. In the other rows it merely describes what stands
    // there.
    FileKind kind;
};

// The two missing cases make nothing and still return true, since false would skip them. The links
// check that the thing they lead to decides, not the link itself.
const KindCase kKinds[] = {
    {"RegularFile", [](const fs::path& p) { testsupport::WriteFile(p, "abc\n"); return true; }, ReadFault::None, FileKind::Regular},
    {"EmptyFile", [](const fs::path& p) { testsupport::WriteFile(p, ""); return true; }, ReadFault::None, FileKind::Regular},
    {"Missing", [](const fs::path&) { return true; }, ReadFault::Missing, FileKind::Missing},
    {"MissingFolderOnTheWay", [](const fs::path&) { return true; }, ReadFault::Missing, FileKind::Missing},
    {"Fifo", [](const fs::path& p) { return ::mkfifo(p.c_str(), 0600) == 0; }, ReadFault::NotAFile, FileKind::Fifo},
    {"LinkToAFifo",
     [](const fs::path& p) {
         // The FIFO stands beside the link under its own name. It has no writer, so an ordinary
         // open for reading would wait on it.
         const fs::path fifo = p.string() + ".fifo";
         return ::mkfifo(fifo.c_str(), 0600) == 0 && ::symlink(fifo.c_str(), p.c_str()) == 0;
     },
     ReadFault::NotAFile, FileKind::Fifo},
    {"LinkToDevZero", [](const fs::path& p) { return ::symlink("/dev/zero", p.c_str()) == 0; }, ReadFault::NotAFile, FileKind::Device},
    {"Folder", [](const fs::path& p) { return fs::create_directory(p); }, ReadFault::NotAFile, FileKind::Folder},
    {"DanglingLink", [](const fs::path& p) { return ::symlink("nowhere", p.c_str()) == 0; }, ReadFault::Missing, FileKind::Missing},
    {"HugeSparseFile",
     [](const fs::path& p) {
         // Stretching an empty file sets its length without writing data, so 2 GB cost next to no
         // disk space. The LL matters: 2 * 1024 * 1024 * 1024 is one more than a 32-bit int can
         // hold.
         testsupport::WriteFile(p, "");
         return ::truncate(p.c_str(), 2LL * 1024 * 1024 * 1024) == 0;
     },
     ReadFault::TooLarge, FileKind::Regular},
};

class ReadKind : public ::testing::TestWithParam<KindCase> {};

TEST_P(ReadKind, ReturnsAtOnceWithWhatStandsThere)
{
    const KindCase& c = GetParam();
    TempDir dir;
    // The folder "no" is never made, so for this one case the path already breaks off before its
    // last part.
    const fs::path path = std::string(c.name) == "MissingFolderOnTheWay" ? dir.Path() / "no" / "file" : dir.Path() / "thing";
    if (!c.make(path)) {
        GTEST_SKIP() << "cannot make it here";
    }
    // The clock starts after the thing is made, so only the read itself is timed.
    const auto started = std::chrono::steady_clock::now();
    const platform::FileRead read = ReadRegularFile(path.string(), kLimit);
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(1));
    EXPECT_EQ(read.fault, c.fault);
    // For a missing or an oversized file the fault says enough, so the kind is left unchecked.
    if (c.fault == ReadFault::NotAFile) {
        EXPECT_EQ(read.kind, c.kind);
    }
    EXPECT_EQ(read.Ok(), c.fault == ReadFault::None);
    if (!read.Ok()) {
        EXPECT_TRUE(read.bytes.empty()) << "nothing of a refused file is kept";
        EXPECT_NE(platform::ReadFaultMessage(path.string(), read).find(path.string()), std::string::npos)
            << "the message names the file";
    }
}

INSTANTIATE_TEST_SUITE_P(Kinds, ReadKind, ::testing::ValuesIn(kKinds), [](const auto& test) { return std::string(test.param.name); });

TEST(ReadRegularFile, ASocketIsNotRead)
{
    TempDir dir;
    const fs::path path = dir.Path() / "socket";
    // Lives to the end of the test, so the socket is still open while the read is tried.
    const BoundSocket socket(path.string());
    if (!socket.Bound()) {
        GTEST_SKIP() << "cannot bind a local socket here";
    }
    const platform::FileRead read = ReadRegularFile(path.string(), kLimit);
    EXPECT_EQ(read.fault, ReadFault::NotAFile);
    EXPECT_EQ(read.kind, FileKind::Socket);
}

TEST(ReadRegularFile, TheLimitIsCheckedBeforeReading)
{
    TempDir dir;
    const fs::path path = dir.Path() / "list";
    testsupport::WriteFile(path, std::string(100, 'x'));
    // The limit is inclusive: 100 bytes pass a limit of 100, and a limit of 99 refuses them.
    const auto atLimit = ReadRegularFile(path.string(), 100);
    EXPECT_TRUE(atLimit.Ok());
    EXPECT_EQ(atLimit.bytes.size(), 100u);
    const auto overLimit = ReadRegularFile(path.string(), 99);
    EXPECT_EQ(overLimit.fault, ReadFault::TooLarge);
    // The true size and the limit are reported even though no byte is kept, which is what the
    // message to the user is made from.
    EXPECT_EQ(overLimit.size, 100u);
    EXPECT_EQ(overLimit.limit, 99u);
    EXPECT_TRUE(overLimit.bytes.empty());
}

// The fault of reading `path` as a user who is not the administrator (a child
// process as "nobody" when the tests run as root, who may read every file).
ReadFault FaultAsAnOrdinaryUser(const fs::path& path)
{
    // An ordinary user is already bound by the permissions, so the read can happen in this
    // process.
    if (::geteuid() != 0) {
        return ReadRegularFile(path.string(), kLimit).fault;
    }
    // Root rights once given up cannot be taken back, so a child gives them up and the test
    // program keeps its own.
    const pid_t child = ::fork();
    // The child answers through its exit status, with the fault as the number, so the faults must
    // stay below 100, which stands for rights that could not be dropped. It leaves by _exit, so
    // that it never runs on into the rest of the tests.
    if (child == 0) {
        // The group goes first: once the user is changed, the process may no longer change its
        // group.
        if (::setgid(65534) != 0 || ::setuid(65534) != 0) {
            ::_exit(100);
        }
        ::_exit(static_cast<int>(ReadRegularFile(path.string(), kLimit).fault));
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    // A child that was killed or could not drop its rights gives Failed. The tests expect
    // NoPermission, so that cannot pass for a good result.
    return WIFEXITED(status) && WEXITSTATUS(status) < 100 ? static_cast<ReadFault>(WEXITSTATUS(status))
                                                          : ReadFault::Failed;
}

TEST(ReadRegularFile, AFileOrFolderThatMayNotBeReadSaysSo)
{
    TempDir dir;
    const fs::path secret = dir.Path() / "secret";
    testsupport::WriteFile(secret, "x");
    // Enough when the tests run as root, because the child is then another user and has no access.
    fs::permissions(secret, fs::perms::owner_read | fs::perms::owner_write);
    const fs::path closed = dir.Path() / "closed";
    testsupport::WriteFile(closed / "list", "x");
    fs::permissions(closed, fs::perms::owner_all);
    // Here the reader is the owner, whom owner rights would let in, so they are all taken away.
    if (::geteuid() != 0) {
        fs::permissions(secret, fs::perms::none);
        fs::permissions(closed, fs::perms::none);
    }
    EXPECT_EQ(FaultAsAnOrdinaryUser(secret), ReadFault::NoPermission);
    EXPECT_EQ(FaultAsAnOrdinaryUser(closed / "list"), ReadFault::NoPermission);
    // Opened again so that the file inside can be removed with the test's folder.
    fs::permissions(closed, fs::perms::owner_all);
}

TEST(ReadRegularFileRange, ReadsAtAnOffsetAndTellsTheWholeSize)
{
    TempDir dir;
    const fs::path path = dir.Path() / "program";
    testsupport::WriteFile(path, "0123456789");
    struct RangeCase {
        std::uint64_t offset, count;
        std::string expected;
    };
    // A range past the end is cut, not refused: 10 bytes from 6 give the last 4, and from 10 or 99
    // none. The largest offset guards the sum: offset + 5 wraps round to 4, which would look like
    // a range inside the file.
    for (const RangeCase& c : {RangeCase{0, 4, "0123"}, RangeCase{6, 10, "6789"}, RangeCase{10, 1, ""}, RangeCase{99, 5, ""},
                               RangeCase{~std::uint64_t{0}, 5, ""}}) {
        const auto read = platform::ReadRegularFileRange(path.string(), c.offset, c.count);
        ASSERT_TRUE(read.Ok());
        EXPECT_EQ(std::string(read.bytes.begin(), read.bytes.end()), c.expected) << c.offset << "+" << c.count;
        // The size is that of the whole file, however little of it was asked for.
        EXPECT_EQ(read.size, 10u);
    }
    const fs::path fifo = dir.Path() / "fifo";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    EXPECT_EQ(platform::ReadRegularFileRange(fifo.string(), 0, 64).fault, ReadFault::NotAFile);
}

std::string Text(const std::vector<std::uint8_t>& bytes) { return {bytes.begin(), bytes.end()}; }

TEST(RegularFileSource, ReadsByOffsetsWithinItsBudget)
{
    TempDir dir;
    const fs::path path = dir.Path() / "program";
    testsupport::WriteFile(path, "0123456789");
    // The budget of 6 is for all reads together, not for each one.
    platform::RegularFileSource file(path.string(), 6);
    ASSERT_TRUE(file.Opened().Ok());
    EXPECT_EQ(file.Size(), 10u);
    EXPECT_EQ(Text(file.Read(7, 3, "damaged")), "789");
    EXPECT_EQ(Text(file.Read(2, 3, "damaged")), "234");
    // 3 + 3 bytes have used up the 6, so even a single byte more is refused, although the file has
    // it.
    EXPECT_THROW(static_cast<void>(file.Read(0, 1, "damaged")), formats::FormatError) << "the budget is spent";
    // The refused read is not counted.
    EXPECT_EQ(file.BytesRead(), 6u);

    // Opened while the file still has 10 bytes, then cut to 4 underneath it.
    platform::RegularFileSource shrinking(path.string(), 100);
    ::truncate(path.c_str(), 4);
    // The length of the buffer says how much to read. From 2 it would need 5 bytes of file and
    // fails; from 1 it ends exactly at 4.
    std::vector<std::uint8_t> bytes(3);
    EXPECT_FALSE(shrinking.ReadAt(2, bytes)) << "the file ends before the range";
    EXPECT_TRUE(shrinking.ReadAt(1, bytes));
    EXPECT_EQ(Text(bytes), "123");
}

TEST(RegularFileSource, OpensNothingButARegularFile)
{
    TempDir dir;
    const fs::path fifo = dir.Path() / "fifo";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    // A folder is refused just as the FIFO is, while a path with nothing there has a fault of its
    // own.
    for (const auto& [path, fault] : {std::pair{fifo, ReadFault::NotAFile}, std::pair{dir.Path(), ReadFault::NotAFile},
                                      std::pair{dir.Path() / "missing", ReadFault::Missing}}) {
        platform::RegularFileSource file(path.string(), 100);
        EXPECT_EQ(file.Opened().fault, fault) << path;
        EXPECT_EQ(file.Size(), 0u);
        std::vector<std::uint8_t> byte(1);
        // After a failed opening, reading by this call answers false and does not throw.
        EXPECT_FALSE(file.ReadAt(0, byte));
    }
}

TEST(ReadFaultMessage, SaysWhatTheFileIsAndTheLimit)
{
    // Filled in by hand, since the message needs only this result and the path. Nothing has to
    // exist at /a/b.
    platform::FileRead fifo;
    fifo.fault = ReadFault::NotAFile;
    fifo.kind = FileKind::Fifo;
    EXPECT_EQ(platform::ReadFaultMessage("/a/b", fifo), "ファイルではなく名前付きパイプなので読み込みません: /a/b");
    platform::FileRead large;
    large.fault = ReadFault::TooLarge;
    // 2147483648 bytes must appear as 2 GB and the limit of 4194304 as 4 MB.
    large.size = 2ULL * 1024 * 1024 * 1024;
    large.limit = 4 * 1024 * 1024;
    EXPECT_EQ(platform::ReadFaultMessage("/a/b", large), "ファイルが大きすぎるので読み込みません（2 GB、上限 4 MB）: /a/b");
    // A result as first constructed carries no fault, so there is nothing to say.
    EXPECT_EQ(platform::ReadFaultMessage("/a/b", platform::FileRead{}), "");
}

}  // namespace
