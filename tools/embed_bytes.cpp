// embed_bytes <file> <cpp> <namespace> <function>: writes a C++ source that
// holds the file's bytes and defines
//   std::span<const std::uint8_t> <namespace>::<function>();
// returning them, so a picture comes with the program instead of beside it.
#include <cstdio>
#include <exception>
#include <iostream>
#include <string>

#include "FileBytes.h"

// Builds the whole source in memory and writes it with one call at the end, so a failed read
// leaves the output file untouched. The namespace and function names are pasted in as given and
// must be valid C++; `a::b` works as a namespace. Exits with 2 for a wrong argument count and 1
// for an exception.
int main(int argc, char** argv)
{
    if (argc != 5) {
        std::cerr << "usage: embed_bytes <file> <cpp> <namespace> <function>\n";
        return 2;
    }
    try {
        const std::string input = argv[1];
        const std::vector<std::uint8_t> bytes = tools::ReadBytes(input);
        // Without a separator, npos + 1 wraps to 0 and the whole name stays; `art/icon.png` gives
        // `icon.png`.
        const std::string name = input.substr(input.find_last_of("/\\") + 1);

        std::string code;
        code += "// Made by the build from " + name + "; change the picture's pixel map instead.\n";
        code += "#include <cstdint>\n#include <span>\n\n";
        code += "namespace " + std::string(argv[3]) + " {\nnamespace {\n";
        // C++ forbids zero-length arrays, so an empty file still gets one zero element.
        code += "const std::uint8_t kBytes[" + std::to_string(bytes.size() == 0 ? 1 : bytes.size()) + "] = {";
        for (std::size_t i = 0; i < bytes.size(); ++i) {
            // Five characters, such as `0xFF,`, plus the terminator fit.
            char hex[8];
            std::snprintf(hex, sizeof hex, "0x%02X,", bytes[i]);
            code += (i % 16 == 0 ? "\n    " : " ");
            code += hex;
        }
        code += "\n};\n}  // namespace\n\n";
        code += "std::span<const std::uint8_t> " + std::string(argv[4]) + "()\n{\n";
        // Uses the real byte count, so an empty file yields an empty span despite the one-element
        // array.
        code += "    return {kBytes, " + std::to_string(bytes.size()) + "};\n}\n\n";
        code += "}  // namespace " + std::string(argv[3]) + "\n";
        tools::WriteBytes(argv[2], std::vector<std::uint8_t>(code.begin(), code.end()));
    } catch (const std::exception& error) {
        std::cerr << "embed_bytes: " << error.what() << '\n';
        return 1;
    }
    return 0;
}
