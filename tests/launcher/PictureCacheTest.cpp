// The picture cache: what it reads when, with change notification and without.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "FakeServices.h"
#include "PictureCache.h"
#include "TempDir.h"
#include "TestBmp.h"

namespace {

namespace fs = std::filesystem;

// The pictures here are one solid colour, so the red of a single pixel tells which write was
// decoded.
std::uint8_t RedOf(const image::Image& image) { return image.RgbAt(0, 0).r; }

class PictureCacheTest : public ::testing::Test {
protected:
    // The UTF-8 path of a file in the test's folder.
    [[nodiscard]] std::string In(const std::string& name) const
    {
        // The name goes in and comes out as char8_t, so a name such as the Japanese one below
        // stays UTF-8 whatever narrow encoding the system uses.
        const std::u8string path = (dir_.Path() / fs::path(std::u8string(name.begin(), name.end()))).u8string();
        return {path.begin(), path.end()};
    }
    static void Write(const std::string& path, std::uint8_t red)
    {
        // The size is 3 x 2 each time. Two writes with different reds therefore give files of
        // equal length, and a rewrite cannot be told by its size.
        testsupport::WriteFile(fs::path(std::u8string(path.begin(), path.end())), testsupport::SolidBmp(3, 2, red, 0, 0));
    }

