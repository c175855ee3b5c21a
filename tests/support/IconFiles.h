// Writers of small icon files for the tests: icon bitmaps, .ico files, and PE
// programs with a resource section.
//
// The PE writer lays a file out as a 64-byte DOS header whose e_lfanew points to
// the "PE\0\0" signature, a COFF header with one section, a PE32 or PE32+
// optional header with 16 data directories (entry 2 points at the resources),
// and one ".rsrc" section at file offset 0x200 / address 0x1000 that holds, in
// this order, the root directory (types ascending), one name directory per type
// (named entries first, then ids ascending), one language directory per
// resource, the data entries, the name strings and the data blobs. The section
// ends with the last blob, so cutting the file anywhere cuts something needed.
#pragma once

#include <algorithm>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace iconfiles {

using Bytes = std::string;

inline void Put16(Bytes& out, std::uint32_t v)
{
    out += static_cast<char>(v & 0xFF);
    out += static_cast<char>((v >> 8) & 0xFF);
}
inline void Put32(Bytes& out, std::uint32_t v)
{
    Put16(out, v & 0xFFFF);
    Put16(out, v >> 16);
}
inline void Set16(Bytes& out, std::size_t at, std::uint32_t v)
{
    out[at] = static_cast<char>(v & 0xFF);
    out[at + 1] = static_cast<char>((v >> 8) & 0xFF);
}
inline void Set32(Bytes& out, std::size_t at, std::uint32_t v)
{
    Set16(out, at, v & 0xFFFF);
    Set16(out, at + 2, v >> 16);
}

// An icon bitmap (BITMAPINFOHEADER, palette, bottom-up colours, AND mask) of the
// picture `argb(x, y)`. Pixels with alpha below 128 are marked in the mask. At
// 1, 4 and 8 bits the palette is made of the picture's colours in order of first
// appearance; at 32 bits the alpha bytes are written only when `keepAlpha`.
inline Bytes Bitmap(int width, int height, int bits, const std::function<std::uint32_t(int, int)>& argb, bool keepAlpha = true)
{
    std::vector<std::uint32_t> palette;
    if (bits <= 8) {
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x) {
                const std::uint32_t rgb = argb(x, y) & 0xFFFFFF;
                if (std::find(palette.begin(), palette.end(), rgb) == palette.end() && palette.size() < (1u << bits)) {
                    palette.push_back(rgb);
                }
            }
        }
        palette.resize(1u << bits, 0);
    }
    Bytes out;
    Put32(out, 40);
    Put32(out, static_cast<std::uint32_t>(width));
    Put32(out, static_cast<std::uint32_t>(height * 2));
    Put16(out, 1);
    Put16(out, static_cast<std::uint32_t>(bits));
    Put32(out, 0);
    Put32(out, 0);
    Put32(out, 0);
    Put32(out, 0);
    Put32(out, 0);
    Put32(out, 0);
    for (std::uint32_t rgb : palette) {
        Put32(out, rgb);
    }
    const int rowBytes = (width * bits + 31) / 32 * 4;
    for (int y = height - 1; y >= 0; --y) {
        Bytes row(static_cast<std::size_t>(rowBytes), '\0');
        for (int x = 0; x < width; ++x) {
            const std::uint32_t p = argb(x, y);
            if (bits <= 8) {
                const auto found = std::find(palette.begin(), palette.end(), p & 0xFFFFFF);
                const auto index = static_cast<std::uint32_t>(found == palette.end() ? 0 : found - palette.begin());
                const int bit = x * bits;
                row[static_cast<std::size_t>(bit / 8)] |= static_cast<char>(index << (8 - bits - bit % 8));
            } else {
                const int bytes = bits / 8;
                row[static_cast<std::size_t>(x * bytes)] = static_cast<char>(p & 0xFF);
                row[static_cast<std::size_t>(x * bytes + 1)] = static_cast<char>((p >> 8) & 0xFF);
                row[static_cast<std::size_t>(x * bytes + 2)] = static_cast<char>((p >> 16) & 0xFF);
                if (bits == 32) {
                    row[static_cast<std::size_t>(x * bytes + 3)] = keepAlpha ? static_cast<char>(p >> 24) : '\0';
                }
            }
        }
        out += row;
    }
    const int maskBytes = (width + 31) / 32 * 4;
    for (int y = height - 1; y >= 0; --y) {
        Bytes row(static_cast<std::size_t>(maskBytes), '\0');
        for (int x = 0; x < width; ++x) {
            if ((argb(x, y) >> 24) < 128) {
                row[static_cast<std::size_t>(x / 8)] |= static_cast<char>(0x80 >> (x % 8));
            }
        }
        out += row;
    }
    return out;
}

