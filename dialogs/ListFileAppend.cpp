/*
 * Appends one line to a list file and tries to leave the file as it was if that fails.
 * AppendListLine checks the folder, the file's type and its size, then looks at the last byte, all
 * before it opens the file for writing. Whether the file existed and how long it was are noted at
 * that stage, because Restore needs both to undo a partial write. Each failure comes back as a
 * message for the user.
 */
#include "ListFileAppend.h"

#include <fstream>
#include <optional>
#include <system_error>

#include "Utf8.h"

namespace dialogs {
namespace {

namespace fs = std::filesystem;

AppendOutcome Refused(const std::string& problem) { return {false, problem}; }

// Whether the byte at `position` of the file is CR or LF; nullopt when it cannot be read.
std::optional<bool> IsLineEndAt(const fs::path& file, std::uintmax_t position)
{
    std::ifstream in(file, std::ios::binary);
    char byte = 0;
    // Reading past the end fails too, so a file that has shrunk meanwhile gives nullopt.
    if (!in || !in.seekg(static_cast<std::streamoff>(position)) || !in.get(byte)) {
        return std::nullopt;
    }
    return byte == '\r' || byte == '\n';
}

// Puts the file back the way it was before the append began. Returns false
// when that did not work either.
bool Restore(const fs::path& file, bool existed, std::uintmax_t oldSize)
{
    std::error_code error;
    if (!existed) {
        fs::remove(file, error);
        return !error;
    }
    // At the old length nothing has arrived, so there is nothing to cut. Otherwise the tail goes:
    // a file of 100 bytes that grew to 140 is cut back to 100.
    if (fs::file_size(file, error) == oldSize && !error) {
        return true;
    }
    fs::resize_file(file, oldSize, error);
    return !error;
}

}  // namespace

AppendOutcome AppendListLine(const fs::path& file, std::string_view narrowLine)
{
    std::error_code error;
    const fs::path folder = file.parent_path();
    if (!fs::is_directory(folder, error)) {
        return Refused("Data フォルダが見つからないため、リストに追加できませんでした: " + formats::utf8::FromPath(folder));
    }
    const fs::file_status status = fs::status(file, error);
    // A missing file may also set the error code, so only the other failures are refused.
    if (error && status.type() != fs::file_type::not_found) {
        return Refused("リストファイルを調べられませんでした: " + formats::utf8::FromPath(file));
    }
    error.clear();  // a missing file is no error: the append creates it
    const bool existed = fs::exists(status);
    if (existed && !fs::is_regular_file(status)) {
        return Refused("リストファイルが普通のファイルではないため、書き込めません: " + formats::utf8::FromPath(file));
    }
    const std::uintmax_t oldSize = existed ? fs::file_size(file, error) : 0;
    if (error) {
        return Refused("リストファイルを調べられませんでした: " + formats::utf8::FromPath(file));
    }

    std::string bytes;
    // Guards the subtraction below, which would wrap round for an empty or new file.
    if (oldSize > 0) {
        const std::optional<bool> endsLine = IsLineEndAt(file, oldSize - 1);
        if (!endsLine) {
            return Refused("リストファイルを読めないため、書き込めません: " + formats::utf8::FromPath(file));
        }
        // After a last line "a.exe" with no line end, adding "b.exe" writes CRLF, b.exe, CRLF;
        // without the first CRLF the two would join into "a.exeb.exe".
        if (!*endsLine) {
            bytes += "\r\n";
        }
    }
    bytes += narrowLine;
    bytes += "\r\n";

    std::ofstream out(file, std::ios::binary | std::ios::app);
    if (!out) {
        return Refused("リストファイルに書き込めませんでした: " + formats::utf8::FromPath(file));
    }
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    out.flush();
    // Buffered bytes may fail to reach the disk only on flush or close, so the stream is tested
    // after both.
    out.close();
    if (!out) {
        if (!Restore(file, existed, oldSize)) {
            return Refused("リストファイルへの書き込みに失敗し、元に戻せませんでした: " + formats::utf8::FromPath(file));
        }
        return Refused("リストファイルへの書き込みに失敗しました (ファイルは元のままです): " + formats::utf8::FromPath(file));
    }
    return {true, {}};
}

}  // namespace dialogs
