/*
 * Recognises ext, ISO 9660 and FAT from the leading bytes of a device and takes label and
 * identifier from fixed offsets. DecodeVolumeHead tries the decoders in that order, and the first
 * to return a value ends the search. Each decoder checks the length before it reads, then the
 * marks of its format.
 */
#include "base/volumesuperblock.h"

#include <cstdint>
#include <cstdio>

namespace trackfold {

namespace {

// Reads a little-endian number of up to four bytes, from the last byte to the first: 53 EF gives
// 0xEF53. It checks no bounds, so callers test the size first.
std::uint32_t Little(std::string_view bytes, std::size_t at, std::size_t width) {
    std::uint32_t value = 0;
    for (std::size_t i = width; i-- > 0;)
        value = value << 8 | static_cast<unsigned char>(bytes[at + i]);
    return value;
}

// A fixed-width text field: up to its first NUL, trailing blanks dropped.
std::string FieldText(std::string_view bytes, std::size_t at, std::size_t width) {
    std::string_view field = bytes.substr(at, width);
    field = field.substr(0, field.find('\0'));
    while (!field.empty() && field.back() == ' ') field.remove_suffix(1);
    return std::string(field);
}

std::string Hex(std::string_view bytes) {
    std::string out;
    char digits[3];
    for (const char c : bytes) {
        std::snprintf(digits, sizeof digits, "%02x", static_cast<unsigned char>(c));
        out += digits;
    }
    return out;
}

constexpr std::size_t kExtSuperblock = 1024;

std::optional<VolumeIdentity> DecodeExt(std::string_view head) {
    // 136 is the end of the label (120 + 16), the last field read here.
    if (head.size() < kExtSuperblock + 136) return std::nullopt;
    if (Little(head, kExtSuperblock + 56, 2) != 0xEF53) return std::nullopt;
    const std::string hex = Hex(head.substr(kExtSuperblock + 104, 16));
    VolumeIdentity id;
    id.label = FieldText(head, kExtSuperblock + 120, 16);
    // Sixteen zero bytes mean that no UUID is set, and `uuid` stays empty. Otherwise the 32 digits
    // are grouped 8-4-4-4-12.
    if (hex != std::string(32, '0'))
        id.uuid = hex.substr(0, 8) + "-" + hex.substr(8, 4) + "-" + hex.substr(12, 4) + "-" +
                  hex.substr(16, 4) + "-" + hex.substr(20);
    return id;
}

std::optional<VolumeIdentity> DecodeFat(std::string_view head) {
    if (head.size() < 512 || Little(head, 510, 2) != 0xAA55) return std::nullopt;
    // The extended boot record sits after the FAT32 fields, or straight after the common ones.
    std::size_t record = 0;
    if (head.substr(82, 5) == "FAT32")
        record = 64;
    else if (head.substr(54, 3) == "FAT")
        record = 36;
    else
        return std::nullopt;
    // With `record` at 64 or 36 this mark is at byte 66 or 38, the serial follows it, and the
    // label ends just where the type text tested above begins (82 or 54).
    if (head[record + 2] != 0x29) return std::nullopt;  // no serial and label in this record
    VolumeIdentity id;
    id.label = FieldText(head, record + 7, 11);
    // FieldText has already dropped the padding blanks, so the placeholder for an unnamed volume
    // compares equal.
    if (id.label == "NO NAME") id.label.clear();
    // Four digits, a hyphen, four digits and the closing NUL.
    char serial[10];
    // The bytes 4D 3C 2B 1A read as 0x1A2B3C4D and print as "1A2B-3C4D".
    const std::uint32_t number = Little(head, record + 3, 4);
    std::snprintf(serial, sizeof serial, "%04X-%04X", static_cast<unsigned>(number >> 16),
                  static_cast<unsigned>(number & 0xFFFF));
    id.uuid = serial;
    return id;
}

constexpr std::size_t kIsoSector = 2048;
constexpr std::size_t kIsoFirstDescriptor = 16 * kIsoSector;

// An ISO 9660 date "YYYYMMDDhhmmsscc" as "YYYY-MM-DD-hh-mm-ss-cc"; empty when it is unset.
std::string IsoDate(std::string_view date) {
    for (const char c : date)
        if (c < '0' || c > '9') return {};
    if (date.find_first_not_of('0') == std::string_view::npos) return {};
    std::string out(date.substr(0, 4));
    for (std::size_t at = 4; at < 16; at += 2) out.append("-").append(date.substr(at, 2));
    return out;
}

std::optional<VolumeIdentity> DecodeIso9660(std::string_view head) {
    // Ensures that the whole first descriptor, bytes 32768 to 34815, is present before its fields
    // are cut out.
    if (head.size() < kIsoFirstDescriptor + kIsoSector) return std::nullopt;
    const std::string_view primary = head.substr(kIsoFirstDescriptor, kIsoSector);
    if (primary[0] != 1 || primary.substr(1, 5) != "CD001") return std::nullopt;
    // A disc that also carries UDF is named by its UDF volume, which the library reads.
    for (std::size_t at = kIsoFirstDescriptor + kIsoSector; at + 6 <= head.size(); at += kIsoSector)
        if (head.substr(at + 1, 4) == "NSR0") return std::nullopt;
    VolumeIdentity id;
    id.label = FieldText(primary, 40, 32);
    id.uuid = IsoDate(primary.substr(813, 16));
    if (id.uuid.empty()) id.uuid = IsoDate(primary.substr(830, 16));
    return id;
}

}  // namespace

std::optional<VolumeIdentity> DecodeVolumeHead(std::string_view head) {
    if (auto id = DecodeExt(head)) return id;
    if (auto id = DecodeIso9660(head)) return id;
    return DecodeFat(head);
}

}  // namespace trackfold