inline Bytes SolidBitmap(int side, int bits, std::uint32_t argb)
{
    return Bitmap(side, side, bits, [argb](int, int) { return argb; });
}

// The first bytes of a PNG file of the size, enough for the reader to size it.
inline Bytes PngHeader(int width, int height)
{
    Bytes out = "\x89PNG\r\n\x1a\n";
    out += std::string("\0\0\0\x0dIHDR", 8);
    for (std::uint32_t v : {static_cast<std::uint32_t>(width), static_cast<std::uint32_t>(height)}) {
        out += static_cast<char>(v >> 24), out += static_cast<char>(v >> 16), out += static_cast<char>(v >> 8), out += static_cast<char>(v);
    }
    out += std::string("\x08\x06\0\0\0", 5);
    return out;
}

// Icon directory entry fields worth setting; the reader judges images by their data.
struct DirectoryEntry {
    int side = 32;
    int bits = 32;
};

inline DirectoryEntry EntryFor(const Bytes& image)
{
    if (image.rfind("\x89PNG", 0) == 0) {
        return {static_cast<int>(static_cast<std::uint8_t>(image[19])), 32};
    }
    return {static_cast<int>(static_cast<std::uint8_t>(image[4])), static_cast<std::uint8_t>(image[14])};
}

// An .ico file holding the images in order, their data after the directory.
inline Bytes IcoFile(const std::vector<Bytes>& images)
{
    Bytes out;
    Put16(out, 0);
    Put16(out, 1);
    Put16(out, static_cast<std::uint32_t>(images.size()));
    std::uint32_t offset = 6 + 16 * static_cast<std::uint32_t>(images.size());
    for (const Bytes& image : images) {
        const DirectoryEntry e = EntryFor(image);
        out += static_cast<char>(e.side & 0xFF);
        out += static_cast<char>(e.side & 0xFF);
        out += '\0';
        out += '\0';
        Put16(out, 1);
        Put16(out, static_cast<std::uint32_t>(e.bits));
        Put32(out, static_cast<std::uint32_t>(image.size()));
        Put32(out, offset);
        offset += static_cast<std::uint32_t>(image.size());
    }
    for (const Bytes& image : images) {
        out += image;
    }
    return out;
}

// A group icon resource (GRPICONDIR) naming icon resources by id.
inline Bytes IconGroup(const std::vector<std::pair<std::uint16_t, Bytes>>& icons)
{
    Bytes out;
    Put16(out, 0);
    Put16(out, 1);
    Put16(out, static_cast<std::uint32_t>(icons.size()));
    for (const auto& [id, image] : icons) {
        const DirectoryEntry e = EntryFor(image);
        out += static_cast<char>(e.side & 0xFF);
        out += static_cast<char>(e.side & 0xFF);
        out += '\0';
        out += '\0';
        Put16(out, 1);
        Put16(out, static_cast<std::uint32_t>(e.bits));
        Put32(out, static_cast<std::uint32_t>(image.size()));
        Put16(out, id);
    }
    return out;
}

struct Resource {
    std::uint16_t type = 0;
    std::uint16_t id = 0;   // used when `name` is empty
    std::u16string name;    // a named resource
    Bytes data;
};

struct PeFile {
    Bytes bytes;
    std::size_t peHeader = 0;      // file offset of "PE\0\0"
    std::size_t optionalHeader = 0;
    std::size_t sectionTable = 0;
    std::size_t resourceDirectory = 0;  // data directory entry 2 (RVA, size)
    std::size_t root = 0;               // file offset of the root resource directory
    std::map<std::uint16_t, std::size_t> typeDirectory;  // type -> its name directory
    std::vector<std::size_t> languageDirectory;          // per resource, in layout order
    std::vector<std::size_t> dataEntry;                  // per resource, in layout order
};

