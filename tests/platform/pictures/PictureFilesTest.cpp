/*
 * Checks that loading an unchanged picture again returns the one already decoded, and that a
 * changed, missing or damaged file is noticed. Tests write small bitmaps into a folder of their
 * own and load them through files_ by UTF-8 path. Equal results together with the Decodes() count
 * show that nothing was decoded twice, while the seed in one pixel shows which content was read.
 * Failures are expected as PictureError.
 */
#include <gtest/gtest.h>


#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "BmpBuilder.h"
#include "PictureFiles.h"

namespace {

namespace fs = std::filesystem;

// 24-bit pictures of one size whose pixels depend on the seed: files of equal
// length that differ in content.
std::vector<std::uint8_t> Picture(std::uint8_t seed)
{
    picturetest::BmpLayout layout;
    layout.bitsPerPixel = 24;
    layout.width = 3;
    layout.height = 2;
    std::vector<std::uint8_t> bytes = picturetest::Build(layout);
    // Pixel data starts at 54, after a 14-byte file header and a 40-byte info header. Rows are
    // stored from the bottom up and each pixel begins with blue.
    bytes[54] = seed;  // blue of the bottom-left pixel
    return bytes;
}

// RgbAt counts rows from the top, so the last row is the bottom one. This reads back the seed
// given to Picture.
std::uint8_t BlueOfBottomLeft(const image::Image& image) { return image.RgbAt(0, image.height - 1).b; }

class PictureFilesTest : public ::testing::Test {
protected:
    PictureFilesTest()
    {
        std::random_device seed;
        // Two random numbers keep test processes that run at the same time out of each other's
        // folders.
        folder_ = fs::temp_directory_path() / ("mascot-pictures-" + std::to_string(seed()) + std::to_string(seed()));
        fs::create_directories(folder_);
    }
    ~PictureFilesTest() override
    {
        std::error_code ignored;
        // The overload with an error code does not throw on a failed removal; an exception leaving
        // a destructor would end the program.
        fs::remove_all(folder_, ignored);
    }

    [[nodiscard]] fs::path In(const fs::path& name) const { return folder_ / name; }
    // u8string gives char8_t text in C++20, so it is copied into a plain string. Unlike string(),
    // it yields UTF-8 on every platform.
    static std::string Utf8(const fs::path& path)
    {
        const std::u8string text = path.u8string();
        return {text.begin(), text.end()};
    }
    static void Write(const fs::path& path, const std::vector<std::uint8_t>& bytes)
    {
        // Truncating rewrites the existing file instead of replacing it. The stream closes on
        // return, so the bytes have been handed over before a test calls Load.
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }

    fs::path folder_;
    platform::PictureFiles files_;
};

TEST_F(PictureFilesTest, UnchangedFileGivesTheSamePictureWithoutDecoding)
{
    const fs::path file = In("T_1.bmp");
    Write(file, Picture(7));
    const auto first = files_.Load(Utf8(file));
    const auto second = files_.Load(Utf8(file));
    EXPECT_EQ(first, second);
    EXPECT_EQ(files_.Decodes(), 1u);
    EXPECT_EQ(BlueOfBottomLeft(*first), 7);
}

TEST_F(PictureFilesTest, TwoAlternatingFilesAreDecodedOnceEach)
{
    const fs::path one = In("T_1.bmp");
    const fs::path two = In("T_2.bmp");
    Write(one, Picture(1));
    Write(two, Picture(2));
    const auto firstOne = files_.Load(Utf8(one));
    const auto firstTwo = files_.Load(Utf8(two));
    // With room for one picture the alternation would decode on every load, 12 times in all; the
    // count of 2 requires both to be kept.
    for (int pass = 0; pass < 5; ++pass) {
        EXPECT_EQ(files_.Load(Utf8(one)), firstOne);
        EXPECT_EQ(files_.Load(Utf8(two)), firstTwo);
    }
    EXPECT_EQ(files_.Decodes(), 2u);
    EXPECT_EQ(BlueOfBottomLeft(*firstOne), 1);
    EXPECT_EQ(BlueOfBottomLeft(*firstTwo), 2);
}

// Rewritten in place with the same length and the old modification time, as a
// rewrite within one clock tick of a coarse file system leaves it.
TEST_F(PictureFilesTest, FileRewrittenInPlaceWithTheSameSizeIsSeen)
{
    const fs::path file = In("T_1.bmp");
    Write(file, Picture(1));
    const auto before = files_.Load(Utf8(file));
    const fs::file_time_type written = fs::last_write_time(file);

    Write(file, Picture(2));
    // Size and time now match the first version, so those two alone cannot reveal the change.
    fs::last_write_time(file, written);
    const auto after = files_.Load(Utf8(file));
    EXPECT_NE(after, before);
    EXPECT_EQ(BlueOfBottomLeft(*after), 2);
    // The new picture is kept in turn: this third load leaves the count at 2.
    EXPECT_EQ(files_.Load(Utf8(file)), after);
    EXPECT_EQ(files_.Decodes(), 2u);
}

TEST_F(PictureFilesTest, FileRenamedOverTheOldOneIsSeen)
{
    const fs::path file = In("T_2.bmp");
    const fs::path fresh = In("new.bmp");
    Write(file, Picture(1));
    const auto before = files_.Load(Utf8(file));
    Write(fresh, Picture(2));
    fs::rename(fresh, file);
    const auto after = files_.Load(Utf8(file));
    EXPECT_NE(after, before);
    EXPECT_EQ(BlueOfBottomLeft(*after), 2);
}

// Same size and same time as the file it replaces.
TEST_F(PictureFilesTest, FileRenamedOverWithTheSameSizeAndTimeIsSeen)
{
    const fs::path file = In("T_2.bmp");
    const fs::path fresh = In("new.bmp");
    Write(file, Picture(1));
    Write(fresh, Picture(2));
    // Set before the first load, so the rename is the sole change between the two loads. Both
    // files exist side by side until then, which makes them distinct files on disk despite equal
    // size and time.
    fs::last_write_time(fresh, fs::last_write_time(file));
    const auto before = files_.Load(Utf8(file));
    fs::rename(fresh, file);
    const auto after = files_.Load(Utf8(file));
    EXPECT_NE(after, before);
    EXPECT_EQ(BlueOfBottomLeft(*after), 2);
}

TEST_F(PictureFilesTest, MissingFileThrowsNamingItAndIsReadOnceItAppears)
{
    const fs::path file = In("T_1.bmp");
    // A try block instead of EXPECT_THROW, because the message has to be examined too.
    try {
        (void)files_.Load(Utf8(file));
        FAIL() << "a missing file gave a picture";
    } catch (const platform::PictureError& error) {
        EXPECT_NE(std::string(error.what()).find(Utf8(file)), std::string::npos) << error.what();
    }
    // The earlier failure must not be remembered: the same object has to read the file now.
    Write(file, Picture(3));
    EXPECT_EQ(BlueOfBottomLeft(*files_.Load(Utf8(file))), 3);
}

TEST_F(PictureFilesTest, FileRemovedAfterLoadingThrowsInsteadOfGivingTheOldPicture)
{
    const fs::path file = In("T_1.bmp");
    Write(file, Picture(3));
    (void)files_.Load(Utf8(file));
    fs::remove(file);
    // The picture is still known from the load above, so this fails if the file is not looked at
    // again.
    EXPECT_THROW((void)files_.Load(Utf8(file)), platform::PictureError);
}

TEST_F(PictureFilesTest, DamagedFileThrowsNamingTheFileAndTheFault)
{
    const fs::path file = In("T_1.bmp");
    std::vector<std::uint8_t> bytes = Picture(3);
    // Spoils the "BM" signature that opens a bitmap; the message is expected to mention it.
    bytes[0] = 'X';
    Write(file, bytes);
    try {
        (void)files_.Load(Utf8(file));
        FAIL() << "a damaged file gave a picture";
    } catch (const platform::PictureError& error) {
        const std::string message = error.what();
        EXPECT_NE(message.find(Utf8(file)), std::string::npos) << message;
        EXPECT_NE(message.find("BM"), std::string::npos) << message;
    }
}

TEST_F(PictureFilesTest, FolderInsteadOfFileThrows)
{
    fs::create_directories(In("T_1.bmp"));
    EXPECT_THROW((void)files_.Load(Utf8(In("T_1.bmp"))), platform::PictureError);
}

TEST_F(PictureFilesTest, JapaneseFileNameIsRead)
{
    // The u8 literal makes the path from UTF-8, independent of the system's narrow encoding.
    const fs::path file = In(fs::path(u8"メイド_画像.bmp"));
    Write(file, Picture(9));
    EXPECT_EQ(BlueOfBottomLeft(*files_.Load(Utf8(file))), 9);
}

}  // namespace