    testsupport::TempDir dir_;
    // Stands before cache_, which takes it when constructed and is destroyed before it.
    platform::headless::FakeFileChanges changes_;
    launcher::PictureCache cache_{changes_};
};

TEST_F(PictureCacheTest, AFileThatNothingSaysChangedIsNotTouchedAtAll)
{
    const std::string file = In("T_1.bmp");
    Write(file, 7);
    const auto first = cache_.Load(file);
    EXPECT_EQ(changes_.watched.count(file), 1u) << "watched from its first load";
    fs::remove(file);  // even gone, nothing looks at it until a notification says so
    for (int i = 0; i < 3; ++i) {
        // Compares the handles, not the pixels: the very same picture must come back, although the
        // file is gone by now.
        EXPECT_EQ(cache_.Load(file), first);
    }
    EXPECT_EQ(cache_.Reads(), 1u);
    EXPECT_EQ(cache_.Decodes(), 1u);
    EXPECT_EQ(RedOf(*first), 7);
}

TEST_F(PictureCacheTest, ANotifiedFileIsReadAndDecodedOnlyWhenItsBytesChanged)
{
    const std::string one = In("T_1.bmp");
    const std::string two = In("T_2.bmp");
    Write(one, 1);
    Write(two, 2);
    const auto firstOne = cache_.Load(one);
    const auto firstTwo = cache_.Load(two);

    changes_.Change(one);  // touched, same bytes
    EXPECT_EQ(cache_.Load(one), firstOne);
    // Two first loads and one reading of the touched file make 3. The bytes were the same, so the
    // decodes stay at the 2 of the first loads.
    EXPECT_EQ(cache_.Reads(), 3u);
    EXPECT_EQ(cache_.Decodes(), 2u);

    Write(one, 3);
    changes_.Change(one);
    const auto replaced = cache_.Load(one);
    EXPECT_NE(replaced, firstOne);
    EXPECT_EQ(RedOf(*replaced), 3);
    EXPECT_EQ(cache_.Load(two), firstTwo);
    // Only the new bytes of the first file add a decode, 2 + 1 = 3. The notification for one file
    // leaves the other's picture alone.
    EXPECT_EQ(cache_.Decodes(), 3u);
}

TEST_F(PictureCacheTest, AFailedLoadKeepsTheLastGoodPictureAndReadsAgainUntilItReadsWell)
{
    const std::string file = In("T_1.bmp");
    Write(file, 4);
    const auto good = cache_.Load(file);
    // Half-written, as a save in place leaves it for a moment.
    testsupport::WriteFile(file, testsupport::SolidBmp(3, 2, 5, 0, 0).substr(0, 40));
    // Without this the cache would have no reason to look at the cut file and would hand out the
    // good picture again.
    changes_.Change(file);
    EXPECT_THROW((void)cache_.Load(file), launcher::PictureError);
    EXPECT_EQ(cache_.LastGood(file), good);
    EXPECT_THROW((void)cache_.Load(file), launcher::PictureError) << "read again without a new notification";
    // No notification follows this write. The next load sees red 5 only because a failed load
    // leaves the file due for another reading.
    Write(file, 5);
    EXPECT_EQ(RedOf(*cache_.Load(file)), 5);
}

struct BadFileCase {
    const char* name;
    std::string bytes;  // empty: a folder in its place; "-": no file
    const char* said;   // a part of the message besides the path
};

class BadFiles : public PictureCacheTest, public ::testing::WithParamInterface<BadFileCase> {};

TEST_P(BadFiles, ThrowNamingTheFileAndHaveNoLastGoodPicture)
{
    const BadFileCase& c = GetParam();
    // The name is not ASCII, so the search in the message below also proves that the path is
    // reported as the same UTF-8 bytes.
    const std::string file = In("メイド_画像.bmp");
    const fs::path native(std::u8string(file.begin(), file.end()));
    if (c.bytes.empty()) {
        fs::create_directories(native);
    } else if (c.bytes != "-") {
        testsupport::WriteFile(native, c.bytes);
    }
    try {
        (void)cache_.Load(file);
        // Reached only when Load returns. An exception of another type passes the catch below, and
        // the test framework reports it as a failure.
        FAIL() << "no error";
    } catch (const launcher::PictureError& error) {
        const std::string message = error.what();
        EXPECT_NE(message.find(file), std::string::npos) << message;
        EXPECT_NE(message.find(c.said), std::string::npos) << message;
    }
    // Each case has its own fixture and so a new cache. Nothing was ever loaded well under this
    // path, and a failure must not leave a picture behind.
    EXPECT_EQ(cache_.LastGood(file), nullptr);
}

// The bad bitmap is 62 bytes long and wrong from its first letter, "XM" for "BM". Its zeros come
// from the counting constructor, since a literal would end at the first one. The case names become
// test names, so they keep to letters and digits.
INSTANTIATE_TEST_SUITE_P(Cases, BadFiles,
                         ::testing::Values(BadFileCase{"Missing", "-", "画像ファイルを読めません"},
                                           BadFileCase{"Folder", "", "フォルダー"},
                                           BadFileCase{"NotABitmap", "XM" + std::string(60, '\0'), "BM"}),
                         [](const auto& test) { return std::string(test.param.name); });

TEST_F(PictureCacheTest, AMissingFileIsReadOnceItAppears)
{
    const std::string file = In("T_2.bmp");
    // The failure must not be remembered as the answer: the file is written next with no
    // notification, and the load after it has to read.
    EXPECT_THROW((void)cache_.Load(file), launcher::PictureError);
    Write(file, 9);
    EXPECT_EQ(RedOf(*cache_.Load(file)), 9);
}

// Where nothing notifies, the file's stamp tells: rewrites that keep the size
// and the time stamp are still seen, and a settled file costs one stat.
TEST_F(PictureCacheTest, WithoutNotificationRewritesAndRenamesOverAreSeen)
{
    changes_.notifies = false;
    const std::string file = In("T_1.bmp");
    Write(file, 1);
    const auto before = cache_.Load(file);
    // Kept so that it can be put back after the rewrite. With equal length and equal time, neither
    // of the two can give the change away.
    const fs::file_time_type written = fs::last_write_time(file);
    Write(file, 2);
    fs::last_write_time(file, written);
    EXPECT_EQ(RedOf(*cache_.Load(file)), 2) << "rewritten in place, same size and time";

    const std::string fresh = In("new.bmp");
    Write(fresh, 3);
    fs::last_write_time(fresh, fs::last_write_time(file));
    // The path now names another file, with the length and time of the one it replaced.
    fs::rename(fresh, file);
    EXPECT_EQ(RedOf(*cache_.Load(file)), 3) << "renamed over, same size and time";
    EXPECT_NE(cache_.Load(file), before);
}

}  // namespace