// A PE file with the resources; no resource section when there are none.
inline PeFile WritePe(std::vector<Resource> resources, bool pe32Plus = false)
{
    constexpr std::uint32_t kRawOffset = 0x200;
    constexpr std::uint32_t kVirtualAddress = 0x1000;
    std::stable_sort(resources.begin(), resources.end(), [](const Resource& a, const Resource& b) {
        if (a.type != b.type) {
            return a.type < b.type;
        }
        if (a.name.empty() != b.name.empty()) {
            return !a.name.empty();
        }
        return a.name.empty() && a.id < b.id;
    });
    std::vector<std::uint16_t> types;
    for (const Resource& r : resources) {
        if (types.empty() || types.back() != r.type) {
            types.push_back(r.type);
        }
    }

    PeFile pe;
    // Layout of the resource section.
    std::size_t at = 16 + 8 * types.size();
    std::map<std::uint16_t, std::size_t> typeDir;
    for (std::uint16_t type : types) {
        typeDir[type] = at;
        at += 16 + 8 * static_cast<std::size_t>(std::count_if(resources.begin(), resources.end(), [&](const Resource& r) { return r.type == type; }));
    }
    std::vector<std::size_t> langDir;
    std::vector<std::size_t> dataEntry;
    std::vector<std::size_t> nameAt;
    std::vector<std::size_t> dataAt;
    for (std::size_t i = 0; i < resources.size(); ++i) {
        langDir.push_back(at);
        at += 16 + 8;
    }
    for (std::size_t i = 0; i < resources.size(); ++i) {
        dataEntry.push_back(at);
        at += 16;
    }
    for (const Resource& r : resources) {
        nameAt.push_back(at);
        at += r.name.empty() ? 0 : 2 + 2 * r.name.size();
    }
    for (const Resource& r : resources) {
        dataAt.push_back(at);
        at += r.data.size();
    }
    Bytes section(at, '\0');
    auto directoryHeader = [&](std::size_t where, std::size_t named, std::size_t numbered) {
        Set16(section, where + 12, static_cast<std::uint32_t>(named));
        Set16(section, where + 14, static_cast<std::uint32_t>(numbered));
    };
    directoryHeader(0, 0, types.size());
    for (std::size_t t = 0; t < types.size(); ++t) {
        Set32(section, 16 + 8 * t, types[t]);
        Set32(section, 16 + 8 * t + 4, 0x80000000u | static_cast<std::uint32_t>(typeDir[types[t]]));
        std::size_t named = 0;
        std::size_t numbered = 0;
        std::size_t slot = 0;
        for (std::size_t i = 0; i < resources.size(); ++i) {
            const Resource& r = resources[i];
            if (r.type != types[t]) {
                continue;
            }
            (r.name.empty() ? numbered : named) += 1;
            const std::size_t entry = typeDir[types[t]] + 16 + 8 * slot++;
            Set32(section, entry, r.name.empty() ? r.id : 0x80000000u | static_cast<std::uint32_t>(nameAt[i]));
            Set32(section, entry + 4, 0x80000000u | static_cast<std::uint32_t>(langDir[i]));
        }
        directoryHeader(typeDir[types[t]], named, numbered);
    }
    for (std::size_t i = 0; i < resources.size(); ++i) {
        directoryHeader(langDir[i], 0, 1);
        Set32(section, langDir[i] + 16, 0x409);
        Set32(section, langDir[i] + 20, static_cast<std::uint32_t>(dataEntry[i]));
        Set32(section, dataEntry[i], kVirtualAddress + static_cast<std::uint32_t>(dataAt[i]));
        Set32(section, dataEntry[i] + 4, static_cast<std::uint32_t>(resources[i].data.size()));
        if (!resources[i].name.empty()) {
            Set16(section, nameAt[i], static_cast<std::uint32_t>(resources[i].name.size()));
            for (std::size_t c = 0; c < resources[i].name.size(); ++c) {
                Set16(section, nameAt[i] + 2 + 2 * c, resources[i].name[c]);
            }
        }
        section.replace(dataAt[i], resources[i].data.size(), resources[i].data);
    }

    const bool hasSection = !resources.empty();
    Bytes& out = pe.bytes;
    out.assign(0x40, '\0');
    out[0] = 'M';
    out[1] = 'Z';
    Set32(out, 0x3C, 0x40);
    pe.peHeader = out.size();
    out += std::string("PE\0\0", 4);
    const std::uint32_t optionalSize = pe32Plus ? 240 : 224;
    Put16(out, pe32Plus ? 0x8664 : 0x14C);
    Put16(out, hasSection ? 1 : 0);
    Put32(out, 0);
    Put32(out, 0);
    Put32(out, 0);
    Put16(out, optionalSize);
    Put16(out, 0x0102);
    pe.optionalHeader = out.size();
    Bytes optional(optionalSize, '\0');
    Set16(optional, 0, pe32Plus ? 0x20B : 0x10B);
    const std::size_t countField = pe32Plus ? 108 : 92;
    Set32(optional, countField, 16);
    if (hasSection) {
        Set32(optional, countField + 4 + 2 * 8, kVirtualAddress);
        Set32(optional, countField + 4 + 2 * 8 + 4, static_cast<std::uint32_t>(section.size()));
    }
    pe.resourceDirectory = pe.optionalHeader + countField + 4 + 2 * 8;
    out += optional;
    pe.sectionTable = out.size();
    if (hasSection) {
        Bytes header(40, '\0');
        header.replace(0, 5, ".rsrc");
        Set32(header, 8, static_cast<std::uint32_t>(section.size()));
        Set32(header, 12, kVirtualAddress);
        Set32(header, 16, static_cast<std::uint32_t>(section.size()));
        Set32(header, 20, kRawOffset);
        out += header;
    }
    out.resize(kRawOffset, '\0');
    out += section;
    pe.root = kRawOffset;
    for (const auto& [type, offset] : typeDir) {
        pe.typeDirectory[type] = kRawOffset + offset;
    }
    for (std::size_t i = 0; i < resources.size(); ++i) {
        pe.languageDirectory.push_back(kRawOffset + langDir[i]);
        pe.dataEntry.push_back(kRawOffset + dataEntry[i]);
    }
    return pe;
}

// Files built to make an icon reader work hard.

// The directory of an .ico whose `entries` 32-bit entries all name the image
// right after it: entry i says the image takes `size` + i * `growth` bytes.
inline Bytes IcoDirectoryOfOneImage(int entries, std::uint32_t size, std::uint32_t growth)
{
    Bytes out;
    Put16(out, 0);
    Put16(out, 1);
    Put16(out, static_cast<std::uint32_t>(entries));
    const std::uint32_t offset = 6 + 16 * static_cast<std::uint32_t>(entries);
    for (int i = 0; i < entries; ++i) {
        out += std::string("\0\0\0\0", 4);
        Put16(out, 1);
        Put16(out, 32);
        Put32(out, size + static_cast<std::uint32_t>(i) * growth);
        Put32(out, offset);
    }
    return out;
}

// An .ico of `entries` directory entries that all name one 1024 x 1024 32-bit
// image whose pixels are there but whose mask is cut off: every check of the
// header passes, only decoding finds the fault.
inline Bytes IcoOfOneUndecodableImage(int entries)
{
    constexpr int kSide = 1024;
    Bytes image;
    Put32(image, 40);
    Put32(image, kSide);
    Put32(image, 2 * kSide);
    Put16(image, 1);
    Put16(image, 32);
    for (int i = 0; i < 6; ++i) {
        Put32(image, 0);
    }
    image.append(static_cast<std::size_t>(kSide) * kSide * 4, '\0');  // no alpha, so the mask is needed
    return IcoDirectoryOfOneImage(entries, static_cast<std::uint32_t>(image.size()), 0) + image;
}

// An .ico of `entries` entries that name that image each with another size (one
// byte more each time), so that no two entries name the same bytes; every one
// is still too short for its mask.
inline Bytes IcoOfManyUndecodableImages(int entries)
{
    const Bytes image = IcoOfOneUndecodableImage(1).substr(6 + 16);
    return IcoDirectoryOfOneImage(entries, static_cast<std::uint32_t>(image.size()), 1) + image +
           Bytes(static_cast<std::size_t>(entries), '\0');
}

// A program whose one icon group names `count` icons (ids 1 to count), each a
// 16 x 16 image of its own, all the same picture, listed from the highest id
// down; the reader must look each one up among `count` icon resources.
inline Bytes ProgramWithManyIcons(int count)
{
    const Bytes icon = SolidBitmap(16, 1, 0xFF000000u);
    std::vector<Resource> resources;
    std::vector<std::pair<std::uint16_t, Bytes>> group;
    resources.reserve(static_cast<std::size_t>(count) + 1);
    for (int id = 1; id <= count; ++id) {
        resources.push_back({3, static_cast<std::uint16_t>(id), {}, icon});
    }
    for (int id = count; id >= 1; --id) {
        group.emplace_back(static_cast<std::uint16_t>(id), icon);  // the last resources first
    }
    resources.push_back({14, 1, {}, IconGroup(group)});
    return WritePe(std::move(resources)).bytes;
}

}  // namespace iconfiles
